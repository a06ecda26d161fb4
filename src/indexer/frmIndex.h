// The index builder: walks the checked drives and shares for MP3 files and
// playlists, lists the finds sorted, and writes them to the index file.
#pragma once
#include "indexer/Finds.h"
#include "platform/Dialog.h"
#include "platform/Handles.h"
#include "platform/Runs.h"
#include "search/clsSuche.h"

#include <functional>
#include <string>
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
    static LRESULT CALLBACK lstLaufwerke_Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    static LRESULT CALLBACK lstSuchergebnisse_Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept;

    void cmdSuchen_Click();
    // A press of the mouse in lstLaufwerke: on a row's box it toggles the row.
    void lstLaufwerke_MouseDown(POINT pt);
    void cSuche_DateiGefunden(const std::string& strPfad, const std::string& strDateiName);

    // What a build learned besides its finds.
    struct BuildState {
        // The walked sources read to the end, each ending in "\".
        std::vector<std::string> readSources;
        // The folders that could not be listed to their end: sources and
        // folders below them (earlier lines below them are kept).
        std::vector<std::string> unreadable;
        // The rows of the sources that could not be read at their root.
        std::vector<std::string> unreadableSources;
        // Files left out since no reader could use their paths: a name with
        // no usable form, or a path too long for the 8-bit calls; the first
        // few as folder and shown name.
        long lngNameless = 0;
        std::vector<std::pair<std::string, std::string>> nameless;
        void Nameless(const std::string& folder, const std::string& shown);
    };

    // One build: its ticket alone decides whether it goes on (a second click
    // or the window's end cancels it; its walks stop with it).
    void Build();
    // Walks the checked sources, one after the other, while the build is on.
    void WalkChecked(const platform::Runs::Ticket& run);
    // Walks one checked source into the finds and the build's state.
    void WalkSource(const std::string& lineText, const platform::Runs::Ticket& run);
    // The end of a build that was not cancelled: the finds shown and written
    // (when a row is checked), the window idle; what WriteIndex returns.
    std::vector<std::string> FinishBuild(platform::Runs::Ticket& run);
    bool AnyChecked() const;
    // Ends a running build: its walk stops at the next entry and it writes nothing.
    void StopBuild() { runs.CancelAll(); }
    void ClearResults();
    // Sorts the finds so far into lstSuchergebnisse.
    void ShowFinds();
    // Writes the finds; keeps the earlier lines below the sources that could
    // not be read and, when adding, those below sources not walked (readSources:
    // the walked sources that were read, each ending in "\").
    // Returns the folders of unreadable below which earlier lines were kept.
    std::vector<std::string> WriteIndex(const std::vector<std::string>& readSources,
                                        const std::vector<std::string>& unreadable);
    // The messages at the end of a build: what could not be read, and what
    // was left out.
    void ShowBuildMessages(const std::vector<std::string>& held, const platform::Runs::Ticket& run);
    void DrawDrive(const DRAWITEMSTRUCT& di) const;
    void DrawResult(const DRAWITEMSTRUCT& di) const;

    Events events;
    FindList findList;
    BuildState state;
    platform::Runs runs;       // the builds: at most one not cancelled
    DWORD lngShownAt = 0;      // tick of the last ShowFinds
    DWORD lngShowDuration = 0; // how long it took
    int lngWidth = 0;          // the horizontal extent of lstSuchergebnisse
    // The lists' own procedures, replaced by the two above.
    platform::ReplacedProc lstLaufwerke_Subclass;
    platform::ReplacedProc lstSuchergebnisse_Subclass;
};
