// Whole-file work handed to the shell's file operation service.
#pragma once
#include "platform/Platform.h"

#include <string>

// Copies one file to a full target path: missing folders are created and an
// existing file there is replaced without asking. A failure is told to the
// user ("Fehler beim kopieren"); the result says whether the shell reported
// success.
bool ShellCopyFile(const std::string& source, const std::string& target, HWND owner);
// The same with the wide call, for names the code page cannot hold.
bool ShellCopyFile(const std::wstring& source, const std::wstring& target, HWND owner);
// Copies source to target so that the target gets the copy only when it is
// whole, and an existing target stays whole until then: the shell copies to
// the name fresh beside the target, which then takes the target's place. A
// failure leaves the target as it was, removes what the copy left at fresh,
// and is told as ShellCopyFile tells it.
bool ShellCopyThrough(const std::string& source, const std::string& fresh,
                      const std::string& target, HWND owner);
bool ShellCopyThrough(const std::wstring& source, const std::wstring& fresh,
                      const std::wstring& target, HWND owner);
// ShellCopyThrough by the name "<target>.klingwerk-neu".
bool ShellReplaceFile(const std::string& source, const std::string& target, HWND owner);
// Removes a folder with everything in it, for good, silently; one trailing
// "\" is allowed. The result is not reported.
void ShellDeleteFolder(const std::string& folder, HWND owner);
