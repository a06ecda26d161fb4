#include "clsSyncLauf.h"

#include "platform/Files.h"
#include "storage/IndexFile.h"
#include "sync/ShellOps.h"

#include <algorithm>

namespace {
const char kReferenzFehlt[] = "Das angegebende Referenzverzeichnis exisitiert nicht";

// A root of a run must be an existing folder, not a file. One query of the
// path PathExists would test answers both.
bool IstOrdner(const std::string& root) {
    return EintragAbfragen(PathToTest(root, platform::CaseTable())).art == SyncEintrag::Ordner;
}

// A name as the code page shows it, for the user's eyes only: it is never
// used as a path.
std::string Lesbar(const std::wstring& name) {
    const int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), static_cast<int>(name.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '?');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, name.c_str(), static_cast<int>(name.size()), text.data(), n,
                            nullptr, nullptr);
    return text;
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
                       [this](const std::string& v) { OrdnerNichtLesbar(v); },
                       [this](const std::string& v, const std::wstring& n) { OhneNamen(v, n); }});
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

bool clsSyncLauf::Kopieren(const std::string& relativ, const Paar& paar) {
    // The counterpart gets the copy only when it is whole (a copy cut off by
    // a crash would carry the time of the crash and might pass as current),
    // and an old one stays whole until then. The temporary name is never one
    // the reference has: that file is the user's own and is mirrored.
    std::string endung = ".klingwerk-neu";
    while (EintragAbfragen(Counterpart(strReferenz, relativ + endung)).art != SyncEintrag::Fehlt)
        endung += ".klingwerk-neu";
    if (paar.wZiel)
        return ShellCopyThrough(*paar.wQuelle, *paar.wZiel + platform::Wide(endung), *paar.wZiel,
                                owner_);
    return ShellCopyThrough(paar.quelle, paar.ziel + endung, paar.ziel, owner_);
}

std::optional<std::wstring> clsSyncLauf::EchterPfad(const std::string& pfad,
                                                    const std::string& relativ) {
    // Short names hold a "~"; a path without one has no stand-in.
    if (relativ.find('~') == std::string::npos) return std::nullopt;
    std::wstring lang = platform::LongPath(platform::Wide(pfad));
    const bool ordner = !relativ.empty() && relativ.back() == '\\';
    if (lang.empty() || (ordner && lang.back() != L'\\')) return std::nullopt;
    if (ordner) lang.pop_back();
    // As many names from the end as the relative path has.
    size_t schnitt = lang.size();
    const size_t namen =
        static_cast<size_t>(std::count(relativ.begin(), relativ.end(), '\\')) + (ordner ? 0 : 1);
    for (size_t i = 0; i < namen; ++i) {
        schnitt = schnitt == 0 ? std::wstring::npos : lang.find_last_of(L'\\', schnitt - 1);
        if (schnitt == std::wstring::npos) return std::nullopt;
    }
    std::wstring echt = lang.substr(schnitt + 1) + (ordner ? L"\\" : L"");
    if (platform::ExactNarrow(echt) == relativ) return std::nullopt;
    return echt;
}

std::optional<clsSyncLauf::Paar> clsSyncLauf::PaarFuer(const std::string& pfad,
                                                       const std::string& relativ) const {
    Paar paar{pfad, Counterpart(strZiel, relativ), std::nullopt, std::nullopt};
    const std::optional<std::wstring> echt = EchterPfad(pfad, relativ);
    const std::wstring namen = echt ? *echt : platform::Wide(relativ);
    for (size_t start = 0; start <= namen.size();) {
        const size_t ende = std::min(namen.find(L'\\', start), namen.size());
        if (!platform::NameTakenAsItStands(namen.substr(start, ende - start))) return std::nullopt;
        start = ende + 1;
    }
    if (echt) {
        paar.wQuelle = platform::Wide(pfad);
        paar.wZiel = platform::Wide(Counterpart(strZiel, std::string())) + *echt;
    }
    return paar;
}

bool clsSyncLauf::Zwilling(const std::string& relativ) {
    return !strGesehen.insert(cases.Upper(relativ)).second;
}

bool clsSyncLauf::UnterZwilling(const std::string& relativ) const {
    for (const std::string& o : strZwillingsOrdner)
        if (relativ.compare(0, o.size(), o) == 0) return true;
    return false;
}

SyncEintrag clsSyncLauf::ReferenzAbfragen(const std::string& pfad,
                                          const std::string& relativ) const {
    // Short names are made per volume: the reference may give its file
    // another one.
    if (const auto echt = EchterPfad(pfad, relativ))
        return EintragAbfragen(platform::Wide(Counterpart(strReferenz, std::string())) + *echt);
    return EintragAbfragen(Counterpart(strReferenz, relativ));
}

void clsSyncLauf::OhneNamen(const std::string& ordner, const std::wstring& name) {
    if (modus_ == 1) Auslassen(ordner + Lesbar(name));
}

void clsSyncLauf::DateiAbgleichen(const std::string& pfad) {
    const std::string relativ = RelativePath(strReferenz, pfad);
    // What the run cannot mirror is named, never skipped in silence (below
    // a folder that lost to its twin, the folder was named).
    if (UnterZwilling(relativ)) return;
    if (Zwilling(relativ)) return Auslassen(pfad);
    const std::optional<Paar> paar = PaarFuer(pfad, relativ);
    if (!paar) {
        const auto echt = EchterPfad(pfad, relativ);
        return Auslassen(echt ? Counterpart(strReferenz, Lesbar(*echt)) : pfad);
    }
    const SyncEintrag quelle = EintragAbfragen(pfad);
    // A file whose time cannot be read is left alone.
    if (quelle.art != SyncEintrag::Datei) return Auslassen(pfad);
    const SyncEintrag ziel =
        paar->wZiel ? EintragAbfragen(*paar->wZiel) : EintragAbfragen(paar->ziel);
    if (ziel.art == SyncEintrag::Datei && GleicheZeit(quelle.sekunden, ziel.sekunden)) return;
    if (const std::string link = LinkImZiel(relativ); !link.empty()) {
        // A link below the target leads elsewhere: nothing is written there.
        return Auslassen(link);
    }
    if (ziel.art == SyncEintrag::Fehlt) {
        const bool kopiert = Kopieren(relativ, *paar);
        platform::DoEvents();
        // Counted also after a cancel at this point (from zero then).
        if (kopiert) Zaehlen(zaehler_.kopiert);
        return;
    }
    // Another time, or a counterpart that cannot be queried or is a folder.
    if (!Kopieren(relativ, *paar)) return;
    Zaehlen(ziel.art == SyncEintrag::Datei ? zaehler_.aktualisiert : zaehler_.kopiert);
}

void clsSyncLauf::DateiAufraeumen(const std::string& pfad) {
    const std::string relativ = RelativePath(strZiel, pfad);
    // Below what could not be read nothing is deleted; it was told once.
    if (Geschuetzt(relativ)) return;
    const std::string gegenstueck = Counterpart(strReferenz, relativ);
    const SyncEintrag referenz = ReferenzAbfragen(pfad, relativ);
    if (referenz.art == SyncEintrag::Unbekannt) return Auslassen(gegenstueck);
    if (referenz.art != SyncEintrag::Fehlt) return;
    if (!ReferenzDa()) return Beenden(kReferenzFehlt);
    // A file that cannot be deleted (read-only, in use) stays, uncounted.
    if (DeleteFileA(pfad.c_str())) Zaehlen(zaehler_.geloeschteDateien);
}

void clsSyncLauf::OrdnerGefunden(const std::string& ordner) {
    if (modus_ == 1) {
        // A folder that loses to its twin is not mirrored, and nothing below
        // the one folder they both stand for in the target is deleted.
        const std::string relativ = RelativePath(strReferenz, ordner);
        if (UnterZwilling(relativ) || !Zwilling(relativ)) return;
        Auslassen(ordner);
        Schuetzen(relativ);
        strZwillingsOrdner.push_back(relativ);
        return;
    }
    if (modus_ != 2) return;
    const std::string relativ = RelativePath(strZiel, ordner);
    if (Geschuetzt(relativ)) return;
    const std::string gegenstueck = Counterpart(strReferenz, relativ);
    const SyncEintrag referenz = ReferenzAbfragen(ordner, relativ);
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
