// The player options stored on a full disk: the program folder lies on the
// small drive V:.
#include "TestSupport.h"

#include "App.h"
#include "dialogs/frmPfad.h"
#include "res/resource.h"
#include "storage/Settings.h"
#include "platform/Process.h"

using namespace kwtest;

namespace {

class SettingsOnTheSmallDrive : public ::testing::Test {
  protected:
    void SetUp() override {
        drive = SmallDrive();
        if (drive.empty()) GTEST_SKIP() << "no small drive";
        folder = drive + "\\Klingwerk";
        RemoveTree(folder);
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        platform::SetProgramFolderForTests(folder);
        platform::SetEndProgramHook([] {});
    }
    void TearDown() override {
        App::Get().CloseAllForTests();
        platform::SetEndProgramHook(nullptr);
        platform::SetProgramFolderForTests("");
        if (!folder.empty()) RemoveTree(folder);
    }
    std::string Ini() const { return folder + "\\optionen.ini"; }
    frmPfad* Options() {
        App::Get().ShowPathWindow();
        return App::Get().PathWindow();
    }
    // Types the path into "MP3-Player" and presses OK.
    void TypeAndOk(frmPfad* f, const std::string& path) {
        SetWindowTextA(f->Item(IDC_PFAD_TXTMP3PLAYER), path.c_str());
        Click(f->Item(IDC_PFAD_CMDOK));
    }

    std::string drive, folder;
    MessageBoxRecorder boxes;
};

// All three keys, with comments and a section of someone else's, just under
// one block of 4,096 bytes.
std::string FullSettings() {
    std::string text = "; von Hand\r\n"
                       "[Allgemein]\r\n"
                       "WinAmpPfad=C:\\Programme\\Winamp\\winamp.exe\r\n"
                       "[Fremd]\r\n"
                       "x=1\r\n"
                       "[Synchronizer]\r\n"
                       "Referenzverzeichnis=D:\\";
    const std::string tail = "\r\nZielverzeichnis=Z:\\Sicherung\\Musik\r\n";
    text += std::string(4090 - text.size() - tail.size(), 'r') + tail;
    return text;
}

} // namespace

TEST_F(SettingsOnTheSmallDrive, AFailedWriteIsToldAndLosesNoKey) {
    const std::string before = FullSettings();
    ASSERT_LT(before.size(), 4096u);
    // No room at all: the copy cannot be made. One block: the copy fits, the
    // longer file written into it is cut off after its first block, and the
    // profile functions report success all the same.
    for (ULONGLONG left : {0ull, 4096ull}) {
        SCOPED_TRACE(left);
        WriteFile(Ini(), before);
        boxes.calls.clear();
        frmPfad* f = Options();
        ASSERT_NE(f, nullptr);
        const std::string typed = "C:\\Programme\\Ein anderer Spieler mit langem Namen\\" +
                                  std::string(120, 's') + ".exe";
        {
            DiskFiller full(drive, left);
            TypeAndOk(f, typed);
        }
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, "Die Einstellung konnte nicht gespeichert werden:\r\n" +
                                           Ini() +
                                           "\r\nAuf dem Laufwerk ist nicht genug Platz frei.\r\n"
                                           "Die bisherige Einstellung bleibt erhalten.");
        EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
        ASSERT_EQ(App::Get().PathWindow(), f); // still open, with the typed path
        EXPECT_EQ(Text(f->Item(IDC_PFAD_TXTMP3PLAYER)), typed);
        EXPECT_EQ(ReadFile(Ini()), before);
        EXPECT_FALSE(FileExists(Ini() + ".tmp"));

        // With room again the same OK stores it.
        Click(f->Item(IDC_PFAD_CMDOK));
        EXPECT_EQ(App::Get().PathWindow(), nullptr);
        EXPECT_EQ(ReadSetting(SettingPlayer), typed);
        EXPECT_EQ(ReadSetting(SettingTarget), "Z:\\Sicherung\\Musik");
    }
}

TEST_F(SettingsOnTheSmallDrive, ASoundWriteKeepsEveryKeyCommentsAndOtherSections) {
    const std::string before = FullSettings();
    WriteFile(Ini(), before);
    DiskFiller almostFull(drive, 3 * 4096);
    TypeAndOk(Options(), "C:\\Spieler\\neu.exe");
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(App::Get().PathWindow(), nullptr);
    const std::string after = ReadFile(Ini());
    EXPECT_EQ(after, "; von Hand\r\n[Allgemein]\r\nWinAmpPfad=C:\\Spieler\\neu.exe\r\n" +
                         before.substr(before.find("[Fremd]")));
    EXPECT_EQ(ReadSetting(SettingPlayer), "C:\\Spieler\\neu.exe");
    EXPECT_EQ(ReadSetting(SettingTarget), "Z:\\Sicherung\\Musik");
    EXPECT_FALSE(FileExists(Ini() + ".tmp"));
}
