/*
 * Drives the index search of the main window and checks what it lists, counts and tells, for a
 * search text as well as for an age in months. The fixture writes an index file, opens the window
 * and works it with messages; the tests then compare rows, paths, caption and recorded message
 * boxes. Timers and posted messages break into running searches to test what happens in between.
 * Further tests call the name matcher and the index query directly, which tells a fault in the
 * reading from one in the window. A test that needs a second window closes the first one, and
 * boxes.calls is emptied between cases because it adds up.
 */
#include "MainSupport.h"

#include "storage/IndexFile.h"
#include "app/IndexSearch.h"
#include "platform/Process.h"

using namespace kwtest;

namespace {

// Seconds in a day; the LL keeps products such as 61 * kDay in 64 bits.
constexpr long long kDay = 24LL * 60 * 60;

// The last line gets its line end too. An empty entry becomes a blank line, and an empty list
// gives an empty string, so StartWith({}) writes an index without lines.
std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

// Presses an arrow of the spinner as the mouse does.
void SpinnerArrow(HWND spinner, bool up) {
    RECT r;
    GetClientRect(spinner, &r);
    // The middle of the upper or lower half of the spinner: with a height of 20 the up arrow is
    // hit at y = 5, the down arrow at y = 15.
    LPARAM at = MAKELPARAM((r.right) / 2, up ? r.bottom / 4 : (r.bottom * 3) / 4);
    SendMessageA(spinner, WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The release follows at once, before the held button could start the spinner's repeat and
    // count further.
    SendMessageA(spinner, WM_LBUTTONUP, 0, at);
}

// A click of the mouse on a label.
void ClickLabel(HWND label) {
    SendMessageA(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

} // namespace

// Tests that call CloseAllForTests take a new reference from StartWith afterwards, as the old one
// belongs to the closed window.
class IndexSearch : public MainTest {
  protected:
    frmMain& StartWith(const std::vector<std::string>& lines) {
        WriteIndex(Lines(lines));
        return Start();
    }
    std::string Caption(frmMain& m) { return Text(Ctl(m, IDC_MAIN_LBLSUCHERGEBNISSE)); }
    // Date mode on, with the month count set by the spinner's arrows.
    void DateMode(frmMain& m, int months) {
        // The click toggles, so the box must be unchecked before. The count starts from the 1 of a
        // fresh window: three months take two presses of the arrow. The ASSERT below leaves just
        // this helper, not the test that called it.
        Click(Ctl(m, IDC_MAIN_CHKDATUM));
        for (int i = 1; i < months; ++i)
            SpinnerArrow(Ctl(m, IDC_MAIN_SPIMONATE), true);
        ASSERT_EQ(Text(Ctl(m, IDC_MAIN_TXTMONATE)), std::to_string(months));
    }
    // Rows and strPfade must match one for one.
    void ExpectInStep(frmMain& m) {
        auto rows = Rows(m);
        const auto& paths = m.Paths();
        // A list without rows still has one path, the empty string, hence the 1. The empty row
        // between playlists and MP3s has an empty path as well, so it takes part in the comparison
        // like the others.
        ASSERT_EQ(paths.size(), rows.empty() ? 1 : rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], std::string(DisplayName(paths[i]))) << i;
    }
};

TEST_F(IndexSearch, NameModeLayout) {
    const std::vector<std::string> index = {
        "D:\\Musik\\Mozart\\Requiem.mp3",
        "D:\\Musik\\Bach\\Mozart-Hommage.MP3",
        "",
        "D:\\Listen\\Mozart Abend.m3u",
        "D:\\Musik\\Konzert\\Best of live.mp3",
        "D:\\Musik\\Nena\\Leuchtturm.mp3",
        "D:\\Musik\\Die Ärzte\\Westerland.mp3",
        "D:\\Listen\\Ärzte.M3U",
        "D:\\Musik\\Oliver\\alive.mp3",
        "D:\\Listen\\zwei.m3u",
    };
    // The text is sought in the whole path, so "mozart" finds Requiem.mp3 by its folder. A leading
    // blank counts: " live" finds "Best of live" but not "alive". A backslash finds all lines but
    // the blank one, and its 10 rows are captioned 6 and 3, as the empty row is not counted.
    struct Case {
        std::string text;
        std::vector<std::string> rows;
        std::vector<std::string> paths;
        std::string caption;
    } cases[] = {
        {"", {}, {""}, "Suchergebnisse : 0 MP3s und 0 M3Us gefunden"},
        {"nichts", {}, {""}, "Suchergebnisse : 0 MP3s und 0 M3Us gefunden"},
        {"mozart",
         {"Mozart Abend.m3u", "", "Requiem.mp3", "Mozart-Hommage.MP3"},
         {index[3], "", index[0], index[1]},
         "Suchergebnisse : 2 MP3s und 1 M3Us gefunden"},
        {" live", {"Best of live.mp3"}, {index[4]}, "Suchergebnisse : 1 MP3s und 0 M3Us gefunden"},
        {"LIVE",
         {"Best of live.mp3", "alive.mp3"},
         {index[4], index[8]},
         "Suchergebnisse : 2 MP3s und 0 M3Us gefunden"},
        {"ärzte",
         {"Ärzte.M3U", "", "Westerland.mp3"},
         {index[7], "", index[6]},
         "Suchergebnisse : 1 MP3s und 1 M3Us gefunden"},
        {".m3u",
         {"Mozart Abend.m3u", "Ärzte.M3U", "zwei.m3u", ""},
         {index[3], index[7], index[9], ""},
         "Suchergebnisse : 0 MP3s und 3 M3Us gefunden"},
        {"leucht", {"Leuchtturm.mp3"}, {index[5]}, "Suchergebnisse : 1 MP3s und 0 M3Us gefunden"},
        {"\\",
         {"Mozart Abend.m3u", "Ärzte.M3U", "zwei.m3u", "", "Requiem.mp3", "Mozart-Hommage.MP3",
          "Best of live.mp3", "Leuchtturm.mp3", "Westerland.mp3", "alive.mp3"},
         {index[3], index[7], index[9], "", index[0], index[1], index[4], index[5], index[6],
          index[8]},
         "Suchergebnisse : 6 MP3s und 3 M3Us gefunden"},
    };
    frmMain& m = StartWith(index);
    for (const auto& c : cases) {
        // All cases share one window, so a search must also clear what the case before left in the
        // list, the paths and the caption.
        Search(m, c.text);
        EXPECT_EQ(Rows(m), c.rows) << "'" << c.text << "'";
        EXPECT_EQ(m.Paths(), c.paths) << "'" << c.text << "'";
        EXPECT_EQ(Caption(m), c.caption) << "'" << c.text << "'";
        EXPECT_TRUE(IsWindowVisible(Ctl(m, IDC_MAIN_LSTSUCHERGEBNISSE)));
    }
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(IndexSearch, EnterSearchesAndEveryHitIsAFreshRead) {
    frmMain& m = StartWith({"D:\\a\\Eins.mp3"});
    HWND text = Ctl(m, IDC_MAIN_TXTSUCHBEGRIFF);
    SendMessageA(text, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("eins"));
    SetFocus(text);
    // Posted rather than sent, so that the keys wait in the queue and Pump handles them like typed
    // ones. The last argument carries the repeat count 1 and the scan code 0x1C of Enter; the
    // release also sets the two top bits, which makes the value too large for a signed 32-bit
    // number and needs the cast.
    PostMessageA(text, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageA(text, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC01C0001));
    Pump();
    EXPECT_EQ(Rows(m), std::vector<std::string>{"Eins.mp3"});
    // The index is read anew for every search.
    WriteIndex(Lines({"D:\\b\\Eins.m3u", "D:\\b\\Zwei.mp3"}));
    // The window stays open over the rewrite. An index remembered from the first search would give
    // Eins.mp3 again.
    Search(m, "eins");
    EXPECT_EQ(Rows(m), (std::vector<std::string>{"Eins.m3u", ""}));
}

TEST_F(IndexSearch, BadIndexFilesStillSearch) {
    const std::string big(100000, 'q');
    std::string binary;
    // 37 is odd, so 256 steps run through all byte values: zero bytes, line ends and letters
    // beyond ASCII turn up again and again in the 70000 bytes.
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>((i * 37 + 11) & 0xFF);
    // The last case ends inside a path. "treff" is shorter than the text sought, so the cut line
    // is no hit, while the unfinished line of the first case holds the text and is one.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> rows;
    } cases[] = {
        {"no final line end",
         "D:\\a\\treffer1.mp3\r\nD:\\b\\treffer2.mp3",
         {"treffer1.mp3", "treffer2.mp3"}},
        {"lines of 100 kB",
         "D:\\" + big + "\\treffer.mp3\r\n" + big + "\r\nD:\\treffer.m3u",
         {"treffer.m3u", "", "treffer.mp3"}},
        {"binary around a line", binary + "\r\nD:\\x\\treffer.mp3\r\n" + binary, {"treffer.mp3"}},
        {"truncated", "D:\\a\\treffer.mp3\r\nD:\\a\\treff", {"treffer.mp3"}},
    };
    frmMain& m = StartWith({});
    for (const auto& c : cases) {
        WriteIndex(c.bytes);
        Search(m, "TREFFER");
        auto rows = Rows(m);
        // Binary junk may hold the text by chance; the real line must be there.
        if (std::string(c.name).rfind("binary", 0) == 0) {
            // Just the presence of the real line is asked for; the number of rows is left open
            // here.
            EXPECT_NE(std::find(rows.begin(), rows.end(), "treffer.mp3"), rows.end());
        } else {
            EXPECT_EQ(rows, c.rows) << c.name;
        }
        // Also holds for the binary case, where the rows themselves are not known beforehand.
        ExpectInStep(m);
    }
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(IndexSearch, MissingIndexEmptiesTheListAndKeepsTheCaption) {
    frmMain& m = StartWith({"D:\\a\\eins.mp3"});
    Search(m, "eins");
    // The first search has to leave a count other than zero, otherwise a caption that was kept
    // could not be told from one that was set anew.
    ASSERT_EQ(Caption(m), "Suchergebnisse : 1 MP3s und 0 M3Us gefunden");
    DeleteFileA(IndexPath().c_str());
    Search(m, "eins");
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Es wurde kein Index gefunden."});
    EXPECT_EQ(boxes.calls[0].title, "Klingwerk");
    EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_TRUE(Rows(m).empty());
    // Emptying the list puts the paths back to their single empty entry, the state ExpectInStep
    // expects of a list without rows.
    EXPECT_EQ(m.Paths(), std::vector<std::string>{""});
    EXPECT_EQ(Caption(m), "Suchergebnisse : 1 MP3s und 0 M3Us gefunden");
}

// An index that is there but cannot be read is no missing index: the search
// says so and why, and the caption counts no hits the list does not show.
TEST_F(IndexSearch, AnIndexThatCannotBeReadIsToldAndTheCaptionKeepsNoCounts) {
    // Both cases end alike but for the reason in the box. The caption loses its counts here,
    // whereas a missing index leaves the old ones standing.
    struct Case {
        const char* name;
        bool folder; // a folder named mp3s.txt, else another program holds the file
        const char* why;
    } cases[] = {
        {"held without sharing", false, "Die Datei wird von einem anderen Programm verwendet."},
        {"a folder of that name", true, "Der Zugriff auf die Datei wurde verweigert."},
    };
    frmMain& m = StartWith({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of this name would keep WriteIndex from making the file. Where there is no such
        // folder the call just fails, so the order of the cases does not matter.
        RemoveDirectoryA(IndexPath().c_str());
        WriteIndex(Lines({"D:\\a\\eins.mp3", "D:\\a\\zwei.m3u"}));
        Search(m, "\\a\\");
        ASSERT_EQ(Caption(m), "Suchergebnisse : 1 MP3s und 1 M3Us gefunden");
        HANDLE lock = INVALID_HANDLE_VALUE;
        if (c.folder) {
            DeleteFileA(IndexPath().c_str());
            ASSERT_TRUE(CreateDirectoryA(IndexPath().c_str(), nullptr));
        } else {
            // Share mode 0: until the handle is closed, any further attempt to open the file for
            // reading fails with a sharing violation.
            lock = CreateFileA(IndexPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                               nullptr);
            ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        }
        boxes.calls.clear();
        Search(m, "eins");
        // Closed before the checks, so that the next case can write the index again.
        if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
        EXPECT_EQ(boxes.Texts(),
                  std::vector<std::string>{"Der Index kann nicht gelesen werden:\r\n" +
                                           IndexPath() + "\r\n" + c.why});
        EXPECT_EQ(Caption(m), "Suchergebnisse:");
        EXPECT_TRUE(Rows(m).empty());
        EXPECT_EQ(m.Paths(), std::vector<std::string>{""});
    }
    // The folder case comes last and leaves its folder behind, in the place of the index file.
    RemoveDirectoryA(IndexPath().c_str());
}

// A month counts as 30 days, so the limits are 30 and 60 days. The files lie one day to either
// side: with one month vor29 is in and vor31 out, with two months vor59 is in and vor61 out. The
// playlist of 45 days joins with two months. A whole day of distance keeps the running time of the
// test from mattering.
TEST_F(IndexSearch, DateModeCutOffIsMonthsTimesThirtyDays) {
    struct File {
        std::string name;
        long long ageDays;
    } files[] = {
        {"Alt\\vor29.mp3", 29}, {"Alt\\vor31.mp3", 31}, {"Alt\\vor59.mp3", 59},
        {"Alt\\vor61.mp3", 61}, {"Listen\\neu.m3u", 1}, {"Listen\\alt.m3u", 45},
    };
    std::vector<std::string> index;
    for (const auto& f : files) {
        WriteFile(dir / f.name, "x");
        // After the writing, which would otherwise set the file's time to now.
        SetAge(dir / f.name, f.ageDays * kDay);
        index.push_back(dir / f.name);
        index.push_back(""); // empty lines take the name test and never hit
    }
    // A line in another letter case than the disk names the same file.
    WriteFile(dir / "Alt\\Groß und klein.mp3", "x");
    SetAge(dir / "Alt\\Groß und klein.mp3", 2 * kDay);
    // The row shows the spelling of the index, not that of the disk. The view points into a
    // temporary string, which lives until the end of this statement, long enough for Upper.
    index.push_back(platform::CaseTable().Upper(std::string_view(dir / "Alt\\Groß und klein.mp3")));
    struct Case {
        int months;
        std::vector<std::string> rows;
        std::string caption;
    } cases[] = {
        {1,
         {"neu.m3u", "", "vor29.mp3", "GROß UND KLEIN.MP3"},
         "Suchergebnisse : 2 MP3s und 1 M3Us gefunden"},
        {2,
         {"neu.m3u", "alt.m3u", "", "vor29.mp3", "vor31.mp3", "vor59.mp3", "GROß UND KLEIN.MP3"},
         "Suchergebnisse : 4 MP3s und 2 M3Us gefunden"},
    };
    for (const auto& c : cases) {
        // A new window for each count, because DateMode relies on an unchecked box and a month
        // count of 1.
        frmMain& m = StartWith(index);
        // The search text plays no part in date mode.
        SendMessageA(Ctl(m, IDC_MAIN_TXTSUCHBEGRIFF), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>("nichts"));
        DateMode(m, c.months);
        Click(Ctl(m, IDC_MAIN_CMDSUCHEN));
        EXPECT_EQ(Rows(m), c.rows) << c.months;
        EXPECT_EQ(Caption(m), c.caption) << c.months;
        ExpectInStep(m);
        App::Get().CloseAllForTests();
    }
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(IndexSearch, DateModeStopsAtAFileThatIsGone) {
    WriteFile(dir / "neu.m3u", "x");
    WriteFile(dir / "neu.mp3", "x");
    WriteFile(dir / "danach.m3u", "x");
    frmMain& m = StartWith({dir / "neu.m3u", dir / "neu.mp3", dir / "weg.mp3", dir / "danach.m3u"});
    // A search by name first, so that list and caption hold something the stopped search could
    // wrongly keep or change.
    Search(m, "neu");
    ASSERT_EQ(Caption(m), "Suchergebnisse : 1 MP3s und 1 M3Us gefunden");
    DateMode(m, 1);
    Click(Ctl(m, IDC_MAIN_CMDSUCHEN));
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{
                  "Der Index ist nicht aktuell,\r\neine Datei wurde nicht gefunden"});
    EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    // neu.mp3 was read before the missing file but is not shown, and no empty row follows the
    // playlist. danach.m3u lies behind the stop and is not reached. The caption still has the
    // counts of the search by name.
    EXPECT_EQ(Rows(m), std::vector<std::string>{"neu.m3u"});
    EXPECT_EQ(m.Paths(), std::vector<std::string>{dir / "neu.m3u"});
    EXPECT_EQ(Caption(m), "Suchergebnisse : 1 MP3s und 1 M3Us gefunden");
    EXPECT_TRUE(IsWindowVisible(Ctl(m, IDC_MAIN_LSTSUCHERGEBNISSE)));
}

// A drive letter the prefix does not have.
std::string AbsentDrive() {
    // Bit 0 stands for A, so Q is bit 16. If all letters from Q to X are taken the result is
    // empty, which the caller has to check.
    const DWORD drives = GetLogicalDrives();
    for (char d = 'Q'; d <= 'X'; ++d)
        if (!(drives & (1u << (d - 'A')))) return std::string(1, d) + ":\\";
    return {};
}

TEST_F(IndexSearch, DateModePassesOverLinesWhoseSourceIsAwayAndSaysHowMany) {
    const std::string absent = AbsentDrive();
    ASSERT_FALSE(absent.empty());
    const std::string share = "\\\\KEINSERVER\\Musik\\";
    WriteFile(dir / "neu.m3u", "x");
    WriteFile(dir / "neu.mp3", "x");
    WriteFile(dir / "danach.mp3", "x");
    // Four lines lie on sources that are away, two on the drive and two on the share; the blank
    // line is not counted among them. Unlike a missing file they do not stop the search, so
    // danach.mp3 at the end is still listed.
    frmMain& m =
        StartWith({absent + "Rock\\a.mp3", dir / "neu.m3u", share + "b.mp3", dir / "neu.mp3",
                   absent + "c.m3u", "", share + "Pop\\d.mp3", dir / "danach.mp3"});
    DateMode(m, 1);
    Click(Ctl(m, IDC_MAIN_CMDSUCHEN));
    EXPECT_EQ(Rows(m), (std::vector<std::string>{"neu.m3u", "", "neu.mp3", "danach.mp3"}));
    ExpectInStep(m);
    EXPECT_EQ(Caption(m), "Suchergebnisse : 2 MP3s und 1 M3Us gefunden");
    // Each source is named once, in the order the index first mentions them: the drive, then the
    // share.
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"4 Dateien wurden übergangen, weil ihr Laufwerk oder ihre "
                                       "Freigabe nicht erreichbar ist:\r\n" +
                                       absent + "\r\n" + share});

    // One line, and a missing file below a source that is there: the index
    // is outdated, as before.
    struct Case {
        // The first case has the wording for a single file. In the second a line is passed over
        // before the missing file stops the search, and then the box about the outdated index is
        // the only one.
        std::vector<std::string> lines;
        std::string box;
    } cases[] = {
        {{absent + "a.mp3", dir / "neu.mp3"},
         "1 Datei wurde übergangen, weil ihr Laufwerk oder ihre Freigabe nicht erreichbar "
         "ist:\r\n" +
             absent},
        {{absent + "a.mp3", dir / "weg.mp3", dir / "neu.mp3"},
         "Der Index ist nicht aktuell,\r\neine Datei wurde nicht gefunden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // Closes the window that m refers to, so from here on the checks use n.
        App::Get().CloseAllForTests();
        boxes.calls.clear();
        frmMain& n = StartWith(c.lines);
        DateMode(n, 1);
        Click(Ctl(n, IDC_MAIN_CMDSUCHEN));
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.box});
    }
}

TEST_F(IndexSearch, EnablingRuleAndTheMonthLabel) {
    frmMain& m = StartWith({});
    HWND chk = Ctl(m, IDC_MAIN_CHKDATUM), months = Ctl(m, IDC_MAIN_TXTMONATE),
         spin = Ctl(m, IDC_MAIN_SPIMONATE), text = Ctl(m, IDC_MAIN_TXTSUCHBEGRIFF),
         label = Ctl(m, IDC_MAIN_LBLMONATE);
    // Text that must survive the switching: the search box is disabled in date mode, not emptied.
    SendMessageA(text, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("bleibt"));
    // In this order: the check mark, then whether month box, spinner and search box are enabled.
    // The search box is the opposite of the other three.
    auto state = [&] {
        return std::vector<bool>{IsDlgButtonChecked(m.Hwnd(), IDC_MAIN_CHKDATUM) == BST_CHECKED,
                                 IsWindowEnabled(months) != FALSE, IsWindowEnabled(spin) != FALSE,
                                 IsWindowEnabled(text) != FALSE};
    };
    const std::vector<bool> off = {false, false, false, true}, on = {true, true, true, false};
    // Clicking the label does the same as clicking the check box. The last two steps switch on
    // with the one and off with the other, which would fail if the two kept separate states.
    struct Step {
        std::function<void()> act;
        std::vector<bool> after;
    } steps[] = {
        {[&] { Click(chk); }, on},        {[&] { Click(chk); }, off},
        {[&] { ClickLabel(label); }, on}, {[&] { ClickLabel(label); }, off},
        {[&] { ClickLabel(label); }, on}, {[&] { Click(chk); }, off},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        EXPECT_EQ(state(), steps[i].after) << "step " << i;
    }
    EXPECT_EQ(Text(text), "bleibt");
    EXPECT_EQ(Text(months), "1");
}

TEST_F(IndexSearch, MonthBoxIsLockedAndTheSpinnerCountsFrom1To360) {
    frmMain& m = StartWith({});
    HWND months = Ctl(m, IDC_MAIN_TXTMONATE), spin = Ctl(m, IDC_MAIN_SPIMONATE);
    // Month box and spinner are disabled until date mode is on.
    Click(Ctl(m, IDC_MAIN_CHKDATUM));
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)), months);
    // Locked: typing changes nothing.
    SendMessageA(months, WM_CHAR, '7', 0);
    EXPECT_EQ(Text(months), "1");
    EXPECT_TRUE(GetWindowLongA(months, GWL_STYLE) & ES_READONLY);
    // At the lower end the arrow has no effect; it neither goes to 0 nor wraps round to 360.
    SpinnerArrow(spin, false);
    EXPECT_EQ(Text(months), "1");
    SpinnerArrow(spin, true);
    SpinnerArrow(spin, true);
    EXPECT_EQ(Text(months), "3");
    SpinnerArrow(spin, false);
    EXPECT_EQ(Text(months), "2");
    // From 2 it takes 358 presses to reach 360, and the remaining 42 must do nothing. A spinner
    // that wrapped round would end at 42.
    for (int i = 0; i < 400; ++i)
        SpinnerArrow(spin, true);
    EXPECT_EQ(Text(months), "360");
    int lo = 0, hi = 0;
    SendMessageA(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo),
                 reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 360);
}

// ---- Events while the MP3 rows go in -------------------------------------

namespace {
// The word stands in the folder name, so all lines are hits while their rows read just "Lied
// 0.mp3", "Lied 1.mp3" and so on.
std::vector<std::string> ManyHits(const std::string& word, int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back("D:\\Musik\\" + word + "\\Lied " + std::to_string(i) + ".mp3");
    return lines;
}
} // namespace

TEST_F(IndexSearch, RowsAndPathsStayInStepWhileRowsGoIn) {
    auto index = ManyHits("erste", 300);
    index.push_back("D:\\Listen\\erste.m3u");
    frmMain& m = StartWith(index);
    // A thread timer runs inside the search's event points.
    static frmMain* watched;
    // A timer procedure gets no pointer of the caller's, so it reaches window and counters through
    // statics. They are set anew below because they outlive a run of the test.
    static int checks, faults;
    watched = &m;
    checks = faults = 0;
    struct Watch {
        static void CALLBACK Check(HWND, UINT, UINT_PTR, DWORD) {
            auto rows = ListRows(watched->Item(IDC_MAIN_LSTSUCHERGEBNISSE));
            const auto& paths = watched->Paths();
            ++checks;
            // Between two steps the paths may be one ahead of the rows, never behind: an empty
            // list already has one path, and a path may be there before its row. A row without its
            // path would be a fault, as it could not be resolved.
            if (paths.size() < rows.size() || paths.size() > rows.size() + 1) ++faults;
            for (size_t i = 0; i < rows.size() && i < paths.size(); ++i)
                if (rows[i] != DisplayName(paths[i])) ++faults;
        }
    };
    UINT_PTR timer = SetTimer(nullptr, 0, 1, &Watch::Check);
    Search(m, "erste");
    // The timer belongs to the thread, not to a window, so closing the window would not end it.
    KillTimer(nullptr, timer);
    // Without this, a search during which the timer did not fire once would pass with zero faults.
    EXPECT_GT(checks, 0);
    EXPECT_EQ(faults, 0);
    // 300 MP3s, one playlist and the empty row between them.
    EXPECT_EQ(Rows(m).size(), 302u);
    ExpectInStep(m);
}

TEST_F(IndexSearch, ANewerSearchSupersedesARunningOne) {
    // So many rows that the timer falls due while the first search is still filling the list.
    auto index = ManyHits("erste", 2000);
    auto secondOne = ManyHits("zweite", 3);
    index.insert(index.end(), secondOne.begin(), secondOne.end());
    frmMain& m = StartWith(index);
    // The second search is typed and started while the first appends its rows.
    struct Second {
        static void CALLBACK Start(HWND, UINT, UINT_PTR id, DWORD) {
            // Ended first, so that the event points of the second search do not start a third.
            KillTimer(nullptr, id);
            frmMain* main = App::Get().Main();
            SendMessageA(main->Item(IDC_MAIN_TXTSUCHBEGRIFF), WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>("zweite"));
            // Runs the second search inside the first. When it returns, the first goes on where it
            // was and has to notice that it must add no more rows and leave the caption alone.
            Click(main->Item(IDC_MAIN_CMDSUCHEN));
        }
    };
    UINT_PTR timer = SetTimer(nullptr, 0, 1, &Second::Start);
    Search(m, "erste");
    KillTimer(nullptr, timer);
    // If the timer had not fired, the 2000 rows of the first search would stand here.
    EXPECT_EQ(Rows(m), (std::vector<std::string>{"Lied 0.mp3", "Lied 1.mp3", "Lied 2.mp3"}));
    ExpectInStep(m);
    // Rows of both searches have the same names, so the folder in the path is what shows whose
    // they are.
    EXPECT_EQ(m.Paths()[0], "D:\\Musik\\zweite\\Lied 0.mp3");
    EXPECT_EQ(Caption(m), "Suchergebnisse : 3 MP3s und 0 M3Us gefunden");
    EXPECT_TRUE(IsWindowVisible(Ctl(m, IDC_MAIN_LSTSUCHERGEBNISSE)));
}

TEST_F(IndexSearch, ANewerSearchThatFindsNoIndexLeavesAUsableList) {
    frmMain& m = StartWith(ManyHits("erste", 2000));
    // Inside the first search's event points the index goes away and a new
    // search starts.
    static std::string index;
    // A static copy, because the timer procedure cannot capture the fixture.
    index = IndexPath();
    struct Second {
        static void CALLBACK Start(HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            // Deleted before the click, so the nested search meets a missing index while the outer
            // one is still adding rows read earlier.
            DeleteFileA(index.c_str());
            Click(App::Get().Main()->Item(IDC_MAIN_CMDSUCHEN));
        }
    };
    UINT_PTR timer = SetTimer(nullptr, 0, 1, &Second::Start);
    Search(m, "erste");
    KillTimer(nullptr, timer);
    // One box, from the nested search. The outer one has to stop without adding rows to the
    // emptied list, and the list must be visible in the end.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Es wurde kein Index gefunden."});
    EXPECT_TRUE(Rows(m).empty());
    EXPECT_EQ(m.Paths(), std::vector<std::string>{""});
    EXPECT_TRUE(IsWindowVisible(Ctl(m, IDC_MAIN_LSTSUCHERGEBNISSE)));
}

TEST_F(IndexSearch, EndingTheProgramWhileRowsGoIn) {
    frmMain& m = StartWith(ManyHits("erste", 2000));
    // A copy, taken while the icon is shown, to ask for the icon when the end is requested.
    const NOTIFYICONDATAA nid = m.Symbol();
    // Both start with values that fail the checks below, in case the hook is not called.
    LRESULT rowsAtEnd = -1;
    bool iconAtEnd = true;
    platform::SetEndProgramHook([&] {
        ++endRequests;
        rowsAtEnd = SendMessageA(m.Item(IDC_MAIN_LSTSUCHERGEBNISSE), LB_GETCOUNT, 0, 0);
        iconAtEnd = TrayHasIcon(nid);
    });
    // Posted before the search starts, so the command waits in the queue until messages are
    // handled while the rows go in.
    PostMessageA(m.Hwnd(), WM_COMMAND, IDM_DATEI_BEENDEN, 0);
    Search(m, "erste");
    EXPECT_EQ(endRequests, 1);
    EXPECT_GE(rowsAtEnd, 0);
    // The end must come before the list is full. The tray icon has to be gone by then, as the hook
    // looks at the moment of the request.
    EXPECT_LT(rowsAtEnd, 2000);
    EXPECT_FALSE(iconAtEnd);
    // The hook above refers to local variables of this test, so it is replaced by one that needs
    // just the fixture.
    platform::SetEndProgramHook([this] { ++endRequests; });
}

// ---- The name test without the window ------------------------------------

TEST(NameTest, UpperCasedPartAnywhereInTheLine) {
    // "aab" in "aaab" and "abab" in "abaabab" fail at first and match further on, at positions 1
    // and 3; a matcher that skipped past the failed part would miss them. Umlauts match in either
    // case but not the plain letter. An empty text hits no line, not even an empty one.
    struct Case {
        const char* text;
        const char* line;
        bool hit;
    } cases[] = {
        {"mozart", "D:\\Musik\\Mozart\\Requiem.mp3", true},
        {"REQUIEM.MP3", "D:\\Musik\\Mozart\\Requiem.mp3", true},
        {"D:\\", "D:\\Musik\\a.mp3", true},
        {"a.mp3", "D:\\Musik\\a.mp3", true},
        {"aab", "aaab", true},
        {"abab", "abaabab", true},
        {"abab", "abaaba", false},
        {"ärzte", "D:\\Die ÄRZTE\\x.mp3", true},
        {"ÄRZTE", "D:\\die ärzte\\x.mp3", true},
        {"arzte", "D:\\Die Ärzte\\x.mp3", false},
        {" live", "D:\\live\\Best of live.mp3", true},
        {" live", "D:\\live\\alive.mp3", false},
        {"lang", "lan", false},
        {"x", "x", true},
        {"", "D:\\a.mp3", false},
        {"", "", false},
        {"a", "", false},
    };
    platform::CaseTable t;
    for (const auto& c : cases) {
        NameMatcher m(c.text, t);
        EXPECT_EQ(m.Matches(c.line), c.hit) << "'" << c.text << "' in '" << c.line << "'";
    }
}

// ---- The query of the index without the window ---------------------------

TEST(IndexQuery, HitsSortedByKindInIndexOrderAndHowTheReadingEnded) {
    using Ending = SearchResult::Ending;
    const TempDir dir;
    WriteFile(dir / "neu.m3u", "x");
    WriteFile(dir / "neu.mp3", "x");
    WriteFile(dir / "alt.mp3", "x");
    SetAge(dir / "alt.mp3", 40 * kDay);
    const std::string index = dir / "mp3s.txt";
    const std::string gone = dir / "weg.mp3";
    // A hit that is no playlist goes to the MP3s, whatever its ending, as Cover.jpg shows. The
    // ending of a playlist is recognised in either letter case, and a line without a folder is a
    // hit too.
    const std::string nameLines =
        Lines({"D:\\Musik\\Mozart\\Requiem.mp3", "", "Mozart ohne Ordner.MP3",
               "D:\\Listen\\Mozart.M3U", "D:\\Mozart\\Cover.jpg", "\\\\srv\\Musik\\mozart.m3u"});
    // alt.mp3 is 40 days old and drops out at a cut-off of one month without stopping the reading.
    // The missing file does stop it, so the second neu.m3u must not turn up.
    const std::string dateLines =
        Lines({dir / "neu.m3u", "", dir / "alt.mp3", dir / "neu.mp3", gone, dir / "neu.m3u"});
    struct Case {
        const char* name;
        std::string bytes; // empty: no index file
        SearchRequest request;
        Ending ending;
        std::vector<std::string> m3us, mp3s;
    } cases[] = {
        {"name mode",
         nameLines,
         {"MOZART", false, 0},
         Ending::Read,
         {"D:\\Listen\\Mozart.M3U", "\\\\srv\\Musik\\mozart.m3u"},
         {"D:\\Musik\\Mozart\\Requiem.mp3", "Mozart ohne Ordner.MP3", "D:\\Mozart\\Cover.jpg"}},
        {"empty search text", nameLines, {"", false, 0}, Ending::Read, {}, {}},
        {"no index file", "", {"mozart", false, 0}, Ending::NoIndex, {}, {}},
        {"date mode stops at a file that is gone",
         dateLines,
         {"", true, DateCutOff(1)},
         Ending::NotCurrent,
         {dir / "neu.m3u"},
         {dir / "neu.mp3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the index of the case before, which the case without a file depends on.
        DeleteFileA(index.c_str());
        if (!c.bytes.empty()) WriteFile(index, c.bytes);
        const SearchResult e = SearchIndex(index, c.request);
        EXPECT_EQ(e.ending, c.ending);
        std::vector<std::string> m3us, mp3s;
        for (const Hit& t : e.m3us) {
            m3us.push_back(t.fullPath);
            EXPECT_EQ(std::string(t.Display()), DisplayName(t.fullPath));
        }
        for (const Hit& t : e.mp3s) {
            mp3s.push_back(t.fullPath);
            EXPECT_EQ(std::string(t.Display()), DisplayName(t.fullPath));
        }
        EXPECT_EQ(m3us, c.m3us);
        // In date mode the result still holds neu.mp3, read before the stop; leaving it out of the
        // list is up to the window.
        EXPECT_EQ(mp3s, c.mp3s);
        // A missing file on a reachable source ends the reading and does not count as passed over.
        EXPECT_EQ(e.passedOver, 0);
    }
    // Another program holds the index and lets no one read it.
    WriteFile(index, nameLines);
    HANDLE lock = CreateFileA(index.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    const SearchResult e = SearchIndex(index, {"mozart", false, 0});
    CloseHandle(lock);
    // An index that is there but cannot be opened has another ending than NoIndex, which lets the
    // caller tell the two apart.
    EXPECT_EQ(e.ending, Ending::Cancelled);
    EXPECT_TRUE(e.m3us.empty() && e.mp3s.empty());
}

TEST_F(IndexSearch, BehindABoxTheListShowsWhatItHolds) {
    // Before the box the list showed three rows; while it is open the list
    // shows what it holds now (nothing, or the playlist read before the stop),
    // not the picture of the earlier search.
    WriteFile(dir / "neu.m3u", "x");
    WriteFile(dir / "neu.mp3", "x");
    // Two ways to a box: without an index the list is empty behind it, in date mode weg.mp3 stops
    // the search and the playlist remains.
    for (bool dateMode : {false, true}) {
        SCOPED_TRACE(dateMode ? "date mode" : "no index");
        App::Get().CloseAllForTests();
        boxes.calls.clear();
        frmMain& m = StartWith({dir / "neu.m3u", dir / "neu.mp3", dir / "weg.mp3"});
        HWND list = Ctl(m, IDC_MAIN_LSTSUCHERGEBNISSE);
        Search(m, "neu");
        ASSERT_EQ(Rows(m).size(), 3u);
        // Makes the list paint its three rows now, so the count below is that of the finished
        // picture.
        UpdateWindow(list);
        const int before = PaintedDots(list);
        ASSERT_GT(before, 0);
        if (dateMode)
            DateMode(m, 1);
        else
            DeleteFileA(IndexPath().c_str());
        // -1 remains if no box opens, and -2 means the list was hidden behind it. Neither can
        // equal a count of dots, so both fail the comparison below.
        int behind = -1;
        boxes.onBox = [&](const platform::MessageBoxCall&) {
            // Counted without asking the list to paint first, since the search itself must have
            // brought the picture up to date before the box opened.
            behind = IsWindowVisible(list) ? PaintedDots(list) : -2;
        };
        Click(Ctl(m, IDC_MAIN_CMDSUCHEN));
        // The hook refers to locals of this pass, so it is taken off before they go.
        boxes.onBox = nullptr;
        ASSERT_EQ(boxes.calls.size(), 1u);
        UpdateWindow(list);
        // The picture behind the box must be the final one, and a different one from that of the
        // three rows.
        EXPECT_EQ(behind, PaintedDots(list));
        EXPECT_NE(behind, before);
        if (!dateMode) {
            EXPECT_EQ(behind, 0);
        }
    }
}
