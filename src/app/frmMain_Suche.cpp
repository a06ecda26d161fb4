// frmMain: the index search.
#include "frmMain.h"

#include "app/Abfrage.h"
#include "platform/Files.h"
#include "res/resource.h"
#include "storage/IndexFile.h"

namespace {

bool LastWriteTime(const std::string& line, const platform::CaseTable& cases, ULONGLONG& time) {
    // One attribute query gives both answers the date test needs: whether
    // the file can be reached (what PathExists asks) and when it was last
    // changed. The line is asked about as it stands: PathExists would ask
    // about its lower-cased copy, which gives the same answer (file names are
    // compared without regard to case), but under Wine a name in the wrong
    // case costs a scan of every folder on the way, 50 times the time.
    // Only the drive forms (one or two characters) change the text asked about.
    const std::string path = line.size() <= 2 ? PathToTest(line, cases) : line;
    WIN32_FILE_ATTRIBUTE_DATA data;
    platform::NoDiskPrompts noPrompts;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    time = platform::FileTimeValue(data.ftLastWriteTime);
    return true;
}

// The date test of one search. A line whose source (drive or share) cannot
// be reached now is passed over, not taken for an outdated index: the index
// keeps the lines of a source that was away at the last build. A source once
// found away is not asked about again in this search.
class DatumsTest {
  public:
    enum class Ergebnis { Treffer, KeinTreffer, Uebergangen, Fehlt };
    DatumsTest(ULONGLONG cutOff, const platform::CaseTable& cases)
        : cutOff_(cutOff), cases_(cases) {}
    DatumsTest(ULONGLONG, platform::CaseTable&&) = delete; // it keeps the reference

    Ergebnis Pruefe(std::string_view line) {
        if (!weg_.empty() && Weg(SourceOf(line))) return Uebergehe();
        ULONGLONG written;
        if (LastWriteTime(std::string(line), cases_, written))
            return written > cutOff_ ? Ergebnis::Treffer : Ergebnis::KeinTreffer;
        const std::string source = SourceOf(line);
        if (source.empty() || PathExists(source)) return Ergebnis::Fehlt;
        weg_.push_back(source);
        return Uebergehe();
    }
    long Uebergangen() const { return uebergangen_; }
    const std::vector<std::string>& WegeQuellen() const { return weg_; }

  private:
    bool Weg(const std::string& source) const {
        if (source.empty()) return false;
        for (const std::string& w : weg_)
            if (w.size() == source.size() && cases_.StartsWith(source, w)) return true;
        return false;
    }
    Ergebnis Uebergehe() {
        ++uebergangen_;
        return Ergebnis::Uebergangen;
    }

    ULONGLONG cutOff_;
    const platform::CaseTable& cases_;
    std::vector<std::string> weg_;
    long uebergangen_ = 0;
};

// Rows are added with painting off; the list repaints at this interval. A
// repaint of a full list costs about 30 ms under Wine, so more often than
// this would cost a third of the filling time.
constexpr DWORD kPaintIntervalMs = 250;

} // namespace

void frmMain::AppendRow(HWND list, const std::string& text) {
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void frmMain::cmdSuchen_Click() {
    // A newer search supersedes one still appending its rows; step 6 lets
    // events run, and one of them may close the window.
    suchlaeufe.CancelAll();
    const platform::Runs::Ticket lauf = suchlaeufe.Start(shared_from_this());
    HWND list = Item(IDC_MAIN_LSTSUCHERGEBNISSE);

    // 1. Start empty.
    strPfade.assign(1, std::string());
    std::vector<std::string> mp3Namen, mp3Pfade;
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Painting is off while rows go in (a painted row costs milliseconds) and
    // is turned on again however this search ends, also when a newer search
    // that failed early took over the list.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    struct RedrawOn {
        frmMain& self;
        ~RedrawOn() {
            if (self.Hwnd()) On(false);
        }
        // now: the list repaints at once. A box that stops the search is
        // shown over a list that shows what it holds.
        void On(bool now) const {
            HWND l = self.Item(IDC_MAIN_LSTSUCHERGEBNISSE);
            SendMessageA(l, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(l, nullptr, TRUE);
            if (now) UpdateWindow(l);
        }
    } redrawOn{*this};

    // 2. The index must be there.
    const std::string indexPath = IndexFilePath();
    if (!PathExists(indexPath)) {
        redrawOn.On(true);
        platform::InfoBox(Hwnd(), kKeinIndex);
        return;
    }

    const std::string suchbegriff = ItemText(IDC_MAIN_TXTSUCHBEGRIFF);
    const bool datumsModus = IsChecked(IDC_MAIN_CHKDATUM);
    const ULONGLONG cutOff = DateCutOff(MonthCount(ItemText(IDC_MAIN_TXTMONATE)));
    platform::CaseTable cases;
    NameMatcher name(suchbegriff, cases);
    DatumsTest datum(cutOff, cases);

    // 3. Read the index; playlists are listed at once, MP3s collected.
    long lngM3Us = 0;
    {
        IndexReader reader(indexPath);
        if (reader.OpenStatus() == IndexReader::Status::Missing) {
            // Deleted between the test and the opening: the same answer.
            redrawOn.On(true);
            platform::InfoBox(Hwnd(), kKeinIndex);
            return;
        }
        std::string_view line;
        while (reader.Next(line)) {
            bool treffer;
            if (datumsModus && !line.empty()) {
                const DatumsTest::Ergebnis e = datum.Pruefe(line);
                if (e == DatumsTest::Ergebnis::Fehlt) {
                    reader.Close();
                    redrawOn.On(true);
                    platform::InfoBox(Hwnd(), "Der Index ist nicht aktuell,\r\n"
                                              "eine Datei wurde nicht gefunden");
                    return;
                }
                treffer = e == DatumsTest::Ergebnis::Treffer;
            } else {
                treffer = name.Matches(line);
            }
            if (!treffer) continue;
            std::string anzeige(DisplayName(line));
            if (KindOfLine(line, cases) == LineKind::Playlist) {
                strPfade.resize(static_cast<size_t>(lngM3Us) + 1);
                strPfade[static_cast<size_t>(lngM3Us)] = std::string(line);
                AppendRow(list, anzeige);
                ++lngM3Us;
            } else {
                mp3Namen.push_back(std::move(anzeige));
                mp3Pfade.emplace_back(line);
            }
        }
        // An index that cannot be opened or read to its end (locked, a read
        // error) stops here without a message, as the count does: the
        // playlists listed so far stay, the caption keeps the last counts.
        if (reader.OpenStatus() != IndexReader::Status::Open || reader.Failed()) return;
    }

    // 5. A blank row between the playlists and the MP3s.
    if (lngM3Us > 0) {
        strPfade.resize(static_cast<size_t>(lngM3Us) + 1);
        strPfade[static_cast<size_t>(lngM3Us)].clear();
        AppendRow(list, std::string());
    }

    // 6. The MP3 rows, with the window answering before each one.
    DWORD lastPaint = GetTickCount();
    for (size_t i = 0; i < mp3Namen.size(); ++i) {
        platform::DoEvents();
        // A newer search owns the list now, or the window is gone.
        if (!lauf.Current() || !Hwnd()) return;
        auto row = static_cast<size_t>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        if (strPfade.size() <= row) strPfade.resize(row + 1);
        strPfade[row] = mp3Pfade[i];
        AppendRow(list, mp3Namen[i]);
        if (GetTickCount() - lastPaint >= kPaintIntervalMs) {
            SendMessageA(list, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(list, nullptr, FALSE);
            UpdateWindow(list);
            SendMessageA(list, WM_SETREDRAW, FALSE, 0);
            lastPaint = GetTickCount();
        }
    }

    // 7. The counts of the hits.
    SetItemText(IDC_MAIN_LBLSUCHERGEBNISSE,
                SuchergebnisseCaption(static_cast<long>(mp3Namen.size()), lngM3Us));
    if (datum.Uebergangen() > 0)
        platform::InfoBox(Hwnd(), UebergangenText(datum.Uebergangen(), datum.WegeQuellen()));
}

void frmMain::chkDatum_Click() {
    const bool datum = IsChecked(IDC_MAIN_CHKDATUM);
    EnableWindow(Item(IDC_MAIN_TXTMONATE), datum);
    EnableWindow(Item(IDC_MAIN_SPIMONATE), datum);
    EnableWindow(Item(IDC_MAIN_TXTSUCHBEGRIFF), !datum);
}

void frmMain::lblMonate_Click() {
    const bool datum = IsChecked(IDC_MAIN_CHKDATUM);
    CheckDlgButton(Hwnd(), IDC_MAIN_CHKDATUM, datum ? BST_UNCHECKED : BST_CHECKED);
    chkDatum_Click();
}
