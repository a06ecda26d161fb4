// What the comparison of a mirror run plans, as tables of cases on real
// folders, without a window: the copies, updates and deletions, their
// counts, and when the run must ask before it deletes.
#include "SyncSupport.h"

#include "platform/Texts.h"
#include "sync/SyncPlan.h"

using namespace kwtest;
using V = std::vector<std::string>;

namespace {
// The plan of a run between the two folders.
SyncPlan PlanOf(const std::string& reference, const std::string& target, SkipList& skipped) {
    SyncRoot referenceRoot(reference), targetRoot(target);
    SyncComparison comparison(referenceRoot, targetRoot, skipped);
    // Nothing here cancels this fresh ticket, so the comparison ends early only by its own rules.
    platform::Runs runs;
    const platform::Runs::Ticket ticket = runs.Start();
    auto walker = clsSuche::New();
    return comparison.Compare(*walker, ticket);
}

// Folds a plan into one line, so that a table row can state it whole and a mismatch shows all
// figures at once. The deletions count entries, a folder being one, while the files in brackets
// include those inside it: weg0.mp3, weg1.mp3 and the folder Alt with its x.mp3 give 3 deletions,
// 3 files and 1 folder.
std::string Counts(const SyncPlan& p) {
    return std::to_string(p.Count(SyncPlan::Step::New)) + " new, " +
           std::to_string(p.Count(SyncPlan::Step::Update)) + " updated, " +
           std::to_string(p.Count(SyncPlan::Step::GiveWay)) + " give way, " +
           std::to_string(p.deletions.size()) + " deletions (" + std::to_string(p.filesGoing) +
           " files, " + std::to_string(p.foldersGoing) + " folders of " +
           std::to_string(p.targetFiles) + "), " + std::to_string(p.referenceFiles) + " to mirror";
}

// Numbers start at 0, so n = 2 and "neu" give neu0.mp3 and neu1.mp3. The tables use another prefix
// for each side, which leaves these files without a counterpart.
void Files(const std::string& root, int n, const std::string& prefix) {
    for (int i = 0; i < n; ++i)
        WriteFile(root + "\\" + prefix + std::to_string(i) + ".mp3", "x");
}
} // namespace

// GoogleTest builds the fixture anew for each test, but the rows of one table share its two
// folders.
class SyncPlanRules : public ::testing::Test {
  protected:
    MessageBoxRecorder boxes;
    TempDir ref, dest;
};

TEST_F(SyncPlanRules, TheWalksGiveCopiesUpdatesDeletionsAndWhetherToAsk) {
    struct Case {
        const char* name;
        std::function<void(const std::string& reference, const std::string& target)> make;
        const char* counts;
        const char* question; // the question's start, "" for none
    } cases[] = {
        {"a few strays go without a question",
         [](const std::string& r, const std::string& t) {
             // These three stand on both sides and plan nothing: the target has 3 + 3 = 6 files,
             // the reference 3 + 2 = 5. Losing 3 of 6 is neither more than half nor ten files.
             KeepFiles(r, t, 3);
             Files(r, 2, "neu");
             Files(t, 2, "weg");
             WriteFile(t + "\\Alt\\x.mp3", "x");
         },
         "2 new, 0 updated, 0 give way, 3 deletions (3 files, 1 folders of 6), 5 to mirror", ""},
        {"another time is an update, the same time nothing",
         [](const std::string& r, const std::string& t) {
             KeepFiles(r, t, 1);
             WriteFile(r + "\\a.mp3", "a");
             WriteFile(t + "\\a.mp3", "alt");
             // Set last, because writing the file would give it a new time. The target's file is
             // now an hour older than the reference's.
             SetWriteTime(t + "\\a.mp3", Plus(WriteTime(r + "\\a.mp3"), -3600));
         },
         "0 new, 1 updated, 0 give way, 0 deletions (0 files, 0 folders of 2), 2 to mirror", ""},
        {"a file and a folder of one name give way",
         [](const std::string& r, const std::string& t) {
             WriteFile(r + "\\Pop\\a.mp3", "a");
             WriteFile(r + "\\Block.mp3", "b");
             // Pop is a folder in the reference and a file here, Block.mp3 the reverse. Both files
             // of the target go, yet no question comes: two is below ten, and the reference has
             // files.
             WriteFile(t + "\\Pop", "file");
             WriteFile(t + "\\Block.mp3\\x.mp3", "x");
         },
         "2 new, 0 updated, 2 give way, 1 deletions (2 files, 1 folders of 2), 2 to mirror", ""},
        {"an empty reference asks",
         [](const std::string&, const std::string& t) { Files(t, 3, "alt"); },
         "0 new, 0 updated, 0 give way, 3 deletions (3 files, 0 folders of 3), 0 to mirror",
         "Das Referenzverzeichnis ist leer. Sollen im Zielverzeichnis 3 Dateien und 0 "
         "Verzeichnisse gelöscht werden?"},
        {"empty folders and hidden files are no content",
         [](const std::string& r, const std::string& t) {
             // The reference holds entries but no file that counts. So the question says that
             // there is nothing to mirror, not that the folder is empty, and it comes although
             // only 3 files would go.
             CreateDirectoryA((r + "\\Leer").c_str(), nullptr);
             WriteFile(r + "\\desktop.ini", "[.ShellClassInfo]");
             SetFileAttributesA((r + "\\desktop.ini").c_str(),
                                FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
             Files(t, 2, "alt");
             WriteFile(t + "\\Pop\\y.mp3", "y");
         },
         "1 new, 0 updated, 0 give way, 3 deletions (3 files, 1 folders of 3), 0 to mirror",
         "Das Referenzverzeichnis enthält keine Datei, die abzugleichen wäre. Sollen im "
         "Zielverzeichnis 3 Dateien und 1 Verzeichnis gelöscht werden?"},
        {"more than half of the target's files, ten or more, asks",
         [](const std::string& r, const std::string& t) {
             // 10 of 19 is more than half, since 2 * 10 > 19, and it reaches ten; this question
             // needs both.
             KeepFiles(r, t, 9);
             Files(t, 10, "weg");
         },
         "0 new, 0 updated, 0 give way, 10 deletions (10 files, 0 folders of 19), 9 to mirror",
         "Das sind 10 von 19 Dateien des Zielverzeichnisses. Sollen im Zielverzeichnis 10 "
         "Dateien und 0 Verzeichnisse gelöscht werden?"},
        {"half of the target's files asks nothing",
         [](const std::string& r, const std::string& t) {
             // 10 of 20 is exactly half, which is not enough, although ten files go.
             KeepFiles(r, t, 10);
             Files(t, 10, "weg");
         },
         "0 new, 0 updated, 0 give way, 10 deletions (10 files, 0 folders of 20), 10 to mirror",
         ""},
        {"nine of nine files ask nothing while the reference has files",
         [](const std::string& r, const std::string& t) {
             // One file in the reference keeps the question about an empty one away, and 9 deleted
             // files stay below ten, even though they are all the target has.
             Files(r, 1, "neu");
             Files(t, 9, "weg");
         },
         "1 new, 0 updated, 0 give way, 9 deletions (9 files, 0 folders of 9), 1 to mirror", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What an earlier row left behind would enter the counts of this one.
        EmptyFolder(ref.Path());
        EmptyFolder(dest.Path());
        c.make(ref.Path(), dest.Path());
        SkipList skipped;
        const SyncPlan plan = PlanOf(ref.Path(), dest.Path(), skipped);
        EXPECT_EQ(Counts(plan), c.counts);
        // Only the start is compared. For a row with "" this sets an empty text against an empty
        // text and passes whatever the question is, hence the exact check that follows.
        EXPECT_EQ(plan.Question().substr(0, std::string(c.question).size()), c.question);
        if (!*c.question) {
            EXPECT_EQ(plan.Question(), "");
        }
        EXPECT_TRUE(skipped.Empty()) << skipped.Text();
        EXPECT_EQ(plan.refusal, nullptr);
    }
}

TEST_F(SyncPlanRules, BelowAFolderThatLostToItsCaseTwinNothingIsDeleted) {
    // As a Linux share has them: made from the Unix side.
    ASSERT_TRUE(MakeUnixFile(ref.Path(), "Pop/a.mp3", "a"));
    ASSERT_TRUE(MakeUnixFile(ref.Path(), "POP/b.mp3", "b"));
    // This file has no counterpart in either twin, yet it must stay: its folder also stands for
    // the twin that was passed over.
    WriteFile(dest / "pop\\fremd.mp3", "x");
    SkipList skipped;
    const SyncPlan plan = PlanOf(ref.Path(), dest.Path(), skipped);
    // The text after << is built only on failure, so front() is not reached while the list is
    // empty.
    EXPECT_TRUE(plan.deletions.empty()) << plan.deletions.front().fullPath;
    // Only one twin yields its file; which of the two wins is left open.
    EXPECT_EQ(plan.Count(SyncPlan::Step::New), 1);
    EXPECT_FALSE(skipped.Empty());
    RemoveUnixTree(ref.Path()); // Wine cannot tell the twins apart
}

TEST_F(SyncPlanRules, TheTargetMetInsideTheReferenceStopsTheWalkAtOnce) {
    // The target is a folder of the reference: the walk meets it and goes no
    // further, neither into it nor on to the target's own walk.
    const std::string target = ref / "Ziel";
    WriteFile(target + "\\a.mp3", "a");
    WriteFile(target + "\\Tief\\b.mp3", "b");
    std::vector<std::string> listed;
    // Notes each folder about to be listed; returning false refuses none, so the hook does not
    // change the walk.
    platform::SetListingRefusalForTests([&](const std::string& folder) {
        listed.push_back(folder);
        return false;
    });
    SkipList skipped;
    // PlanOf does not go through clsSyncRun::Roots, which refuses nested folders beforehand, so
    // the comparison has to notice the nesting itself.
    const SyncPlan plan = PlanOf(ref.Path(), target, skipped);
    // The hook refers to a local list, so it is taken out before that list goes.
    platform::SetListingRefusalForTests(nullptr);
    ASSERT_NE(plan.refusal, nullptr);
    EXPECT_STREQ(plan.refusal, texts::kFoldersNested);
    // One listing, that of the reference's root. Entering Ziel or starting the target's own walk
    // would add another.
    EXPECT_EQ(listed, V{ref.Path() + "\\"});
}
