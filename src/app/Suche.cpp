/*
 * Builds the search captions and decides which index lines match, by upper-cased name or by a date
 * limit counted back from now.
 */
#include "Suche.h"

#include <cstdlib>

std::string SuchbegriffCaption(long mp3s, long m3us) {
    return "Suchen unter " + std::to_string(mp3s) + " MP3s und " + std::to_string(m3us) +
           " M3Us";
}

std::string SuchergebnisseCaption(long mp3s, long m3us) {
    return "Suchergebnisse : " + std::to_string(mp3s) + " MP3s und " + std::to_string(m3us) +
           " M3Us gefunden";
}

NameMatcher::NameMatcher(std::string_view text, const platform::CaseTable& cases)
    : cases_(cases), needle_(cases.Upper(text)) {}

bool NameMatcher::Matches(std::string_view line) {
    if (needle_.empty() || line.size() < needle_.size()) return false;
    // hay_ is a member so that its memory can serve the next line too; the loop overwrites every
    // character left from the last one.
    hay_.resize(line.size());
    for (size_t i = 0; i < line.size(); ++i) hay_[i] = cases_.Upper(line[i]);
    return hay_.find(needle_) != std::string::npos;
}

ULONGLONG DateCutOff(long months) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // Joins the two 32-bit halves into one count of 100 ns steps, in which a day is
    // 864,000,000,000.
    ULARGE_INTEGER u;
    u.LowPart = now.dwLowDateTime;
    u.HighPart = now.dwHighDateTime;
    const ULONGLONG perDay = 10000000ULL * 60 * 60 * 24;
    long long back = static_cast<long long>(months) * 30;
    return u.QuadPart - static_cast<ULONGLONG>(back) * perDay;
}

long MonthCount(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }
