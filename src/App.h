// The one application object: the hidden window that owns every form (so that
// none gets a taskbar button), and the forms, each at most once. It creates
// them and connects what they raise to what the others do.
#pragma once
#include "platform/Platform.h"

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
    void ShowListe();
    void ShowSynchronizer();
    void ShowPfad();

    // The open forms, or nullptr.
    frmIndex* Index() const;
    frmListe* Liste() const;
    frmSynchronizer* Synchronizer() const;
    frmPfad* Pfad() const;

    // Tests: destroy every window, so that the next test starts afresh.
    void CloseAllForTests();

  private:
    App() = default;
    template <typename T, typename Connect>
    void ShowForm(std::shared_ptr<T>& slot, Connect connect);
    void main_FensterGewaehlt(int befehl);
    void index_ErstellenBeendet();
    void liste_KeinIndex();

    HWND owner_ = nullptr;
    std::shared_ptr<frmMain> main_;
    std::shared_ptr<frmIndex> index_;
    std::shared_ptr<frmListe> liste_;
    std::shared_ptr<frmSynchronizer> sync_;
    std::shared_ptr<frmPfad> pfad_;
};
