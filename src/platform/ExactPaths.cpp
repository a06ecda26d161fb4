#include "ExactPaths.h"

#include "CodePage.h"

#include <vector>

namespace platform {

bool UsablePath(const std::wstring& wide, std::string& out) {
    if (const auto exact = ExactNarrow(wide)) {
        out = *exact;
        return true;
    }
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = GetShortPathNameW(wide.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return false;
        if (n < buf.size()) {
            const auto exact = ExactNarrow(std::wstring_view(buf.data(), n));
            if (exact) out = *exact;
            return exact.has_value();
        }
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
    const std::wstring wide = Wide(path);
    std::wstring out;
    if (LongOf(wide, out)) return out;
    const size_t slash = wide.find_last_of(L'\\');
    if (slash == std::wstring::npos || !LongOf(wide.substr(0, slash + 1), out)) return wide;
    if (!out.empty() && out.back() != L'\\') out += L'\\';
    return out + wide.substr(slash + 1);
}

} // namespace platform
