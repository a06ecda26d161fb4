// The one application object: the hidden window that owns every form (so that
// none gets a taskbar button), and the forms, each at most once. It creates
// them and connects what they raise to what the others do.
#pragma once
#include "platform/modDeclares.h"

#include <memory>

class frmMain;
class frmIndex;
class frmListe;
class frmSynchronizer;
class frmPfad;

class App {
  public:
    static App& Get();

    // The hidden top-level window every form is owned by.
    HWND Owner();
    // Creates frmMain (its load step runs), then shows it centred.
    void StartMain();
    int Run();

    frmMain* Main() const { return main_.get(); }
    // Show a form: create and load it when it is not open, otherwise show the
    // open one again.
    void ShowIndex();
    void ShowListWindow();
    void ShowSynchronizer();
    void ShowPathWindow();

    // The open forms, or nullptr.
    frmIndex* Index() const;
    frmListe* ListWindow() const;
    frmSynchronizer* Synchronizer() const;
    frmPfad* PathWindow() const;

    // Tests: destroy every window, so that the next test starts afresh.
    void CloseAllForTests();

  private:
    App() = default;
    template <typename T, typename Connect>
    void ShowForm(std::shared_ptr<T>& slot, Connect connect);
    void main_WindowChosen(int command);
    void index_BuildFinished();
    void list_NoIndex();

    HWND owner_ = nullptr;
    std::shared_ptr<frmMain> main_;
    std::shared_ptr<frmIndex> index_;
    std::shared_ptr<frmListe> list_;
    std::shared_ptr<frmSynchronizer> sync_;
    std::shared_ptr<frmPfad> path_;
};
