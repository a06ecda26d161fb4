// The settings file optionen.ini: three values, read and written through the
// platform's profile functions on every call.
#pragma once
#include "storage/WholeFile.h"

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
// Why the value could not be stored (None when it was); then the file is as
// it was.
WriteFailure StoreSetting(SettingId id, const std::string& value);
// False when the value could not be stored.
bool WriteSetting(SettingId id, const std::string& value);
