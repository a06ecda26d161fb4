#include "ExactPaths.h"

#include <vector>

namespace platform {

bool ToCodePageExactly(const std::wstring& wide, std::string& out) {
    out.clear();
    if (wide.empty()) return true;
    BOOL usedDefault = FALSE;
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0,
                                      nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    out.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), n, nullptr,
                        &usedDefault);
    return !usedDefault;
}

std::string Shown(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0,
                                      "?", nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), n, "?",
                            nullptr);
    return out;
}

std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), size, out.data(), n);
    return out;
}

bool UsablePath(const std::wstring& wide, std::string& out) {
    if (ToCodePageExactly(wide, out)) return true;
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = GetShortPathNameW(wide.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return false;
        if (n < buf.size()) return ToCodePageExactly(std::wstring(buf.data(), n), out);
        buf.resize(n);
    }
}

namespace {
bool LongOf(const std::wstring& path, std::wstring& out) {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = GetLongPathNameW(path.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return false;
        if (n < buf.size()) {
            out.assign(buf.data(), n);
            return true;
        }
        buf.resize(n);
    }
}
} // namespace

std::wstring LongForm(const std::string& path) {
    const std::wstring wide = Widen(path);
    std::wstring out;
    if (LongOf(wide, out)) return out;
    const size_t slash = wide.find_last_of(L'\\');
    if (slash == std::wstring::npos || !LongOf(wide.substr(0, slash + 1), out)) return wide;
    if (!out.empty() && out.back() != L'\\') out += L'\\';
    return out + wide.substr(slash + 1);
}

} // namespace platform
