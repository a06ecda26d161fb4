#include "Settings.h"

#include "platform/Handles.h"
#include "platform/Platform.h"
#include "storage/IndexFile.h"

#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct Entry {
    const char* section;
    const char* key;
};

// Unknown ids have no entry: they read as the empty text and store nothing.
bool EntryOf(SettingId id, Entry& e) {
    switch (id) {
    case SettingPlayer:
        e = {"Allgemein", "WinAmpPfad"};
        return true;
    case SettingReference:
        e = {"Synchronizer", "Referenzverzeichnis"};
        return true;
    case SettingTarget:
        e = {"Synchronizer", "Zielverzeichnis"};
        return true;
    default:
        return false;
    }
}

// ---- The file as it is on disk -------------------------------------------
// The profile functions cannot be asked what a write left on disk: they
// answer from what they meant to write (Wine keeps the file in memory, and a
// write cut short by a full disk still reports success). So the written file
// is read back here, by the rules the profile functions read it by.

// The blanks the profile functions trim around lines, names and values.
bool IsBlank(char c) {
    return (c >= '\t' && c <= '\r') || c == ' ' || c == '\x1A';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A name or value is kept up to its first NUL, and written so.
std::string_view UpToNul(std::string_view s) {
    return s.substr(0, s.find('\0'));
}

// The value of every key, by section and key upper-cased. Of a key that
// appears twice the first counts, as for the profile functions.
using Entries = std::map<std::pair<std::string, std::string>, std::string>;

// Reads a profile file's entries; false when it exists but cannot be read.
bool ReadEntries(const std::string& path, const platform::CaseTable& cases, Entries& out) {
    IndexReader reader(path);
    if (reader.OpenStatus() == IndexReader::Status::Missing) return true;
    std::string section;
    std::string_view line;
    while (reader.Next(line)) {
        line = Trim(line);
        if (line.empty()) continue;
        if (line.front() == '[') {
            const size_t close = line.rfind(']');
            if (close != std::string_view::npos && close > 0) {
                section = cases.Upper(UpToNul(line.substr(1, close - 1)));
                continue;
            }
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue; // a key without a value
        const std::string_view key = Trim(UpToNul(Trim(line.substr(0, eq))));
        if (key.empty()) continue;
        out.emplace(std::make_pair(section, cases.Upper(key)),
                    std::string(Trim(UpToNul(Trim(line.substr(eq + 1))))));
    }
    return reader.OpenStatus() == IndexReader::Status::Open && !reader.Failed();
}

// The written file holds the new value, and every other key as before.
bool WrittenWhole(const Entries& before, const Entries& after,
                  const std::pair<std::string, std::string>& written, std::string_view value) {
    const auto it = after.find(written);
    if (it == after.end() || it->second != Trim(UpToNul(value))) return false;
    for (const auto& [name, old] : before) {
        if (name == written) continue;
        const auto now = after.find(name);
        if (now == after.end() || now->second != old) return false;
    }
    return true;
}

void Remove(const std::string& path) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); // a copy of a read-only file
    DeleteFileA(path.c_str());
}

bool FlushToDisk(const std::string& path) {
    platform::FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && FlushFileBuffers(file.get());
}

} // namespace

std::string SettingsFilePath() {
    return platform::ProgramFolder() + "\\optionen.ini";
}

std::string ReadSetting(SettingId id) {
    Entry e;
    if (!EntryOf(id, e)) return {};
    std::vector<char> buf(1000, '\0');
    GetPrivateProfileStringA(e.section, e.key, "", buf.data(), static_cast<DWORD>(buf.size()),
                             SettingsFilePath().c_str());
    std::string value;
    for (char c : buf)
        if (c != '\0') value += c;
    return value;
}

bool WriteSetting(SettingId id, const std::string& value) {
    Entry e;
    if (!EntryOf(id, e)) return true;
    // The write goes into a copy beside the file, which replaces the file only
    // when it holds every key: a full disk or a cut-off write leaves the file
    // as it was.
    const std::string path = SettingsFilePath();
    const std::string copy = path + ".tmp";
    platform::CaseTable cases;
    Entries before, after;
    if (!ReadEntries(path, cases, before)) return false;
    Remove(copy); // left over when the program ended half-way
    const bool exists = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool ok =
        (!exists || CopyFileA(path.c_str(), copy.c_str(), FALSE)) &&
        WritePrivateProfileStringA(e.section, e.key, value.c_str(), copy.c_str()) &&
        ReadEntries(copy, cases, after) &&
        WrittenWhole(before, after, {cases.Upper(e.section), cases.Upper(e.key)}, value) &&
        FlushToDisk(copy) && MoveFileExA(copy.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!ok) Remove(copy);
    return ok;
}
