#include "frmListe.h"

#include "dialogs/Drucken.h"
#include "dialogs/clsCommonDialogs.h"
#include "res/resource.h"
#include "storage/IndexFile.h"
#include "storage/WholeFile.h"

frmListe::frmListe() : DialogWindow(IDD_FRMLISTE) {}

bool frmListe::OnCommand(int id, int code) {
    if (code != BN_CLICKED) return false;
    switch (id) {
    case IDC_LISTE_CMDSPEICHERN:
    case IDOK:
        cmdSpeichern_Click();
        return true;
    case IDC_LISTE_CMDDRUCKEN:
        cmdDrucken_Click();
        return true;
    case IDCANCEL: // Esc closes the list as its close box does
        Form_Close();
        return true;
    default:
        return false;
    }
}

void frmListe::Form_Load() {
    platform::SetWindowIcons(Hwnd(), IDI_KLINGWERK);
    HWND list = Item(IDC_LISTE_LSTLISTE);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);

    IndexReader reader(IndexFilePath());
    if (reader.OpenStatus() == IndexReader::Status::Missing) {
        platform::InfoBox(Hwnd(), kKeinIndex);
        if (ereignisse.KeinIndex) ereignisse.KeinIndex();
        return;
    }
    if (reader.OpenStatus() != IndexReader::Status::Open) return;

    // The window is still hidden, but painting stays off while many rows come in.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    platform::CaseTable cases;
    std::string_view line;
    while (reader.Next(line)) {
        if (KindOfLine(line, cases) != LineKind::Mp3) continue;
        const std::string name(DisplayName(line));
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

std::vector<std::string> frmListe::Zeilen() const {
    HWND list = Item(IDC_LISTE_LSTLISTE);
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    std::vector<std::string> zeilen;
    if (n <= 0) return zeilen;
    zeilen.reserve(static_cast<size_t>(n));
    std::string buf;
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT len = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        buf.assign(static_cast<size_t>(len > 0 ? len : 0) + 1, '\0');
        const LRESULT got = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i),
                                         reinterpret_cast<LPARAM>(buf.data()));
        zeilen.emplace_back(buf.data(), static_cast<size_t>(got > 0 ? got : 0));
    }
    return zeilen;
}

void frmListe::cmdSpeichern_Click() {
    std::string strDatei;
    {
        clsCommonDialogs cDialog;
        strDatei = cDialog.ShowSave(Hwnd(), "Speichern", "Textdateien|*.txt", "txt", nullptr);
    }
    if (strDatei == "-1" || !Hwnd()) return;
    const WriteFailure why = ReplaceWithLines(strDatei, Zeilen());
    if (why != WriteFailure::None)
        platform::InfoBox(Hwnd(), "Die Liste konnte nicht gespeichert werden:\r\n" + strDatei +
                                      "\r\n" + WriteFailureText(why));
}

void frmListe::cmdDrucken_Click() {
    switch (DruckeZeilen(Zeilen(), "Liste der MP3s")) {
    case DruckErgebnis::Gedruckt:
        break;
    case DruckErgebnis::KeinDrucker:
        platform::InfoBox(Hwnd(), "Es wurde kein Drucker gefunden.\r\n"
                                  "Bitte einen Standarddrucker einrichten.");
        break;
    case DruckErgebnis::Fehlgeschlagen:
        platform::InfoBox(Hwnd(), "Die Liste konnte nicht gedruckt werden.");
        break;
    }
}
