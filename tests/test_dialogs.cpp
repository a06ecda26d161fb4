// The open and save dialogs, driven for real, and the player options window.
#include "DialogDriver.h"
#include "TestSupport.h"

#include "App.h"
#include "dialogs/clsCommonDialogs.h"
#include "dialogs/frmListe.h"
#include "dialogs/frmPfad.h"
#include "platform/Failure.h"
#include "res/resource.h"
#include "storage/Settings.h"
#include "sync/frmSynchronizer.h"

#include <cstring>

using namespace kwtest;

namespace {
std::string Filter(const OPENFILENAMEA& ofn) {
    // The filter list runs up to its double NUL.
    const char* p = ofn.lpstrFilter;
    // n ends at the first NUL of the closing pair, and the two added below keep both in the
    // result. For "Anwendungen\0*.exe\0\0" n is 11 + 1 + 5 = 17 and the string has 19 characters.
    // The list must be there and end in two NULs, or the loop runs past it.
    size_t n = 0;
    while (p[n] || p[n + 1])
        ++n;
    return std::string(p, n + 2);
}
} // namespace

class CommonDialogs : public AppTest {};

// "-1" is the answer for "no file", so callers must compare with it before they take the text as a
// path.
TEST_F(CommonDialogs, CancelGivesMinusOneInBoth) {
    // The file buffer counts 255 with its closing NUL, which leaves 254 blanks when nothing was
    // written into it.
    const std::string blanks(254, ' ');
    {
        clsCommonDialogs c;
        // The driver has to stand before ShowOpen is called: the dialog is modal, and the call
        // comes back when the dialog has ended.
        DialogDriver d("Öffnen", DialogDriver::Cancel());
        EXPECT_EQ(c.ShowOpen(nullptr, "Öffnen", "Anwendungen|*.exe", 0, nullptr), "-1");
        EXPECT_TRUE(d.SawDialog());
        // A cancelled dialog leaves the record as it was handed over.
        const OPENFILENAMEA& r = c.Record();
        EXPECT_EQ(r.lpstrFile, blanks);
        EXPECT_EQ(r.lpstrFileTitle, blanks);
    }
    {
        clsCommonDialogs c;
        DialogDriver d("Speichern", DialogDriver::Cancel());
        EXPECT_EQ(c.ShowSave(nullptr, "Speichern", "Textdateien|*.txt", "txt", nullptr), "-1");
        EXPECT_TRUE(d.SawDialog());
        const OPENFILENAMEA& r = c.Record();
        EXPECT_EQ(r.lpstrFile, blanks);
    }
}

TEST_F(CommonDialogs, OpenReturnsTheChosenPathAndFillsTheRecord) {
    // The blank in the name shows that the path comes back whole, without quotes and not cut at
    // the blank.
    const std::string exe = dir / "Mein Player.exe";
    WriteFile(exe, "MZ");
    HWND owner = App::Get().Owner();
    clsCommonDialogs c;
    DialogDriver d("MP3-Player auswählen", DialogDriver::Choose(exe));
    EXPECT_EQ(c.ShowOpen(owner, "MP3-Player auswählen", "Anwendungen|*.exe", 0, dir.Path().c_str()),
              exe);
    EXPECT_EQ(d.FileType(), "Anwendungen");

    const OPENFILENAMEA& r = c.Record();
    // The size of the record without the fields that Windows 2000 added at its end.
    EXPECT_EQ(r.lStructSize, OPENFILENAME_SIZE_VERSION_400A);
    EXPECT_EQ(r.hwndOwner, owner);
    EXPECT_EQ(r.hInstance, GetModuleHandleA(nullptr));
    // The length is given because the text holds NULs; built from the literal alone, the string
    // would end after "Anwendungen".
    EXPECT_EQ(Filter(r), std::string("Anwendungen\0*.exe\0\0", 19));
    EXPECT_EQ(r.lpstrCustomFilter, nullptr);
    // Both sizes count the closing NUL, so a path may have 254 characters.
    // APathOf254CharactersFitsOneMoreDoesNot checks that limit.
    EXPECT_EQ(r.nMaxFile, 255u);
    EXPECT_EQ(r.nMaxFileTitle, 255u);
    EXPECT_STREQ(r.lpstrFileTitle, "Mein Player.exe");
    EXPECT_STREQ(r.lpstrInitialDir, dir.Path().c_str());
    EXPECT_STREQ(r.lpstrTitle, "MP3-Player auswählen");
    // The dialog may set further flags on its way back, so three are picked out.
    // OFN_OVERWRITEPROMPT is in the mask to show that opening does not ask about replacing.
    EXPECT_EQ(r.Flags & (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
              static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
    EXPECT_EQ(r.lpstrDefExt, nullptr);
    EXPECT_EQ(r.lpfnHook, nullptr);
    EXPECT_EQ(r.lpTemplateName, nullptr);
}

TEST_F(CommonDialogs, OpenRefusesAMissingFile) {
    clsCommonDialogs c;
    // The file is deliberately not created. OFN_FILEMUSTEXIST keeps the dialog open after its
    // message, so the driver has to cancel it, and the "-1" below is the answer to that cancel.
    DialogDriver d("Öffnen", DialogDriver::Choose(dir / "fehlt.exe", IDOK));
    EXPECT_EQ(c.ShowOpen(nullptr, "Öffnen", "Anwendungen|*.exe", 0, nullptr), "-1");
    EXPECT_GE(d.Prompts(), 1); // the dialog said the file is not there
    EXPECT_TRUE(d.HadToCancel());
}

// The extension is added where the typed name has none: "liste" becomes "liste.txt", while
// "liste.txt" does not become "liste.txt.txt".
TEST_F(CommonDialogs, SaveAppendsTxtAndAsksBeforeReplacing) {
    struct Case {
        const char* typed;
        const char* expected;
        bool exists;
    } cases[] = {
        {"liste", "liste.txt", false},
        {"liste.txt", "liste.txt", false},
        {"alt.txt", "alt.txt", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        // Written before the dialog opens, since the question about replacing depends on the file
        // being there when the name is confirmed.
        if (k.exists) WriteFile(dir / k.expected, "alt");
        clsCommonDialogs c;
        DialogDriver d("Speichern", DialogDriver::Choose(dir / k.typed));
        EXPECT_EQ(c.ShowSave(nullptr, "Speichern", "Textdateien|*.txt", "txt", nullptr),
                  dir / k.expected);
        // The second case also shows that ShowSave just names a file: had the first one created
        // "liste.txt", the dialog would ask here.
        EXPECT_EQ(d.Prompts(), k.exists ? 1 : 0);
        EXPECT_FALSE(d.HadToCancel());
        const OPENFILENAMEA& r = c.Record();
        EXPECT_EQ(r.lStructSize, OPENFILENAME_SIZE_VERSION_400A);
        // The counterpart of the check for opening: a file to be saved need not exist, so
        // OFN_FILEMUSTEXIST must be missing.
        EXPECT_EQ(r.Flags & (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
                  static_cast<DWORD>(OFN_OVERWRITEPROMPT));
        // The default extension is handed over without a dot; the dialog puts the dot in itself.
        EXPECT_STREQ(r.lpstrDefExt, "txt");
        EXPECT_EQ(Filter(r), std::string("Textdateien\0*.txt\0\0", 19));
        EXPECT_EQ(r.lpstrInitialDir, nullptr);
    }
}

// With its closing NUL a path of 254 characters fills the buffer of 255 exactly, and one of 255
// would need 256.
TEST_F(CommonDialogs, APathOf254CharactersFitsOneMoreDoesNot) {
    for (size_t length : {size_t{254}, size_t{255}}) {
        SCOPED_TRACE(length);
        // The 1 is the backslash between folder and name. With a folder of 50 characters, 254
        // leaves 203 for the name: 199 times "a" and ".exe". The test folder's own path must be
        // short enough that this does not fall below zero.
        const size_t nameLength = length - dir.Path().size() - 1;
        const std::string path = dir / (std::string(nameLength - 4, 'a') + ".exe");
        ASSERT_EQ(path.size(), length);
        WriteFile(path, "MZ");
        clsCommonDialogs c;
        DialogDriver d("Öffnen", DialogDriver::Choose(path, IDOK));
        EXPECT_EQ(c.ShowOpen(nullptr, "Öffnen", "Anwendungen|*.exe", 0, nullptr),
                  length == 254 ? path : std::string("-1"));
        // The dialog closed by itself for both lengths, so the "-1" for 255 does not come from a
        // cancel but from the path not fitting.
        EXPECT_FALSE(d.HadToCancel());
    }
}

// The tests reach the window through App, which hands out a plain pointer. After Ok or Cancel has
// closed the window they ask App again instead of using the old pointer.
class PlayerOptions : public AppTest {
  protected:
    frmPfad* Open() {
        App::Get().ShowPathWindow();
        frmPfad* f = App::Get().PathWindow();
        EXPECT_NE(f, nullptr);
        return f;
    }
    HWND Field(frmPfad* f) { return f->Item(IDC_PFAD_TXTMP3PLAYER); }
    std::string Ini() { return ReadFile(dir / "optionen.ini"); }
    // The keys are posted, not sent: a dialog turns Enter and Esc into its buttons while messages
    // are taken from the queue. A sent key would go straight to the edit field's procedure and run
    // nothing.
    void PressKey(HWND target, WPARAM key) {
        PostMessageA(target, WM_KEYDOWN, key, 0);
        PostMessageA(target, WM_KEYUP, key, 0);
        Pump();
    }
};

TEST_F(PlayerOptions, OpensWithTheStoredPathAndTheFocusOnTheField) {
    // Has to be stored before the window opens, because the field is filled at that moment.
    WriteSetting(SettingPlayer, "C:\\Programme\\Winamp\\winamp.exe");
    frmPfad* f = Open();
    HWND h = f->Hwnd();
    EXPECT_EQ(Text(h), "MP3-Player");
    EXPECT_EQ(Text(f->Item(IDC_PFAD_LBLMP3PLAYER)), "MP3-Player:");
    EXPECT_EQ(Text(Field(f)), "C:\\Programme\\Winamp\\winamp.exe");
    EXPECT_EQ(Text(f->Item(IDC_PFAD_CMDMP3PLAYER)), "Durchsuchen…");
    EXPECT_NE(SendMessageA(f->Item(IDC_PFAD_CMDMP3PLAYER), BM_GETIMAGE, IMAGE_ICON, 0), 0);
    EXPECT_EQ(Text(f->Item(IDC_PFAD_CMDOK)), "&Ok");
    EXPECT_EQ(Text(f->Item(IDC_PFAD_CMDABBRECHEN)), "&Abbrechen");
    // The answer carries a marker in its high word that a default button exists; the id is in the
    // low word.
    EXPECT_EQ(LOWORD(SendMessageA(h, DM_GETDEFID, 0, 0)), IDC_PFAD_CMDOK);
    EXPECT_NE(SendMessageA(h, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(GetWindow(h, GW_OWNER), App::Get().Owner());
    const LONG style = GetWindowLongA(h, GWL_STYLE);
    // None of the three bits may be set: the window has a fixed size and can be neither minimized
    // nor maximized.
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    // The focus may arrive only while messages are being handled, so this waits for it instead of
    // asking once.
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == Field(f); }));

    // The field stands at both ends to close the ring: five entries make four steps, the last from
    // Cancel back to the field.
    const int order[] = {IDC_PFAD_TXTMP3PLAYER, IDC_PFAD_CMDMP3PLAYER, IDC_PFAD_CMDOK,
                         IDC_PFAD_CMDABBRECHEN, IDC_PFAD_TXTMP3PLAYER};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_EQ(GetNextDlgTabItem(h, f->Item(order[i]), FALSE), f->Item(order[i + 1])) << i;
}

TEST_F(PlayerOptions, OkStoresTheFieldUnchanged) {
    // The first path leads to no file and is stored all the same: Ok does not check whether the
    // player exists.
    for (const char* text : {"D:\\Nicht da\\spieler.exe", ""}) {
        SCOPED_TRACE(text);
        // Written anew for each text, so that an Ok which stored nothing would be noticed by
        // "C:\alt.exe" coming back.
        WriteSetting(SettingPlayer, "C:\\alt.exe");
        frmPfad* f = Open();
        SetWindowTextA(Field(f), text);
        Click(f->Item(IDC_PFAD_CMDOK));
        EXPECT_EQ(App::Get().PathWindow(), nullptr);
        EXPECT_EQ(ReadSetting(SettingPlayer), text);
    }
}

TEST_F(PlayerOptions, EnterInTheFieldRunsOk) {
    frmPfad* f = Open();
    SetFocus(Field(f));
    SetWindowTextA(Field(f), "C:\\Winamp\\winamp.exe");
    PressKey(Field(f), VK_RETURN);
    EXPECT_EQ(App::Get().PathWindow(), nullptr);
    EXPECT_EQ(ReadSetting(SettingPlayer), "C:\\Winamp\\winamp.exe");
}

TEST_F(PlayerOptions, CancelEscAndTheCloseBoxStoreNothing) {
    WriteSetting(SettingPlayer, "C:\\alt.exe");
    // The whole file is compared, not just the player's entry, so a write that changed something
    // else in it would show too.
    const std::string before = Ini();
    enum Way { CancelButton, EscKey, CloseBox };
    for (Way way : {CancelButton, EscKey, CloseBox}) {
        SCOPED_TRACE(way);
        frmPfad* f = Open();
        SetWindowTextA(Field(f), "C:\\neu.exe");
        switch (way) {
        case CancelButton:
            Click(f->Item(IDC_PFAD_CMDABBRECHEN));
            break;
        case EscKey:
            SetFocus(Field(f));
            PressKey(Field(f), VK_ESCAPE);
            break;
        case CloseBox:
            // This is what a click on the close box sends; the default handling then makes
            // WM_CLOSE of it.
            SendMessageA(f->Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
        EXPECT_EQ(App::Get().PathWindow(), nullptr);
        EXPECT_EQ(Ini(), before);
    }
}

// Showing the window a second time must not fill the field again from the settings, or the typed
// text would be lost. After a cancel the window is a new one and shows the stored path.
TEST_F(PlayerOptions, ExistsOnceAndKeepsUnsavedEditsUntilClosed) {
    WriteSetting(SettingPlayer, "C:\\alt.exe");
    frmPfad* f = Open();
    HWND first = f->Hwnd();
    SetWindowTextA(Field(f), "C:\\getippt.exe");
    frmPfad* again = Open();
    EXPECT_EQ(again->Hwnd(), first);
    EXPECT_EQ(Text(Field(again)), "C:\\getippt.exe");

    Click(again->Item(IDC_PFAD_CMDABBRECHEN));
    frmPfad* fresh = Open();
    EXPECT_EQ(Text(Field(fresh)), "C:\\alt.exe");
}

TEST_F(PlayerOptions, BrowseFillsTheFieldOnlyWhenAFileWasChosen) {
    const std::string exe = dir / "Winamp Ä\\winamp.exe";
    WriteFile(exe, "MZ");
    WriteSetting(SettingPlayer, "C:\\alt.exe");
    const std::string before = Ini();
    frmPfad* f = Open();
    SetWindowTextA(Field(f), "C:\\getippt.exe");
    {
        DialogDriver d("MP3-Player auswählen", DialogDriver::Cancel());
        Click(f->Item(IDC_PFAD_CMDMP3PLAYER));
        EXPECT_TRUE(d.SawDialog());
        EXPECT_EQ(d.FileType(), "Anwendungen");
    }
    // A cancelled dialog answers "-1", which must not land in the field; the typed path stays, not
    // the stored one.
    EXPECT_EQ(Text(Field(f)), "C:\\getippt.exe");
    {
        DialogDriver d("MP3-Player auswählen", DialogDriver::Choose(exe));
        Click(f->Item(IDC_PFAD_CMDMP3PLAYER));
        EXPECT_TRUE(d.SawDialog());
    }
    EXPECT_EQ(Text(Field(f)), exe);
    EXPECT_EQ(Ini(), before); // browsing stores nothing
    Click(f->Item(IDC_PFAD_CMDOK));
    EXPECT_EQ(ReadSetting(SettingPlayer), exe);
}

TEST_F(PlayerOptions, ThePictureButtonHasANameATooltipAndAPictureOfItsSize) {
    frmPfad* f = Open();
    HWND button = f->Item(IDC_PFAD_CMDMP3PLAYER);
    EXPECT_EQ(Text(button), "Durchsuchen…");
    // With this style the button draws its picture alone, and its text remains for screen readers.
    EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_ICON, BS_ICON) << "the text is not drawn";
    EXPECT_EQ(TooltipText(button), "Durchsuchen…");
    HDC screen = GetDC(nullptr);
    // The expected width is worked out from the screen's own resolution, so the test holds at
    // other display scalings as well.
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(ButtonPictureWidth(button), platform::PictureSize(dpi));
}

TEST_F(PlayerOptions, AfterAPickTheFocusIsOnTheFieldAndEnterRunsOk) {
    const std::string exe = dir / "Winamp\\winamp.exe";
    WriteFile(exe, "MZ");
    frmPfad* f = Open();
    {
        DialogDriver d("MP3-Player auswählen", DialogDriver::Choose(exe));
        Click(f->Item(IDC_PFAD_CMDMP3PLAYER));
        ASSERT_TRUE(d.SawDialog());
    }
    // The click has put the focus on the picture button. If it stayed there, Enter would press
    // that button and open the picker again.
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == Field(f); }));
    // Goes to whatever has the focus, as a real key would, and not to the field by name.
    PressKey(GetFocus(), VK_RETURN);
    EXPECT_EQ(App::Get().PathWindow(), nullptr) << "Enter ran Ok, not the picker again";
    EXPECT_EQ(ReadSetting(SettingPlayer), exe);
}

// What a screen reader reads: a picture button's own text (its tooltip shows
// the same), and for a list without a text of its own the label before it.
TEST_F(PlayerOptions, ScreenReadersCanTellTheControlsApart) {
    App::Get().ShowSynchronizer();
    App::Get().ShowPathWindow();
    // The index must be there before the list window is shown, which takes its rows from it.
    WriteIndex("C:\\a.mp3\r\n");
    App::Get().ShowListWindow();
    HWND sync = App::Get().Synchronizer()->Hwnd();
    const struct {
        HWND button;
        const char* name;
    } buttons[] = {
        {GetDlgItem(sync, IDC_SYNC_CMDREFERENZVERZEICHNIS), "Referenz-Verzeichnis durchsuchen…"},
        {GetDlgItem(sync, IDC_SYNC_CMDZIELVERZEICHNIS), "Ziel-Verzeichnis durchsuchen…"},
        {App::Get().PathWindow()->Item(IDC_PFAD_CMDMP3PLAYER), "Durchsuchen…"},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(Text(b.button), b.name);
        EXPECT_EQ(TooltipText(b.button), b.name);
        EXPECT_NE(SendMessageA(b.button, BM_GETIMAGE, IMAGE_ICON, 0), 0) << b.name;
    }

    frmListe* l = App::Get().ListWindow();
    HWND list = l->Item(IDC_LISTE_LSTLISTE);
    // The window just before the list in the z-order, which for a dialog's controls is their order
    // in the template. That is where a screen reader looks for the name of a control without a
    // text, so nothing may be put between the two.
    HWND label = GetWindow(list, GW_HWNDPREV);
    ASSERT_NE(label, nullptr);
    char cls[16] = {};
    GetClassNameA(label, cls, sizeof cls);
    EXPECT_STRCASEEQ(cls, "Static");
    EXPECT_EQ(Text(label), "MP3s im Index:");
    RECT r;
    GetWindowRect(label, &r);
    EXPECT_TRUE(IsRectEmpty(&r)) << "the label takes no room";
    // The list is still the first stop of the tab order, and has the focus.
    EXPECT_EQ(GetNextDlgTabItem(l->Hwnd(), l->Item(IDC_LISTE_CMDDRUCKEN), FALSE), list);
    // The row shows the file name without its folder, though the index holds "C:\a.mp3".
    EXPECT_EQ(ListRows(list), std::vector<std::string>{"a.mp3"});
}

// ---- The settings file as an editor may have saved it ----------------------

namespace {

enum class Encoding { CodePage, Utf16Le, Utf16Be, Utf8 };

std::wstring WideOf(const std::string& text) {
    // One unit per byte is enough room, since no character takes more UTF-16 units than it has
    // bytes in the code page. The text is then cut to what was really written, and to nothing when
    // the conversion fails.
    std::wstring w(text.size(), L'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                      w.data(), static_cast<int>(w.size()));
    w.resize(static_cast<size_t>(n > 0 ? n : 0));
    return w;
}

std::string CodePageOf(const std::wstring& w) {
    // Two bytes per unit leave room for double-byte code pages too.
    std::string s(w.size() * 2, '\0');
    const int n = WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), s.data(),
                                      static_cast<int>(s.size()), nullptr, nullptr);
    s.resize(static_cast<size_t>(n > 0 ? n : 0));
    return s;
}

// The text (in the code page) as a file of that encoding, with its byte order mark.
std::string Encoded(const std::string& text, Encoding e) {
    const std::wstring w = WideOf(text);
    std::string out;
    switch (e) {
    case Encoding::CodePage:
        return text;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
        const bool big = e == Encoding::Utf16Be;
        // The mark is U+FEFF in the byte order of the file. The characters follow in the same
        // order: "ß", U+00DF, becomes DF 00 in little endian and 00 DF in big endian.
        out = big ? "\xFE\xFF" : "\xFF\xFE";
        for (wchar_t c : w) {
            const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
            out += big ? hi : lo;
            out += big ? lo : hi;
        }
        return out;
    }
    case Encoding::Utf8: {
        // A UTF-16 unit needs at most three bytes in UTF-8, and three more are kept free in front
        // for the mark. The conversion therefore writes from the fourth byte on, and the mark is
        // put in last.
        out.assign(w.size() * 3 + 3, '\0');
        const int n =
            WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data() + 3,
                                static_cast<int>(out.size() - 3), nullptr, nullptr);
        out.resize(static_cast<size_t>(n + 3));
        out.replace(0, 3, "\xEF\xBB\xBF");
        return out;
    }
    }
    return out;
}

// The file's text in the code page, when it is of that encoding; "(anders)"
// when its byte order mark is not that encoding's.
std::string Decoded(const std::string& bytes, Encoding e) {
    // Taken from Encoded, so that both directions agree on the marks. The code page has none, so
    // this comparison lets a file of any encoding through for it; there the search for texts with
    // umlauts tells the difference.
    const std::string bom = Encoded("", e);
    if (bytes.compare(0, bom.size(), bom) != 0) return "(anders)";
    if (e == Encoding::CodePage) return bytes;
    std::wstring w;
    if (e == Encoding::Utf8) {
        w.assign(bytes.size(), L'\0');
        const int n =
            MultiByteToWideChar(CP_UTF8, 0, bytes.data() + 3, static_cast<int>(bytes.size() - 3),
                                w.data(), static_cast<int>(w.size()));
        w.resize(static_cast<size_t>(n > 0 ? n : 0));
    } else {
        const bool big = e == Encoding::Utf16Be;
        // Starts behind the two bytes of the mark and leaves out a single byte at the end. The
        // casts matter: a signed char from 0x80 up would fill the upper bits with ones and spoil
        // the other half of the unit.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            w += static_cast<wchar_t>(static_cast<unsigned char>(bytes[big ? i + 1 : i]) |
                                      (static_cast<unsigned char>(bytes[big ? i : i + 1]) << 8));
    }
    return CodePageOf(w);
}

} // namespace

TEST_F(PlayerOptions, OkStoresIntoAFileOfEveryEncodingAndKeepsIt) {
    // The remark, the second section and the umlauts are there to be lost: a write that rebuilt
    // the file from known entries, or converted it wrongly, would fail the checks below.
    const std::string before = "; von Hand: Größe\r\n[Allgemein]\r\nWinAmpPfad=C:\\alt.exe\r\n"
                               "[Synchronizer]\r\nZielverzeichnis=D:\\Zielordner ä\r\n";
    const struct {
        const char* name;
        Encoding e;
    } cases[] = {{"8-bit", Encoding::CodePage},
                 {"UTF-16 LE", Encoding::Utf16Le},
                 {"UTF-16 BE", Encoding::Utf16Be},
                 {"UTF-8", Encoding::Utf8}};
    const std::string typed = "C:\\Spieler für Öl\\neu.exe";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All rounds share one fixture, so boxes from an earlier encoding must not count for this
        // one.
        boxes.calls.clear();
        WriteFile(dir / "optionen.ini", Encoded(before, c.e));
        frmPfad* f = Open();
        EXPECT_EQ(Text(Field(f)), "C:\\alt.exe");
        SetWindowTextA(Field(f), typed.c_str());
        Click(f->Item(IDC_PFAD_CMDOK));
        EXPECT_TRUE(boxes.calls.empty());
        EXPECT_EQ(App::Get().PathWindow(), nullptr);
        EXPECT_EQ(ReadSetting(SettingPlayer), typed);
        EXPECT_EQ(ReadSetting(SettingTarget), "D:\\Zielordner ä");
        // ReadSetting has shown that the program understands its own file; this looks at the
        // bytes. A file turned into another encoding with a different mark gives "(anders)", and
        // both searches fail.
        const std::string text = Decoded(Ini(), c.e);
        EXPECT_NE(text.find("WinAmpPfad=" + typed + "\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("; von Hand: Größe\r\n"), std::string::npos) << text;
        // The new text goes through this copy beside the file, which must not be left behind after
        // a successful write.
        EXPECT_FALSE(FileExists(dir / "optionen.ini.tmp"));
        App::Get().CloseAllForTests();
    }
}

TEST_F(PlayerOptions, AKeyWrittenTwiceCountsByItsFirstPlace) {
    // The window shows the first, and Ok replaces the first: the second one,
    // which no profile call reads, is no reason to refuse the write.
    WriteFile(dir / "optionen.ini",
              "[Allgemein]\r\nWinAmpPfad=C:\\erst.exe\r\nWinAmpPfad=C:\\zweit.exe\r\n");
    frmPfad* f = Open();
    EXPECT_EQ(Text(Field(f)), "C:\\erst.exe");
    SetWindowTextA(Field(f), "C:\\neu.exe");
    Click(f->Item(IDC_PFAD_CMDOK));
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(App::Get().PathWindow(), nullptr);
    EXPECT_EQ(ReadSetting(SettingPlayer), "C:\\neu.exe");
    EXPECT_EQ(Ini(), "[Allgemein]\r\nWinAmpPfad=C:\\neu.exe\r\nWinAmpPfad=C:\\zweit.exe\r\n");
}

TEST_F(PlayerOptions, ACopyLeftOverFromAnEarlierWriteLendsTheFileNothing) {
    // A run that ended half-way left its copy, and no settings file.
    WriteFile(dir / "optionen.ini.tmp", "[Synchronizer]\r\nZielverzeichnis=C:\\Fremd\r\n");
    frmPfad* f = Open();
    SetWindowTextA(Field(f), "C:\\neu.exe");
    Click(f->Item(IDC_PFAD_CMDOK));
    EXPECT_TRUE(boxes.calls.empty());
    // The exact content is compared, because text added to the old copy, or merged with it, would
    // bring its [Synchronizer] section along.
    EXPECT_EQ(Ini(), "[Allgemein]\r\nWinAmpPfad=C:\\neu.exe\r\n");
    EXPECT_EQ(ReadSetting(SettingTarget), "");
    EXPECT_FALSE(FileExists(dir / "optionen.ini.tmp"));
}

namespace {

std::wstring Widened(const std::string& text) {
    std::wstring w(text.size(), L'\0');
    w.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, text.data(),
                                                     static_cast<int>(text.size()), w.data(),
                                                     static_cast<int>(w.size()))));
    return w;
}

// The long name of what the 8-bit path names, or "(none)".
std::wstring LongNameOf(const std::string& path) {
    // The path must have a long name shorter than MAX_PATH; a failed call, as for a file that does
    // not exist, answers 0.
    wchar_t buf[MAX_PATH] = {};
    if (!GetLongPathNameW(Widened(path).c_str(), buf, MAX_PATH)) return L"(none)";
    return buf;
}

} // namespace

// A player picked in a folder the code page cannot name is stored in a form
// that names that very file (its short form), not the look-alike
// "Prehrávac", which here is another folder with another player.
TEST_F(PlayerOptions, APlayerPickedUnderANameOutsideTheCodePageIsStoredSoThatItNamesIt) {
    // The "e" is written as \x0065 because a hex escape takes all hex digits that follow:
    // "\x0159e" would be one number. The characters U+0159 and U+010D are the ones CP1252 lacks;
    // U+00E1 it has.
    const std::wstring folder = L"P\x0159\x0065hr\x00E1va\x010D";
    ASSERT_TRUE(MakeWideFolder(dir.Path(), folder.c_str()));
    ASSERT_TRUE(MakeWideFile(dir.Path(), (folder + L"\\player.exe").c_str(), "MZ"));
    // The decoy for a path converted by look-alikes. It has other content, so that reading the
    // stored path tells which of the two files it names.
    WriteFile(dir / "Prehrávac\\player.exe", "MZ anderer");
    const std::wstring picked = Widened(dir.Path()) + L"\\" + folder + L"\\player.exe";
    frmPfad* f = Open();
    {
        DialogDriver d("MP3-Player auswählen", DialogDriver::ChooseWide(picked));
        Click(f->Item(IDC_PFAD_CMDMP3PLAYER));
        EXPECT_TRUE(d.SawDialog());
        EXPECT_FALSE(d.HadToCancel());
    }
    const std::string shown = Text(Field(f));
    // Expanding the shown path must lead back to the folder's real name. This needs a volume that
    // gives files short names.
    EXPECT_EQ(LongNameOf(shown), picked) << shown;
    Click(f->Item(IDC_PFAD_CMDOK));
    EXPECT_EQ(App::Get().PathWindow(), nullptr);
    EXPECT_EQ(ReadSetting(SettingPlayer), shown);
    // Read through the 8-bit path, as the stored setting will be used; the look-alike's player
    // would give "MZ anderer".
    EXPECT_EQ(ReadFile(ReadSetting(SettingPlayer)), "MZ");
    EXPECT_TRUE(boxes.calls.empty()) << ::testing::PrintToString(boxes.Texts());
}

// Where and why, and "bleibt erhalten" only when a player was stored before.
TEST_F(PlayerOptions, AFailedOkSaysWhereAndWhy) {
    const std::string ini = dir / "optionen.ini";
    const std::string why = "\r\nDer Zugriff auf die Datei wurde verweigert.";
    struct Case {
        const char* before;
        std::string text;
    } cases[] = {
        {nullptr, "Die Einstellung konnte nicht gespeichert werden:\r\n" + ini + why},
        {"[Allgemein]\r\nWinAmpPfad=C:\\alt.exe\r\n",
         "Die Einstellung konnte nicht gespeichert werden:\r\n" + ini + why +
             "\r\nDie bisherige Einstellung bleibt erhalten."},
    };
    for (const auto& c : cases) {
        // The first case needs a folder without a settings file, or the message would rightly
        // mention the old setting.
        DeleteFileA(ini.c_str());
        if (c.before) WriteFile(ini, c.before);
        boxes.calls.clear();
        frmPfad* f = Open();
        SetWindowTextA(Field(f), "C:\\neu.exe");
        // Refused only now, as the settings file above is created in this same folder.
        platform::RefuseNewFilesInForTests(dir.Path());
        Click(f->Item(IDC_PFAD_CMDOK));
        platform::RefuseNewFilesInForTests("");
        // One box and no second one, with the whole text compared, so the last line of the message
        // is also proved absent where nothing was stored.
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(App::Get().PathWindow(), f) << "open still, with the typed path";
        // The failed write leaves no empty file where there was none, and does not remove the one
        // that was there.
        EXPECT_EQ(FileExists(ini), c.before != nullptr);
        // The window is still open with the typed path. Left open, it would be shown again in the
        // next case instead of a new one that reads the new file.
        App::Get().CloseAllForTests();
    }
}
