// Every text the program shows its user, in one place, by window; the texts
// the program's design fixes stand here exactly as they must read. A window
// takes its texts from here; the lower layers hand over what happened (a
// failure kind, a path), and the window makes its message of it here.
// New texts go to the end of their group.
#pragma once
#include "Failure.h"

#include <string>
#include <utility>
#include <vector>

namespace texts {

// ---- Every window -----------------------------------------------------------
inline constexpr char kTitle[] = "Klingwerk";
inline constexpr char kNoIndex[] = "Es wurde kein Index gefunden.";

// Why a file could not be written, one line.
inline std::string WriteReason(platform::FailureKind why) {
    using platform::FailureKind;
    switch (why) {
    case FailureKind::None:
        return {};
    case FailureKind::NoRoom:
        return "Auf dem Laufwerk ist nicht genug Platz frei.";
    case FailureKind::NoAccess:
        return "Der Zugriff auf die Datei wurde verweigert.";
    case FailureKind::PathTooLong:
        return "Der Pfad der Datei ist zu lang.";
    case FailureKind::InUse:
        return "Die Datei wird von einem anderen Programm verwendet.";
    case FailureKind::NotFound:
        return "Der Ordner der Datei wurde nicht gefunden.";
    case FailureKind::Other:
        break;
    }
    return "Die Datei konnte nicht geschrieben werden.";
}

// Why a file could not be read, one line.
inline std::string ReadReason(platform::FailureKind why) {
    if (why == platform::FailureKind::NoRoom || why == platform::FailureKind::Other)
        return "Die Datei konnte nicht gelesen werden.";
    return WriteReason(why);
}

// What could not be written, where, why; and what was kept, if anything.
inline std::string NotWritten(const char* what, const std::string& path, platform::FailureKind why,
                              const char* kept) {
    std::string text = std::string(what) + ":\r\n" + path + "\r\n" + WriteReason(why);
    if (kept) text += std::string("\r\n") + kept;
    return text;
}

// A path the system handed over that the program cannot use without taking
// another name for it (shown with "?" for the letters the code page lacks).
inline std::string PathNotUsable(const std::string& shown) {
    return "Dieser Pfad lässt sich nicht verwenden:\r\n" + shown +
           "\r\nSein Name enthält Zeichen, die das Programm nicht darstellen kann, und das "
           "Laufwerk gibt ihm keinen kurzen Namen.";
}
// The start button of a form with long work, while the work runs (the index
// builder, the synchronizer).
inline constexpr char kRunCancel[] = "Abbrechen";

// ---- Main window: the counts and the search --------------------------------
inline constexpr char kSearchUnderStart[] = "Suchen unter";
inline constexpr char kHitsStart[] = "Suchergebnisse:";
inline constexpr char kNotCurrent[] =
    "Der Index ist nicht aktuell,\r\neine Datei wurde nicht gefunden";

// "Suchen unter 1523 MP3s und 12 M3Us"
inline std::string SearchUnder(long mp3s, long m3us) {
    return "Suchen unter " + std::to_string(mp3s) + " MP3s und " + std::to_string(m3us) + " M3Us";
}
// "Suchergebnisse : 3 MP3s und 1 M3Us gefunden"
inline std::string Hits(long mp3s, long m3us) {
    return "Suchergebnisse : " + std::to_string(mp3s) + " MP3s und " + std::to_string(m3us) +
           " M3Us gefunden";
}
// The index exists but cannot be read (held open by another program, a folder
// of that name).
inline std::string IndexNotReadable(const std::string& path, platform::FailureKind why) {
    return "Der Index kann nicht gelesen werden:\r\n" + path + "\r\n" + ReadReason(why);
}
inline std::string PassedOver(long count) {
    return (count == 1 ? std::string("1 Datei wurde übergangen")
                       : std::to_string(count) + " Dateien wurden übergangen") +
           ", weil ihr Laufwerk oder ihre Freigabe nicht erreichbar ist:";
}
// The month box at start.
inline constexpr char kMonthsAtStart[] = "1";

// ---- Main window: the hand-off to the player --------------------------------
inline constexpr char kPlayerNotFound[] = "MP3-Player nicht gefunden.\r\n"
                                          "Bitte unter Datei --> Optionen einstellen";
inline constexpr char kNotHandedOne[] = "Diese Datei wurde nicht an den MP3-Player übergeben:";
inline constexpr char kNotHandedMany[] = "Diese Dateien wurden nicht an den MP3-Player übergeben:";
inline constexpr char kNotHandedWhy[] =
    "Der MP3-Player ist eine Stapeldatei (.bat, .cmd): die Eingabeaufforderung würde das "
    "Prozentzeichen im Pfad durch anderen Text ersetzen.";

// ---- Main window: the tray icon -------------------------------------------
inline constexpr char kTrayTip[] = "Klingwerk";

// ---- Index builder -----------------------------------------------------------
inline constexpr char kIndexStart[] = "&Suchen";
inline constexpr char kIndexIdle[] = "bereit";
inline constexpr char kIndexRunning[] = "suche";
// "bleibt erhalten" only where there was an index to keep.
inline std::string IndexNotWritten(const std::string& path, platform::FailureKind why, bool kept) {
    return NotWritten("Der Index konnte nicht geschrieben werden", path, why,
                      kept ? "Der bisherige Index bleibt erhalten." : nullptr);
}
// The earlier index had to be read to keep its lines, and could not be.
inline std::string IndexNotWrittenUnread(const std::string& path, platform::FailureKind why) {
    return "Der Index konnte nicht geschrieben werden, weil der bisherige Index nicht gelesen "
           "werden kann:\r\n" +
           path + "\r\n" + ReadReason(why) + "\r\nDer bisherige Index bleibt erhalten.";
}
// The checked sources and the folders below them that could not be read; the
// earlier lines under them are kept.
inline std::string SourcesNotRead(const std::vector<std::string>& sources,
                                  const std::vector<std::string>& folders) {
    std::string text;
    if (!sources.empty())
        text += sources.size() == 1 ? "Diese Quelle konnte nicht gelesen werden:\r\n"
                                    : "Diese Quellen konnten nicht gelesen werden:\r\n";
    for (const std::string& source : sources)
        text += source + "\r\n";
    if (!folders.empty())
        text += folders.size() == 1 ? "Dieser Ordner konnte nicht gelesen werden:\r\n"
                                    : "Diese Ordner konnten nicht gelesen werden:\r\n";
    for (const std::string& folder : folders)
        text += folder + "\r\n";
    return text + "Ihre bisherigen Einträge bleiben im Index erhalten.";
}
// The files left out of the index, count in all, the first of them named by
// folder (folder, name as shown).
inline std::string FilesNotIndexed(long count,
                                   const std::vector<std::pair<std::string, std::string>>& first) {
    std::string text =
        count == 1 ? "1 Datei wurde nicht in den Index aufgenommen"
                   : std::to_string(count) + " Dateien wurden nicht in den Index aufgenommen";
    text += ", weil ihr Name oder Pfad sich nicht verwenden lässt:";
    std::string folder; // the folder named last
    for (const auto& [inFolder, name] : first) {
        if (inFolder != folder) text += "\r\n" + inFolder;
        folder = inFolder;
        text += "\r\n    " + name;
    }
    const long rest = count - static_cast<long>(first.size());
    if (rest > 0) text += "\r\nund " + std::to_string(rest) + " weitere";
    return text;
}

// ---- Synchronizer ------------------------------------------------------------
inline constexpr char kCopyFailed[] = "Fehler beim kopieren";

// The window, its checks and its run.
inline constexpr char kSyncStart[] = "Synchronisieren";
inline constexpr char kSyncIdle[] = "Bereit";
inline constexpr char kSyncChecking[] = "Prüfe ...";
inline constexpr char kSyncComparing[] = "Verzeichnisprüfung";
inline constexpr char kCopyTitle[] = "Kopieren";
inline constexpr char kReferenceMissing[] = "Das angegebende Referenzverzeichnis exisitiert nicht";
inline constexpr char kTargetMissing[] = "Das angegebende Zielverzeichnis exisitiert nicht";
inline constexpr char kSameFolderNames[] = "Die beiden Verzeichnisnamen dürfen nicht gleich sein";
inline constexpr char kFoldersNested[] = "Die beiden Verzeichnisse dürfen nicht ineinander liegen";
inline constexpr char kDevicePrefix[] =
    "Verzeichnisnamen der Form \\\\?\\ werden nicht unterstützt; bitte den Namen ohne \\\\?\\ "
    "angeben";
inline constexpr char kReferenceDiffers[] =
    "Das Referenzverzeichnis ist nicht mehr dasselbe Verzeichnis wie zu Beginn; im "
    "Zielverzeichnis wurde nichts mehr gelöscht";
inline constexpr char kTargetDiffers[] =
    "Das Zielverzeichnis ist nicht mehr dasselbe Verzeichnis "
    "wie zu Beginn; es wurde nichts mehr kopiert oder gelöscht";
inline constexpr char kReferenceEmpty[] = "Das Referenzverzeichnis ist leer.";
inline constexpr char kReferenceWithoutFiles[] =
    "Das Referenzverzeichnis enthält keine Datei, die abzugleichen wäre.";
inline constexpr char kNotMirrored[] =
    "Folgendes wurde nicht abgeglichen; darunter wurde im Zielverzeichnis nichts gelöscht:";

// "1 Datei", "2 Dateien"; "1 Verzeichnis", "2 Verzeichnisse".
inline std::string SyncFiles(long n) {
    return std::to_string(n) + (n == 1 ? " Datei" : " Dateien");
}
inline std::string SyncFolders(long n) {
    return std::to_string(n) + (n == 1 ? " Verzeichnis" : " Verzeichnisse");
}
// Why the question before the deletions is asked: most of the target goes.
inline std::string MostOfTheTarget(long going, long targetFiles) {
    return "Das sind " + std::to_string(going) + " von " + std::to_string(targetFiles) +
           " Dateien des Zielverzeichnisses.";
}
// The question before the first deletion, after its reason.
inline std::string DeleteQuestion(const std::string& why, long files, long folders) {
    return why + " Sollen im Zielverzeichnis " + SyncFiles(files) + " und " + SyncFolders(folders) +
           " gelöscht werden?";
}
// The last line of kNotMirrored's list when it names only the first ones.
inline std::string AndMoreNotMirrored(size_t more) {
    return "… und " + std::to_string(more) + " weitere";
}
// "Das Zielverzeichnis ist voll. Nicht kopiert wurden 8 Dateien (0,8 MB)."
inline std::string TargetFull(long files, unsigned long long bytes) {
    const unsigned long long tenths = (bytes * 10 + 524288) / 1048576;
    return "Das Zielverzeichnis ist voll. Nicht kopiert wurden " + SyncFiles(files) + " (" +
           std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " MB).";
}

// ---- MP3 list ----------------------------------------------------------------
inline constexpr char kListCaption[] = "Liste der MP3s";
inline constexpr char kSaveTitle[] = "Speichern";
inline constexpr char kSaveFilter[] = "Textdateien|*.txt";
inline constexpr char kNoPrinter[] = "Es wurde kein Drucker gefunden.\r\n"
                                     "Bitte einen Standarddrucker einrichten.";
inline constexpr char kNotPrinted[] = "Die Liste konnte nicht gedruckt werden.";
inline std::string ListNotSaved(const std::string& path, platform::FailureKind why) {
    return NotWritten("Die Liste konnte nicht gespeichert werden", path, why, nullptr);
}

// ---- Player options ----------------------------------------------------------
inline constexpr char kPlayerTitle[] = "MP3-Player auswählen";
inline constexpr char kPlayerFilter[] = "Anwendungen|*.exe";
// "bleibt erhalten" only where there was a value to keep.
inline std::string SettingNotSaved(const std::string& path, platform::FailureKind why, bool kept) {
    return NotWritten("Die Einstellung konnte nicht gespeichert werden", path, why,
                      kept ? "Die bisherige Einstellung bleibt erhalten." : nullptr);
}

} // namespace texts
