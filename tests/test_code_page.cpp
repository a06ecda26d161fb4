// The conversions between the code page and UTF-16 and UTF-8: which text each
// gives for what the code page cannot hold, and that the exact ones lose
// nothing.
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::wstring kCodePage = L"Grönemeyer – Männer €.mp3"; // all of it in CP1252
const std::string kCodePageBytes = "Gr\xF6nemeyer \x96 M\xE4nner \x80.mp3";

} // namespace

// A text the code page holds goes both ways unchanged; one it cannot hold is
// no exact text, shown with "?" for what it lacks, and given as the system's
// 8-bit calls give it (a look-alike where there is one).
TEST(TextConversions, EachSaysWhatBecomesOfWhatTheCodePageLacks) {
    struct Case {
        const char* name;
        std::wstring text;
        std::optional<std::string> exact;
        std::string shown;
        std::string asSystem;
    } cases[] = {
        {"empty", L"", std::string(), "", ""},
        {"ASCII", L"Track 01.mp3", std::string("Track 01.mp3"), "Track 01.mp3", "Track 01.mp3"},
        {"code page", kCodePage, kCodePageBytes, kCodePageBytes, kCodePageBytes},
        {"Cyrillic", L"\x042F\x0440.mp3", std::nullopt, "??.mp3", "??.mp3"},
        {"a letter with a look-alike", L"\x0100rvo", std::nullopt, "?rvo", "Arvo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ExactNarrow(c.text), c.exact);
        EXPECT_EQ(platform::ShownText(c.text), c.shown);
        EXPECT_EQ(platform::NarrowAsSystem(c.text), c.asSystem);
    }
}

TEST(TextConversions, WideAndUtf8GoBothWays) {
    EXPECT_EQ(platform::Wide(kCodePageBytes), kCodePage);
    EXPECT_EQ(platform::Wide(""), L"");
    const std::string utf8 = "Gr\xC3\xB6nemeyer \xE2\x80\x93 M\xC3\xA4nner \xE2\x82\xAC.mp3";
    EXPECT_EQ(platform::Utf8(kCodePage), utf8);
    EXPECT_EQ(platform::WideFromUtf8(utf8), kCodePage);
    EXPECT_EQ(platform::WideFromUtf8("a\xFF"
                                     "b"),
              L"a\xFFFD"
              L"b");
}
