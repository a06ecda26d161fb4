#include "frmMain.h"

#include "res/resource.h"
#include "app/IndexSearch.h"
#include "platform/CodePage.h"
#include "platform/Texts.h"
#include "storage/IndexFile.h"
#include "platform/MessageBoxes.h"
#include "platform/Process.h"

#include <cstring>

namespace {
const char kSymbolClass[] = "KlingwerkSymbol";
const char kMenuOwnerClass[] = "KlingwerkMenu";
constexpr UINT kSymbolMessage = WM_MOUSEMOVE; // the tray icon's callback message
constexpr UINT kSymbolId = 2;
// Posted to the menu's owner and taken back at once, never handled.
constexpr UINT kRenewTimeMessage = WM_APP + 24;

// A label sized to its text, as wide as the text in the label's font.
void SizeToText(HWND label) {
    const SIZE size = platform::TextExtent(label, platform::GetText(label));
    RECT r;
    GetClientRect(label, &r);
    SetWindowPos(label, nullptr, 0, 0, size.cx, r.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
} // namespace

frmMain::frmMain() : DialogWindow(IDD_FRMMAIN) {}

INT_PTR frmMain::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msgTaskbarCreated != 0 && msg == msgTaskbarCreated) {
        // Explorer restarted: the icon is gone and must be added again.
        AddSymbol();
        return FALSE;
    }
    switch (msg) {
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lp) == Item(IDC_MAIN_CHKDATUM)) {
            SetBkColor(reinterpret_cast<HDC>(wp), platform::kFormGrey);
            return reinterpret_cast<INT_PTR>(brsGrey.get());
        }
        if (reinterpret_cast<HWND>(lp) == Item(IDC_MAIN_LBLMONATE)) {
            SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        }
        return FALSE;
    case WM_QUERYENDSESSION:
        return Result(TRUE);
    case WM_ENDSESSION:
        if (wp) Form_Unload();
        return TRUE;
    default:
        return FALSE;
    }
}

bool frmMain::OnClick(int id) {
    switch (id) {
    case IDC_MAIN_CMDSUCHEN:
    case IDOK:
        cmdSuchen_Click();
        return true;
    case IDC_MAIN_CHKDATUM:
        chkDatum_Click();
        return true;
    case IDC_MAIN_LBLMONATE:
        lblMonate_Click();
        return true;
    case IDC_MAIN_CMDHINZUFUEGEN:
        cmdHinzufügen_Click();
        return true;
    case IDM_DATEI_INDEXERSTELLEN:
        mnuDateiIndexErstellen_Click();
        return true;
    case IDM_DATEI_LISTEANZEIGEN:
        mnuDateiListeAnzeigen_Click();
        return true;
    case IDM_DATEI_SYNCHRONIZER:
        mnuDateiSynchronizer_Click();
        return true;
    case IDM_DATEI_OPTIONEN:
        mnuDateiOptionen_Click();
        return true;
    case IDM_DATEI_BEENDEN:
        mnuDateiBeenden_Click();
        return true;
    case IDCANCEL: // a stray Esc does not end the program
        return true;
    default:
        return false;
    }
}

void frmMain::Form_Load() {
    HINSTANCE inst = GetModuleHandleA(nullptr);
    icoSymbol.reset(static_cast<HICON>(
        LoadImageA(inst, MAKEINTRESOURCEA(IDI_KLINGWERK), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
    icoSmall.reset(static_cast<HICON>(LoadImageA(inst, MAKEINTRESOURCEA(IDI_KLINGWERK), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), 0)));
    SendMessageA(Hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icoSymbol.get()));
    SendMessageA(Hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icoSmall.get()));

    fntSearchText = platform::MakeFont(Hwnd(), "MS Sans Serif", 975, false);
    SendMessageA(Item(IDC_MAIN_TXTSUCHBEGRIFF), WM_SETFONT,
                 reinterpret_cast<WPARAM>(fntSearchText.get()), TRUE);
    brsGrey.reset(CreateSolidBrush(platform::kFormGrey));

    SizeToText(Item(IDC_MAIN_LBLMONATE));
    SetItemText(IDC_MAIN_TXTMONATE, texts::kMonthsAtStart);
    SendMessageA(Item(IDC_MAIN_SPIMONATE), UDM_SETRANGE32, 1, 360);
    SendMessageA(Item(IDC_MAIN_SPIMONATE), UDM_SETPOS32, 0, 1);

    accel.reset(LoadAcceleratorsA(inst, MAKEINTRESOURCEA(IDR_ACCEL)));
    platform::SetAccelerators(Hwnd(), accel.get());
    InitActions();

    // 1. The counts; a missing index is reported now, before anything shows.
    CountMP3s();

    // 2. The hidden picture box that receives the icon's messages.
    platform::RegisterWindowClass(kSymbolClass,
                                  &platform::ObjectProc<frmMain, &frmMain::picSymbol_Message>);
    picSymbol = CreateWindowExA(0, kSymbolClass, "", WS_CHILD, 0, 0, 0, 0, Hwnd(),
                                reinterpret_cast<HMENU>(IDC_MAIN_PICSYMBOL), inst, this);

    // 3. The record, kept unchanged from now on.
    nidSymbol = NOTIFYICONDATAA{};
    nidSymbol.cbSize = NOTIFYICONDATAA_V1_SIZE;
    nidSymbol.hWnd = picSymbol;
    nidSymbol.uID = kSymbolId;
    nidSymbol.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nidSymbol.uCallbackMessage = kSymbolMessage;
    nidSymbol.hIcon = icoSmall.get();
    std::memset(nidSymbol.szTip, ' ', 64);
    static_assert(sizeof texts::kTrayTip <= sizeof nidSymbol.szTip);
    std::memcpy(nidSymbol.szTip, texts::kTrayTip, sizeof texts::kTrayTip);

    // 4. The icon.
    msgTaskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    AddSymbol();
}

void frmMain::AddSymbol() {
    // A failed add (the icon is there already) does not forget an icon
    // added before: it is removed at the end all the same.
    if (Shell_NotifyIconA(NIM_ADD, &nidSymbol)) bolSymbolAdded = true;
}

void frmMain::Form_Unload() {
    EndProgram();
}

void frmMain::EndProgram() {
    if (bolSymbolAdded) Shell_NotifyIconA(NIM_DELETE, &nidSymbol);
    bolSymbolAdded = false;
    platform::EndProgram();
}

platform::MessageAnswer frmMain::picSymbol_Message(UINT msg, WPARAM, LPARAM lp) {
    // The box is never visible, so every mouse move it gets is the icon's.
    if (msg != kSymbolMessage) return std::nullopt;
    picSymbol_MouseMove(GET_X_LPARAM(lp));
    return 0;
}

void frmMain::picSymbol_MouseMove(int x) {
    // While a box is open the program takes no input; the shell sends the
    // icon's clicks all the same.
    if (platform::MessageBoxOpen()) return;
    // One logical unit of the box is one pixel: x is the mouse message itself.
    switch (x) {
    case WM_LBUTTONDOWN:
        if (IsWindowVisible(Hwnd())) {
            ShowWindow(Hwnd(), SW_HIDE);
        } else {
            Show();
            SetForegroundWindow(Hwnd());
            SetWindowPos(Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetWindowPos(Hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
        break;
    case WM_RBUTTONUP:
        ShowSymbolMenu();
        break;
    default:
        break;
    }
}

void frmMain::ShowSymbolMenu() {
    POINT pt;
    GetCursorPos(&pt);
    const HWND before = GetForegroundWindow();
    const HWND owner = MenuOwner();
    if (owner != Hwnd())
        SetWindowPos(owner, HWND_TOPMOST, pt.x, pt.y, 1, 1, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The keyboard reaches the menu only through a foreground owner; without
    // it the menu would not close on a click elsewhere either.
    RenewMessageTime(owner);
    SetForegroundWindow(owner);
    const int command = TrackPopupMenu(GetSubMenu(GetMenu(Hwnd()), 0), TPM_RETURNCMD, pt.x, pt.y, 0,
                                       owner, nullptr);
    PostMessageA(owner, WM_NULL, 0, 0);
    if (owner != Hwnd()) ShowWindow(owner, SW_HIDE);
    if (command != 0) {
        // The window a choice opens takes the foreground itself.
        PostMessageA(Hwnd(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
    } else if (before && IsWindowVisible(before)) {
        SetForegroundWindow(before);
    }
}

void frmMain::RenewMessageTime(HWND owner) {
    // The shell sends the icon's message from its own thread, and a sent
    // message leaves this thread's message time where the last message taken
    // from the queue put it, perhaps long before the click. Under Wine the
    // foreground change hands the X server that time, and the server keeps
    // the keyboard where a later change put it (the shell's tray, when the
    // hidden main window gave it up): the menu would get no key. A message
    // taken now makes the time current; on Windows it changes nothing.
    PostMessageA(owner, kRenewTimeMessage, 0, 0);
    MSG msg;
    while (PeekMessageA(&msg, owner, kRenewTimeMessage, kRenewTimeMessage, PM_REMOVE)) {
    }
}

HWND frmMain::MenuOwner() {
    if (IsWindowVisible(Hwnd())) return Hwnd();
    // Under Wine a hidden window given the foreground gets no key of the real
    // keyboard; a shown one does. This one is one dot under the menu, owned
    // like every window of the program, so that it has no taskbar button.
    if (!wndMenuOwner || !IsWindow(wndMenuOwner.get())) {
        platform::RegisterWindowClass(kMenuOwnerClass, DefWindowProcA);
        wndMenuOwner.reset(CreateWindowExA(WS_EX_TOOLWINDOW, kMenuOwnerClass, texts::kTitle,
                                           WS_POPUP, 0, 0, 1, 1, GetWindow(Hwnd(), GW_OWNER),
                                           nullptr, GetModuleHandleA(nullptr), nullptr));
    }
    return wndMenuOwner ? wndMenuOwner.get() : Hwnd();
}

void frmMain::CountMP3s() {
    IndexReader reader(IndexFilePath());
    if (reader.OpenStatus() == IndexReader::Status::Missing) {
        platform::InfoBox(Hwnd(), kNoIndex);
        SetSearchTextCaption(SearchTextCaption(0, 0));
        return;
    }
    if (reader.OpenStatus() != IndexReader::Status::Open) return;
    platform::CaseTable cases;
    long lngMP3s = 0, lngM3Us = 0;
    std::string_view line;
    while (reader.Next(line)) {
        switch (KindOfLine(line, cases)) {
        case LineKind::Mp3:
            ++lngMP3s;
            break;
        case LineKind::Playlist:
            ++lngM3Us;
            break;
        default:
            break;
        }
    }
    if (reader.Failed()) return;
    SetSearchTextCaption(SearchTextCaption(lngMP3s, lngM3Us));
}

void frmMain::SetSearchTextCaption(const std::string& text) {
    SetItemText(IDC_MAIN_LBLSUCHBEGRIFF, text);
}

void frmMain::mnuDateiIndexErstellen_Click() {
    WindowChosen(IDM_DATEI_INDEXERSTELLEN);
}
void frmMain::mnuDateiListeAnzeigen_Click() {
    WindowChosen(IDM_DATEI_LISTEANZEIGEN);
}
void frmMain::mnuDateiSynchronizer_Click() {
    WindowChosen(IDM_DATEI_SYNCHRONIZER);
}
void frmMain::mnuDateiOptionen_Click() {
    WindowChosen(IDM_DATEI_OPTIONEN);
}

void frmMain::WindowChosen(int command) {
    if (events.WindowChosen) events.WindowChosen(command);
}
void frmMain::mnuDateiBeenden_Click() {
    EndProgram();
}
