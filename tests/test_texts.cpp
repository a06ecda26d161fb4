// The texts the program's design fixes, each exactly as the user must read
// it, against the catalogue every window takes its texts from.
#include "platform/Texts.h"

#include <gtest/gtest.h>

// Compares the texts shown to the user with literals written out here, so a changed wording fails
// until the table is changed too. The first test takes the fixed texts and those built from
// numbers. The other two follow a failed file operation in two halves: platform::FailureOf turns a
// Windows error code into a FailureKind, and WriteReason or ReadReason turns that kind into a
// sentence.
TEST(Texts, TheFixedTextsStandExactly) {
    struct Case {
        // A std::string makes EXPECT_EQ compare the characters; two const char* would be compared
        // by address. It also holds the built texts, such as SearchUnder(1523, 12), whose number
        // appears without a thousands separator.
        std::string catalogue;
        const char* fixed;
    } cases[] = {
        {texts::kTitle, "Klingwerk"},
        {texts::kNoIndex, "Es wurde kein Index gefunden."},
        {texts::kSearchUnderStart, "Suchen unter"},
        {texts::SearchUnder(0, 0), "Suchen unter 0 MP3s und 0 M3Us"},
        {texts::SearchUnder(1523, 12), "Suchen unter 1523 MP3s und 12 M3Us"},
        {texts::kHitsStart, "Suchergebnisse:"},
        {texts::Hits(1, 0), "Suchergebnisse : 1 MP3s und 0 M3Us gefunden"},
        {texts::kNotCurrent, "Der Index ist nicht aktuell,\r\neine Datei wurde nicht gefunden"},
        {texts::kMonthsAtStart, "1"},
        {texts::kTrayTip, "Klingwerk"},
        {texts::kIndexStart, "&Suchen"},
        {texts::kIndexIdle, "bereit"},
        {texts::kIndexRunning, "suche"},
        {texts::kRunCancel, "Abbrechen"},
        {texts::kCopyFailed, "Fehler beim kopieren"},
        {texts::kCopyTitle, "Kopieren"},
        {texts::kSyncStart, "Synchronisieren"},
        {texts::kRunCancel, "Abbrechen"},
        {texts::kSyncIdle, "Bereit"},
        {texts::kSyncChecking, "Prüfe ..."},
        {texts::kSyncComparing, "Verzeichnisprüfung"},
        {texts::kReferenceMissing, "Das angegebende Referenzverzeichnis exisitiert nicht"},
        {texts::kTargetMissing, "Das angegebende Zielverzeichnis exisitiert nicht"},
        {texts::kSameFolderNames, "Die beiden Verzeichnisnamen dürfen nicht gleich sein"},
        {texts::kListCaption, "Liste der MP3s"},
        {texts::kSaveTitle, "Speichern"},
        {texts::kSaveFilter, "Textdateien|*.txt"},
        {texts::kPlayerTitle, "MP3-Player auswählen"},
        {texts::kPlayerFilter, "Anwendungen|*.exe"},
        {texts::kPlayerNotFound,
         "MP3-Player nicht gefunden.\r\nBitte unter Datei --> Optionen einstellen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.catalogue, c.fixed);
}

TEST(Texts, EachReasonIsItsOwnLine) {
    using platform::FailureKind;
    // The two sentences differ only for NoRoom and Other. A full drive is no reason for a failed
    // read, so ReadReason gives NoRoom the same general sentence as Other.
    struct Case {
        FailureKind why;
        const char* write;
        const char* read;
    } cases[] = {
        {FailureKind::NoRoom, "Auf dem Laufwerk ist nicht genug Platz frei.",
         "Die Datei konnte nicht gelesen werden."},
        {FailureKind::NoAccess, "Der Zugriff auf die Datei wurde verweigert.",
         "Der Zugriff auf die Datei wurde verweigert."},
        {FailureKind::PathTooLong, "Der Pfad der Datei ist zu lang.",
         "Der Pfad der Datei ist zu lang."},
        {FailureKind::InUse, "Die Datei wird von einem anderen Programm verwendet.",
         "Die Datei wird von einem anderen Programm verwendet."},
        {FailureKind::NotFound, "Der Ordner der Datei wurde nicht gefunden.",
         "Der Ordner der Datei wurde nicht gefunden."},
        {FailureKind::Other, "Die Datei konnte nicht geschrieben werden.",
         "Die Datei konnte nicht gelesen werden."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts::WriteReason(c.why), c.write);
        EXPECT_EQ(texts::ReadReason(c.why), c.read);
    }
    // None is the one kind with no sentence: the result is empty, so a text built with it gains no
    // reason.
    EXPECT_EQ(texts::WriteReason(FailureKind::None), "");
}

TEST(Texts, TheSystemsErrorCodesGiveTheirReasons) {
    using platform::FailureKind;
    // Several codes may share a kind, as the two for a full disk do. ERROR_SUCCESS gives Other and
    // not None: a failure that left no code behind still gets the general sentence, where None
    // would give an empty one.
    struct Case {
        DWORD err;
        FailureKind why;
    } cases[] = {
        {ERROR_DISK_FULL, FailureKind::NoRoom},
        {ERROR_HANDLE_DISK_FULL, FailureKind::NoRoom},
        {ERROR_ACCESS_DENIED, FailureKind::NoAccess},
        {ERROR_WRITE_PROTECT, FailureKind::NoAccess},
        {ERROR_SHARING_VIOLATION, FailureKind::InUse},
        {ERROR_LOCK_VIOLATION, FailureKind::InUse},
        {ERROR_FILENAME_EXCED_RANGE, FailureKind::PathTooLong},
        {ERROR_PATH_NOT_FOUND, FailureKind::NotFound},
        {ERROR_SUCCESS, FailureKind::Other},
        {ERROR_INVALID_NAME, FailureKind::Other},
    };
    // The code is printed as a number because the table carries no names; a failing
    // ERROR_ACCESS_DENIED row shows 5.
    for (const Case& c : cases)
        EXPECT_EQ(platform::FailureOf(c.err), c.why) << c.err;
}
