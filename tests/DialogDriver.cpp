#include "DialogDriver.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace kwtest {
namespace {
constexpr int kFileNameBox = 1148; // the dialog's file name combo box
constexpr int kFileTypeBox = 1136; // the dialog's file type combo box
constexpr DWORD kPollMs = 20;
constexpr DWORD kPatienceMs = 10000; // for the dialog to show
constexpr DWORD kCloseMs = 3000;     // for it to close after OK

struct Search {
    const std::string* title;
    std::vector<HWND>* found;
};

BOOL CALLBACK Collect(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    // Other test programs may show a dialog of the same title at the same time.
    if (pid != GetCurrentProcessId() || !IsWindowVisible(h)) return TRUE;
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (std::string(cls) != "#32770") return TRUE;
    // Read without a message: the window's thread may be waiting for us.
    WCHAR wide[512] = {};
    InternalGetWindowText(h, wide, 512);
    if (s->title == nullptr || *s->title == platform::ShownText(wide)) s->found->push_back(h);
    return TRUE;
}
} // namespace

DialogDriver::DialogDriver(std::string title, Script script)
    : title_(std::move(title)), script_(std::move(script)),
      stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), thread_([this] { Run(); }) {}

DialogDriver::~DialogDriver() {
    SetEvent(stop_);
    thread_.join();
    CloseHandle(stop_);
}

std::vector<HWND> DialogDriver::Windows(bool anyTitle) const {
    std::vector<HWND> found;
    Search s{anyTitle ? nullptr : &title_, &found};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&s));
    return found;
}

void DialogDriver::Run() {
    // Waits in steps of kPollMs; false when the test is over or time is up.
    const DWORD start = GetTickCount();
    auto wait = [&](DWORD since, DWORD patience = kPatienceMs) {
        return GetTickCount() - since < patience &&
               WaitForSingleObject(stop_, kPollMs) == WAIT_TIMEOUT;
    };
    HWND dlg = nullptr;
    while (!dlg) {
        auto w = Windows();
        if (!w.empty()) {
            dlg = w.front();
            break;
        }
        if (!wait(start)) return;
    }
    sawDialog_ = true;
    char type[256] = {};
    GetWindowTextA(GetDlgItem(dlg, kFileTypeBox), type, sizeof type);
    fileType_ = type;

    if (script_.cancel) {
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    if (script_.wideFileName.empty())
        SetWindowTextA(GetDlgItem(dlg, kFileNameBox), script_.fileName.c_str());
    else
        SetWindowTextW(GetDlgItem(dlg, kFileNameBox), script_.wideFileName.c_str());
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);

    std::vector<HWND> answered;
    const DWORD okAt = GetTickCount();
    while (IsWindow(dlg)) {
        // Any other dialog box now is the dialog's question or warning.
        for (HWND w : Windows(true)) {
            if (w == dlg || std::find(answered.begin(), answered.end(), w) != answered.end())
                continue;
            answered.push_back(w);
            ++prompts_;
            PostMessageA(w, WM_COMMAND, MAKEWPARAM(script_.promptAnswer, BN_CLICKED), 0);
        }
        if (!wait(okAt, kCloseMs)) {
            if (IsWindow(dlg)) {
                hadToCancel_ = true;
                for (HWND w : Windows(true))
                    if (w != dlg) PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
            return;
        }
    }
}

} // namespace kwtest
