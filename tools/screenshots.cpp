// The screenshot driver of scripts/screenshots.sh: starts the real program,
// works it from outside as a user would (captions, buttons, box texts, the
// menu commands of res/resource.h), waits for each state by reading the
// windows back, and saves each window with its frame as a 24-bit BMP.
//
//   klingwerk_screenshots.exe KLINGWERK_EXE OUT_FOLDER SYNC_REFERENCE SYNC_TARGET PLAYER_PATH
//
// The program's folder must hold no index: the program then says so first. The
// sync target must have been prepared so that the run copies, updates and
// deletes. Built with the tests (CMake), never part of the shipped program.
// Exit code 0 when all five pictures were saved.
#define NOMINMAX
#include <windows.h>
#include <shellapi.h>

#include "platform/CodePage.h"
#include "res/resource.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPollMs = 50;
constexpr DWORD kPatienceMs = 30000; // for any one state

DWORD gPid = 0;
HANDLE gProcess = nullptr;

[[noreturn]] void Fail(const std::string& what) {
    std::printf("screenshots: %s\n", what.c_str());
    std::fflush(stdout);
    if (gProcess) TerminateProcess(gProcess, 1);
    std::exit(1);
}

using platform::Utf8;

void Say(const std::string& what) {
    std::printf("   %s\n", what.c_str());
    std::fflush(stdout);
}

// Polls until the state is reached; fails with the description otherwise.
// seen tells what the windows show instead, for the message.
void WaitFor(const std::string& state, const std::function<bool()>& reached,
             const std::function<std::string()>& seen = nullptr) {
    const DWORD start = GetTickCount();
    while (!reached()) {
        if (GetTickCount() - start > kPatienceMs)
            Fail("timed out waiting for " + state + (seen ? " (seen: " + seen() + ")" : ""));
        DWORD code = 0;
        if (GetExitCodeProcess(gProcess, &code) && code != STILL_ACTIVE)
            Fail("the program ended while waiting for " + state);
        Sleep(kPollMs);
    }
}

// A sent message to the other process, never blocking for good.
LRESULT Send(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(h, msg, wp, lp, SMTO_NORMAL, kPatienceMs, &result))
        Fail("no answer from a window to message " + std::to_string(msg));
    return static_cast<LRESULT>(result);
}

std::wstring Text(HWND h) {
    const LRESULT len = Send(h, WM_GETTEXTLENGTH, 0, 0);
    std::wstring w(static_cast<size_t>(len > 0 ? len : 0) + 1, L'\0');
    const LRESULT got = Send(h, WM_GETTEXT, w.size(), reinterpret_cast<LPARAM>(w.data()));
    w.resize(static_cast<size_t>(got > 0 ? got : 0));
    return w;
}

void SetText(HWND h, const std::wstring& text) {
    Send(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (Text(h) != text) Fail("a box did not take the text " + Utf8(text));
}

HWND Item(HWND dlg, int id) {
    HWND h = GetDlgItem(dlg, id);
    if (!h) Fail("no control " + std::to_string(id));
    return h;
}

std::wstring ItemText(HWND dlg, int id) {
    return Text(Item(dlg, id));
}

// A click on a button, as the dialog gets it.
void Click(HWND dlg, int id) {
    PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Item(dlg, id)));
}

// The focus on a control, moved by the dialog manager as a click or Tab would.
void FocusOn(HWND dlg, int id) {
    Send(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(dlg, id)), TRUE);
}

void MenuCommand(HWND main, int id) {
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

BOOL CALLBACK CollectDialog(HWND h, LPARAM lp) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != gPid || !IsWindowVisible(h)) return TRUE;
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    if (std::wstring(cls) == L"#32770") reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
}

std::vector<HWND> ProgramDialogs() {
    std::vector<HWND> found;
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The program's visible dialog with this caption that holds the control.
HWND FindDialog(const std::wstring& caption, int controlId) {
    for (HWND h : ProgramDialogs()) {
        wchar_t text[256] = {};
        InternalGetWindowText(h, text, 256);
        if (caption == text && GetDlgItem(h, controlId)) return h;
    }
    return nullptr;
}

HWND WaitForDialog(const std::wstring& caption, int controlId) {
    HWND found = nullptr;
    WaitFor("the window \"" + Utf8(caption) + "\"", [&] {
        found = FindDialog(caption, controlId);
        return found != nullptr;
    });
    return found;
}

void CloseAndWait(HWND h, const std::string& name) {
    PostMessageW(h, WM_CLOSE, 0, 0);
    WaitFor(name + " to close", [&] { return !IsWindow(h); });
}

struct MessageLook {
    const std::wstring* message;
    bool found;
};

BOOL CALLBACK LookForMessage(HWND child, LPARAM lp) {
    auto* l = reinterpret_cast<MessageLook*>(lp);
    wchar_t text[512] = {};
    InternalGetWindowText(child, text, 512);
    if (*l->message == text) l->found = true;
    return !l->found;
}

// A message box of the program that says this text.
HWND FindMessageBox(const std::wstring& message) {
    for (HWND h : ProgramDialogs()) {
        MessageLook look{&message, false};
        EnumChildWindows(h, LookForMessage, reinterpret_cast<LPARAM>(&look));
        if (look.found) return h;
    }
    return nullptr;
}

BOOL CALLBACK JoinTexts(HWND child, LPARAM lp) {
    wchar_t text[512] = {};
    InternalGetWindowText(child, text, 512);
    auto* all = reinterpret_cast<std::wstring*>(lp);
    if (text[0]) all->append(all->empty() ? L"" : L" | ").append(text);
    return TRUE;
}

// A message box (or any other dialog) of the program besides the known windows
// means the run went wrong: stop, and say what it says.
void FailOnOtherDialog(std::initializer_list<HWND> known) {
    for (HWND h : ProgramDialogs()) {
        bool isKnown = false;
        for (HWND k : known)
            isKnown = isKnown || h == k;
        if (isKnown) continue;
        std::wstring all;
        EnumChildWindows(h, JoinTexts, reinterpret_cast<LPARAM>(&all));
        Fail("the program shows a box: " + Utf8(all));
    }
}

std::wstring ListRow(HWND list, int row) {
    // Across processes the W message is the one that hands back the text as it is.
    const LRESULT len = Send(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (len < 0) return {};
    std::wstring w(static_cast<size_t>(len) + 1, L'\0');
    const LRESULT got =
        Send(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(w.data()));
    w.resize(static_cast<size_t>(got > 0 ? got : 0));
    return w;
}

int ListCount(HWND list) {
    return static_cast<int>(Send(list, LB_GETCOUNT, 0, 0));
}

// ---- pictures -------------------------------------------------------------

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> bits; // bottom-up rows of BGR, each padded to 4 bytes
};

Picture Capture(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    Picture p;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = p.width;
    bi.bmiHeader.biHeight = p.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, p.width, p.height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const size_t stride = (static_cast<size_t>(p.width) * 3 + 3) & ~size_t{3};
    const auto* b = static_cast<const unsigned char*>(bits);
    p.bits.assign(b, b + stride * static_cast<size_t>(p.height));
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return p;
}

void SaveBmp(const Picture& p, const std::wstring& path) {
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = p.width;
    ih.biHeight = p.height;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biCompression = BI_RGB;
    ih.biSizeImage = static_cast<DWORD>(p.bits.size());
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + ih.biSizeImage;
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) Fail("cannot write " + Utf8(path));
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&ih, sizeof ih, 1, f);
    std::fwrite(p.bits.data(), 1, p.bits.size(), f);
    if (std::fclose(f) != 0) Fail("cannot write " + Utf8(path));
}

// The window in front and painted: the same picture twice in a row.
void Shoot(HWND h, const std::wstring& folder, const std::string& name) {
    SetForegroundWindow(h);
    WaitFor(name + " in front", [&] { return GetForegroundWindow() == h; });
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    Send(h, WM_NULL, 0, 0); // its queue has been worked through
    Picture last = Capture(h);
    Picture now;
    WaitFor(name + " to be painted", [&] {
        Sleep(150);
        now = Capture(h);
        const bool same = now.bits == last.bits;
        last = now;
        return same;
    });
    SaveBmp(now, folder + L"\\" + std::wstring(name.begin(), name.end()) + L".bmp");
    Say(name + ".bmp: " + std::to_string(now.width) + " x " + std::to_string(now.height));
}

// The program started from its own folder, the mouse out of the way.
void StartProgram(const std::wstring& exe) {
    std::wstring folder = exe.substr(0, exe.find_last_of(L'\\'));

    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &si, &pi))
        Fail("cannot start " + Utf8(exe));
    gPid = pi.dwProcessId;
    gProcess = pi.hProcess;
    CloseHandle(pi.hThread);
}

// Without an index the program says so before its window shows; the main
// window once the box is answered.
HWND PastMissingIndexBox() {
    Say("start: the box about the missing index");
    HWND box = nullptr;
    WaitFor("the box \"Es wurde kein Index gefunden.\"", [&] {
        box = FindMessageBox(L"Es wurde kein Index gefunden.");
        return box != nullptr;
    });
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    HWND main = WaitForDialog(L"Klingwerk", IDC_MAIN_TXTSUCHBEGRIFF);
    WaitFor("the box to close", [&] { return !IsWindow(box); });
    return main;
}

// Drive M: checked in the index builder's list, with the space key.
void CheckDriveM(HWND index) {
    HWND drives = Item(index, IDC_INDEX_LSTLAUFWERKE);
    int rowM = -1;
    for (int i = 0, n = ListCount(drives); i < n && rowM < 0; ++i)
        if (ListRow(drives, i).compare(0, 2, L"M:") == 0) rowM = i;
    if (rowM < 0) Fail("the index builder offers no drive M:");
    Send(drives, LB_SETCURSEL, static_cast<WPARAM>(rowM), 0);
    FocusOn(index, IDC_INDEX_LSTLAUFWERKE);
    PostMessageW(drives, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageW(drives, WM_KEYUP, VK_SPACE, 0xC0390001);
    WaitFor("M: to be checked",
            [&] { return Send(drives, LB_GETITEMDATA, static_cast<WPARAM>(rowM), 0) == 1; });
}

// 1. The index builder: a build of M:.
void ShootIndexBuilder(HWND main, const std::wstring& out) {
    Say("index builder: a build of M:");
    MenuCommand(main, IDM_DATEI_INDEXERSTELLEN);
    HWND index = WaitForDialog(L"Index erstellen", IDC_INDEX_LSTLAUFWERKE);
    CheckDriveM(index);
    Click(index, IDC_INDEX_CMDSUCHEN);
    HWND finds = Item(index, IDC_INDEX_LSTSUCHERGEBNISSE);
    // Finds are shown while the button says "Abbrechen"; "&Suchen" again is the end.
    WaitFor(
        "the build to end",
        [&] {
            FailOnOtherDialog({main, index});
            return ListCount(finds) > 0 && ItemText(index, IDC_INDEX_LBLSTATUS) == L"bereit" &&
                   ItemText(index, IDC_INDEX_CMDSUCHEN) == L"&Suchen";
        },
        [&] {
            return std::to_string(ListCount(finds)) + " finds, status \"" +
                   Utf8(ItemText(index, IDC_INDEX_LBLSTATUS)) + "\", button \"" +
                   Utf8(ItemText(index, IDC_INDEX_CMDSUCHEN)) + "\"";
        });
    WaitFor("the main window to count the new index", [&] {
        return ItemText(main, IDC_MAIN_LBLSUCHBEGRIFF) != L"Suchen unter 0 MP3s und 0 M3Us";
    });
    Say(std::to_string(ListCount(finds)) + " finds; " +
        Utf8(ItemText(main, IDC_MAIN_LBLSUCHBEGRIFF)));
    FocusOn(index, IDC_INDEX_CMDSUCHEN);
    Shoot(index, out, "index");
    CloseAndWait(index, "the index builder");
}

// 2. The main window with the hits of a search.
void ShootMainWindow(HWND main, const std::wstring& out) {
    Say("main window: a search");
    SetText(Item(main, IDC_MAIN_TXTSUCHBEGRIFF), L"en");
    Click(main, IDC_MAIN_CMDSUCHEN);
    WaitFor("the hits", [&] {
        FailOnOtherDialog({main});
        return ItemText(main, IDC_MAIN_LBLSUCHERGEBNISSE).compare(0, 17, L"Suchergebnisse : ") == 0;
    });
    Say(Utf8(ItemText(main, IDC_MAIN_LBLSUCHERGEBNISSE)));
    FocusOn(main, IDC_MAIN_CMDSUCHEN);
    Shoot(main, out, "main");
}

// 3. The MP3 list.
void ShootList(HWND main, const std::wstring& out) {
    Say("MP3 list");
    MenuCommand(main, IDM_DATEI_LISTEANZEIGEN);
    HWND listWindow = WaitForDialog(L"Liste der MP3s", IDC_LISTE_LSTLISTE);
    WaitFor("the list", [&] { return ListCount(Item(listWindow, IDC_LISTE_LSTLISTE)) > 0; });
    Say(std::to_string(ListCount(Item(listWindow, IDC_LISTE_LSTLISTE))) + " names");
    Shoot(listWindow, out, "liste");
    CloseAndWait(listWindow, "the MP3 list");
}

// 4. The synchronizer after a run.
void ShootSynchronizer(HWND main, const std::wstring& out, const std::wstring& reference,
                       const std::wstring& dest) {
    Say("synchronizer: a run");
    MenuCommand(main, IDM_DATEI_SYNCHRONIZER);
    HWND sync = WaitForDialog(L"Synchronizer", IDC_SYNC_CMDSTART);
    SetText(Item(sync, IDC_SYNC_TXTREFERENZVERZEICHNIS), reference);
    SetText(Item(sync, IDC_SYNC_TXTZIELVERZEICHNIS), dest);
    const int counters[] = {IDC_SYNC_LBLKOPIERTEDATEIEN, IDC_SYNC_LBLGELOESCHTEDATEIEN,
                            IDC_SYNC_LBLUPDATEDFILES, IDC_SYNC_LBLGELOESCHTEORDNER};
    auto counts = [&] {
        std::string c;
        for (int id : counters)
            c.append(" ").append(Utf8(ItemText(sync, id)));
        return c;
    };
    Click(sync, IDC_SYNC_CMDSTART);
    // The counters move only while the button says "Abbrechen": read them
    // first, the button after, and the run is over.
    WaitFor(
        "the run to end",
        [&] {
            FailOnOtherDialog({main, sync});
            int nonZero = 0;
            for (int id : counters)
                nonZero += ItemText(sync, id) != L"0";
            return nonZero > 0 && ItemText(sync, IDC_SYNC_CMDSTART) == L"Synchronisieren" &&
                   ItemText(sync, IDC_SYNC_LBLSTATUS) == L"Bereit";
        },
        [&] {
            return "counters" + counts() + ", status \"" +
                   Utf8(ItemText(sync, IDC_SYNC_LBLSTATUS)) + "\", button \"" +
                   Utf8(ItemText(sync, IDC_SYNC_CMDSTART)) + "\"";
        });
    Say("counters (copied, deleted, updated, deleted folders):" + counts());
    FocusOn(sync, IDC_SYNC_CMDSTART);
    Shoot(sync, out, "synchronizer");
    CloseAndWait(sync, "the synchronizer");
}

// 5. The player options, with a stored path: set, OK, opened again.
void ShootPlayerOptions(HWND main, const std::wstring& out, const std::wstring& player) {
    Say("player options");
    MenuCommand(main, IDM_DATEI_OPTIONEN);
    HWND fullPath = WaitForDialog(L"MP3-Player", IDC_PFAD_TXTMP3PLAYER);
    SetText(Item(fullPath, IDC_PFAD_TXTMP3PLAYER), player);
    Click(fullPath, IDC_PFAD_CMDOK);
    WaitFor("the options to close", [&] { return !IsWindow(fullPath); });
    MenuCommand(main, IDM_DATEI_OPTIONEN);
    fullPath = WaitForDialog(L"MP3-Player", IDC_PFAD_TXTMP3PLAYER);
    WaitFor("the stored path", [&] { return ItemText(fullPath, IDC_PFAD_TXTMP3PLAYER) == player; });
    FocusOn(fullPath, IDC_PFAD_CMDOK);
    Shoot(fullPath, out, "optionen");
    Click(fullPath, IDC_PFAD_CMDABBRECHEN);
    WaitFor("the options to close", [&] { return !IsWindow(fullPath); });
}

// The end, as the menu does it.
void EndProgram(HWND main) {
    MenuCommand(main, IDM_DATEI_BEENDEN);
    if (WaitForSingleObject(gProcess, kPatienceMs) != WAIT_OBJECT_0)
        Fail("the program did not end");
    CloseHandle(gProcess);
}

} // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 6) {
        std::printf(
            "usage: klingwerk_screenshots KLINGWERK_EXE OUT_FOLDER SYNC_REFERENCE SYNC_TARGET "
            "PLAYER_PATH\n");
        return 2;
    }
    const std::wstring exe = argv[1];
    const std::wstring out = argv[2];
    const std::wstring reference = argv[3], dest = argv[4], player = argv[5];

    StartProgram(exe);
    HWND main = PastMissingIndexBox();
    ShootIndexBuilder(main, out);
    ShootMainWindow(main, out);
    ShootList(main, out);
    ShootSynchronizer(main, out, reference, dest);
    ShootPlayerOptions(main, out, player);
    EndProgram(main);
    LocalFree(argv);
    return 0;
}
