/*
 * Turns typed root texts into full paths, carries paths between two trees, and asks the file
 * system what lies at a path. Root texts pass from RunRoot through CanonicalRoot to
 * NormalisedRoot; RootsNested takes the canonical form for identities and the normalised one for
 * text. RelativePath and Counterpart together lead from an entry in one tree to its place in the
 * other. Both QueryEntry overloads share one template, and SameTime compares the exact times they
 * yield.
 */
#include "SyncPaths.h"

#include "platform/Files.h"
#include "platform/CodePage.h"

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

// Only lengths are used, so fullPath must really start with root. With root "D:\A" the cut is 5
// and "D:\A\b\c.txt" gives "b\c.txt"; with "e:\" the cut is 3. The root itself gives the empty
// text.
std::string RelativePath(const std::string& root, const std::string& fullPath) {
    size_t cut = root.size() + (EndsInSeparator(root) ? 0 : 1);
    return cut < fullPath.size() ? fullPath.substr(cut) : std::string();
}

std::string Counterpart(const std::string& otherRoot, const std::string& relativePath) {
    return EndsInSeparator(otherRoot) ? otherRoot + relativePath : otherRoot + "\\" + relativePath;
}

std::string CanonicalRoot(const std::string& boxText) {
    std::string r = RunRoot(boxText);
    // Without the separator GetFullPathNameA would take "e:" as the current folder of that drive.
    if (r.size() == 2 && IsDriveLetter(r[0]) && r[1] == ':') r += '\\';
    std::vector<char> buf(MAX_PATH);
    for (;;) {
        DWORD n = GetFullPathNameA(r.c_str(), static_cast<DWORD>(buf.size()), buf.data(), nullptr);
        if (n == 0) return r; // nothing to resolve (the empty text, say)
        // On success n leaves out the closing null and so stays below the buffer size; otherwise
        // it is the size needed, null included, and the call is repeated.
        if (n < buf.size()) return std::string(buf.data(), n);
        buf.resize(n + 1);
    }
}

std::string NormalisedRoot(const std::string& root) {
    std::string r = CanonicalRoot(root);
    // Even "D:\" becomes "D:", so that inside can expect the separator right behind the outer
    // root.
    while (EndsInSeparator(r))
        r.pop_back();
    return platform::CaseTable().Upper(r);
}

bool RootsNested(const std::string& a, const std::string& b) {
    const std::string na = NormalisedRoot(a), nb = NormalisedRoot(b);
    // A second drive letter, an 8.3 name or a link makes one folder look like
    // another: the file system's identity tells.
    const std::string ca = CanonicalRoot(a), cb = CanonicalRoot(b);
    const auto ia = platform::IdentityOf(ca), ib = platform::IdentityOf(cb);
    if (ia && ib) {
        if (*ia == *ib) return false; // the same folder, however written
        // The search starts at the parent, so a root is not found inside itself; without a hit the
        // texts still decide.
        if (platform::AtOrAbove(*ib, platform::ParentFolder(ca)) ||
            platform::AtOrAbove(*ia, platform::ParentFolder(cb)))
            return true;
    }
    if (na == nb) return false;
    auto inside = [](const std::string& inner, const std::string& outer) {
        return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
               inner[outer.size()] == '\\';
    };
    return inside(na, nb) || inside(nb, na);
}

namespace {
BOOL Attributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
}
BOOL Attributes(const std::wstring& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    return GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
}

SyncEntry EntryFrom(DWORD attributes, const FILETIME& written, DWORD sizeHigh, DWORD sizeLow) {
    SyncEntry e;
    // Set before the folder branch returns, so that junctions keep the flag.
    e.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        e.kind = SyncEntry::Folder;
        return e;
    }
    FILETIME local;
    if (!FileTimeToLocalFileTime(&written, &local)) return e; // Unknown
    e.kind = SyncEntry::File;
    e.hidden = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
    e.written = platform::FileTimeValue(written);
    // Widened before the shift, as a DWORD has only 32 bits: high 1 and low 0 give 4294967296.
    e.sizeBytes = (static_cast<unsigned long long>(sizeHigh) << 32) | sizeLow;
    e.seconds = static_cast<long long>(platform::FileTimeValue(local) / 10000000ULL);
    return e;
}

template <class Path> SyncEntry Query(const Path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    platform::NoDiskPrompts noPrompts;
    if (!Attributes(path, data)) {
        // Read at once, before noPrompts ends, since later system calls may overwrite it.
        const DWORD err = GetLastError();
        SyncEntry e;
        e.kind = (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) ? SyncEntry::Absent
                                                                              : SyncEntry::Unknown;
        return e;
    }
    return EntryFrom(data.dwFileAttributes, data.ftLastWriteTime, data.nFileSizeHigh,
                     data.nFileSizeLow);
}
} // namespace

SyncEntry QueryEntry(const std::string& path) {
    return Query(path);
}

SyncEntry QueryEntry(const std::wstring& path) {
    return Query(path);
}

bool SameTime(unsigned long long reference, unsigned long long target) {
    constexpr unsigned long long kSecond = 10000000ULL;
    // Local time differs from UTC by whole minutes: the same whole seconds.
    if (reference / kSecond == target / kSecond) return true;
    const unsigned long long apart = reference > target ? reference - target : target - reference;
    // Only the target must be even, so the argument order matters: reference 7.3 s matches target
    // 8 s (0.7 s off), but not 9 s (odd) or 10 s (2.7 s off).
    return target % (2 * kSecond) == 0 && apart < 2 * kSecond;
}

bool DevicePrefixed(const std::string& root) {
    // "\\?\" and "\??\" hand the path to the file system as it stands.
    return root.size() >= 4 && (root[0] == '\\' || root[0] == '/') &&
           (root[1] == '\\' || root[1] == '/' || root[1] == '?') && root[2] == '?' &&
           (root[3] == '\\' || root[3] == '/');
}
