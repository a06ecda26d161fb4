#include "Settings.h"

#include "platform/Handles.h"
#include "platform/Process.h"
#include "platform/CodePage.h"
#include "storage/WholeFile.h"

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

// The file's text as the profile functions see it: a file that begins with
// the byte order mark of UTF-16 (either order) or of UTF-8 is read in that
// encoding and handed on in the system code page; any other file as it is.
std::string TextInCodePage(std::string bytes) {
    const auto starts = [&](std::string_view bom) { return bytes.rfind(bom, 0) == 0; };
    std::wstring wide;
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        const bool big = starts("\xFE\xFF");
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[big ? i + 1 : i]);
            const auto hi = static_cast<unsigned char>(bytes[big ? i : i + 1]);
            wide += static_cast<wchar_t>(lo | (hi << 8));
        }
    } else if (starts("\xEF\xBB\xBF")) {
        wide = platform::WideFromUtf8(std::string_view(bytes).substr(3));
    } else {
        return bytes;
    }
    return platform::NarrowAsSystem(wide);
}

// The whole file; false when it exists but cannot be read (a missing file
// reads as empty), with why in why, read at the call that failed.
bool ReadBytes(const std::string& path, std::string& out, WriteFailure& why) {
    platform::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD err = GetLastError();
        why = platform::FailureOf(err);
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
    }
    char buf[16384];
    DWORD got = 0;
    while (ReadFile(file.get(), buf, sizeof buf, &got, nullptr)) {
        if (got == 0) return true;
        out.append(buf, got);
    }
    why = platform::LastFailure();
    return false;
}

// Reads a profile file's entries; false when it exists but cannot be read.
bool ReadEntries(const std::string& path, const platform::CaseTable& cases, Entries& out,
                 WriteFailure& why) {
    std::string bytes;
    if (!ReadBytes(path, bytes, why)) return false;
    const std::string text = TextInCodePage(std::move(bytes));
    std::string section;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string_view line = Trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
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
    return true;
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

WriteFailure StoreSetting(SettingId id, const std::string& value) {
    Entry e;
    if (!EntryOf(id, e)) return WriteFailure::None;
    // The profile function writes into a copy of the file, which replaces the
    // file only when it holds every key: a full disk or a cut-off write
    // leaves the file as it was.
    const std::string path = SettingsFilePath();
    platform::CaseTable cases;
    Entries before;
    WriteFailure why = WriteFailure::None;
    if (!ReadEntries(path, cases, before, why)) return why;
    const bool exists = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    return ReplaceWhole(path, [&](const std::string& copy) {
        WriteFailure failed = WriteFailure::None;
        if (exists ? !platform::CopyFileForWriting(path, copy)
                   : !platform::FileHandle(platform::CreateFileForWriting(copy, CREATE_ALWAYS)))
            return platform::LastFailure();
        if (!WritePrivateProfileStringA(e.section, e.key, value.c_str(), copy.c_str()))
            return platform::LastFailure();
        Entries after;
        if (!ReadEntries(copy, cases, after, failed)) return failed;
        if (!WrittenWhole(before, after, {cases.Upper(e.section), cases.Upper(e.key)}, value))
            return platform::ShortWriteFailure(copy);
        return WriteFailure::None;
    });
}

bool WriteSetting(SettingId id, const std::string& value) {
    return StoreSetting(id, value) == WriteFailure::None;
}
