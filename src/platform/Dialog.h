// What every window class shares: text and picture helpers, and the form
// base class DialogWindow.
#pragma once
#include "Handles.h"
#include "Pump.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// ---- From a window to its object ------------------------------------------
// The one way from a window handle to the object that answers its messages:
// the object's address in the window's own data, from the window's first
// message (or the replacement of its procedure) to its last. A dialog keeps
// it where the dialog manager leaves room for it, any other window in its
// user data.
enum class WindowSlot : int { Dialog = DWLP_USER, Window = GWLP_USERDATA };
void AttachObject(HWND wnd, WindowSlot slot, void* object);
void DetachObject(HWND wnd, WindowSlot slot);
template <typename T> T* ObjectOf(HWND wnd, WindowSlot slot) {
    return static_cast<T*>(reinterpret_cast<void*>(GetWindowLongPtrA(wnd, static_cast<int>(slot))));
}

// What a handler of a window's messages answers: the message's result, or
// none to leave it to the window's default procedure (for a replaced
// procedure, the control's own).
using MessageAnswer = std::optional<LRESULT>;

// The procedure of a window class of our own, for windows created with their
// object as the creation parameter: Handler, a member of T, gets each message
// from WM_NCCREATE on. The last one, WM_NCDESTROY, always reaches the default
// procedure too, and drops the object. An exception ends the program
// (noexcept) instead of unwinding through the system's code.
template <typename T, MessageAnswer (T::*Handler)(UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ObjectProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg == WM_NCCREATE)
        AttachObject(h, WindowSlot::Window, reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    T* self = ObjectOf<T>(h, WindowSlot::Window);
    // Messages before WM_NCCREATE come without an object.
    const MessageAnswer answer = self ? (self->*Handler)(msg, wp, lp) : std::nullopt;
    if (msg == WM_NCDESTROY) {
        DetachObject(h, WindowSlot::Window);
        return DefWindowProcA(h, msg, wp, lp);
    }
    return answer ? *answer : DefWindowProcA(h, msg, wp, lp);
}

// The light grey the classic forms are painted in (the synchronizer's
// background, the main window's date box).
constexpr COLORREF kFormGrey = RGB(192, 192, 192);

// How a form with long work tells it, the same in every such form: while a
// run is under way its start button says "Abbrechen" and its status label
// what is done; idle, both say what they say at rest.
struct RunTexts {
    int button, status;  // the controls' IDs
    const char* caption; // the button's text at rest
    const char* idle;    // the label's text at rest
};
void ShowRunning(HWND form, const RunTexts& texts, const std::string& status);
void ShowIdle(HWND form, const RunTexts& texts);

// A form: a modeless dialog made from its DIALOGEX template. Its one window
// procedure finds the object at WM_INITDIALOG, drops it at WM_NCDESTROY, and
// hands each message to the form's handlers below; nothing unwinds through it.
// Forms are made with MakeForm (below), so that the form's own destroy code
// (its WM_DESTROY) runs whichever goes first, the window or the object.
template <typename T> class DialogWindow : public std::enable_shared_from_this<T> {
  public:
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;
    virtual ~DialogWindow() {
        if (!hwnd_) return;
        // Only a form not made by MakeForm gets here with its window: the
        // form's part is gone, so the window is detached before it goes.
        UnregisterDialog(hwnd_);
        DetachObject(hwnd_, WindowSlot::Dialog);
        DestroyWindow(hwnd_);
    }

    // Destroys the window while the whole form still lives, so that its
    // handlers see the window go; MakeForm's deleter calls it.
    void DestroyWhole() {
        if (hwnd_) DestroyWindow(hwnd_);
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
    // a click: on a button or a notifying label (BN_CLICKED, which is also
    // STN_CLICKED), on a menu entry, or its shortcut; Enter and Esc come as
    // IDOK and IDCANCEL (an IDCANCEL that a form leaves unhandled closes it as
    // Form_Close). True when it was handled:
    virtual bool OnClick(int /*id*/) { return false; }
    // any other command of a control; true when it was handled:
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
            // A menu entry and a shortcut come without a control (lp 0).
            if ((HIWORD(wp) == BN_CLICKED || lp == 0) && OnClick(LOWORD(wp))) return TRUE;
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
        if (msg == WM_INITDIALOG) {
            AttachObject(h, WindowSlot::Dialog, reinterpret_cast<DialogWindow*>(lp));
            reinterpret_cast<DialogWindow*>(lp)->hwnd_ = h;
        }
        // Messages before WM_INITDIALOG come without an object.
        DialogWindow* self = ObjectOf<DialogWindow>(h, WindowSlot::Dialog);
        if (!self) return FALSE;
        const INT_PTR r = self->Dispatch(msg, wp, lp);
        if (msg == WM_NCDESTROY) {
            UnregisterDialog(h);
            DetachObject(h, WindowSlot::Dialog);
            self->hwnd_ = nullptr;
        }
        return r;
    }

    HWND hwnd_ = nullptr;
    const int templateId_;
    bool shownOnce_ = false;
};

// Makes a form, held by the shared pointer that it hands out itself. When the
// last holder lets go while the window is open, the window is destroyed
// first, with the whole form there to run its destroy code.
template <typename T, typename... Args> std::shared_ptr<T> MakeForm(Args&&... args) {
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T* form) {
        form->DestroyWhole();
        delete form;
    });
}

// A control's window procedure replaced by one of ours, the classic way:
// comctl32's SetWindowSubclass looks its data up as a window property on
// every message, which under Wine is a trip to the server each time. The
// control gets its own procedure back when this owner goes, at its last
// message (WM_NCDESTROY), or earlier by Release(); nothing else may replace
// the procedure over ours.
class ReplacedProc {
  public:
    ReplacedProc() = default;
    ~ReplacedProc() { Release(); }
    ReplacedProc(const ReplacedProc&) = delete;
    ReplacedProc& operator=(const ReplacedProc&) = delete;

    // Handler, a member of owner's class, gets each message first; what it
    // leaves goes on to the control's own procedure, and so does WM_NCDESTROY
    // always, after which the control has its own procedure back. The owner
    // outlives the messages its handler gets (it holds this object).
    template <typename T, MessageAnswer (T::*Handler)(UINT, WPARAM, LPARAM)>
    void Replace(HWND control, T* owner) {
        owner_ = owner;
        handler_ = [](void* o, UINT msg, WPARAM wp, LPARAM lp) {
            return (static_cast<T*>(o)->*Handler)(msg, wp, lp);
        };
        Install(control);
    }
    // The control's own procedure, for a handler that lets it act first.
    LRESULT CallOld(UINT msg, WPARAM wp, LPARAM lp) const {
        return CallWindowProcA(old_, control_, msg, wp, lp);
    }
    // Gives the control its own procedure back now.
    void Release();

  private:
    using Handler = MessageAnswer (*)(void* owner, UINT msg, WPARAM wp, LPARAM lp);
    void Install(HWND control);
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept;

    HWND control_ = nullptr;
    WNDPROC old_ = nullptr;
    void* owner_ = nullptr;
    Handler handler_ = nullptr;
};

} // namespace platform
