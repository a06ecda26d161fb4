/*
 * Checks two parts of the storage code against real files in temporary folders: reading the lines
 * of an index file with the rules for a line's kind, name and existence, and storing settings in
 * an ini file. The index tests write exact bytes, read them back through ReadAll and compare whole
 * line lists, so a lost, split or extra line shows. The settings tests share a fixture that points
 * the program folder at a temporary one; they write through the settings functions and check the
 * result by reading it back, by the raw text, or by the Windows profile reader. Current folder,
 * program folder and file locks outlive a single call, so each test that changes one has to put it
 * back before the next step relies on it.
 */
#include "TestSupport.h"

#include "storage/IndexFile.h"
#include "storage/Settings.h"
#include "platform/Process.h"

#include <functional>

using namespace kwtest;

namespace {

// Collects every line until Next returns false. It does not look at OpenStatus, so tests about
// files that cannot be opened build an IndexReader themselves. The reader is gone when this
// returns, which lets callers write the same file name again for the next case.
std::vector<std::string> ReadAll(const std::string& path) {
    IndexReader r(path);
    std::vector<std::string> lines;
    std::string_view line;
    // A string_view does not own its characters, so each line is copied into a string before the
    // next call to Next.
    while (r.Next(line))
        lines.emplace_back(line);
    return lines;
}

// Makes a folder the current folder for the life of the object.
class CurrentFolder {
  public:
    explicit CurrentFolder(const std::string& path) {
        char buf[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, buf);
        // The old folder has to be taken before the switch below, as the destructor goes back to
        // it. The current folder belongs to the whole process, so objects of this class must end
        // in reverse order of their making.
        old_ = buf;
        SetCurrentDirectoryA(path.c_str());
    }
    ~CurrentFolder() { SetCurrentDirectoryA(old_.c_str()); }

  private:
    std::string old_;
};

// A drive letter the file system has no root for (Wine cannot make a drive
// that exists without a medium, so this stands in for one).
std::string DriveWithoutMedium() {
    // Tries Y down to D. C and Z are left out because the path tests expect both to exist.
    for (char c = 'Y'; c > 'C'; --c) {
        std::string root = std::string(1, c) + ":\\";
        if (GetDriveTypeA(root.c_str()) == DRIVE_NO_ROOT_DIR) return std::string(1, c);
    }
    // Empty when every letter tried has a root; the caller must check for that before building
    // paths from it.
    return {};
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int Occurrences(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
        ++n;
    return n;
}

} // namespace

// ---- The reading rules ---------------------------------------------------

TEST(IndexReader, LineEnds) {
    // CR LF, a lone CR and the end of the file each finish a line, but an end of file right after
    // a line end adds no empty one. In "a\r\r\nb" the first CR ends "a", and the second CR with
    // its LF ends an empty line, which gives "a", "", "b".
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"lone cr", "a\rb\r", {"a", "b"}},
        {"no final end", "a\r\nb", {"a", "b"}},
        {"empty lines kept for the reader", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"zero bytes", "", {}},
        {"only a line end", "\r\n", {""}},
        {"cr cr lf is one empty line more", "a\r\r\nb", {"a", "", "b"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir / "i.txt", c.bytes);
        EXPECT_EQ(ReadAll(dir / "i.txt"), c.lines) << c.name;
    }
}

TEST(IndexReader, MissingFileIsMissing) {
    TempDir dir;
    IndexReader r(dir / "nichtda.txt");
    EXPECT_EQ(r.OpenStatus(), IndexReader::Status::Missing);
    // Windows has separate error codes for a missing file and a missing folder on the way to it;
    // both must come out as Missing.
    IndexReader inMissingFolder(dir / "nichtda\\mp3s.txt");
    EXPECT_EQ(inMissingFolder.OpenStatus(), IndexReader::Status::Missing);
}

// The reader fills its buffer in chunks: lines that cross a chunk, a CR LF
// split between two chunks and lines far longer than a chunk must come out
// whole.
TEST(IndexReader, LongLinesAndChunkBorders) {
    TempDir dir;
    const std::string longLine(100000, 'x');
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 30; ++i) { // 3 MB: many chunks, a CR LF lands on a border somewhere
        // The number makes each line different, so a lost, doubled or swapped line fails the
        // comparison. Ten lines take 100007 bytes and twenty take 100008, with their ends, so the
        // position of the CR LF shifts against the chunks.
        std::string line = longLine + std::to_string(i) + ".mp3";
        bytes += line + "\r\n";
        expected.push_back(line);
    }
    bytes += longLine; // the last one without a line end
    expected.push_back(longLine);
    WriteFile(dir / "i.txt", bytes);
    EXPECT_EQ(ReadAll(dir / "i.txt"), expected);

    // A CR exactly at the end of the first 256 KiB, its LF the next byte.
    const size_t chunk = 1 << 18;
    // Bytes 0 to 262142 are 'a', the CR is byte 262143 and the LF byte 262144. A reader that
    // forgot the CR at the border would take the LF for another line end and return an empty line.
    // The longest permitted line must be at least 262143 characters, or this one would be passed
    // over.
    std::string edge(chunk - 1, 'a');
    edge += "\r\nb.mp3\r\n";
    WriteFile(dir / "e.txt", edge);
    EXPECT_EQ(ReadAll(dir / "e.txt"),
              (std::vector<std::string>{std::string(chunk - 1, 'a'), "b.mp3"}));
}

// A line longer than any path (a file of NUL bytes, a wrong file copied over
// the index) is passed over, also across chunks, and is never held whole.
TEST(IndexReader, ALineLongerThanAnyPathIsPassedOver) {
    // The limit itself is still accepted and one character more is not. Passing over a line must
    // also use up its own line end: in the last case the CR LF after the 'y' run belongs to that
    // run, so just the second CR LF yields an empty line between "a" and "c". A line without an
    // end is passed over up to the end of the file.
    const size_t bound = IndexReader::kLongestLine;
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"as long as a line may be",
         std::string(bound, 'x') + "\r\nb.mp3",
         {std::string(bound, 'x'), "b.mp3"}},
        {"one character more", std::string(bound + 1, 'x') + "\r\nb.mp3", {"b.mp3"}},
        {"NUL bytes across chunks",
         "a.mp3\r\n" + std::string(3 * bound, '\0') + "\r\nb.mp3\r\n",
         {"a.mp3", "b.mp3"}},
        {"the last line, without an end", "a.mp3\r\n" + std::string(bound + 1, 'x'), {"a.mp3"}},
        {"its CR LF split from the next line",
         "a\r" + std::string(bound + 5, 'y') + "\r\n\r\nc",
         {"a", "", "c"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir / "i.txt", c.bytes);
        EXPECT_EQ(ReadAll(dir / "i.txt"), c.lines) << c.name;
    }
}

// Why an index that is there cannot be read.
TEST(IndexReader, AFileThatCannotBeOpenedTellsWhy) {
    TempDir dir;
    WriteFile(dir / "i.txt", "a.mp3\r\n");
    // Share mode 0 refuses every other open until the handle is closed, so the reader below meets
    // a sharing violation.
    HANDLE lock =
        CreateFileA((dir / "i.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    // The reader must be built while the lock is held. Its status is asked after the lock is gone,
    // so it has to report what happened at opening, not the state of the file at the time of
    // asking.
    IndexReader held(dir / "i.txt");
    CloseHandle(lock);
    EXPECT_EQ(held.OpenStatus(), IndexReader::Status::Failed);
    EXPECT_EQ(held.Failure(), platform::FailureKind::InUse);
    // Windows refuses to open a folder as an ordinary file with access denied, so a folder in
    // place of the index reports NoAccess and not Missing.
    ASSERT_TRUE(CreateDirectoryA((dir / "mp3s.txt").c_str(), nullptr));
    IndexReader folder(dir / "mp3s.txt");
    EXPECT_EQ(folder.OpenStatus(), IndexReader::Status::Failed);
    EXPECT_EQ(folder.Failure(), platform::FailureKind::NoAccess);
    IndexReader fine(dir / "i.txt");
    EXPECT_EQ(fine.Failure(), platform::FailureKind::None);
}

TEST(IndexReader, BinaryAndTruncatedFiles) {
    TempDir dir;
    std::string binary;
    // As 7 is odd, each round holds all 256 byte values once, in a shifted order. That makes 16384
    // bytes with 64 CRs and 64 LFs, so the lines must add up to 16256 characters, NUL bytes
    // included.
    for (int round = 0; round < 64; ++round)
        for (int b = 0; b < 256; ++b)
            binary += static_cast<char>((b * 7 + round) & 0xFF);
    WriteFile(dir / "bin.txt", binary);
    // Every byte comes back except the line ends, and nothing is dropped.
    size_t total = 0;
    for (const auto& l : ReadAll(dir / "bin.txt"))
        total += l.size();
    size_t ends = 0;
    for (char c : binary)
        ends += (c == '\r' || c == '\n');
    EXPECT_EQ(total, binary.size() - ends);

    // A file cut off in the middle of a path still yields the rest as a line; the reader does not
    // judge whether it is a whole path.
    WriteFile(dir / "cut.txt", "C:\\a\\eins.mp3\r\nC:\\a\\zw");
    EXPECT_EQ(ReadAll(dir / "cut.txt"), (std::vector<std::string>{"C:\\a\\eins.mp3", "C:\\a\\zw"}));
}

// The kind comes from the very end of the line, without regard to case: a trailing blank or a
// further extension makes it Other, and so does ".mp3" in a folder name. The dot is required, but
// nothing has to stand before it. The display name is what follows the last backslash, which is
// empty for a line that ends in one.
TEST(IndexLine, KindAndDisplayName) {
    struct Case {
        std::string line;
        LineKind kind;
        std::string name;
    } cases[] = {
        {"D:\\Musik\\Live.Mp3", LineKind::Mp3, "Live.Mp3"},
        {"D:\\Listen\\best.m3u", LineKind::Playlist, "best.m3u"},
        {"\\\\server\\share\\Lied.MP3", LineKind::Mp3, "Lied.MP3"},
        {"ohne.mp3", LineKind::Mp3, "ohne.mp3"},
        {".mp3", LineKind::Mp3, ".mp3"},
        {"mp3", LineKind::Other, "mp3"},
        {"", LineKind::Other, ""},
        {"D:\\x.mp3 ", LineKind::Other, "x.mp3 "},
        {"D:\\x.mp3.txt", LineKind::Other, "x.mp3.txt"},
        {"D:\\Alben.mp3\\Straße.wav", LineKind::Other, "Straße.wav"},
        {"D:\\Ordner\\", LineKind::Other, ""},
        {"D:\\Hörbücher\\Kapitel.M3u", LineKind::Playlist, "Kapitel.M3u"},
    };
    platform::CaseTable cases_;
    for (const auto& c : cases) {
        EXPECT_EQ(KindOfLine(c.line, cases_), c.kind) << c.line;
        EXPECT_EQ(DisplayName(c.line), c.name) << c.line;
    }
}

TEST(CaseTable, UpperAndLowerByTheLocale) {
    platform::CaseTable t;
    // The sharp s has no single capital character to turn into, so it stays as it is.
    EXPECT_EQ(t.Upper(std::string_view("mozart äöü ß é")), "MOZART ÄÖÜ ß É");
    EXPECT_EQ(t.Lower(std::string_view("C:\\ÄRZTE")), "c:\\ärzte");
    EXPECT_EQ(t.Upper('\0'), '\0');
}

// ---- PathExists ----------------------------------------------------------

TEST(PathExists, PathToTest) {
    // A single letter from A to Z, in either case, gets ":\" and any two characters get "\", both
    // keeping their case. All other text is merely lowered: "C:" becomes "C:\", but "C:\" becomes
    // "c:\". The "{" is the character right after "z" and checks the upper border of the letters.
    struct Case {
        std::string text, tested;
    } cases[] = {
        {"C", "C:\\"},  {"c", "c:\\"},  {"C:", "C:\\"}, {"C:\\", "c:\\"},
        {"ab", "ab\\"}, {"a;", "a;\\"}, {"z:", "z:\\"}, {"{", "{"},
        {"", ""},       {"Ä", "ä"},     {"9", "9"},     {"D:\\Musik\\A.MP3", "d:\\musik\\a.mp3"},
    };
    platform::CaseTable t;
    for (const auto& c : cases)
        EXPECT_EQ(PathToTest(c.text, t), c.tested) << c.text;
}

TEST(PathExists, TextForms) {
    TempDir dir;
    WriteFile(dir / "Ordner\\Datei.MP3", "x");
    CreateDirectoryA((dir / "ab").c_str(), nullptr);
    TempDir empty;
    const std::string noMedium = DriveWithoutMedium();
    // With an empty letter the three cases below would test "", ":" and ":\" instead of a drive,
    // so the test stops here.
    ASSERT_FALSE(noMedium.empty());

    struct Case {
        std::string text;
        // Empty means that the case does not depend on the current folder. The relative "ab" is
        // tried in a folder that holds it and in one that does not, to show that the current
        // folder decides.
        std::string currentFolder;
        bool exists;
    } cases[] = {
        {"C", "", true},
        {"c", "", true},
        {"C:", "", true},
        {"C:\\", "", true},
        {"Z:\\", "", true}, // a root that is also a reparse point
        {"", "", false},
        {dir / "Ordner", "", true},
        {dir / "Ordner\\", "", true},
        {dir / "Ordner\\Datei.MP3", "", true},
        {dir / "ORDNER\\datei.mp3", "", true},
        {dir / "Ordner\\Fehlt.mp3", "", false},
        {dir / "Fehlt\\Datei.MP3", "", false},
        {"ab", dir.Path(), true},
        {"AB", dir.Path(), true},
        {"ab", empty.Path(), false},
        {noMedium, "", false},
        {noMedium + ":", "", false},
        {noMedium + ":\\", "", false},
        {"C:\\<>|", "", false},
    };
    for (const auto& c : cases) {
        if (c.currentFolder.empty()) {
            EXPECT_EQ(PathExists(c.text), c.exists) << "'" << c.text << "'";
        } else {
            // Lives for one case, so the old folder is back before the next one and before the
            // temporary folders go; Windows does not remove a folder that is a process's current
            // one.
            CurrentFolder cd(c.currentFolder);
            EXPECT_EQ(PathExists(c.text), c.exists) << "'" << c.text << "' in " << c.currentFolder;
        }
    }
}

// ---- Settings ------------------------------------------------------------

class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override { platform::SetProgramFolderForTests(dir.Path()); }
    // Runs before dir is destroyed, so no later test is left with the path of this test's folder.
    void TearDown() override { platform::SetProgramFolderForTests(""); }
    std::string Ini() const { return dir / "optionen.ini"; }
    // Asks Windows directly, so that a wrong section or key name cannot hide behind ReadSetting
    // using the same wrong name. The default text tells a missing key from an empty value.
    std::string Raw(const char* section, const char* key) const {
        char buf[2000] = {};
        GetPrivateProfileStringA(section, key, "(fehlt)", buf, sizeof buf, Ini().c_str());
        return buf;
    }
    TempDir dir;
};

TEST_F(SettingsFile, MissingFileReadsEmptyAndFirstWriteCreatesIt) {
    for (int id : {0, 1, 2})
        EXPECT_EQ(ReadSetting(static_cast<SettingId>(id)), "") << id;
    EXPECT_EQ(SettingsFilePath(), dir.Path() + "\\optionen.ini");
    // Reading alone must not create the file, so this has to be checked before the first write.
    EXPECT_FALSE(FileExists(Ini()));
    WriteSetting(SettingReference, "D:\\Musik");
    EXPECT_EQ(ReadFile(Ini()), "[Synchronizer]\r\nReferenzverzeichnis=D:\\Musik\r\n");
}

TEST_F(SettingsFile, SectionsAndKeys) {
    WriteSetting(SettingPlayer, "C:\\Programme\\Winamp\\winamp.exe");
    WriteSetting(SettingReference, "D:\\Referenz");
    WriteSetting(SettingTarget, "E:\\Ziel");
    // The second write must replace the first. The counts below would be 2 if it added another
    // key, or if the second key of a section opened that section anew.
    WriteSetting(SettingTarget, "E:\\Neues Ziel");
    EXPECT_EQ(ReadSetting(SettingPlayer), "C:\\Programme\\Winamp\\winamp.exe");
    EXPECT_EQ(ReadSetting(SettingReference), "D:\\Referenz");
    EXPECT_EQ(ReadSetting(SettingTarget), "E:\\Neues Ziel");
    // Read back by the platform's own reader, section and key as named.
    EXPECT_EQ(Raw("Allgemein", "WinAmpPfad"), "C:\\Programme\\Winamp\\winamp.exe");
    EXPECT_EQ(Raw("Synchronizer", "Referenzverzeichnis"), "D:\\Referenz");
    EXPECT_EQ(Raw("Synchronizer", "Zielverzeichnis"), "E:\\Neues Ziel");
    const std::string text = ReadFile(Ini());
    EXPECT_EQ(Occurrences(text, "[Synchronizer]"), 1);
    EXPECT_EQ(Occurrences(text, "Zielverzeichnis="), 1);
    WriteSetting(SettingPlayer, "");
    EXPECT_EQ(ReadSetting(SettingPlayer), "");
}

TEST_F(SettingsFile, ValuesWrittenByHand) {
    const std::string longValue(1500, 'v');
    WriteFile(Ini(), "; Kommentar\r\n[ALLGEMEIN]\r\nWinAmpPfad=\"C:\\Winamp\\winamp.exe\"\r\n"
                     "[Synchronizer]\r\nReferenzverzeichnis=" +
                         longValue + "\r\nZielverzeichnis=D:\\Zielordner ä\r\n[Fremd]\r\nx=1\r\n");
    struct Case {
        // A plain int, so that 7, which is no known setting, can be cast to SettingId. Reading it
        // gives an empty string, and writing it further down must leave no trace in the file.
        int id;
        std::string value;
    } cases[] = {
        {SettingPlayer, "C:\\Winamp\\winamp.exe"}, // quotes dropped, section case ignored
        {SettingReference, std::string(999, 'v')}, // the 1000-character buffer
        {SettingTarget, "D:\\Zielordner ä"},
        {7, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadSetting(static_cast<SettingId>(c.id)), c.value) << c.id;

    // A write keeps whatever else the file holds.
    WriteSetting(SettingTarget, "F:\\");
    WriteSetting(static_cast<SettingId>(7), "nichts");
    const std::string text = ReadFile(Ini());
    EXPECT_NE(text.find("; Kommentar"), std::string::npos);
    EXPECT_NE(text.find("[Fremd]\r\nx=1"), std::string::npos);
    EXPECT_EQ(text.find("nichts"), std::string::npos);
    EXPECT_EQ(ReadSetting(SettingTarget), "F:\\");
}

TEST_F(SettingsFile, GarbageFileReadsAndWritesSoundly) {
    std::string garbage;
    // As 31 is odd, each run of 256 bytes holds every value, NUL, CR and LF among them. The tail
    // adds a section without its closing bracket, a value without a key, a key without "=" and one
    // very long line.
    for (int i = 0; i < 20000; ++i)
        garbage += static_cast<char>((i * 31 + 7) & 0xFF);
    garbage += "\r\n[Allgemein\r\n=ohne Schluessel\r\nWinAmpPfad\r\n" + std::string(100000, 'g');
    WriteFile(Ini(), garbage);
    // What such a file yields is left open; the reads just have to stay within 999 characters, the
    // 1000-character buffer less its closing NUL. After a write the values must read back exactly.
    for (int id : {0, 1, 2})
        EXPECT_LE(ReadSetting(static_cast<SettingId>(id)).size(), 999u) << id;
    WriteSetting(SettingPlayer, "C:\\winamp.exe");
    WriteSetting(SettingTarget, "D:\\Ziel");
    EXPECT_EQ(ReadSetting(SettingPlayer), "C:\\winamp.exe");
    EXPECT_EQ(ReadSetting(SettingTarget), "D:\\Ziel");
}

TEST_F(SettingsFile, ASoundWriteKeepsEveryKeyAndWhatElseTheFileHolds) {
    const std::string longValue(1500, 'v');
    const std::string byHand = "; Kommentar\r\n"
                               "[Allgemein]\r\n"
                               "WinAmpPfad = \"C:\\Programme\\Winamp\\winamp.exe\" \r\n"
                               "ohne Wert\r\n"
                               "[Synchronizer]\r\n"
                               "Referenzverzeichnis=" +
                               longValue +
                               "\r\n"
                               "Zielverzeichnis=D:\\Ziel\r\n"
                               "[Fremd]\r\n"
                               "x=1\r\n";
    struct Case {
        SettingId id;
        // The two differ where reading changes the text: blanks at the ends and a pair of quotes
        // are dropped, and 1200 characters come back as 999.
        std::string value, readBack;
    } cases[] = {
        {SettingTarget, "E:\\Neues Ziel", "E:\\Neues Ziel"},
        {SettingTarget, "  E:\\mit Blanks  ", "E:\\mit Blanks"},
        {SettingTarget, "\"E:\\in Anführung\"", "E:\\in Anführung"},
        {SettingTarget, "", ""},
        {SettingReference, std::string(1200, 'w'), std::string(999, 'w')},
        {SettingPlayer, "C:\\Programme\\Winamp\\winamp.exe", "C:\\Programme\\Winamp\\winamp.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Each case starts from the same text, so no case sees what an earlier one wrote.
        WriteFile(Ini(), byHand);
        EXPECT_TRUE(WriteSetting(c.id, c.value));
        EXPECT_EQ(ReadSetting(c.id), c.readBack);
        const std::string text = ReadFile(Ini());
        EXPECT_NE(text.find("; Kommentar"), std::string::npos);
        EXPECT_NE(text.find("ohne Wert"), std::string::npos);
        EXPECT_NE(text.find("[Fremd]\r\nx=1"), std::string::npos);
        // The keys not written are as they were.
        if (c.id != SettingPlayer) {
            EXPECT_EQ(ReadSetting(SettingPlayer), "C:\\Programme\\Winamp\\winamp.exe");
        }
        if (c.id != SettingReference) {
            // Compared in the raw text because ReadSetting stops at 999 characters and would not
            // notice if a write had cut the 1500 stored ones.
            EXPECT_NE(text.find("Referenzverzeichnis=" + longValue + "\r\n"), std::string::npos);
        }
        if (c.id != SettingTarget) {
            EXPECT_EQ(ReadSetting(SettingTarget), "D:\\Ziel");
        }
        // The new text goes through a copy of this name, which must not be left behind after a
        // successful write.
        EXPECT_FALSE(FileExists(Ini() + ".tmp"));
    }
}

TEST_F(SettingsFile, AWriteThatCannotBeMadeLeavesTheFileAsItWas) {
    const std::string before = "[Allgemein]\r\nWinAmpPfad=C:\\alt.exe\r\n";
    WriteFile(Ini(), before);
    // Where the copy would go, a folder is in the way.
    ASSERT_TRUE(CreateDirectoryA((Ini() + ".tmp").c_str(), nullptr));
    EXPECT_FALSE(WriteSetting(SettingPlayer, "C:\\neu.exe"));
    // The folder has to go before the second half, so that the next write fails because of the
    // lock alone.
    RemoveDirectoryA((Ini() + ".tmp").c_str());
    EXPECT_EQ(ReadFile(Ini()), before);
    // Another program holds the file.
    HANDLE lock = CreateFileA(Ini().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteSetting(SettingPlayer, "C:\\neu.exe"));
    // The lock shuts out this test as well, so it must be closed before the file can be read back.
    CloseHandle(lock);
    EXPECT_EQ(ReadFile(Ini()), before);
    EXPECT_FALSE(FileExists(Ini() + ".tmp"));
    EXPECT_EQ(ReadSetting(SettingPlayer), "C:\\alt.exe");
}

TEST_F(SettingsFile, AFailedWriteTellsWhy) {
    const std::string before = "[Allgemein]\r\nWinAmpPfad=C:\\alt.exe\r\n";
    struct Case {
        const char* name;
        // Each case sets up its own obstacle and takes it away again. The lambdas work on the
        // fixture's folder and are called while the test runs, after the file has been written.
        std::function<void()> block, unblock;
        WriteFailure why;
    } cases[] = {
        {"a folder where the copy would go",
         [&] { CreateDirectoryA((Ini() + ".tmp").c_str(), nullptr); },
         [&] { RemoveDirectoryA((Ini() + ".tmp").c_str()); }, WriteFailure::NoAccess},
        {"a folder that takes no new files",
         [&] { platform::RefuseNewFilesInForTests(dir.Path()); },
         [] { platform::RefuseNewFilesInForTests(""); }, WriteFailure::NoAccess},
    };
    for (const auto& c : cases) {
        WriteFile(Ini(), before);
        c.block();
        // The result is kept and checked after unblock, so the obstacle is gone before the file is
        // read and before the next case writes it.
        const WriteFailure why = StoreSetting(SettingPlayer, "C:\\neu.exe");
        c.unblock();
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_EQ(ReadFile(Ini()), before) << c.name;
    }
    // Another program holds the file.
    HANDLE lock = CreateFileA(Ini().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_EQ(StoreSetting(SettingPlayer, "C:\\neu.exe"), WriteFailure::InUse);
    CloseHandle(lock);
    // The same write succeeds once the lock is closed, so an earlier failure must not stick.
    EXPECT_EQ(StoreSetting(SettingPlayer, "C:\\neu.exe"), WriteFailure::None);
}
