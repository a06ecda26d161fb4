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

TEST(SyncPaths, TimesWithinTwoSecondsAreEqual) {
    struct Case {
        long long a, b;
        bool equal;
    } cases[] = {
        {100, 100, true}, {100, 101, true},  {101, 100, true},  {100, 102, true},
        {102, 100, true}, {100, 103, false}, {103, 100, false}, {0, 3600, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameTime(c.a, c.b), c.equal) << c.a << " " << c.b;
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
