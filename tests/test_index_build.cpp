// The rules of an index build (clsIndexBuild), without a window: which
// earlier lines stay, how they merge with the finds, what the messages name,
// which files are left out, and how a cancel ends a build. The index
// builder's window and its own behaviour are in test_index.cpp.
#include "TestSupport.h"

#include "indexer/clsIndexBuild.h"
#include "platform/Files.h"
#include "platform/CodePage.h"

#include <algorithm>

using namespace kwtest;

namespace {
using V = std::vector<std::string>;

V Texts(const std::vector<Find>& finds) {
    V texts;
    for (const Find& f : finds)
        texts.push_back(f.text);
    return texts;
}

std::string Lines(const V& v) {
    std::string s;
    for (const auto& l : v)
        s += l + "\r\n";
    return s;
}

// The lines in the order of a sorted list box.
std::string SortedLines(const V& v) {
    std::vector<Find> order;
    for (const auto& e : v)
        order.push_back(MakeFind(e));
    SortUnique(order, platform::CaseTable());
    return Lines(Texts(order));
}

// A build over real folders, its sources given as rows with check marks;
// it records what the build tells.
struct Recorded {
    TempDir dir;
    V rows;
    std::vector<bool> checked;
    bool addTo = false;
    V messages;
    std::vector<bool> ended;
    int findsTold = 0;
    // Runs when the build asks for a row (after the answer is taken).
    std::function<void(int row)> onAsk;
    platform::Runs runs;

    std::string IndexPath() const { return dir / "mp3s.txt"; }
    void Source(const std::string& row, bool check = true) {
        rows.push_back(row);
        checked.push_back(check);
    }
    bool Execute(clsIndexBuild& build) {
        clsIndexBuild::Events e;
        e.SourceCount = [this] { return static_cast<int>(rows.size()); };
        e.CheckedSource = [this](int row) -> std::optional<std::string> {
            std::optional<std::string> text;
            if (checked[static_cast<size_t>(row)]) text = rows[static_cast<size_t>(row)];
            if (onAsk) onAsk(row);
            return text;
        };
        e.AddingTo = [this] { return addTo; };
        e.FindsChanged = [this] { ++findsTold; };
        e.Message = [this](const std::string& text) { messages.push_back(text); };
        e.Ended = [this](bool completed) { ended.push_back(completed); };
        build.Wire(std::move(e));
        return build.Execute(runs.Start());
    }
    bool Execute() {
        clsIndexBuild build(IndexPath());
        return Execute(build);
    }
};

const char kKept[] = "Ihre bisherigen Einträge bleiben im Index erhalten.";

bool MakeLongFile(const std::string& path) {
    return CloseHandle(CreateFileW((L"\\\\?\\" + platform::Wide(path)).c_str(), GENERIC_WRITE, 0,
                                   nullptr, CREATE_ALWAYS, 0, nullptr)) != FALSE;
}

} // namespace

TEST(IndexBuild, EarlierLinesStayBelowUnreadFoldersAndWhenAddingBelowSourcesNotRead) {
    EarlierLines filter({"C:\\Musik\\", "\\\\SERVER\\Musik\\"},
                        {"C:\\Musik\\Gesperrt\\", "C:\\Musik\\Leer\\"}, false);
    EarlierLines adding({"C:\\Musik\\", "\\\\SERVER\\Musik\\"},
                        {"C:\\Musik\\Gesperrt\\", "C:\\Musik\\Leer\\"}, true);
    const struct {
        const char* line;
        bool kept, keptWhenAdding;
    } cases[] = {
        {"C:\\Musik\\weg.mp3", false, false}, // below a source read anew
        {"\\\\server\\musik\\Rock\\Liste.m3u", false, false},
        {"c:\\musik\\gesperrt\\alt.mp3", true, true}, // without regard to case
        {"C:\\Musik\\Gesperrt\\Tief\\alt.m3u", true, true},
        {"Q:\\anderswo.mp3", false, true},
        {"C:\\Musikx\\y.mp3", false, true}, // a sibling whose name starts alike
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filter.Keep(c.line), c.kept) << c.line;
        EXPECT_EQ(adding.Keep(c.line), c.keptWhenAdding) << c.line << " (adding)";
    }
    // Only the unread folder that held lines is named.
    EXPECT_EQ(filter.Held(), V{"C:\\Musik\\Gesperrt\\"});
    EXPECT_EQ(adding.Held(), V{"C:\\Musik\\Gesperrt\\"});
}

TEST(IndexBuild, MergedLinesAreSortedEachPathOnceAndTheFindsSpellingWins) {
    const struct {
        V earlier, finds, lines;
    } cases[] = {
        {{"Q:\\Zuletzt.mp3", "M:\\a\\lied.MP3", "Q:\\Anfang.m3u"},
         {"M:\\a\\Neu.mp3", "M:\\a\\Lied.mp3"},
         {"M:\\a\\Lied.mp3", "M:\\a\\Neu.mp3", "Q:\\Anfang.m3u", "Q:\\Zuletzt.mp3"}},
        // Whichever spelling sorts first.
        {{"M:\\A\\LIED.MP3"}, {"m:\\a\\lied.mp3"}, {"m:\\a\\lied.mp3"}},
        {{"m:\\a\\lied.mp3"}, {"M:\\A\\LIED.MP3"}, {"M:\\A\\LIED.MP3"}},
        // Two earlier spellings of one path give one line.
        {{"Q:\\x.mp3", "Q:\\X.MP3"}, {}, {"Q:\\X.MP3"}},
        {{}, {"Q:\\b.mp3", "Q:\\a.mp3"}, {"Q:\\a.mp3", "Q:\\b.mp3"}},
    };
    const platform::CaseTable caseTable;
    for (const auto& c : cases) {
        std::vector<Find> finds;
        for (const auto& f : c.finds)
            finds.push_back(MakeFind(f));
        SortUnique(finds, caseTable);
        EXPECT_EQ(Texts(MergedLines(c.earlier, finds, caseTable)), c.lines)
            << ::testing::PrintToString(c.earlier);
    }
}

TEST(IndexBuild, WalksTheRowsCheckedWhenReachedAndWritesTheFindsSorted) {
    TempDir one, two, three;
    WriteFile(one / "lied.mp3", "x");
    WriteFile(one / "Rock\\Lied.MP3", "x");
    WriteFile(one / "Liste.m3u", "x");
    WriteFile(one / "Alben.mp3\\\xC4rger.mp3", "x");
    WriteFile(one / "x.mp3.txt", "x");
    WriteFile(one / "cover.jpg", "x");
    WriteFile(two / "nicht.mp3", "x");
    WriteFile(three / "Zebra.mp3", "x");
    Recorded r;
    WriteFile(r.IndexPath(), "Q:\\alt.mp3\r\n");
    r.Source(one.Path());
    r.Source(two.Path(), false);
    r.Source(three.Path(), false);
    // A row checked before the build reaches it counts.
    r.onAsk = [&](int row) {
        if (row == 0) r.checked[2] = true;
    };
    clsIndexBuild build(r.IndexPath());
    EXPECT_TRUE(r.Execute(build));
    const std::string a = one.Path() + "\\";
    const V finds = {a + "Alben.mp3\\\xC4rger.mp3", a + "lied.mp3", a + "Liste.m3u",
                     a + "Rock\\Lied.MP3", three.Path() + "\\Zebra.mp3"};
    EXPECT_EQ(Lines(Texts(build.Finds().Rows())), SortedLines(finds));
    EXPECT_EQ(ReadFile(r.IndexPath()), SortedLines(finds));
    EXPECT_GE(r.findsTold, 1);
    EXPECT_EQ(r.ended, std::vector<bool>{true});
    EXPECT_TRUE(r.messages.empty());

    // No row checked: nothing walked, the index stays, the build ends.
    Recorded none;
    WriteFile(none.IndexPath(), "Q:\\alt.mp3\r\n");
    none.Source(one.Path(), false);
    EXPECT_TRUE(none.Execute());
    EXPECT_EQ(ReadFile(none.IndexPath()), "Q:\\alt.mp3\r\n");
    EXPECT_EQ(none.ended, std::vector<bool>{true});
}

TEST(IndexBuild, WhatCannotBeReadIsNamedAndKeepsItsEarlierLines) {
    TempDir music, other;
    const std::string a = music.Path() + "\\", b = other.Path() + "\\";
    WriteFile(a + "neu.mp3", "x");
    WriteFile(a + "Gesperrt\\jetzt.mp3", "x");
    WriteFile(a + "Leer\\x.mp3", "x"); // held no lines: not named
    WriteFile(b + "x.mp3", "x");
    const std::string unread = "\\\\SERVER\\Musik";
    platform::SetListingRefusalForTests([&](const std::string& folder) {
        return folder == a + "Gesperrt\\" || folder == a + "Leer\\" || folder == b;
    });
    const V earlier = {a + "Gesperrt\\alt.mp3", a + "Gesperrt\\Tief\\alt.m3u", a + "weg.mp3",
                       b + "alt.mp3", "Q:\\anderswo.mp3"};
    const std::string folderNamed =
        "Dieser Ordner konnte nicht gelesen werden:\r\n" + a + "Gesperrt\\\r\n";
    const struct {
        bool addTo;
        V sources;
        V lines;
        std::string message;
    } cases[] = {
        {false,
         {music.Path()},
         {a + "neu.mp3", a + "Gesperrt\\alt.mp3", a + "Gesperrt\\Tief\\alt.m3u"},
         folderNamed + kKept},
        {true,
         {music.Path()},
         {a + "neu.mp3", a + "Gesperrt\\alt.mp3", a + "Gesperrt\\Tief\\alt.m3u", b + "alt.mp3",
          "Q:\\anderswo.mp3"},
         folderNamed + kKept},
        // A source unread at its root is named, also one that held no lines.
        {false,
         {other.Path(), unread, music.Path()},
         {a + "neu.mp3", a + "Gesperrt\\alt.mp3", a + "Gesperrt\\Tief\\alt.m3u", b + "alt.mp3"},
         "Diese Quellen konnten nicht gelesen werden:\r\n" + other.Path() + "\r\n" + unread +
             "\r\n" + folderNamed + kKept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message + (c.addTo ? " (adding)" : ""));
        Recorded r;
        WriteFile(r.IndexPath(), Lines(earlier));
        for (const auto& s : c.sources)
            r.Source(s);
        r.addTo = c.addTo;
        EXPECT_TRUE(r.Execute());
        EXPECT_EQ(ReadFile(r.IndexPath()), SortedLines(c.lines));
        EXPECT_EQ(r.messages, V{c.message});
    }
    platform::SetListingRefusalForTests(nullptr);
}

TEST(IndexBuild, FilesNoReaderCouldUseAreLeftOutAndNamedByFolder) {
    TempDir d;
    // A folder such that its files' full paths have 259 and 260 characters.
    std::string deep = d.Path() + "\\";
    while (deep.size() < MAX_PATH - 60)
        deep += std::string(30, 't') + "\\";
    ASSERT_TRUE(MakeLongFolders(deep.substr(0, deep.size() - 1)));
    const size_t room = MAX_PATH - 1 - deep.size() - 4; // for a name before ".mp3"
    const std::string fits = deep + std::string(room, 'k') + ".mp3";
    const std::string tooLong = deep + std::string(room + 1, 'l') + ".mp3";
    ASSERT_EQ(fits.size(), 259u);
    ASSERT_TRUE(MakeLongFile(fits));
    ASSERT_TRUE(MakeLongFile(tooLong));
    const std::string rock = d.Path() + "\\Rock\\";
    WriteFile(rock + "gut.mp3", "x");
    ASSERT_TRUE(MakeWideFile(rock, L"co:lon.mp3")); // a name Windows forbids
    ASSERT_TRUE(MakeWideFile(rock, L"co:lon.txt")); // does not match: not named
    Recorded r;
    r.Source(d.Path());
    EXPECT_TRUE(r.Execute());
    EXPECT_EQ(ReadFile(r.IndexPath()), SortedLines({fits, rock + "gut.mp3"}));
    std::vector<std::string> named = r.messages;
    ASSERT_EQ(named.size(), 1u);
    // Named by folder, in the order the walk met them.
    const std::string head = "2 Dateien wurden nicht in den Index aufgenommen, weil ihr Name oder "
                             "Pfad sich nicht verwenden lässt:";
    const std::string longPart = "\r\n" + deep + "\r\n    " + tooLong.substr(deep.size());
    const std::string rockPart = "\r\n" + rock + "\r\n    co:lon.mp3";
    EXPECT_TRUE(named[0] == head + longPart + rockPart || named[0] == head + rockPart + longPart)
        << named[0];
}

TEST(IndexBuild, AFailedWriteIsToldAndKeepsTheOldIndex) {
    TempDir music;
    WriteFile(music / "a.mp3", "x");
    Recorded r;
    WriteFile(r.IndexPath(), "Q:\\alt.mp3\r\n");
    ASSERT_TRUE(CreateDirectoryA((r.IndexPath() + ".tmp").c_str(), nullptr));
    r.Source(music.Path());
    EXPECT_TRUE(r.Execute());
    EXPECT_EQ(ReadFile(r.IndexPath()), "Q:\\alt.mp3\r\n");
    // Where and why: the file beside the index cannot be made (a folder
    // holds its name).
    EXPECT_EQ(r.messages, V{"Der Index konnte nicht geschrieben werden:\r\n" + r.IndexPath() +
                            "\r\nDer Zugriff auf die Datei wurde verweigert.\r\n"
                            "Der bisherige Index bleibt erhalten."});
    EXPECT_EQ(r.ended, std::vector<bool>{true});
}

TEST(IndexBuild, ACancelStopsTheWalksAndNothingIsWrittenOrTold) {
    TempDir one, two;
    for (int i = 0; i < 20; ++i) {
        char name[32];
        snprintf(name, sizeof name, "Ordner\\Lied%d.mp3", i);
        WriteFile(one / name, "x");
    }
    WriteFile(two / "b.mp3", "x");
    WriteFile(two / "c.mp3", "x");
    // Cancelled at the walk's first entry, or when the second row is asked
    // for: the walks stop at their next entry.
    for (bool atFirstEntry : {true, false}) {
        SCOPED_TRACE(atFirstEntry);
        Recorded r;
        WriteFile(r.IndexPath(), "Q:\\alt.mp3\r\n");
        r.Source(one.Path());
        r.Source(two.Path());
        if (!atFirstEntry)
            r.onAsk = [&](int row) {
                if (row == 1) r.runs.CancelAll();
            };
        bool done = true;
        const int more = PointsAfterFirst([&] { done = r.Execute(); },
                                          [&] {
                                              if (atFirstEntry) r.runs.CancelAll();
                                          });
        EXPECT_FALSE(done);
        if (atFirstEntry) {
            EXPECT_TRUE(more >= 0 && more <= 1) << more;
        }
        EXPECT_EQ(ReadFile(r.IndexPath()), "Q:\\alt.mp3\r\n");
        EXPECT_EQ(r.ended, std::vector<bool>{false});
        EXPECT_TRUE(r.messages.empty());
    }
}
