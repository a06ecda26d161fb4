#include "MessageBoxes.h"

#include "Texts.h"

#include <vector>

namespace platform {
namespace {

// Disables the visible, enabled top-level windows of this thread but one for
// its life, and enables again those of them that still exist. Hidden ones
// cannot be reached by the user while a box is open (the tray, which shows
// them, asks MessageBoxOpen).
class OtherWindowsDisabled {
  public:
    explicit OtherWindowsDisabled(HWND spared) : spared_(spared) {
        EnumThreadWindows(GetCurrentThreadId(), &OtherWindowsDisabled::Take,
                          reinterpret_cast<LPARAM>(this));
        for (HWND h : disabled_)
            EnableWindow(h, FALSE);
    }
    ~OtherWindowsDisabled() {
        for (HWND h : disabled_)
            if (IsWindow(h)) EnableWindow(h, TRUE);
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

  private:
    // noexcept: nothing unwinds through the system's enumeration.
    static BOOL CALLBACK Take(HWND h, LPARAM self) noexcept {
        auto* me = reinterpret_cast<OtherWindowsDisabled*>(self);
        if (h != me->spared_ && IsWindowVisible(h) && IsWindowEnabled(h))
            me->disabled_.push_back(h);
        return TRUE;
    }

    HWND spared_;
    std::vector<HWND> disabled_;
};

// The seam and the boxes open now.
struct State {
    MessageBoxHook messageBoxHook;
    int openBoxes = 0;
};

State& S() {
    static State state;
    return state;
}

} // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    S().messageBoxHook = std::move(hook);
}

int ShowMessageBox(HWND owner, const std::string& text, const std::string& title, UINT type) {
    State& s = S();
    const HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    const MessageBoxHook hook = s.messageBoxHook;
    // MessageBoxA disables its owner itself; a hook standing in for the box
    // must find it disabled as well. The focus is put back as the box would.
    const HWND focus = GetFocus();
    int answer;
    {
        OtherWindowsDisabled others(hook ? nullptr : root);
        ++s.openBoxes;
        answer = hook ? hook({owner, text, title, type})
                      : MessageBoxA(owner, text.c_str(), title.c_str(), type);
        --s.openBoxes;
    }
    if (hook && focus && IsWindow(focus) && IsWindowEnabled(focus) && !GetFocus()) SetFocus(focus);
    return answer;
}

bool MessageBoxOpen() {
    return S().openBoxes > 0;
}

void InfoBox(HWND owner, const std::string& text) {
    InfoBox(owner, text, texts::kTitle);
}

void InfoBox(HWND owner, const std::string& text, const std::string& title) {
    ShowMessageBox(owner, text, title, MB_OK | MB_ICONINFORMATION);
}

} // namespace platform
