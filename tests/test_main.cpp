/*
 * Checks the main window from its start to the end of the program, in two ways. The fixture tests
 * run the window inside the test process: they write an index, start the window, act on it by
 * messages or direct calls, and read back control texts, the tray icon and the recorded message
 * boxes. Most write the index before starting, because a missing one raises a box. The end of the
 * program goes through a replaceable hook, which lets a test look at the state at that very
 * moment. The last two tests copy the built executable beside an index of its own, run it as a
 * separate process and reach it through its window handles.
 */
#include "MainSupport.h"

#include "dialogs/frmListe.h"
#include "dialogs/frmPfad.h"
#include "indexer/frmIndex.h"
#include "sync/frmSynchronizer.h"
#include "platform/Process.h"

#include <cstring>

using namespace kwtest;

// Adds nothing to MainTest; TEST_F takes the suite name from the fixture class, so this groups the
// tests below under MainWindow.
class MainWindow : public MainTest {};

// ---- Start-up ------------------------------------------------------------

TEST_F(MainWindow, MissingIndexIsReportedBeforeTheWindowShows) {
    // Both start as true, the opposite of what is expected, so the test also fails if the hook
    // never runs.
    bool visibleAtBox = true, iconAtBox = true;
    // Runs while StartMain is still inside the box. The state has to be taken here, because once
    // StartMain returns the window is visible and the icon is there.
    boxes.onBox = [&](const platform::MessageBoxCall&) {
        frmMain* m = App::Get().Main();
        visibleAtBox = m && m->Hwnd() && IsWindowVisible(m->Hwnd());
        iconAtBox = m && m->SymbolWindow() != nullptr;
    };
    App::Get().StartMain();
    // An ASSERT, because the next lines read calls[0], which does not exist if no box came up.
    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Es wurde kein Index gefunden."});
    EXPECT_EQ(boxes.calls[0].title, "Klingwerk");
    EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_FALSE(visibleAtBox);
    EXPECT_FALSE(iconAtBox);
    frmMain* m = App::Get().Main();
    EXPECT_EQ(Text(m->Item(IDC_MAIN_LBLSUCHBEGRIFF)), "Suchen unter 0 MP3s und 0 M3Us");
    EXPECT_TRUE(IsWindowVisible(m->Hwnd()));
    EXPECT_TRUE(TrayHasIcon(m->Symbol()));
    EXPECT_EQ(Text(m->Item(IDC_MAIN_LBLMONATE)), "Monaten geändert/erstellt wurden");
}

TEST_F(MainWindow, TrayRecordAsTheShellExpectsIt) {
    WriteIndex("");
    frmMain& m = Start();
    const NOTIFYICONDATAA& nid = m.Symbol();
    // The first version of the structure ends after a 64-byte tip. With 4-byte handles that is six
    // fields of 4 bytes plus 64, which gives the 88 checked below; 8-byte handles make it larger.
    EXPECT_EQ(nid.cbSize, static_cast<DWORD>(NOTIFYICONDATAA_V1_SIZE));
    if (sizeof(void*) == 4) {
        EXPECT_EQ(nid.cbSize, 88u);
    }
    EXPECT_EQ(nid.hWnd, m.SymbolWindow());
    EXPECT_FALSE(IsWindowVisible(m.SymbolWindow()));
    EXPECT_EQ(nid.uID, 2u);
    // 7 is NIF_MESSAGE (1) + NIF_ICON (2) + NIF_TIP (4): the shell reads the callback message, the
    // icon and the tip only if their flags are set.
    EXPECT_EQ(nid.uFlags, 7u);
    EXPECT_EQ(nid.uCallbackMessage, 512u);
    EXPECT_NE(nid.hIcon, nullptr);
    char tip[64];
    // The expected tip is nine letters, a NUL at index 9, and spaces from index 10 to 63. The 10
    // bytes copied include that NUL.
    std::memset(tip, ' ', sizeof tip);
    std::memcpy(tip, "Klingwerk", 10);
    // Both strings are built with an explicit length of 64, so the comparison goes on past the NUL
    // and covers the padding too.
    EXPECT_EQ(std::string(nid.szTip, 64), std::string(tip, 64));
    EXPECT_TRUE(TrayHasIcon(nid));
}

TEST_F(MainWindow, WindowTraits) {
    WriteIndex("");
    frmMain& m = Start();
    HWND h = m.Hwnd();
    EXPECT_EQ(Text(h), "Klingwerk");
    const LONG style = GetWindowLongA(h, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    // Fails if even one of the three bits is set: the window can be neither minimized, maximized
    // nor resized by its frame.
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    // No taskbar button: owned by the hidden application window, not an app window.
    HWND owner = GetWindow(h, GW_OWNER);
    EXPECT_EQ(owner, App::Get().Owner());
    EXPECT_FALSE(IsWindowVisible(owner));
    EXPECT_FALSE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_NE(SendMessageA(h, WM_GETICON, ICON_BIG, 0), 0);
    // Centred in the work area.
    RECT r, work;
    GetWindowRect(h, &r);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The sum of two edges is twice the centre, so a difference of 2 allows the centre to be one
    // pixel off. A work area of 0 to 1024 and a window from 312 to 711 give 1024 and 1023, which
    // passes.
    EXPECT_LE(std::abs((r.left + r.right) - (work.left + work.right)), 2);
    EXPECT_LE(std::abs((r.top + r.bottom) - (work.top + work.bottom)), 2);
    // The month label is sized to its text and fits into the window.
    HWND label = Ctl(m, IDC_MAIN_LBLMONATE);
    HDC dc = GetDC(label);
    // A fresh device context has the system font selected, so the label's own font must go in
    // first or the measured width would belong to another font.
    HGDIOBJ oldFont =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
    SIZE need{};
    // 32 is the length in bytes with "ä" counted as one, so the literal has to be in a single-byte
    // code page; in UTF-8 it would take 33 and the last letter would be left out.
    GetTextExtentPoint32A(dc, "Monaten geändert/erstellt wurden", 32, &need);
    SelectObject(dc, oldFont);
    ReleaseDC(label, dc);
    RECT lr, cr;
    GetWindowRect(label, &lr);
    // Turns the label's two corner points from screen into client coordinates of the main window,
    // so that its right edge can be compared with the client area below.
    MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&lr), 2);
    GetClientRect(h, &cr);
    EXPECT_EQ(lr.right - lr.left, need.cx);
    EXPECT_LE(lr.right, cr.right);
    // The search controls at start.
    EXPECT_EQ(Text(Ctl(m, IDC_MAIN_LBLSUCHERGEBNISSE)), "Suchergebnisse:");
    EXPECT_EQ(Text(Ctl(m, IDC_MAIN_CMDSUCHEN)), "&Suchen");
    EXPECT_EQ(Text(Ctl(m, IDC_MAIN_CHKDATUM)), "Die MP3s suchen, die in den letzten ");
    EXPECT_EQ(Text(Ctl(m, IDC_MAIN_TXTMONATE)), "1");
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_MAIN_CHKDATUM), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_FALSE(IsWindowEnabled(Ctl(m, IDC_MAIN_TXTMONATE)));
    EXPECT_FALSE(IsWindowEnabled(Ctl(m, IDC_MAIN_SPIMONATE)));
    EXPECT_TRUE(IsWindowEnabled(Ctl(m, IDC_MAIN_TXTSUCHBEGRIFF)));
    EXPECT_EQ(Text(Ctl(m, IDC_MAIN_TXTSUCHBEGRIFF)), "");
    EXPECT_TRUE(m.Paths().empty());
    // The low word is the id of the default button and the high word says that there is one; this
    // is the button the Enter key presses in a dialog.
    EXPECT_EQ(SendMessageA(h, DM_GETDEFID, 0, 0), MAKELRESULT(IDC_MAIN_CMDSUCHEN, DC_HASDEFID));
}

// ---- CountMP3s -----------------------------------------------------------

namespace {
// Junk without '.', so that it can hold no MP3 or playlist line.
std::string Junk(size_t n, int seed) {
    std::string s;
    // Since 131 is odd, i * 131 runs through all 256 byte values, so the junk also holds NULs and
    // line ends. With seed 3, i = 57 gives 7470, whose low byte is 46, the '.', and is skipped.
    // The loop tests the size and not i, so the result still has exactly n bytes.
    for (size_t i = 0; s.size() < n; ++i) {
        char c = static_cast<char>((i * 131 + static_cast<size_t>(seed)) & 0xFF);
        if (c != '.') s += c;
    }
    return s;
}
} // namespace

TEST_F(MainWindow, CountMP3sCountsByTheReadingRules) {
    const std::string big(100000, 'k');
    // The index is a std::string because the binary case contains NUL bytes. The cases fix these
    // rules: the ending counts in either letter case, a lone CR ends a line, the last line needs
    // no line end, and an ending counts only with its dot and at the very end of the line.
    struct Case {
        const char* name;
        std::string index;
        const char* caption;
    } cases[] = {
        {"three, one and an empty line", "D:\\a.mp3\r\nD:\\b.MP3\r\n\r\nD:\\c.Mp3\r\nD:\\l.m3u\r\n",
         "Suchen unter 3 MP3s und 1 M3Us"},
        {"zero bytes", "", "Suchen unter 0 MP3s und 0 M3Us"},
        {"no final line end", "D:\\a.mp3\r\nD:\\l.M3U", "Suchen unter 1 MP3s und 1 M3Us"},
        {"lone CR", "D:\\a.mp3\rD:\\b.mp3\r", "Suchen unter 2 MP3s und 0 M3Us"},
        {"other kinds", "D:\\a.wav\r\nD:\\a.mp3.txt\r\nmp3\r\n", "Suchen unter 0 MP3s und 0 M3Us"},
        {"lines of 100 kB", "D:\\" + big + ".mp3\r\nD:\\" + big + ".m3u\r\n" + big,
         "Suchen unter 1 MP3s und 1 M3Us"},
        {"binary", Junk(50000, 3) + "\r\nD:\\x.mp3\r\n" + Junk(50000, 9) + "\r\nD:\\y.m3u",
         "Suchen unter 1 MP3s und 1 M3Us"},
        {"truncated", "D:\\a.mp3\r\nD:\\b.mp", "Suchen unter 1 MP3s und 0 M3Us"},
    };
    // An empty index is enough to start without the box. Each case then replaces the file and
    // counts again in the same window, so counts left over from the case before would show up in
    // the caption.
    WriteIndex("");
    frmMain& m = Start();
    for (const auto& c : cases) {
        WriteIndex(c.index);
        m.CountMP3s();
        EXPECT_EQ(Text(Ctl(m, IDC_MAIN_LBLSUCHBEGRIFF)), c.caption) << c.name;
    }
    // The "zero bytes" case is covered here as well: an index that exists but is empty is not
    // reported as missing.
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(MainWindow, CountMP3sKeepsTheCaptionWhenTheIndexCannotBeOpened) {
    WriteIndex("D:\\a.mp3\r\n");
    // Share mode 0 refuses every other attempt to open the file until this handle is closed, so
    // the index exists but cannot be read.
    HANDLE lock =
        CreateFileA(IndexPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    frmMain& m = Start();
    // The caption stays without numbers instead of claiming 0 MP3s, and no box appears, since the
    // file is not missing.
    EXPECT_EQ(Text(Ctl(m, IDC_MAIN_LBLSUCHBEGRIFF)), "Suchen unter");
    EXPECT_TRUE(boxes.calls.empty());
    CloseHandle(lock);
    m.CountMP3s();
    EXPECT_EQ(Text(Ctl(m, IDC_MAIN_LBLSUCHBEGRIFF)), "Suchen unter 1 MP3s und 0 M3Us");
}

// A line no path can be (300 MB of NUL bytes without a line end, as a cut-off
// write or a wrong file copied over the index leaves) is passed over: the
// program starts and counts the lines it can read.
TEST_F(MainWindow, AnIndexWithAHugeLineStartsAndCountsWhatItCanRead) {
    WriteIndex("C:\\a.mp3\r\nC:\\l.m3u\r\n");
    {
        // The inner block closes the handle before Start. It was opened with share mode 0, so
        // leaving it open would lock the program out of the index.
        platform::FileHandle f(
            CreateFileA(IndexPath().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(f);
        LARGE_INTEGER end;
        // The new end lies far beyond the two lines written above. OPEN_EXISTING does not cut the
        // file, so those lines stay in front and should still be counted.
        end.QuadPart = 300LL * 1024 * 1024;
        ASSERT_TRUE(SetFilePointerEx(f.get(), end, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(f.get())); // zeros, without taking room
    }
    frmMain& m = Start();
    EXPECT_EQ(Text(Ctl(m, IDC_MAIN_LBLSUCHBEGRIFF)), "Suchen unter 1 MP3s und 1 M3Us");
    EXPECT_TRUE(boxes.calls.empty());
    DeleteFileA(IndexPath().c_str());
}

// ---- Menu ----------------------------------------------------------------

TEST_F(MainWindow, MenuBarDatei) {
    WriteIndex("");
    frmMain& m = Start();
    HMENU bar = GetMenu(m.Hwnd());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 1);
    char text[64] = {};
    GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Datei");
    HMENU file = GetSubMenu(bar, 0);
    struct Item {
        UINT id;
        const char* caption;
    } items[] = {
        {IDM_DATEI_INDEXERSTELLEN, "Index erstellen\tStrg+I"},
        {IDM_DATEI_LISTEANZEIGEN, "Liste anzeigen"},
        {IDM_DATEI_SYNCHRONIZER, "Synchronizer"},
        {IDM_DATEI_OPTIONEN, "Optionen"},
        {0, ""},
        {IDM_DATEI_BEENDEN, "Beenden\tStrg+Q"},
    };
    // An ASSERT, because the loop below reads one table entry for each of the six positions.
    ASSERT_EQ(GetMenuItemCount(file), 6);
    for (int i = 0; i < 6; ++i) {
        MENUITEMINFOA mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_FTYPE | MIIM_ID;
        GetMenuItemInfoA(file, static_cast<UINT>(i), TRUE, &mi);
        // Id 0 marks the separator in the table. It has neither a command nor a caption to
        // compare, so only its type is checked.
        if (items[i].id == 0) {
            EXPECT_TRUE(mi.fType & MFT_SEPARATOR) << i;
            continue;
        }
        EXPECT_EQ(mi.wID, items[i].id) << i;
        GetMenuStringA(file, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, items[i].caption) << i;
    }
}

TEST_F(MainWindow, EachWindowOpensOnceAndIsNotOwnedByTheMainWindow) {
    WriteIndex("");
    frmMain& m = Start();
    // Pairs a menu command with a lookup of the window it opens, null while that window is not
    // open. The lookup asks App anew on each call, so it also finds the window after it has been
    // closed and loaded again.
    struct Form {
        int command;
        std::function<HWND()> open;
    } forms[] = {
        {IDM_DATEI_INDEXERSTELLEN,
         [] { return App::Get().Index() ? App::Get().Index()->Hwnd() : nullptr; }},
        {IDM_DATEI_LISTEANZEIGEN,
         [] { return App::Get().ListWindow() ? App::Get().ListWindow()->Hwnd() : nullptr; }},
        {IDM_DATEI_SYNCHRONIZER,
         [] { return App::Get().Synchronizer() ? App::Get().Synchronizer()->Hwnd() : nullptr; }},
        {IDM_DATEI_OPTIONEN,
         [] { return App::Get().PathWindow() ? App::Get().PathWindow()->Hwnd() : nullptr; }},
    };
    for (const auto& f : forms) {
        EXPECT_EQ(f.open(), nullptr) << f.command;
        Command(m, f.command);
        HWND first = f.open();
        ASSERT_NE(first, nullptr) << f.command;
        EXPECT_TRUE(IsWindowVisible(first)) << f.command;
        // Windows keeps an owned window above its owner and hides it when the owner is minimized;
        // these windows must not be tied to the main window like that.
        EXPECT_NE(GetWindow(first, GW_OWNER), m.Hwnd()) << f.command;
        Command(m, f.command);
        // The second command must find the open window again, so the handle stays the same.
        EXPECT_EQ(f.open(), first) << f.command;
        // Closed, it is loaded anew the next time.
        SendMessageA(first, WM_CLOSE, 0, 0);
        Pump();
        Command(m, f.command);
        // The handle is not compared with the first one, because Windows may give a new window the
        // value of a destroyed one.
        ASSERT_NE(f.open(), nullptr) << f.command;
        EXPECT_TRUE(IsWindowVisible(f.open())) << f.command;
    }
    // Closing these windows must not end the program.
    EXPECT_EQ(endRequests, 0);
}

// ---- End of the program --------------------------------------------------

TEST_F(MainWindow, EveryWayOfClosingRemovesTheIconThenEnds) {
    // One way of acting on the window, and whether it has to end the program. The last two entries
    // are counter-examples that must leave it running with its icon in place.
    struct Way {
        const char* name;
        std::function<void(HWND)> act;
        bool ends;
    } ways[] = {
        {"Beenden", [](HWND h) { SendMessageA(h, WM_COMMAND, IDM_DATEI_BEENDEN, 0); }, true},
        {"close box", [](HWND h) { SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); }, true},
        {"Alt+F4",
         [](HWND h) {
             // What the keyboard delivers: F4 with the context code (Alt) set.
             SendMessageA(h, WM_SYSKEYDOWN, VK_F4, static_cast<LPARAM>(0x203E0001));
             // Handles whatever the key message has put in the queue, so that the end is counted
             // before the check after act.
             Pump();
         },
         true},
        {"log off",
         [](HWND h) {
             // Follows the order Windows uses: the window is asked first, and only if it agrees is
             // it told, with TRUE, that the session really ends. The cancelled case below sends
             // FALSE instead.
             if (SendMessageA(h, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF))
                 SendMessageA(h, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
         },
         true},
        {"shut down",
         [](HWND h) {
             if (SendMessageA(h, WM_QUERYENDSESSION, 0, 0)) SendMessageA(h, WM_ENDSESSION, TRUE, 0);
         },
         true},
        {"shutdown cancelled", [](HWND h) { SendMessageA(h, WM_ENDSESSION, FALSE, 0); }, false},
        {"Esc", [](HWND h) { SendMessageA(h, WM_COMMAND, IDCANCEL, 0); }, false},
    };
    WriteIndex("");
    for (const auto& w : ways) {
        frmMain& m = Start();
        // A second window has to be open, so that the hook can tell an immediate end from one that
        // closes the other windows first.
        App::Get().ShowSynchronizer();
        ASSERT_TRUE(TrayHasIcon(m.Symbol())) << w.name;
        // A copy, so that the icon can still be looked up by its window and id whatever happens to
        // the main window's own record.
        const NOTIFYICONDATAA nid = m.Symbol();
        // The start values are again the opposite of what an ending way must produce, so a hook
        // that never runs cannot pass.
        bool iconAtEnd = true, otherWindowAtEnd = false;
        int ends = 0;
        // Takes the place of the fixture's hook for this round and refers to locals of the loop
        // body, so it must be replaced before they go out of scope. Counting the calls also
        // catches a way that asks for the end twice.
        platform::SetEndProgramHook([&] {
            ++ends;
            iconAtEnd = TrayHasIcon(nid);
            // The end comes at once: no other window has gone through its closing.
            otherWindowAtEnd = App::Get().Synchronizer() != nullptr;
        });
        w.act(m.Hwnd());
        EXPECT_EQ(ends, w.ends ? 1 : 0) << w.name;
        if (w.ends) {
            EXPECT_FALSE(iconAtEnd) << w.name;
            EXPECT_TRUE(otherWindowAtEnd) << w.name;
        } else {
            EXPECT_TRUE(TrayHasIcon(nid)) << w.name;
        }
        // Puts a counting hook back before the windows are closed, so that closing them cannot
        // reach this round's locals. The next round then starts with a new main window.
        platform::SetEndProgramHook([this] { ++endRequests; });
        App::Get().CloseAllForTests();
        Pump();
    }
}

// The shipped program itself: its folder holds the index, and "Beenden" ends
// the process at once with the icon gone.
TEST(Program, RunsFromItsOwnFolderAndEndsOnBeenden) {
    TempDir dir;
    std::string exe = KLINGWERK_EXE;
    for (char& c : exe)
        if (c == '/') c = '\\';
    // Wine shows the Unix root as drive Z: by default, so the path must be absolute:
    // "/build/klingwerk.exe" becomes "Z:\build\klingwerk.exe".
    exe.insert(0, "Z:");
    ASSERT_TRUE(CopyFileA(exe.c_str(), (dir / "klingwerk.exe").c_str(), FALSE)) << exe;
    WriteFile(dir / "mp3s.txt", "C:\\a.mp3\r\nC:\\b.mp3\r\nC:\\l.m3u\r\n");

    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = dir / "klingwerk.exe";
    // Without the quotes, CreateProcess would try to end the program name at the first space in
    // the path.
    cmd.insert(cmd.begin(), '"');
    cmd.push_back('"');
    ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               dir.Path().c_str(), &si, &pi));
    platform::KernelHandle process(pi.hProcess), thread(pi.hThread);

    struct Found {
        HWND main = nullptr;
        // Gets the result structure through the LPARAM. Returning TRUE goes on through all windows
        // of the thread, so the last match is the one kept.
        static BOOL CALLBACK Visit(HWND h, LPARAM lp) {
            if (IsWindowVisible(h) && Text(h) == "Klingwerk")
                reinterpret_cast<Found*>(lp)->main = h;
            return TRUE;
        }
    } found;
    // Tried again until the window is up. It searches the first thread of the new process, so the
    // main window has to be created on that thread.
    auto findMain = [&] {
        EnumThreadWindows(pi.dwThreadId, &Found::Visit, reinterpret_cast<LPARAM>(&found));
        return found.main != nullptr;
    };
    ASSERT_TRUE(PumpUntil(findMain, 20000));
    EXPECT_EQ(Text(GetDlgItem(found.main, IDC_MAIN_LBLSUCHBEGRIFF)),
              "Suchen unter 2 MP3s und 1 M3Us");
    HWND symbol = GetDlgItem(found.main, IDC_MAIN_PICSYMBOL);
    ASSERT_NE(symbol, nullptr);
    NOTIFYICONDATAA nid{};
    // The shell knows an icon by its window and id alone, so these two fields are enough to ask
    // for an icon that belongs to another process. The id is the one TrayRecordAsTheShellExpectsIt
    // checks.
    nid.hWnd = symbol;
    nid.uID = 2;
    EXPECT_TRUE(TrayHasIcon(nid));

    // Posted, not sent, because the program ends while handling this message and the test should
    // not wait for a reply from it.
    PostMessageA(found.main, WM_COMMAND, IDM_DATEI_BEENDEN, 0);
    ASSERT_EQ(WaitForSingleObject(process.get(), 20000), WAIT_OBJECT_0);
    // Starts at 1, so that a failed query does not look like success. The wait above must come
    // first, because a running process reports STILL_ACTIVE.
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(TrayHasIcon(nid));
}

// Started from a folder the code page cannot name, the program finds the index
// beside it, not the one in the look-alike folder ("Klingwerk Lódz").
TEST(Program, FindsItsIndexInAFolderOutsideTheCodePage) {
    TempDir dir;
    std::string exe = KLINGWERK_EXE;
    for (char& c : exe)
        if (c == '/') c = '\\';
    exe.insert(0, "Z:");
    // The decoy holds one MP3 and no playlist. Reading it would give "1 MP3s und 0 M3Us" instead
    // of the 2 and 1 expected below.
    WriteFile(dir / "Klingwerk Lódz\\mp3s.txt", "C:\\x.mp3\r\n");
    for (const wchar_t* name :
         {L"Klingwerk \x0141\x00F3d\x017A", L"\x041C\x0443\x0437\x044B\x043A\x0430"}) {
        ASSERT_TRUE(MakeWideFolder(dir.Path(), name));
        ASSERT_TRUE(MakeWideFile(dir.Path(), (std::wstring(name) + L"\\mp3s.txt").c_str(),
                                 "C:\\a.mp3\r\nC:\\b.mp3\r\nC:\\l.m3u\r\n"));
        // Widens byte by byte, which is right only for ASCII, so the path of the temporary folder
        // must not hold other characters. The same goes for wideExe.
        std::wstring folder(dir.Path().begin(), dir.Path().end());
        folder += L"\\" + std::wstring(name);
        const std::wstring wideExe(exe.begin(), exe.end());
        // The wide calls are needed from here on, since an 8-bit path cannot name this folder.
        ASSERT_TRUE(CopyFileW(wideExe.c_str(), (folder + L"\\klingwerk.exe").c_str(), FALSE));
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::wstring cmd = L"\"" + folder + L"\\klingwerk.exe\"";
        // CreateProcessW may write into the command line, so it needs a modifiable buffer and not
        // a literal or c_str().
        ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   folder.c_str(), &si, &pi));
        platform::KernelHandle process(pi.hProcess), thread(pi.hThread);
        // Declared inside the loop, so each round starts with a null handle and cannot take the
        // window of the process before for its own.
        struct Found {
            HWND main = nullptr;
            static BOOL CALLBACK Visit(HWND h, LPARAM lp) {
                if (IsWindowVisible(h) && Text(h) == "Klingwerk")
                    reinterpret_cast<Found*>(lp)->main = h;
                return TRUE;
            }
        } found;
        ASSERT_TRUE(PumpUntil(
            [&] {
                EnumThreadWindows(pi.dwThreadId, &Found::Visit, reinterpret_cast<LPARAM>(&found));
                return found.main != nullptr;
            },
            20000));
        EXPECT_EQ(Text(GetDlgItem(found.main, IDC_MAIN_LBLSUCHBEGRIFF)),
                  "Suchen unter 2 MP3s und 1 M3Us");
        PostMessageA(found.main, WM_COMMAND, IDM_DATEI_BEENDEN, 0);
        // Each process has to be gone before the next round; a program file still running could
        // not be deleted with its folder either.
        ASSERT_EQ(WaitForSingleObject(process.get(), 20000), WAIT_OBJECT_0);
    }
}
