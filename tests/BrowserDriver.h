// Drives the shell's folder browser from a helper thread: the browser blocks
// the thread that opened it.
#pragma once
#include "platform/Handles.h"
#include "sync/clsOrdnerAuswahl.h"

#include <functional>
#include <string>

namespace kwtest {

// Finds the browser when it becomes active on this thread and hands it to an
// action on a helper thread (the browser blocks the test's thread).
class BrowserDriver {
  public:
    using Action = std::function<void(HWND browser)>;

    // Runs open (which shows the browser and returns when it is closed) with
    // the action driving the browser.
    void Drive(const std::function<void()>& open, Action action) {
        action_ = std::move(action);
        found_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        current_ = this;
        HHOOK hook =
            SetWindowsHookExA(WH_CBT, &BrowserDriver::CbtProc, nullptr, GetCurrentThreadId());
        platform::KernelHandle helper(
            CreateThread(nullptr, 0, &BrowserDriver::HelperMain, this, 0, nullptr));
        open();
        SetEvent(found_.get()); // lets the helper end if no browser came
        WaitForSingleObject(helper.get(), INFINITE);
        UnhookWindowsHookEx(hook);
        current_ = nullptr;
    }
    std::string Browse(const clsOrdnerAuswahl& picker, Action action) {
        std::string result;
        Drive([&] { result = picker.BrowseForFolder(); }, std::move(action));
        return result;
    }
    HWND browser = nullptr;

  private:
    static LRESULT CALLBACK CbtProc(int code, WPARAM wp, LPARAM lp) {
        if (code == HCBT_ACTIVATE && current_ && !current_->browser) {
            HWND w = reinterpret_cast<HWND>(wp);
            char cls[32] = {}, title[64] = {};
            GetClassNameA(w, cls, sizeof cls);
            GetWindowTextA(w, title, sizeof title);
            if (std::string(cls) == "#32770" && std::string(title) == "Browse for Folder") {
                current_->browser = w;
                SetEvent(current_->found_.get());
            }
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    static DWORD WINAPI HelperMain(void* p) {
        auto* self = static_cast<BrowserDriver*>(p);
        WaitForSingleObject(self->found_.get(), 30000);
        if (self->browser) self->action_(self->browser);
        return 0;
    }

    static inline BrowserDriver* current_ = nullptr;
    Action action_;
    platform::KernelHandle found_;
};

inline BrowserDriver::Action PickFolderAction(const std::string& path) {
    return [path](HWND browser) {
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
        SendMessageA(GetDlgItem(browser, IDOK), BM_CLICK, 0, 0);
    };
}

inline void CancelBrowser(HWND browser) {
    PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
}

} // namespace kwtest
