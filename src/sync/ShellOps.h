// Whole-file work handed to the shell's file operation service.
#pragma once
#include "platform/Platform.h"

#include <string>

// Copies one file to a full target path: missing folders are created and an
// existing file there is replaced without asking. A failure is told to the
// user ("Fehler beim kopieren"); the result says whether the shell reported
// success.
bool ShellCopyFile(const std::string& source, const std::string& target, HWND owner);
// Removes a folder with everything in it, for good, silently; one trailing
// "\" is allowed. The result is not reported.
void ShellDeleteFolder(const std::string& folder, HWND owner);
