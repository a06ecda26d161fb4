// Whole-file work handed to the shell's file operation service. Nothing here
// shows a box: the results go to the caller, who tells the user.
#pragma once
#include "platform/modDeclares.h"

#include <functional>
#include <string>

// Copies one file to a full target path: missing folders are created and an
// existing file there is replaced without asking. True when the shell
// reported success.
bool ShellCopyFile(const std::string& source, const std::string& target, HWND owner);
// The same with the wide call, for names the code page cannot hold.
bool ShellCopyFile(const std::wstring& source, const std::wstring& target, HWND owner);

enum class CopyResult {
    Placed,   // the whole copy is at the target
    Failed,   // the copy failed; the target is as it was, nothing left at fresh
    Withheld, // keep() said no: the target is as it was, the whole copy lies at fresh
};
// Copies source to target so that the target gets the copy only when it is
// whole, and an existing target stays whole until then: the shell copies to
// the name fresh beside the target, which then takes the target's place,
// unless keep (when given) answers false once the copy is whole.
CopyResult ShellCopyThrough(const std::string& source, const std::string& fresh,
                            const std::string& target, HWND owner,
                            const std::function<bool()>& keep = nullptr);
CopyResult ShellCopyThrough(const std::wstring& source, const std::wstring& fresh,
                            const std::wstring& target, HWND owner,
                            const std::function<bool()>& keep = nullptr);
// Removes a folder with everything in it, for good, silently; one trailing
// "\" is allowed. The result is not reported.
void ShellDeleteFolder(const std::string& folder, HWND owner);
