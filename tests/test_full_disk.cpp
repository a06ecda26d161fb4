// What a full disk does to the mirror, on the test command's small drive V:.
#include "SyncSupport.h"

#include "res/resource.h"
#include "storage/Settings.h"
#include "platform/FileOperation.h"
#include "platform/Process.h"

using namespace kwtest;
using V = std::vector<std::string>;

namespace {

// The target lies on the small drive, in a folder of its own.
class FullTarget : public SyncTest {
  protected:
    void SetUp() override {
        SyncTest::SetUp();
        drive = SmallDrive();
        if (drive.empty()) GTEST_SKIP() << "no small drive V: (the test command mounts it as root)";
        target = drive + "\\kw" + std::to_string(GetCurrentProcessId());
        RemoveTree(target);
        ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    }
    void TearDown() override {
        if (!target.empty()) RemoveTree(target);
        SyncTest::TearDown();
    }
    std::string drive, target;
};

std::string Bytes(size_t n, char c) {
    return std::string(n, c);
}

const char kFull2[] = "Das Zielverzeichnis ist voll. Nicht kopiert wurden 2 Dateien (0,6 MB).";

} // namespace

TEST_F(FullTarget, AFailedCopyLeavesNothingThatLooksCurrent) {
    // One file to copy anew, one to copy over an older counterpart; each is
    // far larger than the room left.
    WriteFile(ref / "neu.mp3", Bytes(300000, 'n'));
    WriteFile(ref / "Pop\\alt.mp3", Bytes(300000, 'r'));
    WriteFile(target + "\\Pop\\alt.mp3", "alt");
    const FILETIME old = Plus(WriteTime(ref / "Pop\\alt.mp3"), -86400);
    SetWriteTime(target + "\\Pop\\alt.mp3", old);
    {
        DiskFiller filler(drive, 64 * 1024);
        Run(ref.Path(), target);
        // The first copy that fails for want of room ends the run with one
        // message more: nothing else is tried.
        EXPECT_EQ(boxes.Texts(), (V{"Fehler beim kopieren", kFull2}));
        EXPECT_EQ(Counters(), (V{"0", "0", "0", "0"}));
        // No cut-off copy with the reference's time, and the old counterpart whole.
        EXPECT_EQ(Tree(target), (V{"Pop\\", "Pop\\alt.mp3"}));
        EXPECT_EQ(ReadFile(target + "\\Pop\\alt.mp3"), "alt");
        const FILETIME now = WriteTime(target + "\\Pop\\alt.mp3");
        EXPECT_EQ(CompareFileTime(&old, &now), 0);
        EXPECT_TRUE(Idle());
    }
    // With room again the next run copies both.
    boxes.calls.clear();
    Start();
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(Counters(), (V{"1", "0", "1", "0"}));
    EXPECT_EQ(ReadFile(target + "\\neu.mp3"), Bytes(300000, 'n'));
    EXPECT_EQ(ReadFile(target + "\\Pop\\alt.mp3"), Bytes(300000, 'r'));
}

TEST_F(FullTarget, AMirrorRunWhoseFoldersCannotBeStoredTellsAndGoesOn) {
    // The program folder lies on the full drive; the run does not need the
    // stored folders, so it goes on after the message.
    const std::string program = target + "\\Programm";
    ASSERT_TRUE(CreateDirectoryA(program.c_str(), nullptr));
    platform::SetProgramFolderForTests(program);
    WriteFile(program + "\\optionen.ini",
              "[Synchronizer]\r\nReferenzverzeichnis=C:\\Alt\r\nZielverzeichnis=D:\\Alt\r\n");
    const std::string before = ReadFile(program + "\\optionen.ini");
    WriteFile(ref / "a.mp3", "a");
    {
        DiskFiller filler(drive, 0);
        Run(ref.Path(), dest.Path());
    }
    // What could not be stored, where, and why; the earlier folders stay.
    EXPECT_EQ(boxes.Texts(), V{"Die Einstellung konnte nicht gespeichert werden:\r\n" + program +
                               "\\optionen.ini\r\nAuf dem Laufwerk ist nicht genug Platz frei.\r\n"
                               "Die bisherige Einstellung bleibt erhalten."});
    EXPECT_EQ(Counters(), (V{"1", "0", "0", "0"}));
    EXPECT_EQ(ReadFile(dest / "a.mp3"), "a");
    EXPECT_EQ(ReadFile(program + "\\optionen.ini"), before);
    EXPECT_TRUE(Idle());
}

TEST_F(FullTarget, AFullTargetEndsTheRunAfterOneBox) {
    // Ten files of 100 kB and room for two: one box, one message, nothing
    // more copied, nothing deleted.
    for (int i = 0; i < 10; ++i)
        WriteFile(ref / (std::string(1, 'a') + std::to_string(i) + ".mp3"), Bytes(100000, 'a'));
    WriteFile(target + "\\weg.mp3", "w");
    int copies = 0;
    platform::SetFileOperationWatcher([&](const SHFILEOPSTRUCTA& op) {
        if (op.wFunc == FO_COPY) ++copies;
    });
    {
        DiskFiller filler(drive, 250 * 1024);
        Run(ref.Path(), target);
    }
    platform::SetFileOperationWatcher(nullptr);
    EXPECT_EQ(copies, 3);
    EXPECT_EQ(boxes.Texts(),
              (V{"Fehler beim kopieren",
                 "Das Zielverzeichnis ist voll. Nicht kopiert wurden 8 Dateien (0,8 MB)."}));
    EXPECT_EQ(Counters(), (V{"2", "0", "0", "0"}));
    EXPECT_EQ(Tree(target).size(), 3u) << "two copies and the file without counterpart";
    EXPECT_TRUE(FileExists(target + "\\weg.mp3"));
    EXPECT_TRUE(Idle());
}
