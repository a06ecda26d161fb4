// Paths the system hands over in UTF-16 (the file dialogs, the folder
// browser, the program's own file), made fit for the 8-bit calls without a
// look-alike: the 8-bit forms of those calls put a near letter for one the
// code page lacks ("Dvořák" becomes "Dvorák"), which names no file or,
// worse, another one.
#pragma once
#include "modDeclares.h"

#include <string>

namespace platform {

// An existing path in the code page: exactly, or else its short form where
// its volume gives one (plain ASCII). False when neither can be had; the
// path is then not to be used by the 8-bit calls.
bool UsablePath(const std::wstring& wide, std::string& out);

// The long, exact form of a path given in the code page (which may be a
// short form), for the wide call that must reach exactly that file: of the
// path itself when it exists, else of its folder followed by its last name.
std::wstring LongForm(const std::string& path);

} // namespace platform
