// Message boxes, through one seam that tests replace: a box blocks the
// whole program while it is open.
#pragma once
#include "modDeclares.h"

#include <functional>
#include <string>

namespace platform {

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

} // namespace platform
