// The path arithmetic of a mirror run: roots, relative paths, counterparts.
#pragma once
#include "platform/modDeclares.h"

#include <string>

// The root of a run from a box text: the text as typed, except that one letter
// a-z (either case) stands for that drive's root ("e" gives "e:\").
std::string RunRoot(const std::string& boxText);
// The relative path of an entry that a walk of root reported: the full path
// with the root and one separator taken off (none when the root ends in "\").
// Folder paths keep their trailing "\".
std::string RelativePath(const std::string& root, const std::string& fullPath);
// The entry with the same relative path below the other root.
std::string Counterpart(const std::string& otherRoot, const std::string& relativePath);
// The root a run works with: the root of the box text (see RunRoot; "e:"
// means that drive's root too) made full by GetFullPathNameA, which resolves
// what a path would lose or change on its way to the file system: trailing
// blanks and dots, "." and "..", "/" and relative forms. "D:\Musik " is
// "D:\Musik", and its walk lists what that folder holds.
std::string CanonicalRoot(const std::string& boxText);
// A root for comparing texts: canonical, upper-cased by the locale, without a
// trailing "\".
std::string NormalisedRoot(const std::string& root);
// True when one root lies strictly inside the other, under any of its names:
// the folders above each root are compared with the other by the file
// system's identity (volume and file index), so that a second drive letter,
// an 8.3 name or a link cannot hide it; by text where there is no identity.
// The same folder written in two ways is not nested.
bool RootsNested(const std::string& a, const std::string& b);

// What a mirror run learns about one path.
struct SyncEntry {
    enum Kind { Absent, File, Folder, Unknown } kind = Unknown;
    bool link = false; // a symbolic link or junction
    // Last-modification time as local time in whole seconds (files only).
    long long seconds = 0;
    // The exact last-modification time (UTC, 100-nanosecond steps; files only).
    unsigned long long written = 0;
    unsigned long long sizeBytes = 0; // bytes (files only)
    bool hidden = false;              // hidden or system: no content of its own
};
// Absent only when the file system says that the path is not there; a path it
// cannot answer for (access denied, a name it cannot take, a lost share) is
// Unknown, so that nothing is copied over it or deleted because of it.
SyncEntry QueryEntry(const std::string& path);
// The same for a path the code page cannot hold.
SyncEntry QueryEntry(const std::wstring& path);
// Whether a target file's exact modification time (SyncEntry::written) is
// the reference file's: the same whole second, or FAT's rounding of it (an
// even second, less than two seconds off), which a FAT disk, or a share on
// one, gives every copy. Decided by the times themselves: a share names its
// server's file system, whatever disk lies behind it.
bool SameTime(unsigned long long reference, unsigned long long target);
// Whether a root has the "\\?\" form, which the shell's calls do not take.
bool DevicePrefixed(const std::string& root);
