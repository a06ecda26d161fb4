/*
 * Pins down how file and folder names are matched against wildcard patterns, and how a folder walk
 * reports its finds. The matcher is tried first through a table of direct calls, then through the
 * search object, which adds the pattern list and the case setting. The walk tests build a small
 * tree in a temporary folder, set the search fields, start the walk and compare the recorded
 * events with the expected ones. Hooks run inside the handlers, so a test can change fields, drop
 * the reference, delete folders or cancel while the walk is still under way.
 */
#include "TestSupport.h"

#include "walk/Wildcard.h"
#include "walk/clsSuche.h"

#include <algorithm>
#include <set>
#include <utility>

using namespace kwtest;

struct WildcardCase {
    const char* text;
    const char* pattern;
    bool match;
};

// Calls the matcher directly, with no search object between, so no case setting applies:
// "Lied.mp3" fails against "*.MP3" here, though a default clsSuche accepts such a name.
TEST(Wildcard, TableOfCases) {
    const WildcardCase cases[] = {
        {"LIED.MP3", "*.MP3", true},
        {".MP3", "*.MP3", true},
        {"LIED.MP3.TXT", "*.MP3", false},
        {"C:\\MUSIK\\ALBEN.MP3\\", "*.MP3", false}, // a folder path ends in "\"
        {"C:\\Musik\\Rock\\", "*", true},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"aXYb", "a*b", true},
        {"ab", "a*b", true},
        {"aXbY", "a*b", false},
        {"abcabd", "*ab?", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"a1c", "a#c", true},
        {"abc", "a#c", false},
        {"0", "#", true},
        {"9", "#", true},
        {"/", "#", false}, // the codes just outside the digits
        {":", "#", false},
        {"b", "[abc]", true},
        {"d", "[abc]", false},
        {"m", "[a-z]", true},
        {"a", "[a-z]", true}, // a range holds both its ends
        {"z", "[a-z]", true},
        {"`", "[a-z]", false}, // the codes just outside it
        {"{", "[a-z]", false},
        {"M", "[a-z]", false}, // literal characters compare by code: case counts
        {"-", "[a-]", true},   // a "-" at the end of a list is itself
        {"d", "[!abc]", true},
        {"a", "[!abc]", false},
        {"Lied 07.mp3", "Lied [0-9]#.mp3", true},
        {"Lied 7.mp3", "Lied [0-9]#.mp3", false},
        {"\xE4", "[\xE0-\xE5]", true}, // codes above 127 compare unsigned
        {"\xE4", "\xC4", false},       // ä is not Ä unless both are upper-cased
        {"x", "[]", false},            // an empty list matches no character
        {"[", "[", true},              // an unclosed "[" stands for itself
        {"[ab", "[ab", true},
        {"a", "[ab", false},
        {"Lied.mp3", "*.MP3", false},
    };
    // EXPECT rather than ASSERT lets the loop go on after a failed row, and the message names the
    // text and pattern, since the line number is the same for every row.
    for (const auto& c : cases)
        EXPECT_EQ(MatchesWildcard(c.text, c.pattern), c.match)
            << '"' << c.text << "\" against \"" << c.pattern << '"';
}

TEST(Wildcard, PatternListIsSplitAtSemicolonsUnderTheCaseSetting) {
    clsSuche s;
    s.strSuchmuster = "*.MP3;*.M3U";
    EXPECT_TRUE(s.Fits("lied.mp3"));
    EXPECT_TRUE(s.Fits("Liste.M3u"));
    EXPECT_TRUE(s.Fits("\xE4rger.mp3")); // locale upper-casing of ä
    EXPECT_FALSE(s.Fits("lied.wav"));
    // The fields may be changed between calls on the same object: the next Fits must already
    // follow the new setting, with nothing kept from the earlier pattern or case rule.
    s.bolCaseSensitive = true;
    EXPECT_FALSE(s.Fits("lied.mp3"));
    EXPECT_TRUE(s.Fits("LIED.MP3"));
    s.strSuchmuster = "";
    EXPECT_FALSE(s.Fits("x"));
    s.strSuchmuster = "*.wav;"; // an empty piece matches only an empty text
    EXPECT_FALSE(s.Fits("x"));
    EXPECT_TRUE(s.Fits("a.wav"));
    s.bolCaseSensitive = false;
    s.strSuchmuster = "[a-c]*";
    // With case ignored the name becomes "BEAT.MP3", so "[a-c]*" has to become "[A-C]*" for the B
    // to fall in the range. Raising only the name would lose this match.
    EXPECT_TRUE(s.Fits("Beat.mp3")); // the list is upper-cased as well
}

namespace {

// Records a walk's events in order: "D " + full path, "O " + folder.
struct Walk {
    std::shared_ptr<clsSuche> walker = clsSuche::New();
    clsSucheReference ref;
    std::vector<std::string> events;
    // Optional hooks, looked up at each event, so a test can set, swap or clear them after
    // construction and even between two runs.
    std::function<void(const std::string&)> onFolder;
    std::function<void(const std::string&)> onFile;

    // The handlers capture this, so a Walk must stay where it was built: a copied or moved one
    // would still record into the old object.
    Walk(const std::string& pattern, bool subDirs) {
        ref.Set(walker, {[this](const std::string& p, const std::string& n) {
                             // The event is recorded before the hook runs. A hook that cancels or
                             // drops the walk therefore still leaves its own event in the list,
                             // which is why such tests expect a count of 1 and not 0.
                             events.push_back("D " + p + n);
                             if (onFile) onFile(p + n);
                         },
                         [this](const std::string& v) {
                             events.push_back("O " + v);
                             if (onFolder) onFolder(v);
                         }});
        walker->strSuchmuster = pattern;
        walker->bolIncludeSubDirs = subDirs;
    }
    // Takes the folder by value because Suchen writes the normalised text back into its argument;
    // the caller's string stays as it was. Events pile up over several runs unless the test clears
    // them.
    std::vector<std::string> Run(std::string folder) {
        walker->Suchen(folder);
        return events;
    }
    std::vector<std::string> RunFor(std::string folder, const platform::Runs::Ticket& run) {
        walker->Suchen(folder, run);
        return events;
    }
    // For trees whose listing order doesn't matter to the test. A set also hides duplicates, so a
    // test that cares about them must compare the number of events too.
    std::set<std::string> Sorted() const { return {events.begin(), events.end()}; }
};

void MakeTree(const TempDir& d, std::initializer_list<const char*> files) {
    for (const char* f : files) {
        std::string p = d / f;
        // A name ending in a backslash asks for an empty folder: a file is written into it, which
        // brings the folder into being, and is then deleted again.
        if (p.back() == '\\')
            WriteFile(p + "x.tmp", ""), DeleteFileA((p + "x.tmp").c_str());
        else
            WriteFile(p, "x");
    }
}

} // namespace

TEST(Walk, FolderTextWithoutBackslashIsNormalisedInPlace) {
    TempDir d;
    MakeTree(d, {"a.mp3"});
    Walk w("*", false);
    std::string folder = d.Path();
    w.walker->Suchen(folder);
    EXPECT_EQ(folder, d.Path() + "\\");
    EXPECT_EQ(w.events, std::vector<std::string>{"D " + d.Path() + "\\a.mp3"});

    std::string empty;
    // The empty pattern matches only an empty text, so this walk reports nothing whatever the root
    // of the current drive holds; only the rewritten folder text is of interest.
    Walk root("", false);
    root.walker->Suchen(empty);
    EXPECT_EQ(empty, "\\");
}

TEST(Walk, HandlersChangingTheCallersFolderTextDoNotDisturbTheWalk) {
    TempDir d;
    MakeTree(d, {"a.mp3", "b.mp3", "Sub\\c.mp3", "Sub\\Tief\\d.mp3"});
    Walk w("*", true);
    std::string folder = d.Path();
    // Suchen got this very string by reference. If the walk built its paths from it after the
    // first event, the later ones would start with "Q:\anders\" or be missing.
    w.onFile = [&](const std::string&) { folder = "Q:\\anders\\"; };
    w.onFolder = w.onFile;
    w.walker->Suchen(folder);
    const std::string r = d.Path() + "\\";
    EXPECT_EQ(w.Sorted(),
              (std::set<std::string>{"D " + r + "a.mp3", "D " + r + "b.mp3", "O " + r + "Sub\\",
                                     "D " + r + "Sub\\c.mp3", "O " + r + "Sub\\Tief\\",
                                     "D " + r + "Sub\\Tief\\d.mp3"}));
}

TEST(Walk, IndexPatternsIgnoreCaseAndTestFoldersByTheirWholePath) {
    TempDir d;
    MakeTree(d, {"lied.mp3", "x\\Lied.Mp3", "lied.mp3.txt", "Alben.mp3\\drin.mp3", "Liste.m3u",
                 "a\\lied.mp3", "b\\LIED.MP3"});
    // The folder "Alben.mp3\" is tested with its closing backslash, so "*.MP3" doesn't fit and no
    // "O" event comes. It is entered all the same, as drin.mp3 shows: the pattern decides what is
    // reported, not where the walk goes.
    Walk w("*.MP3;*.M3U", true);
    w.Run(d.Path());
    const std::string r = d.Path() + "\\";
    EXPECT_EQ(w.Sorted(),
              (std::set<std::string>{"D " + r + "lied.mp3", "D " + r + "x\\Lied.Mp3",
                                     "D " + r + "Alben.mp3\\drin.mp3", "D " + r + "Liste.m3u",
                                     "D " + r + "a\\lied.mp3", "D " + r + "b\\LIED.MP3"}));

    // A file by its name alone (its full path starts with the drive), a folder
    // by its whole path (none starts with "lied").
    Walk byName("lied*", true);
    byName.Run(d.Path());
    EXPECT_EQ(byName.Sorted(),
              (std::set<std::string>{"D " + r + "lied.mp3", "D " + r + "x\\Lied.Mp3",
                                     "D " + r + "lied.mp3.txt", "D " + r + "a\\lied.mp3",
                                     "D " + r + "b\\LIED.MP3"}));

    Walk exact("*.MP3;*.M3U", true);
    exact.walker->bolCaseSensitive = true;
    exact.Run(d.Path());
    // "Liste.m3u" drops out as well as the mp3 names, since its lower-case ending no longer fits
    // "*.M3U".
    EXPECT_EQ(exact.Sorted(), (std::set<std::string>{"D " + r + "b\\LIED.MP3"}));
}

TEST(Walk, StarReportsEverythingEachFolderBeforeItsContents) {
    TempDir d;
    MakeTree(d, {"a.txt", "Eins\\b.txt", "Eins\\Zwei\\c.txt", "Eins\\Zwei\\Drei\\", "Vier\\d.txt"});
    Walk w("*", true);
    auto ev = w.Run(d.Path());
    const std::string r = d.Path() + "\\";
    const std::vector<std::string> expected = {"D " + r + "a.txt",
                                               "O " + r + "Eins\\",
                                               "D " + r + "Eins\\b.txt",
                                               "O " + r + "Eins\\Zwei\\",
                                               "D " + r + "Eins\\Zwei\\c.txt",
                                               "O " + r + "Eins\\Zwei\\Drei\\",
                                               "O " + r + "Vier\\",
                                               "D " + r + "Vier\\d.txt"};
    EXPECT_EQ(w.Sorted(), std::set<std::string>(expected.begin(), expected.end()));
    EXPECT_EQ(ev.size(), expected.size()); // "." and ".." never, nothing twice
    // An event that isn't there gets the position ev.size(), behind all others, so a missing
    // folder event fails the order check below instead of passing unnoticed.
    auto pos = [&](const std::string& e) {
        return std::find(ev.begin(), ev.end(), e) - ev.begin();
    };
    for (const auto& e : ev) {
        // Every event comes after the event of each folder that holds it.
        std::string path = e.substr(2);
        // The search starts behind the root, which has no event of its own, and stops before a
        // closing backslash, so a folder isn't compared with itself. For "Eins\Zwei\" only "Eins\"
        // is checked; for "Eins\Zwei\c.txt" both "Eins\" and "Eins\Zwei\" are.
        for (size_t cut = path.find('\\', r.size());
             cut != std::string::npos && cut + 1 < path.size(); cut = path.find('\\', cut + 1))
            EXPECT_LT(pos("O " + path.substr(0, cut + 1)), pos(e)) << e;
    }
    // Depth first: a folder's whole subtree follows its event at once.
    for (size_t i = 0; i < ev.size(); ++i) {
        if (ev[i][0] != 'O') continue;
        const std::string folder = ev[i].substr(2);
        // Finds the first event outside the folder; from there on none may lie inside it again.
        // For "Eins\" the run ends at "Vier\", so a late "Eins\b.txt" behind it would fail.
        size_t end = i + 1;
        while (end < ev.size() && ev[end].compare(2, folder.size(), folder) == 0)
            ++end;
        for (size_t k = end; k < ev.size(); ++k)
            EXPECT_NE(ev[k].compare(2, folder.size(), folder), 0) << ev[k] << " after " << folder;
    }
    // In listing order: the root's own entries come as the file system lists them.
    std::vector<std::string> listed, reported;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((r + "*.*").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do {
        const std::string name = fd.cFileName;
        if (name != "." && name != "..") listed.push_back(name);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    for (const auto& e : ev) {
        // Cuts off the two-character mark and the root, then a folder's closing backslash. "Eins\"
        // becomes "Eins" and is kept, while "Eins\b.txt" still holds a backslash and is left out
        // as a deeper entry.
        std::string rest = e.substr(2 + r.size());
        if (!rest.empty() && rest.back() == '\\') rest.pop_back();
        if (rest.find('\\') == std::string::npos) reported.push_back(rest);
    }
    EXPECT_EQ(reported, listed);
}

TEST(Walk, WithoutSubDirsOnlyTheFolderItselfIsExamined) {
    TempDir d;
    MakeTree(d, {"a.mp3", "Sub\\b.mp3"});
    Walk w("*", false);
    w.Run(d.Path());
    const std::string r = d.Path() + "\\";
    // The subfolder is still reported as an entry of the folder; only its contents stay out.
    EXPECT_EQ(w.Sorted(), (std::set<std::string>{"D " + r + "a.mp3", "O " + r + "Sub\\"}));
}

TEST(Walk, NothingToReport) {
    TempDir d;
    MakeTree(d, {"a.mp3", "Sub\\Tief\\b.mp3"});
    Walk empty("", true);
    EXPECT_TRUE(empty.Run(d.Path()).empty());
    Walk missing("*", true);
    EXPECT_TRUE(missing.Run(d / "gibt es nicht").empty());
}

TEST(Walk, FieldsAreReadAfreshForEveryEntry) {
    TempDir d;
    MakeTree(d, {"Sub\\x.mp3", "Sub\\y.m3u", "Sub\\Tief\\z.m3u"});
    const std::string r = d.Path() + "\\";
    {
        Walk w("*", true);
        // The first event is "Sub\", so everything below it meets the new pattern: x.mp3 is passed
        // over and y.m3u found. "Sub\Tief\" no longer fits and gets no event, but z.m3u inside it
        // does.
        w.onFolder = [&](const std::string&) { w.walker->strSuchmuster = "*.m3u"; };
        w.Run(d.Path());
        EXPECT_EQ(w.Sorted(), (std::set<std::string>{"O " + r + "Sub\\", "D " + r + "Sub\\y.m3u",
                                                     "D " + r + "Sub\\Tief\\z.m3u"}));
    }
    {
        Walk w("*", true);
        // The flag is cleared after "Sub\" was reported but before it is entered, so the walk has
        // to read it after the handler returns, not before.
        w.onFolder = [&](const std::string&) { w.walker->bolIncludeSubDirs = false; };
        w.Run(d.Path());
        EXPECT_EQ(w.events, std::vector<std::string>{"O " + r + "Sub\\"});
    }
}

TEST(Walk, HandlerDeletingTheFolderItWasToldAboutLeavesNothingToWalk) {
    TempDir d;
    MakeTree(d, {"Weg\\a.mp3", "Weg\\Tief\\b.mp3", "Bleibt\\c.mp3"});
    Walk w("*", true);
    w.onFolder = [](const std::string& v) {
        // The closing backslash is cut off before the folder is removed. The walk then finds "Weg"
        // gone when it goes to enter it, and must carry on with the rest of the outer listing.
        if (v.find("\\Weg\\") != std::string::npos) RemoveTree(v.substr(0, v.size() - 1));
    };
    w.Run(d.Path());
    const std::string r = d.Path() + "\\";
    EXPECT_EQ(w.Sorted(), (std::set<std::string>{"O " + r + "Weg\\", "O " + r + "Bleibt\\",
                                                 "D " + r + "Bleibt\\c.mp3"}));
}

TEST(Walk, DroppedOrReplacedReferenceReachesNoHandler) {
    TempDir d;
    MakeTree(d, {"a.mp3", "b.mp3", "c.mp3", "Sub\\d.mp3", "Sub\\e.mp3"});
    {
        Walk w("*.mp3", true);
        // A weak pointer watches the object without keeping it alive, so it can tell whether the
        // running walk does.
        std::weak_ptr<clsSuche> alive = w.walker;
        std::shared_ptr<clsSuche> s = std::move(w.walker); // only the walk itself holds it
        bool aliveDuring = false;
        w.onFile = [&](const std::string&) {
            // Both the reference and the last outside pointer go while Suchen is still on the
            // stack. The object must outlive that call, yet b.mp3, c.mp3 and the files in Sub may
            // reach no handler.
            w.ref.Drop();
            s.reset();
            aliveDuring = !alive.expired();
        };
        std::string folder = d.Path();
        // Called through a plain pointer because s is emptied during the call.
        clsSuche* raw = s.get();
        raw->Suchen(folder);
        EXPECT_EQ(w.events.size(), 1u);
        EXPECT_TRUE(aliveDuring);
    }
    {
        Walk w("*.mp3", true);
        int other = 0;
        w.onFile = [&](const std::string&) {
            // The new handlers belong to the new object. The old walk's remaining finds may go
            // neither to them nor to the replaced ones, so other stays 0.
            w.ref.Set(clsSuche::New(),
                      {[&](const std::string&, const std::string&) { ++other; }, nullptr});
        };
        w.Run(d.Path());
        EXPECT_EQ(w.events.size(), 1u);
        EXPECT_EQ(other, 0);
    }
}

TEST(Walk, ACancelOfTheCallersRunStopsItsWalksAtTheNextEntry) {
    TempDir d, other;
    MakeTree(d, {"a.mp3", "b.mp3", "Sub\\c.mp3", "Sub\\d.mp3", "Sub\\Tief\\e.mp3"});
    MakeTree(other, {"x.mp3", "y.mp3"});
    platform::Runs runs;
    Walk w("*", true);
    w.onFile = [&](const std::string&) { runs.CancelAll(); };
    w.onFolder = w.onFile;
    EXPECT_EQ(w.RunFor(d.Path(), runs.Start()).size(), 1u);
    // A walk for a new run afterwards runs in full.
    w.onFile = nullptr;
    w.onFolder = nullptr;
    w.events.clear();
    EXPECT_EQ(w.RunFor(d.Path(), runs.Start()).size(), 7u); // 5 files, 2 folders

    // A walk of the same object for a run started after the cancel, inside
    // the cancelled walk, runs in full; the cancelled one stays stopped.
    w.events.clear();
    bool once = false;
    w.onFile = [&](const std::string&) {
        // exchange returns the old value: false at the first find, which goes on to cancel, and
        // true afterwards. Without it the nested walk's own finds would cancel and start walks
        // again.
        if (std::exchange(once, true)) return;
        // Cancelling comes before Start, so the nested walk's ticket belongs to a run that the
        // cancel didn't touch.
        runs.CancelAll();
        w.RunFor(other.Path(), runs.Start());
    };
    w.onFolder = w.onFile;
    // Kept in a variable because the same cancelled ticket is used again below, with a different
    // search object: the cancel goes with the run, not with the object.
    const platform::Runs::Ticket outer = runs.Start();
    w.RunFor(d.Path(), outer);
    EXPECT_EQ(w.events.size(), 3u); // the first find, then the two of the nested walk
    // Any walk for the cancelled run reports nothing.
    Walk late("*", true);
    EXPECT_TRUE(late.RunFor(other.Path(), outer).empty());
}

namespace {
LRESULT CALLBACK CountingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // The user data holds a pointer to the test's counter. It is still null while the window is
    // being created, so it is followed only for WM_APP, which the test posts after setting it.
    if (msg == WM_APP) ++*reinterpret_cast<int*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    return DefWindowProcA(h, msg, wp, lp);
}
} // namespace

TEST(Walk, PendingWindowEventsRunBeforeEachEntry) {
    TempDir d;
    MakeTree(d, {"a.mp3", "b.mp3", "c.mp3"});
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KwWalkProbe";
    RegisterClassA(&wc);
    // A message-only window is never shown but has its posted messages put in this thread's queue,
    // so they are handled only if the walk, running on the same thread, dispatches them.
    HWND probe = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 wc.hInstance, nullptr);
    int handled = 0;
    SetWindowLongPtrA(probe, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&handled));
    Walk w("*.mp3", false);
    // One message waits before the walk, and each find posts the next one.
    std::vector<int> handledAtFind;
    w.onFile = [&](const std::string&) {
        handledAtFind.push_back(handled);
        PostMessageA(probe, WM_APP, 0, 0);
    };
    PostMessageA(probe, WM_APP, 0, 0);
    w.Run(d.Path());
    // The waiting message makes the count 1 at the first find, which posts the message that makes
    // it 2 at the second, and so on. Handling events only once at the start would give 1, 1, 1,
    // and not at all 0, 0, 0.
    EXPECT_EQ(handledAtFind, (std::vector<int>{1, 2, 3}));
    DestroyWindow(probe);
}
