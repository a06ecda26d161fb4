// The rules of a mirror run without its window, as tables of cases on real
// folders.
#include "SyncSupport.h"

#include "sync/clsSyncRun.h"

using namespace kwtest;
using V = std::vector<std::string>;

namespace {
// One file of a tree to build; despite its name, fullPath is relative to the root that Create is
// given.
struct File {
    const char* fullPath;
    const char* content;
    long long alter; // seconds before now
};

// The times count from one moment for both trees: equal ages give equal
// times, to the last digit.
FILETIME Base() {
    // A static local is set once, at the first call, and then kept. Reading the clock for every
    // file would give two files of age 100 slightly different times, and the run would see an
    // update.
    static const FILETIME base = [] {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        return now;
    }();
    return base;
}

// The content goes first and the time second, because writing sets the time anew. An alter of 100
// becomes Base() minus 100 seconds.
void Create(const TempDir& root, const std::vector<File>& files) {
    for (const File& d : files) {
        WriteFile(root / d.fullPath, d.content);
        SetWriteTime(root / d.fullPath, Plus(Base(), -d.alter));
    }
}

// The order is copied, deleted files, updated, deleted folders, and the strings in the tables
// depend on it: "0 1 0 1" is one file and one folder deleted.
std::string CounterValues(const SyncCounters& z) {
    return std::to_string(z.copied) + " " + std::to_string(z.deletedFiles) + " " +
           std::to_string(z.updated) + " " + std::to_string(z.deletedFolders);
}
} // namespace

class SyncRun : public ::testing::Test {
  protected:
    // A whole run between the two folders; the counters it ends with.
    std::string RunOnce() {
        SyncRoots w = clsSyncRun::Roots(ref.Path(), dest.Path());
        EXPECT_EQ(w.refusal, nullptr);
        // The roots are moved into the run, so w must not be used after this.
        clsSyncRun run(std::move(w));
        std::vector<SyncCounters> reported;
        // The callbacks are told apart by position: the second one gets the counters. They have to
        // be in place before Execute, or the first reports are lost.
        run.Wire(
            {nullptr, [&](const SyncCounters& z) { reported.push_back(z); }, nullptr, nullptr});
        EXPECT_TRUE(run.Execute());
        EXPECT_EQ(run.Mode(), 0);
        // The last counters raised are the run's own.
        if (!reported.empty()) {
            EXPECT_EQ(reported.back(), run.CounterValues());
        }
        return CounterValues(run.CounterValues());
    }

    MessageBoxRecorder boxes;
    TempDir ref, dest;
};

TEST_F(SyncRun, CopiesUpdatesAndDeletesAsTheReferenceSays) {
    struct Case {
        const char* name;
        std::vector<File> reference, dest;
        // Folders that are created do not count: the first row makes Pop and two files and expects
        // "2 0 0 0". A deleted folder counts once and hides its files, so Alt with two files
        // inside adds only the last 1 of "0 1 0 1".
        const char* counters; // copied, deleted files, updated, deleted folders
        // Folders end in a backslash. In the last row the target keeps its own spelling, pop,
        // although the reference writes POP.
        V tree;               // the target afterwards
    } cases[] = {
        {"into an empty target",
         {{"Pop\\a.mp3", "a", 100}, {"b.mp3", "b", 100}},
         {},
         "2 0 0 0",
         {"b.mp3", "Pop\\", "Pop\\a.mp3"}},
        {"equal times are left alone, whatever the content",
         {{"a.mp3", "neu", 100}},
         {{"a.mp3", "alt", 100}},
         "0 0 0 0",
         {"a.mp3"}},
        {"another time is updated, newer or older",
         {{"a.mp3", "ref", 100}, {"b.mp3", "ref", 100}},
         {{"a.mp3", "alt", 1000}, {"b.mp3", "neuer", 10}},
         "0 0 2 0",
         {"a.mp3", "b.mp3"}},
        {"files and folders without counterpart go, a folder's files uncounted",
         {{"a.mp3", "a", 100}},
         {{"a.mp3", "a", 100},
          {"weg.mp3", "w", 100},
          {"Alt\\x.mp3", "x", 100},
          {"Alt\\Tief\\y.mp3", "y", 100}},
         "0 1 0 1",
         {"a.mp3"}},
        {"letter case does not make another entry",
         {{"POP\\A.MP3", "a", 100}},
         {{"pop\\a.mp3", "a", 100}},
         "0 0 0 0",
         {"pop\\", "pop\\a.mp3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyFolder(ref.Path());
        EmptyFolder(dest.Path());
        Create(ref, c.reference);
        Create(dest, c.dest);
        EXPECT_EQ(RunOnce(), c.counters);
        EXPECT_EQ(Tree(dest.Path()), c.tree);
        EXPECT_TRUE(boxes.calls.empty());
        // The next run has nothing to do.
        EXPECT_EQ(RunOnce(), "0 0 0 0");
    }
}

TEST_F(SyncRun, RootsAreCheckedInTheirOrder) {
    // Writing the file also brings the folder Innen into being, which the rows on nesting need.
    WriteFile(ref / "Innen\\a.mp3", "a");
    WriteFile(dest / "datei.mp3", "d");
    const std::string absent = ref / "fehlt";
    const char kPrefix[] = "Verzeichnisnamen der Form \\\\?\\ werden nicht unterstützt; bitte "
                           "den Namen ohne \\\\?\\ angeben";
    // Several rows break more than one rule, and the text expected shows which check comes first:
    // absent for both sides is reported as the missing reference, not as two equal names.
    struct Case {
        std::string reference, dest;
        const char* refusal; // nullptr: the run may start
    } cases[] = {
        {absent, absent, "Das angegebende Referenzverzeichnis exisitiert nicht"},
        {dest / "datei.mp3", dest.Path(), "Das angegebende Referenzverzeichnis exisitiert nicht"},
        {ref.Path(), absent, "Das angegebende Zielverzeichnis exisitiert nicht"},
        {ref.Path(), "", "Das angegebende Zielverzeichnis exisitiert nicht"},
        {ref.Path(), ref.Path(), "Die beiden Verzeichnisnamen dürfen nicht gleich sein"},
        {ref.Path(), ref / "Innen", "Die beiden Verzeichnisse dürfen nicht ineinander liegen"},
        {ref / "Innen", ref.Path(), "Die beiden Verzeichnisse dürfen nicht ineinander liegen"},
        {"\\\\?\\" + ref.Path(), dest.Path(), kPrefix},
        {ref.Path(), "\\\\?\\" + absent, kPrefix}, // before the target's existence
        {ref.Path(), ref.Path() + "\\", nullptr},
        {ref.Path(), dest.Path(), nullptr},
    };
    for (const auto& c : cases) {
        const SyncRoots w = clsSyncRun::Roots(c.reference, c.dest);
        // A null refusal is replaced by a word, so that a mismatch prints something readable on
        // either side.
        EXPECT_STREQ(w.refusal ? w.refusal : "(none)", c.refusal ? c.refusal : "(none)")
            << c.reference << " -> " << c.dest;
    }
}

// The cancel by Cancel, and by the caller's run that the run was started for.
TEST_F(SyncRun, ACancelInsideACopyCountsThatCopyFromZero) {
    // The first pass cancels the run itself, the second only the outer run whose ticket Execute
    // was given; both must end alike.
    for (const bool fromOutside : {false, true}) {
        SCOPED_TRACE(fromOutside ? "the caller's run" : "Abbrechen");
        EmptyFolder(dest.Path());
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"})
            WriteFile(ref / name, "a");
        clsSyncRun run(clsSyncRun::Roots(ref.Path(), dest.Path()));
        std::vector<SyncCounters> reported;
        run.Wire(
            {nullptr, [&](const SyncCounters& z) { reported.push_back(z); }, nullptr, nullptr});
        platform::Runs outer;
        const platform::Runs::Ticket ticket = outer.Start();
        // The cancel comes while the second copy is under way.
        int copies = 0;
        platform::SetFileOperationWatcher([&](const SHFILEOPSTRUCTA& op) {
            // The order matters: ++copies is reached only for a copy, so other file operations do
            // not move the count.
            if (op.wFunc != FO_COPY || ++copies != 2) return;
            if (fromOutside)
                outer.CancelAll();
            else
                run.Cancel();
        });
        const bool finished = run.Execute(ticket);
        // The watcher refers to locals of this pass and must not outlive them.
        platform::SetFileOperationWatcher(nullptr);
        EXPECT_EQ(copies, 2);
        EXPECT_FALSE(finished);
        EXPECT_EQ(run.Mode(), 0);
        // The cancel sets the counters to zero while the second copy is still going on. That copy
        // is then finished and counted, so the figure is 1 while the target holds 2 files.
        EXPECT_EQ(CounterValues(run.CounterValues()), "1 0 0 0");
        EXPECT_EQ(Tree(dest.Path()).size(), 2u);
        EXPECT_EQ(reported.back(), run.CounterValues());
    }
}
