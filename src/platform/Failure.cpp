/*
 * Sorts system error codes into the kinds of failure, and opens or copies files for writing behind
 * a check that can refuse new ones. A refusal is told through the last error just like a real
 * failure, so LastFailure serves both.
 */
#include "Failure.h"

#include "CodePage.h"

namespace platform {
namespace {

std::string& RefusingFolder() {
    static std::string folder;
    return folder;
}

// Whether path names a file that does not exist yet in the refusing folder.
bool Refused(const std::string& path) {
    const std::string& folder = RefusingFolder();
    if (folder.empty()) return false;
    const size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos) return false;
    const CaseTable cases;
    const std::string parent = path.substr(0, slash);
    // Equal length plus a matching prefix means equal but for case: "C:\Data" matches neither
    // "C:\Database" nor "C:\Data\Sub". The folder must therefore be set without a trailing
    // backslash.
    if (parent.size() != folder.size() || !cases.StartsWith(parent, folder)) return false;
    return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

} // namespace

FailureKind FailureOf(DWORD err) {
    switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return FailureKind::NoRoom;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return FailureKind::NoAccess;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return FailureKind::InUse;
    case ERROR_FILENAME_EXCED_RANGE:
        return FailureKind::PathTooLong;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return FailureKind::NotFound;
    default:
        return FailureKind::Other;
    }
}

FailureKind LastFailure() {
    return FailureOf(GetLastError());
}

FailureKind ShortWriteFailure(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    // The backslash is kept so that a file in a drive's root asks about "C:\"; a bare name asks
    // about the current folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    ULARGE_INTEGER free{};
    constexpr ULONGLONG kHardlyAny = 64 * 1024;
    // The figure is what this user may still write, in bytes: 65535 gives NoRoom, 65536 gives
    // Other, and so does a failed query.
    if (GetDiskFreeSpaceExA(folder.c_str(), &free, nullptr, nullptr) && free.QuadPart < kHardlyAny)
        return FailureKind::NoRoom;
    return FailureKind::Other;
}

HANDLE CreateFileForWriting(const std::string& path, DWORD disposition) {
    if (Refused(path)) {
        // Set after Refused, whose attribute query leaves an error code of its own.
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

bool CopyFileForWriting(const std::string& from, const std::string& to) {
    if (Refused(to)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // FALSE lets the copy replace an existing target.
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

void RefuseNewFilesInForTests(const std::string& folder) {
    RefusingFolder() = folder;
}

} // namespace platform
