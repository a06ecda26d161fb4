// The synchronizer: mirrors a reference folder into a target folder (copies
// missing and changed files, then deletes what the reference does not have).
// The run itself is a clsSyncLauf; the window starts it, shows what it tells,
// and cancels it.
#pragma once
#include "platform/Dialog.h"
#include "platform/Handles.h"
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
    bool OnCommand(int id, int code) override;
    // A run under way is cancelled before the window goes.
    void Form_Close() override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void cmdReferenzVerzeichnis_Click();
    void cmdZielverzeichnis_Click();
    void cmdStart_Click();
    void lauf_Status(const std::string& text);
    void lauf_ZaehlerGeaendert(const SyncZaehler& zaehler);
    void lauf_Meldung(const std::string& text);
    bool lauf_Frage(const std::string& frage);

    // Runs the mirror between the roots to its end or its cancel; the window
    // shows only the run it started last.
    void Starten(SyncWurzeln wurzeln);
    // Cancels the run under way; the window is Idle.
    void Abbrechen();
    void Bereit();
    // Refuses a run: the message, then Idle.
    void Ablehnen(const char* text);
    void PickFolder(int box);
    // Shows a count in its value label (one of the four).
    void Zeige(int label, long wert);

    std::shared_ptr<clsSyncLauf> lauf_; // the run started last
    // What the four value labels show, in the order of their IDs (every other
    // ID, from IDC_SYNC_LBLKOPIERTEDATEIEN).
    long lngAngezeigt[4] = {0, 0, 0, 0};

    platform::GdiObject fntÜberschrift;
    platform::GdiObject brsHintergrund;
    platform::IconHandle icoOrdner; // the picture of both pick buttons
};
