#include "Files.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

namespace platform {
namespace {

// Exactly the text in the system code page, or none.
std::optional<std::string> ExactText(const wchar_t* w) {
    const int wlen = static_cast<int>(std::wcslen(w));
    if (wlen == 0) return std::nullopt;
    // Most names are plain ASCII, which every code page holds as it is: no
    // conversion calls for each entry of a walk then.
    std::string ascii;
    ascii.reserve(static_cast<size_t>(wlen));
    for (const wchar_t* p = w; *p && *p < 0x80; ++p)
        ascii += static_cast<char>(*p);
    if (ascii.size() == static_cast<size_t>(wlen)) return ascii;
    std::string out(static_cast<size_t>(wlen) * 2, '\0');
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w, wlen, out.data(),
                                      static_cast<int>(out.size()), nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return std::nullopt;
    out.resize(static_cast<size_t>(n));
    // Back again: only a text that comes back the same names this entry.
    std::vector<wchar_t> back(static_cast<size_t>(wlen) + 1);
    const int m = MultiByteToWideChar(CP_ACP, 0, out.data(), n, back.data(), wlen + 1);
    if (m != wlen || std::wmemcmp(back.data(), w, static_cast<size_t>(wlen)) != 0)
        return std::nullopt;
    return out;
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

std::optional<std::string> UsableAsIs(const wchar_t* w) {
    auto text = ExactText(w);
    if (text && TakenAsItStands(*text)) return text;
    return std::nullopt;
}

// The text as the code page can show it, every character it cannot hold a "?".
std::string ShownText(const wchar_t* w) {
    const int wlen = static_cast<int>(std::wcslen(w));
    std::string out(static_cast<size_t>(wlen) * 2 + 1, '\0');
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w, wlen, out.data(),
                                      static_cast<int>(out.size()), "?", nullptr);
    out.resize(static_cast<size_t>(n > 0 ? n : 0));
    return out;
}

} // namespace

std::optional<std::string> UsableName(const wchar_t* longName, const wchar_t* shortName) {
    if (std::wcscmp(longName, L".") == 0 || std::wcscmp(longName, L"..") == 0)
        return std::string(std::wcscmp(longName, L".") == 0 ? "." : "..");
    if (auto name = UsableAsIs(longName)) return name;
    if (shortName && *shortName) return UsableAsIs(shortName);
    return std::nullopt;
}

namespace {
// Some 150 entries a block: the number of calls hardly matters beyond that.
constexpr DWORD kBlockBytes = 16384;
} // namespace

FolderListing::FolderListing(const std::string& folder) {
    const int n = MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide.data(), n);
    NoDiskPrompts noPrompts;
    // A folder opens only with backup semantics; a link is followed.
    folder_.reset(CreateFileW(wide.data(), FILE_LIST_DIRECTORY,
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
    entry.shown = name ? std::string() : ShownText(name_.c_str());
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
