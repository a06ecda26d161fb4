#include "Settings.h"

#include "platform/Platform.h"

#include <vector>

namespace {

struct Entry {
    const char* section;
    const char* key;
};

// Unknown ids have no entry: they read as the empty text and store nothing.
bool EntryOf(int id, Entry& e) {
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

} // namespace

std::string SettingsFilePath() {
    return platform::ProgramFolder() + "\\optionen.ini";
}

std::string ReadSetting(int id) {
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

bool WriteSetting(int id, const std::string& value) {
    Entry e;
    if (!EntryOf(id, e)) return true;
    return WritePrivateProfileStringA(e.section, e.key, value.c_str(),
                                      SettingsFilePath().c_str()) != FALSE;
}
