#include "Dialog.h"

#include "Texts.h"

#include <vector>

namespace platform {

std::string GetText(HWND wnd) {
    int n = GetWindowTextLengthA(wnd);
    if (n <= 0) return {};
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    int got = GetWindowTextA(wnd, buf.data(), n + 1);
    return std::string(buf.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

void SetText(HWND wnd, const std::string& text) {
    SetWindowTextA(wnd, text.c_str());
}

void ShowRunning(HWND form, const RunTexts& texts, const std::string& status) {
    SetText(GetDlgItem(form, texts.button), ::texts::kRunCancel);
    SetText(GetDlgItem(form, texts.status), status);
}

void ShowIdle(HWND form, const RunTexts& texts) {
    SetText(GetDlgItem(form, texts.status), texts.idle);
    SetText(GetDlgItem(form, texts.button), texts.caption);
}

void CenterOnScreen(HWND wnd) {
    RECT r, work;
    GetWindowRect(wnd, &r);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = work.left + ((work.right - work.left) - w) / 2;
    int y = work.top + ((work.bottom - work.top) - h) / 2;
    SetWindowPos(wnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
GdiObject CreateFontOf(const char* face, int height, bool bold) {
    return GdiObject(CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face));
}

// Whether the font as the system realises it is scalable (an outline font).
bool Scalable(HDC dc, HGDIOBJ font) {
    const SelectedObject selected(dc, font);
    TEXTMETRICA tm{};
    return GetTextMetricsA(dc, &tm) && (tm.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE));
}

// Whether the font as the system realises it is the face asked for, in the
// size (em height, pixels) and weight asked for: an outline font always is,
// a bitmap font only at the sizes it holds.
bool Realised(HDC dc, HGDIOBJ font, const char* face, int em, bool bold) {
    if (Scalable(dc, font)) return true;
    const SelectedObject selected(dc, font);
    TEXTMETRICA tm{};
    char got[LF_FACESIZE] = {};
    if (!GetTextMetricsA(dc, &tm) || !GetTextFaceA(dc, sizeof got, got)) return false;
    return lstrcmpiA(got, face) == 0 && tm.tmHeight - tm.tmInternalLeading == em &&
           (!bold || tm.tmWeight >= FW_BOLD);
}

std::string DialogFace(HWND wnd) {
    LOGFONTA lf{};
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(wnd, WM_GETFONT, 0, 0));
    if (!font || !GetObjectA(font, sizeof lf, &lf)) return "MS Shell Dlg";
    return lf.lfFaceName;
}
} // namespace

GdiObject MakeFont(HWND wnd, const char* face, int hundredthsOfPoint, bool bold) {
    const WindowDC dc(wnd);
    const int em = MulDiv(hundredthsOfPoint, GetDeviceCaps(dc.get(), LOGPIXELSY), 7200);
    GdiObject font = CreateFontOf(face, -em, bold);
    if (Realised(dc.get(), font.get(), face, em, bold)) return font;
    // Under Wine the dialog face (Tahoma) has a bold hardly thicker than its
    // regular; the system's match for this name draws bold as bold.
    font = CreateFontOf("Microsoft Sans Serif", -em, bold);
    if (Scalable(dc.get(), font.get())) return font;
    return CreateFontOf(DialogFace(wnd).c_str(), -em, bold);
}

namespace {
// The window's font selected into its screen context for the call.
template <typename F> auto WithFont(HWND wnd, F f) {
    const WindowDC dc(wnd);
    const SelectedObject font(dc.get(),
                              reinterpret_cast<HGDIOBJ>(SendMessageA(wnd, WM_GETFONT, 0, 0)));
    return f(dc.get());
}
} // namespace

SIZE TextExtent(HWND wnd, std::string_view text) {
    return WithFont(wnd, [&](HDC dc) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
        return size;
    });
}

int TextHeight(HWND wnd) {
    return WithFont(wnd, [](HDC dc) {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        return static_cast<int>(tm.tmHeight);
    });
}

void SetWindowIcons(HWND wnd, int iconId) {
    HINSTANCE inst = GetModuleHandleA(nullptr);
    HANDLE big = LoadImageA(inst, MAKEINTRESOURCEA(iconId), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                            GetSystemMetrics(SM_CYICON), LR_SHARED);
    HANDLE smallIcon =
        LoadImageA(inst, MAKEINTRESOURCEA(iconId), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    SendMessageA(wnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageA(wnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
}

int PictureSize(int dpi) {
    const int wanted = MulDiv(16, dpi, 96);
    int size = 16;
    for (int step : {20, 24, 32})
        if (step <= wanted) size = step;
    return size;
}

IconHandle LoadPicture(HWND wnd, int iconId) {
    const int side = PictureSize(GetDeviceCaps(WindowDC(wnd).get(), LOGPIXELSY));
    return IconHandle(static_cast<HICON>(LoadImageA(
        GetModuleHandleA(nullptr), MAKEINTRESOURCEA(iconId), IMAGE_ICON, side, side, 0)));
}

void SetButtonPicture(HWND button, HICON icon) {
    SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));

    // The tooltip is owned by the dialog and goes with it.
    HWND dialog = GetParent(button);
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!tip) return;
    std::string text = GetText(button);
    TOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = dialog;
    ti.uId = reinterpret_cast<UINT_PTR>(button);
    ti.lpszText = text.data(); // copied by the tooltip
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void AttachObject(HWND wnd, WindowSlot slot, void* object) {
    SetWindowLongPtrA(wnd, static_cast<int>(slot), reinterpret_cast<LONG_PTR>(object));
}

void DetachObject(HWND wnd, WindowSlot slot) {
    SetWindowLongPtrA(wnd, static_cast<int>(slot), 0);
}

void ReplacedProc::Install(HWND control) {
    Release();
    AttachObject(control, WindowSlot::Window, this);
    old_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReplacedProc::Proc)));
    control_ = control;
}

void ReplacedProc::Release() {
    if (!control_) return;
    if (IsWindow(control_)) {
        SetWindowLongPtrA(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old_));
        DetachObject(control_, WindowSlot::Window);
    }
    control_ = nullptr;
}

// The tail of every replaced procedure, written once: what the handler leaves
// goes to the control's own procedure, and the last message also gives the
// control its own procedure back.
LRESULT CALLBACK ReplacedProc::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    auto* self = ObjectOf<ReplacedProc>(h, WindowSlot::Window);
    // Kept before the handler runs: it may let window events run, in which
    // the owner can let go of this object.
    const WNDPROC old = self->old_;
    const MessageAnswer answer = self->handler_(self->owner_, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        self->Release();
        return CallWindowProcA(old, h, msg, wp, lp);
    }
    return answer ? *answer : CallWindowProcA(old, h, msg, wp, lp);
}

} // namespace platform
