#include "Pump.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// The open modeless windows and the window of the shortcuts.
struct State {
    std::vector<HWND> dialogs;
    HWND accelTarget = nullptr;
    HACCEL accel = nullptr;
};

State& S() {
    static State state;
    return state;
}

} // namespace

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

} // namespace platform
