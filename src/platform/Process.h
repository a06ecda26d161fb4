// The process itself: its end (tests record the request instead) and the
// folder of its executable (tests point it elsewhere).
#pragma once
#include "modDeclares.h"

#include <functional>
#include <string>

namespace platform {

// The shipped program ends with ExitProcess; tests record the request instead.
void SetEndProgramHook(std::function<void()> hook);
void EndProgram();

// The folder of the running executable, without a trailing "\".
std::string ProgramFolder();
// Tests only: point the program folder at a temporary folder (empty = the exe's).
void SetProgramFolderForTests(const std::string& folder);

} // namespace platform
