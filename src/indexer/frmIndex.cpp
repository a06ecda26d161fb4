/*
 * Fills one list with the sources to check and runs a build whose finds a second list shows
 * without storing them. The check marks live in the source list's item data, and the build asks
 * for them row by row through the callbacks of BuildEvents. The result list is told only how many
 * rows there are; their texts come from cBuild whenever one is drawn or asked for. While a run is
 * on, the button cancels it instead of starting another, and so does the window's end.
 */
#include "frmIndex.h"

#include "indexer/Sources.h"
#include "platform/ListBox.h"
#include "platform/Texts.h"
#include "res/resource.h"
#include "storage/IndexFile.h"
#include "platform/MessageBoxes.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace {
constexpr int kTextMargin = 2;
const platform::RunTexts kRunTexts{IDC_INDEX_CMDSUCHEN, IDC_INDEX_LBLSTATUS, texts::kIndexStart,
                                   texts::kIndexIdle};

// The square of a row's check box, at the row's left.
RECT CheckBoxRect(const RECT& row) {
    // The box is as high as the system's check mark, or lower in a low row, so that a pixel stays
    // free above and below. A row 20 high with a mark of 13 gives a side of 13 and a box starting
    // 3 below the row's top.
    const int side = std::min<int>(row.bottom - row.top - 2, GetSystemMetrics(SM_CYMENUCHECK));
    RECT r;
    r.left = row.left + kTextMargin;
    r.top = row.top + (row.bottom - row.top - side) / 2;
    r.right = r.left + side;
    r.bottom = r.top + side;
    return r;
}

// Leaves the text colour and mode set in the device context, so it must run before the row's text
// is drawn.
void FillRow(const DRAWITEMSTRUCT& di, const RECT& area, bool selected) {
    FillRect(di.hDC, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(di.hDC, TRANSPARENT);
    SetTextColor(di.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
}

} // namespace

frmIndex::frmIndex() : DialogWindow(IDD_FRMINDEX) {}

bool frmIndex::Checked(int row) const {
    return platform::ListBox(Item(IDC_INDEX_LSTLAUFWERKE)).ItemData(row) == 1;
}

void frmIndex::SetChecked(int row, bool checked) {
    const platform::ListBox list(Item(IDC_INDEX_LSTLAUFWERKE));
    RECT r;
    // Only this row is redrawn, without erasing first, since DrawDrive fills the whole row anyway.
    if (list.SetItemData(row, checked ? 1 : 0) && list.ItemRect(row, r))
        InvalidateRect(list.Hwnd(), &r, FALSE);
}

bool frmIndex::OnClick(int id) {
    // A dialog without a default button sends IDOK for Enter, which then works like a click.
    if (id != IDC_INDEX_CMDSUCHEN && id != IDOK) return false;
    cmdSuchen_Click();
    return true;
}

INT_PTR frmIndex::OnMessage(UINT msg, WPARAM /*wp*/, LPARAM lp) {
    switch (msg) {
    case WM_DRAWITEM: {
        const auto& di = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (di.CtlID == IDC_INDEX_LSTLAUFWERKE) DrawDrive(di);
        if (di.CtlID == IDC_INDEX_LSTSUCHERGEBNISSE) DrawResult(di);
        return TRUE;
    }
    case WM_DESTROY:
        // Closing the window during a build cancels it; nothing is written.
        StopBuild();
        return FALSE;
    default:
        return FALSE;
    }
}

void frmIndex::Form_Load() {
    platform::SetWindowIcons(Hwnd(), IDI_KLINGWERK);

    const platform::ListBox drives(Item(IDC_INDEX_LSTLAUFWERKE));
    const platform::ListBox results(Item(IDC_INDEX_LSTSUCHERGEBNISSE));
    const int height = platform::TextHeight(drives.Hwnd()) + 2;
    // The 2 added here is what CheckBoxRect takes off again, so the check mark keeps its full size
    // even with a small font.
    drives.SetItemHeight(std::max<int>(height, GetSystemMetrics(SM_CYMENUCHECK) + 2));
    results.SetItemHeight(height);
    lstLaufwerke_Subclass.Replace<frmIndex, &frmIndex::lstLaufwerke_Message>(drives.Hwnd(), this);
    lstSuchergebnisse_Subclass.Replace<frmIndex, &frmIndex::lstSuchergebnisse_Message>(
        results.Hwnd(), this);

    drives.Reset();
    for (const std::string& source : SearchSources())
        drives.Add(source);
    // The first row is selected, so that Space checks it and Down goes on to
    // the next one (the list has the focus).
    drives.SetCurSel(0);
    ClearResults();
}

platform::MessageAnswer frmIndex::lstLaufwerke_Message(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_KEYDOWN:
        if (wp != VK_SPACE) return std::nullopt;
        // With no row selected nothing is toggled, but Space is still kept from the list.
        if (const int row = platform::ListBox(Item(IDC_INDEX_LSTLAUFWERKE)).CurSel(); row >= 0)
            SetChecked(row, !Checked(row));
        return 0;
    case WM_CHAR:
        // No jump to a row starting with a blank.
        return wp == ' ' ? platform::MessageAnswer(0) : std::nullopt;
    // The second press of a quick pair comes as a double click; without that case it would not
    // toggle the box back.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The list acts on the press first (it selects the row).
        const LRESULT r = lstLaufwerke_Subclass.CallOld(msg, wp, lp);
        lstLaufwerke_MouseDown(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        return r;
    }
    default:
        return std::nullopt;
    }
}

void frmIndex::lstLaufwerke_MouseDown(POINT pt) {
    const platform::ListBox list(Item(IDC_INDEX_LSTLAUFWERKE));
    const int row = list.ItemFromPoint(pt);
    RECT rowRect;
    if (row < 0 || !list.ItemRect(row, rowRect)) return;
    RECT box = CheckBoxRect(rowRect);
    // A near miss counts too: a box from 2 to 15 grows to 1 to 16, and PtInRect takes 1 up to 15,
    // as it leaves out the right and bottom edges.
    InflateRect(&box, 1, 1);
    if (PtInRect(&box, pt)) SetChecked(row, !Checked(row));
}

// lstSuchergebnisse has no rows of its own: it shows the finds, and answers for
// their texts as an ordinary list box would.
platform::MessageAnswer frmIndex::lstSuchergebnisse_Message(UINT msg, WPARAM wp, LPARAM lp) {
    const auto& rows = ShownFinds();
    switch (msg) {
    case LB_GETTEXTLEN:
        // wp is unsigned, so an index of -1 becomes a huge number and fails this check as well.
        if (wp >= rows.size()) return LB_ERR;
        return static_cast<LRESULT>(rows[wp].text.size());
    case LB_GETTEXT: {
        if (wp >= rows.size() || !lp) return LB_ERR;
        const std::string& text = rows[wp].text;
        // The terminating null is copied too: the caller's buffer needs one byte more than
        // LB_GETTEXTLEN answers.
        std::memcpy(reinterpret_cast<char*>(lp), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    default:
        return std::nullopt;
    }
}

void frmIndex::DrawDrive(const DRAWITEMSTRUCT& di) const {
    // An empty list that has the focus is drawn with the item number -1; there is no row to read
    // then.
    if (di.itemID == static_cast<UINT>(-1)) return;
    const bool selected = di.itemState & ODS_SELECTED;
    FillRow(di, di.rcItem, selected);
    RECT box = CheckBoxRect(di.rcItem);
    const std::string text = platform::ListBox(di.hwndItem).Text(static_cast<int>(di.itemID));
    RECT tr = di.rcItem;
    // With the row starting at 0 and a box 13 wide, the box ends at 15 and the text starts at 19.
    tr.left = box.right + 2 * kTextMargin;
    // The text first: drawing the box changes the text colour under Wine.
    DrawTextA(di.hDC, text.c_str(), static_cast<int>(text.size()), &tr,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    DrawFrameControl(di.hDC, &box, DFC_BUTTON,
                     DFCS_BUTTONCHECK | (Checked(static_cast<int>(di.itemID)) ? DFCS_CHECKED : 0));
    // DrawFocusRect inverts what is there, so it must come after the fill and the text.
    if (di.itemState & ODS_FOCUS) DrawFocusRect(di.hDC, &di.rcItem);
}

void frmIndex::DrawResult(const DRAWITEMSTRUCT& di) const {
    const auto& rows = ShownFinds();
    // This also catches the -1 of an empty list, the largest UINT, and a row drawn after cBuild
    // was dropped.
    if (di.itemID >= rows.size()) return;
    const bool selected = di.itemState & ODS_SELECTED;
    FillRow(di, di.rcItem, selected);
    const std::string& text = rows[di.itemID].text;
    RECT tr = di.rcItem;
    tr.left += kTextMargin;
    DrawTextA(di.hDC, text.c_str(), static_cast<int>(text.size()), &tr,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (di.itemState & ODS_FOCUS) DrawFocusRect(di.hDC, &di.rcItem);
}

void frmIndex::cmdSuchen_Click() {
    // Dropping cBuild here does not end a build that is still running: Build's local pointer keeps
    // it alive until Execute returns.
    ClearResults();
    if (!runs.Running()) return Build();
    StopBuild();
    // cBuild_Ended leaves the window alone after a cancel, so it is shown idle here.
    platform::ShowIdle(Hwnd(), kRunTexts);
}

void frmIndex::Build() {
    // The window may be closed inside the walk: the run keeps the form, the
    // local the build.
    platform::Runs::Ticket run = runs.Start(shared_from_this());
    platform::ShowRunning(Hwnd(), kRunTexts, texts::kIndexRunning);
    const auto build = std::make_shared<clsIndexBuild>(IndexFilePath());
    // Must be set before Execute, since cBuild_FindsChanged reads the rows through cBuild during
    // the walks.
    cBuild = build;
    build->Wire(BuildEvents(run));
    build->Execute(run);
}

clsIndexBuild::Events frmIndex::BuildEvents(platform::Runs::Ticket& run) {
    // The events come only inside Execute, which the run outlives.
    clsIndexBuild::Events e;
    e.SourceCount = [this] { return platform::ListBox(Item(IDC_INDEX_LSTLAUFWERKE)).Count(); };
    e.CheckedSource = [this](int row) -> std::optional<std::string> {
        // A row without a text is skipped by the walks; when no row gives one, the build leaves
        // the index file unwritten.
        if (!Checked(row)) return std::nullopt;
        return platform::ListBox(Item(IDC_INDEX_LSTLAUFWERKE)).Text(row);
    };
    // When the box is checked, earlier lines below none of the walked sources stay in the index.
    e.AddingTo = [this] { return IsChecked(IDC_INDEX_CHKLOESCHEN); };
    e.FindsChanged = [this] { cBuild_FindsChanged(); };
    e.Message = [this](const std::string& text) { platform::InfoBox(Hwnd(), text); };
    // The ticket is captured by reference, so that cBuild_Ended ends the very one that Build
    // holds.
    e.Ended = [this, &run](bool completed) { cBuild_Ended(completed, run); };
    return e;
}

void frmIndex::cBuild_Ended(bool completed, platform::Runs::Ticket& run) {
    // A cancel has shown the window idle already (and a newer build may run).
    if (completed) {
        // Ended comes before the closing messages, so the window is already shown idle while they
        // are open.
        run.End();
        platform::ShowIdle(Hwnd(), kRunTexts);
    }
    if (events.BuildFinished) events.BuildFinished();
}

const std::vector<Find>& frmIndex::ShownFinds() const {
    // The reference leads into the build itself, so it must not be used after ClearResults, which
    // may free that build.
    return cBuild ? cBuild->Finds().Rows() : noFinds;
}

void frmIndex::ClearResults() {
    cBuild.reset();
    // The width only grows during a build, so a new one has to start from 0.
    lngWidth = 0;
    const platform::ListBox list(Item(IDC_INDEX_LSTSUCHERGEBNISSE));
    list.SetCount(0);
    list.SetHorizontalExtent(0);
}

void frmIndex::cBuild_FindsChanged() {
    const std::string* longest = nullptr;
    const platform::ListBox list(Item(IDC_INDEX_LSTSUCHERGEBNISSE));
    const auto& rows = ShownFinds();
    // Only the text with the most bytes is measured, which keeps this to one measurement however
    // many finds there are.
    for (const Find& f : rows)
        if (!longest || f.text.size() > longest->size()) longest = &f.text;
    if (longest) {
        // A text 300 wide gives an extent of 304; a later one of 280 leaves it at 304, so the
        // scroll range does not shrink.
        lngWidth =
            std::max(lngWidth, static_cast<int>(platform::TextExtent(list.Hwnd(), *longest).cx) +
                                   2 * kTextMargin);
        list.SetHorizontalExtent(lngWidth);
    }
    // The top row's number is put back after the new count, so the view stays at its place; the
    // text there may differ, as new finds are sorted in between.
    const int top = list.TopIndex();
    list.SetCount(static_cast<int>(rows.size()));
    list.SetTopIndex(top);
    // New finds move the texts of rows already on screen, which the list cannot know, so all of it
    // is redrawn.
    InvalidateRect(list.Hwnd(), nullptr, TRUE);
}
