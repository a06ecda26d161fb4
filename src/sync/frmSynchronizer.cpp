#include "frmSynchronizer.h"

#include "res/resource.h"
#include "storage/IndexFile.h"
#include "storage/Settings.h"
#include "sync/ShellOps.h"
#include "sync/SyncPfade.h"
#include "sync/clsOrdnerAuswahl.h"

namespace {
const char kAbbrechen[] = "Abbrechen";
const char kSynchronisieren[] = "Synchronisieren";
const COLORREF kGrau = RGB(192, 192, 192);

// A root of a run must be an existing folder, not a file. One query of the
// path PathExists would test answers both.
bool IstOrdner(const std::string& root) {
    return EintragAbfragen(PathToTest(root, platform::CaseTable())).art == SyncEintrag::Ordner;
}
} // namespace

void frmSynchronizer::Load(HWND owner) {
    if (CreateFromTemplate(IDD_FRMSYNCHRONIZER, owner)) platform::CenterOnScreen(Hwnd());
}

INT_PTR frmSynchronizer::OnMessage(UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        Form_Load();
        return TRUE;
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(brsHintergrund.get());
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        return reinterpret_cast<INT_PTR>(brsHintergrund.get());
    case WM_COMMAND:
        if (HIWORD(wp) != BN_CLICKED) return FALSE;
        switch (LOWORD(wp)) {
        case IDC_SYNC_CMDREFERENZVERZEICHNIS:
            cmdReferenzVerzeichnis_Click();
            return TRUE;
        case IDC_SYNC_CMDZIELVERZEICHNIS:
            cmdZielverzeichnis_Click();
            return TRUE;
        case IDC_SYNC_CMDSTART:
        case IDOK:
            cmdStart_Click();
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        Form_Close();
        return TRUE;
    case WM_DESTROY:
        // However the window goes, a walk under way must not run on for it.
        if (cSuche) cSuche->Anhalten();
        cSuche.Drop();
        lngModus = 0;
        return FALSE;
    default:
        return FALSE;
    }
}

void frmSynchronizer::Form_Load() {
    NeueSuche();
    HINSTANCE inst = GetModuleHandleA(nullptr);
    brsHintergrund.reset(CreateSolidBrush(kGrau));
    fntÜberschrift.reset(platform::MakeFont("MS Sans Serif", 975, true));
    for (int id :
         {IDC_SYNC_LBLREFERENZVERZEICHIS, IDC_SYNC_LBLZIELVERZEICHNIS, IDC_SYNC_LBLSTATISTIK})
        SendMessageA(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(fntÜberschrift.get()), TRUE);
    platform::SetWindowIcons(Hwnd(), IDI_SYNCHRONIZER);
    bmpOrdner.reset(
        LoadImageA(inst, MAKEINTRESOURCEA(IDB_ORDNER), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    for (int id : {IDC_SYNC_CMDREFERENZVERZEICHNIS, IDC_SYNC_CMDZIELVERZEICHNIS})
        SendMessageA(Item(id), BM_SETIMAGE, IMAGE_BITMAP,
                     reinterpret_cast<LPARAM>(bmpOrdner.get()));

    SetItemText(IDC_SYNC_TXTREFERENZVERZEICHNIS, ReadSetting(SettingReference));
    SetItemText(IDC_SYNC_TXTZIELVERZEICHNIS, ReadSetting(SettingTarget));
}

void frmSynchronizer::Form_Close() {
    // A run under way is cancelled before its window goes.
    if (ItemText(IDC_SYNC_CMDSTART) == kAbbrechen) Abbrechen();
    DestroyWindow(Hwnd());
}

std::shared_ptr<clsSuche> frmSynchronizer::NeueSuche() {
    auto suche = clsSuche::Neu();
    cSuche.Set(suche,
               {[this](const std::string& p, const std::string& n) { cSuche_DateiGefunden(p, n); },
                [this](const std::string& v) { cSuche_OrdnerGefunden(v); }});
    return suche;
}

void frmSynchronizer::PickFolder(int box) {
    clsOrdnerAuswahl cOrdner;
    cOrdner.hwnd = Hwnd();
    cOrdner.options = BIF_RETURNONLYFSDIRS | BIF_EDITBOX;
    cOrdner.RootDir = 0;
    std::string picked = cOrdner.BrowseForFolder();
    if (!picked.empty() && Hwnd()) SetItemText(box, picked);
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

void frmSynchronizer::ZeigeZaehler() {
    Zeige(IDC_SYNC_LBLKOPIERTEDATEIEN, lngKopierteDateien);
    Zeige(IDC_SYNC_LBLGELOESCHTEDATEIEN, lngGelöschteDateien);
    Zeige(IDC_SYNC_LBLUPDATEDFILES, lngUpdatedFiles);
    Zeige(IDC_SYNC_LBLGELOESCHTEORDNER, lngGelöschteOrdner);
}

void frmSynchronizer::Bereit() {
    lngModus = 0;
    SetItemText(IDC_SYNC_LBLSTATUS, "Bereit");
    SetItemText(IDC_SYNC_CMDSTART, kSynchronisieren);
}

void frmSynchronizer::Abbrechen() {
    Bereit();
    // Stopped at its next entry, and no longer connected to this window.
    if (cSuche) cSuche->Anhalten();
    NeueSuche();
}

void frmSynchronizer::Ablehnen(const char* text) {
    platform::InfoBox(Hwnd(), text);
    if (Hwnd()) Bereit();
}

bool frmSynchronizer::ReferenzDa() const {
    return IstOrdner(strReferenz);
}

void frmSynchronizer::ReferenzVerloren() {
    lngModus = 0;
    if (cSuche) cSuche->Anhalten();
    NeueSuche();
    Ablehnen("Das angegebende Referenzverzeichnis exisitiert nicht");
}

void frmSynchronizer::cmdStart_Click() {
    lngKopierteDateien = lngGelöschteDateien = lngUpdatedFiles = lngGelöschteOrdner = 0;
    ZeigeZaehler();
    if (ItemText(IDC_SYNC_CMDSTART) == kAbbrechen) {
        Abbrechen();
        return;
    }
    SetItemText(IDC_SYNC_CMDSTART, kAbbrechen);
    SetItemText(IDC_SYNC_LBLSTATUS, "Prüfe ...");
    const std::string txtReferenz = ItemText(IDC_SYNC_TXTREFERENZVERZEICHNIS);
    const std::string txtZiel = ItemText(IDC_SYNC_TXTZIELVERZEICHNIS);
    const std::string referenz = RunRoot(txtReferenz), ziel = RunRoot(txtZiel);
    if (!IstOrdner(referenz))
        return Ablehnen("Das angegebende Referenzverzeichnis exisitiert nicht");
    if (!IstOrdner(ziel)) return Ablehnen("Das angegebende Zielverzeichnis exisitiert nicht");
    if (txtReferenz == txtZiel)
        return Ablehnen("Die beiden Verzeichnisnamen dürfen nicht gleich sein");
    // A target inside the reference would be copied into itself without end,
    // and a reference inside the target would be deleted by the clean-up.
    if (RootsNested(referenz, ziel))
        return Ablehnen("Die beiden Verzeichnisse dürfen nicht ineinander liegen");
    WriteSetting(SettingReference, txtReferenz);
    WriteSetting(SettingTarget, txtZiel);
    SetItemText(IDC_SYNC_LBLSTATUS, "Verzeichnisprüfung");

    auto keep = shared_from_this(); // the window may be closed inside the walk
    auto suche = NeueSuche();       // both walks use one object
    suche->bolCaseSensitive = false;
    suche->bolIncludeSubDirs = true;
    // Every file and folder (built, not assigned from a literal: GCC 12 warns
    // falsely about that).
    suche->strSuchmuster = std::string(1, '*');
    const unsigned long lauf = ++lngLauf;
    strReferenz = referenz;
    strZiel = ziel;
    auto laeuftNoch = [&] { return Hwnd() && lngLauf == lauf && lngModus != 0; };

    lngModus = 1;
    std::string wurzel = strReferenz;
    suche->Suchen(wurzel);
    if (!laeuftNoch()) return;
    // Without the reference every target file would seem to have no
    // counterpart: no clean-up then.
    if (!ReferenzDa()) return ReferenzVerloren();
    lngModus = 2;
    wurzel = strZiel;
    suche->Suchen(wurzel);
    if (!laeuftNoch()) return;
    Bereit();
}

void frmSynchronizer::cSuche_DateiGefunden(const std::string& strPfad,
                                           const std::string& strDateiName) {
    const std::string pfad = strPfad + strDateiName;
    if (lngModus == 1) {
        const std::string gegenstueck = Counterpart(strZiel, RelativePath(strReferenz, pfad));
        const SyncEintrag quelle = EintragAbfragen(pfad);
        // A file whose time cannot be read is left alone.
        if (quelle.art != SyncEintrag::Datei) return;
        const SyncEintrag ziel = EintragAbfragen(gegenstueck);
        if (ziel.art == SyncEintrag::Datei) {
            if (!GleicheZeit(quelle.sekunden, ziel.sekunden)) {
                ShellCopyFile(pfad, gegenstueck, Hwnd());
                ++lngUpdatedFiles;
                Zeige(IDC_SYNC_LBLUPDATEDFILES, lngUpdatedFiles);
            }
        } else if (ziel.art == SyncEintrag::Fehlt) {
            const unsigned long lauf = lngLauf;
            ShellCopyFile(pfad, gegenstueck, Hwnd());
            platform::DoEvents();
            if (!Hwnd()) return;
            // Counted also after a cancel at this point, but not into a new
            // run that was started and finished meanwhile.
            if (lauf == lngLauf) ++lngKopierteDateien;
        }
    } else if (lngModus == 2) {
        const std::string gegenstueck = Counterpart(strReferenz, RelativePath(strZiel, pfad));
        if (EintragAbfragen(gegenstueck).art == SyncEintrag::Fehlt) {
            if (!ReferenzDa()) return ReferenzVerloren();
            // A file that cannot be deleted (read-only, in use) stays, uncounted.
            if (DeleteFileA(pfad.c_str())) ++lngGelöschteDateien;
        }
    }
    Zeige(IDC_SYNC_LBLGELOESCHTEDATEIEN, lngGelöschteDateien);
    Zeige(IDC_SYNC_LBLKOPIERTEDATEIEN, lngKopierteDateien);
}

void frmSynchronizer::cSuche_OrdnerGefunden(const std::string& strVerzeichnis) {
    if (lngModus != 2) return;
    const std::string gegenstueck = Counterpart(strReferenz, RelativePath(strZiel, strVerzeichnis));
    if (EintragAbfragen(gegenstueck).art != SyncEintrag::Fehlt) return;
    if (!ReferenzDa()) return ReferenzVerloren();
    ShellDeleteFolder(strVerzeichnis, nullptr);
    ++lngGelöschteOrdner;
    Zeige(IDC_SYNC_LBLGELOESCHTEORDNER, lngGelöschteOrdner);
}
