#include "Files.h"

#include "CodePage.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

namespace platform {
namespace {

ListingRefusal& Refusal() {
    static ListingRefusal refusal;
    return refusal;
}

// A name Windows takes as it stands: no separator, wildcard, device colon,
// quote, redirection or control character, and no trailing blank or dot
// (which a path loses at its end).
bool TakenAsItStands(const std::string& name) {
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || std::strchr("\\/:*?\"<>|", c)) return false;
    }
    return name.back() != ' ' && name.back() != '.';
}

std::optional<std::string> UsableAsIs(const wchar_t* name) {
    if (!*name) return std::nullopt;
    auto text = ExactNarrow(name);
    if (text && TakenAsItStands(*text)) return text;
    return std::nullopt;
}

} // namespace

std::wstring LongPath(const std::wstring& path) {
    NoDiskPrompts noPrompts;
    std::wstring out(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetLongPathNameW(path.c_str(), out.data(), static_cast<DWORD>(out.size()));
        if (n == 0) return std::wstring();
        if (n < out.size()) return out.substr(0, n);
        out.resize(n + 1);
    }
}

bool NameTakenAsItStands(const std::wstring& name) {
    if (name.empty() || name.back() == L' ' || name.back() == L'.') return false;
    for (wchar_t c : name)
        if (c < 0x20 || std::wcschr(L"\\/:*?\"<>|", c)) return false;
    // The device names count without extension and without trailing blanks.
    std::wstring base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t& c : base)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return false;
    const bool numbered = base.size() == 4 && base[3] >= L'1' && base[3] <= L'9';
    return !(numbered && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0));
}

std::optional<std::string> UsableName(const wchar_t* longName, const wchar_t* shortName) {
    if (std::wcscmp(longName, L".") == 0 || std::wcscmp(longName, L"..") == 0)
        return std::string(std::wcscmp(longName, L".") == 0 ? "." : "..");
    if (auto name = UsableAsIs(longName)) return name;
    if (shortName && *shortName) return UsableAsIs(shortName);
    return std::nullopt;
}

void SetListingRefusalForTests(ListingRefusal refusal) {
    Refusal() = std::move(refusal);
}

namespace {
// Some 150 entries a block: the number of calls hardly matters beyond that.
constexpr DWORD kBlockBytes = 16384;
} // namespace

FolderListing::FolderListing(const std::string& folder) {
    if (Refusal() && Refusal()(folder)) {
        failed_ = true;
        return;
    }
    const std::wstring wide = Wide(folder);
    NoDiskPrompts noPrompts;
    // A folder opens only with backup semantics; a link is followed.
    folder_.reset(CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder_) {
        failed_ = true;
        return;
    }
    block_.reset(new ULONGLONG[kBlockBytes / sizeof(ULONGLONG)]);
    ReadBlock();
}

bool FolderListing::ReadBlock() {
    NoDiskPrompts noPrompts;
    const auto kind = first_ ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo;
    if (!GetFileInformationByHandleEx(folder_.get(), kind, block_.get(), kBlockBytes)) {
        // An empty drive root has not even "." to list.
        const DWORD error = GetLastError();
        failed_ = error != ERROR_NO_MORE_FILES && !(first_ && error == ERROR_FILE_NOT_FOUND);
        folder_.reset();
        return false;
    }
    first_ = false;
    at_ = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(block_.get());
    return true;
}

bool FolderListing::Next(ListedEntry& entry) {
    if (!at_ && !(folder_ && ReadBlock())) return false;
    const FILE_ID_BOTH_DIR_INFO* e = at_;
    at_ = e->NextEntryOffset == 0 ? nullptr
                                  : reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(
                                        reinterpret_cast<const char*>(e) + e->NextEntryOffset);
    // The records' names are counted, not ended by a NUL.
    name_.assign(e->FileName, e->FileNameLength / sizeof(WCHAR));
    shortName_.assign(e->ShortName, e->ShortNameLength / sizeof(WCHAR));
    auto name = UsableName(name_.c_str(), shortName_.c_str());
    entry.name = name ? std::move(*name) : std::string();
    if (name)
        entry.unusable.clear();
    else
        entry.unusable = name_;
    entry.attributes = e->FileAttributes;
    entry.fileId = static_cast<ULONGLONG>(e->FileId.QuadPart);
    return true;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    NoDiskPrompts noPrompts;
    // No access asked for: reading the identity needs none, and a folder
    // opens only with backup semantics. A link is followed to its target.
    FileHandle h(CreateFileA(path.c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h.get(), &info)) return std::nullopt;
    if (info.nFileIndexHigh == 0 && info.nFileIndexLow == 0) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::string ParentFolder(const std::string& path) {
    std::string p = path;
    while (!p.empty() && p.back() == '\\')
        p.pop_back();
    const size_t slash = p.find_last_of('\\');
    if (slash == std::string::npos) return {};
    const bool unc = p.rfind("\\\\", 0) == 0;
    // A share's root (\\server\share) and a drive's root have no parent.
    if (unc && std::count(p.begin(), p.end(), '\\') <= 3) return {};
    if (!unc && p.size() == 2 && p[1] == ':') return {};
    return slash == 2 && p[1] == ':' ? p.substr(0, 3) : p.substr(0, slash);
}

bool AtOrAbove(const FileIdentity& folder, const std::string& path) {
    for (std::string p = path; !p.empty(); p = ParentFolder(p))
        if (IdentityOf(p) == folder) return true;
    return false;
}

} // namespace platform
