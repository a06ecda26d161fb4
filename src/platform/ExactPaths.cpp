/*
 * Carries paths between UTF-16 and the code page so that they still name the same file. One way
 * falls back on the volume's short names, the other turns such a name long again.
 */
#include "ExactPaths.h"

#include "CodePage.h"
#include "Files.h"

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
            // A short form may itself hold letters the code page lacks, so it is tested too; out
            // stays untouched on failure.
            const auto exact = ExactNarrow(std::wstring_view(buf.data(), n));
            if (exact) out = *exact;
            return exact.has_value();
        }
        buf.resize(n);
    }
}

std::wstring LongForm(const std::string& path) {
    const std::wstring wide = Wide(path);
    if (std::wstring whole = LongPath(wide); !whole.empty()) return whole;
    // A file yet to be made: its folder's long form, and its own name.
    const size_t slash = wide.find_last_of(L'\\');
    if (slash == std::wstring::npos) return wide;
    // The backslash stays on: for "C:\new.txt" the folder asked for is "C:\", since "C:" alone
    // means the drive's current folder.
    std::wstring folder = LongPath(wide.substr(0, slash + 1));
    if (folder.empty()) return wide;
    if (folder.back() != L'\\') folder += L'\\';
    return folder + wide.substr(slash + 1);
}

} // namespace platform
