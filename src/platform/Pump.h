// Window classes, the modeless windows with their keyboard handling, and the
// message pump that long work runs at its fixed points.
#pragma once
#include "modDeclares.h"

namespace platform {

// Registers a window class of this module once; true when it is there.
bool RegisterWindowClass(const char* name, WNDPROC proc);

// Windows registered here get dialog keyboard handling (Tab, Enter, Esc).
void RegisterDialog(HWND dlg);
void UnregisterDialog(HWND dlg);
void SetAccelerators(HWND target, HACCEL accel);
// Routes one message through accelerators and dialog handling; false when it
// is WM_QUIT.
bool DispatchOne(MSG& msg);
// Let pending window events run, then return (the long work's fixed points).
void DoEvents();
// Runs the message loop until WM_QUIT; returns its exit code.
int RunMessageLoop();

} // namespace platform
