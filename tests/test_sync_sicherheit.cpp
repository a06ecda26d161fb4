// The synchronizer deletes the user's files: cancels, a closed window, a
// reference that goes away, and files it cannot touch, on real folders.
#include "SyncSupport.h"

#include "app/App.h"
#include "res/resource.h"
#include "sync/frmSynchronizer.h"

using namespace kwtest;
using V = std::vector<std::string>;

namespace {
const V kNull{"0", "0", "0", "0"};
const char kRefFehlt[] = "Das angegebende Referenzverzeichnis exisitiert nicht";

size_t CountFiles(const std::string& root) {
    size_t n = 0;
    for (const auto& e : Tree(root))
        if (e.back() != '\\') ++n;
    return n;
}
} // namespace

class SyncSafety : public SyncTest {
  protected:
    // Five files to copy (one in a sub-folder) and two target entries without
    // counterpart.
    void Fill(const std::string& reference = {}) {
        for (const char* f : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "Pop\\e.mp3"})
            WriteFile((reference.empty() ? ref.Path() : reference) + "\\" + f, f);
        WriteFile(ziel / "weg.mp3", "weg");
        WriteFile(ziel / "Alt\\x.mp3", "x");
    }
};

TEST_F(SyncSafety, CancelAtTheFirstPointCopiesAndDeletesNothing) {
    Fill();
    // Handled at the walk's first point, as a second click of the user is.
    PostMessageA(Item(IDC_SYNC_CMDSTART), BM_CLICK, 0, 0);
    Run(ref.Path(), ziel.Path());
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Counters(), kNull);
    EXPECT_EQ(Tree(ziel.Path()), (V{"Alt\\", "Alt\\x.mp3", "weg.mp3"}));
    // The next click is a complete run of its own.
    Start();
    EXPECT_EQ(Counters(), (V{"5", "1", "0", "1"}));
    EXPECT_TRUE(Idle());
}

TEST_F(SyncSafety, CancelAfterACopyCountsItAndStopsTheRun) {
    Fill();
    V atCancel;
    {
        EventsProbe probe([&] {
            if (W() && W()->Modus() == 1 && CountFiles(ziel.Path()) == 3) {
                Click(Item(IDC_SYNC_CMDSTART));
                atCancel = Counters();
                atCancel.push_back(Idle() ? "Idle" : "busy");
            }
        });
        Run(ref.Path(), ziel.Path());
    }
    EXPECT_EQ(atCancel, (V{"0", "0", "0", "0", "Idle"}));
    // The copy made just before the cancel is counted; nothing after it.
    EXPECT_EQ(Counters(), (V{"1", "0", "0", "0"}));
    EXPECT_EQ(CountFiles(ziel.Path()), 3u);
    EXPECT_TRUE(FileExists(ziel / "weg.mp3")) << "no clean-up after a cancel in the copy phase";
    EXPECT_TRUE(FileExists(ziel / "Alt\\x.mp3"));
    EXPECT_TRUE(Idle());
}

TEST_F(SyncSafety, CancelInTheCleanUpPhaseShowsZeroAndDeletesNothingMore) {
    Fill();
    V atCancel;
    {
        EventsProbe probe([&] {
            if (W() && W()->Modus() == 2 && atCancel.empty()) {
                V before = Counters();
                Click(Item(IDC_SYNC_CMDSTART));
                atCancel = before;
                for (const auto& c : Counters())
                    atCancel.push_back(c);
            }
        });
        Run(ref.Path(), ziel.Path());
    }
    EXPECT_EQ(atCancel, (V{"5", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(Counters(), kNull);
    EXPECT_TRUE(FileExists(ziel / "weg.mp3"));
    EXPECT_TRUE(FileExists(ziel / "Alt\\x.mp3"));
    EXPECT_TRUE(Idle());
}

TEST_F(SyncSafety, NewRunStartedInsideACancelledOneRunsAloneToItsEnd) {
    Fill();
    bool restarted = false;
    {
        EventsProbe probe([&] {
            if (!restarted && W() && W()->Modus() == 1 && CountFiles(ziel.Path()) == 3) {
                restarted = true;
                Click(Item(IDC_SYNC_CMDSTART)); // cancel
                Click(Item(IDC_SYNC_CMDSTART)); // and start anew, inside the old run
            }
        });
        Run(ref.Path(), ziel.Path());
    }
    ASSERT_TRUE(restarted);
    EXPECT_TRUE(Idle());
    // The new run's own figures: the copy of the cancelled run is not added.
    EXPECT_EQ(Counters(), (V{"4", "1", "0", "1"}));
    EXPECT_EQ(Tree(ziel.Path()), (V{"a.mp3", "b.mp3", "c.mp3", "d.mp3", "Pop\\", "Pop\\e.mp3"}));
}

TEST_F(SyncSafety, ClosingTheWindowDuringARunCancelsIt) {
    Fill();
    {
        EventsProbe probe([&] {
            if (W() && W()->Modus() == 1 && CountFiles(ziel.Path()) == 3)
                SendMessageA(W()->Hwnd(), WM_CLOSE, 0, 0);
        });
        Run(ref.Path(), ziel.Path());
    }
    EXPECT_EQ(App::Get().Synchronizer(), nullptr);
    EXPECT_EQ(CountFiles(ziel.Path()), 3u) << "nothing copied after the close";
    EXPECT_TRUE(FileExists(ziel / "weg.mp3"));
    EXPECT_TRUE(FileExists(ziel / "Alt\\x.mp3"));
    // Opened again, it is loaded anew.
    App::Get().ShowSynchronizer();
    ASSERT_NE(W(), nullptr);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Counters(), kNull);
    EXPECT_EQ(Text(Item(IDC_SYNC_TXTZIELVERZEICHNIS)), ziel.Path());
}

TEST_F(SyncSafety, ReferenceThatGoesAwayStopsTheRunBeforeAnyDeletion) {
    struct Case {
        const char* when;
        long modus;
        size_t targetFiles; // files below the target when the reference goes
    } cases[] = {{"copy phase", 1, 3}, {"clean-up phase", 2, 7}};
    for (const auto& c : cases) {
        EmptyFolder(ziel.Path());
        EmptyFolder(ref.Path());
        // The reference lies one level down: a folder that a walk has open
        // cannot be renamed, its parent can.
        const std::string reference = ref / "Musik";
        Fill(reference);
        boxes.calls.clear();
        const std::string moved = ref.Path() + "_weg";
        bool gone = false;
        {
            EventsProbe probe([&] {
                if (!gone && W() && W()->Modus() == c.modus &&
                    CountFiles(ziel.Path()) == c.targetFiles) {
                    // A share that drops, a stick that is pulled.
                    gone = MoveFileA(ref.Path().c_str(), moved.c_str());
                }
            });
            Run(reference, ziel.Path());
        }
        ASSERT_TRUE(gone) << c.when;
        MoveFileA(moved.c_str(), ref.Path().c_str());
        EXPECT_EQ(boxes.Texts(), V{kRefFehlt}) << c.when;
        EXPECT_TRUE(Idle()) << c.when;
        EXPECT_TRUE(FileExists(ziel / "weg.mp3")) << c.when;
        EXPECT_TRUE(FileExists(ziel / "Alt\\x.mp3")) << c.when;
        EXPECT_EQ(CountFiles(ziel.Path()), c.targetFiles) << c.when;
        EXPECT_EQ(Counters()[1], "0") << c.when;
        EXPECT_EQ(Counters()[3], "0") << c.when;
    }
}

TEST_F(SyncSafety, TargetFilesThatCannotBeDeletedAreLeftUncounted) {
    WriteFile(ref / "a.mp3", "a");
    WriteFile(ziel / "schreibgeschuetzt.mp3", "r");
    SetFileAttributesA((ziel / "schreibgeschuetzt.mp3").c_str(), FILE_ATTRIBUTE_READONLY);
    WriteFile(ziel / "offen.mp3", "o");
    WriteFile(ziel / "weg.mp3", "w");
    platform::FileHandle inUse(CreateFileA((ziel / "offen.mp3").c_str(), GENERIC_READ, 0, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(inUse.valid());
    Run(ref.Path(), ziel.Path());
    inUse.reset();
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(Counters(), (V{"1", "1", "0", "0"}));
    EXPECT_EQ(Tree(ziel.Path()), (V{"a.mp3", "offen.mp3", "schreibgeschuetzt.mp3"}));
    EXPECT_TRUE(Idle());
}

TEST_F(SyncSafety, FilesThatCannotBeQueriedAreLeftAlone) {
    // A name outside the code page comes back from the walk with "?", which
    // no file function takes: its time cannot be read.
    auto makeWide = [](const std::string& folder, const wchar_t* name) {
        wchar_t wfolder[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wfolder, MAX_PATH);
        std::wstring path = std::wstring(wfolder) + L"\\" + name;
        platform::FileHandle f(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        return f.valid();
    };
    ASSERT_TRUE(makeWide(ref.Path(), L"a\x4E00"
                                     L"b.mp3"));
    ASSERT_TRUE(makeWide(ziel.Path(), L"x\x4E00"
                                      L"y.mp3"));
    WriteFile(ref / "gut.mp3", "gut");
    Run(ref.Path(), ziel.Path());
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(Counters(), (V{"1", "0", "0", "0"}));
    EXPECT_EQ(Tree(ziel.Path()), (V{"gut.mp3", "x?y.mp3"}));
    EXPECT_TRUE(Idle());
}
