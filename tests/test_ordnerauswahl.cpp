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

// A folder the code page cannot name comes back in its short form, which
// names that very folder, not the look-alike the 8-bit call would give.
TEST(clsOrdnerAuswahl, AFolderOutsideTheCodePageComesInAFormThatNamesIt) {
    QuietFolder dir;
    const std::wstring name = L"\x041C\x0443\x0437\x044B\x043A\x0430";
    std::string base = dir / "";
    base.pop_back(); // the folder itself, without its "\"
    ASSERT_TRUE(MakeWideFolder(base, name.c_str()));
    const std::wstring wide = std::wstring(base.begin(), base.end()) + L"\\" + name;
    clsOrdnerAuswahl picker;
    picker.options = 17;
    BrowserDriver driver;
    const std::string got = driver.Browse(picker, [&](HWND browser) {
        // Under load the first selection sometimes takes no hold.
        for (int i = 0; i < 10 && SelectedItemW(browser) != name; ++i)
            SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
        SendMessageA(GetDlgItem(browser, IDOK), BM_CLICK, 0, 0);
    });
    wchar_t longName[MAX_PATH] = {};
    const std::wstring gotWide(got.begin(), got.end());
    ASSERT_NE(GetLongPathNameW(gotWide.c_str(), longName, MAX_PATH), 0u) << got;
    EXPECT_EQ(std::wstring(longName), wide) << got;
}
