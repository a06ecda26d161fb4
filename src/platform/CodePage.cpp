/*
 * Converts between wide text, the system's 8-bit code page and UTF-8, and folds the case of 8-bit
 * text. The ways to 8-bit text differ in what happens to a character the code page lacks:
 * ExactNarrow refuses the whole text, ShownText puts a question mark, and NarrowAsSystem takes the
 * system's substitute.
 */
#include "CodePage.h"

namespace platform {
namespace {

int Length(std::string_view text) {
    return static_cast<int>(text.size());
}
int Length(std::wstring_view text) {
    return static_cast<int>(text.size());
}

std::wstring ToWide(UINT codePage, std::string_view text) {
    if (text.empty()) return {};
    // The first call asks for the length, the second converts. No terminator is counted, as the
    // text's length is given; a failed first call yields the empty text.
    const int n = MultiByteToWideChar(codePage, 0, text.data(), Length(text), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(codePage, 0, text.data(), Length(text), out.data(), n);
    return out;
}

// flags and the default character as WideCharToMultiByte takes them.
std::string ToNarrow(UINT codePage, DWORD flags, std::wstring_view text, const char* fallback) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(codePage, flags, text.data(), Length(text), nullptr, 0,
                                      fallback, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(codePage, flags, text.data(), Length(text), out.data(), n, fallback,
                            nullptr);
    return out;
}

} // namespace

std::wstring Wide(std::string_view text) {
    return ToWide(CP_ACP, text);
}

std::wstring WideFromUtf8(std::string_view text) {
    return ToWide(CP_UTF8, text);
}

std::string Utf8(std::wstring_view text) {
    return ToNarrow(CP_UTF8, 0, text, nullptr);
}

std::optional<std::string> ExactNarrow(std::wstring_view text) {
    // Most names are plain ASCII, which every code page holds as it is: no
    // conversion calls for each entry of a walk then.
    std::string out(text.size(), '\0');
    size_t i = 0;
    for (; i < text.size() && text[i] < 0x80; ++i)
        out[i] = static_cast<char>(text[i]);
    if (i == text.size()) return out;
    BOOL usedDefault = FALSE;
    // Starts over for the whole text with two bytes for each character, enough for double-byte
    // code pages: 5 characters get 10 bytes, cut to n below. A text that does not fit gives 0 and
    // is refused.
    out.assign(text.size() * 2, '\0');
    const int n =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), Length(text), out.data(),
                            static_cast<int>(out.size()), nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return std::nullopt;
    out.resize(static_cast<size_t>(n));
    // Back again: only a text that comes back the same is held exactly.
    if (Wide(out) != text) return std::nullopt;
    return out;
}

std::string ShownText(std::wstring_view text) {
    return ToNarrow(CP_ACP, WC_NO_BEST_FIT_CHARS, text, "?");
}

std::string NarrowAsSystem(std::wstring_view text) {
    return ToNarrow(CP_ACP, 0, text, nullptr);
}

CaseTable::CaseTable() {
    for (int i = 0; i < 256; ++i) {
        upper_[i] = lower_[i] = static_cast<char>(i);
    }
    // Folds the bytes 1 to 255 in one call for each table; byte 0 stays itself.
    CharUpperBuffA(upper_ + 1, 255);
    CharLowerBuffA(lower_ + 1, 255);
}

std::string CaseTable::Upper(std::string_view s) const {
    std::string r(s);
    for (char& c : r)
        c = Upper(c);
    return r;
}

std::string CaseTable::Lower(std::string_view s) const {
    std::string r(s);
    for (char& c : r)
        c = Lower(c);
    return r;
}

bool CaseTable::StartsWith(std::string_view text, std::string_view prefix) const {
    // An empty prefix fits every text. With the prefix "C:\MP3\", "c:\mp3\a.mp3" fits but
    // "C:\MP3x\a.mp3" does not, thanks to the closing backslash.
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Upper(text[i]) != Upper(prefix[i])) return false;
    return true;
}

} // namespace platform
