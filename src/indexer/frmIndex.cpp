#include "frmIndex.h"

#include "indexer/Sources.h"
#include "platform/ListBox.h"
#include "platform/Texts.h"
#include "res/resource.h"
#include "storage/IndexFile.h"
#include "storage/WholeFile.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kPattern[] = "*.MP3;*.M3U";
// Finds are sorted into the visible list at most this often; refreshing takes
// no more than a tenth of the time.
constexpr DWORD kShowIntervalMs = 500;
constexpr DWORD kShowShare = 10;
constexpr int kTextRand = 2;
const platform::RunTexts kRunTexts{IDC_INDEX_CMDSUCHEN, IDC_INDEX_LBLSTATUS, "&Suchen", "bereit"};

// The square of a row's check box, at the row's left.
RECT CheckBoxRect(const RECT& row) {
    const int side = std::min<int>(row.bottom - row.top - 2, GetSystemMetrics(SM_CYMENUCHECK));
    RECT r;
    r.left = row.left + kTextRand;
    r.top = row.top + (row.bottom - row.top - side) / 2;
    r.right = r.left + side;
    r.bottom = r.top + side;
    return r;
}

void FillRow(const DRAWITEMSTRUCT& di, const RECT& area, bool selected) {
    FillRect(di.hDC, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(di.hDC, TRANSPARENT);
    SetTextColor(di.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
}

// A source's folder text as the walk names it: ending in "\".
std::string Normalised(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

// The first of the folders (each ending in "\") that the index line lies
// below, without regard to case; folders.size() when none.
size_t UnderWhich(std::string_view line, const std::vector<std::string>& folders,
                  const platform::CaseTable& cases) {
    for (size_t i = 0; i < folders.size(); ++i)
        if (cases.StartsWith(line, folders[i])) return i;
    return folders.size();
}

std::string UnreadableText(const std::vector<std::string>& sources,
                           const std::vector<std::string>& folders) {
    std::string text;
    if (!sources.empty())
        text += sources.size() == 1 ? "Diese Quelle konnte nicht gelesen werden:\r\n"
                                    : "Diese Quellen konnten nicht gelesen werden:\r\n";
    for (const std::string& q : sources)
        text += q + "\r\n";
    if (!folders.empty())
        text += folders.size() == 1 ? "Dieser Ordner konnte nicht gelesen werden:\r\n"
                                    : "Diese Ordner konnten nicht gelesen werden:\r\n";
    for (const std::string& f : folders)
        text += f + "\r\n";
    return text + "Ihre bisherigen Einträge bleiben im Index erhalten.";
}

// How many of the files left out are named, by folder.
constexpr size_t kNamelessShown = 5;

std::string NamelessText(long count,
                         const std::vector<std::pair<std::string, std::string>>& first) {
    std::string text =
        count == 1 ? "1 Datei wurde nicht in den Index aufgenommen"
                   : std::to_string(count) + " Dateien wurden nicht in den Index aufgenommen";
    text += ", weil ihr Name oder Pfad sich nicht verwenden lässt:";
    std::string folder;
    for (const auto& [f, name] : first) {
        if (f != folder) text += "\r\n" + f;
        folder = f;
        text += "\r\n    " + name;
    }
    const long rest = count - static_cast<long>(first.size());
    if (rest > 0) text += "\r\nund " + std::to_string(rest) + " weitere";
    return text;
}

} // namespace

frmIndex::frmIndex() : DialogWindow(IDD_FRMINDEX) {}

bool frmIndex::Checked(int row) const {
    return platform::ListBox(Item(IDC_INDEX_LSTLAUFWERKE)).ItemData(row) == 1;
}

void frmIndex::SetChecked(int row, bool checked) {
    const platform::ListBox list(Item(IDC_INDEX_LSTLAUFWERKE));
    RECT r;
    if (list.SetItemData(row, checked ? 1 : 0) && list.ItemRect(row, r))
        InvalidateRect(list.Hwnd(), &r, FALSE);
}

bool frmIndex::AnyChecked() const {
    const int rows = platform::ListBox(Item(IDC_INDEX_LSTLAUFWERKE)).Count();
    for (int row = 0; row < rows; ++row)
        if (Checked(row)) return true;
    return false;
}

bool frmIndex::OnClick(int id) {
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
    drives.SetItemHeight(std::max<int>(height, GetSystemMetrics(SM_CYMENUCHECK) + 2));
    results.SetItemHeight(height);
    lstLaufwerke_Subclass.Replace(drives.Hwnd(), &frmIndex::lstLaufwerke_Proc, this);
    lstSuchergebnisse_Subclass.Replace(results.Hwnd(), &frmIndex::lstSuchergebnisse_Proc, this);

    drives.Reset();
    for (const std::string& source : SearchSources())
        drives.Add(source);
    // The first row is selected, so that Space checks it and Down goes on to
    // the next one (the list has the focus).
    drives.SetCurSel(0);
    ClearResults();
}

LRESULT CALLBACK frmIndex::lstLaufwerke_Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    auto* self = platform::ReplacedProc::Data<frmIndex>(h);
    const platform::ReplacedProc& alt = self->lstLaufwerke_Subclass;
    switch (msg) {
    case WM_KEYDOWN:
        if (wp == VK_SPACE) {
            const int row = platform::ListBox(h).CurSel();
            if (row >= 0) self->SetChecked(row, !self->Checked(row));
            return 0;
        }
        break;
    case WM_CHAR:
        if (wp == ' ') return 0; // no jump to a row starting with a blank
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const LRESULT r = alt.CallOld(h, msg, wp, lp);
        self->lstLaufwerke_MouseDown(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        return r;
    }
    case WM_NCDESTROY:
        self->lstLaufwerke_Subclass.Release();
        break;
    default:
        break;
    }
    return alt.CallOld(h, msg, wp, lp);
}

void frmIndex::lstLaufwerke_MouseDown(POINT pt) {
    const platform::ListBox list(Item(IDC_INDEX_LSTLAUFWERKE));
    const int row = list.ItemFromPoint(pt);
    RECT rowRect;
    if (row < 0 || !list.ItemRect(row, rowRect)) return;
    RECT box = CheckBoxRect(rowRect);
    InflateRect(&box, 1, 1);
    if (PtInRect(&box, pt)) SetChecked(row, !Checked(row));
}

// lstSuchergebnisse has no rows of its own: it shows the finds, and answers for
// their texts as an ordinary list box would.
LRESULT CALLBACK frmIndex::lstSuchergebnisse_Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    auto* self = platform::ReplacedProc::Data<frmIndex>(h);
    const platform::ReplacedProc& alt = self->lstSuchergebnisse_Subclass;
    switch (msg) {
    case LB_GETTEXTLEN: {
        const auto& rows = self->findList.Rows();
        if (wp >= rows.size()) return LB_ERR;
        return static_cast<LRESULT>(rows[wp].text.size());
    }
    case LB_GETTEXT: {
        const auto& rows = self->findList.Rows();
        if (wp >= rows.size() || !lp) return LB_ERR;
        const std::string& t = rows[wp].text;
        std::memcpy(reinterpret_cast<char*>(lp), t.c_str(), t.size() + 1);
        return static_cast<LRESULT>(t.size());
    }
    case WM_NCDESTROY:
        self->lstSuchergebnisse_Subclass.Release();
        break;
    default:
        break;
    }
    return alt.CallOld(h, msg, wp, lp);
}

void frmIndex::DrawDrive(const DRAWITEMSTRUCT& di) const {
    if (di.itemID == static_cast<UINT>(-1)) return;
    const bool selected = di.itemState & ODS_SELECTED;
    FillRow(di, di.rcItem, selected);
    RECT box = CheckBoxRect(di.rcItem);
    const std::string text = platform::ListBox(di.hwndItem).Text(static_cast<int>(di.itemID));
    RECT tr = di.rcItem;
    tr.left = box.right + 2 * kTextRand;
    // The text first: drawing the box changes the text colour under Wine.
    DrawTextA(di.hDC, text.c_str(), static_cast<int>(text.size()), &tr,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    DrawFrameControl(di.hDC, &box, DFC_BUTTON,
                     DFCS_BUTTONCHECK | (Checked(static_cast<int>(di.itemID)) ? DFCS_CHECKED : 0));
    if (di.itemState & ODS_FOCUS) DrawFocusRect(di.hDC, &di.rcItem);
}

void frmIndex::DrawResult(const DRAWITEMSTRUCT& di) const {
    const auto& rows = findList.Rows();
    if (di.itemID >= rows.size()) return;
    const bool selected = di.itemState & ODS_SELECTED;
    FillRow(di, di.rcItem, selected);
    const std::string& text = rows[di.itemID].text;
    RECT tr = di.rcItem;
    tr.left += kTextRand;
    DrawTextA(di.hDC, text.c_str(), static_cast<int>(text.size()), &tr,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (di.itemState & ODS_FOCUS) DrawFocusRect(di.hDC, &di.rcItem);
}

void frmIndex::cmdSuchen_Click() {
    ClearResults();
    if (!runs.Running()) return Build();
    StopBuild();
    platform::ShowIdle(Hwnd(), kRunTexts);
}

void frmIndex::Build() {
    // The window may be closed inside the walk: the run keeps the form.
    platform::Runs::Ticket run = runs.Start(shared_from_this());
    platform::ShowRunning(Hwnd(), kRunTexts, "suche");
    lngShownAt = GetTickCount();
    state = BuildState();
    WalkChecked(run);
    std::vector<std::string> held;
    if (run.Current()) held = FinishBuild(run);
    if (events.BuildFinished) events.BuildFinished();
    // A cancel stays: a build cancelled meanwhile (its window closed) tells nothing.
    if (run.Current()) ShowBuildMessages(held, run);
}

void frmIndex::WalkChecked(const platform::Runs::Ticket& run) {
    const platform::ListBox sources(Item(IDC_INDEX_LSTLAUFWERKE));
    for (int row = 0; row < sources.Count() && run.Current(); ++row)
        if (Checked(row)) WalkSource(sources.Text(row), run);
}

std::vector<std::string> frmIndex::FinishBuild(platform::Runs::Ticket& run) {
    ShowFinds();
    std::vector<std::string> held;
    if (AnyChecked()) held = WriteIndex(state.readSources, state.unreadable);
    run.End();
    platform::ShowIdle(Hwnd(), kRunTexts);
    return held;
}

void frmIndex::WalkSource(const std::string& lineText, const platform::Runs::Ticket& run) {
    const std::string root = Normalised(lineText);
    // A source not readable at its root (an offline share, a drive that is
    // not ready) is named after the build; a folder below it that refuses
    // listing only where it held lines (every drive root has some).
    bool readable = true;
    auto walker = clsSuche::New();
    clsSuche::Events e;
    e.DateiGefunden = [this, &run](const std::string& p, const std::string& n) {
        if (run.Current()) cSuche_DateiGefunden(p, n);
    };
    e.FolderUnreadable = [this, &run, &readable, &root](const std::string& strVerzeichnis) {
        if (!run.Current()) return;
        state.unreadable.push_back(strVerzeichnis);
        if (strVerzeichnis == root) readable = false;
    };
    e.NameUnusable = [this, &run](const std::string& strVerzeichnis, const std::wstring& strName) {
        if (run.Current()) state.Nameless(strVerzeichnis, platform::ShownText(strName));
    };
    // The events reach this build while its walk runs; the walk stops with it.
    clsSucheReference cSuche;
    cSuche.Set(walker, std::move(e));
    const platform::Runs::Tie haltTie = run.Bind([walker] { walker->Halt(); });
    walker->strSuchmuster = kPattern;
    walker->bolCaseSensitive = false;
    walker->bolIncludeSubDirs = true;
    std::string folder = lineText;
    walker->Suchen(folder);
    if (!run.Current()) return;
    if (readable) {
        state.readSources.push_back(root);
    } else {
        state.unreadableSources.push_back(lineText);
    }
}

void frmIndex::BuildState::Nameless(const std::string& folder, const std::string& shown) {
    ++lngNameless;
    if (nameless.size() < kNamelessShown) nameless.emplace_back(folder, shown);
}

void frmIndex::ShowBuildMessages(const std::vector<std::string>& held,
                                 const platform::Runs::Ticket& run) {
    // The sources are named whether or not they held lines; a folder below
    // one only where it did.
    std::vector<std::string> folders;
    for (const std::string& f : held)
        if (std::none_of(state.unreadableSources.begin(), state.unreadableSources.end(),
                         [&](const std::string& s) { return Normalised(s) == f; }))
            folders.push_back(f);
    if (!state.unreadableSources.empty() || !folders.empty())
        platform::InfoBox(Hwnd(), UnreadableText(state.unreadableSources, folders));
    if (run.Current() && state.lngNameless > 0)
        platform::InfoBox(Hwnd(), NamelessText(state.lngNameless, state.nameless));
}

void frmIndex::cSuche_DateiGefunden(const std::string& strPfad, const std::string& strDateiName) {
    // A path the 8-bit calls cannot reach would be a line no reader can use
    // (the date search, the player, a drop target).
    if (strPfad.size() + strDateiName.size() >= MAX_PATH) {
        state.Nameless(strPfad, strDateiName);
        return;
    }
    findList.Add(strPfad + strDateiName);
    const DWORD now = GetTickCount();
    if (now - lngShownAt >= std::max(kShowIntervalMs, kShowShare * lngShowDuration)) ShowFinds();
}

void frmIndex::ClearResults() {
    findList.Clear();
    lngWidth = 0;
    const platform::ListBox list(Item(IDC_INDEX_LSTSUCHERGEBNISSE));
    list.SetCount(0);
    list.SetHorizontalExtent(0);
}

void frmIndex::ShowFinds() {
    const DWORD start = GetTickCount();
    const std::string* longest = nullptr;
    findList.Flush();
    const platform::ListBox list(Item(IDC_INDEX_LSTSUCHERGEBNISSE));
    const auto& rows = findList.Rows();
    for (const Find& f : rows)
        if (!longest || f.text.size() > longest->size()) longest = &f.text;
    if (longest) {
        lngWidth =
            std::max(lngWidth, static_cast<int>(platform::TextExtent(list.Hwnd(), *longest).cx) +
                                   2 * kTextRand);
        list.SetHorizontalExtent(lngWidth);
    }
    const int top = list.TopIndex();
    list.SetCount(static_cast<int>(rows.size()));
    list.SetTopIndex(top);
    InvalidateRect(list.Hwnd(), nullptr, TRUE);
    lngShownAt = GetTickCount();
    lngShowDuration = lngShownAt - start;
}

std::vector<std::string> frmIndex::WriteIndex(const std::vector<std::string>& readSources,
                                              const std::vector<std::string>& unreadable) {
    const std::string path = IndexFilePath();
    const bool addTo = IsChecked(IDC_INDEX_CHKLOESCHEN);
    const bool keptBefore = addTo || !unreadable.empty();
    std::vector<bool> held(unreadable.size(), false);
    std::vector<Find> lines;
    bool ok = true;
    WriteFailure why = WriteFailure::None;
    if (keptBefore) {
        // The earlier lines below a folder that could not be listed stay; so,
        // when adding, do those below sources not walked this time. The new
        // finds win where a path is in both.
        platform::CaseTable cases;
        auto kept = [&](std::string_view line) {
            const size_t i = UnderWhich(line, unreadable, cases);
            if (i < unreadable.size()) held[i] = true;
            return i < unreadable.size() ||
                   (addTo && UnderWhich(line, readSources, cases) == readSources.size());
        };
        std::vector<Find> earlier;
        IndexReader reader(path);
        ok = reader.OpenStatus() != IndexReader::Status::Failed;
        std::string_view line;
        while (ok && reader.Next(line))
            if (!line.empty() && kept(line)) earlier.push_back(MakeFind(std::string(line), 1));
        ok = ok && !reader.Failed();
        why = reader.Failure();
        reader.Close();
        SortUnique(earlier, cases);
        std::vector<Find> finds(findList.Rows());
        lines = MergeUnique(std::move(earlier), std::move(finds), cases);
    }
    const std::vector<Find>& rows = keptBefore ? lines : findList.Rows();
    const bool hadIndex = PathExists(path);
    if (ok)
        why = ReplaceWithLines(path, rows.size(),
                               [&](size_t i) { return std::string_view(rows[i].text); });
    if (!ok)
        platform::InfoBox(Hwnd(), texts::IndexNotWrittenUnread(path, why));
    else if (why != WriteFailure::None)
        platform::InfoBox(Hwnd(), texts::IndexNotWritten(path, why, hadIndex));
    std::vector<std::string> names;
    for (size_t i = 0; i < unreadable.size(); ++i)
        if (held[i]) names.push_back(unreadable[i]);
    return names;
}
