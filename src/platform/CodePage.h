// Text as the program holds it, in the system code page (one byte a
// character), and its ways to and from UTF-16 and UTF-8; upper and lower case
// by the system locale's rules. The one home of these conversions: every
// other file calls them.
#pragma once
#include "modDeclares.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// ---- Conversions ----------------------------------------------------------
// The text as the system code page reads it into UTF-16.
std::wstring Wide(std::string_view text);
// UTF-8 into UTF-16; what is not UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
// UTF-16 into UTF-8.
std::string Utf8(std::wstring_view text);
// The text in the system code page, or none when it cannot hold it exactly.
std::optional<std::string> ExactNarrow(std::wstring_view text);
// The text as the code page can show it, "?" for every character it cannot
// hold: to tell the user of a name, never to use as a path.
std::string ShownText(std::wstring_view text);
// The text as the system's 8-bit calls hand UTF-16 on: a character the code
// page lacks becomes a look-alike ("A" for "Ā") or "?". Only to compare with
// what such a call gives; never a path, never for the user's eyes.
std::string NarrowAsSystem(std::wstring_view text);

// ---- Case -----------------------------------------------------------------
// Upper- and lower-casing by the system locale's rules, one character at a
// time (the system code page has one byte per character).
class CaseTable {
  public:
    CaseTable();
    char Upper(char c) const { return upper_[static_cast<unsigned char>(c)]; }
    char Lower(char c) const { return lower_[static_cast<unsigned char>(c)]; }
    std::string Upper(std::string_view s) const;
    std::string Lower(std::string_view s) const;
    // Whether text begins with prefix, compared without regard to case.
    bool StartsWith(std::string_view text, std::string_view prefix) const;

  private:
    char upper_[256];
    char lower_[256];
};

} // namespace platform
