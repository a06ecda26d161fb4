// The real folder browser under Wine, driven from a second thread.
#include "TestSupport.h"

#include "platform/Handles.h"
#include "sync/clsOrdnerAuswahl.h"

#include <functional>

using namespace kwtest;

namespace {

// Finds the browser when it becomes active on this thread and hands it to an
// action on a helper thread (the browser blocks the test's thread).
class BrowserDriver {
  public:
    using Action = std::function<void(HWND browser)>;

    std::string Browse(const clsOrdnerAuswahl& picker, Action action) {
        action_ = std::move(action);
        found_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        current_ = this;
        HHOOK hook =
            SetWindowsHookExA(WH_CBT, &BrowserDriver::CbtProc, nullptr, GetCurrentThreadId());
        platform::KernelHandle helper(
            CreateThread(nullptr, 0, &BrowserDriver::HelperMain, this, 0, nullptr));
        std::string result = picker.BrowseForFolder();
        SetEvent(found_.get()); // lets the helper end if no browser came
        WaitForSingleObject(helper.get(), INFINITE);
        UnhookWindowsHookEx(hook);
        current_ = nullptr;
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

BrowserDriver::Action Pick(const std::string& path) {
    return [path](HWND browser) {
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
        SendMessageA(GetDlgItem(browser, IDOK), BM_CLICK, 0, 0);
    };
}

BOOL CALLBACK FindTitle(HWND child, LPARAM found) {
    char text[128] = {};
    GetWindowTextA(child, text, sizeof text);
    if (std::string(text) == "Bitte ein Verzeichnis wählen") *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

void Cancel(HWND browser) {
    PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
}

} // namespace

TEST(clsOrdnerAuswahl, CancelGivesTheEmptyText) {
    for (long options : {0L, 1L, 17L}) {
        clsOrdnerAuswahl picker;
        picker.options = options;
        BrowserDriver driver;
        EXPECT_EQ(driver.Browse(picker, Cancel), "") << options;
        EXPECT_NE(driver.browser, nullptr) << "the browser was shown";
    }
}

TEST(clsOrdnerAuswahl, PickedFolderAndDriveRoot) {
    TempDir dir;
    CreateDirectoryA((dir / "Pop").c_str(), nullptr);
    struct Case {
        long options;
        std::string pick, expected;
    } cases[] = {
        {0, dir / "Pop", dir / "Pop"},
        {17, dir / "Pop", dir / "Pop"},
        {1, dir / "Pop", dir / "Pop\\"},
        {0, "C:\\", "C:\\"},
        {17, "C:\\", "C:\\"},
        {1, "C:\\", "C:\\"},
    };
    for (const auto& c : cases) {
        clsOrdnerAuswahl picker;
        picker.options = c.options;
        BrowserDriver driver;
        std::string got = driver.Browse(picker, Pick(c.pick));
        platform::CaseTable cases;
        EXPECT_EQ(cases.Upper(got), cases.Upper(c.expected));
    }
}

TEST(clsOrdnerAuswahl, ShowsTheTitleAboveTheTree) {
    clsOrdnerAuswahl picker;
    picker.Title = "Bitte ein Verzeichnis wählen";
    picker.options = 17;
    bool shown = false;
    BrowserDriver driver;
    driver.Browse(picker, [&](HWND browser) {
        EnumChildWindows(browser, &FindTitle, reinterpret_cast<LPARAM>(&shown));
        Cancel(browser);
    });
    EXPECT_TRUE(shown);
}
