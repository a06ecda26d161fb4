#include "clsSyncLauf.h"

#include "platform/Files.h"
#include "storage/IndexFile.h"
#include "sync/ShellOps.h"

#include <algorithm>

namespace {
const char kReferenzFehlt[] = "Das angegebende Referenzverzeichnis exisitiert nicht";
const char kReferenzAnders[] = "Das Referenzverzeichnis ist nicht mehr dasselbe Verzeichnis wie "
                               "zu Beginn; im Zielverzeichnis wurde nichts mehr gelöscht";
const char kVerschachtelt[] = "Die beiden Verzeichnisse dürfen nicht ineinander liegen";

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

std::string RootWithSeparator(std::string root) {
    if (root.empty() || root.back() != '\\') root += '\\';
    return root;
}

std::string Anzahl(long n, const char* eins, const char* mehrere) {
    return std::to_string(n) + " " + (n == 1 ? eins : mehrere);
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
        w.ablehnung = kVerschachtelt;
    return w;
}

clsSyncLauf::clsSyncLauf(SyncWurzeln wurzeln, HWND owner)
    : strReferenz(std::move(wurzeln.referenz)), strZiel(std::move(wurzeln.ziel)), owner_(owner),
      referenz_(strReferenz), ziel_(strZiel) {}

clsSyncLauf::Wurzel::Wurzel(const std::string& pfad) : id(platform::IdentityOf(pfad)) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(pfad.c_str(), GetFileExInfoStandard, &data)) {
        geschrieben = platform::FileTimeValue(data.ftLastWriteTime);
        erstellt = platform::FileTimeValue(data.ftCreationTime);
    }
}

bool clsSyncLauf::Wurzel::Ist(const std::string& ordner) const {
    if (!id) return false;
    // The identity costs a good deal more to read than the times (under
    // Wine, about 25 times as much): a folder with other times than the root
    // had when the run began is another folder, as long as nothing was
    // written (an alias of the root shows the root's times).
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (zeitenGelten && GetFileAttributesExA(ordner.c_str(), GetFileExInfoStandard, &data) &&
        platform::FileTimeValue(data.ftLastWriteTime) != geschrieben &&
        platform::FileTimeValue(data.ftCreationTime) != erstellt)
        return false;
    return platform::IdentityOf(ordner) == id;
}

void clsSyncLauf::Verbinden(Ereignisse ereignisse) {
    ereignisse_ = std::make_shared<const Ereignisse>(std::move(ereignisse));
}

bool clsSyncLauf::Ausfuehren(const platform::Runs::Ticket& aussen) {
    lauf_.emplace(laeufe_.Start(aussen));
    // Cancelled with the caller's run, it counts from zero, as by Abbrechen.
    const platform::Runs::Tie abbruch = aussen.Binden([this] { zaehler_ = SyncZaehler{}; });
    auto suche = clsSuche::Neu(); // both walks use one object
    clsSucheRef cSuche;
    cSuche.Set(suche, {[this](const std::string& p, const std::string& n) { DateiGefunden(p + n); },
                       [this](const std::string& v) { OrdnerGefunden(v); },
                       [this](const std::string& v) { OrdnerNichtLesbar(v); },
                       [this](const std::string& v, const std::wstring& n) { OhneNamen(v, n); }});
    // However the run stops, nothing more is done: no phase, no walk.
    const platform::Runs::Tie ende = lauf_->Binden([this, suche] {
        modus_ = 0;
        gang_ = 0;
        suche->Anhalten();
    });
    suche->bolCaseSensitive = false;
    suche->bolIncludeSubDirs = true;
    // Every file and folder (built, not assigned from a literal: GCC 12 warns
    // falsely about that).
    suche->strSuchmuster = std::string(1, '*');
    Ausloesen(ereignisse_, &Ereignisse::Status, std::string("Verzeichnisprüfung"));
    Abgleichen(*suche);
    if (!Laeuft()) return false;
    // Without the reference every target file would seem to have no
    // counterpart: no clean-up then.
    if (const char* grund = ReferenzVerloren()) {
        Beenden(grund);
        return false;
    }
    modus_ = 2;
    if (!LeereReferenzBestaetigt()) return false;
    LoeschungenMachen();
    if (!Laeuft()) return false;
    modus_ = 0;
    return true;
}

void clsSyncLauf::Abgleichen(clsSuche& suche) {
    // Both trees are read before anything is written: only then is it known
    // that neither root is met inside the other under another name. The
    // copy phase lasts until the copies are made.
    modus_ = 1;
    gang_ = 1;
    std::string wurzel = strReferenz;
    suche.Suchen(wurzel);
    if (!Laeuft()) return;
    gang_ = 2;
    // The clean-up deletes what lies below the target, never what a link
    // there leads to.
    suche.bolFollowLinks = false;
    wurzel = strZiel;
    suche.Suchen(wurzel);
    gang_ = 0;
    referenz_.zeitenGelten = ziel_.zeitenGelten = false;
    KopienMachen();
}

void clsSyncLauf::Abbrechen() {
    laeufe_.CancelAll();
    zaehler_ = SyncZaehler{};
}

void clsSyncLauf::Anhalten() {
    // Its walk stops at its next entry and reports nothing more.
    laeufe_.CancelAll();
}

void clsSyncLauf::Beenden(const std::string& grund) {
    Anhalten();
    Ausloesen(ereignisse_, &Ereignisse::Meldung, grund);
}

const char* clsSyncLauf::ReferenzVerloren() const {
    if (!IstOrdner(strReferenz)) return kReferenzFehlt;
    if (referenz_.id && platform::IdentityOf(strReferenz) != referenz_.id) return kReferenzAnders;
    return nullptr;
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
        // A copy there would be written into the reference.
        if (referenz_.Ist(pfad)) bolReferenzImZiel = true;
        if (e.link) {
            strLinkImZiel = pfad + "\\";
            break;
        }
    }
    return strLinkImZiel;
}

bool clsSyncLauf::GanzLoeschbar(const std::string& ordner) const {
    platform::FolderListing listing(ordner);
    platform::ListedEntry e;
    while (listing.Next(e)) {
        if (e.name == "." || e.name == "..") continue;
        if (e.IsLink()) return false;
        if (!e.IsFolder()) continue;
        if (e.name.empty()) return false;
        const std::string unter = ordner + e.name + "\\";
        if (referenz_.Ist(unter)) return false;
        if (!GanzLoeschbar(unter)) return false;
    }
    // Whatever could not be listed may hold a link or the reference.
    return !listing.Failed();
}

void clsSyncLauf::DateiGefunden(const std::string& pfad) {
    if (gang_ == 1)
        DateiAbgleichen(pfad);
    else if (gang_ == 2)
        DateiAufraeumen(pfad);
}

bool clsSyncLauf::Kopieren(const Schritt& k) {
    // The counterpart gets the copy only when it is whole (a copy cut off by
    // a crash would carry the time of the crash and might pass as current),
    // and an old one stays whole until then. The temporary name is never one
    // the reference has: that file is the user's own and is mirrored. The
    // copies are made after the walk of the reference, which met every name.
    std::string endung = ".klingwerk-neu";
    while (strGesehen.count(cases.Upper(k.relativ + endung)) ||
           strGesehen.count(cases.Upper(k.relativ + endung + "\\")))
        endung += ".klingwerk-neu";
    if (k.wZiel)
        return ShellCopyThrough(*k.wQuelle, *k.wZiel + platform::Wide(endung), *k.wZiel, owner_);
    return ShellCopyThrough(k.quelle, k.ziel + endung, k.ziel, owner_);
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

std::optional<SyncEintrag> clsSyncLauf::AusListe(Liste& liste, const std::string& pfad) const {
    const size_t slash = pfad.find_last_of('\\');
    if (slash == std::string::npos || pfad.find('~', slash) != std::string::npos)
        return std::nullopt;
    if (!liste.gelesen || pfad.compare(0, slash + 1, liste.ordner) != 0)
        ListeLesen(liste, pfad.substr(0, slash + 1));
    const std::string name = cases.Upper(pfad.substr(slash + 1));
    const auto it =
        std::lower_bound(liste.eintraege.begin(), liste.eintraege.end(), name,
                         [](const auto& e, const std::string& n) { return e.first < n; });
    // Names that differ only in letter case: which one a query finds is the
    // file system's choice.
    if (it == liste.eintraege.end() || it->first != name ||
        (it + 1 != liste.eintraege.end() && (it + 1)->first == name))
        return std::nullopt;
    return it->second;
}

SyncEintrag clsSyncLauf::Eintrag(Liste& liste, const std::string& pfad) const {
    if (const std::optional<SyncEintrag> e = AusListe(liste, pfad)) return *e;
    return EintragAbfragen(pfad);
}

bool clsSyncLauf::ReferenzHat(const std::string& relativ) const {
    // A name with a short stand-in is asked by its real names.
    return relativ.find('~') == std::string::npos && strGesehen.count(cases.Upper(relativ)) != 0;
}

void clsSyncLauf::ListeLesen(Liste& liste, const std::string& ordner) const {
    liste.ordner = ordner;
    liste.gelesen = true;
    liste.eintraege.clear(); // kept storage: no allocation per folder
    WIN32_FIND_DATAW fd;
    platform::NoDiskPrompts noPrompts;
    platform::FindHandle find(FindFirstFileExW((platform::Wide(ordner) + L"*").c_str(),
                                               FindExInfoStandard, &fd, FindExSearchNameMatch,
                                               nullptr, FIND_FIRST_EX_LARGE_FETCH));
    // What cannot be listed is asked entry by entry.
    if (!find) return;
    do {
        // A link's own data may not be what a query of it gives.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        const std::optional<std::string> name =
            platform::UsableName(fd.cFileName, fd.cAlternateFileName);
        if (!name || *name == "." || *name == ".." || name->find('~') != std::string::npos)
            continue;
        liste.eintraege.emplace_back(
            cases.Upper(*name),
            EintragAus(fd.dwFileAttributes, fd.ftLastWriteTime, fd.nFileSizeHigh, fd.nFileSizeLow));
    } while (FindNextFileW(find.get(), &fd));
    std::sort(liste.eintraege.begin(), liste.eintraege.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

void clsSyncLauf::OhneNamen(const std::string& ordner, const std::wstring& name) {
    if (gang_ == 1) Auslassen(ordner + Lesbar(name));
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
    const std::string& gegenstueck = paar->ziel;
    const SyncEintrag quelle = Eintrag(listeReferenz_, pfad);
    // A file whose time cannot be read is left alone.
    if (quelle.art != SyncEintrag::Datei) return Auslassen(pfad);
    const SyncEintrag ziel =
        paar->wZiel ? EintragAbfragen(*paar->wZiel) : Eintrag(listeZiel_, gegenstueck);
    if (ziel.art == SyncEintrag::Datei && GleicheZeit(quelle.sekunden, ziel.sekunden)) return;
    const std::string link = LinkImZiel(relativ);
    if (bolReferenzImZiel) return Beenden(kVerschachtelt);
    if (!link.empty()) {
        // A link below the target leads elsewhere: nothing is written there.
        return Auslassen(link);
    }
    // A folder where the reference has a file gives way to it.
    if (ziel.art == SyncEintrag::Ordner) kopien_.push_back({Schritt::Weichen, {}, gegenstueck});
    const Schritt::Art art = ziel.art == SyncEintrag::Datei       ? Schritt::Aktualisieren
                             : ziel.art == SyncEintrag::Unbekannt ? Schritt::Ersetzen
                                                                  : Schritt::Neu;
    kopien_.push_back(
        {art, pfad, gegenstueck, quelle.groesse, relativ, paar->wQuelle, paar->wZiel});
}

void clsSyncLauf::KopienMachen() {
    for (size_t i = 0; i < kopien_.size(); ++i) {
        const Schritt& k = kopien_[i];
        if (!Laeuft()) break;
        if (k.art == Schritt::Weichen) {
            if (const char* grund = ReferenzVerloren()) return Beenden(grund);
            const SyncEintrag e = EintragAbfragen(k.ziel);
            if (e.art == SyncEintrag::Datei) DateiLoeschen(k.ziel);
            if (e.art == SyncEintrag::Ordner && !e.link) OrdnerLoeschen(k.ziel + "\\");
            continue;
        }
        // A source gone since its walk (a share that dropped) is left alone.
        if (EintragAbfragen(k.quelle).art != SyncEintrag::Datei) continue;
        const bool kopiert = Kopieren(k);
        // One box for a full target, not one per file left.
        if (!kopiert && ZielVoll(i)) break;
        platform::DoEvents();
        // Counted also after a cancel at this point (from zero then).
        if (kopiert)
            Zaehlen(k.art == Schritt::Aktualisieren ? zaehler_.aktualisiert : zaehler_.kopiert);
    }
    kopien_.clear();
}

bool clsSyncLauf::ZielVoll(size_t ab) {
    ULARGE_INTEGER frei{};
    platform::NoDiskPrompts noPrompts;
    if (!GetDiskFreeSpaceExA(RootWithSeparator(strZiel).c_str(), &frei, nullptr, nullptr) ||
        frei.QuadPart >= kopien_[ab].groesse)
        return false;
    long dateien = 0;
    unsigned long long bytes = 0;
    for (size_t i = ab; i < kopien_.size(); ++i) {
        if (kopien_[i].art == Schritt::Weichen) continue;
        ++dateien;
        bytes += kopien_[i].groesse;
    }
    const unsigned long long zehntel = (bytes * 10 + 524288) / 1048576;
    Beenden(("Das Zielverzeichnis ist voll. Nicht kopiert wurden " +
             Anzahl(dateien, "Datei", "Dateien") + " (" + std::to_string(zehntel / 10) + "," +
             std::to_string(zehntel % 10) + " MB)."));
    return true;
}

bool clsSyncLauf::LeereReferenzBestaetigt() {
    if (loeschungen_.empty() || !ReferenzLeer()) return true;
    long dateien = 0, ordner = 0;
    for (const Loeschung& l : loeschungen_) {
        if (!l.ordner) {
            ++dateien;
            continue;
        }
        ++ordner;
        std::vector<std::string> offen{l.pfad};
        while (!offen.empty()) {
            platform::FolderListing listing(offen.back());
            const std::string hier = offen.back();
            offen.pop_back();
            platform::ListedEntry e;
            while (listing.Next(e)) {
                if (e.name.empty() || e.name == "." || e.name == "..") continue;
                if (!e.IsFolder()) {
                    ++dateien;
                    continue;
                }
                ++ordner;
                offen.push_back(hier + e.name + "\\");
            }
        }
    }
    const std::string frage = "Das Referenzverzeichnis ist leer. Sollen im Zielverzeichnis " +
                              Anzahl(dateien, "Datei", "Dateien") + " und " +
                              Anzahl(ordner, "Verzeichnis", "Verzeichnisse") + " gelöscht werden?";
    const auto e = ereignisse_;
    if (e && e->Frage && e->Frage(frage) && Laeuft()) return true;
    Anhalten();
    return false;
}

bool clsSyncLauf::ReferenzLeer() const {
    // Asked of the folder itself: an entry the walk could not report (a name
    // it cannot use) counts too.
    platform::FolderListing listing(RootWithSeparator(strReferenz));
    platform::ListedEntry e;
    while (listing.Next(e))
        if (e.name != "." && e.name != "..") return false;
    return !listing.Failed();
}

void clsSyncLauf::LoeschungenMachen() {
    for (const Loeschung& l : loeschungen_) {
        if (!Laeuft()) break;
        if (const char* grund = ReferenzVerloren()) return Beenden(grund);
        if (l.ordner)
            OrdnerLoeschen(l.pfad);
        else
            DateiLoeschen(l.pfad);
        platform::DoEvents();
    }
    loeschungen_.clear();
}

void clsSyncLauf::DateiLoeschen(const std::string& pfad) {
    bool weg = DeleteFileA(pfad.c_str()) != FALSE;
    // Gone with a folder that gave way to a reference file.
    if (!weg && EintragAbfragen(pfad).art == SyncEintrag::Fehlt) return;
    const DWORD attribute = weg ? 0 : GetFileAttributesA(pfad.c_str());
    if (!weg && attribute != INVALID_FILE_ATTRIBUTES && (attribute & FILE_ATTRIBUTE_READONLY)) {
        // A read-only copy (files from a CD keep the attribute) goes too.
        SetFileAttributesA(pfad.c_str(), attribute & ~FILE_ATTRIBUTE_READONLY);
        weg = DeleteFileA(pfad.c_str()) != FALSE;
        if (!weg) SetFileAttributesA(pfad.c_str(), attribute);
    }
    // What still cannot go (in use, say) is named at the end.
    if (weg)
        Zaehlen(zaehler_.geloeschteDateien);
    else
        Auslassen(pfad);
}

void clsSyncLauf::OrdnerLoeschen(const std::string& ordner) {
    if (EintragAbfragen(ordner).art == SyncEintrag::Fehlt) return; // gone meanwhile
    // Nothing has come below it since the walk that must not go with it.
    if (GanzLoeschbar(ordner)) ShellDeleteFolder(ordner, nullptr);
    if (EintragAbfragen(ordner).art == SyncEintrag::Fehlt)
        return Zaehlen(zaehler_.geloeschteOrdner);
    // What is left goes entry by entry; what cannot go is named. The
    // reference may have gone since the last deletion.
    platform::FolderListing listing(ordner);
    platform::ListedEntry e;
    while (Laeuft() && listing.Next(e)) {
        if (e.name.empty() || e.name == "." || e.name == "..") continue;
        if (const char* grund = ReferenzVerloren()) return Beenden(grund);
        const std::string pfad = ordner + e.name;
        if (e.IsLink() || referenz_.Ist(pfad))
            Auslassen(pfad);
        else if (e.IsFolder())
            OrdnerLoeschen(pfad + "\\");
        else
            DateiLoeschen(pfad);
    }
    if (Laeuft() && RemoveDirectoryA(ordner.c_str())) Zaehlen(zaehler_.geloeschteOrdner);
}

void clsSyncLauf::DateiAufraeumen(const std::string& pfad) {
    const std::string relativ = RelativePath(strZiel, pfad);
    // Below what could not be read nothing is deleted; it was told once.
    if (Geschuetzt(relativ) || UnterWegOrdner(relativ)) return;
    // Met by the walk of the reference: there is a counterpart.
    if (ReferenzHat(relativ)) return;
    const std::string gegenstueck = Counterpart(strReferenz, relativ);
    const SyncEintrag referenz = ReferenzAbfragen(pfad, relativ);
    if (referenz.art == SyncEintrag::Unbekannt) return Auslassen(gegenstueck);
    if (referenz.art == SyncEintrag::Fehlt) loeschungen_.push_back({pfad, false});
}

void clsSyncLauf::OrdnerGefunden(const std::string& ordner) {
    if (gang_ == 1) return OrdnerAbgleichen(ordner);
    if (gang_ != 2 || UnterWegOrdner(RelativePath(strZiel, ordner))) return;
    // No folder below the target may be the reference itself (nothing is
    // deleted before the whole target was walked). A link is neither walked
    // nor deleted. Whether the reference is still what it was is asked
    // before each deletion.
    const std::string ohneTrenner = ordner.substr(0, ordner.size() - 1);
    if (referenz_.Ist(ordner) && !EintragAbfragen(ohneTrenner).link) return Beenden(kVerschachtelt);
    const std::string relativ = RelativePath(strZiel, ordner);
    if (Geschuetzt(relativ) || ReferenzHat(relativ)) return;
    const std::string gegenstueck = Counterpart(strReferenz, relativ);
    const SyncEintrag referenz = ReferenzAbfragen(ordner, relativ);
    if (referenz.art == SyncEintrag::Unbekannt) {
        // Nothing below it is deleted either, nor named once more.
        Schuetzen(relativ);
        return Auslassen(gegenstueck);
    }
    if (referenz.art != SyncEintrag::Fehlt) return;
    // A link is left as it is, and so is a folder that holds one: the shell
    // would delete what the link leads to. The walk goes on into such a
    // folder and deletes the rest of it entry by entry.
    // (Asked without its "\": with it, the answer is the link's target's.)
    if (EintragAbfragen(ohneTrenner).link) return Auslassen(ordner);
    // Otherwise the walk goes into it and the rest goes entry by entry.
    if (!GanzLoeschbar(ordner)) return;
    loeschungen_.push_back({ordner, true});
    strWegOrdner = relativ;
}

void clsSyncLauf::OrdnerAbgleichen(const std::string& ordner) {
    // The target met inside the reference, under whatever name: it would be
    // copied into itself. Nothing was written yet.
    if (ziel_.Ist(ordner)) return Beenden(kVerschachtelt);
    // A folder that loses to its twin is not mirrored, and nothing below
    // the one folder they both stand for in the target is deleted.
    const std::string relativ = RelativePath(strReferenz, ordner);
    if (UnterZwilling(relativ)) return;
    if (Zwilling(relativ)) {
        Auslassen(ordner);
        Schuetzen(relativ);
        strZwillingsOrdner.push_back(relativ);
        return;
    }
    // A file where the reference has a folder gives way to it.
    std::string gegenstueck = Counterpart(strZiel, RelativePath(strReferenz, ordner));
    gegenstueck.pop_back(); // asked with its "\", a file is not found
    if (EintragAbfragen(gegenstueck).art == SyncEintrag::Datei)
        kopien_.push_back({Schritt::Weichen, {}, gegenstueck});
}

bool clsSyncLauf::UnterWegOrdner(const std::string& relativ) const {
    return !strWegOrdner.empty() && cases.StartsWith(relativ, strWegOrdner);
}

void clsSyncLauf::OrdnerNichtLesbar(const std::string& ordner) {
    // Below a reference folder that could not be read, every target entry
    // would seem to have no counterpart: the clean-up deletes nothing there.
    if (gang_ != 1) return;
    Schuetzen(RelativePath(strReferenz, ordner));
    Auslassen(ordner);
}
