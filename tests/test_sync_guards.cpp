// The guards of a mirror run that hold for its whole length, on real folders
// through the real window: the question before most of the target goes, a
// target or reference that is no longer the folder it was, a copy whose
// source changes while it is copied, a source gone since the walk, roots of
// the "\\?\" form, and what appears inside the target during the run.
#include "SyncSupport.h"

#include "App.h"
#include "platform/Files.h"
#include "platform/CodePage.h"
#include "res/resource.h"
#include "sync/frmSynchronizer.h"
#include "platform/FileOperation.h"

#include <algorithm>
#include <cstdlib>

using namespace kwtest;
using V = std::vector<std::string>;

namespace {
const V kNull{"0", "0", "0", "0"};
const char kTargetDiffers[] = "Das Zielverzeichnis ist nicht mehr dasselbe Verzeichnis wie zu "
                              "Beginn; es wurde nichts mehr kopiert oder gelöscht";
const char kNested[] = "Die beiden Verzeichnisse dürfen nicht ineinander liegen";
const char kWriter[] = "KLINGWERK_SCHREIBER";

// Runs once at the first copy the shell is asked for.
class AtFirstCopy {
  public:
    explicit AtFirstCopy(std::function<void()> action) {
        platform::SetFileOperationWatcher([this, action](const SHFILEOPSTRUCTA& op) {
            if (op.wFunc == FO_COPY && !done_) {
                done_ = true;
                action();
            }
        });
    }
    ~AtFirstCopy() { platform::SetFileOperationWatcher(nullptr); }
    AtFirstCopy(const AtFirstCopy&) = delete;
    AtFirstCopy& operator=(const AtFirstCopy&) = delete;
    bool Done() const { return done_; }

  private:
    bool done_ = false;
};

// Another process that rewrites the file (same size, other bytes) and ends.
bool RewriteByAnotherProcess(const std::string& file) {
    const platform::KernelHandle process = StartTestChild("SyncGuards.WriterChild", kWriter, file);
    if (!process) return false;
    WaitForSingleObject(process.get(), 60000);
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    return code == 0;
}
} // namespace

class SyncGuards : public SyncTest {};

// Not a test of its own: the writer process of the tests below.
TEST_F(SyncGuards, WriterChild) {
    const char* file = std::getenv(kWriter);
    if (!file) GTEST_SKIP() << "only as the writer of a copy test";
    std::string bytes = ReadFile(file);
    for (char& b : bytes)
        b = static_cast<char>(b ^ 0x20);
    WriteFile(file, bytes);
}

TEST_F(SyncGuards, AReferenceWithoutFilesAsksOnceBeforeTheTargetIsEmptied) {
    const char kNoFiles[] = "Das Referenzverzeichnis enthält keine Datei, die abzugleichen wäre. "
                            "Sollen im Zielverzeichnis 40 Dateien und 0 Verzeichnisse gelöscht "
                            "werden?";
    struct Case {
        const char* name;
        std::function<void()> make;
        int answer;
        V counters;
        size_t left; // target files afterwards
    } cases[] = {
        {"an empty folder", [&] { CreateDirectoryA((ref / "Leer").c_str(), nullptr); }, IDNO, kNull,
         40},
        {"a hidden system file",
         [&] {
             WriteFile(ref / "desktop.ini", "[.ShellClassInfo]");
             SetFileAttributesA((ref / "desktop.ini").c_str(),
                                FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
         },
         IDNO, V{"1", "0", "0", "0"}, 41},
        {"a Unix dot file", [&] { ASSERT_TRUE(MakeUnixFile(ref.Path(), ".directory", "d")); }, IDNO,
         V{"1", "0", "0", "0"}, 41},
        {"an empty folder, Ja", [&] { CreateDirectoryA((ref / "Leer").c_str(), nullptr); }, IDYES,
         V{"0", "40", "0", "0"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyFolder(ref.Path());
        EmptyFolder(dest.Path());
        boxes.calls.clear();
        for (int i = 0; i < 40; ++i)
            WriteFile(dest / ("alt" + std::to_string(i) + ".mp3"), "alt");
        c.make();
        boxes.answer = c.answer;
        Run(ref.Path(), dest.Path());
        EXPECT_EQ(boxes.Texts(), V{kNoFiles}) << "one question, nothing else";
        EXPECT_EQ(boxes.calls.empty() ? 0u : boxes.calls[0].type & MB_TYPEMASK,
                  static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(Counters(), c.counters) << "Nein deletes nothing; the copies made stay";
        const V tree = Tree(dest.Path());
        EXPECT_EQ(
            static_cast<size_t>(std::count_if(
                tree.begin(), tree.end(), [](const std::string& e) { return e.back() != '\\'; })),
            c.left);
        EXPECT_TRUE(Idle());
    }
    RemoveUnixTree(ref.Path());
}

TEST_F(SyncGuards, ASubFolderWhoseDiskIsAwayAsksBeforeMostOfTheTargetGoes) {
    // The reference's folder Platte is the mount point of a second disk,
    // pulled after the first run: it shows up empty.
    CreateDirectoryA((ref / "Platte").c_str(), nullptr);
    Mount disk("", ref / "Platte");
    if (!disk.ok()) GTEST_SKIP() << "no tmpfs (not root?)";
    for (int i = 0; i < 40; ++i)
        WriteFile(ref / ("Platte\\t" + std::to_string(i) + ".mp3"), "t");
    WriteFile(ref / "a.mp3", "a");
    Run(ref.Path(), dest.Path());
    ASSERT_EQ(Counters(), (V{"41", "0", "0", "0"}));
    disk.Unmount();
    const V before = Tree(dest.Path());
    for (const int answer : {IDNO, IDYES}) {
        boxes.calls.clear();
        boxes.answer = answer;
        Start();
        EXPECT_EQ(boxes.Texts(), V{"Das sind 40 von 41 Dateien des Zielverzeichnisses. Sollen im "
                                   "Zielverzeichnis 40 Dateien und 0 Verzeichnisse gelöscht "
                                   "werden?"});
        if (answer == IDNO) {
            EXPECT_EQ(Tree(dest.Path()), before);
            EXPECT_EQ(Counters(), kNull);
        } else {
            EXPECT_EQ(Tree(dest.Path()), (V{"a.mp3", "Platte\\"}));
            EXPECT_EQ(Counters(), (V{"0", "40", "0", "0"}));
        }
        EXPECT_TRUE(Idle());
    }
}

TEST_F(SyncGuards, ATargetReplacedDuringTheRunGetsNothingMoreWritten) {
    // Another disk is mounted on the target's folder during the run: it has
    // files of the names the run would delete.
    int copies = 0; // begun; at the next point the first is done
    platform::SetFileOperationWatcher([&](const SHFILEOPSTRUCTA& op) {
        if (op.wFunc == FO_COPY) ++copies;
    });
    auto weg = [&] {
        const V tree = Tree(dest.Path());
        return std::count_if(tree.begin(), tree.end(),
                             [](const std::string& e) { return e.rfind("weg", 0) == 0; });
    };
    const struct {
        const char* name;
        std::function<bool()> when;
    } cases[] = {
        {"after the first copy", [&] { return copies > 0; }},
        {"after the first deletion", [&] { return W() && W()->Mode() == 2 && weg() < 10; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyFolder(ref.Path());
        EmptyFolder(dest.Path());
        boxes.calls.clear();
        copies = 0;
        TempDir other;
        for (int i = 0; i < 10; ++i) {
            WriteFile(other / ("weg" + std::to_string(i) + ".mp3"), "fremd");
            WriteFile(dest / ("weg" + std::to_string(i) + ".mp3"), "weg");
            WriteFile(ref / ("neu" + std::to_string(i) + ".mp3"), "neu");
        }
        KeepFiles(ref.Path(), dest.Path(), 20);
        const V otherBefore = Tree(other.Path());
        std::unique_ptr<Mount> mount;
        long wegAtMount = -1;
        {
            EventsProbe probe([&] {
                if (mount || !c.when()) return;
                wegAtMount = static_cast<long>(weg());
                mount = std::make_unique<Mount>(other.Path(), dest.Path());
            });
            Run(ref.Path(), dest.Path());
        }
        ASSERT_TRUE(mount && mount->ok()) << "no bind mount (not root?)";
        EXPECT_EQ(Tree(other.Path()), otherBefore) << "nothing copied or deleted on the other disk";
        EXPECT_EQ(boxes.Texts(), V{kTargetDiffers});
        EXPECT_TRUE(Idle());
        mount.reset();
        EXPECT_EQ(weg(), wegAtMount) << "nothing deleted in the target after the mount";
    }
    platform::SetFileOperationWatcher(nullptr);
}

TEST_F(SyncGuards, ACopyWhoseSourceChangesWhileItIsCopiedIsNotPutInPlace) {
    // Another process rewrites the source between the run's first look at
    // it and the end of its copy: that copy is not put in place.
    struct Case {
        const char* name;
        int rewrites; // at the first this many copies of the file
        V counters;
        const char* target; // its content afterwards
        bool named;
    } cases[] = {
        {"once: the copy made once more is current", 1, V{"0", "0", "1", "0"}, "NEU", false},
        {"at every copy: the old copy stays, named", 2, kNull, "alt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.calls.clear();
        WriteFile(ref / "lied.mp3", "neu");
        SetAge(ref / "lied.mp3", 100);
        WriteFile(dest / "lied.mp3", "alt");
        SetAge(dest / "lied.mp3", 1000);
        int copies = 0;
        bool rewritten = true;
        platform::SetFileOperationWatcher([&](const SHFILEOPSTRUCTA& op) {
            if (op.wFunc == FO_COPY && copies++ < c.rewrites)
                rewritten = rewritten && RewriteByAnotherProcess(ref / "lied.mp3");
        });
        Run(ref.Path(), dest.Path());
        platform::SetFileOperationWatcher(nullptr);
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(copies, 2) << "one copy more, no further";
        EXPECT_EQ(Counters(), c.counters);
        EXPECT_EQ(ReadFile(dest / "lied.mp3"), c.target);
        EXPECT_EQ(Named(boxes.calls), c.named ? V{ref / "lied.mp3"} : V{});
        EXPECT_EQ(Tree(dest.Path()), V{"lied.mp3"}) << "no temporary left";
        EXPECT_TRUE(Idle());
    }
}

TEST_F(SyncGuards, AReferenceFolderRenamedAfterTheWalkIsNamedFileByFile) {
    for (int i = 0; i < 13; ++i)
        WriteFile(ref / ("Album\\t" + std::to_string(10 + i) + ".mp3"), "t");
    // Renamed right after the first copy.
    bool renamed = false;
    {
        EventsProbe probe([&] {
            if (!renamed && Tree(dest.Path()).size() == 2)
                renamed = MoveFileA((ref / "Album").c_str(), (ref / "Album2").c_str()) != FALSE;
        });
        Run(ref.Path(), dest.Path());
    }
    ASSERT_TRUE(renamed);
    EXPECT_EQ(Counters()[0], "1");
    ASSERT_EQ(boxes.calls.size(), 1u);
    const V named = Named(boxes.calls);
    ASSERT_EQ(named.size(), 11u) << boxes.calls[0].text;
    EXPECT_EQ(named[0].rfind(ref / "Album\\t", 0), 0u) << named[0];
    EXPECT_EQ(boxes.calls[0].text.substr(boxes.calls[0].text.rfind("\r\n") + 2), "… und 2 weitere");
}

TEST_F(SyncGuards, AfterTheFirstCopyTheReferenceMetInsideTheTargetIsStillKept) {
    // The reference, mounted into a target folder that goes, while a file is
    // added to it: its times are no longer those of the start.
    WriteFile(ref / "a.mp3", "a");
    WriteFile(ref / "b.mp3", "b");
    WriteFile(dest / "Alt\\x.mp3", "x");
    std::unique_ptr<Mount> mount;
    AtFirstCopy inside([&] {
        CreateDirectoryA((dest / "Alt\\Ref").c_str(), nullptr);
        mount = std::make_unique<Mount>(ref.Path(), dest / "Alt\\Ref");
        WriteFile(ref / "c.mp3", "c");
    });
    Run(ref.Path(), dest.Path());
    ASSERT_TRUE(mount && mount->ok()) << "no bind mount (not root?)";
    mount.reset();
    EXPECT_EQ(Tree(ref.Path()), (V{"a.mp3", "b.mp3", "c.mp3"})) << "the reference keeps all";
    EXPECT_EQ(Named(boxes.calls), V{dest / "Alt\\Ref"});
    EXPECT_FALSE(FileExists(dest / "Alt\\x.mp3"));
    EXPECT_TRUE(Idle());
}

TEST_F(SyncGuards, ALinkThatAppearsInAFolderDeletedEntryByEntryIsNotFollowed) {
    TempDir foreign;
    WriteFile(foreign / "fremd.mp3", "fremd");
    WriteFile(ref / "a.mp3", "a");
    WriteFile(dest / "Alt\\x.mp3", "x");
    AtFirstCopy link([&] { MakeLink(dest / "Alt\\tief", foreign.Path()); });
    Run(ref.Path(), dest.Path());
    ASSERT_TRUE(link.Done());
    EXPECT_EQ(Tree(foreign.Path()), V{"fremd.mp3"});
    EXPECT_EQ(Named(boxes.calls), V{dest / "Alt\\tief"});
    EXPECT_FALSE(FileExists(dest / "Alt\\x.mp3"));
    RemoveLink(dest / "Alt\\tief");
}

TEST_F(SyncGuards, TheReferenceReachedThroughAFolderInsideTheTargetGetsNoCopies) {
    // The target's Pop cannot be listed; below it, Sub is the reference
    // mounted once more: the copy of Pop\Sub\a.mp3 would land in the
    // reference itself.
    WriteFile(ref / "Pop\\Sub\\a.mp3", "a");
    CreateDirectoryA((dest / "Pop\\Sub").c_str(), nullptr);
    CreateDirectoryA((dest / "Pop").c_str(), nullptr);
    CreateDirectoryA((dest / "Pop\\Sub").c_str(), nullptr);
    Mount mount(ref.Path(), dest / "Pop\\Sub");
    if (!mount.ok()) GTEST_SKIP() << "no bind mount (not root?)";
    const std::string pop = platform::CaseTable().Upper(dest / "Pop\\");
    platform::SetListingRefusalForTests(
        [&](const std::string& folder) { return platform::CaseTable().Upper(folder) == pop; });
    Run(ref.Path(), dest.Path());
    platform::SetListingRefusalForTests(nullptr);
    EXPECT_EQ(boxes.Texts(), V{kNested});
    EXPECT_EQ(Tree(ref.Path()), (V{"Pop\\", "Pop\\Sub\\", "Pop\\Sub\\a.mp3"}));
    EXPECT_TRUE(Idle());
}
