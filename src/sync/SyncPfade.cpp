/*
 * Does the path arithmetic for two folder trees and reads the kind and time of one path from the
 * file system. RootsNested compares two roots as normalised texts, while RelativePath and
 * Counterpart move an entry's path from one tree to the other. EintragAbfragen gives files a local
 * time in whole seconds, the unit in which GleicheZeit allows its tolerance.
 */
#include "SyncPfade.h"

#include "platform/Platform.h"

#include <vector>

namespace {
bool IsDriveLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool EndsInSeparator(const std::string& s) {
    return !s.empty() && s.back() == '\\';
}
} // namespace

std::string RunRoot(const std::string& boxText) {
    if (boxText.size() == 1 && IsDriveLetter(boxText[0])) return boxText + ":\\";
    return boxText;
}

std::string RelativePath(const std::string& root, const std::string& fullPath) {
    size_t cut = root.size() + (EndsInSeparator(root) ? 0 : 1);
    return cut < fullPath.size() ? fullPath.substr(cut) : std::string();
}

std::string Counterpart(const std::string& otherRoot, const std::string& relativePath) {
    return EndsInSeparator(otherRoot) ? otherRoot + relativePath : otherRoot + "\\" + relativePath;
}

std::string NormalisedRoot(const std::string& root) {
    std::string r = RunRoot(root);
    // A bare "e:" would otherwise resolve to the current folder of that drive.
    if (r.size() == 2 && IsDriveLetter(r[0]) && r[1] == ':') r += '\\';
    std::vector<char> buf(MAX_PATH);
    for (;;) {
        DWORD n = GetFullPathNameA(r.c_str(), static_cast<DWORD>(buf.size()), buf.data(), nullptr);
        if (n == 0) break; // keep the text as given
        if (n < buf.size()) {
            r.assign(buf.data(), n);
            break;
        }
        // Here n is the size needed, closing null included, so the next round has room for the
        // whole path.
        buf.resize(n + 1);
    }
    while (EndsInSeparator(r))
        r.pop_back();
    return platform::CaseTable().Upper(r);
}

bool RootsNested(const std::string& a, const std::string& b) {
    const std::string na = NormalisedRoot(a), nb = NormalisedRoot(b);
    if (na == nb) return false;
    auto inside = [](const std::string& inner, const std::string& outer) {
        // "D:\AB" starts with "D:\A" but has a "B" where the separator must stand, so it is not
        // inside; "D:\A\B" is.
        return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
               inner[outer.size()] == '\\';
    };
    return inside(na, nb) || inside(nb, na);
}

SyncEintrag EintragAbfragen(const std::string& path) {
    SyncEintrag e;
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Keeps Windows from showing a box for an empty drive. The mode belongs to the whole process,
    // so it is put back before any return.
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    BOOL ok = GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    // Saved before the old mode is restored, because that call may change the last error.
    DWORD err = ok ? 0 : GetLastError();
    SetErrorMode(old);
    if (!ok) {
        e.art = (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
                    ? SyncEintrag::Fehlt
                    : SyncEintrag::Unbekannt;
        return e;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        e.art = SyncEintrag::Ordner;
        return e;
    }
    FILETIME local;
    if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local)) return e; // Unbekannt
    ULARGE_INTEGER u;
    u.LowPart = local.dwLowDateTime;
    u.HighPart = local.dwHighDateTime;
    e.art = SyncEintrag::Datei;
    e.sekunden = static_cast<long long>(u.QuadPart / 10000000ULL);
    return e;
}

bool GleicheZeit(long long a, long long b) {
    // The smaller is taken from the larger, limit included: 100 and 102 match, 100 and 103 do not.
    return (a > b ? a - b : b - a) <= 2;
}
