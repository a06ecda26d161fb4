// The real folder browser under Wine, driven from a second thread.
#include "TestSupport.h"

#include "BrowserDriver.h"

using namespace kwtest;

namespace {

BOOL CALLBACK FindTitle(HWND child, LPARAM found) {
    char text[128] = {};
    GetWindowTextA(child, text, sizeof text);
    if (std::string(text) == "Bitte ein Verzeichnis wählen") *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

} // namespace

TEST(clsOrdnerAuswahl, CancelGivesTheEmptyText) {
    for (long options : {0L, 1L, 17L}) {
        clsOrdnerAuswahl picker;
        picker.options = options;
        BrowserDriver driver;
        EXPECT_EQ(driver.Browse(picker, CancelBrowser), "") << options;
        EXPECT_NE(driver.browser, nullptr) << "the browser was shown";
    }
}

TEST(clsOrdnerAuswahl, PickedFolderAndDriveRoot) {
    QuietFolder dir;
    CreateDirectoryA((dir / "Pop").c_str(), nullptr);
    // A folder path of 259 characters, the most a MAX_PATH buffer holds.
    std::string deep = dir / "Pop";
    while (deep.size() < 259) {
        size_t room = 259 - deep.size() - 1;
        deep += '\\';
        deep.append(room > 40 ? 30 : room, 'T');
        ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr)) << deep.size();
    }
    ASSERT_EQ(deep.size(), 259u);
    struct Case {
        long options;
        std::string pick, expected;
    } cases[] = {
        {0, dir / "Pop", dir / "Pop"},
        {17, dir / "Pop", dir / "Pop"},
        {1, dir / "Pop", dir / "Pop\\"},
        {0, "C:\\", "C:\\"},
        {17, "C:\\", "C:\\"},
        {1, "C:\\", "C:\\"},
        {0, deep, deep},
    };
    for (const auto& c : cases) {
        clsOrdnerAuswahl picker;
        picker.options = c.options;
        BrowserDriver driver;
        std::string got = driver.Browse(picker, PickFolderAction(c.pick));
        platform::CaseTable cases;
        EXPECT_EQ(cases.Upper(got), cases.Upper(c.expected)) << c.pick << " options " << c.options;
    }
}

TEST(clsOrdnerAuswahl, ShowsTheTitleAboveTheTree) {
    clsOrdnerAuswahl picker;
    picker.Title = "Bitte ein Verzeichnis wählen";
    picker.options = 17;
    bool shown = false;
    BrowserDriver driver;
    driver.Browse(picker, [&](HWND browser) {
        EnumChildWindows(browser, &FindTitle, reinterpret_cast<LPARAM>(&shown));
        CancelBrowser(browser);
    });
    EXPECT_TRUE(shown);
}
