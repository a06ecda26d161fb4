// The index builder: walks the checked drives and shares for MP3 files and
// playlists, lists the finds sorted, and writes them to the index file.
#pragma once
#include "indexer/Funde.h"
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
    struct Ereignisse {
        // A build ended (written, cancelled or with nothing checked): the
        // index may have changed.
        std::function<void()> ErstellenBeendet = nullptr;
    };

    frmIndex();
    ~frmIndex() override;
    void Verbinden(Ereignisse e) { ereignisse = std::move(e); }

    // lstLaufwerke keeps a row's check mark as its item data (1 = checked);
    // Space toggles the selected row, a click on the box toggles that row.
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);

  private:
    void Form_Load() override;
    bool OnCommand(int id, int code) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    static LRESULT CALLBACK lstLaufwerke_Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                              DWORD_PTR self) noexcept;
    static LRESULT CALLBACK lstSuchergebnisse_Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp,
                                                   UINT_PTR id, DWORD_PTR self) noexcept;

    void cmdSuchen_Click();
    void cSuche_DateiGefunden(const std::string& strPfad, const std::string& strDateiName);

    // What a build learned besides its finds.
    struct Stand {
        // The walked sources read to the end, each ending in "\".
        std::vector<std::string> gelesen;
        // The folders that could not be listed to their end: sources and
        // folders below them (earlier lines below them are kept).
        std::vector<std::string> nichtLesbar;
        // The rows of the sources that could not be read at their root.
        std::vector<std::string> quellenNichtLesbar;
        // Files left out since no reader could use their paths: a name with
        // no usable form, or a path too long for the 8-bit calls; the first
        // few as folder and shown name.
        long lngOhneNamen = 0;
        std::vector<std::pair<std::string, std::string>> ohneNamen;
        void OhneNamen(const std::string& folder, const std::string& shown);
    };

    void Build();
    // Walks one checked source into the finds and the build's state.
    void WalkSource(const std::string& zeile, const platform::Runs::Ticket& lauf);
    // Ends a running build: its walk stops at the next entry and it writes nothing.
    void StopBuild();
    bool Current(const platform::Runs::Ticket& lauf) const { return Hwnd() && lauf.Current(); }
    void ClearResults();
    // Sorts the finds so far into lstSuchergebnisse.
    void ShowFinds();
    // Writes the finds; keeps the earlier lines below the sources that could
    // not be read and, when adding, those below sources not walked (gelesen:
    // the walked sources that were read, each ending in "\").
    // Returns the folders of nichtLesbar below which earlier lines were kept.
    std::vector<std::string> WriteIndex(const std::vector<std::string>& gelesen,
                                        const std::vector<std::string>& nichtLesbar);
    // The messages at the end of a build: what could not be read, and what
    // was left out.
    void ShowBuildMessages(const std::vector<std::string>& gehalten);
    void DrawLaufwerk(const DRAWITEMSTRUCT& di) const;
    void DrawErgebnis(const DRAWITEMSTRUCT& di) const;

    Ereignisse ereignisse;
    clsSucheRef cSuche;
    FundListe funde;
    Stand stand;
    platform::Runs laeufe;   // the builds: at most one not cancelled
    DWORD lngGezeigt = 0;    // tick of the last ShowFinds
    DWORD lngZeigeDauer = 0; // how long it took
    int lngBreite = 0;       // the horizontal extent of lstSuchergebnisse
};
