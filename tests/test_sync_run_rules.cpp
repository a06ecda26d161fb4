// The rules of a mirror run without its window, as tables of cases on real
// folders.
#include "SyncSupport.h"

#include "sync/clsSyncRun.h"
#include "platform/FileOperation.h"

#include <algorithm>
#include <functional>

using namespace kwtest;
using V = std::vector<std::string>;

namespace {
// Describes a file for Create: where it lies below the root, what it holds and how old it is. The
// rows of the tables are lists of these.
struct File {
    const char* fullPath;
    const char* content;
    long long alter; // seconds before now
};

// The times count from one moment for both trees: equal ages give equal
// times, to the last digit.
FILETIME Base() {
    // Initialised on the first call and shared by all later ones, so a.mp3 with age 100 gets the
    // very same time in both folders and is left alone. A fresh clock reading per call would break
    // the rows that expect equal times.
    static const FILETIME base = [] {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        return now;
    }();
    return base;
}

void Create(const TempDir& root, const std::vector<File>& files) {
    for (const File& d : files) {
        WriteFile(root / d.fullPath, d.content);
        // Has to follow the write, which would otherwise replace this time with the current one.
        // The age is negated because Plus adds: 1000 means 1000 seconds before Base().
        SetWriteTime(root / d.fullPath, Plus(Base(), -d.alter));
    }
}

// Both tables in this file and RunBetween compare this text, so a change in its order means
// changing every counters string.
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
        // A refusal here means that the test's own folders are wrong, not the rule under test.
        EXPECT_EQ(w.refusal, nullptr);
        clsSyncRun run(std::move(w));
        std::vector<SyncCounters> reported;
        run.Wire(
            {nullptr, [&](const SyncCounters& z) { reported.push_back(z); }, nullptr, nullptr});
        EXPECT_TRUE(run.Execute());
        // Checked after Execute has returned, so a finished run must have put its mode back to 0.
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
        // The ages decide, not the contents. In the row on updates the target's a.mp3 is 900
        // seconds older than the reference's and its b.mp3 90 seconds newer; both are replaced, so
        // a newer file in the target is no reason to keep it.
        std::vector<File> reference, dest;
        const char* counters; // copied, deleted files, updated, deleted folders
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
        // The rows share the fixture's folders, and a file left from the row before would be
        // copied or deleted in this one.
        EmptyFolder(ref.Path());
        EmptyFolder(dest.Path());
        Create(ref, c.reference);
        Create(dest, c.dest);
        EXPECT_EQ(RunOnce(), c.counters);
        EXPECT_EQ(Tree(dest.Path()), c.tree);
        // No row may bring up a message box; the recorder collects them for the whole test, so one
        // from an earlier row would still show here.
        EXPECT_TRUE(boxes.calls.empty());
        // The next run has nothing to do.
        EXPECT_EQ(RunOnce(), "0 0 0 0");
    }
}

TEST_F(SyncRun, RootsAreCheckedInTheirOrder) {
    WriteFile(ref / "Innen\\a.mp3", "a");
    WriteFile(dest / "datei.mp3", "d");
    // Never created, so it stands for a missing folder on either side.
    const std::string absent = ref / "fehlt";
    const char kPrefix[] = "Verzeichnisnamen der Form \\\\?\\ werden nicht unterstützt; bitte "
                           "den Namen ohne \\\\?\\ angeben";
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
        EXPECT_STREQ(w.refusal ? w.refusal : "(none)", c.refusal ? c.refusal : "(none)")
            << c.reference << " -> " << c.dest;
    }
}

// The cancel by Cancel, and by the caller's run that the run was started for.
TEST_F(SyncRun, ACancelInsideACopyCountsThatCopyFromZero) {
    // Both ways of cancelling go through the same expectations: run.Cancel() from within, and
    // CancelAll() on the run that handed out the ticket.
    for (const bool fromOutside : {false, true}) {
        SCOPED_TRACE(fromOutside ? "the caller's run" : "Abbrechen");
        // The second pass needs an empty target again; files left by the first would be equal
        // already, and fewer copies would be made.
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
            // Copies alone are counted, and only the second one triggers the cancel; the watcher
            // returns at once for the first and for any other operation.
            if (op.wFunc != FO_COPY || ++copies != 2) return;
            if (fromOutside)
                outer.CancelAll();
            else
                run.Cancel();
        });
        const bool finished = run.Execute(ticket);
        platform::SetFileOperationWatcher(nullptr);
        // Five files wait in the reference; a count of 2 shows that no third copy was begun after
        // the cancel.
        EXPECT_EQ(copies, 2);
        EXPECT_FALSE(finished);
        EXPECT_EQ(run.Mode(), 0);
        // Traced through: the first copy makes the count 1, the cancel during the second sets it
        // to 0, and the second, once done, makes it 1 again.
        EXPECT_EQ(CounterValues(run.CounterValues()), "1 0 0 0");
        EXPECT_EQ(Tree(dest.Path()).size(), 2u);
        EXPECT_EQ(reported.back(), run.CounterValues());
    }
}

namespace {
// The heading of the end message, compared as its beginning; the entries follow it, one to a line.
const char kSkipped[] =
    "Folgendes wurde nicht abgeglichen; darunter wurde im Zielverzeichnis nichts gelöscht:";

// The entries a run named at its end, sorted.
V NamedIn(const std::string& text) {
    V lines;
    for (size_t start = text.find("\r\n"); start != std::string::npos;) {
        const size_t end = text.find("\r\n", start + 2);
        // For the last line end is npos, and the length becomes a huge number; substr cuts it off
        // at the end of the text. The loop then stops, because start takes over npos.
        lines.push_back(text.substr(start + 2, end - start - 2));
        start = end;
    }
    // Sorted by byte value, so the expected lists must be written in that order and do not depend
    // on the order of the walk.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A whole run between two roots as the window starts it, to its end.
struct Outcome {
    std::string counters; // copied, deleted files, updated, deleted folders
    V named;              // what its end message names
    V messages;           // what else it told
    std::string text;     // the end message itself
};
Outcome RunBetween(const std::string& reference, const std::string& target) {
    SyncRoots roots = clsSyncRun::Roots(reference, target);
    EXPECT_EQ(roots.refusal, nullptr);
    clsSyncRun run(std::move(roots));
    Outcome o;
    // The third callback brings texts, the fifth, without an argument, a copy that failed. Both go
    // into one list, so a test can ask for silence with a single check.
    run.Wire({nullptr, nullptr, [&](const std::string& t) { o.messages.push_back(t); }, nullptr,
              [&] { o.messages.push_back("Fehler beim kopieren"); }});
    EXPECT_TRUE(run.Execute());
    EXPECT_EQ(run.Mode(), 0);
    o.counters = CounterValues(run.CounterValues());
    // Read only after Execute, when all that was passed over is known.
    o.text = run.SkippedText();
    o.named = NamedIn(o.text);
    return o;
}
} // namespace

// Moved here from the window's tests: what stands in the way below the
// target, and what cannot go.
TEST_F(SyncRun, EntriesInTheWayGoAndWhatCannotGoIsNamed) {
    struct Case {
        const char* name;
        // Builds both folders and may leave a file open in held, which the loop keeps open until
        // the first run is over.
        std::function<void(platform::FileHandle& held)> make;
        const char* counters;
        V tree;
        std::function<V()> named; // the entries named (paths depend on the folders)
        const char* block;        // what Block.mp3 holds afterwards, nullptr: not asked
        const char* second;       // the next run's counters, nullptr: not run
        V secondTree;             // the target after it
    } cases[] = {
        {"a file and a folder of one name give way in one run",
         [&](platform::FileHandle&) {
             WriteFile(ref / "Pop\\a.mp3", "a");
             WriteFile(ref / "Pop\\b.mp3", "b");
             // The names clash crosswise: Pop is a file in the target and Block.mp3 a folder. "3 1
             // 0 1" is made of the three copies, the deleted file Pop and the deleted folder
             // Block.mp3, whose x.mp3 is not counted.
             WriteFile(ref / "Block.mp3", "block");
             WriteFile(dest / "Pop", "a file");
             WriteFile(dest / "Block.mp3\\x.mp3", "x");
         },
         "3 1 0 1", V{"Block.mp3", "Pop\\", "Pop\\a.mp3", "Pop\\b.mp3"}, [] { return V{}; },
         "block", "0 0 0 0", V{"Block.mp3", "Pop\\", "Pop\\a.mp3", "Pop\\b.mp3"}},
        {"read-only target files go, a file in use stays and is named",
         [&](platform::FileHandle& held) {
             WriteFile(ref / "a.mp3", "a");
             WriteFile(dest / "schreibgeschuetzt.mp3", "r");
             // The read-only file must go like weg.mp3, which makes the 2 in "1 2 0 0".
             SetFileAttributesA((dest / "schreibgeschuetzt.mp3").c_str(), FILE_ATTRIBUTE_READONLY);
             WriteFile(dest / "offen.mp3", "o");
             WriteFile(dest / "weg.mp3", "w");
             // A share mode of 0 keeps others from opening the file, for deletion too, so the run
             // cannot remove it and has to name it.
             held.reset(CreateFileA((dest / "offen.mp3").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
         },
         "1 2 0 0",
         V{"a.mp3", "offen.mp3"},
         [&] { return V{dest / "offen.mp3"}; },
         nullptr,
         nullptr,
         {}},
        {"counters count only what happened: a folder that cannot go whole, a folder in a "
         "file's way",
         [&](platform::FileHandle& held) {
             WriteFile(ref / "a.mp3", "a");
             WriteFile(ref / "Block.mp3", "b");
             WriteFile(dest / "a.mp3", "a");
             // Equal times keep a.mp3 out of the counters, so only the two folders in question are
             // left to show in them.
             SetWriteTime(dest / "a.mp3", WriteTime(ref / "a.mp3"));
             WriteFile(dest / "Alt\\offen.mp3", "o");
             // An empty folder where a file has to go: it is removed and counted, and the file is
             // copied, which gives the two 1s in "1 0 0 1". Alt stays because of its open file and
             // is not counted.
             CreateDirectoryA((dest / "Block.mp3").c_str(), nullptr);
             held.reset(CreateFileA((dest / "Alt\\offen.mp3").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
         },
         "1 0 0 1", V{"a.mp3", "Alt\\", "Alt\\offen.mp3", "Block.mp3"},
         [&] { return V{dest / "Alt\\offen.mp3"}; }, "b", "0 0 0 1", V{"a.mp3", "Block.mp3"}},
        {"a link back in the reference is not copied as nested folders",
         [&](platform::FileHandle&) {
             WriteFile(ref / "Pop\\a.mp3", "a");
             // The link leads from Pop back to its parent. Following it would go on through
             // Pop\zurueck\Pop and so forth; the expected tree has nothing of it, and the link is
             // not named either.
             ASSERT_TRUE(MakeLink(ref / "Pop\\zurueck", ".."));
         },
         "1 0 0 0",
         V{"Pop\\", "Pop\\a.mp3"},
         [] { return V{}; },
         nullptr,
         nullptr,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyFolder(ref.Path());
        EmptyFolder(dest.Path());
        platform::FileHandle held;
        c.make(held);
        const Outcome o = RunBetween(ref.Path(), dest.Path());
        // Closed before the second run, so that what was held can go now: in the row with Alt that
        // run deletes the folder and gives "0 0 0 1".
        held.reset();
        EXPECT_EQ(o.counters, c.counters);
        EXPECT_EQ(Tree(dest.Path()), c.tree);
        // Called only now, since the function puts the paths together from the folders of this
        // test.
        EXPECT_EQ(o.named, c.named());
        if (!o.named.empty()) {
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the text begins with the heading.
            EXPECT_EQ(o.text.rfind(kSkipped, 0), 0u) << o.text;
        }
        if (c.block) {
            EXPECT_EQ(ReadFile(dest / "Block.mp3"), c.block);
        }
        EXPECT_TRUE(o.messages.empty()) << o.messages.front();
        EXPECT_TRUE(boxes.calls.empty());
        if (c.second) {
            const Outcome next = RunBetween(ref.Path(), dest.Path());
            EXPECT_EQ(next.counters, c.second);
            EXPECT_TRUE(next.named.empty() && next.messages.empty());
            EXPECT_EQ(Tree(dest.Path()), c.secondTree);
        }
    }
}

TEST_F(SyncRun, OneFolderWrittenTwoWaysChangesNothing) {
    // Moved here from the window's tests.
    WriteFile(ref / "Pop\\a.mp3", "a");
    WriteFile(ref / "b.mp3", "b");
    const V before = Tree(ref.Path());
    // The lower-case spelling passes the check of the roots, as RunBetween confirms. Both walks
    // then meet the same files with the same times, so nothing may be copied and, above all,
    // nothing deleted.
    const Outcome o = RunBetween(ref.Path(), platform::CaseTable().Lower(ref.Path()));
    EXPECT_EQ(o.counters, "0 0 0 0");
    EXPECT_TRUE(o.named.empty() && o.messages.empty());
    EXPECT_EQ(Tree(ref.Path()), before);
}

TEST_F(SyncRun, WhatNoNameCanMirrorIsNamedAtTheEndOfEveryRun) {
    // Moved here from the window's tests. A share's names that Windows does
    // not take: a device colon, device names, a wildcard, a trailing dot; and
    // a folder of such a name.
    for (const char* n :
         {"Akt:3.mp3", "AUX.mp3", "CON.mp3", "con.txt", "Frage?.mp3", "Ende.", "Akt:4/x.mp3"})
        ASSERT_TRUE(MakeUnixFile(ref.Path(), n, "n")) << n;
    WriteFile(ref / "gut.mp3", "gut");
    // The first run copies gut.mp3 and the second finds it equal, but the list of names must be
    // complete both times.
    for (const char* counters : {"1 0 0 0", "0 0 0 0"}) {
        const Outcome o = RunBetween(ref.Path(), dest.Path());
        EXPECT_EQ(o.counters, counters);
        // Seven names were made and seven are listed. The folder Akt:4 is named once, with a
        // backslash, and not the file in it. Capitals come before small letters, which puts
        // AUX.mp3 before Akt:3.mp3 and con.txt last.
        EXPECT_EQ(o.named, (V{ref / "AUX.mp3", ref / "Akt:3.mp3", ref / "Akt:4\\", ref / "CON.mp3",
                              ref / "Ende.", ref / "Frage?.mp3", ref / "con.txt"}));
        EXPECT_EQ(o.text.rfind(kSkipped, 0), 0u);
        EXPECT_TRUE(o.messages.empty());
        EXPECT_EQ(Tree(dest.Path()), V{"gut.mp3"});
    }
    RemoveUnixTree(ref.Path()); // Wine cannot delete these names
}
