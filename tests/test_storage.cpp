#include "TestSupport.h"

#include "storage/IndexFile.h"
#include "storage/Settings.h"

using namespace kwtest;

namespace {

std::vector<std::string> ReadAll(const std::string& path) {
    IndexReader r(path);
    std::vector<std::string> lines;
    std::string_view line;
    while (r.Next(line))
        lines.emplace_back(line);
    return lines;
}

} // namespace

TEST(IndexReader, LineEnds) {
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
}

TEST(Settings, RoundTripAndMissing) {
    TempDir dir;
    platform::SetProgramFolderForTests(dir.Path());
    EXPECT_EQ(ReadSetting(SettingPlayer), "");
    WriteSetting(SettingReference, "D:\\Musik");
    EXPECT_EQ(ReadSetting(SettingReference), "D:\\Musik");
    platform::SetProgramFolderForTests("");
}
