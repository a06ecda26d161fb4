// A message box blocks the whole program, not just its owner: real mouse
// clicks on the other windows and the tray icon's clicks do nothing while it
// is open. These tests move the mouse cursor, so they run alone.
#include "MainSupport.h"

#include "indexer/frmIndex.h"
#include "sync/frmSynchronizer.h"

#include <algorithm>

using namespace kwtest;

namespace {

const char kReferenceMissing[] = "Das angegebende Referenzverzeichnis exisitiert nicht";

// Lets every message run until the input queue is empty.
void PumpInput() {
    for (int round = 0; round < 100 && LOWORD(GetQueueStatus(QS_INPUT)); ++round) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            platform::DispatchOne(msg);
    }
}

// A click of the real left mouse button in the middle of a control.
void RealClick(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MoveCursor((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
    PumpInput();
}

BOOL CALLBACK FindVisible(HWND h, LPARAM lp) {
    auto* want = reinterpret_cast<std::pair<const char*, HWND>*>(lp);
    char cls[16] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (std::string(cls) == want->first && IsWindowVisible(h)) {
        want->second = h;
        return FALSE;
    }
    return TRUE;
}

// A visible window of the class on this thread (a message box "#32770", a
// pop-up menu "#32768").
HWND VisibleOfClass(const char* cls) {
    std::pair<const char*, HWND> want{cls, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &FindVisible, reinterpret_cast<LPARAM>(&want));
    return want.second;
}

// Closes a pop-up menu the moment it opens.
bool menuSeen = false;
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR, DWORD) {
    if (!VisibleOfClass("#32768")) return;
    menuSeen = true;
    EndMenu();
}

} // namespace

// The main window, "Index erstellen" with a checked source, and the
// synchronizer with a reference folder that is not there, side by side.
class BoxesBlock : public MainTest {
  protected:
    void SetUp() override {
        MainTest::SetUp();
        net.names = {tree.Path()};
        platform::SetNetworkForTests(&net);
        WriteFile(tree / "neu.mp3", "x");
        WriteIndex("Q:\\alt.mp3\r\n");
        main = &Start();
        Click(Ctl(*main, IDC_MAIN_CHKDATUM)); // a search would stop at the missing file
        App::Get().ShowIndex();
        index = App::Get().Index();
        HWND sources = index->Item(IDC_INDEX_LSTLAUFWERKE);
        const auto rows = ListRows(sources);
        const auto row = std::find(rows.begin(), rows.end(), tree.Path()) - rows.begin();
        SendMessageA(sources, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessageA(sources, WM_KEYDOWN, VK_SPACE, 0);
        ASSERT_TRUE(index->Checked(static_cast<int>(row)));
        App::Get().ShowSynchronizer();
        sync = App::Get().Synchronizer();
        SetWindowTextA(sync->Item(IDC_SYNC_TXTREFERENZVERZEICHNIS), (tree / "fehlt").c_str());
        SetWindowTextA(sync->Item(IDC_SYNC_TXTZIELVERZEICHNIS), tree.Path().c_str());
        // Side by side, so that a click on one lands on it.
        RECT r;
        SetWindowPos(main->Hwnd(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        GetWindowRect(main->Hwnd(), &r);
        SetWindowPos(index->Hwnd(), nullptr, r.right + 10, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SetWindowPos(sync->Hwnd(), nullptr, 0, r.bottom + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Pump();
    }
    void TearDown() override {
        MainTest::TearDown();
        platform::SetNetworkForTests(nullptr);
    }

  public:
    // Whether the main window, "Index erstellen" and the synchronizer take input.
    std::vector<bool> Enabled() const {
        return {IsWindowEnabled(main->Hwnd()) != FALSE, IsWindowEnabled(index->Hwnd()) != FALSE,
                IsWindowEnabled(sync->Hwnd()) != FALSE};
    }

  protected:
    void StartSync() const { Click(sync->Item(IDC_SYNC_CMDSTART)); }

    TempDir tree;
    ScriptedShares net;
    frmMain* main = nullptr;
    frmIndex* index = nullptr;
    frmSynchronizer* sync = nullptr;
};

TEST_F(BoxesBlock, WhileABoxIsOpenNoWindowTakesInputAndNothingStarts) {
    std::vector<bool> enabledAtBox;
    bool visibleAfterTray = false;
    boxes.onBox = [&](const platform::MessageBoxCall&) {
        if (boxes.calls.size() > 1) return; // a second box: the test has failed
        enabledAtBox = Enabled();
        RealClick(Ctl(*main, IDC_MAIN_CMDSUCHEN));   // would search and show a box
        RealClick(index->Item(IDC_INDEX_CMDSUCHEN)); // would build and write the index
        Tray(*main, WM_LBUTTONDOWN);                 // would hide the main window
        visibleAfterTray = IsWindowVisible(main->Hwnd()) != FALSE;
        menuSeen = false;
        UINT_PTR timer = SetTimer(nullptr, 0, 50, &CloseMenu);
        Tray(*main, WM_RBUTTONUP); // would open the menu
        KillTimer(nullptr, timer);
    };
    StartSync();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kReferenceMissing});
    EXPECT_EQ(boxes.calls[0].owner, sync->Hwnd()); // placed over its own window
    EXPECT_EQ(enabledAtBox, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(ReadFile(IndexPath()), "Q:\\alt.mp3\r\n");
    EXPECT_EQ(Text(index->Item(IDC_INDEX_LBLSTATUS)), "bereit");
    EXPECT_TRUE(visibleAfterTray);
    EXPECT_FALSE(menuSeen);
    // Afterwards every window takes input again.
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true}));
    RealClick(index->Item(IDC_INDEX_CMDSUCHEN));
    EXPECT_EQ(ReadFile(IndexPath()), tree.Path() + "\\neu.mp3\r\n");
}

TEST_F(BoxesBlock, ARealBoxKeepsItsOwnerAndGivesItBackTheInput) {
    platform::SetMessageBoxHook(nullptr);
    static std::vector<bool> enabledAtBox;
    static HWND ownerOfBox;
    static BoxesBlock* self;
    enabledAtBox.clear();
    ownerOfBox = nullptr;
    self = this;
    struct InBox {
        static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
            HWND box = VisibleOfClass("#32770");
            if (!box || Text(box) != "Klingwerk") return; // not open yet
            KillTimer(nullptr, id);
            enabledAtBox = self->Enabled();
            ownerOfBox = GetWindow(box, GW_OWNER);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
    };
    SetForegroundWindow(index->Hwnd());
    UINT_PTR timer = SetTimer(nullptr, 0, 50, &InBox::Tick);
    StartSync();
    KillTimer(nullptr, timer);
    EXPECT_EQ(ownerOfBox, sync->Hwnd());
    EXPECT_EQ(enabledAtBox, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(GetActiveWindow(), sync->Hwnd());
}
