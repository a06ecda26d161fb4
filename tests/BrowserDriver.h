// Drives the shell's folder browser from a helper thread: the browser blocks
// the thread that opened it.
#pragma once
#include "TestSupport.h"
#include "platform/Handles.h"
#include "sync/clsOrdnerAuswahl.h"

#include <functional>
#include <string>

namespace kwtest {

// Finds the browser once its modal loop is idle (it is filled then) and hands
// it to an action on a helper thread (the browser blocks the test's thread).
// The browser's owner gets WM_ENTERIDLE, so the browser must have one.
class BrowserDriver {
  public:
    using Action = std::function<void(HWND browser)>;

    // Runs open (which shows the browser and returns when it is closed) with
    // the action driving the browser.
    void Drive(const std::function<void()>& open, Action action) {
        action_ = std::move(action);
        found_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        current_ = this;
        HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &BrowserDriver::WatchProc, nullptr,
                                       GetCurrentThreadId());
        platform::KernelHandle helper(
            CreateThread(nullptr, 0, &BrowserDriver::HelperMain, this, 0, nullptr));
        open();
        SetEvent(found_.get()); // lets the helper end if no browser came
        WaitForSingleObject(helper.get(), INFINITE);
        UnhookWindowsHookEx(hook);
        current_ = nullptr;
    }
    // Browses with the picker's fields, owned by a window of the test's own.
    std::string Browse(clsOrdnerAuswahl picker, Action action) {
        HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     nullptr, nullptr);
        picker.hwnd = owner;
        std::string result;
        Drive([&] { result = picker.BrowseForFolder(); }, std::move(action));
        DestroyWindow(owner);
        return result;
    }
    HWND browser = nullptr;

  private:
    static LRESULT CALLBACK WatchProc(int code, WPARAM wp, LPARAM lp) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (code == HC_ACTION && call->message == WM_ENTERIDLE && call->wParam == MSGF_DIALOGBOX &&
            current_ && !current_->browser) {
            HWND w = reinterpret_cast<HWND>(call->lParam);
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

// A folder to pick, directly below C:\ rather than in %TEMP%: while other
// tests make and remove their folders in %TEMP%, the browser sometimes fails
// to find a path through it.
class QuietFolder {
  public:
    QuietFolder()
        : path_("C:\\kwwahl" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(GetTickCount())) {
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~QuietFolder() { RemoveTree(path_); }
    QuietFolder(const QuietFolder&) = delete;
    QuietFolder& operator=(const QuietFolder&) = delete;
    std::string operator/(const std::string& relative) const { return path_ + "\\" + relative; }

  private:
    std::string path_;
};

// The text of the browser's selected tree item.
inline std::string SelectedItem(HWND browser) {
    HWND tree = FindWindowExA(browser, nullptr, WC_TREEVIEWA, nullptr);
    TVITEMA item{};
    char text[MAX_PATH] = {};
    item.mask = TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = text;
    item.cchTextMax = sizeof text;
    if (!item.hItem || !SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return {};
    return text;
}

// The text of the browser's selected tree item, read wide.
inline std::wstring SelectedItemW(HWND browser) {
    HWND tree = FindWindowExA(browser, nullptr, WC_TREEVIEWA, nullptr);
    TVITEMW item{};
    wchar_t text[MAX_PATH] = {};
    item.mask = TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    if (!item.hItem || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return {};
    return text;
}

// Selects the path in the tree and confirms it. Under load the first
// BFFM_SETSELECTIONA sometimes leaves nothing selected; a second one works.
inline BrowserDriver::Action PickFolderAction(const std::string& path) {
    return [path](HWND browser) {
        // The tree shows a folder by its name and a drive as "(C:)".
        const bool drive = path.size() == 3 && path[1] == ':';
        const std::string shown = drive ? path.substr(0, 2) : path.substr(path.rfind('\\') + 1);
        for (int i = 0; i < 10; ++i) {
            SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
            const std::string selected = SelectedItem(browser);
            if (drive ? selected.find(shown) != std::string::npos : selected == shown) break;
        }
        SendMessageA(GetDlgItem(browser, IDOK), BM_CLICK, 0, 0);
    };
}

inline void CancelBrowser(HWND browser) {
    PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
}

} // namespace kwtest
