// The synchronizer: mirrors a reference folder into a target folder (copies
// missing and changed files, then deletes what the reference does not have).
// The run itself is a clsSyncRun; the window starts it, shows what it tells,
// and cancels it.
#pragma once
#include "platform/Dialog.h"
#include "platform/Handles.h"
#include "platform/Runs.h"
#include "sync/clsSyncRun.h"

#include <memory>
#include <string>

class frmSynchronizer : public platform::DialogWindow<frmSynchronizer> {
  public:
    frmSynchronizer();
    // The phase: 0 idle, 1 copy phase, 2 clean-up phase.
    long Mode() const { return run_ ? run_->Mode() : 0; }

  private:
    void Form_Load() override;
    bool OnClick(int id) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void cmdReferenzVerzeichnis_Click();
    void cmdZielverzeichnis_Click();
    void cmdStart_Click();
    void run_Status(const std::string& text);
    void run_CountersChanged(const SyncCounters& counters);
    void run_Message(const std::string& text);
    bool run_Question(const std::string& question);
    void run_CopyFailed();

    // Stores both folders; tells when that failed (the run goes on).
    void SaveFolders();
    // Runs the mirror between the roots to its end or its cancel; the window
    // shows only the run it started last.
    void StartRun(SyncRoots roots, platform::Runs::Ticket& ticket);
    // The run's events as the window takes them: from the run it started
    // last, and, but for the counters, only while that run is on.
    clsSyncRun::Events RunEvents(const platform::Runs::Ticket& ticket);
    // Cancels the run under way; the window is idle.
    void Cancel();
    // Refuses a run: the message, then idle.
    void Refuse(const char* text, const platform::Runs::Ticket& ticket);
    void PickFolder(int box);
    // Shows a count in its value label (one of the four).
    void ShowCount(int label, long value);

    // The runs, from the click on the start button on: the ticket of one
    // alone decides whether it goes on (a second click or the window's end
    // cancels it, and with it its mirror run and walk).
    platform::Runs runs;
    std::shared_ptr<clsSyncRun> run_; // the mirror run started last
    // What the four value labels show, in the order of their IDs (every other
    // ID, from IDC_SYNC_LBLKOPIERTEDATEIEN).
    long lngShown[4] = {0, 0, 0, 0};

    platform::GdiObject fntHeading;
    platform::GdiObject brsBackground;
    platform::IconHandle icoFolder; // the picture of both pick buttons
};
