#include "frmPfad.h"

#include "dialogs/clsCommonDialogs.h"
#include "res/resource.h"
#include "storage/Settings.h"

void frmPfad::Load(HWND owner) {
    if (CreateFromTemplate(IDD_FRMPFAD, owner)) platform::CenterOnScreen(Hwnd());
}

INT_PTR frmPfad::OnMessage(UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        Form_Load();
        // The dialog manager puts the focus on the first tab stop: the field.
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wp) != BN_CLICKED) return FALSE;
        switch (LOWORD(wp)) {
        case IDC_PFAD_CMDMP3PLAYER:
            cmdMP3Player_Click();
            return TRUE;
        case IDC_PFAD_CMDOK:
        case IDOK:
            cmdOk_Click();
            return TRUE;
        case IDC_PFAD_CMDABBRECHEN:
            cmdAbbrechen_Click();
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        DestroyWindow(Hwnd());
        return TRUE;
    default:
        return FALSE;
    }
}

void frmPfad::Form_Load() {
    platform::SetWindowIcons(Hwnd(), IDI_KLINGWERK);
    icoOrdner = platform::LoadPicture(Hwnd(), IDI_ORDNER);
    platform::SetButtonPicture(Item(IDC_PFAD_CMDMP3PLAYER), icoOrdner.get());
    SetItemText(IDC_PFAD_TXTMP3PLAYER, ReadSetting(SettingPlayer));
}

void frmPfad::cmdMP3Player_Click() {
    std::string strPfad;
    {
        clsCommonDialogs cDialog;
        strPfad = cDialog.ShowOpen(Hwnd(), "MP3-Player auswählen", "Anwendungen|*.exe", 0, nullptr);
    }
    if (strPfad == "-1" || !Hwnd()) return;
    SetItemText(IDC_PFAD_TXTMP3PLAYER, strPfad);
    // On to the box that got the path, so that Enter reaches Ok.
    SendMessageA(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_PFAD_TXTMP3PLAYER)),
                 TRUE);
}

void frmPfad::cmdOk_Click() {
    if (!WriteSetting(SettingPlayer, ItemText(IDC_PFAD_TXTMP3PLAYER))) {
        // The window stays open with the typed path, so that nothing is lost.
        platform::InfoBox(Hwnd(), kEinstellungNichtGespeichert);
        return;
    }
    DestroyWindow(Hwnd());
}

void frmPfad::cmdAbbrechen_Click() {
    DestroyWindow(Hwnd());
}
