// The main window: start-up and end, the tray icon and the menu, the index
// search, and the actions on its hits.
#pragma once
#include "app/IndexSearch.h"
#include "platform/Dialog.h"
#include "platform/Handles.h"
#include "platform/ListBox.h"
#include "platform/Runs.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class frmMain : public platform::DialogWindow<frmMain> {
  public:
    // What the main window tells its owner.
    struct Events {
        // A menu entry that opens another window was chosen: its command
        // (IDM_DATEI_INDEXERSTELLEN, _LISTEANZEIGEN, _SYNCHRONIZER, _OPTIONEN).
        std::function<void(int command)> WindowChosen = nullptr;
    };

    frmMain();
    void Wire(Events e) { events = std::move(e); }

    // Counts the index file's MP3 and playlist lines into lblSuchbegriff.
    void CountMP3s();
    // Other windows set the count caption when they find no index file.
    void SetSearchTextCaption(const std::string& text);

    // The full path under each row of lstSuchergebnisse.
    const std::vector<std::string>& Paths() const { return strPfade; }
    const NOTIFYICONDATAA& Symbol() const { return nidSymbol; }
    HWND SymbolWindow() const { return picSymbol; }
    // Ends the program: removes the tray icon, then the process ends.
    void EndProgram();

  private:
    void Form_Load() override;
    bool OnClick(int id) override;
    // Closing the main window in any way ends the program.
    void Form_Close() override { Form_Unload(); }
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    // The messages of the hidden box that gets the icon's clicks.
    platform::MessageAnswer picSymbol_Message(UINT msg, WPARAM wp, LPARAM lp);

    // Application shell and tray icon
    void Form_Unload();
    void picSymbol_MouseMove(int x);
    // The menu at the mouse; afterwards the window active before is active
    // again, unless the choice opened another.
    void ShowSymbolMenu();
    // The window the menu belongs to while it is open: the main window when
    // it is shown, else a small one of its own that can take the foreground.
    HWND MenuOwner();
    // Takes a message of the menu owner's from the queue, so that the
    // foreground change that follows carries the time of now.
    static void RenewMessageTime(HWND owner);
    void AddSymbol();
    void mnuDateiIndexErstellen_Click();
    void mnuDateiListeAnzeigen_Click();
    void mnuDateiSynchronizer_Click();
    void mnuDateiOptionen_Click();
    void mnuDateiBeenden_Click();
    void WindowChosen(int command);

    // Index search
    void cmdSuchen_Click();
    void chkDatum_Click();
    void lblMonate_Click();
    // The steps of a search: what it asks, from the window's controls;
    // whether its reading stopped it (the message, if any, shown); the rows
    // of the playlists and of the MP3s, each hit moved into strPfade. The
    // MP3 rows let events run before each one; false when a newer search
    // took over the list or the window went meanwhile.
    SearchRequest ReadSearchRequest() const;
    bool SearchStopped(const SearchResult& result, platform::RedrawOff& painting);
    void lstSuchergebnisse_AddPlaylists(const platform::ListBox& list, std::vector<Hit>& m3us);
    bool lstSuchergebnisse_AddMp3s(const platform::ListBox& list, std::deque<Hit>& mp3s,
                                   const platform::Runs::Ticket& run,
                                   const platform::RedrawOff& painting);

    // Result actions
  public:
    // The drag's data object for the list's current selection: it offers only
    // CF_HDROP and builds its file list at the first request. The caller owns
    // the reference.
    IDataObject* lstSuchergebnisse_DragData();

  private:
    void InitActions();
    void cmdHinzufügen_Click();
    platform::MessageAnswer lstSuchergebnisse_Message(UINT msg, WPARAM wp, LPARAM lp);
    platform::ReplacedProc lstSuchergebnisse_Subclass; // the list's own procedure
    void lstSuchergebnisse_MouseDown(DWORD button, POINT pt);
    void lstSuchergebnisse_MouseMove(POINT pt);
    // The end of a press: a held press that did not become a drag is given
    // to the list now.
    void lstSuchergebnisse_MouseUp(DWORD button);
    bool lstSuchergebnisse_OnSelectedRow(POINT pt) const;
    void lstSuchergebnisse_StartDrag();
    std::vector<std::string> lstSuchergebnisse_TakeSelected();
    DWORD lngDragButton = 0; // the button of a press that may become a drag
    POINT ptDragStart{};
    bool bolDragCapture = false; // the capture was taken by us, not by the list
    // A left press on a selected row, held back from the list until it is
    // known whether it becomes a drag (then the row stays selected) or a
    // click (then the list gets it at the release and toggles the row).
    MSG msgHeldPress{};
    bool bolPressHeld = false;

    Events events;
    std::vector<std::string> strPfade;
    NOTIFYICONDATAA nidSymbol{};
    bool bolSymbolAdded = false;
    HWND picSymbol = nullptr;
    platform::WindowHandle wndMenuOwner;
    UINT msgTaskbarCreated = 0;
    platform::Runs searchRuns;
    platform::IconHandle icoSymbol;
    platform::IconHandle icoSmall;
    platform::GdiObject fntSearchText;
    platform::GdiObject brsGrey;
    platform::AccelHandle accel;
};
