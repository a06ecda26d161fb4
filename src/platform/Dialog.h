// What every window class shares: text and picture helpers, and the form
// base class DialogWindow.
#pragma once
#include "Handles.h"
#include "Platform.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

std::string GetText(HWND wnd);
void SetText(HWND wnd, const std::string& text);
// Moves a top-level window to the middle of the work area.
void CenterOnScreen(HWND wnd);
// A font of the given face and size (in hundredths of a point, 975 = 9.75 pt)
// for the window's resolution. A face that cannot give that size in that
// weight (a bitmap font such as "MS Sans Serif" has a few sizes only) is
// replaced by a scalable one: "Microsoft Sans Serif", its outline form, or
// what the system gives for that name, else the face of the window's own
// dialog font.
GdiObject MakeFont(HWND wnd, const char* face, int hundredthsOfPoint, bool bold);
// The size of a text in the window's font.
SIZE TextExtent(HWND wnd, std::string_view text);
// The height of a line in the window's font.
int TextHeight(HWND wnd);
// The big and small icon of a window, from the module's icon resource. The
// icons are shared by the module: loaded once, never destroyed.
void SetWindowIcons(HWND wnd, int iconId);
// The side of a button's picture at a screen resolution: 16 pixels at 96 dpi,
// grown with the resolution, in the steps the picture resources hold (16, 20,
// 24, 32), never scaled between them.
int PictureSize(int dpi);
// The icon resource in the picture size for the window's resolution.
IconHandle LoadPicture(HWND wnd, int iconId);
// Makes a button (style BS_ICON) a picture button: it shows the icon, keeps
// its text for screen readers and shows that text as its tooltip. The icon
// must live as long as the button shows it.
void SetButtonPicture(HWND button, HICON icon);

// A form: a modeless dialog made from its DIALOGEX template. Its one window
// procedure finds the object at WM_INITDIALOG, drops it at WM_NCDESTROY, and
// hands each message to the form's handlers below; nothing unwinds through it.
template <typename T> class DialogWindow : public std::enable_shared_from_this<T> {
  public:
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;
    virtual ~DialogWindow() {
        if (!hwnd_) return;
        // Detach first: the window must not reach a half-destroyed object.
        UnregisterDialog(hwnd_);
        SetWindowLongPtrA(hwnd_, DWLP_USER, 0);
        DestroyWindow(hwnd_);
    }

    HWND Hwnd() const { return hwnd_; }
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    std::string ItemText(int id) const { return GetText(Item(id)); }
    void SetItemText(int id, const std::string& text) const { SetText(Item(id), text); }
    bool IsChecked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }

    // Creates the window (hidden), owned by owner; its load step runs inside.
    void Load(HWND owner) {
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId_), owner,
                           &DialogWindow::DlgProc, reinterpret_cast<LPARAM>(this));
        if (hwnd_) RegisterDialog(hwnd_);
    }
    // Shows the window; the first time, in the middle of the screen.
    void Show() {
        if (!hwnd_) return;
        if (!shownOnce_) CenterOnScreen(hwnd_);
        shownOnce_ = true;
        ShowWindow(hwnd_, SW_SHOW);
    }

  protected:
    explicit DialogWindow(int templateId) : templateId_(templateId) {}

    // The form's handlers, each optional. The load step (WM_INITDIALOG):
    virtual void Form_Load() {}
    // a command of a control, the menu or a shortcut; true when it was handled
    // (IDCANCEL, Esc, that a form leaves unhandled closes it as Form_Close):
    virtual bool OnCommand(int /*id*/, int /*code*/) { return false; }
    // closing the window (its close box, Alt+F4, Esc): a modeless form goes:
    virtual void Form_Close() { DestroyWindow(hwnd_); }
    // any other message, answered as a dialog procedure answers.
    virtual INT_PTR OnMessage(UINT /*msg*/, WPARAM /*wp*/, LPARAM /*lp*/) { return FALSE; }

    // Sets a dialog procedure's result for messages that need one.
    INT_PTR Result(LRESULT value) const {
        SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, value);
        return TRUE;
    }

  private:
    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_INITDIALOG:
            Form_Load();
            return TRUE;
        case WM_COMMAND:
            if (OnCommand(LOWORD(wp), HIWORD(wp))) return TRUE;
            // Esc does what the close box does, a run under way cancelled first.
            if (LOWORD(wp) != IDCANCEL) return FALSE;
            Form_Close();
            return TRUE;
        case WM_CLOSE:
            Form_Close();
            return TRUE;
        default:
            return OnMessage(msg, wp, lp);
        }
    }

    // An exception here ends the program (noexcept) instead of unwinding
    // through the system's code.
    static INT_PTR CALLBACK DlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept {
        DialogWindow* self = nullptr;
        if (msg == WM_INITDIALOG) {
            self = reinterpret_cast<DialogWindow*>(lp);
            SetWindowLongPtrA(h, DWLP_USER, lp);
            self->hwnd_ = h;
        } else {
            self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrA(h, DWLP_USER));
        }
        if (!self) return FALSE;
        const INT_PTR r = self->Dispatch(msg, wp, lp);
        if (msg == WM_NCDESTROY) {
            UnregisterDialog(h);
            SetWindowLongPtrA(h, DWLP_USER, 0);
            self->hwnd_ = nullptr;
        }
        return r;
    }

    HWND hwnd_ = nullptr;
    const int templateId_;
    bool shownOnce_ = false;
};

} // namespace platform
