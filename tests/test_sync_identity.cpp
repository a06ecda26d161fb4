// The mirror trusts what a folder is, not what it is called: roots inside
// each other under a second name (a drive letter for a folder, a second
// mount), a reference that is no longer the folder it was, an empty
// reference, and entries that changed from file to folder, on real folders.
#include "SyncSupport.h"

#include "App.h"
#include "res/resource.h"
#include "sync/frmSynchronizer.h"

using namespace kwtest;
using V = std::vector<std::string>;

namespace {
const V kNull{"0", "0", "0", "0"};
const char kNested[] = "Die beiden Verzeichnisse dürfen nicht ineinander liegen";
const char kReferenceDiffers[] = "Das Referenzverzeichnis ist nicht mehr dasselbe Verzeichnis wie "
                                 "zu Beginn; im Zielverzeichnis wurde nichts mehr gelöscht";
} // namespace

class SyncIdentity : public SyncTest {};

TEST_F(SyncIdentity, RootsInsideEachOtherUnderASecondNameAreRefusedBeforeAnythingIsWritten) {
    // W: stands for N:\Innen (as subst makes it); its path does not pass
    // through N:.
    const std::string own = "kw" + std::to_string(GetCurrentProcessId());
    const std::string innerDir = "N:\\Innen\\" + own + "_innen.mp3";
    const std::string outerDir = "N:\\" + own + "_aussen.mp3";
    WriteFile(innerDir, "i");
    ASSERT_TRUE(FileExists("W:\\" + own + "_innen.mp3")) << "drive W: missing?";
    WriteFile(outerDir, "a");
    struct Cleanup {
        std::vector<std::string> files;
        ~Cleanup() {
            for (const std::string& f : files)
                DeleteFileA(f.c_str());
        }
    } cleanup{{innerDir, outerDir, "N:\\" + own + "_innen.mp3", "W:\\" + own + "_aussen.mp3"}};
    // A second mount of ref\Innen on a folder of its own.
    WriteFile(ref / "Innen\\x.mp3", "x");
    WriteFile(ref / "y.mp3", "y");
    TempDir second;
    Mount mount(ref / "Innen", second.Path());

    struct Case {
        std::string reference, target;
        bool mount;
    } cases[] = {
        {"N:\\", "W:\\", false},           // the target is a drive inside the reference
        {"W:\\", "N:\\", false},           // the reference is a drive inside the target
        {ref.Path(), second.Path(), true}, // the target is a second mount of a folder inside
        {second.Path(), ref.Path(), true}, // the reference is one
    };
    for (const auto& c : cases) {
        if (c.mount && !mount.ok()) {
            ADD_FAILURE() << "no bind mount (not root?)";
            continue;
        }
        SCOPED_TRACE(c.reference + " -> " + c.target);
        boxes.calls.clear();
        const V refTree = Tree(ref.Path()), innerTree = Tree("W:\\");
        Run(c.reference, c.target);
        EXPECT_EQ(boxes.Texts(), V{kNested});
        EXPECT_EQ(Counters(), kNull);
        EXPECT_TRUE(Idle());
        // Nothing written or deleted on either side.
        EXPECT_EQ(Tree(ref.Path()), refTree);
        EXPECT_EQ(Tree("W:\\"), innerTree);
        EXPECT_TRUE(FileExists(outerDir));
        EXPECT_FALSE(FileExists("N:\\" + own + "_innen.mp3"));
        EXPECT_FALSE(FileExists("W:\\" + own + "_aussen.mp3"));
    }
}

TEST_F(SyncIdentity, AReferenceThatIsNoLongerTheSameFolderDeletesNothingMore) {
    // The reference is a disk of its own (a tmpfs) that is pulled during the
    // run: its empty mount folder stays behind.
    TempDir disk;
    Mount mount("", disk.Path());
    if (!mount.ok()) GTEST_SKIP() << "no tmpfs (not root?)";
    for (int i = 0; i < 40; ++i)
        WriteFile(disk / (std::string(1, 'a') + std::to_string(i) + ".mp3"), "a");
    Run(disk.Path(), dest.Path());
    ASSERT_EQ(Counters()[0], "40");
    WriteFile(dest / "weg.mp3", "w");
    const V before = Tree(dest.Path());
    // Even a Yes to the question of an empty reference deletes nothing.
    boxes.answer = IDYES;
    {
        EventsProbe probe([&] {
            if (mount.ok() && W() && W()->Mode() == 1) mount.Unmount();
        });
        Start();
    }
    EXPECT_FALSE(mount.ok());
    EXPECT_EQ(boxes.Texts(), V{kReferenceDiffers});
    EXPECT_EQ(Tree(dest.Path()), before) << "nothing deleted";
    EXPECT_EQ(Counters(), kNull);
    EXPECT_TRUE(Idle());
}

TEST_F(SyncIdentity, AnEmptyReferenceEmptiesTheTargetOnlyAfterOneYes) {
    struct Case {
        int answer;
        V counters, tree;
    } cases[] = {
        {IDNO, kNull, {"a.mp3", "b.mp3", "Pop\\", "Pop\\c.mp3", "Pop\\d.mp3"}},
        {IDYES, {"0", "2", "0", "1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        boxes.calls.clear();
        for (const char* f : {"a.mp3", "b.mp3", "Pop\\c.mp3", "Pop\\d.mp3"})
            WriteFile(dest / f, "z");
        boxes.answer = c.answer;
        Run(ref.Path(), dest.Path());
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, "Das Referenzverzeichnis ist leer. Sollen im "
                                       "Zielverzeichnis 4 Dateien und 1 Verzeichnis gelöscht "
                                       "werden?");
        EXPECT_EQ(boxes.calls[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(Counters(), c.counters);
        EXPECT_EQ(Tree(dest.Path()), c.tree);
        EXPECT_TRUE(Idle());
    }
}
