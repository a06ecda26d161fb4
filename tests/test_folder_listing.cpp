// Names the walk may use as paths, links that lead back, and folders that
// cannot be listed, on real folders.
#include "TestSupport.h"

#include "platform/Files.h"
#include "walk/clsSuche.h"

#include <algorithm>

using namespace kwtest;
using V = std::vector<std::string>;

TEST(Listing, UsableNames) {
    struct Case {
        const wchar_t* longName;
        const wchar_t* shortName;
        const char* usable; // nullptr: none
    } cases[] = {
        {L"Lied.mp3", L"", "Lied.mp3"},
        {L"\x00C4rzte \x20AC.mp3", L"_RZTE~1.MP3",
         "\xC4rzte \x80.mp3"}, // Ä and € are in the code page
        {L"\x042F\x0440\x043E\x0441\x0442\x044C.mp3", L"____~SFX.MP3", "____~SFX.MP3"},
        {L"\x042F.mp3", L"", nullptr},            // no short name: none
        {L"a\xFF3C..\xFF3Cx", L"A_X~1", "A_X~1"}, // a fullwidth "\" would best-fit to "\"
        {L"a\xFF0Emp3", L"A_MP3~1", "A_MP3~1"},   // a fullwidth "." to "."
        {L"st*ar.mp3", L"ST_A~RPT.MP3", "ST_A~RPT.MP3"},
        {L"q?m.mp3", L"Q_M~1.MP3", "Q_M~1.MP3"},
        {L"co:lon.mp3", L"CO:L~ZJI.MP3", nullptr}, // the short name is no better
        {L"ab|c<d>\"e", L"ABCDE~1", "ABCDE~1"},
        {L"trail ", L"TRAI~5RC", "TRAI~5RC"}, // a path loses a trailing blank
        {L"dot.", L"DOT_~JG2", "DOT_~JG2"},
        {L".", L"", "."},
        {L"..", L"", ".."},
        {L"a\x0001", L"", nullptr}, // a control character
    };
    for (const auto& c : cases) {
        const auto got = platform::UsableName(c.longName, c.shortName);
        if (c.usable) {
            ASSERT_TRUE(got.has_value()) << c.usable;
            EXPECT_EQ(*got, c.usable);
        } else {
            EXPECT_FALSE(got.has_value()) << (got ? *got : std::string());
        }
    }
}

namespace {

// A walk with "*" over every sub-folder that records its events: "D " + path,
// "O " + folder, "! " + a folder that could not be listed.
struct Recorded {
    std::shared_ptr<clsSuche> walker = clsSuche::New();
    clsSucheReference ref;
    V events;
    Recorded() {
        ref.Set(walker, {[this](const std::string& p, const std::string& n) {
                             events.push_back("D " + p + n);
                         },
                         [this](const std::string& v) { events.push_back("O " + v); },
                         [this](const std::string& v) { events.push_back("! " + v); }});
        walker->strSuchmuster = std::string(1, '*'); // (not from a literal: GCC 12 warns falsely)
        walker->bolIncludeSubDirs = true;
    }
    V Run(std::string folder) {
        walker->Suchen(folder);
        V sorted = events;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
};

} // namespace

TEST(Walk, NamesOutsideTheCodePageArePassedOnByTheirShortNames) {
    TempDir d;
    ASSERT_TRUE(MakeWideFile(d.Path(), L"\x042F\x0440\x043E\x0441\x0442\x044C.mp3"));
    ASSERT_TRUE(MakeWideFolder(d.Path(), L"\x0395\x03BB\x03BB\x03AC\x03B4\x03B1"));
    ASSERT_TRUE(MakeWideFile(d.Path(), L"\x0395\x03BB\x03BB\x03AC\x03B4\x03B1\\song.mp3"));
    ASSERT_TRUE(MakeWideFile(d.Path(), L"a\xFF3C..\xFF3C"
                                       L"b.mp3"));
    WriteFile(d / "\xC4rzte.mp3", "x");
    Recorded w;
    const V events = w.Run(d.Path());
    ASSERT_EQ(events.size(), 5u) << ::testing::PrintToString(events);
    // Every reported path names the very file or folder it stands for.
    for (const std::string& e : events) {
        const std::string path = e.substr(2);
        EXPECT_EQ(path.find('?'), std::string::npos) << path;
        EXPECT_EQ(path.find("..\\"), std::string::npos) << path;
        EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
    }
    EXPECT_NE(std::find(events.begin(), events.end(), "D " + d.Path() + "\\\xC4rzte.mp3"),
              events.end());
    // The Greek folder's song is found inside it.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) {
                                return e.size() > 9 &&
                                       e.compare(e.size() - 9, 9, "\\song.mp3") == 0;
                            }),
              1);
}

TEST(Walk, LinksThatLeadBackAreNotEnteredOthersAre) {
    TempDir d, elsewhere;
    WriteFile(d / "Pop\\a.mp3", "a");
    WriteFile(d / "Pop\\b.mp3", "b");
    WriteFile(elsewhere / "fremd.mp3", "f");
    ASSERT_TRUE(MakeLink(d / "Pop\\zurueck", "..")); // to the start folder's parent chain
    ASSERT_TRUE(MakeLink(d / "Pop\\selbst", "."));   // to its own folder
    ASSERT_TRUE(MakeLink(d / "Pop\\anderswo", elsewhere.Path()));
    ASSERT_TRUE(MakeLink(elsewhere / "heim", d / "Pop")); // back from inside a followed link
    Recorded w;
    const std::string r = d.Path() + "\\";
    EXPECT_EQ(
        w.Run(d.Path() + "\\Pop"),
        (V{"D " + r + "Pop\\a.mp3", "D " + r + "Pop\\anderswo\\fremd.mp3", "D " + r + "Pop\\b.mp3",
           "O " + r + "Pop\\anderswo\\", "O " + r + "Pop\\anderswo\\heim\\",
           "O " + r + "Pop\\selbst\\", "O " + r + "Pop\\zurueck\\"}));

    // Not following links at all: reported, not walked.
    Recorded flat;
    flat.walker->bolFollowLinks = false;
    EXPECT_EQ(flat.Run(d.Path() + "\\Pop"),
              (V{"D " + r + "Pop\\a.mp3", "D " + r + "Pop\\b.mp3", "O " + r + "Pop\\anderswo\\",
                 "O " + r + "Pop\\selbst\\", "O " + r + "Pop\\zurueck\\"}));
}

TEST(Walk, FoldersMountedOntoTheWayAreNotEnteredOthersAre) {
    TempDir d;
    WriteFile(d / "Pop\\a.mp3", "a");
    WriteFile(d / "Rock\\b.mp3", "b");
    for (const char* f : {"Pop\\Schleife", "Pop\\Oben", "Pop\\Nachbar"})
        ASSERT_TRUE(CreateDirectoryA((d / f).c_str(), nullptr));
    Mount self(d / "Pop", d / "Pop\\Schleife");   // the start folder itself
    Mount above(d.Path(), d / "Pop\\Oben");       // a folder above it
    Mount beside(d / "Rock", d / "Pop\\Nachbar"); // no loop: walked
    if (!self.ok() || !above.ok() || !beside.ok()) GTEST_SKIP() << "mounting needs root";
    const std::string r = d.Path() + "\\";
    // Mounted folders are no links: not following links changes nothing.
    for (bool followLinks : {true, false}) {
        Recorded w;
        w.walker->bolFollowLinks = followLinks;
        EXPECT_EQ(w.Run(d.Path() + "\\Pop"),
                  (V{"D " + r + "Pop\\Nachbar\\b.mp3", "D " + r + "Pop\\a.mp3",
                     "O " + r + "Pop\\Nachbar\\", "O " + r + "Pop\\Oben\\",
                     "O " + r + "Pop\\Schleife\\"}))
            << followLinks;
    }
}

TEST(Walk, FoldersThatCannotBeListedAreReported) {
    TempDir d;
    WriteFile(d / "Leer\\x.tmp", "");
    DeleteFileA((d / "Leer\\x.tmp").c_str());
    Recorded missing;
    EXPECT_EQ(missing.Run(d / "fehlt"), V{"! " + d.Path() + "\\fehlt\\"});
    Recorded noDrive;
    EXPECT_EQ(noDrive.Run("Q:\\"), V{"! Q:\\"});
    Recorded empty; // an empty folder is no failure
    EXPECT_EQ(empty.Run(d / "Leer"), V{});
    // A folder a handler deletes before the walk gets into it cannot be listed.
    TempDir e;
    WriteFile(e / "Weg\\a.mp3", "a");
    Recorded deleted;
    deleted.ref.Set(deleted.walker,
                    {nullptr,
                     [&](const std::string& v) {
                         deleted.events.push_back("O " + v);
                         RemoveTree(v);
                     },
                     [&](const std::string& v) { deleted.events.push_back("! " + v); }});
    EXPECT_EQ(deleted.Run(e.Path()), (V{"! " + e.Path() + "\\Weg\\", "O " + e.Path() + "\\Weg\\"}));
}
