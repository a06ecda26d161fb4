/*
 * Holds the forms in one slot each and opens them under a shared hidden window. Run sets up the
 * common controls and OLE, shows the main form and then handles messages until the loop ends. The
 * Show methods go through ShowForm, while the getters hand out a form just as long as its window
 * exists.
 */
#include "App.h"

#include "app/frmMain.h"
#include "dialogs/frmListe.h"
#include "dialogs/frmPfad.h"
#include "indexer/frmIndex.h"
#include "sync/frmSynchronizer.h"

namespace {
const char kOwnerClass[] = "KlingwerkOwner";

template <typename T> T* OpenOrNull(const std::shared_ptr<T>& p) {
    return p && p->Hwnd() ? p.get() : nullptr;
}
} // namespace

App& App::Get() {
    static App app;
    return app;
}

HWND App::Owner() {
    // The handle is tested as well as the pointer, so an owner window destroyed in the meantime is
    // created again.
    if (owner_ && IsWindow(owner_)) return owner_;
    platform::RegisterWindowClass(kOwnerClass, DefWindowProcA);
    owner_ = CreateWindowExA(WS_EX_TOOLWINDOW, kOwnerClass, "Klingwerk", WS_POPUP, 0, 0, 0, 0,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    return owner_;
}

void App::StartMain() {
    main_ = std::make_shared<frmMain>();
    main_->Load(Owner());
    main_->Show();
}

int App::Run() {
    INITCOMMONCONTROLSEX icc{sizeof(icc),
                             ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    // Without OLE nothing can be dragged out of the result list; the rest works.
    const platform::OleSession ole;
    // ole is a local of Run, so OLE stays available until the message loop has returned.
    StartMain();
    return platform::RunMessageLoop();
}

template <typename T> void App::ShowForm(std::shared_ptr<T>& slot) {
    // A slot whose form has lost its window gets a new object, and the old one is released.
    if (!slot || !slot->Hwnd()) {
        slot = std::make_shared<T>();
        slot->Load(Owner());
    }
    slot->Show();
    if (HWND h = slot->Hwnd()) SetForegroundWindow(h);
}

void App::ShowIndex() {
    ShowForm(index_);
}
void App::ShowListe() {
    ShowForm(liste_);
}
void App::ShowSynchronizer() {
    ShowForm(sync_);
}
void App::ShowPfad() {
    ShowForm(pfad_);
}

frmIndex* App::Index() const {
    return OpenOrNull(index_);
}
frmListe* App::Liste() const {
    return OpenOrNull(liste_);
}
frmSynchronizer* App::Synchronizer() const {
    return OpenOrNull(sync_);
}
frmPfad* App::Pfad() const {
    return OpenOrNull(pfad_);
}

void App::CloseAllForTests() {
    index_.reset();
    liste_.reset();
    sync_.reset();
    pfad_.reset();
    main_.reset();
    if (owner_) DestroyWindow(owner_);
    owner_ = nullptr;
}
