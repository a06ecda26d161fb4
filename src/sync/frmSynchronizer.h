// The synchronizer: mirrors a reference folder into a target folder (copies
// missing and changed files, then deletes what the reference does not have).
// The run itself is a clsSyncLauf; the window starts it, shows what it tells,
// and cancels it.
#pragma once
#include "platform/Dialog.h"
#include "platform/Handles.h"
#include "platform/Runs.h"
#include "sync/clsSyncLauf.h"

#include <memory>
#include <string>

class frmSynchronizer : public platform::DialogWindow<frmSynchronizer> {
  public:
    frmSynchronizer();
    // The phase: 0 idle, 1 copy phase, 2 clean-up phase.
    long Modus() const { return lauf_ ? lauf_->Modus() : 0; }

  private:
    void Form_Load() override;
    bool OnClick(int id) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void cmdReferenzVerzeichnis_Click();
    void cmdZielverzeichnis_Click();
    void cmdStart_Click();
    void lauf_Status(const std::string& text);
    void lauf_ZaehlerGeaendert(const SyncZaehler& zaehler);
    void lauf_Meldung(const std::string& text);
    bool lauf_Frage(const std::string& frage);

    // Stores both folders; tells when that failed (the run goes on).
    void OrdnerSpeichern();
    // Runs the mirror between the roots to its end or its cancel; the window
    // shows only the run it started last.
    void Starten(SyncWurzeln wurzeln, platform::Runs::Ticket& lauf);
    // The run's events as the window takes them: from the run it started
    // last, and, but for the counters, only while that run is on.
    clsSyncLauf::Ereignisse LaufEreignisse(const platform::Runs::Ticket& lauf);
    // Cancels the run under way; the window is idle.
    void Abbrechen();
    // Refuses a run: the message, then idle.
    void Ablehnen(const char* text, const platform::Runs::Ticket& lauf);
    void PickFolder(int box);
    // Shows a count in its value label (one of the four).
    void Zeige(int label, long wert);

    // The runs, from the click on the start button on: the ticket of one
    // alone decides whether it goes on (a second click or the window's end
    // cancels it, and with it its mirror run and walk).
    platform::Runs laeufe;
    std::shared_ptr<clsSyncLauf> lauf_; // the mirror run started last
    // What the four value labels show, in the order of their IDs (every other
    // ID, from IDC_SYNC_LBLKOPIERTEDATEIEN).
    long lngAngezeigt[4] = {0, 0, 0, 0};

    platform::GdiObject fntÜberschrift;
    platform::GdiObject brsHintergrund;
    platform::IconHandle icoOrdner; // the picture of both pick buttons
};
