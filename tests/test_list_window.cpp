// The MP3 list window: filling, saving through the real save dialog, and
// printing for real on a PostScript printer of the test prefix.
#include "DialogDriver.h"
#include "TestSupport.h"

#include "App.h"
#include "app/frmMain.h"
#include "dialogs/frmListe.h"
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
