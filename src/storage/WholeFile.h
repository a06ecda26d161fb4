// Writing a file whole before it takes the place of the old one: the index,
// the settings and a saved list. A write that fails part-way (a full disk,
// no access, a name too long) leaves the old file as it was, byte for byte.
#pragma once
#include "platform/Failure.h"
#include "platform/modDeclares.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Why a file could not be written.
using WriteFailure = platform::FailureKind;

// What the user is told about the failure, one line ("" for None).
std::string WriteFailureText(WriteFailure why);

// Fills path + ".tmp" (removed first when a run ended half-way left it)
// through fill, which returns why it failed, read at the call that failed,
// then flushes it to disk and moves it over path (the file of exactly that
// name, also when path is a short form). On failure the copy is removed and
// path is untouched; the reason is the one read before that clean-up.
WriteFailure ReplaceWhole(const std::string& path,
                          const std::function<WriteFailure(const std::string& temp)>& fill);

// ReplaceWhole with one line per text, each ending in CR LF.
WriteFailure ReplaceWithLines(const std::string& path, const std::vector<std::string>& lines);
// The same, for texts held elsewhere: line(i) is the i-th of count lines.
WriteFailure ReplaceWithLines(const std::string& path, size_t count,
                              const std::function<std::string_view(size_t)>& line);
