#include "frmSynchronizer.h"

#include "platform/Files.h"
#include "res/resource.h"
#include "storage/IndexFile.h"
#include "storage/Settings.h"
#include "sync/ShellOps.h"
#include "sync/SyncPfade.h"
#include "sync/clsOrdnerAuswahl.h"

namespace {
const char kAbbrechen[] = "Abbrechen";
const char kSynchronisieren[] = "Synchronisieren";
const char kReferenzFehlt[] = "Das angegebende Referenzverzeichnis exisitiert nicht";
const COLORREF kGrau = RGB(192, 192, 192);

// A root of a run must be an existing folder, not a file. One query of the
// path PathExists would test answers both.
bool IstOrdner(const std::string& root) {
    return EintragAbfragen(PathToTest(root, platform::CaseTable())).art == SyncEintrag::Ordner;
}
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
        // However the window goes, a walk under way must not run on for it.
        lngModus = 0;
        laeufe.CancelAll();
        cSuche.Abbrechen();
        return FALSE;
    default:
        return FALSE;
    }
}

void frmSynchronizer::Form_Load() {
    NeueSuche();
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

std::shared_ptr<clsSuche> frmSynchronizer::NeueSuche() {
    auto suche = clsSuche::Neu();
    cSuche.Set(suche,
               {[this](const std::string& p, const std::string& n) { cSuche_DateiGefunden(p, n); },
                [this](const std::string& v) { cSuche_OrdnerGefunden(v); },
                [this](const std::string& v) { cSuche_OrdnerNichtLesbar(v); }});
    return suche;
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
    LaufBeenden();
}

void frmSynchronizer::LaufBeenden() {
    lngModus = 0;
    laeufe.CancelAll();
    // Its walk stops at its next entry, and no longer reaches this window.
    cSuche.Abbrechen();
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
    LaufBeenden();
    Ablehnen(kReferenzFehlt);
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
    // Checked, walked and compared as the file system takes them; the boxes
    // and the settings keep what was typed.
    const std::string referenz = CanonicalRoot(txtReferenz), ziel = CanonicalRoot(txtZiel);
    if (!IstOrdner(referenz)) return Ablehnen(kReferenzFehlt);
    if (!IstOrdner(ziel)) return Ablehnen("Das angegebende Zielverzeichnis exisitiert nicht");
    if (txtReferenz == txtZiel)
        return Ablehnen("Die beiden Verzeichnisnamen dürfen nicht gleich sein");
    // A target inside the reference would be copied into itself without end,
    // and a reference inside the target would be deleted by the clean-up.
    if (RootsNested(referenz, ziel))
        return Ablehnen("Die beiden Verzeichnisse dürfen nicht ineinander liegen");
    const bool gespeichert = WriteSetting(SettingReference, txtReferenz);
    if (!WriteSetting(SettingTarget, txtZiel) || !gespeichert) {
        // Told, and the run goes on: it does not need the stored folders.
        platform::InfoBox(Hwnd(), kEinstellungNichtGespeichert);
        if (!Hwnd()) return;
    }
    SetItemText(IDC_SYNC_LBLSTATUS, "Verzeichnisprüfung");

    auto suche = NeueSuche(); // both walks use one object
    suche->bolCaseSensitive = false;
    suche->bolIncludeSubDirs = true;
    // Every file and folder (built, not assigned from a literal: GCC 12 warns
    // falsely about that).
    suche->strSuchmuster = std::string(1, '*');
    // The window may be closed inside the walk.
    const platform::Runs::Ticket lauf = laeufe.Start(shared_from_this());
    strReferenz = referenz;
    strZiel = ziel;
    strGeschuetzt.clear();
    strAusgelassen.clear();
    strAusgelassenSchon.clear();
    bolLinkGeprueft = false;
    auto laeuftNoch = [&] { return Hwnd() && lauf.Current(); };

    lngModus = 1;
    std::string wurzel = strReferenz;
    suche->Suchen(wurzel);
    if (!laeuftNoch()) return;
    // Without the reference every target file would seem to have no
    // counterpart: no clean-up then.
    if (!ReferenzDa()) return ReferenzVerloren();
    lngModus = 2;
    // The clean-up deletes what lies below the target, never what a link
    // there leads to.
    suche->bolFollowLinks = false;
    wurzel = strZiel;
    suche->Suchen(wurzel);
    if (!laeuftNoch()) return;
    Bereit();
    ZeigeAusgelassenes();
}

void frmSynchronizer::Schuetzen(const std::string& relativ) {
    strGeschuetzt.push_back(relativ);
}

bool frmSynchronizer::Geschuetzt(const std::string& relativ) const {
    for (const std::string& g : strGeschuetzt)
        if (cases.StartsWith(relativ, g)) return true;
    return false;
}

void frmSynchronizer::Auslassen(const std::string& pfad) {
    if (strAusgelassenSchon.insert(pfad).second) strAusgelassen.push_back(pfad);
}

void frmSynchronizer::ZeigeAusgelassenes() {
    if (strAusgelassen.empty()) return;
    constexpr size_t kHoechstens = 10;
    std::string text = "Folgendes wurde nicht abgeglichen; darunter wurde im Zielverzeichnis "
                       "nichts gelöscht:";
    for (size_t i = 0; i < strAusgelassen.size() && i < kHoechstens; ++i)
        text += "\r\n" + strAusgelassen[i];
    if (strAusgelassen.size() > kHoechstens)
        text += "\r\n… und " + std::to_string(strAusgelassen.size() - kHoechstens) + " weitere";
    strAusgelassen.clear();
    strAusgelassenSchon.clear();
    platform::InfoBox(Hwnd(), text);
}

std::string frmSynchronizer::LinkImZiel(const std::string& relativ) {
    // The folders of the counterpart's path below the target root (the root
    // itself may well be a link: Wine's drives are), checked once for all
    // files of one folder, which the walk brings one after the other.
    const size_t slash = relativ.find_last_of('\\');
    const std::string ordner =
        slash == std::string::npos ? std::string() : relativ.substr(0, slash);
    if (bolLinkGeprueft && ordner == strLinkGeprueft) return strLinkImZiel;
    strLinkGeprueft = ordner;
    bolLinkGeprueft = true;
    strLinkImZiel.clear();
    for (size_t i = 1; i <= ordner.size(); ++i) {
        if (i < ordner.size() && ordner[i] != '\\') continue;
        const std::string pfad = Counterpart(strZiel, ordner.substr(0, i));
        const SyncEintrag e = EintragAbfragen(pfad);
        if (e.art == SyncEintrag::Fehlt) break; // made by the copy: no link below
        if (e.link) {
            strLinkImZiel = pfad + "\\";
            break;
        }
    }
    return strLinkImZiel;
}

bool frmSynchronizer::EnthaeltLink(const std::string& ordner) const {
    platform::FolderListing listing(ordner);
    platform::ListedEntry e;
    while (listing.Next(e)) {
        if (e.name == "." || e.name == "..") continue;
        if (e.IsLink()) return true;
        if (e.IsFolder() && (e.name.empty() || EnthaeltLink(ordner + e.name + "\\"))) return true;
    }
    // Whatever could not be listed may hold one.
    return listing.Failed();
}

void frmSynchronizer::cSuche_DateiGefunden(const std::string& strPfad,
                                           const std::string& strDateiName) {
    if (lngModus == 1)
        DateiAbgleichen(strPfad + strDateiName);
    else if (lngModus == 2)
        DateiAufraeumen(strPfad + strDateiName);
    Zeige(IDC_SYNC_LBLGELOESCHTEDATEIEN, lngGelöschteDateien);
    Zeige(IDC_SYNC_LBLKOPIERTEDATEIEN, lngKopierteDateien);
}

void frmSynchronizer::DateiAbgleichen(const std::string& pfad) {
    const std::string relativ = RelativePath(strReferenz, pfad);
    const std::string gegenstueck = Counterpart(strZiel, relativ);
    const SyncEintrag quelle = EintragAbfragen(pfad);
    // A file whose time cannot be read is left alone.
    if (quelle.art != SyncEintrag::Datei) return;
    const SyncEintrag ziel = EintragAbfragen(gegenstueck);
    if (ziel.art == SyncEintrag::Datei && GleicheZeit(quelle.sekunden, ziel.sekunden)) return;
    if (const std::string link = LinkImZiel(relativ); !link.empty()) {
        // A link below the target leads elsewhere: nothing is written there.
        return Auslassen(link);
    }
    if (ziel.art == SyncEintrag::Fehlt) {
        const platform::Runs::Mark lauf = laeufe.Now();
        const bool kopiert = ShellCopyFile(pfad, gegenstueck, Hwnd());
        // What a failed copy left would carry the source's time and pass as
        // current in the next run.
        if (!kopiert) DeleteFileA(gegenstueck.c_str());
        platform::DoEvents();
        // Counted also after a cancel at this point, but not into a new run
        // that was started and finished meanwhile.
        if (kopiert && Hwnd() && lauf.Latest()) ++lngKopierteDateien;
        return;
    }
    // Another time, or a counterpart that cannot be queried or is a folder:
    // the old one stays whole unless the copy succeeds.
    if (!ShellReplaceFile(pfad, gegenstueck, Hwnd())) return;
    if (ziel.art == SyncEintrag::Datei) {
        ++lngUpdatedFiles;
        Zeige(IDC_SYNC_LBLUPDATEDFILES, lngUpdatedFiles);
    } else {
        ++lngKopierteDateien;
    }
}

void frmSynchronizer::DateiAufraeumen(const std::string& pfad) {
    const std::string relativ = RelativePath(strZiel, pfad);
    // Below what could not be read nothing is deleted; it was told once.
    if (Geschuetzt(relativ)) return;
    const std::string gegenstueck = Counterpart(strReferenz, relativ);
    const SyncEintrag referenz = EintragAbfragen(gegenstueck);
    if (referenz.art == SyncEintrag::Unbekannt) return Auslassen(gegenstueck);
    if (referenz.art != SyncEintrag::Fehlt) return;
    if (!ReferenzDa()) return ReferenzVerloren();
    // A file that cannot be deleted (read-only, in use) stays, uncounted.
    if (DeleteFileA(pfad.c_str())) ++lngGelöschteDateien;
}

void frmSynchronizer::cSuche_OrdnerGefunden(const std::string& strVerzeichnis) {
    if (lngModus != 2) return;
    const std::string relativ = RelativePath(strZiel, strVerzeichnis);
    if (Geschuetzt(relativ)) return;
    const std::string gegenstueck = Counterpart(strReferenz, relativ);
    const SyncEintrag referenz = EintragAbfragen(gegenstueck);
    if (referenz.art == SyncEintrag::Unbekannt) {
        // Nothing below it is deleted either, nor named once more.
        Schuetzen(relativ);
        return Auslassen(gegenstueck);
    }
    if (referenz.art != SyncEintrag::Fehlt) return;
    if (!ReferenzDa()) return ReferenzVerloren();
    // A link is left as it is, and so is a folder that holds one: the shell
    // would delete what the link leads to. The walk goes on into such a
    // folder and deletes the rest of it entry by entry.
    // (Asked without its "\": with it, the answer is the link's target's.)
    if (EintragAbfragen(strVerzeichnis.substr(0, strVerzeichnis.size() - 1)).link)
        return Auslassen(strVerzeichnis);
    if (EnthaeltLink(strVerzeichnis)) return;
    ShellDeleteFolder(strVerzeichnis, nullptr);
    // Counted when it is gone; otherwise the walk goes into what is left.
    if (EintragAbfragen(strVerzeichnis).art != SyncEintrag::Fehlt) return;
    ++lngGelöschteOrdner;
    Zeige(IDC_SYNC_LBLGELOESCHTEORDNER, lngGelöschteOrdner);
}

void frmSynchronizer::cSuche_OrdnerNichtLesbar(const std::string& strVerzeichnis) {
    // Below a reference folder that could not be read, every target entry
    // would seem to have no counterpart: the clean-up deletes nothing there.
    if (lngModus != 1) return;
    Schuetzen(RelativePath(strReferenz, strVerzeichnis));
    Auslassen(strVerzeichnis);
}
