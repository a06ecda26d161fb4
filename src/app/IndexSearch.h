// The query of the index without its window: reading and matching the index
// for a search, the count captions, the name test and the date limit.
#pragma once
#include "platform/CodePage.h"
#include "platform/Failure.h"
#include "platform/modDeclares.h"

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// What a search asks of the index.
struct SearchRequest {
    std::string searchText; // the whole text of the search box, unchanged
    bool dateMode = false;
    ULONGLONG cutOff = 0; // date mode: a hit was last changed strictly later
};

// One hit: its index line, and where its display name begins in it, so that
// the row's text is read from the line and not held a second time.
struct Hit {
    std::string fullPath;
    size_t name = 0;
    const char* Display() const { return fullPath.c_str() + name; }
};

// What a search found, in index order.
struct SearchResult {
    enum class Ending {
        Read,       // the index was read to its end
        NoIndex,    // there is no index file
        NotCurrent, // date mode: a line names a file that is not there; reading stopped at it
        Cancelled,  // the index could not be opened or read to its end (locked, a read error)
    };
    Ending ending = Ending::Read;
    // Cancelled: why the index could not be read.
    platform::FailureKind failure = platform::FailureKind::None;
    std::vector<Hit> m3us;
    // The window takes them from the front as their rows go in, so that no
    // hit is held twice.
    std::deque<Hit> mp3s;
    // Date mode: the lines passed over because their source (drive or share)
    // could not be reached, and those sources.
    long passedOver = 0;
    std::vector<std::string> awaySources;
};

// Reads the index file once, from its first line to its last (or to the line
// that stops a date search), and sorts its hits into playlists and MP3s.
SearchResult SearchIndex(const std::string& indexPath, const SearchRequest& request);

// "Suchen unter 1523 MP3s und 12 M3Us"
std::string SearchTextCaption(long mp3s, long m3us);
// "Suchergebnisse : 3 MP3s und 1 M3Us gefunden"
std::string HitsCaption(long mp3s, long m3us);

// The name test: the search text, upper-cased, anywhere in the upper-cased
// line. An empty search text matches nothing.
class NameMatcher {
  public:
    NameMatcher(std::string_view text, const platform::CaseTable& cases);
    NameMatcher(std::string_view, platform::CaseTable&&) = delete; // it keeps the reference
    bool Matches(std::string_view line) const;

  private:
    const platform::CaseTable& cases_;
    std::string needle_;
    std::array<size_t, 256> skip_;
};

// Now minus months × 30 days, as a file time (UTC).
ULONGLONG DateCutOff(long months);
// The month count as the box shows it; anything that is not a number is 0.
long MonthCount(const std::string& text);

// The source of an index line: its drive root ("D:\") or its share
// ("\\SERVER\Musik\"); the empty text for a line of neither form.
std::string SourceOf(std::string_view line);
// What the date search tells at its end about the lines it passed over
// because their sources could not be reached.
std::string PassedOverText(long count, const std::vector<std::string>& sources);

// Whether the player is a batch file (".bat", ".cmd"), which the shell starts
// through the command interpreter: that replaces "%NAME%" in its parameters
// by the value of the variable, and has no way to keep a "%" as it is.
bool StartsThroughCommandInterpreter(const std::string& player, const platform::CaseTable& cases);
// Whether the command interpreter would change the path on its way to a
// batch player: it holds a "%".
bool RewrittenByCommandInterpreter(std::string_view path);
// What the user is told about the rows not handed to a batch player.
std::string NotHandedText(const std::vector<std::string>& paths);
