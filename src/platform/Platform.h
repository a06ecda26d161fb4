// The thin layer between the program and Win32: the seams that tests replace
// (message boxes, the end of the process, the network, the program folder) and
// the message pump that long work runs at its fixed points.
#pragma once
#include "modDeclares.h"
// The case rules moved to Text.h; files that still take them from here keep
// working until each includes Text.h itself.
#include "Text.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// ---- Message boxes -------------------------------------------------------
struct MessageBoxCall {
    HWND owner;
    std::string text;
    std::string title;
    UINT type;
};
using MessageBoxHook = std::function<int(const MessageBoxCall&)>;

// An empty hook restores the real MessageBoxA.
void SetMessageBoxHook(MessageBoxHook hook);
// A box is modal to the whole program: while it is open, every other window
// of this thread takes no input. The owner only places it.
int ShowMessageBox(HWND owner, const std::string& text, const std::string& title, UINT type);
// True while a message box is open (for input that reaches the program
// anyway, such as the tray icon's clicks).
bool MessageBoxOpen();
// The program's usual box: information icon, one OK button; with the
// program's title unless another is given.
void InfoBox(HWND owner, const std::string& text);
void InfoBox(HWND owner, const std::string& text, const std::string& title);

// ---- End of the process --------------------------------------------------
// The shipped program ends with ExitProcess; tests record the request instead.
void SetEndProgramHook(std::function<void()> hook);
void EndProgram();

// ---- Program folder ------------------------------------------------------
// The folder of the running executable, without a trailing "\".
std::string ProgramFolder();
// Tests only: point the program folder at a temporary folder (empty = the exe's).
void SetProgramFolderForTests(const std::string& folder);

// ---- Window classes ------------------------------------------------------
// Registers a window class of this module once; true when it is there.
bool RegisterWindowClass(const char* name, WNDPROC proc);

// ---- Modeless windows and the pump ---------------------------------------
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

// ---- Shell file operations ---------------------------------------------
// SHFileOperationA. Tests may watch every record just before it is carried out.
using FileOperationWatcher = std::function<void(const SHFILEOPSTRUCTA&)>;
void SetFileOperationWatcher(FileOperationWatcher watcher);
int FileOperation(SHFILEOPSTRUCTA& op);
// SHFileOperationW, for the names the code page cannot hold. The watcher above
// sees such a record too, its names as the code page shows them ("?" for a
// letter it lacks); this one sees it as it is.
using FileOperationWatcherW = std::function<void(const SHFILEOPSTRUCTW&)>;
void SetFileOperationWatcherW(FileOperationWatcherW watcher);
int FileOperation(SHFILEOPSTRUCTW& op);

// ---- Network (mpr) --------------------------------------------------------
// The four WNet calls of the share enumeration. Tests script a network here.
struct Network {
    virtual ~Network() = default;
    virtual DWORD OpenEnum(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* res,
                           HANDLE* handle) = 0;
    virtual DWORD EnumResource(HANDLE handle, DWORD* count, void* buffer, DWORD* size) = 0;
    virtual DWORD CloseEnum(HANDLE handle) = 0;
    virtual BOOL ComputerName(char* buffer, DWORD* size) = 0;
};
// The real calls, unless a test has put its own network in place.
Network& Net();
// Tests only: nullptr restores the real network.
void SetNetworkForTests(Network* net);

} // namespace platform
