// Sending hits to the player (a real stand-in exe) and dragging them out.
#include "TestSupport.h"

#include "App.h"
#include "app/frmMain.h"
#include "res/resource.h"
#include "storage/Settings.h"

#include <tlhelp32.h>

#include <algorithm>
#include <sstream>

using namespace kwtest;

namespace {

// The index of the tests: one playlist, then (after the blank row) three MP3s.
const char kIndex[] = "C:\\Musik\\Liste.m3u\r\n"
                      "C:\\Musik\\Rock\\Eins.mp3\r\n"
                      "D:\\Meine Musik\\Ärger über Öl\\Zwei Lieder.mp3\r\n"
                      "C:\\Musik\\Drei.mp3\r\n";
// Doubles as the row map of the list: row n shows kPaths[n], so row 1 is the blank one and row 3
// the path with umlauts and spaces. The tests below name rows by these numbers.
const std::vector<std::string> kPaths = {"C:\\Musik\\Liste.m3u", "", "C:\\Musik\\Rock\\Eins.mp3",
                                         "D:\\Meine Musik\\Ärger über Öl\\Zwei Lieder.mp3",
                                         "C:\\Musik\\Drei.mp3"};

// Cuts the running program's full path at its last backslash, which is left off too. The helper
// programs testplayer.exe and droptarget.exe are looked for in this folder.
std::string ExeFolder() {
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string s(self, n);
    return s.substr(0, s.find_last_of('\\'));
}

} // namespace

// Base of all tests here: a main window whose result list already shows every line of kIndex, with
// nothing selected by the fixture itself.
class ResultActions : public AppTest {
  protected:
    // The index has to be in the temporary program folder before the search is clicked, and that
    // folder is set up by AppTest::SetUp(), so the base call comes first.
    void SetUp() override {
        AppTest::SetUp();
        WriteIndex(kIndex);
        App::Get().StartMain();
        m = App::Get().Main();
        // Each path in kIndex has a colon after its drive letter, so this one search term hits all
        // four lines. With the blank row the list then has five rows.
        SetWindowTextA(m->Item(IDC_MAIN_TXTSUCHBEGRIFF), ":");
        Click(m->Item(IDC_MAIN_CMDSUCHEN));
        ASSERT_EQ(ListRows(List()).size(), kPaths.size());
        ASSERT_EQ(m->Paths(), kPaths);
    }
    HWND List() const { return m->Item(IDC_MAIN_LSTSUCHERGEBNISSE); }
    // Adds rows to the selection and leaves those already selected alone. A test that needs a
    // fresh start first clears the list with LB_SETSEL, FALSE and -1, which stands for all rows.
    void Select(std::initializer_list<int> rows) {
        for (int r : rows)
            SendMessageA(List(), LB_SETSEL, TRUE, r);
    }
    // Gives the rows in ascending order, whatever order they were selected in, so expected lists
    // must be written in ascending order too. LB_GETSEL answers a negative number on an error,
    // which counts as not selected here.
    std::vector<int> Selected() const {
        std::vector<int> s;
        LRESULT n = SendMessageA(List(), LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i)
            if (SendMessageA(List(), LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                s.push_back(static_cast<int>(i));
        return s;
    }
    frmMain* m = nullptr;
};

// ---- Send to the player ----------------------------------------------------

class SendToPlayer : public ResultActions {
  protected:
    void SetUp() override {
        ResultActions::SetUp();
        // A name of its own per test program, so that its running copies can
        // be told from those of tests running beside it.
        exeName = "winamp" + std::to_string(GetCurrentProcessId()) + ".exe";
        // The folder name has a space in it, so the tests also cover a player path that has to
        // stay in one piece.
        player = dir / ("Mein Player\\" + exeName);
        CreateDirectoryA((dir / "Mein Player").c_str(), nullptr);
        ASSERT_TRUE(CopyFileA((ExeFolder() + "\\testplayer.exe").c_str(), player.c_str(), FALSE));
        WriteSetting(SettingPlayer, player);
    }
    // Looks through a snapshot of all processes for the name of this test's copy, ignoring letter
    // case. Only the file name is compared, not the folder, which is why exeName must be unique.
    bool PlayerRunning() const {
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 pe{};
        // Process32First fails unless the size is filled in beforehand.
        pe.dwSize = sizeof(pe);
        bool found = false;
        for (BOOL ok = Process32First(snap, &pe); ok && !found; ok = Process32Next(snap, &pe))
            found = _stricmp(pe.szExeFile, exeName.c_str()) == 0;
        CloseHandle(snap);
        return found;
    }
    // The command lines the player got, in the order the processes started.
    std::vector<std::string> Starts() const {
        // A log line is a creation time, a tab, then the command line. Processes running side by
        // side may write their lines in another order than they were started in, hence the sorting
        // below.
        std::istringstream in(ReadFile(dir / "Mein Player\\player.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        // This compares the lines as text, so it gives the order in time only as long as the times
        // are written with the same width.
        std::sort(lines.begin(), lines.end()); // by the creation time in front
        // Keeps what follows the first tab. For a line without a tab, find() gives npos, and npos
        // + 1 wraps to 0, so the whole line stays and shows up in the comparison.
        for (auto& l : lines)
            l = l.substr(l.find('\t') + 1);
        return lines;
    }
    // Every start so far has written its line once no copy runs any more:
    // ShellExecuteA has created each process before it returned.
    std::vector<std::string> StartsWhenDone(size_t expected) const {
        // Both conditions are needed. With a batch player the process started first is the command
        // interpreter, which PlayerRunning() does not look for, so the number of lines has to be
        // reached as well. More lines than expected also end the wait, and the caller's comparison
        // then shows them. With 0 expected, only running copies are waited for.
        EXPECT_TRUE(
            PumpUntil([&] { return Starts().size() >= expected && !PlayerRunning(); }, 20000));
        return Starts();
    }
    std::string exeName, player;
};

// The rows are selected as 4, 1, 3, 0 but must be sent as 0, 1, 3, 4. The blank row is sent like
// any other, as an empty name, whereas a drag leaves it out.
TEST_F(SendToPlayer, StartsThePlayerOncePerSelectedRowInRowOrder) {
    Select({4, 1, 3, 0});
    Click(m->Item(IDC_MAIN_CMDHINZUFUEGEN));
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(boxes.calls.empty());
    const std::vector<std::string> expected = {
        "/add \"C:\\Musik\\Liste.m3u\"",
        "/add \"\"", // the blank row between playlists and MP3s
        "/add \"D:\\Meine Musik\\Ärger über Öl\\Zwei Lieder.mp3\"",
        "/add \"C:\\Musik\\Drei.mp3\"",
    };
    EXPECT_EQ(StartsWhenDone(expected.size()), expected);
}

// With a valid player an empty selection is passed over in silence; the next test shows that a
// missing player is reported even then.
TEST_F(SendToPlayer, NothingSelectedStartsNothing) {
    Click(m->Item(IDC_MAIN_CMDHINZUFUEGEN));
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(StartsWhenDone(0).empty());
}

// Each setting here names no usable player: empty text, a missing file, a folder, the root of a
// drive. Every click must give exactly one box and leave the selection as it was, so that the user
// can correct the setting and click again.
TEST_F(SendToPlayer, AMissingPlayerIsReportedAndTheSelectionStays) {
    struct Case {
        std::string setting;
        std::vector<int> selection;
    } cases[] = {
        {"", {}},      {"", {2, 4}}, {"C:\\Nirgends\\winamp.exe", {2, 4}},
        {"", {3}}, // the folder of the player: set below
        {"C:\\", {3}},
    };
    cases[3].setting = dir / "Mein Player"; // a folder is no player
    for (const Case& k : cases) {
        SCOPED_TRACE(k.setting);
        boxes.calls.clear();
        SendMessageA(List(), LB_SETSEL, FALSE, -1);
        for (int r : k.selection)
            SendMessageA(List(), LB_SETSEL, TRUE, r);
        WriteSetting(SettingPlayer, k.setting);
        Click(m->Item(IDC_MAIN_CMDHINZUFUEGEN));
        // This one must be an ASSERT, since the lines after it read calls[0].
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text,
                  "MP3-Player nicht gefunden.\r\nBitte unter Datei --> Optionen einstellen");
        EXPECT_EQ(boxes.calls[0].title, "Klingwerk");
        EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
        EXPECT_EQ(Selected(), k.selection);
    }
    // Checked once after the loop, as the log would hold a start from any of the cases.
    EXPECT_TRUE(StartsWhenDone(0).empty());
}

// The setting changes between two clicks while the window stays open. The first click clears the
// selection, so row 2 has to be selected again before the second one.
TEST_F(SendToPlayer, ThePlayerSettingIsReadAtEveryClick) {
    Select({2});
    Click(m->Item(IDC_MAIN_CMDHINZUFUEGEN));
    EXPECT_EQ(StartsWhenDone(1), std::vector<std::string>{"/add \"C:\\Musik\\Rock\\Eins.mp3\""});
    WriteSetting(SettingPlayer, "");
    Select({2});
    Click(m->Item(IDC_MAIN_CMDHINZUFUEGEN));
    EXPECT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(Selected(), std::vector<int>{2});
}

// Put between quotation marks, the first path would give /add "C:\Musik\a" /b.mp3": its own mark
// ends the name early, and /b.mp3 becomes a parameter of its own.
TEST_F(SendToPlayer, APathWithAQuotationMarkIsNotHandedOn) {
    // No file name holds one; such an index line must not add player switches.
    WriteIndex("C:\\Musik\\a\" /b.mp3\r\nC:\\Musik\\gut.mp3\r\n");
    // The search box still holds the colon from SetUp(), so this click lists the new index. It has
    // no playlists and therefore no blank row: row numbers are line numbers, counted from 0.
    Click(m->Item(IDC_MAIN_CMDSUCHEN));
    ASSERT_EQ(ListRows(List()).size(), 2u);
    Select({0, 1});
    Click(m->Item(IDC_MAIN_CMDHINZUFUEGEN));
    // The row that was held back is deselected along with the one sent, unlike the rows held back
    // from a batch player in the next test.
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(StartsWhenDone(1), std::vector<std::string>{"/add \"C:\\Musik\\gut.mp3\""});
}

// Rows 0 and 2 have a percent sign in their paths: they are held back, stay selected and are named
// together in one box. Rows 1 and 3 are sent and deselected.
TEST_F(SendToPlayer, ABatchPlayerGetsNoPathTheCommandInterpreterWouldRewrite) {
    // The batch file hands its parameters on to the stand-in player.
    const std::string batch = dir / "Mein Player\\spieler.CMD";
    // The @ keeps the interpreter from echoing the line, and %* stands for all parameters as they
    // came, so the log shows what the batch file was given. The upper-case .CMD checks that the
    // ending is recognised in any letter case.
    WriteFile(batch, "@\"" + player + "\" %*\r\n");
    WriteSetting(SettingPlayer, batch);
    // The ampersand and the brackets in the second path also mean something to the interpreter,
    // but not between quotation marks, so that path must go through.
    WriteIndex("C:\\Musik\\Best of %TEMP%.mp3\r\nC:\\Musik\\Ärger & Öl (live).mp3\r\n"
               "C:\\Musik\\%OS%.mp3\r\nC:\\Musik\\Eins.mp3\r\n");
    Click(m->Item(IDC_MAIN_CMDSUCHEN));
    ASSERT_EQ(ListRows(List()).size(), 4u);
    Select({0, 1, 2, 3});
    Click(m->Item(IDC_MAIN_CMDHINZUFUEGEN));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{
                  "Diese Dateien wurden nicht an den MP3-Player übergeben:\r\n"
                  "C:\\Musik\\Best of %TEMP%.mp3\r\nC:\\Musik\\%OS%.mp3\r\n"
                  "Der MP3-Player ist eine Stapeldatei (.bat, .cmd): die Eingabeaufforderung "
                  "würde das Prozentzeichen im Pfad durch anderen Text ersetzen."});
    EXPECT_EQ(StartsWhenDone(2),
              (std::vector<std::string>{"/add \"C:\\Musik\\Ärger & Öl (live).mp3\"",
                                        "/add \"C:\\Musik\\Eins.mp3\""}));

    // The same paths reach a program player as they are.
    WriteSetting(SettingPlayer, player);
    boxes.calls.clear();
    // No new selection is needed: rows 0 and 2 are still selected from the first click.
    Click(m->Item(IDC_MAIN_CMDHINZUFUEGEN));
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(Selected().empty());
    // The log keeps growing: entries 0 and 1 are the two starts by way of the batch file, so entry
    // 2 is the first one sent directly, with %TEMP% unchanged.
    EXPECT_EQ(StartsWhenDone(4)[2], "/add \"C:\\Musik\\Best of %TEMP%.mp3\"");
}

// ---- Drag out ----------------------------------------------------------------

namespace {

// Asks the data object for its file list, as a drop target does, and copies the names out before
// the memory is released. On failure the list is empty; a caller that must tell this from an empty
// drop passes hr.
std::vector<std::string> FilesOf(IDataObject* data, HRESULT* hr = nullptr) {
    FORMATETC fmt{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    HRESULT r = data->GetData(&fmt, &medium);
    if (hr) *hr = r;
    std::vector<std::string> files;
    if (FAILED(r)) return files;
    auto drop = static_cast<HDROP>(medium.hGlobal);
    auto* head = static_cast<DROPFILES*>(GlobalLock(medium.hGlobal));
    // DragQueryFileA would convert a wide list without a word, so the kind of list is checked in
    // the header itself.
    EXPECT_FALSE(head->fWide);
    GlobalUnlock(medium.hGlobal);
    UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        char name[MAX_PATH];
        UINT len = DragQueryFileA(drop, i, name, MAX_PATH);
        files.emplace_back(name, len);
    }
    ReleaseStgMedium(&medium);
    return files;
}

} // namespace

class DragOut : public ResultActions {};

// The data object is asked directly, without any drag. The caller owns the reference it gets from
// lstSuchergebnisse_DragData() and releases it at the end.
TEST_F(DragOut, OffersOnlyAFileList) {
    IDataObject* data = m->lstSuchergebnisse_DragData();
    FORMATETC hdrop{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(data->QueryGetData(&hdrop), S_OK);
    EXPECT_NE(data->QueryGetData(&text), S_OK);
    STGMEDIUM medium{};
    EXPECT_NE(data->GetData(&text, &medium), S_OK);

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    // Room for more formats than expected, so that a second one would be counted in n rather than
    // go unnoticed.
    FORMATETC got[4];
    ULONG n = 0;
    formats->Next(4, got, &n);
    formats->Release();
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(got[0].cfFormat, CF_HDROP);
    EXPECT_TRUE(got[0].tymed & TYMED_HGLOBAL);
    data->Release();
}

// The selection is read at the first GetData, not when the object is made. From then on the object
// keeps its list: selecting row 4 afterwards neither adds it to the list nor lets the second
// request deselect it.
TEST_F(DragOut, TheFirstRequestTakesTheSelectedFilesLaterOnesGetTheSameList) {
    Select({0, 1, 3});
    IDataObject* data = m->lstSuchergebnisse_DragData();
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 3})); // nothing is taken before a request
    const std::vector<std::string> expected = {kPaths[0], kPaths[3]};
    EXPECT_EQ(FilesOf(data), expected);
    EXPECT_EQ(Selected(), std::vector<int>{1}); // the blank row is not handed on

    Select({4});
    EXPECT_EQ(FilesOf(data), expected);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 4}));
    data->Release();
}

// Even without a file to offer, GetData succeeds and gives a well-formed list, and the blank row
// stays selected.
TEST_F(DragOut, NoSelectionGivesAnEmptyList) {
    Select({1}); // only the blank row
    IDataObject* data = m->lstSuchergebnisse_DragData();
    FORMATETC fmt{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&fmt, &medium), S_OK);
    // The list holds no name: it ends right away with its two NULs.
    auto* head = static_cast<DROPFILES*>(GlobalLock(medium.hGlobal));
    // pFiles is the distance in bytes from the start of the header to the first name.
    const char* names = reinterpret_cast<const char*>(head) + head->pFiles;
    // Both strings are given their length, as a plain C string would end at the first NUL and
    // compare as empty.
    EXPECT_EQ(std::string(names, 2), std::string("\0\0", 2));
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    EXPECT_EQ(Selected(), std::vector<int>{1});
    data->Release();
}

// A real drop: a window of the test's own, registered as a drop target, under
// the cursor while the list's drag runs.
namespace {

// Accepts copies only and notes what the drag offered and delivered, for the test to read
// afterwards. Fetching the list in Drop is also what makes the main window deselect the rows, so a
// drag without a drop leaves them alone.
class Target final : public IDropTarget {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are fixed because the object is a member of TargetWindow and lives as long as
    // that does; releasing it must never delete it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        ++enters;
        // Has to be noted before the next line narrows it: an offer of copy and move would
        // otherwise be seen as copy alone.
        allowed = *effect;
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        ++drops;
        files = FilesOf(data);
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    int enters = 0, drops = 0;
    DWORD allowed = 0;
    std::vector<std::string> files;
};

// Ties the window and its registration together. RegisterDragDrop needs OLE to be initialised on
// this thread, and as a fixture member this object is built before SetUp() runs.
class TargetWindow {
  public:
    TargetWindow() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "KlingwerkTestDropTarget";
        // The class outlives the window, so in a later test of the same process this call fails
        // and the window is made from the class already there.
        RegisterClassA(&wc);
        hwnd = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "Ziel", WS_POPUP | WS_VISIBLE, 900,
                               600, 200, 200, nullptr, nullptr, wc.hInstance, nullptr);
        RegisterDragDrop(hwnd, &target);
    }
    ~TargetWindow() {
        // Revoked while the window and the target still exist, since OLE holds a pointer to the
        // target until then.
        RevokeDragDrop(hwnd);
        DestroyWindow(hwnd);
    }
    // The middle of the window: 900 + 200 / 2 and 600 + 200 / 2.
    void PutCursorOver() const { SetCursorPos(1000, 700); }
    HWND hwnd;
    Target target;
};

} // namespace

class DragOutForReal : public ResultActions {
  protected:
    // A mouse button: its press, its flag in the key state, its virtual key.
    struct Button {
        const char* name;
        UINT down;
        WPARAM flag;
        BYTE key;
    };
    static constexpr Button kLeft{"left", WM_LBUTTONDOWN, MK_LBUTTON, VK_LBUTTON};
    static constexpr Button kRight{"right", WM_RBUTTONDOWN, MK_RBUTTON, VK_RBUTTON};
    static constexpr Button kMiddle{"middle", WM_MBUTTONDOWN, MK_MBUTTON, VK_MBUTTON};

    // A point in the list's client coordinates, as mouse messages carry them: 10 pixels in from
    // the row's left edge, at half its height.
    POINT RowPoint(int row) const {
        RECT r;
        SendMessageA(List(), LB_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&r));
        return {r.left + 10, (r.top + r.bottom) / 2};
    }
    // Sent, not posted: the call returns once the list has handled the message, so a drag started
    // by a move is over by then.
    void Mouse(UINT msg, POINT p, WPARAM keys) {
        SendMessageA(List(), msg, keys, MAKELPARAM(p.x, p.y));
    }
    // Press on a row, move the mouse by `distance` pixels, hold the button
    // for a few ticks of the drag loop, then release it (or press Esc). The
    // drag loop, when it starts, runs inside the move.
    void PressAndMove(int row, int distance, bool escape = false, const Button& button = kLeft) {
        POINT p = RowPoint(row);
        SetButton(button.key, true);
        Mouse(button.down, p, button.flag);
        escape_ = escape;
        key_ = button.key;
        ticks_ = 0;
        self_ = this;
        // Must be running before the move is sent, because that call does not return while the
        // drag lasts. Without a window of its own, the timer is served by whatever loop is
        // fetching this thread's messages, here the drag loop.
        UINT_PTR timer = SetTimer(nullptr, 0, 30, &DragOutForReal::Tick);
        Mouse(WM_MOUSEMOVE, {p.x + distance, p.y}, button.flag);
        KillTimer(nullptr, timer);
        // Needed after Esc, and when no drag began: in both cases Tick() has not released the
        // button, and it would still count as held in the next round.
        SetButton(button.key, false);
        self_ = nullptr;
    }
    // Changes one key in this thread's own key table and writes the others back as they were. The
    // high bit, 0x80, means held down.
    static void SetButton(BYTE key, bool down) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[key] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    // Runs inside the drag loop.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        // Acts on the fourth tick only, about 120 ms after the start at 30 ms each; the ticks
        // before it give the drag time to reach the window under the cursor. A tick that arrives
        // after PressAndMove() has ended finds no self_ and does nothing.
        if (!self_ || ++self_->ticks_ != 4) return;
        if (self_->escape_)
            PostMessageA(self_->List(), WM_KEYDOWN, VK_ESCAPE, 0);
        else
            SetButton(self_->key_, false);
    }
    // A timer callback gets no pointer of ours, so the running fixture is kept here, set only
    // while PressAndMove() is at work.
    static inline DragOutForReal* self_ = nullptr;
    bool escape_ = false;
    BYTE key_ = VK_LBUTTON;
    int ticks_ = 0;
    TargetWindow target;
};

// Rows 0, 1 and 3 are selected once the button is down. The target gets the files of 0 and 3, and
// the blank row 1 is all that stays selected.
TEST_F(DragOutForReal, ADropHandsOnTheSelectedFiles) {
    Select({0, 1});
    target.PutCursorOver();
    PressAndMove(3, 40); // the press selects row 3 as well
    EXPECT_EQ(target.target.drops, 1);
    EXPECT_EQ(target.target.allowed, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE));
    EXPECT_EQ(target.target.files, (std::vector<std::string>{kPaths[0], kPaths[3]}));
    EXPECT_EQ(Selected(), std::vector<int>{1});
}

// One pixel is too little to start a drag. The first round selects row 2, the second deselects it.
// The cursor lies over the drop window, so a drag begun by mistake would show in enters.
TEST_F(DragOutForReal, APressWithoutMovingIsAClick) {
    target.PutCursorOver();
    for (int round = 0; round < 2; ++round) {
        POINT p = RowPoint(2);
        Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, {p.x + 1, p.y}, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, {p.x + 1, p.y}, 0);
        EXPECT_EQ(Selected(), round == 0 ? std::vector<int>{2} : std::vector<int>{});
    }
    EXPECT_EQ(target.target.enters, 0);
    EXPECT_EQ(target.target.drops, 0);
}

// The press adds row 2 to rows 0 and 3, and that selection must outlast the drag, as no drop has
// asked for the files.
TEST_F(DragOutForReal, ACancelledDragOrOneReleasedOverTheListChangesNothing) {
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "over the list");
        SendMessageA(List(), LB_SETSEL, FALSE, -1);
        Select({0, 3});
        target.target.drops = 0;
        if (escape) {
            target.PutCursorOver();
        } else {
            POINT p = RowPoint(4);
            // SetCursorPos takes screen coordinates, while RowPoint() gives those of the list.
            ClientToScreen(List(), &p);
            SetCursorPos(p.x, p.y);
        }
        PressAndMove(2, 40, escape);
        EXPECT_EQ(target.target.drops, 0);
        EXPECT_EQ(Selected(), (std::vector<int>{0, 2, 3}));
    }
}

TEST_F(DragOutForReal, TheRightAndTheMiddleButtonDragAsWell) {
    for (const Button& button : {kRight, kMiddle}) {
        for (bool escape : {false, true}) {
            SCOPED_TRACE(std::string(button.name) + (escape ? ", Esc" : ", released"));
            SendMessageA(List(), LB_SETSEL, FALSE, -1);
            Select({0, 1, 3}); // a press of these buttons selects nothing
            target.target.drops = 0;
            // Emptied so that the list of an earlier round cannot pass for this one's.
            target.target.files.clear();
            target.PutCursorOver();
            PressAndMove(3, 40, escape, button);
            if (escape) {
                EXPECT_EQ(target.target.drops, 0);
                EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 3}));
            } else {
                EXPECT_EQ(target.target.drops, 1);
                EXPECT_EQ(target.target.files, (std::vector<std::string>{kPaths[0], kPaths[3]}));
                EXPECT_EQ(Selected(), std::vector<int>{1});
            }
        }
    }
}

// Drags with the X server's mouse, from the list into another program's drop
// target (tests/droptarget.cpp): the way a user drags hits to a folder.
class DragOutWithTheMouse : public ResultActions {
  protected:
    void SetUp() override {
        ResultActions::SetUp();
        drops = dir / "drops.txt";
        // Only the program's path is quoted. The drop program takes the rest of its command line
        // as the file name, so quotation marks there would become part of the name.
        std::string cmd = "\"";
        cmd.append(ExeFolder()).append("\\droptarget.exe\" ").append(drops);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &si, &target));
        CloseHandle(target.hThread);
        // A drag begun before the other program's window is on the screen would find nothing to
        // drop on.
        ASSERT_TRUE(PumpUntil([] {
            HWND w = FindWindowA("KlingwerkTestOtherProgramTarget", nullptr);
            return w && IsWindowVisible(w);
        }));
    }
    void TearDown() override {
        // Ended by force and then waited for, so that the process no longer runs when the
        // temporary folder with its drop file is removed.
        TerminateProcess(target.hProcess, 0);
        WaitForSingleObject(target.hProcess, 5000);
        CloseHandle(target.hProcess);
        ResultActions::TearDown();
    }
    POINT RowOnScreen(int row) const {
        RECT r;
        SendMessageA(List(), LB_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&r));
        POINT p{r.left + 10, (r.top + r.bottom) / 2};
        ClientToScreen(List(), &p);
        return p;
    }
    // The X server's mouse does the steps, then rests at a point of its own;
    // once the pointer is there, every step before has been taken.
    void Mouse(std::vector<std::string> steps) {
        // The resting point moves on with every call, x being 23, then 26, then 29. A pointer
        // still resting from the call before can therefore not be taken for the end of this one.
        const POINT rest{20 + 3 * static_cast<int>(++rounds), 20};
        steps.push_back(XMove(rest));
        ASSERT_TRUE(XInput(steps));
        ASSERT_TRUE(PumpUntil([&] {
            POINT p;
            GetCursorPos(&p);
            return p.x == rest.x && p.y == rest.y && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
        }));
        Pump();
    }
    // From a row over the other program's window, and there released or
    // cancelled with Esc.
    void Drag(int row, bool escape) {
        // The first two moves stay near the row so that the drag begins there; the next two are
        // both inside the target window, so it sees the pointer move before the release.
        const POINT from = RowOnScreen(row);
        std::vector<std::string> steps = {XMove(from),
                                          "down:1",
                                          XMove({from.x + 8, from.y}),
                                          XMove({from.x + 30, from.y}),
                                          XMove({960, 650}),
                                          XMove({1000, 700})};
        // Esc comes before the release, while the drag is still going on; after it there would be
        // nothing left to cancel.
        if (escape) steps.push_back("Escape");
        steps.push_back("up:1");
        Mouse(steps);
    }
    // What the other program writes for one drop of these names.
    static std::string DropOf(const std::vector<std::string>& names) {
        // Must match what tests/droptarget.cpp writes, line ends included: one name per line, then
        // the line "--".
        std::string lines;
        for (const auto& n : names)
            lines.append(n).append("\r\n");
        return lines.append("--\r\n");
    }
    // The file does not exist until the first drop, which counts as no drops yet.
    std::string Drops() const { return FileExists(drops) ? ReadFile(drops) : ""; }

    std::string drops;
    PROCESS_INFORMATION target{};
    unsigned rounds = 0;
};

TEST_F(DragOutWithTheMouse, ADragFromASelectedRowCarriesItAPressWithoutMoveTogglesIt) {
    struct Case {
        const char* name;
        std::vector<int> selected;
        int row;
        // Without drag the case is a plain click, and escape has no effect.
        bool drag, escape;
        std::string dropped; // what the other program got
        std::vector<int> after;
    } cases[] = {
        {"drag from a selected row", {0, 3}, 3, true, false, DropOf({kPaths[0], kPaths[3]}), {}},
        {"the same, cancelled with Esc", {0, 3}, 3, true, true, "", {0, 3}},
        {"drag from a row not selected", {0}, 4, true, false, DropOf({kPaths[0], kPaths[4]}), {}},
        {"click on a selected row", {0, 3}, 3, false, false, "", {0}},
        {"click on a row not selected", {0}, 2, false, false, "", {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessageA(List(), LB_SETSEL, FALSE, -1);
        for (int r : c.selected)
            Select({r});
        // The other program keeps all drops in its file, so each case compares against the text
        // from before it plus its own part.
        const std::string before = Drops();
        if (c.drag)
            Drag(c.row, c.escape);
        else
            Mouse({XMove(RowOnScreen(c.row)), "click:1"});
        // The drop is written by another process and may appear a little later. When none is
        // expected there is no change to wait for.
        if (!c.dropped.empty()) {
            EXPECT_TRUE(PumpUntil([&] { return Drops() != before; }));
        }
        EXPECT_EQ(Drops(), before + c.dropped);
        EXPECT_EQ(Selected(), c.after);
    }
}
