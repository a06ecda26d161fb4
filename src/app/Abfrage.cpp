/*
 * Supplies the small decisions and German texts around a search of index lines: captions, the name
 * test, the date limit, the source of a line and the check for batch-file players. The free
 * functions keep no state between calls; NameMatcher prepares its needle and skip table once, in
 * the constructor, for use on many lines.
 */
#include "Abfrage.h"

#include "platform/Files.h"

#include <cstdlib>

std::string SuchbegriffCaption(long mp3s, long m3us) {
    return "Suchen unter " + std::to_string(mp3s) + " MP3s und " + std::to_string(m3us) + " M3Us";
}

std::string SuchergebnisseCaption(long mp3s, long m3us) {
    return "Suchergebnisse : " + std::to_string(mp3s) + " MP3s und " + std::to_string(m3us) +
           " M3Us gefunden";
}

NameMatcher::NameMatcher(std::string_view text, const platform::CaseTable& cases)
    : cases_(cases), needle_(cases.Upper(text)) {
    // Horspool's skip table over upper-cased characters.
    const size_t n = needle_.size();
    skip_.fill(n);
    // The last character is left out: its own skip would be 0 and the search would stand still.
    // For "LALA" (n = 4) L first gets 3, then 1, A gets 2, and other characters keep 4.
    for (size_t i = 0; i + 1 < n; ++i)
        skip_[static_cast<unsigned char>(needle_[i])] = n - 1 - i;
}

bool NameMatcher::Matches(std::string_view line) const {
    // Upper-cases each character as it is compared, so no copy of the line is
    // made, and skips ahead as far as the last compared character allows.
    const size_t n = needle_.size();
    // Also keeps n - 1 and line.size() - n below from wrapping round.
    if (n == 0 || line.size() < n) return false;
    const char* p = line.data();
    const char lastOfNeedle = needle_[n - 1];
    for (size_t i = 0, stop = line.size() - n; i <= stop;) {
        const char last = cases_.Upper(p[i + n - 1]);
        if (last == lastOfNeedle) {
            size_t k = 0;
            while (k + 1 < n && cases_.Upper(p[i + k]) == needle_[k])
                ++k;
            if (k + 1 == n) return true;
        }
        // With "LALA" in "xlala" the first window ends in L, so i moves by 1 and the second window
        // matches.
        i += skip_[static_cast<unsigned char>(last)];
    }
    return false;
}

ULONGLONG DateCutOff(long months) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG perDay = 10000000ULL * 60 * 60 * 24;
    // Widened before the multiplication, as long has 32 bits on Windows. A negative count puts the
    // limit in the future: -1 gives now plus 30 days.
    long long back = static_cast<long long>(months) * 30;
    return platform::FileTimeValue(now) - static_cast<ULONGLONG>(back) * perDay;
}

long MonthCount(const std::string& text) {
    return std::strtol(text.c_str(), nullptr, 10);
}

// A source ends in a backslash: "D:\Musik\a.mp3" gives "D:\", and "\\SERVER\Musik\a.mp3" (server =
// 8, share = 14) gives its first 15 characters. An empty server or share name, or a share with no
// backslash after it, gives the empty text.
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

std::string UebergangenText(long count, const std::vector<std::string>& sources) {
    std::string text = count == 1 ? "1 Datei wurde übergangen"
                                  : std::to_string(count) + " Dateien wurden übergangen";
    text += ", weil ihr Laufwerk oder ihre Freigabe nicht erreichbar ist:";
    for (const std::string& s : sources)
        text += "\r\n" + s;
    return text;
}

bool StartsThroughCommandInterpreter(const std::string& player, const platform::CaseTable& cases) {
    // Keeps player.size() - 4 from wrapping round for a short text.
    if (player.size() < 4) return false;
    const std::string ext = cases.Upper(std::string_view(player).substr(player.size() - 4));
    return ext == ".BAT" || ext == ".CMD";
}

bool RewrittenByCommandInterpreter(std::string_view path) {
    return path.find('%') != std::string_view::npos;
}

std::string NichtUebergebenText(const std::vector<std::string>& paths) {
    std::string text = paths.size() == 1
                           ? "Diese Datei wurde nicht an den MP3-Player übergeben:"
                           : "Diese Dateien wurden nicht an den MP3-Player übergeben:";
    for (const std::string& p : paths)
        text += "\r\n" + p;
    return text + "\r\nDer MP3-Player ist eine Stapeldatei (.bat, .cmd): die Eingabeaufforderung "
                  "würde das Prozentzeichen im Pfad durch anderen Text ersetzen.";
}
