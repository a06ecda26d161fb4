// The synchronizer window: its controls, its checks, and mirror runs on real
// folders.
#include "SyncSupport.h"

#include "BrowserDriver.h"

#include "App.h"
#include "platform/Texts.h"
#include "res/resource.h"
#include "storage/Settings.h"
#include "sync/frmSynchronizer.h"
#include "platform/FileOperation.h"

using namespace kwtest;
using V = std::vector<std::string>;

namespace {
// The counters are compared as text, in the order copied files, deleted files, updated files,
// deleted folders. This is the state before a run, after a refused one, and after a run that found
// nothing to do.
const V kNull{"0", "0", "0", "0"};

// A control that uses the system font answers WM_GETFONT with null. GetObjectA then fills nothing
// and the zeroed structure comes back, with weight 0 and an empty face name. The font still
// belongs to the control, so it is not deleted here.
LOGFONTA FontOf(HWND wnd) {
    LOGFONTA lf{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(wnd, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    return lf;
}
} // namespace

// Adds nothing to SyncTest; it gives the tests below their suite name.
class Synchronizer : public SyncTest {};

TEST_F(Synchronizer, OpensWithItsTextsFontsColoursAndStoredFolders) {
    // Closed first so that ShowSynchronizer builds a new window. Both settings have to be written
    // before that call, because the two boxes are expected to show them as soon as the window is
    // open.
    App::Get().CloseAllForTests();
    WriteSetting(SettingReference, "D:\\Musik");
    WriteSetting(SettingTarget, "E:\\");
    App::Get().ShowSynchronizer();
    ASSERT_NE(W(), nullptr);
    EXPECT_EQ(Text(W()->Hwnd()), "Synchronizer");
    EXPECT_EQ(Text(Item(IDC_SYNC_TXTREFERENZVERZEICHNIS)), "D:\\Musik");
    EXPECT_EQ(Text(Item(IDC_SYNC_TXTZIELVERZEICHNIS)), "E:\\");
    // The heading flag picks the font check: headings must be bold and in the named face, while
    // the others only have to be lighter than bold.
    struct Label {
        int id;
        const char* text;
        bool heading;
    } labels[] = {
        {IDC_SYNC_LBLREFERENZVERZEICHIS, "Referenz-Verzeichnis", true},
        {IDC_SYNC_LBLREFERENZAUSWAHL, "Verzeichnisname:", false},
        {IDC_SYNC_LBLZIELVERZEICHNIS, "Ziel-Verzeichnis", true},
        {IDC_SYNC_LBLZIELAUSWAHL, "Verzeichnisname:", false},
        {IDC_SYNC_LBLSTATUSB, "Status:", false},
        {IDC_SYNC_LBLSTATUS, "Bereit", false},
        {IDC_SYNC_CMDSTART, "Synchronisieren", false},
        {IDC_SYNC_LBLSTATISTIK, "Statistik", true},
        {IDC_SYNC_LBLKOPIERTEDATEIENB, "Kopierte Dateien:", false},
        {IDC_SYNC_LBLGELOESCHTEDATEIENB, "Gelöschte Dateien:", false},
        {IDC_SYNC_LBLUPDATEDFILESB, "Aktualisierte Dateien:", false},
        {IDC_SYNC_LBLGELOESCHTEORDNERB, "Gelöschte Verzeichnise:", false},
        {IDC_SYNC_CMDREFERENZVERZEICHNIS, "Referenz-Verzeichnis durchsuchen…", false},
        {IDC_SYNC_CMDZIELVERZEICHNIS, "Ziel-Verzeichnis durchsuchen…", false},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(Text(Item(l.id)), l.text);
        LOGFONTA lf = FontOf(Item(l.id));
        if (l.heading) {
            EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif") << l.text;
            EXPECT_GE(lf.lfWeight, FW_BOLD) << l.text;
        } else {
            EXPECT_LT(lf.lfWeight, FW_BOLD) << l.text;
        }
    }
    EXPECT_EQ(Counters(), kNull);
    // Idle is checked on a window that has not run yet, so the same helper can later prove that a
    // run has put everything back.
    EXPECT_TRUE(Idle());
    // The default button, the picture buttons, the window's own icon.
    EXPECT_EQ(LOWORD(SendMessageA(W()->Hwnd(), DM_GETDEFID, 0, 0)), IDC_SYNC_CMDSTART);
    // Equal handles on both buttons mean that they show one shared icon, and the check before it
    // rules out that both are merely null.
    EXPECT_NE(SendMessageA(Item(IDC_SYNC_CMDREFERENZVERZEICHNIS), BM_GETIMAGE, IMAGE_ICON, 0), 0);
    EXPECT_EQ(SendMessageA(Item(IDC_SYNC_CMDREFERENZVERZEICHNIS), BM_GETIMAGE, IMAGE_ICON, 0),
              SendMessageA(Item(IDC_SYNC_CMDZIELVERZEICHNIS), BM_GETIMAGE, IMAGE_ICON, 0));
    // A button that shows a picture does not draw its text, so the tooltip has to carry the same
    // words.
    for (int id : {IDC_SYNC_CMDREFERENZVERZEICHNIS, IDC_SYNC_CMDZIELVERZEICHNIS})
        EXPECT_EQ(TooltipText(Item(id)), Text(Item(id)));
    EXPECT_NE(SendMessageA(W()->Hwnd(), WM_GETICON, ICON_BIG, 0), 0);
    // Grey background, labels drawn transparent on it.
    HDC dc = GetDC(W()->Hwnd());
    // The messages are sent by hand with a device context of our own, so both results of the
    // handler can be read: the brush it returns and the modes it sets on the context.
    // WM_CTLCOLORDLG names the window itself in lParam, WM_CTLCOLORSTATIC the label.
    for (UINT msg : {WM_CTLCOLORDLG, WM_CTLCOLORSTATIC}) {
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageA(W()->Hwnd(), msg, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(
                             msg == WM_CTLCOLORDLG ? W()->Hwnd() : Item(IDC_SYNC_LBLSTATUS))));
        LOGBRUSH lb{};
        ASSERT_TRUE(GetObjectA(brush, sizeof lb, &lb)) << msg;
        EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
    }
    // A fresh device context starts as OPAQUE, so TRANSPARENT here comes from the handling of the
    // messages above.
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    ReleaseDC(W()->Hwnd(), dc);
    // Not in the taskbar: owned by the program's hidden window.
    EXPECT_EQ(GetWindow(W()->Hwnd(), GW_OWNER), App::Get().Owner());
}

TEST_F(Synchronizer, ChecksRefuseTheRunBeforeAnythingIsWritten) {
    WriteFile(ref / "a.mp3", "a");
    WriteFile(ref / "Datei.txt", "x");
    WriteFile(dest / "alt.mp3", "alt");
    // A real sub-folder is needed for the nesting cases: with a missing one the existence check
    // would answer first.
    CreateDirectoryA((ref / "Kopie").c_str(), nullptr);
    const std::string kRef = "Das angegebende Referenzverzeichnis exisitiert nicht";
    const std::string kTarget = "Das angegebende Zielverzeichnis exisitiert nicht";
    const std::string kSame = "Die beiden Verzeichnisnamen dürfen nicht gleich sein";
    const std::string kInner = "Die beiden Verzeichnisse dürfen nicht ineinander liegen";
    const std::string kPrefix = "Verzeichnisnamen der Form \\\\?\\ werden nicht unterstützt; "
                                "bitte den Namen ohne \\\\?\\ angeben";
    // Each row must give exactly one message, so the rows also fix the order of the checks: with
    // both folders missing, the reference is named. The row with KOPIE and trailing backslashes
    // needs a comparison that ignores letter case and a closing backslash. The row with the first
    // two characters of the path passes a bare drive such as "C:", which contains the reference.
    struct Case {
        std::string reference, target, message;
    } cases[] = {
        {"", dest.Path(), kRef},
        {ref / "fehlt", dest.Path(), kRef},
        {ref / "Datei.txt", dest.Path(), kRef},
        {ref / "fehlt", dest / "fehlt", kRef}, // reference first
        {ref.Path(), "", kTarget},
        {ref.Path(), dest / "fehlt", kTarget},
        {ref.Path(), ref / "Datei.txt", kTarget},
        {ref.Path(), ref.Path(), kSame},
        {ref.Path(), ref / "Kopie", kInner},
        {ref / "Kopie", ref.Path(), kInner},
        {ref.Path() + "\\", ref / "KOPIE\\", kInner},
        {ref.Path(), ref.Path().substr(0, 2), kInner}, // the whole drive holds it
        // The shell's copy does not take this form: refused before anything.
        {"\\\\?\\" + ref.Path(), dest.Path(), kPrefix},
        {ref.Path(), "\\\\?\\" + dest.Path(), kPrefix},
        {"//?/" + ref.Path(), dest.Path(), kPrefix},
    };
    // Taken once before the loop: no row may change either folder, so the same two lists hold for
    // all of them.
    const V targetBefore = Tree(dest.Path()), refBefore = Tree(ref.Path());
    for (const auto& c : cases) {
        boxes.calls.clear();
        V during;
        // The status and the caption are back to their idle texts once Run returns, so they are
        // read while the message box is up. If no box came, during would stay empty and the
        // comparison would fail.
        boxes.onBox = [&](const platform::MessageBoxCall&) {
            during = {Text(Item(IDC_SYNC_LBLSTATUS)), Text(Item(IDC_SYNC_CMDSTART))};
        };
        Run(c.reference, c.target);
        // Has to be an ASSERT, since the next lines read the first call and there may be none.
        ASSERT_EQ(boxes.calls.size(), 1u) << c.reference << " | " << c.target;
        EXPECT_EQ(boxes.calls[0].text, c.message) << c.reference << " | " << c.target;
        EXPECT_EQ(boxes.calls[0].title, "Klingwerk");
        EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
        EXPECT_EQ(during, (V{"Prüfe ...", "Abbrechen"}));
        EXPECT_TRUE(Idle());
        EXPECT_EQ(Counters(), kNull);
        EXPECT_FALSE(FileExists(dir / "optionen.ini")) << "settings stay unwritten";
        EXPECT_EQ(Tree(dest.Path()), targetBefore);
        EXPECT_EQ(Tree(ref.Path()), refBefore);
    }
}

TEST_F(Synchronizer, MirrorsTheReferenceIntoTheTarget) {
    // Reference
    WriteFile(ref / "neu.mp3", "neu");
    WriteFile(ref / "Pop\\Tief\\neu2.mp3", "neu2");
    WriteFile(ref / "gleich.mp3", "gleich");
    WriteFile(ref / "aelter.mp3", "frisch");
    WriteFile(ref / "juenger.mp3", "referenz");
    WriteFile(ref / "Rock\\Fall.MP3", "fall");
    CreateDirectoryA((ref / "LeerRef").c_str(), nullptr);
    CreateDirectoryA((ref / "LeerBeide").c_str(), nullptr);
    // One day before the file just written. The offsets of an hour further down then lie in the
    // past as well, and none of these times can match that of a file written during the test.
    const FILETIME t = Plus(WriteTime(ref / "neu.mp3"), -86400);
    for (const char* f : {"gleich.mp3", "aelter.mp3", "juenger.mp3", "Rock\\Fall.MP3"})
        SetWriteTime(ref / f, t);
    // Target
    WriteFile(dest / "gleich.mp3", "anderer Inhalt, andere Groesse");
    // Same time but another size and content: the file must stay as it is, which shows that the
    // time alone decides.
    SetWriteTime(dest / "gleich.mp3", t);
    WriteFile(dest / "aelter.mp3", "alt");
    // One hour older than the reference here and one hour newer two lines on. Both must be
    // overwritten, as a difference in either direction counts.
    SetWriteTime(dest / "aelter.mp3", Plus(t, -3600));
    WriteFile(dest / "juenger.mp3", "ziel");
    SetWriteTime(dest / "juenger.mp3", Plus(t, 3600));
    // Differs from Rock\Fall.MP3 in letter case only. It has to be matched with it, so it is
    // neither copied again nor deleted, and the target keeps its own spelling.
    WriteFile(dest / "ROCK\\fall.mp3", "fall");
    SetWriteTime(dest / "ROCK\\fall.mp3", t);
    WriteFile(dest / "weg.mp3", "weg");
    WriteFile(dest / "Rock\\weg2.mp3", "weg2");
    // A folder without counterpart goes as a whole. It adds 1 to the folder counter, while x.mp3,
    // the sub-folder Unter and y.mp3 inside it are not counted.
    WriteFile(dest / "Alt\\x.mp3", "x");
    WriteFile(dest / "Alt\\Unter\\y.mp3", "y");
    CreateDirectoryA((dest / "LeerBeide").c_str(), nullptr);

    Run(ref.Path(), dest.Path());
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(Idle());
    // Copied: neu and neu2. Deleted: weg and weg2. Updated: aelter and juenger. Deleted folders:
    // Alt.
    EXPECT_EQ(Counters(), (V{"2", "2", "2", "1"}));
    // LeerRef is absent, so an empty folder of the reference is not created in the target.
    // LeerBeide is empty too but stays, because it has a counterpart.
    EXPECT_EQ(Tree(dest.Path()),
              (V{"aelter.mp3", "gleich.mp3", "juenger.mp3", "LeerBeide\\", "neu.mp3", "Pop\\",
                 "Pop\\Tief\\", "Pop\\Tief\\neu2.mp3", "ROCK\\", "ROCK\\fall.mp3"}));
    EXPECT_EQ(ReadFile(dest / "neu.mp3"), "neu");
    EXPECT_EQ(ReadFile(dest / "Pop\\Tief\\neu2.mp3"), "neu2");
    EXPECT_EQ(ReadFile(dest / "aelter.mp3"), "frisch");
    EXPECT_EQ(ReadFile(dest / "juenger.mp3"), "referenz") << "a newer counterpart is overwritten";
    EXPECT_EQ(ReadFile(dest / "gleich.mp3"), "anderer Inhalt, andere Groesse");
    // The folders are stored by a run that passed the checks; a refused run leaves the settings
    // unwritten.
    EXPECT_EQ(ReadSetting(SettingReference), ref.Path());
    EXPECT_EQ(ReadSetting(SettingTarget), dest.Path());

    // The next run finds every time equal.
    const V after = Tree(dest.Path());
    // Start runs again with the folders still in the boxes. Zero everywhere requires that the
    // first run gave each copy the time of its source; with the time of copying, all four would be
    // updated again.
    Start();
    EXPECT_EQ(Counters(), kNull);
    EXPECT_EQ(Tree(dest.Path()), after);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(Synchronizer, PhasesShowInStatusCaptionAndMode) {
    // Enough entries in each phase for the probe to come round in it.
    for (int i = 0; i < 100; ++i) {
        const std::string n = std::to_string(i);
        WriteFile(ref / ("a" + n + ".mp3"), "a");
        WriteFile(dest / ("weg" + n + ".mp3"), "w");
    }
    KeepFiles(ref.Path(), dest.Path(), 101); // no question before the deletions
    V seen;
    {
        // The probe is called many times during the run, so a state is noted only when it differs
        // from the last one. It lives in this block alone, which keeps the idle state after the
        // run out of the list.
        EventsProbe probe([&] {
            if (!W()) return;
            std::string s = std::to_string(W()->Mode()) + " " + Text(Item(IDC_SYNC_LBLSTATUS)) +
                            " " + Text(Item(IDC_SYNC_CMDSTART));
            if (seen.empty() || seen.back() != s) seen.push_back(s);
        });
        Run(ref.Path(), dest.Path());
    }
    // Status and caption are the same in both phases; only the mode tells copying (1) from
    // cleaning up (2).
    EXPECT_EQ(seen, (V{"1 Verzeichnisprüfung Abbrechen", "2 Verzeichnisprüfung Abbrechen"}));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Counters(), (V{"100", "100", "0", "0"}));
}

TEST_F(Synchronizer, TimesCountInWholeSecondsSaveWhereTheTargetHoldsFatsRounding) {
    // The reference's time lies 0.4 s after an odd second.
    WriteFile(ref / "x", "");
    // The file x serves only to get a current time in the file system's form. It is deleted again
    // because the run would otherwise copy it and count it.
    FILETIME t = Plus(WriteTime(ref / "x"), -86400);
    DeleteFileA((ref / "x").c_str());
    ULARGE_INTEGER u{{t.dwLowDateTime, t.dwHighDateTime}};
    // FILETIME counts steps of 100 ns, so 20000000 are two seconds. The division cuts the time
    // down to an even second and 14000000 adds 1.4 s.
    u.QuadPart = (u.QuadPart / 20000000ULL) * 20000000ULL + 14000000ULL;
    t = FILETIME{u.LowPart, u.HighPart};
    // Shifts the reference's time by tenths of a second. A negative value wraps in the cast to
    // unsigned, and the addition wraps back, so -14 takes off 1.4 s and lands exactly on the even
    // second.
    auto at = [&](long long tenths) {
        ULARGE_INTEGER v = u;
        v.QuadPart += static_cast<ULONGLONG>(tenths * 1000000LL);
        return FILETIME{v.LowPart, v.HighPart};
    };
    // Counted from the even second, the reference lies at 1.4 s. Offset 5 gives 1.9, still second
    // 1, so equal. Offsets 6 and -14 give 2.0 and 0.0, the even seconds on either side, which are
    // accepted. Offset 10 gives 2.4: second 2 is even, but the fraction shows that it was not
    // rounded, so the file is updated. So are 0.4, 3.4, 4.4 and -1.6.
    struct Case {
        const char* name;
        long long offsetTenths;
        bool updated;
    } cases[] = {{"gleich.mp3", 0, false},  {"sekunde.mp3", 5, false},  // the same whole second
                 {"fat_auf.mp3", 6, false}, {"fat_ab.mp3", -14, false}, // FAT's even seconds
                 {"spaeter.mp3", 10, true}, {"frueher.mp3", -10, true}, // saved again
                 {"zwei.mp3", 20, true},    {"drei.mp3", 30, true},     {"minus3.mp3", -30, true}};
    for (const auto& c : cases) {
        // The two contents differ so that reading the target afterwards tells which files were
        // overwritten.
        WriteFile(ref / c.name, "referenz");
        SetWriteTime(ref / c.name, t);
        WriteFile(dest / c.name, "ziel");
        SetWriteTime(dest / c.name, at(c.offsetTenths));
    }
    Run(ref.Path(), dest.Path());
    EXPECT_EQ(Counters(), (V{"0", "0", "5", "0"}));
    for (const auto& c : cases)
        EXPECT_EQ(ReadFile(dest / c.name), c.updated ? "referenz" : "ziel") << c.name;
    // A target that rounds every copy as FAT does stays idle on the next run.
    for (const auto& c : cases)
        SetWriteTime(dest / c.name, at(6));
    // All nine targets now lie 0.6 s after the reference, on the even second 2.0, the five just
    // updated included. Without the exception for rounding each run would copy all of them again.
    Start();
    EXPECT_EQ(Counters(), kNull);
}

TEST_F(Synchronizer, FailedCopyIsToldNotCountedAndTheRunGoesOn) {
    WriteFile(ref / "Pop\\a.mp3", "a");
    WriteFile(ref / "b.mp3", "b");
    // Another program holds it open for itself.
    platform::FileHandle held(CreateFileA((ref / "Pop\\a.mp3").c_str(), GENERIC_READ, 0, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    // The share mode 0 above refuses every other opening while the handle lives, so the copy of
    // a.mp3 must fail. Without a valid handle the test would prove nothing.
    ASSERT_TRUE(held.valid());
    long modeAtBox = -1;
    // The mode is noted while the box is up, because the run goes on after it and ends before Run
    // returns.
    boxes.onBox = [&](const platform::MessageBoxCall&) { modeAtBox = W()->Mode(); };
    // The shell's own progress window of a long copy belongs to the window.
    std::vector<HWND> copyOwners;
    platform::SetFileOperationWatcher([&](const SHFILEOPSTRUCTA& op) {
        if (op.wFunc == FO_COPY) copyOwners.push_back(op.hwnd);
    });
    Run(ref.Path(), dest.Path());
    // The watcher refers to the local vector and must be taken out before that goes out of scope.
    platform::SetFileOperationWatcher(nullptr);
    // Two entries mean that both files reached the shell's copy, the failing one and the other,
    // each with the window as owner.
    EXPECT_EQ(copyOwners, std::vector<HWND>(2, W()->Hwnd()));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Fehler beim kopieren");
    EXPECT_EQ(boxes.calls[0].title, "Kopieren");
    EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(boxes.calls[0].owner, W()->Hwnd());
    EXPECT_EQ(modeAtBox, 1);
    EXPECT_EQ(ReadFile(dest / "b.mp3"), "b");
    EXPECT_EQ(Counters()[0], "1");
    EXPECT_TRUE(Idle());
}

TEST_F(Synchronizer, DriveRootsAsTargetOrReference) {
    // S: and Y: are folders of the build tree made drives for these tests.
    struct Case {
        // The first two are typed into the boxes, the other two say where the files really lie.
        // They differ for a bare letter: "s" has to be taken as the root S:\.
        std::string reference, target, refRoot, targetRoot;
    } cases[] = {
        {ref.Path(), "S:\\", ref.Path(), "S:\\"},
        {ref.Path(), "s", ref.Path(), "S:\\"},
        {"Y:\\", dest.Path(), "Y:\\", dest.Path()},
        {"y", dest.Path(), "Y:\\", dest.Path()},
    };
    for (const auto& c : cases) {
        // The rows share these four folders, so what an earlier row left behind would spoil the
        // counts of the next.
        EmptyFolder("S:\\");
        EmptyFolder("Y:\\");
        EmptyFolder(dest.Path());
        EmptyFolder(ref.Path());
        ASSERT_TRUE(Tree("S:\\").empty() && Tree("Y:\\").empty()) << "drives S: and Y: missing?";
        // A drive root already ends in a backslash and a folder path does not, so one is added
        // only where it is missing.
        WriteFile(c.refRoot + (c.refRoot.back() == '\\' ? "" : "\\") + "Pop\\a.mp3", "a");
        WriteFile(c.refRoot + (c.refRoot.back() == '\\' ? "" : "\\") + "b.mp3", "b");
        const std::string t = c.targetRoot.back() == '\\' ? c.targetRoot : c.targetRoot + "\\";
        WriteFile(t + "Pop\\weg.mp3", "weg");
        WriteFile(t + "Alt\\x.mp3", "x");
        Run(c.reference, c.target);
        EXPECT_TRUE(boxes.calls.empty()) << c.reference << " -> " << c.target;
        // Copied are a.mp3 and b.mp3, deleted is weg.mp3. Alt counts as one folder, and x.mp3 in
        // it is not counted.
        EXPECT_EQ(Counters(), (V{"2", "1", "0", "1"})) << c.reference << " -> " << c.target;
        EXPECT_EQ(Tree(t), (V{"b.mp3", "Pop\\", "Pop\\a.mp3"}))
            << c.reference << " -> " << c.target;
        Start();
        EXPECT_EQ(Counters(), kNull) << "second run " << c.reference << " -> " << c.target;
        // The setting keeps the text as typed, so "s" is stored as "s" and not as the root it
        // stands for.
        EXPECT_EQ(ReadSetting(SettingTarget), c.target);
    }
    // The drives are folders of the build tree and outlast the test, so nothing is left in them.
    EmptyFolder("S:\\");
    EmptyFolder("Y:\\");
}

TEST_F(Synchronizer, PickButtonsFillTheBoxesFromTheFolderBrowser) {
    // The browser blocks this thread; a helper picks a folder in it.
    QuietFolder quiet;
    CreateDirectoryA((quiet / "Pop").c_str(), nullptr);
    SetBoxes("alt", "alt");
    // An empty folder stands for cancelling. That row comes last and uses the same button as the
    // one before, so there is a picked path in the box for the cancel to leave alone.
    struct Pick {
        int button, box;
        std::string folder;
    } picks[] = {{IDC_SYNC_CMDREFERENZVERZEICHNIS, IDC_SYNC_TXTREFERENZVERZEICHNIS, quiet / "Pop"},
                 {IDC_SYNC_CMDZIELVERZEICHNIS, IDC_SYNC_TXTZIELVERZEICHNIS, "C:\\"},
                 {IDC_SYNC_CMDZIELVERZEICHNIS, IDC_SYNC_TXTZIELVERZEICHNIS, ""}}; // cancel
    // The browser may hand a path back in another letter case than it was given, so both sides are
    // compared in upper case.
    platform::CaseTable cases;
    std::string expectedTarget;
    for (const auto& p : picks) {
        BrowserDriver driver;
        HWND owner = nullptr;
        // The click returns only after the browser has closed. The second function gets the
        // browser's window while it is open, which is the only time its owner can be read.
        driver.Drive([&] { Click(Item(p.button)); },
                     [&](HWND browser) {
                         owner = GetWindow(browser, GW_OWNER);
                         if (p.folder.empty())
                             CancelBrowser(browser);
                         else
                             PickFolderAction(p.folder)(browser);
                     });
        EXPECT_EQ(owner, W()->Hwnd()) << "the browser is owned by the window";
        if (!p.folder.empty()) {
            EXPECT_EQ(cases.Upper(Text(Item(p.box))), cases.Upper(p.folder));
            // Keeps the text exactly as the box shows it after the pick, so the check after the
            // cancel can be exact and need not ignore case.
            if (p.box == IDC_SYNC_TXTZIELVERZEICHNIS) expectedTarget = Text(Item(p.box));
        }
    }
    EXPECT_EQ(Text(Item(IDC_SYNC_TXTZIELVERZEICHNIS)), expectedTarget) << "cancel leaves the box";
}

TEST_F(Synchronizer, AfterAPickTheFocusIsOnItsBoxAndEnterStarts) {
    QuietFolder quiet;
    CreateDirectoryA((quiet / "Pop").c_str(), nullptr);
    // The empty target is what makes Enter harmless below: the run is refused by its message and
    // touches no folder.
    SetBoxes("", "");
    BrowserDriver driver;
    driver.Drive([&] { Click(Item(IDC_SYNC_CMDREFERENZVERZEICHNIS)); },
                 PickFolderAction(quiet / "Pop"));
    // The focus need not be in place when the click returns, so messages are pumped until it is.
    // The keys after it go to whatever window has the focus.
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == Item(IDC_SYNC_TXTREFERENZVERZEICHNIS); }));
    // Enter reaches the start button: with no target the run is refused.
    PostMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    // Posted rather than sent: Enter becomes a press of the default button in the message loop,
    // which a sent message would bypass.
    PostMessageA(GetFocus(), WM_KEYUP, VK_RETURN, 0);
    EXPECT_TRUE(PumpUntil([&] { return !boxes.calls.empty(); }));
    // The reference is checked first, so a complaint about the target also shows that the picked
    // reference was accepted.
    EXPECT_EQ(boxes.Texts(), V{"Das angegebende Zielverzeichnis exisitiert nicht"});
}

namespace {
// Wine gives every name outside the code page a short form. A folder without
// one: the picked folder goes as the browser closes, so that the path the
// browser hands back has no short form left.
struct RemovedAtClose {
    // Static because a hook procedure is a plain function and cannot capture anything. While
    // browser is null the hook only passes messages on.
    static inline HWND browser = nullptr;
    static inline std::wstring folder;
    static LRESULT CALLBACK Proc(int code, WPARAM wp, LPARAM lp) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lp);
        // lp points to a message only for HC_ACTION, so the code is tested before call is read.
        // WM_DESTROY comes after OK has been taken, so the folder still exists while it is
        // selected.
        if (code == HC_ACTION && call->message == WM_DESTROY && browser && call->hwnd == browser)
            RemoveDirectoryW(folder.c_str());
        return CallNextHookEx(nullptr, code, wp, lp);
    }
};

} // namespace

TEST_F(Synchronizer, APickedFolderWithoutAUsableNameIsNamedAndTheBoxKeepsItsText) {
    QuietFolder quiet;
    // Joining with an empty name gives the path with a closing backslash, which the next line
    // takes off.
    std::string base = quiet / "";
    base.pop_back();
    ASSERT_TRUE(MakeWideFolder(base, L"\x042F"));
    RemovedAtClose::folder = platform::Wide(base) + L"\\\x042F";
    SetBoxes("alt", "alt");
    // Bound to this thread, which is the one the browser runs on; the helper that drives it sits
    // on another.
    HHOOK hook =
        SetWindowsHookExW(WH_CALLWNDPROC, &RemovedAtClose::Proc, nullptr, GetCurrentThreadId());
    BrowserDriver driver;
    driver.Drive([&] { Click(Item(IDC_SYNC_CMDREFERENZVERZEICHNIS)); },
                 [&](HWND browser) {
                     // Under load the first selection sometimes takes no hold.
                     for (int i = 0; i < 10 && SelectedItemW(browser) != L"\x042F"; ++i)
                         SendMessageW(browser, BFFM_SETSELECTIONW, TRUE,
                                      reinterpret_cast<LPARAM>(RemovedAtClose::folder.c_str()));
                     // Set after the selection and before OK, so the folder goes at this browser's
                     // closing and no sooner.
                     RemovedAtClose::browser = browser;
                     SendMessageA(GetDlgItem(browser, IDOK), BM_CLICK, 0, 0);
                 });
    UnhookWindowsHookEx(hook);
    // Cleared so that a later window given the same handle is not taken for this browser.
    RemovedAtClose::browser = nullptr;
    // The letter has no place in the code page and becomes "?", and the message names the path in
    // that form.
    EXPECT_EQ(boxes.Texts(), V{texts::PathNotUsable(quiet / "?")});
    EXPECT_EQ(Text(Item(IDC_SYNC_TXTREFERENZVERZEICHNIS)), "alt");
}
