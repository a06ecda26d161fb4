// The path arithmetic of a mirror run, as tables of cases.
#include "TestSupport.h"

#include "sync/SyncPaths.h"

TEST(SyncPaths, RootOfARun) {
    struct Case {
        const char* box;
        const char* root;
    } cases[] = {
        {"e", "e:\\"},
        {"E", "E:\\"},
        {"z", "z:\\"},
        {"E:", "E:"},
        {"E:\\", "E:\\"},
        {"D:\\Musik", "D:\\Musik"},
        {"D:\\Musik\\", "D:\\Musik\\"},
        {"", ""},
        {"1", "1"},
        {"ä", "ä"},
        {"ab", "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunRoot(c.box), c.root) << c.box;
}

TEST(SyncPaths, ABareDriveMeansThatDrivesRootWhereverItsCurrentFolderIs) {
    // S: is a folder of the build tree made a drive for these tests; its
    // current folder is set below its root.
    const std::string below = "S:\\kwcwd" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(below.c_str(), nullptr)) << "drive S: missing?";
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryA(below.c_str()));
    const std::string upper = CanonicalRoot("S:"), lower = CanonicalRoot("s:");
    SetCurrentDirectoryA(before);
    RemoveDirectoryA(below.c_str());
    EXPECT_EQ(upper, "S:\\");
    EXPECT_EQ(lower, "s:\\");
}

TEST(SyncPaths, RelativePathAndCounterpart) {
    struct Case {
        const char* root;
        const char* full;
        const char* relative;
        const char* other;
        const char* counterpart;
    } cases[] = {
        {"D:\\Musik", "D:\\Musik\\Pop\\a.mp3", "Pop\\a.mp3", "E:\\", "E:\\Pop\\a.mp3"},
        {"D:\\Musik", "D:\\Musik\\Pop\\", "Pop\\", "E:\\", "E:\\Pop\\"},
        {"E:\\", "E:\\a.mp3", "a.mp3", "D:\\Musik", "D:\\Musik\\a.mp3"},
        {"E:\\", "E:\\Pop\\a.mp3", "Pop\\a.mp3", "D:\\Musik", "D:\\Musik\\Pop\\a.mp3"},
        {"D:\\", "D:\\Pop\\a.mp3", "Pop\\a.mp3", "E:\\Ziel", "E:\\Ziel\\Pop\\a.mp3"},
        {"D:\\", "D:\\Pop\\", "Pop\\", "E:\\", "E:\\Pop\\"},
        {"D:\\Musik\\", "D:\\Musik\\Pop\\a.mp3", "Pop\\a.mp3", "E:\\Ziel\\",
         "E:\\Ziel\\Pop\\a.mp3"},
        {"D:", "D:\\a.mp3", "a.mp3", "E:", "E:\\a.mp3"},
        {"\\\\srv\\share", "\\\\srv\\share\\x\\y.mp3", "x\\y.mp3", "C:\\z", "C:\\z\\x\\y.mp3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RelativePath(c.root, c.full), c.relative) << c.root << " | " << c.full;
        EXPECT_EQ(Counterpart(c.other, c.relative), c.counterpart) << c.other;
    }
}

TEST(SyncPaths, NestedRoots) {
    struct Case {
        const char* a;
        const char* b;
        bool nested;
    } cases[] = {
        {"D:\\Musik", "D:\\Musik\\Kopie", true},
        {"D:\\Musik\\Kopie", "D:\\Musik", true},
        {"d:\\musik\\", "D:\\MUSIK\\Kopie\\", true},
        {"D:\\Musik", "d:\\musik", false}, // one folder written in two ways
        {"D:\\Musik", "D:\\Musik\\", false},
        {"D:\\Musik", "D:\\Musik2", false},
        {"D:\\Musik2", "D:\\Musik", false},
        {"D:\\Musik", "E:\\Musik", false},
        {"E:\\", "E:\\Musik", true},
        {"E:\\Musik", "e", true},
        {"E:", "E:\\Musik\\Pop", true},
        {"E:\\", "D:\\Musik", false},
        {"D:\\", "E:\\", false},
        {"D:\\Musik\\.\\Pop", "D:\\Musik", true},
        {"D:\\Musik\\..\\Musik\\Pop", "D:\\Musik", true},
        {"D:\\Äpfel", "d:\\äpfel\\x", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RootsNested(c.a, c.b), c.nested) << c.a << " | " << c.b;
}

TEST(SyncPaths, TimesAreEqualInWholeSecondsOrAsFatRoundsThem) {
    // Exact times in tenths of a second (the file system's are 100 ns).
    constexpr unsigned long long kTenth = 1000000ULL;
    struct Case {
        unsigned long long reference, target; // tenths
        bool equal;
    } cases[] = {
        {1000, 1000, true},  // the same time
        {1003, 1009, true},  // the same whole second
        {1000, 1010, false}, // saved again a second later (an odd second)
        {1010, 1030, false}, // two seconds later
        {1000, 1020, false}, // two seconds later, on an even second
        {1013, 1020, true},  // FAT's rounding up to the even second
        {1013, 1000, true},  // FAT's rounding down
        {1030, 1020, true},  // an odd second as FAT holds it
        {1005, 980, false},  // 2.5 seconds: no rounding of FAT's
        {1000, 1011, false}, // 1.1 seconds off, not on a whole second
        {0, 36000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameTime(c.reference * kTenth, c.target * kTenth), c.equal)
            << c.reference << " " << c.target;
}

TEST(SyncPaths, WhatTheFileSystemSaysAboutAPath) {
    kwtest::TempDir dir;
    kwtest::WriteFile(dir / "a.mp3", "x");
    kwtest::SetAge(dir / "a.mp3", 3600);
    CreateDirectoryA((dir / "Pop").c_str(), nullptr);

    SyncEntry file = QueryEntry(dir / "A.MP3");
    EXPECT_EQ(file.kind, SyncEntry::File);
    FILETIME now, local;
    GetSystemTimeAsFileTime(&now);
    FileTimeToLocalFileTime(&now, &local);
    ULARGE_INTEGER u{{local.dwLowDateTime, local.dwHighDateTime}};
    long long nowLocal = static_cast<long long>(u.QuadPart / 10000000ULL);
    EXPECT_NEAR(static_cast<double>(nowLocal - file.seconds), 3600.0, 5.0);

    EXPECT_EQ(QueryEntry(dir / "Pop").kind, SyncEntry::Folder);
    EXPECT_EQ(QueryEntry(dir / "Pop\\").kind, SyncEntry::Folder);
    EXPECT_EQ(QueryEntry(dir / "b.mp3").kind, SyncEntry::Absent);
    EXPECT_EQ(QueryEntry(dir / "Fehlt\\b.mp3").kind, SyncEntry::Absent);
    EXPECT_EQ(QueryEntry(dir / "Fehlt\\").kind, SyncEntry::Absent);
    // A name the file system cannot take says nothing about the entry.
    EXPECT_EQ(QueryEntry(dir / "a?b.mp3").kind, SyncEntry::Unknown);
}
