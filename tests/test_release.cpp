// The shipped exe as Windows reads it: its version resource carries the
// project's version, and its manifest asks for no rights.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string WindowsPath(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

struct Version {
    unsigned major = 0, minor = 0, patch = 0;
};

Version Parse(const char* text) {
    Version v;
    EXPECT_EQ(std::sscanf(text, "%u.%u.%u", &v.major, &v.minor, &v.patch), 3) << text;
    return v;
}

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
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    ASSERT_GE(fixedSize, sizeof(VS_FIXEDFILEINFO));
    const Version v = Parse(KLINGWERK_VERSION);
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
    HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << exe;
    std::string manifest;
    if (HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
        const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, res)));
        if (bytes) manifest.assign(bytes, SizeofResource(module, res));
    }
    FreeLibrary(module);
    ASSERT_FALSE(manifest.empty());
    const std::string lines[] = {
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        "name=\"Klingwerk\" version=\"" + std::string(KLINGWERK_VERSION) + ".0\"",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
    };
    for (const std::string& line : lines)
        EXPECT_NE(manifest.find(line), std::string::npos) << line << "\n" << manifest;
}
