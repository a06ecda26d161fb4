// The fonts the windows make for themselves (the search box's, the
// synchronizer's headings) against the dialog font of their labels, at the
// resolution of the prefix the test runs in (96 dpi, and 192 dpi in a prefix
// of its own): the same height of a capital in proportion, the weight kept.
#include "MainSupport.h"

#include "sync/frmSynchronizer.h"

using namespace kwtest;

namespace {

struct Ink {
    int capHeight = 0; // rows of "H" with ink
    int stems = 0;     // dots with ink in a row through its two stems
};

// The capital of the search box and of the headings against the labels' (the
// dialog font): at 96 dpi 10 dots against 8. At every resolution it keeps that
// proportion, to the dot.
constexpr double kRatio = 10.0 / 8.0;

// Draws "H" in the window's font and measures it.
Ink Measure(HWND wnd) {
    Ink ink;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    const int side = 200;
    HBITMAP bmp = CreateCompatibleBitmap(screen, side, side);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    HGDIOBJ oldFont =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(wnd, WM_GETFONT, 0, 0)));
    RECT all{0, 0, side, side};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 10, 10, "H", 1);
    int top = -1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                if (top < 0) top = y;
                ++ink.capHeight;
                break;
            }
    // A quarter down from the top, above the bar.
    for (int x = 0; x < side && top >= 0; ++x)
        if (GetPixel(dc, x, top + ink.capHeight / 4) != RGB(255, 255, 255)) ++ink.stems;
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return ink;
}

int Dpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

} // namespace

class OwnFonts : public MainTest {};

TEST_F(OwnFonts, ScaleWithTheResolutionAndKeepTheirWeight) {
    WriteIndex("");
    frmMain& m = Start();
    App::Get().ShowSynchronizer();
    HWND sync = App::Get().Synchronizer()->Hwnd();
    const struct {
        HWND control, label;
        bool bold;
    } cases[] = {
        {m.Item(IDC_MAIN_TXTSUCHBEGRIFF), m.Item(IDC_MAIN_LBLSUCHERGEBNISSE), false},
        {GetDlgItem(sync, IDC_SYNC_LBLREFERENZVERZEICHIS), GetDlgItem(sync, IDC_SYNC_LBLSTATUSB),
         true},
        {GetDlgItem(sync, IDC_SYNC_LBLZIELVERZEICHNIS), GetDlgItem(sync, IDC_SYNC_LBLSTATUSB),
         true},
        {GetDlgItem(sync, IDC_SYNC_LBLSTATISTIK), GetDlgItem(sync, IDC_SYNC_LBLSTATUSB), true},
    };
    const Ink regular = Measure(cases[0].control); // the same size, not bold
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Text(c.control) << " at " << Dpi() << " dpi");
        const Ink own = Measure(c.control), plain = Measure(c.label);
        ASSERT_GT(plain.capHeight, 0);
        EXPECT_NEAR(own.capHeight, kRatio * plain.capHeight, 1.0)
            << own.capHeight << " dots against " << plain.capHeight;
        if (c.bold) {
            EXPECT_GT(own.stems, regular.stems) << "drawn bold";
        }
    }
    // Made for this resolution: the box's text is taller than at 96 dpi.
    EXPECT_NEAR(Measure(cases[0].control).capHeight, 10.0 * Dpi() / 96, 1.5);
}
