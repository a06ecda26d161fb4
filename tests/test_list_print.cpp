// Printing the MP3 list for real: a PostScript printer of the test prefix
// whose jobs end up as text that a test can read.
#include "DialogDriver.h"
#include "TestSupport.h"

#include "App.h"
#include "dialogs/frmListe.h"
#include "platform/CodePage.h"
#include "res/resource.h"

#include <winspool.h>

#include <cstdio>

using namespace kwtest;

namespace {

std::string Utf8(const std::string& cp1252) {
    std::wstring w(cp1252.size(), L'\0');
    int n = MultiByteToWideChar(1252, 0, cp1252.data(), static_cast<int>(cp1252.size()), w.data(),
                                static_cast<int>(w.size()));
    std::string out(static_cast<size_t>(n) * 3, '\0');
    int m = WideCharToMultiByte(CP_UTF8, 0, w.data(), n, out.data(), static_cast<int>(out.size()),
                                nullptr, nullptr);
    out.resize(static_cast<size_t>(m));
    return out;
}

size_t Count(const std::string& hay, const std::string& needle) {
    size_t n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1))
        ++n;
    return n;
}

} // namespace

class MP3List : public AppTest {
  protected:
    frmListe* Open() {
        App::Get().ShowListWindow();
        frmListe* l = App::Get().ListWindow();
        EXPECT_NE(l, nullptr);
        return l;
    }
};

// ---- Printing -----------------------------------------------------------------

namespace {

const char kPrinter[] = "Klingwerk Testdrucker";

// A PostScript printer on LPT1: with Wine's own driver, made once in the
// prefix and then kept; it becomes the default printer.
void EnsureTestPrinter() {
    HANDLE p = nullptr;
    if (!OpenPrinterA(const_cast<char*>(kPrinter), &p, nullptr)) {
        HMODULE ws = LoadLibraryExA("winspool.drv", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(ws, nullptr);
        HRSRC res = FindResourceA(ws, MAKEINTRESOURCEA(1), "PPDFILE");
        ASSERT_NE(res, nullptr);
        const char* bytes = static_cast<const char*>(LockResource(LoadResource(ws, res)));
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        const std::string ppd = std::string(tmp) + "klingwerk-test.ppd";
        WriteFile(ppd, std::string(bytes, SizeofResource(ws, res)));
        FreeLibrary(ws);

        DRIVER_INFO_3A di{};
        di.cVersion = 3;
        di.pName = const_cast<char*>(kPrinter);
        di.pDriverPath = const_cast<char*>("wineps.drv");
        di.pDataFile = const_cast<char*>(ppd.c_str());
        di.pConfigFile = const_cast<char*>("wineps.drv");
        di.pDefaultDataType = const_cast<char*>("RAW");
        AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&di),
                            APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY);
        PRINTER_INFO_2A pi{};
        pi.pPrinterName = const_cast<char*>(kPrinter);
        pi.pPortName = const_cast<char*>("LPT1:");
        pi.pDriverName = const_cast<char*>(kPrinter);
        pi.pPrintProcessor = const_cast<char*>("WinPrint");
        pi.pDatatype = const_cast<char*>("RAW");
        p = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&pi));
        ASSERT_NE(p, nullptr);
    }
    ClosePrinter(p);
    SetDefaultPrinterA(kPrinter);
}

std::string UnixPath(const std::string& dosPath) {
    using Fn = char*(CDECL*)(const WCHAR*);
    auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!fn) return {};
    char* u = fn(platform::Wide(dosPath).c_str());
    if (!u) return {};
    std::string s(u);
    HeapFree(GetProcessHeap(), 0, u);
    return s;
}

void SetSpooler(const std::string& value) {
    HKEY key;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Printing\\Spooler", 0, nullptr, 0,
                    KEY_SET_VALUE, nullptr, &key, nullptr);
    RegSetValueExA(key, "LPT1:", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

const char kEndOfDocument[] = "=== Ende des Dokuments ===";

} // namespace

// Wine's spooler hands each print job on LPT1: to a shell command: it keeps
// the PostScript and appends the text Ghostscript reads out of it, then a
// line that marks the end of one document.
class MP3ListPrint : public MP3List {
  protected:
    void SetUp() override {
        MP3List::SetUp();
        EnsureTestPrinter();
        const std::string u = UnixPath(dir.Path());
        ASSERT_FALSE(u.empty());
        SetSpooler("|tee -a '" + u +
                   "/out.ps' | gs -q -dNOPAUSE -dBATCH -dSAFER "
                   "-sDEVICE=txtwrite -sOutputFile=- - >> '" +
                   u + "/text.txt'; echo '" + kEndOfDocument + "' >> '" + u + "/text.txt'");
    }
    void TearDown() override {
        SetSpooler("");
        MP3List::TearDown();
    }
    std::string Printed() const { return ReadFile(dir / "text.txt"); }
    size_t Documents() const { return Count(Printed(), kEndOfDocument); }
    bool WaitForDocuments(size_t n) const {
        return PumpUntil([&] { return Documents() >= n; }, 60000);
    }
};

TEST_F(MP3ListPrint, EachClickPrintsOneDocumentWithEveryName) {
    std::string index;
    std::vector<std::string> names;
    for (int i = 1; i <= 150; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Titel%03d.mp3", i);
        names.push_back(name);
        index += std::string("C:\\Musik\\") + name + "\r\n";
        if (i == 75) {
            names.push_back("Ärger über Öl.mp3");
            index += "C:\\Musik\\Ärger über Öl.mp3\r\n";
        }
    }
    WriteIndex(index);
    frmListe* l = Open();
    Click(l->Item(IDC_LISTE_CMDDRUCKEN));
    // Wine spools the job inside EndDoc: it is there when the click returns.
    EXPECT_EQ(Documents(), 1u);
    ASSERT_TRUE(WaitForDocuments(1));
    EXPECT_TRUE(boxes.calls.empty());
    const std::string text = Printed();
    size_t at = 0;
    for (const auto& n : names) { // each name once, in list order
        const size_t found = text.find(Utf8(n), at);
        ASSERT_NE(found, std::string::npos) << n;
        at = found + 1;
    }
    // 151 lines of 10 pt do not fit on one page.
    EXPECT_GE(Count(ReadFile(dir / "out.ps"), "%%Page:"), 2u);

    Click(l->Item(IDC_LISTE_CMDDRUCKEN));
    ASSERT_TRUE(WaitForDocuments(2));
    EXPECT_EQ(Documents(), 2u);
    EXPECT_EQ(Count(Printed(), "Titel150.mp3"), 2u);
}

TEST_F(MP3ListPrint, AnEmptyListPrintsNothing) {
    WriteIndex("C:\\nur.m3u\r\n");
    frmListe* l = Open();
    Click(l->Item(IDC_LISTE_CMDDRUCKEN));
    // A document is spooled within EndDoc (the test above finds it as soon as
    // the click returns), so none can still be on its way here.
    EXPECT_FALSE(FileExists(dir / "text.txt"));
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(MP3ListPrint, NoUsablePrinterIsReported) {
    WriteIndex("C:\\a.mp3\r\n");
    // The default printer names a printer that is gone.
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER,
                            "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    const char gone[] = "Abgebauter Drucker,winspool,LPT1:";
    RegSetValueExA(key, "Device", 0, REG_SZ, reinterpret_cast<const BYTE*>(gone), sizeof gone);
    frmListe* l = Open();
    Click(l->Item(IDC_LISTE_CMDDRUCKEN));
    SetDefaultPrinterA(kPrinter);
    RegCloseKey(key);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text,
              "Es wurde kein Drucker gefunden.\r\nBitte einen Standarddrucker einrichten.");
    EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_FALSE(FileExists(dir / "text.txt"));
}

namespace {

// While it lives, the spooler's folder of print jobs is a file: the spooler
// cannot make the job, and a document cannot be started on any printer.
class SpoolFolderBlocked {
  public:
    SpoolFolderBlocked() {
        char system[MAX_PATH];
        GetSystemDirectoryA(system, MAX_PATH);
        folder_ = std::string(system) + "\\spool\\printers";
        moved_ = MoveFileA(folder_.c_str(), (folder_ + ".weg").c_str()) != FALSE;
        if (moved_) WriteFile(folder_, "");
    }
    ~SpoolFolderBlocked() {
        if (!moved_) return;
        DeleteFileA(folder_.c_str());
        MoveFileA((folder_ + ".weg").c_str(), folder_.c_str());
    }
    bool Blocked() const { return moved_; }

  private:
    std::string folder_;
    bool moved_ = false;
};

} // namespace

TEST_F(MP3ListPrint, ADocumentThatCannotBeStartedIsReportedAsSuch) {
    WriteIndex("C:\\a.mp3\r\n");
    frmListe* l = Open();
    {
        SpoolFolderBlocked blocked;
        ASSERT_TRUE(blocked.Blocked());
        Click(l->Item(IDC_LISTE_CMDDRUCKEN));
    }
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Die Liste konnte nicht gedruckt werden."});
    EXPECT_FALSE(FileExists(dir / "text.txt"));
    // The printer is fine again.
    Click(l->Item(IDC_LISTE_CMDDRUCKEN));
    ASSERT_TRUE(WaitForDocuments(1));
    EXPECT_NE(Printed().find("a.mp3"), std::string::npos);
}

TEST_F(MP3ListPrint, MoreThan32767RowsAreListedSavedAndPrinted) {
    constexpr int kRows = 33000;
    std::string index, saved;
    index.reserve(kRows * 24);
    for (int i = 0; i < kRows; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "L%05d.mp3", i);
        index += std::string("C:\\M\\") + name + "\r\n";
        saved += std::string(name) + "\r\n";
    }
    WriteIndex(index);
    frmListe* l = Open();
    HWND list = l->Item(IDC_LISTE_LSTLISTE);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), kRows);

    DialogDriver d("Speichern", DialogDriver::Choose(dir / "alle.txt"));
    Click(l->Item(IDC_LISTE_CMDSPEICHERN));
    EXPECT_EQ(ReadFile(dir / "alle.txt"), saved);

    Click(l->Item(IDC_LISTE_CMDDRUCKEN));
    ASSERT_TRUE(WaitForDocuments(1));
    const std::string text = Printed();
    for (const char* n : {"L00000.mp3", "L32767.mp3", "L32768.mp3", "L32999.mp3"})
        EXPECT_NE(text.find(n), std::string::npos) << n;
    EXPECT_EQ(Count(text, ".mp3"), static_cast<size_t>(kRows));
}
