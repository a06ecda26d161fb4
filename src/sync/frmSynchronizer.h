// The synchronizer: mirrors a reference folder into a target folder (copies
// missing and changed files, then deletes what the reference does not have).
#pragma once
#include "platform/Dialog.h"
#include "platform/Handles.h"
#include "platform/Runs.h"
#include "search/clsSuche.h"

#include <set>
#include <string>
#include <vector>

class frmSynchronizer : public platform::DialogWindow<frmSynchronizer> {
  public:
    frmSynchronizer();
    // The phase: 0 idle, 1 copy phase, 2 clean-up phase.
    long Modus() const { return lngModus; }

  private:
    void Form_Load() override;
    bool OnCommand(int id, int code) override;
    // A run under way is cancelled before the window goes.
    void Form_Close() override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void cmdReferenzVerzeichnis_Click();
    void cmdZielverzeichnis_Click();
    void cmdStart_Click();
    void cSuche_DateiGefunden(const std::string& strPfad, const std::string& strDateiName);
    void cSuche_OrdnerGefunden(const std::string& strVerzeichnis);
    void cSuche_OrdnerNichtLesbar(const std::string& strVerzeichnis);
    // A reference file in the copy phase, a target file in the clean-up.
    void DateiAbgleichen(const std::string& pfad);
    void DateiAufraeumen(const std::string& pfad);

    // Holds a fresh search object connected to this window's handlers.
    std::shared_ptr<clsSuche> NeueSuche();
    // Stops the walk under way and lets go of it; the window is Idle.
    void Abbrechen();
    // Ends the run under way: its walk stops and no longer reaches the window.
    void LaufBeenden();
    void Bereit();
    // Refuses a run: the message, then Idle.
    void Ablehnen(const char* text);
    // The reference went away during a run: stop, tell, Idle.
    void ReferenzVerloren();
    bool ReferenzDa() const;
    void PickFolder(int box);
    // Below a folder whose reference side could not be read (its relative
    // path), the clean-up deletes nothing.
    void Schuetzen(const std::string& relativ);
    bool Geschuetzt(const std::string& relativ) const;
    // The link below the target that the counterpart of a reference file
    // would lie under, or the empty text (kept for the next file of its folder).
    std::string LinkImZiel(const std::string& relativ);
    // Whether a folder holds a link anywhere below it.
    bool EnthaeltLink(const std::string& ordner) const;
    // What was left out: told in one message at the end of the run.
    void Auslassen(const std::string& pfad);
    void ZeigeAusgelassenes();
    void ZeigeZaehler();
    // Shows a count in its value label (one of the four).
    void Zeige(int label, long wert);

    clsSucheRef cSuche;
    long lngModus = 0;
    long lngKopierteDateien = 0;
    long lngGelöschteDateien = 0;
    long lngUpdatedFiles = 0;
    long lngGelöschteOrdner = 0;
    // The roots of the run under way, taken from the boxes at its start.
    std::string strReferenz;
    std::string strZiel;
    // Relative paths of folders whose reference side could not be read.
    std::vector<std::string> strGeschuetzt;
    std::vector<std::string> strAusgelassen; // in the order met, each once
    std::set<std::string> strAusgelassenSchon;
    std::string strLinkGeprueft; // the folder LinkImZiel answered for, and its answer
    std::string strLinkImZiel;
    bool bolLinkGeprueft = false;
    platform::Runs laeufe; // the runs: at most one not cancelled
    platform::CaseTable cases;
    // What the four value labels show, in the order of their IDs (every other
    // ID, from IDC_SYNC_LBLKOPIERTEDATEIEN).
    long lngAngezeigt[4] = {0, 0, 0, 0};

    platform::GdiObject fntÜberschrift;
    platform::GdiObject brsHintergrund;
    platform::IconHandle icoOrdner; // the picture of both pick buttons
};
