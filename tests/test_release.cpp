// The shipped exe as Windows reads it: its version resource carries the
// project's version, and its manifest asks for no rights.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Turns an absolute path of the build machine into one that Windows calls accept: /a/b.exe becomes
// Z:\a\b.exe. Wine by default maps Z: to the root of the host's file system.
std::string WindowsPath(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

struct Version {
    unsigned major = 0, minor = 0, patch = 0;
};

// A text with fewer than three numbers fails the test but does not stop it; the parts not read
// stay 0, so "1.2" gives 1, 2, 0.
Version Parse(const char* text) {
    Version v;
    EXPECT_EQ(std::sscanf(text, "%u.%u.%u", &v.major, &v.minor, &v.patch), 3) << text;
    return v;
}

// Looks a text up in the string table of one language and code page, which the eight hex digits
// name. "(missing)" tells an absent key from one that is there but empty. The value found points
// into block, so it is copied out.
std::string QueryText(const std::vector<char>& block, const std::string& key) {
    const std::string sub = "\\StringFileInfo\\040704E4\\" + key;
    char* value = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(block.data(), sub.c_str(), reinterpret_cast<void**>(&value), &size))
        return "(missing)";
    return size ? std::string(value) : std::string();
}

} // namespace

TEST(Release, VersionResourceNamesTheProjectVersion) {
    const std::string exe = WindowsPath(KLINGWERK_EXE);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u) << exe << ": " << GetLastError();
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The root query gives a pointer into block, not a copy, so block has to live as long as fixed
    // is read.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    ASSERT_GE(fixedSize, sizeof(VS_FIXEDFILEINFO));
    const Version v = Parse(KLINGWERK_VERSION);
    // Each DWORD holds two parts of 16 bits: version 1.2.3 must give 0x00010002 here and
    // 0x00030000 in the lower half, whose last part is 0.
    EXPECT_EQ(fixed->dwFileVersionMS, (v.major << 16) | v.minor);
    EXPECT_EQ(fixed->dwFileVersionLS, v.patch << 16);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    const struct {
        const char* key;
        std::string expected;
    } texts[] = {
        {"FileVersion", KLINGWERK_VERSION},
        {"ProductVersion", KLINGWERK_VERSION},
        {"ProductName", "Klingwerk"},
        {"LegalCopyright", "Copyright © 2026 die Klingwerk-Autoren, MIT-Lizenz"},
        {"OriginalFilename", "klingwerk.exe"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(QueryText(block, t.key), t.expected) << t.key;
}

TEST(Release, ManifestAsksForNoRightsAndCarriesTheVersion) {
    const std::string exe = WindowsPath(KLINGWERK_EXE);
    // Loaded as a data file, the exe is only mapped for its resources; none of its code runs.
    HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << exe;
    std::string manifest;
    if (HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
        const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, res)));
        // The resource need not end in a null, so its size sets the length. The copy must be made
        // before FreeLibrary, which ends the life of these bytes.
        if (bytes) manifest.assign(bytes, SizeofResource(module, res));
    }
    // Freed ahead of the assertion, which leaves the test at once when it fails.
    FreeLibrary(module);
    ASSERT_FALSE(manifest.empty());
    // The manifest wants four parts, so 1.2.3 is looked for as 1.2.3.0. The search is for exact
    // text: another order of attributes or other spacing fails too.
    const std::string lines[] = {
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        "name=\"Klingwerk\" version=\"" + std::string(KLINGWERK_VERSION) + ".0\"",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
    };
    for (const std::string& line : lines)
        EXPECT_NE(manifest.find(line), std::string::npos) << line << "\n" << manifest;
}

namespace {

// Binary mode keeps each CR and LF as stored, which the line end checks need. A file that cannot
// be opened reads as empty text.
std::string ReadAll(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

// Only text closed by CR LF becomes a line: "a\r\nb" gives just "a".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// An entry of the list with its continuation lines, by its first four words.
std::vector<std::string> EntryStarts(const std::vector<std::string>& lines) {
    std::vector<std::string> starts;
    for (const auto& line : lines) {
        // Lines that continue an entry do not begin with "- " and are passed over.
        if (line.rfind("- ", 0) != 0) continue;
        // Each round moves end to the space behind the next word. "- one two three four five"
        // stops at 20 and yields the 18 characters "one two three four". With fewer than four
        // words end becomes npos, and the rest of the line is taken.
        size_t end = 2;
        for (int words = 0; words < 4 && end != std::string::npos; ++words)
            end = line.find(' ', end + 1);
        starts.push_back(line.substr(2, end == std::string::npos ? end : end - 2));
    }
    return starts;
}

} // namespace

// The list of changes in the zip is plain text a Windows editor shows right.
TEST(Release, ChangelogInTheZipIsPlainTextInTheWindowsCodePageEachEntryOnce) {
    const std::string text = ReadAll(WindowsPath(KLINGWERK_CHANGELOG_TXT));
    ASSERT_FALSE(text.empty());
    // CR LF only, and CP1252: "Ä" is one byte, no UTF-8 pair.
    size_t bareLf = 0, bareCr = 0;
    // Each comparison adds 0 or 1. The tests of i come first so that a LF at the very start or a
    // CR at the very end counts as bare without reading beyond the text.
    for (size_t i = 0; i < text.size(); ++i) {
        bareLf += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
        bareCr += text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
    }
    EXPECT_EQ(bareLf, 0u);
    EXPECT_EQ(bareCr, 0u);
    EXPECT_EQ(text.rfind("\xC4nderungen\r\n", 0), 0u);
    // 0xC3 is the first byte of the UTF-8 pairs for the German umlauts and ß.
    EXPECT_EQ(text.find("\xC3"), std::string::npos) << "UTF-8 in the text";

    const std::vector<std::string> lines = Lines(text);
    bool named = false;
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_NE(line.rfind("#", 0), 0u);
        for (const char* mark : {"`", "**", "]("})
            EXPECT_EQ(line.find(mark), std::string::npos) << mark;
        // The whole line must match, so a heading for 1.2.30 does not pass for 1.2.3.
        named = named || line == "Version " KLINGWERK_VERSION;
    }
    EXPECT_TRUE(named) << "no heading for version " KLINGWERK_VERSION;

    std::vector<std::string> starts = EntryStarts(lines);
    // Without enough entries the search for doubles below would pass while proving little.
    ASSERT_GT(starts.size(), 10u);
    std::sort(starts.begin(), starts.end());
    // adjacent_find compares neighbours only, hence the sort. The message is built only on
    // failure, when there is a pair to point at.
    EXPECT_EQ(std::adjacent_find(starts.begin(), starts.end()), starts.end())
        << "an entry stands twice: " << *std::adjacent_find(starts.begin(), starts.end());
}
