#include "WholeFile.h"

#include "platform/CodePage.h"
#include "platform/ExactPaths.h"
#include "platform/Handles.h"
#include "platform/Texts.h"
#include "storage/IndexFile.h"

namespace {

using platform::LastFailure;

void Remove(const std::string& path) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); // a copy of a read-only file
    DeleteFileA(path.c_str());
}

// On disk before it takes the old file's name: a crash in between must not
// leave a file that is empty or cut short.
WriteFailure FlushToDisk(const std::string& path) {
    platform::FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !FlushFileBuffers(file.get())) return LastFailure();
    return WriteFailure::None;
}

// The move goes to the file of exactly that name: a short form names the
// file it stands for, which the new one replaces under its own long name.
WriteFailure MoveOver(const std::string& temp, const std::string& path) {
    const std::wstring target = platform::LongForm(path);
    if (!MoveFileExW(platform::Wide(temp).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        return LastFailure();
    return WriteFailure::None;
}

} // namespace

std::string WriteFailureText(WriteFailure why) {
    return texts::WriteReason(why);
}

WriteFailure ReplaceWhole(const std::string& path,
                          const std::function<WriteFailure(const std::string& temp)>& fill) {
    const std::string temp = path + ".tmp";
    // Checked here: Wine's 8-bit calls take a path of 260 characters.
    if (temp.size() >= MAX_PATH) return WriteFailure::PathTooLong;
    // A copy left over by a run that ended half-way must not lend the new
    // file its content.
    Remove(temp);
    WriteFailure why = fill(temp);
    if (why == WriteFailure::None) why = FlushToDisk(temp);
    if (why == WriteFailure::None) why = MoveOver(temp, path);
    if (why != WriteFailure::None) Remove(temp);
    return why;
}

WriteFailure ReplaceWithLines(const std::string& path, size_t count,
                              const std::function<std::string_view(size_t)>& line) {
    return ReplaceWhole(path, [&](const std::string& temp) {
        platform::FileHandle file(platform::CreateFileForWriting(temp, CREATE_ALWAYS));
        if (!file) return LastFailure();
        LineWriter out(file.get());
        for (size_t i = 0; i < count; ++i)
            out.Line(line(i));
        if (!out.Finish()) {
            const WriteFailure why = LastFailure();
            return why == WriteFailure::Other ? platform::ShortWriteFailure(temp) : why;
        }
        if (!CloseHandle(file.release())) return LastFailure();
        return WriteFailure::None;
    });
}

WriteFailure ReplaceWithLines(const std::string& path, const std::vector<std::string>& lines) {
    return ReplaceWithLines(path, lines.size(),
                            [&](size_t i) { return std::string_view(lines[i]); });
}
