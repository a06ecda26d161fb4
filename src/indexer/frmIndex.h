// The index builder: the user checks drives and shares, and the window
// starts a build of them (clsIndexBuild), shows its finds sorted and its
// messages, and cancels it.
#pragma once
#include "indexer/clsIndexBuild.h"
#include "platform/Dialog.h"
#include "platform/Handles.h"
#include "platform/Runs.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class frmIndex : public platform::DialogWindow<frmIndex> {
  public:
    // What the index builder tells its owner.
    struct Events {
        // A build ended (written, cancelled or with nothing checked): the
        // index may have changed.
        std::function<void()> BuildFinished = nullptr;
    };

    frmIndex();
    void Wire(Events e) { events = std::move(e); }

    // lstLaufwerke keeps a row's check mark as its item data (1 = checked);
    // Space toggles the selected row, a click on the box toggles that row.
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);

  private:
    void Form_Load() override;
    bool OnClick(int id) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    // The lists' messages, before their own procedures get what these leave.
    platform::MessageAnswer lstLaufwerke_Message(UINT msg, WPARAM wp, LPARAM lp);
    platform::MessageAnswer lstSuchergebnisse_Message(UINT msg, WPARAM wp, LPARAM lp);

    void cmdSuchen_Click();
    // A press of the mouse in lstLaufwerke: on a row's box it toggles the row.
    void lstLaufwerke_MouseDown(POINT pt);

    // One build: its ticket alone decides whether it goes on (a second click
    // or the window's end cancels it; its walks stop with it).
    void Build();
    // What the build asks of this window and tells it, while the run is on.
    clsIndexBuild::Events BuildEvents(platform::Runs::Ticket& run);
    void cBuild_FindsChanged();
    void cBuild_Ended(bool completed, platform::Runs::Ticket& run);
    // Ends a running build: its walk stops at the next entry and it writes nothing.
    void StopBuild() { runs.CancelAll(); }
    void ClearResults();
    // The finds lstSuchergebnisse shows: those of the build last started.
    const std::vector<Find>& ShownFinds() const;
    void DrawDrive(const DRAWITEMSTRUCT& di) const;
    void DrawResult(const DRAWITEMSTRUCT& di) const;

    Events events;
    // The build whose finds the list shows; none after a cancel.
    std::shared_ptr<clsIndexBuild> cBuild;
    const std::vector<Find> noFinds; // what the list shows without a build
    platform::Runs runs;             // the builds: at most one not cancelled
    int lngWidth = 0;                // the horizontal extent of lstSuchergebnisse
    // The lists' own procedures, replaced by the two handlers above.
    platform::ReplacedProc lstLaufwerke_Subclass;
    platform::ReplacedProc lstSuchergebnisse_Subclass;
};
