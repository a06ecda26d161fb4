#include "frmSynchronizer.h"

#include "res/resource.h"
#include "storage/Settings.h"
#include "sync/clsOrdnerAuswahl.h"

namespace {
const char kAbbrechen[] = "Abbrechen";
const char kSynchronisieren[] = "Synchronisieren";
const COLORREF kGrau = RGB(192, 192, 192);
} // namespace

frmSynchronizer::frmSynchronizer() : DialogWindow(IDD_FRMSYNCHRONIZER) {}

bool frmSynchronizer::OnCommand(int id, int code) {
    if (code != BN_CLICKED) return false;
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
        // However the window goes, a run under way must not run on for it.
        if (lauf_) {
            lauf_->Abbrechen();
            lauf_->Trennen();
        }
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

void frmSynchronizer::Form_Close() {
    // A run under way is cancelled before its window goes.
    if (ItemText(IDC_SYNC_CMDSTART) == kAbbrechen) Abbrechen();
    DialogWindow::Form_Close();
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
    if (angezeigt == wert || !Hwnd()) return;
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
    if (Hwnd()) SetItemText(IDC_SYNC_LBLSTATUS, text);
}

void frmSynchronizer::lauf_Meldung(const std::string& text) {
    platform::InfoBox(Hwnd(), text);
}

bool frmSynchronizer::lauf_Frage(const std::string& frage) {
    return platform::ShowMessageBox(Hwnd(), frage, "Klingwerk", MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

void frmSynchronizer::Bereit() {
    SetItemText(IDC_SYNC_LBLSTATUS, "Bereit");
    SetItemText(IDC_SYNC_CMDSTART, kSynchronisieren);
}

void frmSynchronizer::Abbrechen() {
    if (lauf_) lauf_->Abbrechen();
    Bereit();
}

void frmSynchronizer::Ablehnen(const char* text) {
    platform::InfoBox(Hwnd(), text);
    if (Hwnd()) Bereit();
}

void frmSynchronizer::cmdStart_Click() {
    lauf_ZaehlerGeaendert(SyncZaehler{});
    if (ItemText(IDC_SYNC_CMDSTART) == kAbbrechen) return Abbrechen();
    SetItemText(IDC_SYNC_CMDSTART, kAbbrechen);
    SetItemText(IDC_SYNC_LBLSTATUS, "Prüfe ...");
    const std::string txtReferenz = ItemText(IDC_SYNC_TXTREFERENZVERZEICHNIS);
    const std::string txtZiel = ItemText(IDC_SYNC_TXTZIELVERZEICHNIS);
    SyncWurzeln wurzeln = clsSyncLauf::Wurzeln(txtReferenz, txtZiel);
    if (wurzeln.ablehnung) return Ablehnen(wurzeln.ablehnung);
    const bool gespeichert = WriteSetting(SettingReference, txtReferenz);
    if (!WriteSetting(SettingTarget, txtZiel) || !gespeichert) {
        // Told, and the run goes on: it does not need the stored folders.
        platform::InfoBox(Hwnd(), kEinstellungNichtGespeichert);
        if (!Hwnd()) return;
    }
    Starten(std::move(wurzeln));
}

void frmSynchronizer::Starten(SyncWurzeln wurzeln) {
    auto lauf = std::make_shared<clsSyncLauf>(std::move(wurzeln), Hwnd());
    lauf->Verbinden({[this](const std::string& t) { lauf_Status(t); },
                     [this](const SyncZaehler& z) { lauf_ZaehlerGeaendert(z); },
                     [this](const std::string& t) { lauf_Meldung(t); },
                     [this](const std::string& f) { return lauf_Frage(f); }});
    // A run cancelled earlier, still returning, shows nothing more here.
    if (lauf_) lauf_->Trennen();
    lauf_ = lauf;
    // The window may be closed inside the run.
    const auto selbst = shared_from_this();
    const bool fertig = lauf->Ausfuehren();
    if (!Hwnd() || lauf_ != lauf) return;
    Bereit();
    if (const std::string text = lauf->AusgelassenText(); fertig && !text.empty())
        platform::InfoBox(Hwnd(), text);
}
