// Files written whole before they take the old one's place, on the test
// command's small drive V:: the saved MP3 list through its window, and the
// reasons a failed write gives.
#include "DialogDriver.h"
#include "TestSupport.h"

#include "App.h"
#include "dialogs/frmListe.h"
#include "res/resource.h"
#include "storage/WholeFile.h"

using namespace kwtest;

namespace {

class SaveOnTheSmallDrive : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        drive = SmallDrive();
        if (drive.empty()) GTEST_SKIP() << "no small drive";
        folder = drive + "\\kw" + std::to_string(GetCurrentProcessId());
        RemoveTree(folder);
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    }
    void TearDown() override {
        if (!folder.empty()) RemoveTree(folder);
        AppTest::TearDown();
    }
    std::string drive, folder;
};

// An index of n MP3 lines, each name 40 characters long.
std::string IndexOf(int n, std::string& names) {
    std::string index;
    for (int i = 0; i < n; ++i) {
        std::string name = "Titel " + std::to_string(100000 + i) + std::string(23, 'x') + ".mp3";
        index += "C:\\Musik\\" + name + "\r\n";
        names += name + "\r\n";
    }
    return index;
}

} // namespace

TEST_F(SaveOnTheSmallDrive, AFailedSaveKeepsTheOldListAndSaysWhy) {
    std::string names;
    WriteIndex(IndexOf(2000, names)); // 84,000 bytes of names
    const std::string target = folder + "\\liste.txt";
    const std::string old(81053, 'a');
    WriteFile(target, old);
    App::Get().ShowListWindow();
    frmListe* l = App::Get().ListWindow();
    ASSERT_NE(l, nullptr);
    {
        DiskFiller full(drive, 8192);
        DialogDriver d("Speichern", DialogDriver::Choose(target));
        Click(l->Item(IDC_LISTE_CMDSPEICHERN));
        EXPECT_TRUE(d.SawDialog());
    }
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Die Liste konnte nicht gespeichert werden:\r\n" + target +
                                       "\r\nAuf dem Laufwerk ist nicht genug Platz frei.");
    EXPECT_EQ(ReadFile(target), old);
    EXPECT_FALSE(FileExists(target + ".tmp"));

    // With room again the same save replaces the list whole.
    boxes.calls.clear();
    DialogDriver d("Speichern", DialogDriver::Choose(target));
    Click(l->Item(IDC_LISTE_CMDSPEICHERN));
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(ReadFile(target), names);
    EXPECT_FALSE(FileExists(target + ".tmp"));
}

TEST_F(SaveOnTheSmallDrive, EachFailureKeepsTheFileAndNamesItsReason) {
    const std::string old = "alter Inhalt\r\n";
    const std::vector<std::string> lines(3000, std::string(100, 'z'));
    struct Case {
        const char* what;
        std::string path;
        ULONGLONG left; // room left on the small drive
        bool locked;    // another program holds the file without sharing
        WriteFailure why;
        const char* text;
    } cases[] = {
        {"no room", folder + "\\voll.txt", 4096, false, WriteFailure::NoRoom,
         "Auf dem Laufwerk ist nicht genug Platz frei."},
        {"no access", folder + "\\gesperrt.txt", 512 * 1024, true, WriteFailure::NoAccess,
         "Der Zugriff auf die Datei wurde verweigert."},
        // The copy beside it would need four characters more than a path may have.
        {"too long", folder + "\\" + std::string(MAX_PATH - folder.size() - 5, 'l'), 512 * 1024,
         false, WriteFailure::PathTooLong, "Der Pfad der Datei ist zu lang."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.path, old);
        HANDLE lock = c.locked ? CreateFileA(c.path.c_str(), GENERIC_READ, 0, nullptr,
                                             OPEN_EXISTING, 0, nullptr)
                               : INVALID_HANDLE_VALUE;
        WriteFailure why;
        {
            DiskFiller filler(drive, c.left);
            why = ReplaceWithLines(c.path, lines);
        }
        if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(WriteFailureText(why), c.text);
        EXPECT_EQ(ReadFile(c.path), old);
        EXPECT_FALSE(FileExists(c.path + ".tmp"));
    }
}
