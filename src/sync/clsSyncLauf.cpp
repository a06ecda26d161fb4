#include "clsSyncLauf.h"

#include "platform/Files.h"
#include "storage/IndexFile.h"
#include "sync/ShellOps.h"

namespace {
const char kReferenzFehlt[] = "Das angegebende Referenzverzeichnis exisitiert nicht";

// A root of a run must be an existing folder, not a file. One query of the
// path PathExists would test answers both.
bool IstOrdner(const std::string& root) {
    return EintragAbfragen(PathToTest(root, platform::CaseTable())).art == SyncEintrag::Ordner;
}

// Raises an event through a copy of the connection, which the handler may
// drop meanwhile.
template <class Fn, class Arg>
void Ausloesen(const std::shared_ptr<const clsSyncLauf::Ereignisse>& ereignisse,
               Fn clsSyncLauf::Ereignisse::*ereignis, const Arg& arg) {
    if (const auto e = ereignisse; e && (*e).*ereignis) ((*e).*ereignis)(arg);
}
} // namespace

SyncWurzeln clsSyncLauf::Wurzeln(const std::string& txtReferenz, const std::string& txtZiel) {
    // Checked, walked and compared as the file system takes them; the boxes
    // and the settings keep what was typed.
    SyncWurzeln w{CanonicalRoot(txtReferenz), CanonicalRoot(txtZiel)};
    if (!IstOrdner(w.referenz))
        w.ablehnung = kReferenzFehlt;
    else if (!IstOrdner(w.ziel))
        w.ablehnung = "Das angegebende Zielverzeichnis exisitiert nicht";
    else if (txtReferenz == txtZiel)
        w.ablehnung = "Die beiden Verzeichnisnamen dürfen nicht gleich sein";
    // A target inside the reference would be copied into itself without end,
    // and a reference inside the target would be deleted by the clean-up.
    else if (RootsNested(w.referenz, w.ziel))
        w.ablehnung = "Die beiden Verzeichnisse dürfen nicht ineinander liegen";
    return w;
}

clsSyncLauf::clsSyncLauf(SyncWurzeln wurzeln, HWND owner)
    : strReferenz(std::move(wurzeln.referenz)), strZiel(std::move(wurzeln.ziel)), owner_(owner) {}

void clsSyncLauf::Verbinden(Ereignisse ereignisse) {
    ereignisse_ = std::make_shared<const Ereignisse>(std::move(ereignisse));
}

bool clsSyncLauf::Ausfuehren() {
    auto suche = clsSuche::Neu(); // both walks use one object
    cSuche.Set(suche, {[this](const std::string& p, const std::string& n) { DateiGefunden(p + n); },
                       [this](const std::string& v) { OrdnerGefunden(v); },
                       [this](const std::string& v) { OrdnerNichtLesbar(v); }});
    suche->bolCaseSensitive = false;
    suche->bolIncludeSubDirs = true;
    // Every file and folder (built, not assigned from a literal: GCC 12 warns
    // falsely about that).
    suche->strSuchmuster = std::string(1, '*');
    Ausloesen(ereignisse_, &Ereignisse::Status, std::string("Verzeichnisprüfung"));

    modus_ = 1;
    std::string wurzel = strReferenz;
    suche->Suchen(wurzel);
    if (!Laeuft()) return false;
    // Without the reference every target file would seem to have no
    // counterpart: no clean-up then.
    if (!ReferenzDa()) {
        Beenden(kReferenzFehlt);
        return false;
    }
    modus_ = 2;
    // The clean-up deletes what lies below the target, never what a link
    // there leads to.
    suche->bolFollowLinks = false;
    wurzel = strZiel;
    suche->Suchen(wurzel);
    if (!Laeuft()) return false;
    modus_ = 0;
    cSuche.Drop();
    return true;
}

void clsSyncLauf::Abbrechen() {
    Anhalten();
    zaehler_ = SyncZaehler{};
}

void clsSyncLauf::Anhalten() {
    modus_ = 0;
    abgebrochen_ = true;
    // Its walk stops at its next entry and reports nothing more.
    cSuche.Abbrechen();
}

void clsSyncLauf::Beenden(const char* grund) {
    Anhalten();
    Ausloesen(ereignisse_, &Ereignisse::Meldung, std::string(grund));
}

bool clsSyncLauf::ReferenzDa() const {
    return IstOrdner(strReferenz);
}

void clsSyncLauf::Zaehlen(long& zaehler) {
    ++zaehler;
    Ausloesen(ereignisse_, &Ereignisse::ZaehlerGeaendert, zaehler_);
}

void clsSyncLauf::Schuetzen(const std::string& relativ) {
    strGeschuetzt.push_back(relativ);
}

bool clsSyncLauf::Geschuetzt(const std::string& relativ) const {
    for (const std::string& g : strGeschuetzt)
        if (cases.StartsWith(relativ, g)) return true;
    return false;
}

void clsSyncLauf::Auslassen(const std::string& pfad) {
    if (strAusgelassenSchon.insert(pfad).second) strAusgelassen.push_back(pfad);
}

std::string clsSyncLauf::AusgelassenText() const {
    if (strAusgelassen.empty()) return std::string();
    constexpr size_t kHoechstens = 10;
    std::string text = "Folgendes wurde nicht abgeglichen; darunter wurde im Zielverzeichnis "
                       "nichts gelöscht:";
    for (size_t i = 0; i < strAusgelassen.size() && i < kHoechstens; ++i)
        text += "\r\n" + strAusgelassen[i];
    if (strAusgelassen.size() > kHoechstens)
        text += "\r\n… und " + std::to_string(strAusgelassen.size() - kHoechstens) + " weitere";
    return text;
}

std::string clsSyncLauf::LinkImZiel(const std::string& relativ) {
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

bool clsSyncLauf::EnthaeltLink(const std::string& ordner) {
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

void clsSyncLauf::DateiGefunden(const std::string& pfad) {
    if (modus_ == 1)
        DateiAbgleichen(pfad);
    else if (modus_ == 2)
        DateiAufraeumen(pfad);
}

bool clsSyncLauf::Kopieren(const std::string& quelle, const std::string& ziel, bool ersetzen) {
    // Over an existing counterpart the old one stays whole unless the copy
    // succeeds.
    if (ersetzen) return ShellReplaceFile(quelle, ziel, owner_);
    const bool kopiert = ShellCopyFile(quelle, ziel, owner_);
    // What a failed copy left would carry the source's time and pass as
    // current in the next run.
    if (!kopiert) DeleteFileA(ziel.c_str());
    return kopiert;
}

void clsSyncLauf::DateiAbgleichen(const std::string& pfad) {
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
        const bool kopiert = Kopieren(pfad, gegenstueck, false);
        platform::DoEvents();
        // Counted also after a cancel at this point (from zero then).
        if (kopiert) Zaehlen(zaehler_.kopiert);
        return;
    }
    // Another time, or a counterpart that cannot be queried or is a folder.
    if (!Kopieren(pfad, gegenstueck, true)) return;
    Zaehlen(ziel.art == SyncEintrag::Datei ? zaehler_.aktualisiert : zaehler_.kopiert);
}

void clsSyncLauf::DateiAufraeumen(const std::string& pfad) {
    const std::string relativ = RelativePath(strZiel, pfad);
    // Below what could not be read nothing is deleted; it was told once.
    if (Geschuetzt(relativ)) return;
    const std::string gegenstueck = Counterpart(strReferenz, relativ);
    const SyncEintrag referenz = EintragAbfragen(gegenstueck);
    if (referenz.art == SyncEintrag::Unbekannt) return Auslassen(gegenstueck);
    if (referenz.art != SyncEintrag::Fehlt) return;
    if (!ReferenzDa()) return Beenden(kReferenzFehlt);
    // A file that cannot be deleted (read-only, in use) stays, uncounted.
    if (DeleteFileA(pfad.c_str())) Zaehlen(zaehler_.geloeschteDateien);
}

void clsSyncLauf::OrdnerGefunden(const std::string& ordner) {
    if (modus_ != 2) return;
    const std::string relativ = RelativePath(strZiel, ordner);
    if (Geschuetzt(relativ)) return;
    const std::string gegenstueck = Counterpart(strReferenz, relativ);
    const SyncEintrag referenz = EintragAbfragen(gegenstueck);
    if (referenz.art == SyncEintrag::Unbekannt) {
        // Nothing below it is deleted either, nor named once more.
        Schuetzen(relativ);
        return Auslassen(gegenstueck);
    }
    if (referenz.art != SyncEintrag::Fehlt) return;
    if (!ReferenzDa()) return Beenden(kReferenzFehlt);
    // A link is left as it is, and so is a folder that holds one: the shell
    // would delete what the link leads to. The walk goes on into such a
    // folder and deletes the rest of it entry by entry.
    // (Asked without its "\": with it, the answer is the link's target's.)
    if (EintragAbfragen(ordner.substr(0, ordner.size() - 1)).link) return Auslassen(ordner);
    if (EnthaeltLink(ordner)) return;
    ShellDeleteFolder(ordner, nullptr);
    // Counted when it is gone; otherwise the walk goes into what is left.
    if (EintragAbfragen(ordner).art == SyncEintrag::Fehlt) Zaehlen(zaehler_.geloeschteOrdner);
}

void clsSyncLauf::OrdnerNichtLesbar(const std::string& ordner) {
    // Below a reference folder that could not be read, every target entry
    // would seem to have no counterpart: the clean-up deletes nothing there.
    if (modus_ != 1) return;
    Schuetzen(RelativePath(strReferenz, ordner));
    Auslassen(ordner);
}
