// The shell's copy and delete on real folders.
#include "TestSupport.h"

#include "sync/ShellOps.h"
#include "platform/FileOperation.h"

#include <cstring>

using namespace kwtest;

namespace {
// A path that cannot be read gives a zero time, so comparing times means something only beside the
// checks of the content.
FILETIME WriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d);
    return d.ftLastWriteTime;
}
bool SameTime(const FILETIME& a, const FILETIME& b) {
    return CompareFileTime(&a, &b) == 0;
}
} // namespace

TEST(ShellCopyFile, CreatesMissingFoldersOfTheTargetPath) {
    TempDir dir;
    MessageBoxRecorder boxes;
    WriteFile(dir / "quelle\\a.mp3", "inhalt");
    // An older source tells a copied time from the moment of copying.
    SetAge(dir / "quelle\\a.mp3", 86400);
    ShellCopyFile(dir / "quelle\\a.mp3", dir / "ziel\\Pop\\Neu\\a.mp3", nullptr);
    EXPECT_EQ(ReadFile(dir / "ziel\\Pop\\Neu\\a.mp3"), "inhalt");
    EXPECT_TRUE(
        SameTime(WriteTime(dir / "quelle\\a.mp3"), WriteTime(dir / "ziel\\Pop\\Neu\\a.mp3")));
    EXPECT_TRUE(boxes.calls.empty());
}

TEST(ShellCopyFile, ReplacesAnExistingFileWithoutAskingAndTakesTheSourceTime) {
    TempDir dir;
    MessageBoxRecorder boxes;
    WriteFile(dir / "a.mp3", "neu");
    SetAge(dir / "a.mp3", 7 * 86400);
    // The old content is longer on purpose: writing over it without cutting it off would leave
    // "neu und laenger".
    WriteFile(dir / "ziel\\a.mp3", "alt und laenger");
    ShellCopyFile(dir / "a.mp3", dir / "ziel\\a.mp3", nullptr);
    EXPECT_EQ(ReadFile(dir / "ziel\\a.mp3"), "neu");
    EXPECT_TRUE(SameTime(WriteTime(dir / "a.mp3"), WriteTime(dir / "ziel\\a.mp3")));
    EXPECT_TRUE(boxes.calls.empty());
}

TEST(ShellCopyFile, MissingSourceIsToldToTheCallerAndReturns) {
    // The box "Fehler beim kopieren" is the window's to show (a test of the
    // synchronizer holds it); this layer shows none.
    TempDir dir;
    MessageBoxRecorder boxes;
    EXPECT_FALSE(ShellCopyFile(dir / "fehlt.mp3", dir / "ziel\\fehlt.mp3", nullptr));
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_FALSE(FileExists(dir / "ziel\\fehlt.mp3"));
    // The same target folder with a source that exists gives true, so the false above came from
    // the missing source.
    WriteFile(dir / "da.mp3", "da");
    EXPECT_TRUE(ShellCopyFile(dir / "da.mp3", dir / "ziel\\da.mp3", nullptr));
}

TEST(ShellDeleteFolder, RemovesTheSameTreeWithOrWithoutTrailingSeparator) {
    // Both spellings must remove the folder itself, not just what is in it.
    for (const char* tail : {"Pop\\", "Pop"}) {
        TempDir dir;
        MessageBoxRecorder boxes;
        WriteFile(dir / "Pop\\a.mp3", "a");
        WriteFile(dir / "Pop\\Rock\\b.mp3", "b");
        // A folder without files has to go with the tree as well.
        CreateDirectoryA((dir / "Pop\\Leer").c_str(), nullptr);
        // The name begins with "Pop" too; it would be lost if the delete went by prefix or pattern
        // instead of by the exact folder.
        WriteFile(dir / "Popmusik\\c.mp3", "c");
        WriteFile(dir / "d.mp3", "d");
        const std::string folder = dir / tail;
        ShellDeleteFolder(folder, nullptr);
        EXPECT_EQ(folder, dir / tail) << "the caller's text stays";
        EXPECT_FALSE(FileExists(dir / "Pop")) << tail;
        EXPECT_TRUE(FileExists(dir / "Popmusik\\c.mp3")) << tail;
        EXPECT_TRUE(FileExists(dir / "d.mp3")) << tail;
        EXPECT_TRUE(boxes.calls.empty());
    }
}

TEST(ShellDeleteFolder, MissingFolderShowsNothing) {
    TempDir dir;
    MessageBoxRecorder boxes;
    WriteFile(dir / "bleibt.mp3", "x");
    // Neither spelling may bring up a box or touch the file beside the missing folder.
    ShellDeleteFolder(dir / "Fehlt\\", nullptr);
    ShellDeleteFolder(dir / "Fehlt", nullptr);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(FileExists(dir / "bleibt.mp3"));
}

TEST(ShellOps, RecordsHandedToTheShell) {
    // What the shell is asked: a confirmation box or a progress window that
    // blocks the mirror would follow from a wrong flag.
    struct Seen {
        UINT func;
        FILEOP_FLAGS flags;
        HWND owner;
        std::string from, to;
    };
    std::vector<Seen> seen;
    // The shell takes its paths as a list: each text ends in a null, and one more null ends the
    // list. "a\0b\0\0" is shown as "a|b|", so a second path that slipped in would be seen. A null
    // pointer reads "(none)".
    auto list = [](const char* p) {
        if (!p) return std::string("(none)");
        std::string s;
        while (*p) {
            s += p;
            s += '|';
            p += std::strlen(p) + 1;
        }
        return s;
    };
    // The watcher holds seen and list by reference, so it must be taken away before they go out of
    // scope. It copies the texts into strings while the call runs.
    platform::SetFileOperationWatcher([&](const SHFILEOPSTRUCTA& op) {
        seen.push_back({op.wFunc, op.fFlags, op.hwnd, list(op.pFrom), list(op.pTo)});
    });
    TempDir dir;
    MessageBoxRecorder boxes;
    WriteFile(dir / "a.mp3", "a");
    // Not a real window; the value only has to arrive in the record unchanged.
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    ShellCopyFile(dir / "a.mp3", dir / "Ziel\\a.mp3", owner);
    ShellDeleteFolder(dir / "Ziel\\", nullptr);
    // Removed before the first assertion that can leave the test, so no later test calls into dead
    // locals.
    platform::SetFileOperationWatcher(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].func, static_cast<UINT>(FO_COPY));
    // The flags are compared as a whole, so one too many fails like one missing: 0x10 | 0x200 is
    // 0x210 for the copy, 0x4 | 0x10 is 0x14 for the delete. Only the delete is silent.
    EXPECT_EQ(seen[0].flags, FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR);
    EXPECT_EQ(seen[0].flags, 0x210);
    EXPECT_EQ(seen[0].owner, owner);
    EXPECT_EQ(seen[0].from, dir / "a.mp3|");
    EXPECT_EQ(seen[0].to, dir / "Ziel\\a.mp3|");
    EXPECT_EQ(seen[1].func, static_cast<UINT>(FO_DELETE));
    EXPECT_EQ(seen[1].flags, FOF_SILENT | FOF_NOCONFIRMATION);
    EXPECT_EQ(seen[1].flags, 0x14);
    EXPECT_EQ(seen[1].owner, nullptr);
    EXPECT_EQ(seen[1].from, dir / "Ziel|") << "one trailing separator dropped";
    EXPECT_EQ(seen[1].to, "(none)");
}
