/*
 * Drives the index builder through its real window controls and compares the index file, the
 * result list, the message boxes and the main window's counts with what the files on disk call
 * for. A test lays out files in two temporary trees, often writes an earlier index, opens the
 * window, checks rows and clicks the button; the click returns once the build has ended, so the
 * checks can follow directly. The build handles messages while it walks, so input posted before
 * that click, or sent from a PointsAfterFirst callback, lands in the middle of the walk. The
 * cancel, close and search tests depend on this. Expected files are compared byte for byte, and
 * the last test holds the sort order they use against a list box of Windows itself.
 */
#include "TestSupport.h"

#include "App.h"
#include "app/frmMain.h"
#include "indexer/Finds.h"
#include "indexer/Sources.h"
#include "indexer/frmIndex.h"
#include "platform/CodePage.h"
#include "platform/Failure.h"
#include "res/resource.h"

#include <algorithm>

using namespace kwtest;

namespace {

// The index builder over real folders: the scripted network offers two
// temporary trees as shares of SERVER, besides one share of this computer and
// one that cannot be reached.
class IndexWindow : public AppTest {
  protected:
    // The network has to be set before Open(), because the window fills its rows from the sources
    // found at that moment. The platform gets a pointer to net, so a test may still add names to
    // it before opening the window.
    void SetUp() override {
        AppTest::SetUp();
        net.names = {"\\\\MEDIA\\Musik", tree1.Path(), tree2.Path(), "\\\\SERVER\\Musik"};
        platform::SetNetworkForTests(&net);
    }
    // The base is torn down while the scripted network is still in place. The pointer must then be
    // taken back, since net dies with the fixture.
    void TearDown() override {
        AppTest::TearDown();
        platform::SetNetworkForTests(nullptr);
    }

    // A function that returns a value cannot use ASSERT_NE, so a null window is reported here and
    // still handed to the caller, who would then fail at f->Item.
    frmIndex* Open() {
        App::Get().ShowIndex();
        frmIndex* f = App::Get().Index();
        EXPECT_NE(f, nullptr);
        return f;
    }
    frmMain* StartMain() {
        App::Get().StartMain();
        return App::Get().Main();
    }
    // The row of a tree, and the folder text its finds start with.
    std::string Row(int i) const { return Tree(i).Path(); }
    std::string Root(int i) const { return Tree(i).Path() + "\\"; }
    const TempDir& Tree(int i) const { return i == 0 ? tree1 : tree2; }
    // Compares the whole text with case. A missing row gives -1, which LB_SETCURSEL takes as "no
    // selection", so a mistyped name checks nothing.
    static int RowOf(frmIndex* f, const std::string& text) {
        auto rows = ListRows(f->Item(IDC_INDEX_LSTLAUFWERKE));
        auto it = std::find(rows.begin(), rows.end(), text);
        return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    }
    // Checks a row the way a user does: select it, press Space.
    static void Check(frmIndex* f, int row) {
        // The messages are sent, not posted, so the row has changed when this returns. Space
        // toggles: a second call for the same row takes the check away again.
        HWND list = f->Item(IDC_INDEX_LSTLAUFWERKE);
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
        SendMessageA(list, WM_KEYUP, VK_SPACE, 0);
    }
    static std::vector<std::string> Results(frmIndex* f) {
        return ListRows(f->Item(IDC_INDEX_LSTSUCHERGEBNISSE));
    }
    // One button serves for both start and cancel, so its caption and the status text tell whether
    // a build runs: "&Suchen" and "bereit" at rest, "Abbrechen" and "suche" during a walk.
    static void ExpectIdle(frmIndex* f) {
        EXPECT_EQ(Text(f->Item(IDC_INDEX_CMDSUCHEN)), "&Suchen");
        EXPECT_EQ(Text(f->Item(IDC_INDEX_LBLSTATUS)), "bereit");
    }
    // The last line gets its line end too, as in the index file, and an empty list gives an empty
    // string.
    static std::string Lines(const std::vector<std::string>& v) {
        std::string s;
        for (const auto& l : v)
            s += l + "\r\n";
        return s;
    }
    // The lines in the order the index is written in (a sorted list box's).
    static std::string SortedLines(const std::vector<std::string>& v) {
        // Sorts with the program's own MakeFind and SortUnique, so a comparison with this shows
        // which lines are there, not that their order is right. The FindOrder test at the end of
        // the file checks the order.
        platform::CaseTable cases;
        std::vector<Find> order;
        for (const auto& e : v)
            order.push_back(MakeFind(e));
        SortUnique(order, cases);
        std::vector<std::string> sorted;
        for (const auto& o : order)
            sorted.push_back(o.text);
        return Lines(sorted);
    }
    // Takes only lines that end in CR LF: "a\r\nb" gives just "a". This fits files the builder
    // wrote, not the hand-written ones that lack the last line end.
    static std::vector<std::string> IndexLines(const std::string& bytes) {
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(bytes.substr(at, end - at));
        return lines;
    }
    // Meant for a freshly opened window: the rows and the "add" box are toggled, not set, so a
    // second call on the same window would clear them. The idle check can follow at once because
    // Click comes back after the walk.
    void Build(frmIndex* f, const std::vector<std::string>& rows, bool addTo = false) {
        for (const auto& r : rows)
            Check(f, RowOf(f, r));
        if (addTo) Click(f->Item(IDC_INDEX_CHKLOESCHEN));
        Click(f->Item(IDC_INDEX_CMDSUCHEN));
        ExpectIdle(f);
    }

    ScriptedShares net;
    TempDir tree1, tree2;
};

} // namespace

// Pins the state of a window just opened: captions, styles, rows and nothing checked. The later
// tests rely on it, since Check and Build toggle from an unchecked start.
TEST_F(IndexWindow, LoadsWithItsControlsAndTheSources) {
    frmIndex* f = Open();
    EXPECT_EQ(Text(f->Hwnd()), "Index erstellen");
    EXPECT_TRUE(IsWindowVisible(f->Hwnd()));
    const LONG style = GetWindowLongA(f->Hwnd(), GWL_STYLE);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_EQ(GetWindow(f->Hwnd(), GW_OWNER), App::Get().Owner()); // no taskbar button
    EXPECT_NE(SendMessageA(f->Hwnd(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(Text(f->Item(IDC_INDEX_LBLSUCHENIN)), "Suchen in:");
    EXPECT_EQ(Text(f->Item(IDC_INDEX_LBLSTATUSB)), "Status:");
    EXPECT_EQ(Text(f->Item(IDC_INDEX_LBLSUCHERGEBNISSE)), "Suchergebnisse:");
    EXPECT_EQ(Text(f->Item(IDC_INDEX_CHKLOESCHEN)), "zu bestehendem Index hinzuf\xFCgen");
    EXPECT_EQ(SendMessageA(f->Item(IDC_INDEX_CHKLOESCHEN), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(GetWindowLongA(f->Item(IDC_INDEX_CMDSUCHEN), GWL_STYLE) & BS_DEFPUSHBUTTON,
              BS_DEFPUSHBUTTON);
    ExpectIdle(f);
    auto rows = ListRows(f->Item(IDC_INDEX_LSTLAUFWERKE));
    // The rows must be the source list unchanged and in its order. The scripted network names the
    // SERVER share last, so it has to be the last row.
    EXPECT_EQ(rows, SearchSources());
    EXPECT_EQ(rows.back(), "\\\\SERVER\\Musik");
    // The scripted network offers this share as well, but it belongs to this computer and must not
    // become a row.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "\\\\MEDIA\\Musik"), 0);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "A:\\"), 0); // the floppy drive
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        EXPECT_FALSE(f->Checked(i));
    EXPECT_TRUE(Results(f).empty());
}

// The keys are posted to the list rather than sent, so they pass through the message queue as
// typed ones do.
TEST_F(IndexWindow, TheFirstRowIsReadyForTheKeyboardWhenItOpens) {
    frmIndex* f = Open();
    HWND list = f->Item(IDC_INDEX_LSTLAUFWERKE);
    // The focus may arrive only while messages are handled, so the test pumps until it is there;
    // keys posted earlier would prove nothing about the opening state.
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == list; }));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    // Space checks the first row, Down goes on to the second.
    PostMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
    PostMessageA(list, WM_KEYUP, VK_SPACE, 0);
    PostMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(list, WM_KEYUP, VK_DOWN, 0);
    // Posted messages keep their order, so once the selection stands on row 1 the Space before it
    // has been handled, and the two checks below need no wait of their own.
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == 1; }));
    EXPECT_TRUE(f->Checked(0));
    EXPECT_FALSE(f->Checked(1));
}

TEST_F(IndexWindow, SpaceAndAClickOnTheBoxToggleARow) {
    frmIndex* f = Open();
    HWND list = f->Item(IDC_INDEX_LSTLAUFWERKE);
    const int row = RowOf(f, Row(0));
    Check(f, row);
    EXPECT_TRUE(f->Checked(row));
    Check(f, row);
    EXPECT_FALSE(f->Checked(row));

    RECT r;
    // The rectangle is in client coordinates of the list, as the mouse messages are, so its values
    // can go into lParam unchanged.
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    const int midY = (r.top + r.bottom) / 2;
    auto click = [&](int x) {
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, midY));
        SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(x, midY));
    };
    // The row is unchecked at this point after two presses of Space, so a click that has an effect
    // leaves it checked.
    click(r.left + 6); // on the box
    EXPECT_TRUE(f->Checked(row));
    // The row stays checked from the click before; a toggle here would clear it.
    click(r.right - 5); // on the text: selects, does not toggle
    EXPECT_TRUE(f->Checked(row));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), row);
}

TEST_F(IndexWindow, BuildWritesAllFindsSortedOnceAtTheEnd) {
    WriteFile(Tree(0) / "lied.mp3", "x");
    WriteFile(Tree(0) / "Rock\\Lied.MP3", "x");
    WriteFile(Tree(0) / "Liste.m3u", "x");
    // The folder's own name matches the pattern too. It must be walked like any other folder, yet
    // not show up as a find.
    WriteFile(Tree(0) / "Alben.mp3\\\xC4rger.mp3", "x");
    WriteFile(Tree(0) / "x.mp3.txt", "x");
    WriteFile(Tree(0) / "cover.jpg", "x");
    WriteFile(Tree(1) / "Zebra.mp3", "x");
    WriteFile(Tree(1) / "apfel.MP3", "x");
    WriteIndex("Q:\\alt.mp3\r\n");
    frmMain* m = StartMain();
    frmIndex* f = Open();
    // The rows are checked in reverse, so an index written in the order of checking would come out
    // wrong.
    Check(f, RowOf(f, Row(1)));
    Check(f, RowOf(f, Row(0)));
    Click(f->Item(IDC_INDEX_CMDSUCHEN));
    ExpectIdle(f);
    const std::string a = Root(0), b = Root(1);
    // Written in the expected order by hand, with the first tree ahead of the second; this holds
    // while the first tree's path sorts first.
    const std::vector<std::string> finds = {
        a + "Alben.mp3\\\xC4rger.mp3", a + "lied.mp3",  a + "Liste.m3u",
        a + "Rock\\Lied.MP3",          b + "apfel.MP3", b + "Zebra.mp3"};
    std::vector<std::string> expected = finds;
    // The order of a sorted list box.
    HWND sorted = CreateWindowExA(0, "LISTBOX", "", LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    // Added back to front, so that the right order can only come from the list box's own sorting.
    for (auto it = finds.rbegin(); it != finds.rend(); ++it)
        SendMessageA(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it->c_str()));
    EXPECT_EQ(Results(f), ListRows(sorted));
    DestroyWindow(sorted);
    // The earlier line Q:\alt.mp3 has to be gone, as a build without the "add" box replaces the
    // index.
    EXPECT_EQ(ReadFile(IndexPath()), Lines(expected));
    EXPECT_EQ(Text(m->Item(IDC_MAIN_LBLSUCHBEGRIFF)), "Suchen unter 5 MP3s und 1 M3Us");
    EXPECT_TRUE(boxes.calls.empty());

    // The next click starts a new build with an empty list.
    WriteFile(Tree(1) / "neu.mp3", "x");
    // Both rows are still checked from the first build. The list must hold 7 finds, the 6 from
    // before and the new one; a list that was not emptied would hold 13.
    Click(f->Item(IDC_INDEX_CMDSUCHEN));
    EXPECT_EQ(Results(f).size(), 7u);
    EXPECT_EQ(Text(m->Item(IDC_MAIN_LBLSUCHBEGRIFF)), "Suchen unter 6 MP3s und 1 M3Us");
}

// The index is changed after the main window has read it with one line. The click must leave the
// file as it is, not empty it, and still make the main window count anew: 2 MP3s and 1 M3U.
TEST_F(IndexWindow, NoRowCheckedWritesNothingButRefreshesTheCounts) {
    WriteIndex("Q:\\a.mp3\r\n");
    frmMain* m = StartMain();
    frmIndex* f = Open();
    WriteIndex("Q:\\a.mp3\r\nQ:\\b.mp3\r\nQ:\\c.m3u\r\n");
    Click(f->Item(IDC_INDEX_CMDSUCHEN));
    ExpectIdle(f);
    EXPECT_EQ(ReadFile(IndexPath()), "Q:\\a.mp3\r\nQ:\\b.mp3\r\nQ:\\c.m3u\r\n");
    EXPECT_EQ(Text(m->Item(IDC_MAIN_LBLSUCHBEGRIFF)), "Suchen unter 2 MP3s und 1 M3Us");
}

// Finding nothing is a finished build, unlike a cancelled one: the earlier index gives way to a
// file of zero bytes. The unreadable share adds no kept lines, because the earlier index has none
// below it.
TEST_F(IndexWindow, BuildFindingNothingLeavesAnEmptyIndex) {
    WriteFile(Tree(0) / "nur.txt", "x");
    WriteIndex("Q:\\a.mp3\r\n");
    frmIndex* f = Open();
    Check(f, RowOf(f, Row(0)));
    Check(f, RowOf(f, "\\\\SERVER\\Musik")); // cannot be read: named, and it had no lines
    Click(f->Item(IDC_INDEX_CMDSUCHEN));
    ExpectIdle(f);
    EXPECT_TRUE(FileExists(IndexPath()));
    EXPECT_EQ(ReadFile(IndexPath()), "");
    EXPECT_FALSE(FileExists(IndexPath() + ".tmp"));
}

// A cancelled build must leave nothing behind: no finds in the list, the old index on disk and the
// old count of 1 in the main window.
TEST_F(IndexWindow, CancelStopsTheBuildAndKeepsThePreviousIndex) {
    for (int i = 0; i < 50; ++i) {
        char name[32];
        snprintf(name, sizeof name, "Ordner\\Lied%d.mp3", i);
        WriteFile(Tree(0) / name, "x");
    }
    // The second source has ten entries of its own: a walk of it after the
    // cancel would come to a point at each.
    for (int i = 0; i < 10; ++i)
        WriteFile(Tree(1) / ("Zweite" + std::to_string(i) + ".mp3"), "x");
    WriteIndex("Q:\\alt.mp3\r\n");
    frmMain* m = StartMain();
    frmIndex* f = Open();
    Check(f, RowOf(f, Row(0)));
    Check(f, RowOf(f, Row(1)));
    HWND cmd = f->Item(IDC_INDEX_CMDSUCHEN);
    // At the walk's first entry the window shows the build, and the user
    // clicks again. A walk that ran on would come to a point at every further
    // entry, of the first source or of the second.
    std::string status, button;
    // The outer click starts the build and does not return until it ends. The inner one runs from
    // within the walk, at its first point, so the texts are read there and kept in variables for
    // the checks below.
    const int more = PointsAfterFirst([&] { Click(cmd); },
                                      [&] {
                                          status = Text(f->Item(IDC_INDEX_LBLSTATUS));
                                          button = Text(cmd);
                                          Click(cmd);
                                      });
    EXPECT_EQ(status, "suche");
    EXPECT_EQ(button, "Abbrechen");
    // A few points may still pass while the walk unwinds. One that ran on would come to dozens, as
    // the first source alone has 50 files.
    EXPECT_TRUE(more >= 0 && more <= 3) << more << " points after the cancel";
    ExpectIdle(f);
    EXPECT_TRUE(Results(f).empty());
    EXPECT_EQ(ReadFile(IndexPath()), "Q:\\alt.mp3\r\n");
    EXPECT_EQ(Text(m->Item(IDC_MAIN_LBLSUCHBEGRIFF)), "Suchen unter 1 MP3s und 0 M3Us");

    // Another click after the cancel builds as usual.
    Click(cmd);
    // The rows stay checked over the cancel, so both sources are found in full: 50 and 10 files.
    EXPECT_EQ(Results(f).size(), 60u);
    EXPECT_EQ(Text(m->Item(IDC_MAIN_LBLSUCHBEGRIFF)), "Suchen unter 60 MP3s und 0 M3Us");
}

// Two builds are on the stack at once here. The inner one must finish and write its index, and the
// cancelled outer one must then return without clearing or adding to the result.
TEST_F(IndexWindow, ANewBuildStartedRightAfterACancelRunsInsideTheOldOne) {
    WriteFile(Tree(0) / "a.mp3", "x");
    WriteFile(Tree(0) / "Sub\\b.m3u", "x");
    WriteIndex("Q:\\alt.mp3\r\n");
    frmIndex* f = Open();
    Check(f, RowOf(f, Row(0)));
    HWND cmd = f->Item(IDC_INDEX_CMDSUCHEN);
    PostMessageA(cmd, BM_CLICK, 0, 0); // cancels
    PostMessageA(cmd, BM_CLICK, 0, 0); // starts again, nested in the cancelled walk
    // Starts the first build, whose message handling takes the two posted clicks in order. When
    // this returns, both builds are over and the window must be idle.
    Click(cmd);
    ExpectIdle(f);
    const std::vector<std::string> finds = {Root(0) + "a.mp3", Root(0) + "Sub\\b.m3u"};
    EXPECT_EQ(Results(f), finds);
    EXPECT_EQ(ReadFile(IndexPath()), Lines(finds));
}

TEST_F(IndexWindow, ClosingTheWindowDuringABuildCancelsIt) {
    WriteFile(Tree(0) / "a.mp3", "x");
    WriteIndex("Q:\\alt.mp3\r\n");
    frmIndex* f = Open();
    Check(f, RowOf(f, Row(0)));
    // Posted before the build starts, so it is still in the queue when the walk first handles
    // messages, and the window closes in the middle of its own click.
    PostMessageA(f->Hwnd(), WM_CLOSE, 0, 0);
    Click(f->Item(IDC_INDEX_CMDSUCHEN));
    // The window is gone, so f must not be used again until Open() gives a new one.
    EXPECT_EQ(App::Get().Index(), nullptr);
    EXPECT_EQ(ReadFile(IndexPath()), "Q:\\alt.mp3\r\n");
    EXPECT_FALSE(FileExists(IndexPath() + ".tmp"));

    // Opened again, it is loaded anew.
    f = Open();
    // Nothing is carried over from the closed window, neither the checked row nor any finds.
    ExpectIdle(f);
    EXPECT_FALSE(f->Checked(RowOf(f, Row(0))));
    EXPECT_TRUE(Results(f).empty());
}

// The search text matches both the old and the new path. The result therefore tells which index
// was read: the posted search runs during the walk, before the new file takes the old one's place.
TEST_F(IndexWindow, MainWindowSearchesThePreviousIndexDuringABuild) {
    WriteFile(Tree(0) / "neu.mp3", "x");
    WriteIndex("Q:\\alt\\alt.mp3\r\n");
    frmMain* m = StartMain();
    frmIndex* f = Open();
    Check(f, RowOf(f, Row(0)));
    SetWindowTextA(m->Item(IDC_MAIN_TXTSUCHBEGRIFF), "mp3");
    PostMessageA(m->Item(IDC_MAIN_CMDSUCHEN), BM_CLICK, 0, 0);
    Click(f->Item(IDC_INDEX_CMDSUCHEN));
    EXPECT_EQ(m->Paths(), (std::vector<std::string>{"Q:\\alt\\alt.mp3"}));
    EXPECT_EQ(ReadFile(IndexPath()), Root(0) + "neu.mp3\r\n");
}

// The result list shows the finds of this build alone, while the file also holds the earlier
// lines.
TEST_F(IndexWindow, AddingToTheIndexKeepsEarlierLinesSortedEachPathOnce) {
    WriteFile(Tree(0) / "Neu.mp3", "x");
    WriteFile(Tree(0) / "Beide.mp3", "x");
    const std::string a = Root(0);
    // The earlier index has a blank line, a last line without a line end and a path spelled
    // differently from the file on disk. The blank line must vanish, the last line must be kept,
    // and the path must appear once.
    WriteIndex("Q:\\Zuletzt.mp3\r\n\r\n" + a + "beide.MP3\r\nQ:\\Anfang.m3u");
    frmIndex* f = Open();
    Check(f, RowOf(f, Row(0)));
    Click(f->Item(IDC_INDEX_CHKLOESCHEN));
    ASSERT_EQ(SendMessageA(f->Item(IDC_INDEX_CHKLOESCHEN), BM_GETCHECK, 0, 0), BST_CHECKED);
    Click(f->Item(IDC_INDEX_CMDSUCHEN));
    EXPECT_EQ(Results(f), (std::vector<std::string>{a + "Beide.mp3", a + "Neu.mp3"}));
    // The new spelling of a path found again wins.
    EXPECT_EQ(ReadFile(IndexPath()),
              SortedLines({a + "Beide.mp3", a + "Neu.mp3", "Q:\\Anfang.m3u", "Q:\\Zuletzt.mp3"}));

    // Unchecked again, the index is replaced.
    Click(f->Item(IDC_INDEX_CHKLOESCHEN));
    // The row is still checked, so this build finds the same two files, and the two Q: lines
    // disappear.
    Click(f->Item(IDC_INDEX_CMDSUCHEN));
    EXPECT_EQ(ReadFile(IndexPath()), a + "Beide.mp3\r\n" + a + "Neu.mp3\r\n");
}

// A missing index counts as an empty one when adding. This differs from an index that exists but
// cannot be read, which stops the write, as the locked file in
// ASourceThatCannotBeReadIsNamedAndKeepsItsLines shows.
TEST_F(IndexWindow, AddingToANewIndexWritesTheFindsWithoutAMessage) {
    WriteFile(Tree(0) / "a.mp3", "x");
    frmIndex* f = Open();
    ASSERT_FALSE(FileExists(IndexPath()));
    Build(f, {Row(0)}, true);
    EXPECT_EQ(ReadFile(IndexPath()), Root(0) + "a.mp3\r\n");
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(IndexWindow, AddingReplacesTheLinesOfTheWalkedSourcesOnly) {
    WriteFile(Tree(0) / "neu.mp3", "x");
    WriteFile(Tree(1) / "bleibt.mp3", "x");
    const std::string a = Root(0), b = Root(1);
    platform::CaseTable cases;
    // A sibling folder whose name starts with the walked one's is no part of it.
    const std::string sibling = Tree(0).Path() + "x\\y.mp3";
    // Of these eight lines five remain. The three below the walked tree whose files do not exist
    // are dropped, the one in capitals too, since paths are matched without regard to case. The
    // missing file in the second tree keeps its line because that source was not checked.
    WriteIndex(Lines({a + "weg.mp3", cases.Upper(std::string_view(a + "Auch weg.mp3")),
                      a + "Ordner\\weg.m3u", a + "neu.mp3", b + "bleibt.mp3",
                      b + "weg, aber nicht gesucht.mp3", sibling, "Q:\\anderswo.mp3"}));
    frmIndex* f = Open();
    Build(f, {Row(0)}, true);
    EXPECT_EQ(ReadFile(IndexPath()),
              SortedLines({a + "neu.mp3", b + "bleibt.mp3", b + "weg, aber nicht gesucht.mp3",
                           sibling, "Q:\\anderswo.mp3"}));
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(IndexWindow, ASourceThatCannotBeReadIsNamedAndKeepsItsLines) {
    const std::string music = "\\\\SERVER\\Musik", listen = "\\\\SERVER\\Hörbücher";
    // Must come before Open(), as rows are read when the window loads.
    net.names.push_back(listen);
    WriteFile(Tree(0) / "neu.mp3", "x");
    const std::string a = Root(0);
    const std::string earlier =
        Lines({music + "\\alt.mp3", "\\\\server\\musik\\Rock\\Liste.m3u",
               listen + "\\Kapitel 1.mp3", a + "weg.mp3", "Q:\\anderswo.mp3"});
    const std::string kept = "Ihre bisherigen Einträge bleiben im Index erhalten.";
    // The lines of an unreadable source stay whether or not the box is checked. With the box
    // clear, lines of sources that were not checked go as usual: in the first case the one below
    // the second share and the one on Q:. The message takes the singular for one source and the
    // plural for two.
    struct Case {
        bool addTo;
        std::vector<std::string> unreadable;
        std::vector<std::string> lines;
        std::string message;
    } cases[] = {
        {false,
         {music},
         {a + "neu.mp3", music + "\\alt.mp3", "\\\\server\\musik\\Rock\\Liste.m3u"},
         "Diese Quelle konnte nicht gelesen werden:\r\n" + music + "\r\n" + kept},
        {true,
         {music},
         {a + "neu.mp3", music + "\\alt.mp3", "\\\\server\\musik\\Rock\\Liste.m3u",
          listen + "\\Kapitel 1.mp3", "Q:\\anderswo.mp3"},
         "Diese Quelle konnte nicht gelesen werden:\r\n" + music + "\r\n" + kept},
        {false,
         {music, listen},
         {a + "neu.mp3", music + "\\alt.mp3", "\\\\server\\musik\\Rock\\Liste.m3u",
          listen + "\\Kapitel 1.mp3"},
         "Diese Quellen konnten nicht gelesen werden:\r\n" + music + "\r\n" + listen + "\r\n" +
             kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + (c.addTo ? " (adding)" : ""));
        WriteIndex(earlier);
        boxes.calls.clear();
        frmIndex* f = Open();
        std::vector<std::string> rows = c.unreadable;
        rows.push_back(Row(0));
        // The unreadable sources are checked along with the readable tree, so each case also
        // proves that one failed source does not hold up the others: neu.mp3 is in every expected
        // index.
        Build(f, rows, c.addTo);
        EXPECT_EQ(ReadFile(IndexPath()), SortedLines(c.lines));
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, c.message);
        EXPECT_EQ(boxes.calls[0].title, "Klingwerk");
        EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
        EXPECT_EQ(boxes.calls[0].owner, f->Hwnd());
        // The next round needs a new window with nothing checked, as Build would otherwise toggle
        // this round's rows off.
        App::Get().CloseAllForTests();
    }

    // An earlier index that cannot be read is not replaced by one without
    // those lines.
    WriteIndex(earlier);
    boxes.calls.clear();
    // Share mode 0 keeps others from opening the file while this handle is open, so the builder
    // cannot read the earlier lines.
    HANDLE lock =
        CreateFileA(IndexPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    // The "add" box is clear, yet the earlier index still has to be read, because the unreadable
    // share's lines must be carried over. As that fails, nothing may be written.
    Build(Open(), {music, Row(0)});
    // The lock must go before the comparison, or ReadFile could not open the index either.
    CloseHandle(lock);
    EXPECT_EQ(ReadFile(IndexPath()), earlier);
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{
                  "Der Index konnte nicht geschrieben werden, weil der bisherige Index nicht "
                  "gelesen werden kann:\r\n" +
                      IndexPath() +
                      "\r\nDie Datei wird von einem anderen Programm verwendet.\r\nDer "
                      "bisherige Index bleibt erhalten.",
                  "Diese Quelle konnte nicht gelesen werden:\r\n" + music + "\r\n" + kept}));
}

// The index is 8-bit text, so these names cannot be written into it as they are. The test does not
// pin how the lines are spelled, only that the 8-bit file calls find a file under each of them.
TEST_F(IndexWindow, NamesOutsideTheCodePageGiveLinesThatNameFiles) {
    ASSERT_TRUE(MakeWideFolder(Tree(0).Path(), L"\x0395\x03BB\x03BB\x03AC\x03B4\x03B1"));
    ASSERT_TRUE(MakeWideFile(Tree(0).Path(), L"\x0395\x03BB\x03BB\x03AC\x03B4\x03B1\\Lied.mp3"));
    ASSERT_TRUE(MakeWideFile(Tree(0).Path(), L"\x042F\x0440\x043E\x0441\x0442\x044C.mp3"));
    WriteFile(Tree(0) / "Ärzte.mp3", "x");
    WriteIndex("");
    frmMain* m = StartMain();
    frmIndex* f = Open();
    Build(f, {Row(0)});
    const auto lines = IndexLines(ReadFile(IndexPath()));
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    for (const auto& l : lines)
        EXPECT_NE(GetFileAttributesA(l.c_str()), INVALID_FILE_ATTRIBUTES) << l;

    // A date search over that index runs to its end.
    Click(m->Item(IDC_MAIN_CHKDATUM));
    Click(m->Item(IDC_MAIN_CMDSUCHEN));
    EXPECT_TRUE(boxes.calls.empty()) << ::testing::PrintToString(boxes.Texts());
    EXPECT_EQ(Text(m->Item(IDC_MAIN_LBLSUCHERGEBNISSE)),
              "Suchergebnisse : 3 MP3s und 0 M3Us gefunden");
}

// The link inside Pop points to its parent, so a walk that followed it blindly would meet the same
// files again as Pop\zurueck\Pop\a.mp3 and so on. Just the direct paths may be written.
TEST_F(IndexWindow, AFolderLinkThatLeadsBackGivesEachFileOnce) {
    WriteFile(Tree(0) / "Pop\\a.mp3", "x");
    WriteFile(Tree(0) / "Pop\\b.mp3", "x");
    ASSERT_TRUE(MakeLink(Tree(0) / "Pop\\zurueck", ".."));
    frmIndex* f = Open();
    Build(f, {Row(0)});
    EXPECT_EQ(ReadFile(IndexPath()), Lines({Root(0) + "Pop\\a.mp3", Root(0) + "Pop\\b.mp3"}));
}

// The same loop as with the link, made by a mount, so that recognising links is not enough to end
// the walk.
TEST_F(IndexWindow, AFolderMountedBackOntoItsSourceGivesEachFileOnce) {
    WriteFile(Tree(0) / "a.mp3", "x");
    WriteFile(Tree(0) / "Pop\\b.mp3", "x");
    // A mount needs an existing folder to go onto.
    ASSERT_TRUE(CreateDirectoryA((Tree(0) / "Pop\\Schleife").c_str(), nullptr));
    Mount loop(Tree(0).Path(), Tree(0) / "Pop\\Schleife");
    if (!loop.ok()) GTEST_SKIP() << "mounting needs root";
    frmIndex* f = Open();
    Build(f, {Row(0)});
    EXPECT_EQ(ReadFile(IndexPath()), Lines({Root(0) + "a.mp3", Root(0) + "Pop\\b.mp3"}));
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(IndexWindow, FilesNoReaderCouldUseAreLeftOutAndNamedByFolder) {
    // A name Windows forbids (Wine lists it, its short name no better), one
    // that does not match the patterns, and a folder of such a name.
    const std::string rock = Root(0) + "Rock\\";
    WriteFile(rock + "gut.mp3", "x");
    ASSERT_TRUE(MakeWideFile(rock, L"co:lon.mp3"));
    // This name is just as unusable but does not match the patterns, so it must be neither counted
    // nor named: the message speaks of one file.
    ASSERT_TRUE(MakeWideFile(rock, L"co:lon.txt"));
    WriteIndex("");
    frmMain* m = StartMain();
    Build(Open(), {Row(0)});
    EXPECT_EQ(ReadFile(IndexPath()), Lines({rock + "gut.mp3"}));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{
                                 "1 Datei wurde nicht in den Index aufgenommen, weil ihr Name oder "
                                 "Pfad sich nicht verwenden lässt:\r\n" +
                                 rock + "\r\n    co:lon.mp3"});

    // A path too long for the 8-bit calls, a folder of a forbidden name, and
    // more than the message names.
    std::string deep = Root(0);
    // Adds 41 characters at a time until the folder has at least 252. With the 8 of "lang.mp3" the
    // path is then 260 or more, beyond the 259 the 8-bit calls take.
    while (deep.size() < MAX_PATH - 8)
        deep += std::string(40, 't') + "\\";
    ASSERT_TRUE(MakeLongFolders(deep.substr(0, deep.size() - 1)));
    std::wstring wdeep(deep.begin(), deep.end());
    ASSERT_NE(CloseHandle(CreateFileW((L"\\\\?\\" + wdeep + L"lang.mp3").c_str(), GENERIC_WRITE, 0,
                                      nullptr, CREATE_ALWAYS, 0, nullptr)),
              FALSE);
    // With this folder's file the second build leaves out 8: co:lon.mp3, lang.mp3, drin.mp3 and
    // the five made in the loop below.
    ASSERT_TRUE(MakeWideFolder(Root(0), L"x:y"));
    ASSERT_TRUE(MakeWideFile(Root(0), L"x:y\\drin.mp3"));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(MakeWideFile(rock, (L"v:" + std::to_wstring(i) + L"iele.m3u").c_str()));
    App::Get().CloseAllForTests();
    boxes.calls.clear();
    // The main window was closed with the rest, so the old m is no longer valid.
    m = StartMain();
    Build(Open(), {Row(0)});
    EXPECT_EQ(ReadFile(IndexPath()), Lines({rock + "gut.mp3"}));
    ASSERT_EQ(boxes.calls.size(), 1u);
    const std::string text = boxes.calls[0].text;
    EXPECT_EQ(text.rfind("8 Dateien wurden nicht in den Index aufgenommen", 0), 0u) << text;
    // Five files are named and the rest are counted: 8 - 5 = 3. The 15 characters are the line end
    // and the 13 of "und 3 weitere".
    EXPECT_EQ(text.substr(text.size() - 15), "\r\nund 3 weitere") << text;
    size_t named = 0;
    // Lines that name a file are indented by four spaces and those that name a folder are not, so
    // counting the indents counts the files.
    for (size_t at = text.find("\r\n    "); at != std::string::npos;
         at = text.find("\r\n    ", at + 1))
        ++named;
    EXPECT_EQ(named, 5u) << text;

    // Every line written is usable by the date search.
    Click(m->Item(IDC_MAIN_CHKDATUM));
    boxes.calls.clear();
    Click(m->Item(IDC_MAIN_CMDSUCHEN));
    EXPECT_TRUE(boxes.calls.empty()) << ::testing::PrintToString(boxes.Texts());
    EXPECT_EQ(Text(m->Item(IDC_MAIN_LBLSUCHERGEBNISSE)),
              "Suchergebnisse : 1 MP3s und 0 M3Us gefunden");
}

// The listing fails in the middle of the walk although the source itself could be read. The lines
// below the lost folder stay, subfolders included, and weg.mp3 goes because its own folder was
// listed. Both settings of the "add" box give the same index, as the earlier lines all lie below
// the walked source.
TEST_F(IndexWindow, EarlierLinesBelowAnyFolderThatCannotBeListedAreKept) {
    const std::string a = Root(0);
    const std::string earlier =
        Lines({a + "Gesperrt\\alt.mp3", a + "Gesperrt\\Tief\\alt.m3u", a + "weg.mp3"});
    for (bool addTo : {false, true}) {
        SCOPED_TRACE(addTo);
        // Made anew in each round, since the callback below removes both folders.
        WriteFile(a + "neu.mp3", "x");
        WriteFile(a + "Gesperrt\\jetzt.mp3", "x");
        WriteFile(a + "Leer\\x.mp3", "x"); // held no lines: not named
        WriteIndex(earlier);
        boxes.calls.clear();
        frmIndex* f = Open();
        // Both folders go after the walk has listed the source, before it
        // gets into them: their listings fail.
        PointsAfterFirst([&] { Build(f, {Row(0)}, addTo); },
                         [&] {
                             // Called at the walk's first point. jetzt.mp3 goes with its folder,
                             // so it is not in the expected index, while the earlier lines below
                             // that folder are.
                             RemoveTree(a + "Gesperrt");
                             RemoveTree(a + "Leer");
                         });
        EXPECT_EQ(ReadFile(IndexPath()), SortedLines({a + "neu.mp3", a + "Gesperrt\\alt.mp3",
                                                      a + "Gesperrt\\Tief\\alt.m3u"}));
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{
                                     "Dieser Ordner konnte nicht gelesen werden:\r\n" + a +
                                     "Gesperrt\\\r\nIhre bisherigen Einträge bleiben im Index "
                                     "erhalten."});
        App::Get().CloseAllForTests();
    }
}

TEST_F(IndexWindow, FailedWriteKeepsTheOldIndexAndSaysSo) {
    WriteFile(Tree(0) / "a.mp3", "x");
    WriteIndex("Q:\\alt.mp3\r\n");
    // The new index is first written to this name, beside the old one. A folder in its place makes
    // that fail, before the old file is touched.
    ASSERT_TRUE(CreateDirectoryA((IndexPath() + ".tmp").c_str(), nullptr));
    frmIndex* f = Open();
    Check(f, RowOf(f, Row(0)));
    Click(f->Item(IDC_INDEX_CMDSUCHEN));
    ExpectIdle(f);
    EXPECT_EQ(ReadFile(IndexPath()), "Q:\\alt.mp3\r\n");
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Der Index konnte nicht geschrieben werden:\r\n" + IndexPath() +
                                       "\r\nDer Zugriff auf die Datei wurde verweigert.\r\n"
                                       "Der bisherige Index bleibt erhalten.");
    EXPECT_EQ(boxes.calls[0].title, "Klingwerk");
    EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    // With the folder gone the temporary file can be made again, so the next build gets as far as
    // replacing the index and fails there.
    RemoveDirectoryA((IndexPath() + ".tmp").c_str());

    // A locked index cannot be replaced either.
    HANDLE lock =
        CreateFileA(IndexPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    // The row is still checked from the first attempt. The lock stops the replacing this time, and
    // the temporary file must not stay behind.
    Click(f->Item(IDC_INDEX_CMDSUCHEN));
    CloseHandle(lock);
    // The recorder was not cleared, so this counts the message of the first attempt as well.
    EXPECT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(ReadFile(IndexPath()), "Q:\\alt.mp3\r\n");
    EXPECT_FALSE(FileExists(IndexPath() + ".tmp"));
}

// Where and why; "bleibt erhalten" only when there was an index. Wine run as
// root may write everywhere: the platform's seam stands in for a program
// folder without the right to make files.
TEST_F(IndexWindow, AnIndexThatCannotBeMadeSaysWhereAndWhy) {
    WriteFile(Tree(0) / "a.mp3", "x");
    const std::string denied = "Der Index konnte nicht geschrieben werden:\r\n" + IndexPath() +
                               "\r\nDer Zugriff auf die Datei wurde verweigert.";
    struct Case {
        const char* before; // the index before, or none
        std::string text;
    } cases[] = {
        {nullptr, denied},
        {"Q:\\alt.mp3\r\n", denied + "\r\nDer bisherige Index bleibt erhalten."},
    };
    for (const Case& c : cases) {
        DeleteFileA(IndexPath().c_str());
        if (c.before) WriteIndex(c.before);
        boxes.calls.clear();
        frmIndex* f = Open();
        // Set after the window is open, so that the refusal meets the build alone. It applies to
        // the whole program and must be lifted again before the next round.
        platform::RefuseNewFilesInForTests(dir.Path());
        Build(f, {Row(0)});
        platform::RefuseNewFilesInForTests("");
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.text});
        // Without an earlier index the failed build must not leave a file either, not even an
        // empty one.
        EXPECT_EQ(FileExists(IndexPath()), c.before != nullptr);
        if (c.before) {
            EXPECT_EQ(ReadFile(IndexPath()), c.before);
        }
        App::Get().CloseAllForTests();
    }
}

// The 8-bit calls take paths of at most 259 characters: one of 260 is left
// out as the longer ones are, one of 259 goes in.
TEST_F(IndexWindow, APathOfExactly260CharactersIsLeftOut) {
    // Grows by 31 characters until it has at least 220, so it ends below 251 if the root is
    // shorter than 220. That leaves room for a name of at least 5 letters before ".mp3".
    std::string deep = Root(0);
    while (deep.size() < MAX_PATH - 40)
        deep += std::string(30, 'd') + "\\";
    ASSERT_TRUE(MakeLongFolders(deep.substr(0, deep.size() - 1)));
    // The lengths fill the path up to the limit: with a folder of 230 characters, kept has 25
    // letters and left has 26, and with ".mp3" the paths come to 259 and 260.
    const std::string kept(MAX_PATH - 1 - deep.size() - 4, 'k');
    const std::string left(MAX_PATH - deep.size() - 4, 'l');
    for (const std::string& name : {kept, left}) {
        const std::wstring wide(deep.begin(), deep.end());
        const std::wstring file =
            L"\\\\?\\" + wide + std::wstring(name.begin(), name.end()) + L".mp3";
        ASSERT_NE(CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                          nullptr)),
                  FALSE);
    }
    ASSERT_EQ((deep + kept + ".mp3").size(), 259u);
    ASSERT_EQ((deep + left + ".mp3").size(), 260u);
    Build(Open(), {Row(0)});
    // The path of 259 characters must be written whole, and the message must count just the one
    // file.
    EXPECT_EQ(ReadFile(IndexPath()), Lines({deep + kept + ".mp3"}));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text.rfind("1 Datei wurde nicht in den Index aufgenommen", 0), 0u)
        << boxes.calls[0].text;
}

// More finds than a signed 16-bit number can count, so a list position or counter of that size
// would lose some.
TEST_F(IndexWindow, MoreThan32767FindsAreAllKept) {
    constexpr int kFiles = 33000;
    for (int i = 0; i < kFiles; ++i) {
        char name[64];
        // There are 300 files to a folder, which makes 110 folders. The numbers are padded with
        // zeros so that text order is number order, and file 32999 in folder 32999 / 300 = 109
        // comes last.
        snprintf(name, sizeof name, "O%03d", i / 300);
        // Makes the folder ahead of the first of its 300 files; the name is then overwritten with
        // the file's path.
        if (i % 300 == 0) CreateDirectoryA((Tree(0) / name).c_str(), nullptr);
        snprintf(name, sizeof name, "O%03d\\L%05d.mp3", i / 300, i);
        CloseHandle(CreateFileA((Tree(0) / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    frmIndex* f = Open();
    Check(f, RowOf(f, Row(0)));
    Click(f->Item(IDC_INDEX_CMDSUCHEN));
    HWND list = f->Item(IDC_INDEX_LSTSUCHERGEBNISSE);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), kFiles);
    char last[MAX_PATH];
    SendMessageA(list, LB_GETTEXT, kFiles - 1, reinterpret_cast<LPARAM>(last));
    EXPECT_EQ(std::string(last), Root(0) + "O109\\L32999.mp3");
    const std::string index = ReadFile(IndexPath());
    // One line end for each find shows that the file is complete, not only the list.
    EXPECT_EQ(std::count(index.begin(), index.end(), '\n'), kFiles);
}

// Needs no window of the program: it checks SortUnique, which SortedLines above relies on,
// directly against Windows.
TEST(FindOrder, EqualsTheOrderOfASortedListBox) {
    // Chosen for cases where plain byte order goes wrong: capitals, umlauts and accents, digits,
    // hyphens, apostrophes, spaces and folders with similar names. One text is split after \xDF
    // because the "e" that follows would be read as part of the hex number.
    const std::vector<std::string> names = {"Zebra",
                                            "_unter",
                                            "10 Titel",
                                            "9 Titel",
                                            "aBc",
                                            "abd",
                                            "Apfel",
                                            "\xC4pfel",
                                            "Birne",
                                            "\xD6lkanne",
                                            "Ozean",
                                            "Strasse",
                                            "Stra\xDF"
                                            "e",
                                            "a-b",
                                            "ab",
                                            "a b",
                                            "a'c",
                                            "C:\\Musik\\a.mp3",
                                            "C:\\Musik\\A\\b.mp3",
                                            "C:\\Musik-Alt\\c.mp3",
                                            "C:\\Musik Alt\\d.mp3",
                                            "\xE9t\xE9",
                                            "ete",
                                            "\xC9t\xE9",
                                            "~x",
                                            "!x",
                                            "#1",
                                            "[a]"};
    platform::CaseTable cases;
    std::vector<Find> ours;
    for (const auto& n : names)
        ours.push_back(MakeFind(n));
    SortUnique(ours, cases);
    // Every neighbour in order by the list box's own comparison.
    for (size_t i = 1; i < ours.size(); ++i)
        EXPECT_LE(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, ours[i - 1].text.c_str(), -1,
                                 ours[i].text.c_str(), -1),
                  CSTR_EQUAL)
            << ours[i - 1].text << " before " << ours[i].text;
    // And the same order as a real sorted list box, for texts no two of which
    // compare equal (for equal ones its order depends on the adding order).
    HWND sorted = CreateWindowExA(0, "LISTBOX", "", LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    // Looking at the last text taken is enough, as texts that compare equal stand next to each
    // other in sorted order. The two spellings that differ only in a capital accented letter, for
    // example, give at most one entry.
    std::vector<std::string> distinct;
    for (const auto& o : ours) {
        if (!distinct.empty() &&
            CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, distinct.back().c_str(), -1,
                           o.text.c_str(), -1) == CSTR_EQUAL)
            continue;
        distinct.push_back(o.text);
    }
    // Goes through the names in their original mixed order, so that the list box has to do the
    // sorting itself.
    for (const auto& n : names)
        if (std::count(distinct.begin(), distinct.end(), n))
            SendMessageA(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    EXPECT_EQ(ListRows(sorted), distinct);
    DestroyWindow(sorted);
}
