// The plumbing shared by every window class: a modeless dialog made from a
// DIALOGEX template, whose one static procedure finds the object at
// WM_INITDIALOG and drops it at WM_NCDESTROY.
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
// A font of the given face and size (in hundredths of a point, 975 = 9.75 pt).
GdiObject MakeFont(const char* face, int hundredthsOfPoint, bool bold);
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

template <typename T> class DialogWindow : public std::enable_shared_from_this<T> {
  public:
    DialogWindow() = default;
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

  protected:
    // Creates the window from its template; WM_INITDIALOG runs inside.
    HWND CreateFromTemplate(int templateId, HWND owner) {
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), owner,
                           &DialogWindow::DlgProc, reinterpret_cast<LPARAM>(this));
        if (hwnd_) RegisterDialog(hwnd_);
        return hwnd_;
    }
    // Sets a dialog procedure's result for messages that need one.
    INT_PTR Result(LRESULT value) const {
        SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, value);
        return TRUE;
    }

  private:
    static INT_PTR CALLBACK DlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        T* self = nullptr;
        if (msg == WM_INITDIALOG) {
            self = reinterpret_cast<T*>(lp);
            SetWindowLongPtrA(h, DWLP_USER, lp);
            self->hwnd_ = h;
        } else {
            self = reinterpret_cast<T*>(GetWindowLongPtrA(h, DWLP_USER));
        }
        if (!self) return FALSE;
        INT_PTR r = self->OnMessage(msg, wp, lp);
        if (msg == WM_NCDESTROY) {
            UnregisterDialog(h);
            SetWindowLongPtrA(h, DWLP_USER, 0);
            self->hwnd_ = nullptr;
        }
        return r;
    }

    HWND hwnd_ = nullptr;
};

} // namespace platform
