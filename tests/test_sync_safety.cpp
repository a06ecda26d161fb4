// The synchronizer deletes the user's files: cancels, a closed window, a
// reference that goes away, and files it cannot touch, on real folders.
#include "SyncSupport.h"

#include "App.h"
#include "platform/Files.h"
#include "platform/CodePage.h"
#include "res/resource.h"
#include "sync/frmSynchronizer.h"
#include "platform/FileOperation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace kwtest;
using V = std::vector<std::string>;

namespace {
const V kNull{"0", "0", "0", "0"};
const char kRefMissing[] = "Das angegebende Referenzverzeichnis exisitiert nicht";

} // namespace

// Two ways to act inside a run: a message box (a copy that fails shows one,
// and a message posted there is handled right after that copy), and the
// probe, for the clean-up phase, which shows none.
class SyncSafety : public SyncTest {
  protected:
    // Twenty files to copy, one in a sub-folder, forty-one target files and
    // one target folder without counterpart; with blocked, a reference file
    // whose copy fails because another program holds it open for itself.
    void Fill(const std::string& reference, bool blocked) {
        for (int i = 0; i < 20; ++i)
            WriteFile(reference + "\\" + (i < 5 ? "Pop\\" : "") + "a" + std::to_string(i) + ".mp3",
                      "a");
        for (int i = 0; i < 40; ++i)
            WriteFile(dest / ("alt" + std::to_string(i) + ".mp3"), "alt");
        WriteFile(dest / "Alt\\x.mp3", "x");
        // Most of the target stays: the run asks nothing before it deletes.
        KeepFiles(reference, dest.Path(), 45);
        if (blocked) {
            WriteFile(reference + "\\Block\\b.mp3", "b");
            held.reset(CreateFileA((reference + "\\Block\\b.mp3").c_str(), GENERIC_READ, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(held.valid());
        }
    }
    platform::FileHandle held;
    void Fill(bool blocked) { Fill(ref.Path(), blocked); }
    bool ExtrasLeft(const V& tree) const {
        return std::find(tree.begin(), tree.end(), "Alt\\x.mp3") != tree.end() &&
               std::count_if(tree.begin(), tree.end(),
                             [](const std::string& e) { return e.rfind("alt", 0) == 0; }) == 40;
    }
    size_t Copied(const V& tree) const {
        return std::count_if(tree.begin(), tree.end(), [](const std::string& e) {
            return (e[0] == 'a' && e.rfind("alt", 0) != 0) || e.rfind("Pop\\a", 0) == 0;
        });
    }
};

TEST_F(SyncSafety, CancelAtTheFirstPointCopiesAndDeletesNothing) {
    Fill(false);
    const V before = Tree(dest.Path());
    // The second click of the user, at the walk's first point. A walk that
    // ran on would come to a point at every further entry.
    const int more = PointsAfterFirst([&] { Run(ref.Path(), dest.Path()); },
                                      [&] { Click(Item(IDC_SYNC_CMDSTART)); });
    EXPECT_TRUE(more >= 0 && more <= 3) << more << " points after the cancel";
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Counters(), kNull);
    EXPECT_EQ(Tree(dest.Path()), before);
    // The next click is a complete run of its own.
    Start();
    EXPECT_EQ(Counters(), (V{"20", "40", "0", "1"}));
    EXPECT_TRUE(Idle());
}

TEST_F(SyncSafety, CancelRightAfterACopyCountsItOnlyWhenItWasMade) {
    // The click comes while a copy is under way: it is handled at the pause
    // right after that copy, which is counted; nothing comes after it.
    Fill(false);
    int copies = 0;
    platform::SetFileOperationWatcher([&](const SHFILEOPSTRUCTA& op) {
        if (op.wFunc == FO_COPY && copies++ == 0)
            PostMessageA(Item(IDC_SYNC_CMDSTART), BM_CLICK, 0, 0);
    });
    Run(ref.Path(), dest.Path());
    platform::SetFileOperationWatcher(nullptr);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(Counters(), (V{"1", "0", "0", "0"}));
    EXPECT_EQ(Copied(Tree(dest.Path())), 1u);
    EXPECT_TRUE(ExtrasLeft(Tree(dest.Path()))) << "no clean-up after a cancel in the copy phase";
    EXPECT_TRUE(Idle());

    // A copy that failed just before the cancel is not counted.
    EmptyFolder(dest.Path());
    EmptyFolder(ref.Path());
    Fill(true);
    V atBox;
    boxes.onBox = [&](const platform::MessageBoxCall&) {
        atBox = Tree(dest.Path());
        PostMessageA(Item(IDC_SYNC_CMDSTART), BM_CLICK, 0, 0);
    };
    Run(ref.Path(), dest.Path());
    EXPECT_EQ(boxes.Texts(), V{"Fehler beim kopieren"});
    EXPECT_EQ(Counters(), kNull);
    EXPECT_EQ(Tree(dest.Path()), atBox);
    EXPECT_TRUE(ExtrasLeft(atBox)) << "no clean-up after a cancel in the copy phase";
    EXPECT_TRUE(Idle());
}

TEST_F(SyncSafety, CancelInTheCleanUpPhaseShowsZeroAndDeletesNothingMore) {
    Fill(false);
    V before, after, atCancel;
    {
        EventsProbe probe([&] {
            if (W() && W()->Mode() == 2 && atCancel.empty()) {
                before = Counters();
                atCancel = Tree(dest.Path());
                Click(Item(IDC_SYNC_CMDSTART));
                after = Counters();
                if (!Idle()) after.push_back("not idle");
            }
        });
        Run(ref.Path(), dest.Path());
    }
    ASSERT_FALSE(atCancel.empty());
    EXPECT_EQ(before[0], "20");
    EXPECT_EQ(after, kNull) << "all four show 0 at once";
    EXPECT_EQ(Counters(), kNull);
    EXPECT_EQ(Tree(dest.Path()), atCancel);
    EXPECT_NE(std::count_if(atCancel.begin(), atCancel.end(),
                            [](const std::string& e) { return e.rfind("alt", 0) == 0; }),
              0)
        << "the cancel came too late to show anything";
}

TEST_F(SyncSafety, NewRunStartedInsideACancelledOneRunsAloneToItsEnd) {
    Fill(true);
    size_t copiedBefore = 0;
    boxes.onBox = [&](const platform::MessageBoxCall&) {
        if (boxes.calls.size() > 1) return;
        copiedBefore = Copied(Tree(dest.Path()));
        PostMessageA(Item(IDC_SYNC_CMDSTART), BM_CLICK, 0, 0); // cancel
        PostMessageA(Item(IDC_SYNC_CMDSTART), BM_CLICK, 0, 0); // a new run, inside the old
    };
    Run(ref.Path(), dest.Path());
    EXPECT_EQ(boxes.Texts(), (V{"Fehler beim kopieren", "Fehler beim kopieren"}));
    EXPECT_TRUE(Idle());
    // The new run's own figures: what the cancelled run copied is not added
    // to them, and neither run counts the copy that failed.
    EXPECT_EQ(Counters(), (V{std::to_string(20 - copiedBefore), "40", "0", "1"}));
    EXPECT_EQ(Copied(Tree(dest.Path())), 20u);
    EXPECT_FALSE(ExtrasLeft(Tree(dest.Path())));
}

TEST_F(SyncSafety, ClosingTheWindowDuringARunCancelsIt) {
    Fill(true);
    V atBox;
    boxes.onBox = [&](const platform::MessageBoxCall&) {
        atBox = Tree(dest.Path());
        PostMessageA(W()->Hwnd(), WM_CLOSE, 0, 0);
    };
    Run(ref.Path(), dest.Path());
    EXPECT_EQ(App::Get().Synchronizer(), nullptr);
    EXPECT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(Tree(dest.Path()), atBox) << "nothing copied or deleted after the close";
    EXPECT_TRUE(ExtrasLeft(atBox));
    // Opened again, it is loaded anew.
    App::Get().ShowSynchronizer();
    ASSERT_NE(W(), nullptr);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Counters(), kNull);
    EXPECT_EQ(Text(Item(IDC_SYNC_TXTZIELVERZEICHNIS)), dest.Path());
}

TEST_F(SyncSafety, ReferenceThatGoesAwayStopsTheRunBeforeAnyDeletion) {
    for (long phase : {1L, 2L}) {
        held.reset();
        EmptyFolder(dest.Path());
        EmptyFolder(ref.Path());
        boxes.calls.clear();
        // The reference lies one level down: a folder that a walk has open
        // cannot be renamed, its parent can.
        const std::string reference = ref / "Musik";
        Fill(reference, phase == 1);
        const std::string moved = ref.Path() + "_weg";
        V atGone;
        auto goAway = [&] {
            // A share that drops, a stick that is pulled.
            if (atGone.empty() && MoveFileA(ref.Path().c_str(), moved.c_str()))
                atGone = Tree(dest.Path());
        };
        boxes.onBox = [&](const platform::MessageBoxCall& call) {
            if (call.text == "Fehler beim kopieren") goAway();
        };
        {
            EventsProbe probe([&] {
                if (phase == 2 && W() && W()->Mode() == 2) goAway();
            });
            Run(reference, dest.Path());
        }
        MoveFileA(moved.c_str(), ref.Path().c_str());
        ASSERT_FALSE(atGone.empty()) << "phase " << phase;
        EXPECT_EQ(boxes.Texts().back(), kRefMissing) << "phase " << phase;
        EXPECT_TRUE(Idle()) << "phase " << phase;
        EXPECT_EQ(Tree(dest.Path()), atGone) << "phase " << phase;
        if (phase == 1) {
            EXPECT_TRUE(ExtrasLeft(atGone));
            EXPECT_EQ(boxes.calls.size(), 2u);
        }
    }
}

TEST_F(SyncSafety, NamesOutsideTheCodePageAreCopiedUnderTheirRealNames) {
    // The 8-bit listing would give "a?b.mp3", which names no file: the run
    // finds the file by its short name, copies it under its real name (the
    // target lists it as "a?b.mp3", not as a short name), the counterpart
    // without a reference file goes, and a second run finds all equal.
    ASSERT_TRUE(MakeWideFile(ref.Path(),
                             L"a\x4E00"
                             L"b.mp3",
                             "a"));
    ASSERT_TRUE(MakeWideFile(dest.Path(),
                             L"x\x4E00"
                             L"y.mp3",
                             "x"));
    WriteFile(ref / "gut.mp3", "gut");
    WIN32_FIND_DATAA fd;
    platform::FindHandle found(FindFirstFileA((ref / "a?b.mp3").c_str(), &fd));
    ASSERT_TRUE(found.valid());
    const std::string shortName = fd.cAlternateFileName;
    ASSERT_FALSE(shortName.empty());
    Run(ref.Path(), dest.Path());
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(Counters(), (V{"2", "1", "0", "0"}));
    EXPECT_EQ(Tree(dest.Path()), (V{"a?b.mp3", "gut.mp3"}));
    EXPECT_EQ(ReadFile(dest / shortName), "a");
    Start();
    EXPECT_EQ(Counters(), (V{"0", "0", "0", "0"}));
    EXPECT_TRUE(Idle());
}

TEST_F(SyncSafety, ANewRunStartedRightAfterASuccessfulCopyCountsOnlyItsOwnCopies) {
    // Cancel and start come while the first copy is under way: the new run
    // runs inside the old one, right after that copy, which the old one
    // then counts for itself alone.
    Fill(false);
    int copies = 0;
    platform::SetFileOperationWatcher([&](const SHFILEOPSTRUCTA& op) {
        if (op.wFunc != FO_COPY || copies++ != 0) return;
        PostMessageA(Item(IDC_SYNC_CMDSTART), BM_CLICK, 0, 0); // cancel
        PostMessageA(Item(IDC_SYNC_CMDSTART), BM_CLICK, 0, 0); // a new run
    });
    Run(ref.Path(), dest.Path());
    platform::SetFileOperationWatcher(nullptr);
    EXPECT_EQ(copies, 20);
    EXPECT_EQ(Counters(), (V{"19", "40", "0", "1"}));
    EXPECT_EQ(Copied(Tree(dest.Path())), 20u);
    EXPECT_TRUE(Idle());
}

TEST_F(SyncSafety, AFolderWithAFolderThatCannotBeListedIsNotDeletedWhole) {
    // Whatever could not be listed may hold what must not go with it.
    WriteFile(ref / "a.mp3", "a");
    WriteFile(dest / "a.mp3", "a");
    SetWriteTime(dest / "a.mp3", WriteTime(ref / "a.mp3"));
    WriteFile(dest / "Alt\\y.mp3", "y");
    WriteFile(dest / "Alt\\Tief\\x.mp3", "x");
    const std::string deep = dest / "Alt\\Tief\\";
    platform::SetListingRefusalForTests([&](const std::string& folder) {
        return platform::CaseTable().Upper(folder) == platform::CaseTable().Upper(deep);
    });
    V deleted;
    platform::SetFileOperationWatcher([&](const SHFILEOPSTRUCTA& op) {
        if (op.wFunc == FO_DELETE) deleted.push_back(op.pFrom);
    });
    Run(ref.Path(), dest.Path());
    platform::SetFileOperationWatcher(nullptr);
    platform::SetListingRefusalForTests(nullptr);
    EXPECT_TRUE(deleted.empty()) << deleted.front();
    EXPECT_EQ(Tree(dest.Path()), (V{"a.mp3", "Alt\\", "Alt\\Tief\\", "Alt\\Tief\\x.mp3"}));
    EXPECT_EQ(Counters(), (V{"0", "1", "0", "0"}));
    EXPECT_TRUE(Idle());
}

TEST_F(SyncSafety, AReferenceThatGoesAwayStopsTheDeletionEntryByEntry) {
    // The target folder cannot go whole (a folder in it can no longer be
    // listed), and the reference goes away right then: nothing of the rest
    // of it is deleted either.
    const std::string reference = ref / "Musik";
    WriteFile(reference + "\\a.mp3", "a");
    WriteFile(dest / "a.mp3", "a");
    SetWriteTime(dest / "a.mp3", WriteTime(reference + "\\a.mp3"));
    WriteFile(dest / "Alt\\y.mp3", "y");
    WriteFile(dest / "Alt\\Tief\\x.mp3", "x");
    const std::string deep = platform::CaseTable().Upper(dest / "Alt\\Tief\\");
    const std::string moved = ref.Path() + "_weg";
    bool gone = false;
    platform::SetListingRefusalForTests([&](const std::string& folder) {
        if (platform::CaseTable().Upper(folder) != deep || !W() || W()->Mode() != 2) return false;
        if (!gone) gone = MoveFileA(ref.Path().c_str(), moved.c_str()) != FALSE;
        return true;
    });
    const V before = Tree(dest.Path());
    Run(reference, dest.Path());
    platform::SetListingRefusalForTests(nullptr);
    if (gone) MoveFileA(moved.c_str(), ref.Path().c_str());
    ASSERT_TRUE(gone);
    EXPECT_EQ(Tree(dest.Path()), before);
    EXPECT_EQ(boxes.Texts(), V{kRefMissing});
    EXPECT_TRUE(Idle());
}

namespace {
// A large file of a pattern that no block repeats, written block by block.
void WriteLarge(const std::string& path, unsigned blocks) {
    platform::FileHandle f(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(f.valid());
    std::vector<unsigned> block(262144); // 1 MB
    for (unsigned b = 0; b < blocks; ++b) {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = b * 2654435761u + static_cast<unsigned>(i);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(f.get(), block.data(), 1048576, &written, nullptr));
    }
}

bool SameBytes(const std::string& a, const std::string& b) {
    platform::FileHandle fa(
        CreateFileA(a.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    platform::FileHandle fb(
        CreateFileA(b.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!fa.valid() || !fb.valid()) return false;
    std::vector<char> x(1048576), y(1048576);
    for (;;) {
        DWORD nx = 0, ny = 0;
        if (!ReadFile(fa.get(), x.data(), 1048576, &nx, nullptr) ||
            !ReadFile(fb.get(), y.data(), 1048576, &ny, nullptr) || nx != ny)
            return false;
        if (nx == 0) return true;
        if (std::memcmp(x.data(), y.data(), nx) != 0) return false;
    }
}

long long SizeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d)) return -1;
    return (static_cast<long long>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

const char kKindRoots[] = "KLINGWERK_ABSTURZ";
} // namespace

// Not a test of its own: the run that the next test kills part-way.
TEST_F(SyncSafety, CrashChild) {
    const char* roots = std::getenv(kKindRoots);
    if (!roots) GTEST_SKIP() << "only as the child of the crash test";
    const std::string both = roots;
    const size_t bar = both.find('|');
    Run(both.substr(0, bar), both.substr(bar + 1));
}

TEST_F(SyncSafety, ACopyCutOffByACrashIsMadeWholeByTheNextRun) {
    constexpr unsigned kMb = 160;
    WriteLarge(ref / "gross.mp3", kMb);
    const std::string temp = dest / "gross.mp3.klingwerk-neu";
    const platform::KernelHandle process =
        StartTestChild("SyncSafety.CrashChild", kKindRoots, ref.Path() + "|" + dest.Path());
    ASSERT_TRUE(process);
    // Killed once the temporary has grown, well before it is whole.
    bool cut = false;
    for (int i = 0; i < 6000 && !cut; ++i) {
        if (WaitForSingleObject(process.get(), 10) == WAIT_OBJECT_0) break;
        const long long size = SizeOf(temp);
        cut = size > 0 && size < kMb * 1048576ll / 2 && TerminateProcess(process.get(), 1);
    }
    WaitForSingleObject(process.get(), 30000);
    ASSERT_TRUE(cut) << "the child ended or never copied";
    EXPECT_FALSE(FileExists(dest / "gross.mp3")) << "a cut copy under the real name";

    Run(ref.Path(), dest.Path());
    EXPECT_TRUE(SameBytes(ref / "gross.mp3", dest / "gross.mp3"));
    EXPECT_EQ(Tree(dest.Path()), V{"gross.mp3"}) << "no temporary left";
    Run(ref.Path(), dest.Path());
    EXPECT_EQ(Counters(), kNull);
    EXPECT_EQ(Tree(dest.Path()), V{"gross.mp3"});
}
