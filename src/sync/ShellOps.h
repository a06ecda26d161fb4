// Whole-file work handed to the shell's file operation service.
#pragma once
#include "platform/Platform.h"

#include <string>

// Copies one file to a full target path: missing folders are created and an
// existing file there is replaced without asking. A failure is told to the
// user ("Fehler beim kopieren"); the result says whether the shell reported
// success.
bool ShellCopyFile(const std::string& source, const std::string& target, HWND owner);
// Copies source over an existing target so that the old target stays whole
// until the new one is complete: the shell copies to a new name beside the
// target, which then takes the target's place. A failure leaves the target as
// it was and is told as ShellCopyFile tells it.
bool ShellReplaceFile(const std::string& source, const std::string& target, HWND owner);
// Removes a folder with everything in it, for good, silently; one trailing
// "\" is allowed. The result is not reported.
void ShellDeleteFolder(const std::string& folder, HWND owner);
