// One mirror run: the copy phase walks the reference and copies every file
// the target lacks or holds with another time, the clean-up phase walks the
// target and deletes what the reference does not have. It tells what it does
// through its events; its window starts it, shows them, and may cancel it
// whenever the run lets window events run.
#pragma once
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/Runs.h"
#include "search/clsSuche.h"
#include "sync/SyncPfade.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

// What a run did, as its window shows it.
struct SyncZaehler {
    long kopiert = 0; // copied where the counterpart was missing
    long geloeschteDateien = 0;
    long aktualisiert = 0; // copied over a counterpart with another time
    long geloeschteOrdner = 0;
    bool operator==(const SyncZaehler&) const = default;
};

// The roots of a run from the two box texts as typed, or why there is none.
struct SyncWurzeln {
    std::string referenz, ziel; // as the file system takes them
    const char* ablehnung = nullptr;
};

class clsSyncLauf {
  public:
    struct Ereignisse {
        std::function<void(const std::string& text)> Status;
        std::function<void(const SyncZaehler& zaehler)> ZaehlerGeaendert;
        // A message for the user; the run waits until it is closed.
        std::function<void(const std::string& text)> Meldung;
        // A question for the user (Ja/Nein); true for Ja.
        std::function<bool(const std::string& frage)> Frage;
    };

    // The checks before a run, in their order: reference, target, equal box
    // texts, roots inside each other.
    static SyncWurzeln Wurzeln(const std::string& txtReferenz, const std::string& txtZiel);

    // Copies are made with owner as the owner of the shell's boxes.
    clsSyncLauf(SyncWurzeln wurzeln, HWND owner);
    clsSyncLauf(const clsSyncLauf&) = delete;
    clsSyncLauf& operator=(const clsSyncLauf&) = delete;

    void Verbinden(Ereignisse ereignisse);

    // Both phases; true when the run came to its end, false when it was
    // cancelled or ended itself (it said why). The caller keeps the object
    // alive until it returns. The run is cancelled with the caller's run
    // (its ticket aussen), as by Abbrechen.
    bool Ausfuehren(const platform::Runs::Ticket& aussen);
    bool Ausfuehren() { return Ausfuehren(platform::Runs().Start()); }
    // The entry handled now is finished (a copy just made is counted, from
    // zero); nothing more is copied, compared or deleted.
    void Abbrechen();

    // 0 idle or cancelled, 1 copy phase, 2 clean-up phase.
    long Modus() const { return modus_; }
    const SyncZaehler& Zaehler() const { return zaehler_; }
    // The message that names what was left out, or the empty text.
    std::string AusgelassenText() const;

  private:
    void DateiGefunden(const std::string& pfad);
    void OrdnerGefunden(const std::string& ordner);
    void OrdnerNichtLesbar(const std::string& ordner);
    // A reference folder in the copy phase.
    void OrdnerAbgleichen(const std::string& ordner);
    // Whether a target entry lies below the folder that goes whole.
    bool UnterWegOrdner(const std::string& relativ) const;
    // A reference file in the copy phase, a target file in the clean-up.
    void DateiAbgleichen(const std::string& pfad);
    void DateiAufraeumen(const std::string& pfad);
    // What the copy phase does once every folder of the reference is known,
    // in the order met: a copy, or a target entry that gives way to the
    // reference's entry of the other kind (a file to a folder, a folder to a
    // file).
    struct Schritt {
        enum Art { Neu, Aktualisieren, Ersetzen, Weichen } art;
        std::string quelle, ziel;
        unsigned long long groesse = 0; // of the source
        // Where the real names are outside the code page: the wide names,
        // and the relative path (for the temporary name).
        std::string relativ = {};
        std::optional<std::wstring> wQuelle = {}, wZiel = {};
    };
    // After a failed copy: whether the target lacks the room for it; then
    // the run ends and tells what was not copied from step `ab` on.
    bool ZielVoll(size_t ab);
    void KopienMachen();
    // What the clean-up deletes once the whole target was walked.
    struct Loeschung {
        std::string pfad;
        bool ordner;
    };
    void LoeschungenMachen();
    // Asks before an empty reference empties the target; true: go on.
    bool LeereReferenzBestaetigt();
    // The reference root holds no entry at all.
    bool ReferenzLeer() const;
    void DateiLoeschen(const std::string& pfad);
    void OrdnerLoeschen(const std::string& ordner);
    // Why the reference root is no longer what the run started with (gone,
    // or another folder at its path: an unplugged disk leaves its empty mount
    // folder), or nullptr.
    const char* ReferenzVerloren() const;

    // A reference file and its counterpart, by the names the calls need: the
    // 8-bit ones, or the wide ones where the real names are outside the code
    // page.
    struct Paar {
        std::string quelle, ziel;
        std::optional<std::wstring> wQuelle, wZiel;
    };
    // The one place where a reference file is copied to its counterpart, by a
    // temporary name beside it; true when the copy is there.
    bool Kopieren(const Schritt& k);
    // The pair for a reference file, or none when the file cannot be mirrored
    // under its real name (a device's name, a character Windows forbids).
    std::optional<Paar> PaarFuer(const std::string& pfad, const std::string& relativ) const;
    // The real relative path of a reported entry when one of its names is a
    // short stand-in for a name the code page cannot hold; none when the
    // reported names are the real ones.
    static std::optional<std::wstring> EchterPfad(const std::string& pfad,
                                                  const std::string& relativ);
    // Of reference entries whose names differ only in letter case, the first
    // the walk lists is mirrored; true for every later one (it is named).
    bool Zwilling(const std::string& relativ);
    // Whether the entry lies below a folder that lost to its twin.
    bool UnterZwilling(const std::string& relativ) const;
    // The counterpart below the reference of a target entry, asked by its
    // real names.
    SyncEintrag ReferenzAbfragen(const std::string& pfad, const std::string& relativ) const;
    // One folder's entries as its own listing gives them, read once for all
    // its files instead of one query per file (the walk brings the files of
    // a folder together): by the names the walk reports, upper-cased, sorted.
    struct Liste {
        std::string ordner;
        bool gelesen = false;
        std::vector<std::pair<std::string, SyncEintrag>> eintraege;
    };
    // The entry at pfad from the listing of its folder, or none: then only a
    // query can tell (not listed, a link, a name that may be a short one).
    std::optional<SyncEintrag> AusListe(Liste& liste, const std::string& pfad) const;
    void ListeLesen(Liste& liste, const std::string& ordner) const;
    // From the listing where it can tell, else by a query.
    SyncEintrag Eintrag(Liste& liste, const std::string& pfad) const;
    // Whether the walk of the reference met an entry with this relative path.
    bool ReferenzHat(const std::string& relativ) const;
    void OhneNamen(const std::string& ordner, const std::wstring& name);
    // Nothing more is done; the counters keep what they show.
    void Anhalten();
    // Ends the run from within, as a cancel does, and tells the user why.
    void Beenden(const std::string& grund);
    // Below a folder whose reference side could not be read (its relative
    // path), the clean-up deletes nothing.
    void Schuetzen(const std::string& relativ);
    bool Geschuetzt(const std::string& relativ) const;
    // The link below the target that the counterpart of a reference file
    // would lie under, or the empty text (kept for the next file of its
    // folder); bolReferenzImZiel when a folder on that way is the reference.
    std::string LinkImZiel(const std::string& relativ);
    // Whether a folder may go whole to the shell's delete: it holds no link,
    // no folder that could not be listed, and not the reference.
    bool GanzLoeschbar(const std::string& ordner) const;
    // The one place where what the run leaves out is collected (each once, in
    // the order met); named at the end of the run.
    void Auslassen(const std::string& pfad);
    void Zaehlen(long& zaehler);
    // The two walks, of the reference and of the target, and the copies.
    void Abgleichen(clsSuche& suche);
    bool Laeuft() const { return lauf_ && lauf_->Current(); }

    const std::string strReferenz;
    const std::string strZiel;
    const HWND owner_;
    // A root as the file system knows it, taken at the start.
    struct Wurzel {
        explicit Wurzel(const std::string& pfad);
        // Whether the folder is this root, under whatever name.
        bool Ist(const std::string& ordner) const;
        std::optional<platform::FileIdentity> id;
        ULONGLONG geschrieben = 0, erstellt = 0; // its times
        // Whether the times still are the root's: false from the run's first
        // write on (under Wine a folder's creation time moves with its
        // entries too).
        bool zeitenGelten = true;
    };
    Wurzel referenz_, ziel_;
    std::vector<Schritt> kopien_;
    std::vector<Loeschung> loeschungen_;
    // The relative path of the folder that goes whole with the clean-up
    // (what lies below it goes with it), or the empty text.
    std::string strWegOrdner;
    std::shared_ptr<const Ereignisse> ereignisse_;
    // The ticket alone decides whether the run goes on: it is cancelled with
    // the caller's run, by Abbrechen, or when the run ends itself.
    platform::Runs laeufe_;
    std::optional<platform::Runs::Ticket> lauf_;
    long modus_ = 0;
    long gang_ = 0; // the walk under way: 1 of the reference, 2 of the target
    SyncZaehler zaehler_;
    // Relative paths of folders whose reference side could not be read.
    std::vector<std::string> strGeschuetzt;
    std::vector<std::string> strAusgelassen;
    std::set<std::string> strAusgelassenSchon;
    // The reference's relative paths met so far, upper-cased (the twins'
    // test), and the folders that lost to a twin, as listed.
    std::unordered_set<std::string> strGesehen;
    std::vector<std::string> strZwillingsOrdner;
    std::string strLinkGeprueft; // the folder LinkImZiel answered for, and its answer
    std::string strLinkImZiel;
    bool bolLinkGeprueft = false;
    bool bolReferenzImZiel = false;
    platform::CaseTable cases;
    Liste listeReferenz_, listeZiel_;
};
