/*
 * Matches a text against a wildcard pattern in one loop without recursion. On a mismatch the loop
 * returns to the last star passed and lets it take one more character, and ParseList decides
 * bracket lists for it.
 */
#include "Wildcard.h"

namespace {

// Matches one character against the list that starts after "[" at p.
// Sets next to the position after "]"; false for an unclosed list.
bool ParseList(std::string_view pat, size_t p, unsigned char c, bool& hit, size_t& next) {
    bool negate = false;
    if (p < pat.size() && pat[p] == '!') {
        negate = true;
        ++p;
    }
    bool found = false;
    while (p < pat.size() && pat[p] != ']') {
        // Unsigned, so that codes above 127 sort after ASCII in a range.
        auto lo = static_cast<unsigned char>(pat[p]);
        // A "-" right before "]" is no range: "[a-]" matches "a" or "-".
        if (p + 2 < pat.size() && pat[p + 1] == '-' && pat[p + 2] != ']') {
            auto hi = static_cast<unsigned char>(pat[p + 2]);
            if (lo <= c && c <= hi) found = true;
            p += 3;
        } else {
            if (lo == c) found = true;
            ++p;
        }
    }
    // hit and next stay untouched here, so the caller's next still points just past the "[".
    if (p >= pat.size()) return false;
    next = p + 1;
    hit = found != negate;
    return true;
}

} // namespace

bool MatchesWildcard(std::string_view text, std::string_view pat) {
    size_t t = 0, p = 0;
    size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pat.size()) {
            char pc = pat[p];
            auto c = static_cast<unsigned char>(text[t]);
            if (pc == '*') {
                // The star takes nothing at first.
                starP = ++p;
                starT = t;
                continue;
            }
            bool hit = false;
            size_t next = p + 1;
            if (pc == '?') {
                hit = true;
            } else if (pc == '#') {
                hit = c >= '0' && c <= '9';
            } else if (pc == '[') {
                // An unclosed "[" stands for itself.
                if (!ParseList(pat, p + 1, c, hit, next)) hit = (c == '[');
            } else {
                hit = static_cast<unsigned char>(pc) == c;
            }
            if (hit) {
                p = next;
                ++t;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        p = starP;
        // "*ab" on "aab": "b" fails at index 1, so the star takes the first "a" and matching
        // resumes there.
        t = ++starT;
    }
    // Stars left over match the empty rest.
    while (p < pat.size() && pat[p] == '*')
        ++p;
    return p == pat.size();
}
