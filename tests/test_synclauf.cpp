// The rules of a mirror run without its window, as tables of cases on real
// folders.
#include "SyncSupport.h"

#include "sync/clsSyncLauf.h"

using namespace kwtest;
using V = std::vector<std::string>;

namespace {
// Runs clsSyncLauf on two real folders and compares its counters, its return value and the tree
// left in the target with fixed tables. A case lays out both folders through Anlegen, which sets
// file times as well as contents because the run decides by time, then SyncLauf::Lauf checks the
// pair with Wurzeln, runs it and hands back the counters as one string. The test of the roots
// stops at Wurzeln, and the cancel test drives the run itself because it has to step in halfway.
struct Datei {
    const char* pfad;
    const char* inhalt;
    long long alter; // seconds before now
};

void Anlegen(const TempDir& root, const std::vector<Datei>& dateien) {
    for (const Datei& d : dateien) {
        WriteFile(root / d.pfad, d.inhalt);
        // The age is set after the write, since writing gives the file the present time again.
        SetAge(root / d.pfad, d.alter);
    }
}

// The order is that of the tables: "0 1 0 1" means one file and one folder deleted, nothing copied
// or updated. One string shows all four counters when a comparison fails.
std::string Zaehler(const SyncZaehler& z) {
    return std::to_string(z.kopiert) + " " + std::to_string(z.geloeschteDateien) + " " +
           std::to_string(z.aktualisiert) + " " + std::to_string(z.geloeschteOrdner);
}
} // namespace

class SyncLauf : public ::testing::Test {
  protected:
    // A whole run between the two folders; the counters it ends with.
    std::string Lauf() {
        SyncWurzeln w = clsSyncLauf::Wurzeln(ref.Path(), ziel.Path());
        // Has to be looked at before w is moved into the run below.
        EXPECT_EQ(w.ablehnung, nullptr);
        clsSyncLauf lauf(std::move(w), nullptr);
        std::vector<SyncZaehler> gemeldet;
        lauf.Verbinden(
            {nullptr, [&](const SyncZaehler& z) { gemeldet.push_back(z); }, nullptr, nullptr});
        EXPECT_TRUE(lauf.Ausfuehren());
        EXPECT_EQ(lauf.Modus(), 0);
        // The last counters raised are the run's own.
        if (!gemeldet.empty()) {
            EXPECT_EQ(gemeldet.back(), lauf.Zaehler());
        }
        return Zaehler(lauf.Zaehler());
    }

    MessageBoxRecorder boxes;
    // Each test gets fresh folders with its fixture, but the cases in one test's loop share them
    // and have to empty what the case before left.
    TempDir ref, ziel;
};

// In the update case one target file is older (1000 against 100) and one newer (10 against 100),
// and both count, giving "0 0 2 0". In the deletion case Alt goes as one folder: x.mp3, Tief and
// y.mp3 inside it add nothing, so only weg.mp3 is a counted file.
TEST_F(SyncLauf, CopiesUpdatesAndDeletesAsTheReferenceSays) {
    struct Case {
        const char* name;
        std::vector<Datei> referenz, ziel;
        const char* zaehler; // copied, deleted files, updated, deleted folders
        V baum;              // the target afterwards
    } cases[] = {
        {"into an empty target",
         {{"Pop\\a.mp3", "a", 100}, {"b.mp3", "b", 100}},
         {},
         "2 0 0 0",
         {"b.mp3", "Pop\\", "Pop\\a.mp3"}},
        {"equal times are left alone, whatever the content",
         {{"a.mp3", "neu", 100}},
         {{"a.mp3", "alt", 100}},
         "0 0 0 0",
         {"a.mp3"}},
        {"another time is updated, newer or older",
         {{"a.mp3", "ref", 100}, {"b.mp3", "ref", 100}},
         {{"a.mp3", "alt", 1000}, {"b.mp3", "neuer", 10}},
         "0 0 2 0",
         {"a.mp3", "b.mp3"}},
        {"files and folders without counterpart go, a folder's files uncounted",
         {{"a.mp3", "a", 100}},
         {{"a.mp3", "a", 100},
          {"weg.mp3", "w", 100},
          {"Alt\\x.mp3", "x", 100},
          {"Alt\\Tief\\y.mp3", "y", 100}},
         "0 1 0 1",
         {"a.mp3"}},
        {"letter case does not make another entry",
         {{"POP\\A.MP3", "a", 100}},
         {{"pop\\a.mp3", "a", 100}},
         "0 0 0 0",
         {"pop\\", "pop\\a.mp3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyFolder(ref.Path());
        EmptyFolder(ziel.Path());
        Anlegen(ref, c.referenz);
        Anlegen(ziel, c.ziel);
        EXPECT_EQ(Lauf(), c.zaehler);
        EXPECT_EQ(Tree(ziel.Path()), c.baum);
        EXPECT_TRUE(boxes.calls.empty());
        // The next run has nothing to do.
        EXPECT_EQ(Lauf(), "0 0 0 0");
    }
}

// The first row has both folders missing and expects the reference's message, which pins that the
// reference is checked first. A file given as reference and an empty target name are refused like
// missing folders.
TEST_F(SyncLauf, RootsAreCheckedInTheirOrder) {
    WriteFile(ref / "Innen\\a.mp3", "a");
    WriteFile(ziel / "datei.mp3", "d");
    const std::string fehlt = ref / "fehlt";
    struct Case {
        std::string referenz, ziel;
        const char* ablehnung; // nullptr: the run may start
    } cases[] = {
        {fehlt, fehlt, "Das angegebende Referenzverzeichnis exisitiert nicht"},
        {ziel / "datei.mp3", ziel.Path(), "Das angegebende Referenzverzeichnis exisitiert nicht"},
        {ref.Path(), fehlt, "Das angegebende Zielverzeichnis exisitiert nicht"},
        {ref.Path(), "", "Das angegebende Zielverzeichnis exisitiert nicht"},
        {ref.Path(), ref.Path(), "Die beiden Verzeichnisnamen dürfen nicht gleich sein"},
        {ref.Path(), ref / "Innen", "Die beiden Verzeichnisse dürfen nicht ineinander liegen"},
        {ref / "Innen", ref.Path(), "Die beiden Verzeichnisse dürfen nicht ineinander liegen"},
        {ref.Path(), ref.Path() + "\\", nullptr},
        {ref.Path(), ziel.Path(), nullptr},
    };
    for (const auto& c : cases) {
        const SyncWurzeln w = clsSyncLauf::Wurzeln(c.referenz, c.ziel);
        // Compares characters, not pointers; "(none)" stands for nullptr so that a wrong
        // acceptance or refusal reads clearly in the failure.
        EXPECT_STREQ(w.ablehnung ? w.ablehnung : "(none)", c.ablehnung ? c.ablehnung : "(none)")
            << c.referenz << " -> " << c.ziel;
    }
}

// The cancel by Abbrechen, and by the caller's run that the run was started for.
TEST_F(SyncLauf, ACancelInsideACopyCountsThatCopyFromZero) {
    for (const bool vonAussen : {false, true}) {
        SCOPED_TRACE(vonAussen ? "the caller's run" : "Abbrechen");
        EmptyFolder(ziel.Path());
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"})
            WriteFile(ref / name, "a");
        clsSyncLauf lauf(clsSyncLauf::Wurzeln(ref.Path(), ziel.Path()), nullptr);
        std::vector<SyncZaehler> gemeldet;
        lauf.Verbinden(
            {nullptr, [&](const SyncZaehler& z) { gemeldet.push_back(z); }, nullptr, nullptr});
        platform::Runs aussen;
        const platform::Runs::Ticket ticket = aussen.Start();
        // The cancel comes while the second copy is under way.
        int kopien = 0;
        platform::SetFileOperationWatcher([&](const SHFILEOPSTRUCTA& op) {
            // Other operations return before the increment, so only copies are counted, and the
            // cancel fires once, at the second. A third copy would still raise the count to 3 and
            // fail the check below.
            if (op.wFunc != FO_COPY || ++kopien != 2) return;
            if (vonAussen)
                aussen.CancelAll();
            else
                lauf.Abbrechen();
        });
        const bool fertig = lauf.Ausfuehren(ticket);
        // The watcher refers to locals of this loop pass and has to be gone before they are.
        platform::SetFileOperationWatcher(nullptr);
        EXPECT_EQ(kopien, 2);
        EXPECT_FALSE(fertig);
        EXPECT_EQ(lauf.Modus(), 0);
        // The second copy still reaches the target, so two files lie there while the counter stays
        // at 1.
        EXPECT_EQ(Zaehler(lauf.Zaehler()), "1 0 0 0");
        EXPECT_EQ(Tree(ziel.Path()).size(), 2u);
        EXPECT_EQ(gemeldet.back(), lauf.Zaehler());
    }
}
