// The settings file optionen.ini: three values, read and written through the
// platform's profile functions on every call.
#pragma once
#include <string>

enum SettingId : int {
    SettingPlayer = 0,    // [Allgemein] WinAmpPfad
    SettingReference = 1, // [Synchronizer] Referenzverzeichnis
    SettingTarget = 2,    // [Synchronizer] Zielverzeichnis
};

// ProgramFolder() followed by "\optionen.ini".
std::string SettingsFilePath();
// The stored value, or the empty text when the file, section or key is missing.
std::string ReadSetting(SettingId id);
// What the user is told when a value could not be stored.
inline constexpr char kSettingNotSaved[] =
    "Die Einstellung konnte nicht gespeichert werden.\r\nDie bisherige Einstellung bleibt "
    "erhalten.";
// False when the value could not be stored; then the file is as it was.
bool WriteSetting(SettingId id, const std::string& value);
