// The file system as the program meets it: folder listings that give only
// names the program can use as paths, the identity of a folder behind all of
// its names, file times as numbers, and no "insert a disk" boxes.
#pragma once
#include "Handles.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// While it lives, a drive without a medium or a lost share makes file calls
// of this thread fail instead of asking the user to insert a disk.
class NoDiskPrompts {
  public:
    NoDiskPrompts() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_); }
    ~NoDiskPrompts() { SetThreadErrorMode(old_, nullptr); }
    NoDiskPrompts(const NoDiskPrompts&) = delete;
    NoDiskPrompts& operator=(const NoDiskPrompts&) = delete;

  private:
    DWORD old_ = 0;
};

// A file time as one number (100-nanosecond steps since 1601).
inline ULONGLONG FileTimeValue(const FILETIME& t) {
    ULARGE_INTEGER u;
    u.LowPart = t.dwLowDateTime;
    u.HighPart = t.dwHighDateTime;
    return u.QuadPart;
}

// The name by which a directory entry may be used in a path, in the system
// code page: its long name when that converts exactly and is a name Windows
// itself takes as it stands; otherwise its short (8.3) name under the same
// test; otherwise none. The 8-bit listing would turn such names into a
// look-alike ("?" for a Cyrillic letter, "\" for a fullwidth backslash) that
// names no file or, worse, another one. "." and ".." are kept as they are.
std::optional<std::string> UsableName(const wchar_t* longName, const wchar_t* shortName);

// The path with every short (8.3) name replaced by the long one, as
// GetLongPathNameW gives it; the empty text when the path cannot be resolved.
std::wstring LongPath(const std::wstring& path);
// Whether Windows takes this one name as it stands: none of the characters
// it forbids (separators, wildcards, the device colon, quotes, redirection,
// control characters), no trailing blank or dot (a path loses them), and not
// a device's name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an
// extension), which names the device instead of a file.
bool NameTakenAsItStands(const std::wstring& name);

struct ListedEntry {
    std::string name; // empty when the entry has no usable name
    // The entry's own name when name is empty (no usable name at all).
    std::wstring unusable;
    DWORD attributes = 0;
    // The file system's number for the entry as listed, 0 when it gives
    // none: for a folder the index of its identity (a link's own on Windows,
    // its target's under Wine, which also lists a mounted folder by the
    // number of what is mounted there).
    ULONGLONG fileId = 0;
    bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // A symbolic link or junction (drive roots that Wine maps are links too,
    // but a root is never an entry of a listing).
    bool IsLink() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
};

// Tests only: a folder for which the test answers true cannot be listed, as
// one that access is denied to (Wine, run as root, lists every folder). An
// empty test restores the real listings.
using ListingRefusal = std::function<bool(const std::string& folder)>;
void SetListingRefusalForTests(ListingRefusal refusal);

// The entries of one folder, in the file system's order, "." and ".."
// included. The folder text ends in "\". Listed through a handle of the
// folder, block by block, so that each entry comes with its number.
class FolderListing {
  public:
    explicit FolderListing(const std::string& folder);
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // The next entry; false at the end of the listing, or when it failed.
    bool Next(ListedEntry& entry);
    // True when the folder could not be listed to its end: any error but an
    // empty listing (a drive root with nothing on it) or the normal end.
    bool Failed() const { return failed_; }

  private:
    bool ReadBlock();

    FileHandle folder_;
    std::unique_ptr<ULONGLONG[]> block_;        // (the records need 8-byte alignment)
    const FILE_ID_BOTH_DIR_INFO* at_ = nullptr; // the next entry of the block
    bool first_ = true;
    bool failed_ = false;
    std::wstring name_, shortName_;
};

// A folder (or file) as the file system knows it: the same for every name it
// has (another drive letter, an 8.3 name, a link to it).
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    ULONGLONG Index() const { return (static_cast<ULONGLONG>(indexHigh) << 32) | indexLow; }
    bool operator==(const FileIdentity&) const = default;
};
// None when the path cannot be opened or the file system gives no index.
std::optional<FileIdentity> IdentityOf(const std::string& path);
// The folder that holds path (with or without a trailing "\"); the empty
// text for a drive's or a share's root.
std::string ParentFolder(const std::string& path);
// Whether the folder is path itself or one of the folders above it (by their
// texts), under whatever name: compared by identity.
bool AtOrAbove(const FileIdentity& folder, const std::string& path);

} // namespace platform
