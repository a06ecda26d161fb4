// Why a file could not be read or written: made in one place from the
// system's error code, so that every window names the same reason for the
// same cause.
#pragma once
#include "modDeclares.h"

#include <string>

namespace platform {

enum class FailureKind { None, NoRoom, NoAccess, PathTooLong, InUse, NotFound, Other };

// The kind of a system error code; ERROR_SUCCESS (a call that failed without
// naming a reason) is Other.
FailureKind FailureOf(DWORD err);
// FailureOf(GetLastError()). Call it right after the call that failed: any
// clean-up before it may set a code of its own.
FailureKind LastFailure();
// A write the system reported as done whose file reads back short (the
// profile functions on a full disk): no room when the volume of path has
// hardly any left, otherwise a reason the system did not name.
FailureKind ShortWriteFailure(const std::string& path);

// Opens path for writing (disposition as for CreateFileA), or copies a file
// to a new one. A folder named by the seam below takes no new files.
HANDLE CreateFileForWriting(const std::string& path, DWORD disposition);
bool CopyFileForWriting(const std::string& from, const std::string& to);
// Tests only: make folder one that takes no new files, as a folder without
// the right to create files does (Wine run as root refuses nothing). The
// empty text ends it.
void RefuseNewFilesInForTests(const std::string& folder);

} // namespace platform
