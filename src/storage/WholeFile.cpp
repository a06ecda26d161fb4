#include "WholeFile.h"

#include "platform/Handles.h"
#include "storage/IndexFile.h"

namespace {

WriteFailure FailureOf(DWORD err) {
    switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return WriteFailure::NoRoom;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return WriteFailure::NoAccess;
    case ERROR_FILENAME_EXCED_RANGE:
        return WriteFailure::PathTooLong;
    default:
        return WriteFailure::Other;
    }
}

void Remove(const std::string& path) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); // a copy of a read-only file
    DeleteFileA(path.c_str());
}

// On disk before it takes the old file's name: a crash in between must not
// leave a file that is empty or cut short.
bool FlushToDisk(const std::string& path) {
    platform::FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && FlushFileBuffers(file.get());
}

} // namespace

std::string WriteFailureText(WriteFailure why) {
    switch (why) {
    case WriteFailure::None:
        return {};
    case WriteFailure::NoRoom:
        return "Auf dem Laufwerk ist nicht genug Platz frei.";
    case WriteFailure::NoAccess:
        return "Der Zugriff auf die Datei wurde verweigert.";
    case WriteFailure::PathTooLong:
        return "Der Pfad der Datei ist zu lang.";
    case WriteFailure::Other:
        break;
    }
    return "Die Datei konnte nicht geschrieben werden.";
}

WriteFailure ReplaceWhole(const std::string& path,
                          const std::function<bool(const std::string& temp)>& fill) {
    const std::string temp = path + ".tmp";
    // Checked here: Wine's 8-bit calls take a path of 260 characters.
    if (temp.size() >= MAX_PATH) return WriteFailure::PathTooLong;
    // A copy left over by a run that ended half-way must not lend the new
    // file its content.
    Remove(temp);
    SetLastError(ERROR_SUCCESS);
    const bool ok = fill(temp) && FlushToDisk(temp) &&
                    MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (ok) return WriteFailure::None;
    const DWORD err = GetLastError();
    Remove(temp);
    return FailureOf(err);
}

WriteFailure ReplaceWithLines(const std::string& path, size_t count,
                              const std::function<std::string_view(size_t)>& line) {
    return ReplaceWhole(path, [&](const std::string& temp) {
        platform::FileHandle file(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        LineWriter out(file.get());
        for (size_t i = 0; i < count; ++i)
            out.Line(line(i));
        if (!out.Finish()) return false;
        return CloseHandle(file.release()) != FALSE;
    });
}

WriteFailure ReplaceWithLines(const std::string& path, const std::vector<std::string>& lines) {
    return ReplaceWithLines(path, lines.size(),
                            [&](size_t i) { return std::string_view(lines[i]); });
}
