#include "IndexSearch.h"

#include "platform/Files.h"
#include "platform/CodePage.h"
#include "platform/Texts.h"
#include "storage/IndexFile.h"

#include <cstdlib>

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
class DateTest {
  public:
    enum class Outcome { Hit, NoHit, PassedOver, Absent };
    DateTest(ULONGLONG cutOff, const platform::CaseTable& cases) : cutOff_(cutOff), cases_(cases) {}
    DateTest(ULONGLONG, platform::CaseTable&&) = delete; // it keeps the reference

    Outcome Check(std::string_view line) {
        if (!away_.empty() && IsAway(SourceOf(line))) return PassOver();
        ULONGLONG written;
        if (LastWriteTime(std::string(line), cases_, written))
            return written > cutOff_ ? Outcome::Hit : Outcome::NoHit;
        const std::string source = SourceOf(line);
        if (source.empty() || PathExists(source)) return Outcome::Absent;
        away_.push_back(source);
        return PassOver();
    }
    long PassedOver() const { return passedOver_; }
    const std::vector<std::string>& AwaySources() const { return away_; }

  private:
    bool IsAway(const std::string& source) const {
        if (source.empty()) return false;
        for (const std::string& away : away_)
            if (away.size() == source.size() && cases_.StartsWith(source, away)) return true;
        return false;
    }
    Outcome PassOver() {
        ++passedOver_;
        return Outcome::PassedOver;
    }

    ULONGLONG cutOff_;
    const platform::CaseTable& cases_;
    std::vector<std::string> away_;
    long passedOver_ = 0;
};

// A hit goes to the playlists or the MP3s by its kind: every hit that is not
// a playlist is an MP3 hit.
void Take(SearchResult& result, std::string_view line, const platform::CaseTable& cases) {
    const auto name = static_cast<size_t>(DisplayName(line).data() - line.data());
    if (KindOfLine(line, cases) == LineKind::Playlist)
        result.m3us.push_back({std::string(line), name});
    else
        result.mp3s.push_back({std::string(line), name});
}

} // namespace

SearchResult SearchIndex(const std::string& indexPath, const SearchRequest& request) {
    SearchResult result;
    if (!PathExists(indexPath)) {
        result.ending = SearchResult::Ending::NoIndex;
        return result;
    }
    IndexReader reader(indexPath);
    if (reader.OpenStatus() == IndexReader::Status::Missing) {
        // Deleted between the test and the opening: the same answer.
        result.ending = SearchResult::Ending::NoIndex;
        return result;
    }
    platform::CaseTable cases;
    const NameMatcher name(request.searchText, cases);
    DateTest date(request.cutOff, cases);
    std::string_view line;
    while (reader.Next(line)) {
        bool hits;
        // An empty line takes the name test in date mode too, which it cannot pass.
        if (request.dateMode && !line.empty()) {
            const DateTest::Outcome r = date.Check(line);
            if (r == DateTest::Outcome::Absent) {
                result.ending = SearchResult::Ending::NotCurrent;
                break;
            }
            hits = r == DateTest::Outcome::Hit;
        } else {
            hits = name.Matches(line);
        }
        if (hits) Take(result, line, cases);
    }
    if (result.ending == SearchResult::Ending::Read &&
        (reader.OpenStatus() != IndexReader::Status::Open || reader.Failed())) {
        result.ending = SearchResult::Ending::Cancelled;
        result.failure = reader.Failure();
    }
    result.passedOver = date.PassedOver();
    result.awaySources = date.AwaySources();
    return result;
}

std::string SearchTextCaption(long mp3s, long m3us) {
    return texts::SearchUnder(mp3s, m3us);
}

std::string HitsCaption(long mp3s, long m3us) {
    return texts::Hits(mp3s, m3us);
}

NameMatcher::NameMatcher(std::string_view text, const platform::CaseTable& cases)
    : cases_(cases), needle_(cases.Upper(text)) {
    // Horspool's skip table over upper-cased characters.
    const size_t n = needle_.size();
    skip_.fill(n);
    for (size_t i = 0; i + 1 < n; ++i)
        skip_[static_cast<unsigned char>(needle_[i])] = n - 1 - i;
}

bool NameMatcher::Matches(std::string_view line) const {
    // Upper-cases each character as it is compared, so no copy of the line is
    // made, and skips ahead as far as the last compared character allows.
    const size_t n = needle_.size();
    if (n == 0 || line.size() < n) return false;
    const char* p = line.data();
    const char lastOfNeedle = needle_[n - 1];
    for (size_t i = 0, stop = line.size() - n; i <= stop;) {
        const char last = cases_.Upper(p[i + n - 1]);
        if (last == lastOfNeedle) {
            size_t matched = 0;
            while (matched + 1 < n && cases_.Upper(p[i + matched]) == needle_[matched])
                ++matched;
            if (matched + 1 == n) return true;
        }
        i += skip_[static_cast<unsigned char>(last)];
    }
    return false;
}

ULONGLONG DateCutOff(long months) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG perDay = 10000000ULL * 60 * 60 * 24;
    long long back = static_cast<long long>(months) * 30;
    return platform::FileTimeValue(now) - static_cast<ULONGLONG>(back) * perDay;
}

long MonthCount(const std::string& text) {
    return std::strtol(text.c_str(), nullptr, 10);
}

std::string SourceOf(std::string_view line) {
    if (line.size() >= 3 && line[1] == ':' && line[2] == '\\')
        return std::string(line.substr(0, 3));
    if (line.rfind("\\\\", 0) != 0) return {};
    const size_t server = line.find('\\', 2);
    if (server == std::string_view::npos || server == 2) return {};
    const size_t share = line.find('\\', server + 1);
    if (share == std::string_view::npos || share == server + 1) return {};
    return std::string(line.substr(0, share + 1));
}

std::string PassedOverText(long count, const std::vector<std::string>& sources) {
    std::string text = texts::PassedOver(count);
    for (const std::string& s : sources)
        text += "\r\n" + s;
    return text;
}

bool StartsThroughCommandInterpreter(const std::string& player, const platform::CaseTable& cases) {
    if (player.size() < 4) return false;
    const std::string ext = cases.Upper(std::string_view(player).substr(player.size() - 4));
    return ext == ".BAT" || ext == ".CMD";
}

bool RewrittenByCommandInterpreter(std::string_view path) {
    return path.find('%') != std::string_view::npos;
}

std::string NotHandedText(const std::vector<std::string>& paths) {
    std::string text = paths.size() == 1 ? texts::kNotHandedOne : texts::kNotHandedMany;
    for (const std::string& p : paths)
        text += "\r\n" + p;
    return text + "\r\n" + texts::kNotHandedWhy;
}
