// What the main window tests share: starting frmMain, asking the real tray
// whether its icon is there, and driving the search.
#pragma once
#include "TestSupport.h"

#include "App.h"
#include "app/frmMain.h"
#include "res/resource.h"

#include <string>
#include <vector>

namespace kwtest {

// Asks the tray itself: changing nothing of an icon succeeds only while the
// icon exists.
inline bool TrayHasIcon(const NOTIFYICONDATAA& nid) {
    NOTIFYICONDATAA probe{};
    probe.cbSize = NOTIFYICONDATAA_V1_SIZE;
    probe.hWnd = nid.hWnd;
    probe.uID = nid.uID;
    return Shell_NotifyIconA(NIM_MODIFY, &probe) != FALSE;
}

// A test of the running main window: frmMain is started in SetUp.
class MainTest : public AppTest {
  protected:
    frmMain& Start() {
        App::Get().StartMain();
        return *App::Get().Main();
    }
    static HWND Ctl(frmMain& m, int id) { return m.Item(id); }
    static std::vector<std::string> Rows(frmMain& m) {
        return ListRows(m.Item(IDC_MAIN_LSTSUCHERGEBNISSE));
    }
    static void Search(frmMain& m, const std::string& text) {
        SendMessageA(m.Item(IDC_MAIN_TXTSUCHBEGRIFF), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(text.c_str()));
        Click(m.Item(IDC_MAIN_CMDSUCHEN));
    }
    static void Command(frmMain& m, int id) {
        SendMessageA(m.Hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    }
    // The tray's callback as the shell sends it: message 512, the mouse
    // message in lParam.
    static void Tray(frmMain& m, UINT mouseMessage) {
        SendMessageA(m.SymbolWindow(), WM_MOUSEMOVE, m.Symbol().uID,
                     static_cast<LPARAM>(mouseMessage));
    }
};

} // namespace kwtest
