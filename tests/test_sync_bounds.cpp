// The mirror touches nothing outside its two folders: roots typed in odd
// ways, links below the target, names the code page cannot hold, one folder
// under two names, and folders that cannot be read, on real folders.
#include "SyncSupport.h"

#include "App.h"
#include "res/resource.h"
#include "storage/Settings.h"
#include "sync/frmSynchronizer.h"

#include <algorithm>

using namespace kwtest;
using V = std::vector<std::string>;

namespace {
const V kNull{"0", "0", "0", "0"};
const char kNested[] = "Die beiden Verzeichnisse dürfen nicht ineinander liegen";
const char kSkipped[] =
    "Folgendes wurde nicht abgeglichen; darunter wurde im Zielverzeichnis nichts gelöscht:";

// The lines of the message that tells what was left out, after its first,
// sorted (the file system lists in an order of its own).
V Left(const std::vector<platform::MessageBoxCall>& calls) {
    if (calls.size() != 1) return {std::to_string(calls.size()) + " boxes"};
    const std::string& text = calls[0].text;
    V lines;
    for (size_t start = 0;;) {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    if (lines.front() != kSkipped) return {text};
    lines.erase(lines.begin());
    std::sort(lines.begin(), lines.end());
    return lines;
}
} // namespace

class SyncBounds : public SyncTest {};

TEST_F(SyncBounds, RootsAreTakenAsTheFileSystemTakesThem) {
    // Each of these names the reference folder; the walk must list it, or
    // every target file would seem to have no counterpart.
    const std::string r = ref.Path();
    const std::string name = r.substr(r.find_last_of('\\') + 1);
    std::string slashes = r;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    for (const std::string& box : {r + " ", r + ".", r + "\\..\\" + name, slashes, r + "\\ "}) {
        EmptyFolder(ref.Path());
        EmptyFolder(dest.Path());
        boxes.calls.clear();
        WriteFile(ref / "a.mp3", "neu");
        WriteFile(ref / "Pop\\b.mp3", "b");
        WriteFile(dest / "a.mp3", "alt");
        SetWriteTime(dest / "a.mp3", Plus(WriteTime(ref / "a.mp3"), -3600));
        WriteFile(dest / "weg.mp3", "weg");
        Run(box, dest.Path());
        EXPECT_TRUE(boxes.calls.empty()) << '"' << box << '"';
        EXPECT_EQ(Counters(), (V{"1", "1", "1", "0"})) << '"' << box << '"';
        EXPECT_EQ(Tree(dest.Path()), (V{"a.mp3", "Pop\\", "Pop\\b.mp3"})) << '"' << box << '"';
        // (The profile functions drop blanks at the ends of a value.)
        EXPECT_EQ(ReadSetting(SettingReference), box.substr(0, box.find_last_not_of(' ') + 1))
            << "the settings keep what was typed";
        EXPECT_EQ(Text(Item(IDC_SYNC_TXTREFERENZVERZEICHNIS)), box);
    }
}

TEST_F(SyncBounds, LinksBelowTheTargetLeadNowhere) {
    TempDir foreign1, foreign2, foreign3;
    WriteFile(foreign1 / "alt.mp3", "fremd1");
    WriteFile(foreign2 / "x.mp3", "fremd2");
    WriteFile(foreign3 / "z.mp3", "fremd3");
    WriteFile(ref / "Pop\\neu.mp3", "neu");
    WriteFile(ref / "a.mp3", "a");
    // A link where the reference has a folder, one where it has none, and a
    // folder without counterpart that holds a link.
    ASSERT_TRUE(MakeLink(dest / "Pop", foreign1.Path()));
    ASSERT_TRUE(MakeLink(dest / "Extra", foreign2.Path()));
    WriteFile(dest / "Alt\\y.mp3", "y");
    ASSERT_TRUE(MakeLink(dest / "Alt\\tief", foreign3.Path()));
    const V foreign[] = {Tree(foreign1.Path()), Tree(foreign2.Path()), Tree(foreign3.Path())};

    Run(ref.Path(), dest.Path());
    EXPECT_EQ(Tree(foreign1.Path()), foreign[0]) << "nothing copied or deleted through a link";
    EXPECT_EQ(ReadFile(foreign1 / "alt.mp3"), "fremd1");
    EXPECT_EQ(Tree(foreign2.Path()), foreign[1]);
    EXPECT_EQ(Tree(foreign3.Path()), foreign[2]);
    // The links stay; the rest of the folder that holds one goes entry by entry.
    EXPECT_EQ(Tree(dest.Path()), (V{"a.mp3", "Alt\\", "Alt\\tief\\", "Extra\\", "Pop\\"}));
    EXPECT_EQ(Counters(), (V{"1", "1", "0", "0"}));
    EXPECT_EQ(Left(boxes.calls), (V{dest / "Alt\\tief\\", dest / "Extra\\", dest / "Pop\\"}));
    EXPECT_TRUE(Idle());
}

TEST_F(SyncBounds, NamesOutsideTheCodePageNeverReachOtherFiles) {
    // The roots lie one level down, so that what a lossy name would point to
    // ("..\x" for "..＼x") lies beside them, where nothing may change.
    const std::string origin = ref / "Quelle", targetRoot = dest / "Ziel";
    WriteFile(ref / "geheim.mp3", "GEHEIM");
    ASSERT_TRUE(MakeWideFolder(ref.Path(), L"Quelle"));
    ASSERT_TRUE(MakeWideFile(origin, L"..\xFF3Cgeheim.mp3", "echt"));
    WriteFile(dest / "x\\bleibt.mp3", "bleibt");
    for (const char* f : {"a1\\eins.mp3", "a2\\zwei.mp3"}) {
        WriteFile(origin + "\\" + f, "r");
        WriteFile(targetRoot + "\\" + f, "r");
        SetWriteTime(targetRoot + "\\" + f, WriteTime(origin + "\\" + f));
    }
    // "a＊" would be the wildcard "a*", "..＼x" the folder beside the target.
    ASSERT_TRUE(MakeWideFolder(targetRoot, L"a\xFF0A"));
    ASSERT_TRUE(MakeWideFile(targetRoot, L"a\xFF0A\\drin.mp3", "d"));
    ASSERT_TRUE(MakeWideFolder(targetRoot, L"..\xFF3Cx"));
    ASSERT_TRUE(MakeWideFile(targetRoot, L"..\xFF3Cx\\drin.mp3", "d"));
    // One folder of such a name on both sides is the same folder.
    for (const std::string& root : {origin, targetRoot}) {
        ASSERT_TRUE(MakeWideFolder(root, L"x\x4E00y"));
        ASSERT_TRUE(MakeWideFile(root, L"x\x4E00y\\lied.mp3", "l"));
    }

    Run(origin, targetRoot);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(ReadFile(dest / "x\\bleibt.mp3"), "bleibt") << "nothing beside the target goes";
    EXPECT_EQ(ReadFile(ref / "geheim.mp3"), "GEHEIM");
    const V tree = Tree(targetRoot);
    for (const char* kept : {"a1\\eins.mp3", "a2\\zwei.mp3", "x?y\\lied.mp3"})
        EXPECT_NE(std::find(tree.begin(), tree.end(), kept), tree.end()) << kept;
    EXPECT_EQ(std::count_if(tree.begin(), tree.end(),
                            [](const std::string& e) { return e.back() == '\\'; }),
              3)
        << "the folders named with a fullwidth star and backslash go, by their own names only";
    // The reference file came from inside the reference, by its short name.
    for (const std::string& e : tree)
        if (e.back() != '\\') {
            EXPECT_NE(ReadFile(targetRoot + "\\" + e), "GEHEIM") << e;
        }
    EXPECT_EQ(Counters(), (V{"1", "0", "0", "2"}));
}

TEST_F(SyncBounds, OneFolderUnderTwoNamesIsNestedWhereItIs) {
    // N: is a second name for a folder of the build tree: "N:\…" and
    // "Z:\…\syncdrive-n\…" are the same folders.
    const std::string base =
        "N:\\kw" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount());
    ASSERT_TRUE(CreateDirectoryA(base.c_str(), nullptr)) << "drive N: missing?";
    struct Cleanup {
        std::string path;
        ~Cleanup() { RemoveTree(path); }
    } cleanup{base};
    const std::string target = base + "\\Langer Zielordner";
    const std::string origin = target + "\\Quelle";
    WriteFile(origin + "\\a.mp3", "a");
    WriteFile(target + "\\beiseite.mp3", "b");
    ASSERT_TRUE(MakeLink(base + "\\Verweis", target));
    char shortName[MAX_PATH] = {};
    ASSERT_NE(GetShortPathNameA(origin.c_str(), shortName, MAX_PATH), 0u);
    const std::string zTarget = ZPath(target), zSource = ZPath(origin);
    ASSERT_FALSE(zTarget.empty());
    const V before = Tree(target);

    struct Case {
        std::string reference, target;
    } cases[] = {
        {origin, zTarget},                     // a second drive letter
        {zSource, target},                     // the other way round
        {shortName, target},                   // an 8.3 name on the way
        {base + "\\Verweis\\Quelle", zTarget}, // a link on the way
        {target, base + "\\Verweis\\Quelle"},  // the target inside the reference
    };
    for (const auto& c : cases) {
        boxes.calls.clear();
        Run(c.reference, c.target);
        EXPECT_EQ(boxes.Texts(), V{kNested}) << c.reference << " | " << c.target;
        EXPECT_EQ(Tree(target), before) << c.reference << " | " << c.target;
        EXPECT_EQ(ReadSetting(SettingReference), "") << "nothing stored";
        EXPECT_TRUE(Idle());
    }
    // One folder under two names is no nesting: the run finds all equal.
    boxes.calls.clear();
    Run(origin, zSource);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(Counters(), kNull);
    EXPECT_EQ(Tree(target), before);
}

TEST_F(SyncBounds, NothingIsDeletedBelowAReferenceFolderThatCouldNotBeRead) {
    WriteFile(ref / "Pop\\a.mp3", "a");
    WriteFile(ref / "b.mp3", "b");
    WriteFile(dest / "Pop\\x.mp3", "x");
    WriteFile(dest / "Pop\\Tief\\y.mp3", "y");
    WriteFile(dest / "weg.mp3", "weg");
    // Pop is listed, then gone before the walk gets into it: a share that
    // drops, a stick that is pulled.
    bool moved = false;
    {
        EventsProbe probe([&] {
            if (!moved && W() && W()->Mode() == 1)
                moved = MoveFileA((ref / "Pop").c_str(), (ref / "Pop_weg").c_str()) != FALSE;
        });
        Run(ref.Path(), dest.Path());
    }
    ASSERT_TRUE(moved);
    EXPECT_EQ(Tree(dest.Path()),
              (V{"b.mp3", "Pop\\", "Pop\\Tief\\", "Pop\\Tief\\y.mp3", "Pop\\x.mp3"}));
    EXPECT_EQ(Counters(), (V{"1", "1", "0", "0"}));
    EXPECT_EQ(Left(boxes.calls), V{ref / "Pop\\"});
    EXPECT_TRUE(Idle());
}

TEST_F(SyncBounds, AnEntryWhoseCounterpartCannotBeQueriedIsToldNeverSkippedInSilence) {
    // Paths longer than the 8-bit calls take: the counterpart of an entry of
    // the shorter root cannot be queried below the longer one.
    const std::string longName = "Ein recht langer Name einer Datei zur Probe.mp3";
    const std::string longFolder = "Ein recht langer Name eines Ordners";
    auto deep = [](const TempDir& d) {
        const std::string root = d.Path() + "\\" + std::string(225 - d.Path().size(), 't');
        CreateDirectoryA(root.c_str(), nullptr);
        return root;
    };
    {
        // The reference lies deep: target entries are kept and named.
        const std::string origin = deep(ref);
        WriteFile(dest / longName, "lang");
        WriteFile(dest / (longFolder + "\\x.mp3"), "x");
        WriteFile(dest / "weg.mp3", "weg");
        // The reference is empty: the run asks before it deletes.
        boxes.answer = IDYES;
        Run(origin, dest.Path());
        ASSERT_FALSE(boxes.calls.empty());
        EXPECT_EQ(boxes.calls[0].text, "Das Referenzverzeichnis ist leer. Sollen im "
                                       "Zielverzeichnis 1 Datei und 0 Verzeichnisse gelöscht "
                                       "werden?");
        boxes.calls.erase(boxes.calls.begin());
        boxes.answer = IDOK;
        EXPECT_EQ(Left(boxes.calls),
                  (V{origin + "\\" + longName, origin + "\\" + longFolder + "\\"}));
        EXPECT_EQ(Counters(), (V{"0", "1", "0", "0"}));
        EXPECT_EQ(Tree(dest.Path()), (V{longName, longFolder + "\\", longFolder + "\\x.mp3"}));
        EXPECT_TRUE(Idle());
    }
    EmptyFolder(ref.Path());
    EmptyFolder(dest.Path());
    boxes.calls.clear();
    {
        // The target lies deep: the copy is tried, and its failure told.
        const std::string target = deep(dest);
        WriteFile(ref / longName, "lang");
        Run(ref.Path(), target);
        EXPECT_EQ(boxes.Texts(), V{"Fehler beim kopieren"});
        EXPECT_EQ(Counters(), (V{"0", "0", "0", "0"}));
        EXPECT_TRUE(Tree(target).empty()) << "no copy left under a name of its own";
        EXPECT_TRUE(Idle());
    }
}
