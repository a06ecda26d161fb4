// The MP3 list window: filling, saving through the real save dialog, and
// printing for real on a PostScript printer of the test prefix.
#include "DialogDriver.h"
#include "TestSupport.h"

#include "App.h"
#include "app/frmMain.h"
#include "dialogs/frmListe.h"
#include "platform/Failure.h"
#include "res/resource.h"

using namespace kwtest;

class MP3List : public AppTest {
  protected:
    frmListe* Open() {
        App::Get().ShowListWindow();
        frmListe* l = App::Get().ListWindow();
        EXPECT_NE(l, nullptr);
        return l;
    }
    std::vector<std::string> Rows(frmListe* l) { return ListRows(l->Item(IDC_LISTE_LSTLISTE)); }
    // Clicks Save and answers the dialog with `path`.
    void SaveAs(frmListe* l, const std::string& path) {
        DialogDriver d("Speichern", DialogDriver::Choose(path));
        Click(l->Item(IDC_LISTE_CMDSPEICHERN));
        EXPECT_TRUE(d.SawDialog());
        EXPECT_FALSE(d.HadToCancel());
    }
};

TEST_F(MP3List, ListsTheNamesOfTheMp3LinesInIndexOrder) {
    WriteIndex("C:\\Musik\\a.b\\Lied.mp3\r\n"
               "C:\\Musik\\Liste.M3U\r\n"
               "\r\n"
               "D:\\Rock\\Zwei.MP3\n"
               "Ohne Ordner.Mp3\r"
               "C:\\Andere\\Lied.mp3\r\n"
               "C:\\Musik\\Text.txt\r\n"
               "E:\\Ärger über Öl.mp3");
    frmListe* l = Open();
    EXPECT_EQ(Rows(l), (std::vector<std::string>{"Lied.mp3", "Zwei.MP3", "Ohne Ordner.Mp3",
                                                 "Lied.mp3", "Ärger über Öl.mp3"}));
    EXPECT_TRUE(boxes.calls.empty());
    HWND h = l->Hwnd();
    EXPECT_EQ(Text(h), "Liste der MP3s");
    EXPECT_NE(SendMessageA(h, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(LOWORD(SendMessageA(h, DM_GETDEFID, 0, 0)), IDC_LISTE_CMDSPEICHERN);
    EXPECT_EQ(GetWindow(h, GW_OWNER), App::Get().Owner());
}

TEST_F(MP3List, AnEmptyIndexGivesAnEmptyListWithoutAMessage) {
    WriteIndex("");
    EXPECT_TRUE(Rows(Open()).empty());
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(MP3List, AMissingIndexIsReportedAndTheMainCountsAreZeroed) {
    WriteIndex("C:\\a.mp3\r\n");
    App::Get().StartMain();
    frmMain* m = App::Get().Main();
    ASSERT_TRUE(DeleteFileA(IndexPath().c_str()));
    boxes.calls.clear();
    std::string labelAtBox;
    boxes.onBox = [&](const platform::MessageBoxCall&) {
        labelAtBox = Text(m->Item(IDC_MAIN_LBLSUCHBEGRIFF));
    };
    frmListe* l = Open();
    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Es wurde kein Index gefunden."});
    EXPECT_EQ(boxes.calls[0].title, "Klingwerk");
    EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(labelAtBox, "Suchen unter 1 MP3s und 0 M3Us"); // changed after the box
    EXPECT_EQ(Text(m->Item(IDC_MAIN_LBLSUCHBEGRIFF)), "Suchen unter 0 MP3s und 0 M3Us");
    EXPECT_TRUE(Rows(l).empty());
    EXPECT_TRUE(IsWindowVisible(l->Hwnd()));
}

TEST_F(MP3List, ShownAgainItKeepsItsListUntilItIsClosed) {
    WriteIndex("C:\\Eins.mp3\r\n");
    frmListe* l = Open();
    WriteIndex("C:\\Zwei.mp3\r\n");
    EXPECT_EQ(Open()->Hwnd(), l->Hwnd());
    EXPECT_EQ(Rows(l), std::vector<std::string>{"Eins.mp3"});
    SendMessageA(l->Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(App::Get().ListWindow(), nullptr);
    EXPECT_EQ(Rows(Open()), std::vector<std::string>{"Zwei.mp3"});
}

TEST_F(MP3List, SaveWritesExactlyTheRows) {
    WriteIndex("C:\\a\\Lied.mp3\r\nE:\\Ärger über Öl.mp3\r\nC:\\x.m3u\r\n");
    frmListe* l = Open();
    const std::string expected = "Lied.mp3\r\n\xC4rger \xFC"
                                 "ber \xD6l.mp3\r\n";

    SaveAs(l, dir / "neu");
    EXPECT_EQ(ReadFile(dir / "neu.txt"), expected); // the dialog adds .txt

    WriteFile(dir / "alt.txt", std::string(5000, 'x'));
    SaveAs(l, dir / "alt.txt"); // the dialog asks before replacing
    EXPECT_EQ(ReadFile(dir / "alt.txt"), expected);
    EXPECT_TRUE(boxes.calls.empty());
}

// A line of the index is text and may be far longer than any path: its row is
// saved whole (read back from the list without overrunning a buffer).
TEST_F(MP3List, ARowLongerThanAnyPathIsSavedWhole) {
    const std::string name = std::string(2000, 'x') + ".mp3";
    WriteIndex("C:\\a\\Lied.mp3\r\n" + name + "\r\n");
    frmListe* l = Open();
    SaveAs(l, dir / "lang.txt");
    EXPECT_EQ(ReadFile(dir / "lang.txt"), "Lied.mp3\r\n" + name + "\r\n");
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(MP3List, SaveOfAnEmptyListMakesAnEmptyFile) {
    WriteIndex("C:\\nur.m3u\r\n");
    frmListe* l = Open();
    WriteFile(dir / "leer.txt", "alter Inhalt");
    SaveAs(l, dir / "leer.txt");
    EXPECT_TRUE(FileExists(dir / "leer.txt"));
    EXPECT_EQ(ReadFile(dir / "leer.txt"), "");
}

TEST_F(MP3List, CancelledSaveWritesNothing) {
    WriteIndex("C:\\a.mp3\r\n");
    frmListe* l = Open();
    DialogDriver d("Speichern", DialogDriver::Cancel());
    Click(l->Item(IDC_LISTE_CMDSPEICHERN));
    EXPECT_TRUE(d.SawDialog());
    // The folder holds the index and nothing else.
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir / "*").c_str(), &fd);
    for (BOOL ok = h != INVALID_HANDLE_VALUE; ok; ok = FindNextFileA(h, &fd))
        if (fd.cFileName[0] != '.') names.push_back(fd.cFileName);
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
    EXPECT_EQ(names, std::vector<std::string>{"mp3s.txt"});
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(MP3List, ATargetThatCannotBeWrittenIsReported) {
    WriteIndex("C:\\a.mp3\r\n");
    frmListe* l = Open();
    const std::string target = dir / "gesperrt.txt";
    WriteFile(target, "bleibt");
    // Another program holds the file open without sharing.
    HANDLE lock = CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    SaveAs(l, target);
    CloseHandle(lock);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Die Liste konnte nicht gespeichert werden:\r\n" + target +
                                       "\r\nDer Zugriff auf die Datei wurde verweigert.");
    EXPECT_EQ(boxes.calls[0].title, "Klingwerk");
    EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(ReadFile(target), "bleibt");
}

namespace {

// The bytes of a file named in UTF-16, or "(none)".
std::string ReadWide(const std::wstring& path) {
    platform::FileHandle f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
    if (!f) return "(none)";
    std::string bytes;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(f.get(), buf, sizeof buf, &got, nullptr) && got > 0)
        bytes.append(buf, got);
    return bytes;
}

std::wstring Wide(const std::string& text) {
    std::wstring w(text.size(), L'\0');
    w.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, text.data(),
                                                     static_cast<int>(text.size()), w.data(),
                                                     static_cast<int>(w.size()))));
    return w;
}

// The names in a folder, "." and ".." left out.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    for (BOOL ok = h != INVALID_HANDLE_VALUE; ok; ok = FindNextFileA(h, &fd))
        if (std::string(fd.cFileName) != "." && std::string(fd.cFileName) != "..")
            names.push_back(fd.cFileName);
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
    return names;
}

} // namespace

// The answer "-1" of a cancelled dialog is no file name: nothing appears in
// the folder a relative name would go to.
TEST_F(MP3List, ACancelledSaveWritesNoFileInTheCurrentFolder) {
    WriteIndex("C:\\a.mp3\r\n");
    TempDir current;
    char old[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, old);
    ASSERT_TRUE(SetCurrentDirectoryA(current.Path().c_str()));
    frmListe* l = Open();
    DialogDriver d("Speichern", DialogDriver::Cancel());
    Click(l->Item(IDC_LISTE_CMDSPEICHERN));
    SetCurrentDirectoryA(old);
    EXPECT_TRUE(d.SawDialog());
    EXPECT_EQ(Names(current.Path()), std::vector<std::string>{});
    EXPECT_TRUE(boxes.calls.empty());
}

// The 8-bit dialog would hand back a look-alike ("Dvorák.txt" for
// "Dvořák.txt") and the list would replace that other file without a question.
TEST_F(MP3List, SaveUnderANameOutsideTheCodePageWritesExactlyThatFile) {
    WriteIndex("C:\\a.mp3\r\nC:\\b.mp3\r\n");
    struct Case {
        std::wstring name;
        std::string lookAlike;
    } cases[] = {
        {L"Dvo\x0159\x00E1k.txt", "Dvorák.txt"},
        {L"\x0141\x00F3d\x017A.txt", "Lódz.txt"},
    };
    frmListe* l = Open();
    for (const auto& c : cases) {
        const std::wstring target = Wide(dir.Path()) + L"\\" + c.name;
        WriteFile(dir / c.lookAlike, "anderer Inhalt");
        // The driver takes the list window for one more dialog: the second
        // save, onto the file the first one made, asks once more.
        int firstPrompts = 0;
        for (int round = 0; round < 2; ++round) {
            DialogDriver d("Speichern", DialogDriver::ChooseWide(target));
            Click(l->Item(IDC_LISTE_CMDSPEICHERN));
            EXPECT_TRUE(d.SawDialog());
            if (round == 0) firstPrompts = d.Prompts();
            EXPECT_EQ(d.Prompts(), firstPrompts + round);
            EXPECT_EQ(ReadWide(target), "a.mp3\r\nb.mp3\r\n");
            EXPECT_EQ(ReadFile(dir / c.lookAlike), "anderer Inhalt");
        }
    }
    EXPECT_TRUE(boxes.calls.empty()) << ::testing::PrintToString(boxes.Texts());
}

// Wine run as root may write everywhere: the platform's seam stands in for a
// folder without the right to make files. The reason is the system's, read
// before the clean-up of the copy that could not be made.
TEST_F(MP3List, ASaveIntoAFolderThatTakesNoNewFilesSaysAccessIsDenied) {
    WriteIndex("C:\\a.mp3\r\n");
    const std::string folder = dir / "Zu";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    frmListe* l = Open();
    platform::RefuseNewFilesInForTests(folder);
    SaveAs(l, folder + "\\liste.txt");
    platform::RefuseNewFilesInForTests("");
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Die Liste konnte nicht gespeichert werden:\r\n" + folder +
                                       "\\liste.txt\r\n"
                                       "Der Zugriff auf die Datei wurde "
                                       "verweigert."});
    EXPECT_EQ(Names(folder), std::vector<std::string>{});
}
