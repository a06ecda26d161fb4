#include "frmPfad.h"

#include "dialogs/clsCommonDialogs.h"
#include "platform/Texts.h"
#include "res/resource.h"
#include "storage/Settings.h"
#include "platform/MessageBoxes.h"

frmPfad::frmPfad() : DialogWindow(IDD_FRMPFAD) {}

bool frmPfad::OnClick(int id) {
    switch (id) {
    case IDC_PFAD_CMDMP3PLAYER:
        cmdMP3Player_Click();
        return true;
    case IDC_PFAD_CMDOK:
    case IDOK:
        cmdOk_Click();
        return true;
    case IDC_PFAD_CMDABBRECHEN: // also Esc
        cmdAbbrechen_Click();
        return true;
    default:
        return false;
    }
}

// The dialog manager puts the focus on the first tab stop: the field.
void frmPfad::Form_Load() {
    platform::SetWindowIcons(Hwnd(), IDI_KLINGWERK);
    icoFolder = platform::LoadPicture(Hwnd(), IDI_ORDNER);
    platform::SetButtonPicture(Item(IDC_PFAD_CMDMP3PLAYER), icoFolder.get());
    SetItemText(IDC_PFAD_TXTMP3PLAYER, ReadSetting(SettingPlayer));
}

void frmPfad::cmdMP3Player_Click() {
    std::string strPfad, refused;
    {
        clsCommonDialogs cDialog;
        strPfad = cDialog.ShowOpen(Hwnd(), texts::kPlayerTitle, texts::kPlayerFilter, 0, nullptr);
        refused = cDialog.Refused();
    }
    if (!Hwnd()) return;
    if (!refused.empty()) platform::InfoBox(Hwnd(), texts::PathNotUsable(refused));
    if (strPfad == "-1") return;
    SetItemText(IDC_PFAD_TXTMP3PLAYER, strPfad);
    // On to the box that got the path, so that Enter reaches Ok.
    SendMessageA(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_PFAD_TXTMP3PLAYER)),
                 TRUE);
}

void frmPfad::cmdOk_Click() {
    const WriteFailure why = StoreSetting(SettingPlayer, ItemText(IDC_PFAD_TXTMP3PLAYER));
    if (why != WriteFailure::None) {
        // A failed store leaves the file as it was: what it holds was kept.
        const bool kept = !ReadSetting(SettingPlayer).empty();
        // The window stays open with the typed path, so that nothing is lost.
        platform::InfoBox(Hwnd(), texts::SettingNotSaved(SettingsFilePath(), why, kept));
        return;
    }
    Form_Close();
}

void frmPfad::cmdAbbrechen_Click() {
    Form_Close();
}
