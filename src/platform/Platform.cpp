#include "Platform.h"

#include "Text.h"
#include "ExactPaths.h"
#include "Texts.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace platform {
namespace {

class RealNetwork : public Network {
  public:
    DWORD OpenEnum(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* res,
                   HANDLE* handle) override {
        return WNetOpenEnumA(scope, type, usage, res, handle);
    }
    DWORD EnumResource(HANDLE handle, DWORD* count, void* buffer, DWORD* size) override {
        return WNetEnumResourceA(handle, count, buffer, size);
    }
    DWORD CloseEnum(HANDLE handle) override { return WNetCloseEnum(handle); }
    BOOL ComputerName(char* buffer, DWORD* size) override { return GetComputerNameA(buffer, size); }
};

// The layer's whole state: the seams and the open modeless windows.
struct State {
    MessageBoxHook messageBoxHook;
    FileOperationWatcher fileOperationWatcher;
    FileOperationWatcherW fileOperationWatcherW;
    std::function<void()> endHook;
    std::string programFolder;
    std::vector<HWND> dialogs;
    HWND accelTarget = nullptr;
    HACCEL accel = nullptr;
    RealNetwork realNet;
    Network* net = &realNet;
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

} // namespace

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

void SetFileOperationWatcher(FileOperationWatcher watcher) {
    S().fileOperationWatcher = std::move(watcher);
}

int FileOperation(SHFILEOPSTRUCTA& op) {
    if (S().fileOperationWatcher) S().fileOperationWatcher(op);
    return SHFileOperationA(&op);
}

void SetFileOperationWatcherW(FileOperationWatcherW watcher) {
    S().fileOperationWatcherW = std::move(watcher);
}

namespace {
// A list of NUL-ended names, ended by one more NUL, in the code page.
std::string NarrowList(const wchar_t* list) {
    std::string out;
    if (!list) return out;
    for (const wchar_t* p = list; *p; p += std::wcslen(p) + 1)
        out += ShownText(p) + '\0';
    return out + '\0';
}
} // namespace

int FileOperation(SHFILEOPSTRUCTW& op) {
    if (S().fileOperationWatcherW) S().fileOperationWatcherW(op);
    if (S().fileOperationWatcher) {
        const std::string from = NarrowList(op.pFrom), to = NarrowList(op.pTo);
        SHFILEOPSTRUCTA a{};
        a.hwnd = op.hwnd;
        a.wFunc = op.wFunc;
        a.pFrom = op.pFrom ? from.c_str() : nullptr;
        a.pTo = op.pTo ? to.c_str() : nullptr;
        a.fFlags = op.fFlags;
        S().fileOperationWatcher(a);
    }
    return SHFileOperationW(&op);
}

void SetEndProgramHook(std::function<void()> hook) {
    S().endHook = std::move(hook);
}

void EndProgram() {
    if (S().endHook) {
        S().endHook();
        return;
    }
    ExitProcess(0);
}

std::string ProgramFolder() {
    if (!S().programFolder.empty()) return S().programFolder;
    // Asked wide: the 8-bit module name of a folder such as "Klingwerk Łódź"
    // is a look-alike ("Klingwerk Lódz") that names no folder, or another.
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return ".";
        if (n < buf.size()) {
            std::wstring path(buf.data(), n);
            auto slash = path.find_last_of(L'\\');
            if (slash == std::wstring::npos) return ".";
            const std::wstring folder = path.substr(0, slash);
            std::string usable;
            // Without an exact or short form, "?" stands for the letters the
            // code page lacks: no file has such a name, so none is taken for
            // the program's own.
            return UsablePath(folder, usable) ? usable : Shown(folder);
        }
        buf.resize(buf.size() * 2);
    }
}

void SetProgramFolderForTests(const std::string& folder) {
    S().programFolder = folder;
}

bool RegisterWindowClass(const char* name, WNDPROC proc) {
    HINSTANCE inst = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    if (GetClassInfoA(inst, name, &wc)) return true;
    wc.lpfnWndProc = proc;
    wc.hInstance = inst;
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}

void RegisterDialog(HWND dlg) {
    auto& d = S().dialogs;
    if (std::find(d.begin(), d.end(), dlg) == d.end()) d.push_back(dlg);
}

void UnregisterDialog(HWND dlg) {
    auto& d = S().dialogs;
    d.erase(std::remove(d.begin(), d.end(), dlg), d.end());
    if (S().accelTarget == dlg) {
        S().accelTarget = nullptr;
        S().accel = nullptr;
    }
}

void SetAccelerators(HWND target, HACCEL accel) {
    S().accelTarget = target;
    S().accel = accel;
}

bool DispatchOne(MSG& msg) {
    if (msg.message == WM_QUIT) return false;
    State& s = S();
    if (s.accel && s.accelTarget &&
        (msg.hwnd == s.accelTarget || IsChild(s.accelTarget, msg.hwnd)) &&
        TranslateAcceleratorA(s.accelTarget, s.accel, &msg))
        return true;
    for (HWND dlg : s.dialogs) {
        if (msg.hwnd == dlg || IsChild(dlg, msg.hwnd)) {
            if (IsDialogMessageA(dlg, &msg)) return true;
            break;
        }
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

void DoEvents() {
    // Under Wine every queue query is a trip to the wineserver, and an empty
    // PeekMessageA costs more than GetQueueStatus, which also reads the pending
    // X input first: so ask it, and pump only when anything at all is waiting
    // (posted or sent messages, input, painting, timers, hot keys).
    if (!HIWORD(GetQueueStatus(QS_ALLINPUT))) return;
    // Only what was waiting when the point was reached runs here: a timer or a
    // repaint that comes due again while its handler runs (a handler slower
    // than its timer) would otherwise keep the work from ever going on. The
    // first message stamped later than the start still runs, then the work
    // goes on; the rest waits for the next point.
    const DWORD start = GetTickCount();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!DispatchOne(msg)) {
            // Leave the quit request for the outer loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (static_cast<LONG>(msg.time - start) > 0) return;
    }
}

int RunMessageLoop() {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchOne(msg);
    return static_cast<int>(msg.wParam);
}

Network& Net() {
    return *S().net;
}

void SetNetworkForTests(Network* net) {
    S().net = net ? net : &S().realNet;
}

} // namespace platform
