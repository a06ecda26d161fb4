#include "frmSynchronizer.h"

#include "res/resource.h"
#include "storage/Settings.h"
#include "sync/clsOrdnerAuswahl.h"

namespace {
const platform::RunTexts kLaufTexte{IDC_SYNC_CMDSTART, IDC_SYNC_LBLSTATUS, "Synchronisieren",
                                    "Bereit"};
const COLORREF kGrau = RGB(192, 192, 192);
} // namespace

frmSynchronizer::frmSynchronizer() : DialogWindow(IDD_FRMSYNCHRONIZER) {}

bool frmSynchronizer::OnClick(int id) {
    switch (id) {
    case IDC_SYNC_CMDREFERENZVERZEICHNIS:
        cmdReferenzVerzeichnis_Click();
        return true;
    case IDC_SYNC_CMDZIELVERZEICHNIS:
        cmdZielverzeichnis_Click();
        return true;
    case IDC_SYNC_CMDSTART:
    case IDOK:
        cmdStart_Click();
        return true;
    default:
        return false;
    }
}

INT_PTR frmSynchronizer::OnMessage(UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(brsHintergrund.get());
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        return reinterpret_cast<INT_PTR>(brsHintergrund.get());
    case WM_DESTROY:
        // However the window goes, a run under way is cancelled first.
        laeufe.CancelAll();
        return FALSE;
    default:
        return FALSE;
    }
}

void frmSynchronizer::Form_Load() {
    brsHintergrund.reset(CreateSolidBrush(kGrau));
    fntÜberschrift = platform::MakeFont(Hwnd(), "MS Sans Serif", 975, true);
    for (int id :
         {IDC_SYNC_LBLREFERENZVERZEICHIS, IDC_SYNC_LBLZIELVERZEICHNIS, IDC_SYNC_LBLSTATISTIK})
        SendMessageA(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(fntÜberschrift.get()), TRUE);
    platform::SetWindowIcons(Hwnd(), IDI_SYNCHRONIZER);
    icoOrdner = platform::LoadPicture(Hwnd(), IDI_ORDNER);
    for (int id : {IDC_SYNC_CMDREFERENZVERZEICHNIS, IDC_SYNC_CMDZIELVERZEICHNIS})
        platform::SetButtonPicture(Item(id), icoOrdner.get());
    SetItemText(IDC_SYNC_TXTREFERENZVERZEICHNIS, ReadSetting(SettingReference));
    SetItemText(IDC_SYNC_TXTZIELVERZEICHNIS, ReadSetting(SettingTarget));
}

void frmSynchronizer::PickFolder(int box) {
    clsOrdnerAuswahl cOrdner;
    cOrdner.hwnd = Hwnd();
    cOrdner.options = BIF_RETURNONLYFSDIRS | BIF_EDITBOX;
    cOrdner.RootDir = 0;
    std::string picked = cOrdner.BrowseForFolder();
    if (picked.empty() || !Hwnd()) return;
    SetItemText(box, picked);
    // On to the box that got the path, so that Enter reaches the start button.
    SendMessageA(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(box)), TRUE);
}

void frmSynchronizer::cmdReferenzVerzeichnis_Click() {
    PickFolder(IDC_SYNC_TXTREFERENZVERZEICHNIS);
}

void frmSynchronizer::cmdZielverzeichnis_Click() {
    PickFolder(IDC_SYNC_TXTZIELVERZEICHNIS);
}

void frmSynchronizer::Zeige(int label, long wert) {
    // Setting a label's text costs more than examining a directory entry, so an
    // unchanged count is not set again.
    long& angezeigt = lngAngezeigt[(label - IDC_SYNC_LBLKOPIERTEDATEIEN) / 2];
    if (angezeigt == wert) return;
    angezeigt = wert;
    SetItemText(label, std::to_string(wert));
}

void frmSynchronizer::lauf_ZaehlerGeaendert(const SyncZaehler& z) {
    Zeige(IDC_SYNC_LBLKOPIERTEDATEIEN, z.kopiert);
    Zeige(IDC_SYNC_LBLGELOESCHTEDATEIEN, z.geloeschteDateien);
    Zeige(IDC_SYNC_LBLUPDATEDFILES, z.aktualisiert);
    Zeige(IDC_SYNC_LBLGELOESCHTEORDNER, z.geloeschteOrdner);
}

void frmSynchronizer::lauf_Status(const std::string& text) {
    SetItemText(IDC_SYNC_LBLSTATUS, text);
}

void frmSynchronizer::lauf_Meldung(const std::string& text) {
    platform::InfoBox(Hwnd(), text);
}

bool frmSynchronizer::lauf_Frage(const std::string& frage) {
    return platform::ShowMessageBox(Hwnd(), frage, "Klingwerk", MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

void frmSynchronizer::Abbrechen() {
    laeufe.CancelAll();
    platform::ShowIdle(Hwnd(), kLaufTexte);
}

void frmSynchronizer::Ablehnen(const char* text, const platform::Runs::Ticket& lauf) {
    platform::InfoBox(Hwnd(), text);
    if (lauf.Current()) platform::ShowIdle(Hwnd(), kLaufTexte);
}

void frmSynchronizer::cmdStart_Click() {
    lauf_ZaehlerGeaendert(SyncZaehler{});
    if (laeufe.Running()) return Abbrechen();
    // The window may be closed inside a box or the run: the run keeps the form.
    platform::Runs::Ticket lauf = laeufe.Start(shared_from_this());
    platform::ShowRunning(Hwnd(), kLaufTexte, "Prüfe ...");
    SyncWurzeln wurzeln = clsSyncLauf::Wurzeln(ItemText(IDC_SYNC_TXTREFERENZVERZEICHNIS),
                                               ItemText(IDC_SYNC_TXTZIELVERZEICHNIS));
    if (wurzeln.ablehnung) return Ablehnen(wurzeln.ablehnung, lauf);
    OrdnerSpeichern();
    if (lauf.Current()) Starten(std::move(wurzeln), lauf);
}

void frmSynchronizer::OrdnerSpeichern() {
    const bool gespeichert =
        WriteSetting(SettingReference, ItemText(IDC_SYNC_TXTREFERENZVERZEICHNIS));
    if (WriteSetting(SettingTarget, ItemText(IDC_SYNC_TXTZIELVERZEICHNIS)) && gespeichert) return;
    // Told, and the run goes on: it does not need the stored folders.
    platform::InfoBox(Hwnd(), kEinstellungNichtGespeichert);
}

clsSyncLauf::Ereignisse frmSynchronizer::LaufEreignisse(const platform::Runs::Ticket& lauf) {
    // The events come only while the run's Ausfuehren runs, inside the
    // ticket's scope. A copy made right after a cancel is counted (from zero)
    // and shown, unless a newer run was started meanwhile.
    return {[this, &lauf](const std::string& t) {
                if (lauf.Current()) lauf_Status(t);
            },
            [this, &lauf](const SyncZaehler& z) {
                if (lauf.Latest()) lauf_ZaehlerGeaendert(z);
            },
            [this, &lauf](const std::string& t) {
                if (lauf.Current()) lauf_Meldung(t);
            },
            [this, &lauf](const std::string& f) { return lauf.Current() && lauf_Frage(f); }};
}

void frmSynchronizer::Starten(SyncWurzeln wurzeln, platform::Runs::Ticket& lauf) {
    const auto run = std::make_shared<clsSyncLauf>(std::move(wurzeln), Hwnd());
    run->Verbinden(LaufEreignisse(lauf));
    lauf_ = run;
    const bool fertig = run->Ausfuehren(lauf);
    if (!lauf.Current()) return;
    lauf.End();
    platform::ShowIdle(Hwnd(), kLaufTexte);
    if (const std::string text = run->AusgelassenText(); fertig && !text.empty())
        platform::InfoBox(Hwnd(), text);
}
