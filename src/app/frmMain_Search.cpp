// frmMain: the index search.
#include "frmMain.h"

#include "app/IndexSearch.h"
#include "platform/ListBox.h"
#include "platform/Throttle.h"
#include "platform/Texts.h"
#include "res/resource.h"
#include "storage/IndexFile.h"
#include "platform/MessageBoxes.h"

namespace {

// Rows are added with painting off; the list repaints at this interval. A
// repaint of a full list costs about 30 ms under Wine, so more often than
// this would cost a third of the filling time.
constexpr DWORD kPaintIntervalMs = 250;

} // namespace

void frmMain::cmdSuchen_Click() {
    // A newer search supersedes one still appending its rows; step 6 lets
    // events run, and one of them may close the window.
    searchRuns.CancelAll();
    const platform::Runs::Ticket run = searchRuns.Start(shared_from_this());
    const platform::ListBox list(Item(IDC_MAIN_LSTSUCHERGEBNISSE));

    // 1. Start empty. Painting is off while rows go in (a painted row costs
    // milliseconds) and on again however this search ends, also when a newer
    // search that failed early took over the list.
    strPfade.assign(1, std::string());
    list.Reset();
    platform::RedrawOff painting(list.Hwnd());

    // 2.-4. Read the index (no events run) and sort out its hits.
    SearchResult result = SearchIndex(IndexFilePath(), ReadSearchRequest());
    lstSuchergebnisse_AddPlaylists(list, result.m3us);
    if (SearchStopped(result, painting)) return;

    // 5. A blank row between the playlists and the MP3s.
    if (!result.m3us.empty()) {
        strPfade.resize(result.m3us.size() + 1);
        list.Add("");
    }

    // 6. The MP3 rows, with the window answering before each one.
    const auto mp3Count = static_cast<long>(result.mp3s.size());
    if (!lstSuchergebnisse_AddMp3s(list, result.mp3s, run, painting)) return;

    // 7. The counts of the hits.
    SetItemText(IDC_MAIN_LBLSUCHERGEBNISSE,
                HitsCaption(mp3Count, static_cast<long>(result.m3us.size())));
    if (result.passedOver > 0) {
        painting.OnNow();
        platform::InfoBox(Hwnd(), PassedOverText(result.passedOver, result.awaySources));
    }
}

SearchRequest frmMain::ReadSearchRequest() const {
    SearchRequest request;
    request.searchText = ItemText(IDC_MAIN_TXTSUCHBEGRIFF);
    request.dateMode = IsChecked(IDC_MAIN_CHKDATUM);
    request.cutOff = DateCutOff(MonthCount(ItemText(IDC_MAIN_TXTMONATE)));
    return request;
}

bool frmMain::SearchStopped(const SearchResult& result, platform::RedrawOff& painting) {
    std::string text;
    switch (result.ending) {
    case SearchResult::Ending::Read:
        return false;
    case SearchResult::Ending::Cancelled:
        // The index is there but cannot be read: said so, and the caption
        // counts no hits that the list does not show.
        SetItemText(IDC_MAIN_LBLSUCHERGEBNISSE, texts::kHitsStart);
        text = texts::IndexNotReadable(IndexFilePath(), result.failure);
        break;
    case SearchResult::Ending::NoIndex:
        text = texts::kNoIndex;
        break;
    case SearchResult::Ending::NotCurrent:
        text = texts::kNotCurrent;
        break;
    }
    painting.OnNow();
    platform::InfoBox(Hwnd(), text);
    return true;
}

void frmMain::lstSuchergebnisse_AddPlaylists(const platform::ListBox& list,
                                             std::vector<Hit>& m3us) {
    for (size_t row = 0; row < m3us.size(); ++row) {
        if (strPfade.size() <= row) strPfade.resize(row + 1);
        strPfade[row] = std::move(m3us[row].fullPath);
        list.Add(strPfade[row].c_str() + m3us[row].name);
    }
}

bool frmMain::lstSuchergebnisse_AddMp3s(const platform::ListBox& list, std::deque<Hit>& mp3s,
                                        const platform::Runs::Ticket& run,
                                        const platform::RedrawOff& painting) {
    // Each hit's line moves into strPfade as its row goes in, and the row's
    // text is read from it there.
    auto row = static_cast<size_t>(list.Count());
    strPfade.reserve(row + mp3s.size());
    platform::Throttle painted(kPaintIntervalMs);
    painted.Told(GetTickCount());
    for (; !mp3s.empty(); mp3s.pop_front(), ++row) {
        platform::DoEvents();
        // A newer search owns the list now, or the window is gone.
        if (!run.Current() || !Hwnd()) return false;
        Hit& hit = mp3s.front();
        if (row < strPfade.size())
            strPfade[row] = std::move(hit.fullPath);
        else
            strPfade.push_back(std::move(hit.fullPath));
        list.Add(strPfade[row].c_str() + hit.name);
        if (painted.Due(GetTickCount())) {
            painting.PaintNow();
            painted.Told(GetTickCount());
        }
    }
    return true;
}

void frmMain::chkDatum_Click() {
    const bool date = IsChecked(IDC_MAIN_CHKDATUM);
    EnableWindow(Item(IDC_MAIN_TXTMONATE), date);
    EnableWindow(Item(IDC_MAIN_SPIMONATE), date);
    EnableWindow(Item(IDC_MAIN_TXTSUCHBEGRIFF), !date);
}

void frmMain::lblMonate_Click() {
    const bool date = IsChecked(IDC_MAIN_CHKDATUM);
    CheckDlgButton(Hwnd(), IDC_MAIN_CHKDATUM, date ? BST_UNCHECKED : BST_CHECKED);
    chkDatum_Click();
}
