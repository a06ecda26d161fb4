/*
 * Creates the hidden owner window and the forms on demand, and carries events from one form to
 * another. Run prepares the common controls and OLE, opens the main form and stays in the message
 * loop. A menu choice comes back through main_WindowChosen to ShowForm, which shows the form in
 * its slot or fills the slot anew. The handlers that update the main form first check that its
 * window still exists.
 */
#include "App.h"

#include "app/IndexSearch.h"
#include "app/frmMain.h"
#include "dialogs/frmListe.h"
#include "dialogs/frmPfad.h"
#include "indexer/frmIndex.h"
#include "platform/Texts.h"
#include "res/resource.h"
#include "sync/frmSynchronizer.h"

namespace {
const char kOwnerClass[] = "KlingwerkOwner";

// A form object can stay in its slot after its window is gone, so a filled slot alone does not
// count as open. The slot keeps ownership of the form.
template <typename T> T* OpenOrNull(const std::shared_ptr<T>& p) {
    return p && p->Hwnd() ? p.get() : nullptr;
}
} // namespace

App& App::Get() {
    static App app;
    return app;
}

HWND App::Owner() {
    if (owner_ && IsWindow(owner_)) return owner_;
    platform::RegisterWindowClass(kOwnerClass, DefWindowProcA);
    owner_ = CreateWindowExA(WS_EX_TOOLWINDOW, kOwnerClass, texts::kTitle, WS_POPUP, 0, 0, 0, 0,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    return owner_;
}

void App::StartMain() {
    main_ = platform::MakeForm<frmMain>();
    // Wired before the load step, because frmMain drops a choice while no handler is set.
    main_->Wire({[this](int command) { main_WindowChosen(command); }});
    main_->Load(Owner());
    main_->Show();
}

void App::main_WindowChosen(int command) {
    switch (command) {
    case IDM_DATEI_INDEXERSTELLEN:
        ShowIndex();
        break;
    case IDM_DATEI_LISTEANZEIGEN:
        ShowListWindow();
        break;
    case IDM_DATEI_SYNCHRONIZER:
        ShowSynchronizer();
        break;
    case IDM_DATEI_OPTIONEN:
        ShowPathWindow();
        break;
    default:
        break;
    }
}

void App::index_BuildFinished() {
    // The main window shows the counts of the index as it is now.
    if (frmMain* m = Main(); m && m->Hwnd()) m->CountMP3s();
}

// Sets the counts to zero directly: CountMP3s would open the index again and report a missing one
// in a box of its own.
void App::list_NoIndex() {
    if (frmMain* m = Main(); m && m->Hwnd()) m->SetSearchTextCaption(SearchTextCaption(0, 0));
}

int App::Run() {
    INITCOMMONCONTROLSEX icc{sizeof(icc),
                             ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    // Without OLE nothing can be dragged out of the result list; the rest works.
    const platform::OleSession ole;
    StartMain();
    return platform::RunMessageLoop();
}

template <typename T, typename Connect>
void App::ShowForm(std::shared_ptr<T>& slot, Connect connect) {
    // A closed form is replaced by a new object, so its former state is dropped; an open one is
    // neither connected nor loaded again.
    if (!slot || !slot->Hwnd()) {
        slot = platform::MakeForm<T>();
        connect(*slot); // before the load step, which may raise an event
        slot->Load(Owner());
    }
    slot->Show();
    if (HWND h = slot->Hwnd()) SetForegroundWindow(h);
}

void App::ShowIndex() {
    ShowForm(index_, [this](frmIndex& f) { f.Wire({[this] { index_BuildFinished(); }}); });
}
void App::ShowListWindow() {
    ShowForm(list_, [this](frmListe& f) { f.Wire({[this] { list_NoIndex(); }}); });
}
void App::ShowSynchronizer() {
    ShowForm(sync_, [](frmSynchronizer&) {});
}
void App::ShowPathWindow() {
    ShowForm(path_, [](frmPfad&) {});
}

frmIndex* App::Index() const {
    return OpenOrNull(index_);
}
frmListe* App::ListWindow() const {
    return OpenOrNull(list_);
}
frmSynchronizer* App::Synchronizer() const {
    return OpenOrNull(sync_);
}
frmPfad* App::PathWindow() const {
    return OpenOrNull(path_);
}

void App::CloseAllForTests() {
    index_.reset();
    list_.reset();
    sync_.reset();
    path_.reset();
    main_.reset();
    // Comes after the forms, since destroying an owner also destroys the windows it owns.
    if (owner_) DestroyWindow(owner_);
    owner_ = nullptr;
}
