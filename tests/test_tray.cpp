// The tray icon's messages, its pop-up menu and the keyboard shortcuts: these
// use the foreground window and the mouse cursor, so they run alone.
#include "MainSupport.h"

#include "dialogs/frmListe.h"
#include "dialogs/frmPfad.h"
#include "indexer/frmIndex.h"
#include "storage/Settings.h"
#include "sync/frmSynchronizer.h"

#include <algorithm>

using namespace kwtest;

namespace {

bool IsTopmost(HWND h) {
    return (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// True when a lies above b in the window order.
bool Above(HWND a, HWND b) {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h == a) return true;
        if (h == b) return false;
    }
    return false;
}

BOOL CALLBACK FindPopupMenu(HWND h, LPARAM lp) {
    char cls[16] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (std::string(cls) == "#32768" && IsWindowVisible(h)) {
        *reinterpret_cast<HWND*>(lp) = h;
        return FALSE;
    }
    return TRUE;
}

HWND VisiblePopupMenu() {
    HWND found = nullptr;
    EnumWindows(&FindPopupMenu, reinterpret_cast<LPARAM>(&found));
    return found;
}

// What the timer sees of the pop-up menu, and what it does there.
struct MenuVisit {
    bool seen = false;
    RECT rect{};
    std::vector<WPARAM> keys; // empty: close the menu without a choice
};
MenuVisit* visit;

void CALLBACK InMenu(HWND, UINT, UINT_PTR id, DWORD) {
    HWND menu = VisiblePopupMenu();
    if (!menu) return; // not open yet: the timer comes again
    KillTimer(nullptr, id);
    visit->seen = true;
    GetWindowRect(menu, &visit->rect);
    if (visit->keys.empty()) {
        EndMenu();
        return;
    }
    for (WPARAM k : visit->keys) {
        PostMessageA(menu, WM_KEYDOWN, k, 1);
        PostMessageA(menu, WM_KEYUP, k, static_cast<LPARAM>(0xC0000001));
    }
}

// Sends the tray's right-button message; the timer acts inside the menu.
MenuVisit RightClick(frmMain& m, std::vector<WPARAM> keys) {
    MenuVisit v;
    v.keys = std::move(keys);
    visit = &v;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, InMenu);
    SendMessageA(m.SymbolWindow(), WM_MOUSEMOVE, m.Symbol().uID, WM_RBUTTONUP);
    KillTimer(nullptr, timer);
    Pump(); // the chosen command arrives as a posted WM_COMMAND
    visit = nullptr;
    return v;
}

// A right click on the icon answered with real keys: once the menu shows,
// the keys are pressed; a menu that does not take them is closed after a
// while, and that is told.
struct KeyVisit {
    std::vector<std::string> keys;
    UINT_PTR timer = 0;
    bool pressed = false;
    bool started = false; // the key presser
    bool stuck = false;
    DWORD since = 0;
};
KeyVisit* keyVisit;

void CALLBACK KeysInMenu(HWND, UINT, UINT_PTR id, DWORD) {
    HWND menu = VisiblePopupMenu();
    if (!keyVisit->pressed) {
        if (!menu) return;
        keyVisit->pressed = true;
        keyVisit->since = GetTickCount();
        keyVisit->started = XInput(keyVisit->keys);
        return;
    }
    if (menu && GetTickCount() - keyVisit->since > 3000) {
        keyVisit->stuck = true;
        KillTimer(nullptr, id);
        EndMenu();
    }
}

// The timer starts when the menu's loop does: before it, this thread takes
// no message from its queue, as the program's own thread waits idle for the
// icon's message (a message taken renews the time Wine gives a focus change).
LRESULT CALLBACK StartKeysWithTheMenu(int code, WPARAM wp, LPARAM lp) {
    const auto* c = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && keyVisit && !keyVisit->timer && c->message == WM_ENTERMENULOOP)
        keyVisit->timer = SetTimer(nullptr, 0, 50, KeysInMenu);
    return CallNextHookEx(nullptr, code, wp, lp);
}

// The click comes as `click` makes it: the icon's message sent straight to
// its window (the menu is over when the call returns), or real input that
// the shell's tray turns into the message (the menu is over once it was
// seen and has gone).
KeyVisit RightClickWithKeys(const std::function<void()>& click, std::vector<std::string> keys) {
    KeyVisit v;
    v.keys = std::move(keys);
    keyVisit = &v;
    HHOOK hook =
        SetWindowsHookExA(WH_CALLWNDPROC, &StartKeysWithTheMenu, nullptr, GetCurrentThreadId());
    click();
    PumpUntil([&] { return v.pressed && !VisiblePopupMenu(); }, 10000);
    UnhookWindowsHookEx(hook);
    if (v.timer) KillTimer(nullptr, v.timer);
    Pump();
    keyVisit = nullptr;
    return v;
}

KeyVisit RightClickWithKeys(frmMain& m, std::vector<std::string> keys) {
    return RightClickWithKeys(
        [&] { SendMessageA(m.SymbolWindow(), WM_MOUSEMOVE, m.Symbol().uID, WM_RBUTTONUP); },
        std::move(keys));
}

// The mouse messages the tray has passed to the icon's window, seen on their
// way in (the tray sends them from its own thread).
struct SymbolWatch {
    HWND box = nullptr;
    std::vector<UINT> got;
};
SymbolWatch* symbolWatch;

LRESULT CALLBACK WatchSymbol(int code, WPARAM wp, LPARAM lp) {
    const auto* c = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && symbolWatch && c->hwnd == symbolWatch->box &&
        c->message == WM_MOUSEMOVE)
        symbolWatch->got.push_back(LOWORD(c->lParam));
    return CallNextHookEx(nullptr, code, wp, lp);
}

// Where the icon is in the shell's notification area, found the way a user
// finds it: the pointer is moved over the icon places from the right until
// the tray tells the icon's window of a mouse move. Wine's tray paints its
// icons into one window and has no Shell_NotifyIconGetRect (E_NOTIMPL). It
// drops the icon of a window that is gone when the pointer passes over it
// (earlier tests leave such icons), and the icons left of it move right: so
// the places are passed over again until the icon answers.
class SymbolOnScreen {
  public:
    explicit SymbolOnScreen(frmMain& m) {
        watch_.box = m.SymbolWindow();
        symbolWatch = &watch_;
        hook_ = SetWindowsHookExA(WH_CALLWNDPROC, &WatchSymbol, nullptr, GetCurrentThreadId());
    }
    ~SymbolOnScreen() {
        if (hook_) UnhookWindowsHookEx(hook_);
        symbolWatch = nullptr;
    }
    // The pointer on the icon; false when the icon did not answer.
    bool PointAt() {
        HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
        RECT r{};
        if (!tray || !GetWindowRect(tray, &r)) return false;
        const int place = r.bottom - r.top; // the icons are square, as high as the bar
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 15000) {
            if (found_ && Answers(at_)) return true;
            for (int i = 0; i < 8; ++i) {
                const POINT p{r.right - place * i - place / 2, (r.top + r.bottom) / 2};
                if (Answers(p)) {
                    at_ = p;
                    found_ = true;
                    return true;
                }
            }
        }
        return false;
    }
    POINT At() const { return at_; }
    bool Seen(UINT mouseMessage) const {
        return std::find(watch_.got.begin(), watch_.got.end(), mouseMessage) != watch_.got.end();
    }
    void Forget() { watch_.got.clear(); }

  private:
    // A move onto p (from one dot above, so that the pointer does move).
    bool Answers(POINT p) {
        watch_.got.clear();
        if (!XInput({XMove({p.x, p.y - 2}), XMove(p)})) return false;
        return PumpUntil([&] { return Seen(WM_MOUSEMOVE); }, 400);
    }
    SymbolWatch watch_;
    HHOOK hook_ = nullptr;
    bool found_ = false;
    POINT at_{};
};

BOOL CALLBACK CollectShown(HWND h, LPARAM lp) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == GetCurrentProcessId() && IsWindowVisible(h))
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
}

std::vector<HWND> Sorted(std::vector<HWND> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The top-level windows of this process that are on screen.
std::vector<HWND> ShownWindowsOfThisProgram() {
    std::vector<HWND> shown;
    EnumWindows(&CollectShown, reinterpret_cast<LPARAM>(&shown));
    return Sorted(shown);
}

// Whether the foreground window is w and the focus lies in it (the focus of
// w's own thread).
bool ActiveWithFocus(HWND w) {
    GUITHREADINFO gti{};
    gti.cbSize = sizeof gti;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gti)) return false;
    HWND focus = gti.hwndFocus;
    return GetForegroundWindow() == w && focus && (focus == w || IsChild(w, focus));
}

// A window of another thread, as the shell's taskbar or another program is:
// the keyboard's input reaches it through its own queue, never this thread's.
class OtherProgram {
  public:
    OtherProgram() {
        ready_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        thread_.reset(CreateThread(nullptr, 0, &Main, this, 0, &id_));
        WaitForSingleObject(ready_.get(), 5000);
    }
    ~OtherProgram() {
        PostThreadMessageA(id_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_.get(), 5000);
    }
    HWND Hwnd() const { return wnd_; }

  private:
    static DWORD WINAPI Main(void* p) {
        auto* self = static_cast<OtherProgram*>(p);
        self->wnd_ =
            CreateWindowExA(0, "EDIT", "anderes Programm", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600,
                            500, 300, 200, nullptr, nullptr, nullptr, nullptr);
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // the queue exists now
        SetEvent(self->ready_.get());
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        DestroyWindow(self->wnd_);
        return 0;
    }
    platform::KernelHandle ready_, thread_;
    DWORD id_ = 0;
    HWND wnd_ = nullptr;
};

void Key(BYTE vk, bool up) {
    keybd_event(vk, 0, up ? KEYEVENTF_KEYUP : 0, 0);
}

void CtrlKey(BYTE vk) {
    Key(VK_CONTROL, false);
    Key(vk, false);
    Key(vk, true);
    Key(VK_CONTROL, true);
}

} // namespace

class TrayIcon : public MainTest {
  protected:
    frmMain& StartReady() {
        WriteIndex("");
        frmMain& m = Start();
        SetForegroundWindow(m.Hwnd());
        Pump();
        return m;
    }
};

TEST_F(TrayIcon, LeftPressTogglesAndShowsInFront) {
    frmMain& m = StartReady();
    App::Get().ShowSynchronizer();
    HWND sync = App::Get().Synchronizer()->Hwnd();
    Pump();
    ASSERT_TRUE(Above(sync, m.Hwnd()));

    Tray(m, WM_LBUTTONDOWN);
    EXPECT_FALSE(IsWindowVisible(m.Hwnd()));
    EXPECT_TRUE(IsWindowVisible(sync)); // the other windows stay as they are
    EXPECT_TRUE(TrayHasIcon(m.Symbol()));

    Tray(m, WM_LBUTTONDOWN);
    Pump();
    EXPECT_TRUE(IsWindowVisible(m.Hwnd()));
    EXPECT_EQ(GetForegroundWindow(), m.Hwnd());
    EXPECT_TRUE(Above(m.Hwnd(), sync));
    EXPECT_FALSE(IsTopmost(m.Hwnd())); // lifted, not left on top for good
}

TEST_F(TrayIcon, OtherMessagesDoNothing) {
    frmMain& m = StartReady();
    const UINT others[] = {0,
                           WM_MOUSEMOVE,
                           WM_LBUTTONUP,
                           WM_LBUTTONDBLCLK,
                           WM_RBUTTONDOWN,
                           WM_RBUTTONDBLCLK,
                           WM_MBUTTONDOWN,
                           0xFFFF};
    for (bool hidden : {false, true}) {
        if (hidden) Tray(m, WM_LBUTTONDOWN);
        for (UINT msg : others) {
            Tray(m, msg);
            Pump();
            EXPECT_EQ(IsWindowVisible(m.Hwnd()) != FALSE, !hidden) << msg;
            EXPECT_EQ(VisiblePopupMenu(), nullptr) << msg;
        }
    }
    EXPECT_EQ(App::Get().Index(), nullptr);
}

TEST_F(TrayIcon, DoubleClickTogglesOnce) {
    frmMain& m = StartReady();
    for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        Tray(m, msg);
    EXPECT_FALSE(IsWindowVisible(m.Hwnd()));
    for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        Tray(m, msg);
    EXPECT_TRUE(IsWindowVisible(m.Hwnd()));
}

TEST_F(TrayIcon, RightButtonPopsUpTheMenuAtTheMouse) {
    frmMain& m = StartReady();
    MoveCursor(300, 200);
    POINT at;
    GetCursorPos(&at);
    MenuVisit v = RightClick(m, {});
    ASSERT_TRUE(v.seen);
    // The default alignment: the menu's top left corner at the mouse.
    EXPECT_EQ(v.rect.left, at.x);
    EXPECT_EQ(v.rect.top, at.y);
    EXPECT_EQ(App::Get().Index(), nullptr); // closed without a choice
    EXPECT_EQ(endRequests, 0);
}

TEST_F(TrayIcon, MenuChoicesFromTheTray) {
    frmMain& m = StartReady();
    MoveCursor(200, 150);
    // Down once selects "Index erstellen".
    MenuVisit v = RightClick(m, {VK_DOWN, VK_RETURN});
    ASSERT_TRUE(v.seen);
    ASSERT_NE(App::Get().Index(), nullptr);
    HWND index = App::Get().Index()->Hwnd();
    EXPECT_TRUE(IsWindowVisible(index));
    // The same window again, not a second one.
    RightClick(m, {VK_DOWN, VK_RETURN});
    EXPECT_EQ(App::Get().Index()->Hwnd(), index);
    // Also while the main window is hidden; up once selects "Beenden".
    Tray(m, WM_LBUTTONDOWN);
    ASSERT_FALSE(IsWindowVisible(m.Hwnd()));
    v = RightClick(m, {VK_UP, VK_RETURN});
    ASSERT_TRUE(v.seen);
    EXPECT_EQ(endRequests, 1);
    EXPECT_FALSE(TrayHasIcon(m.Symbol()));
}

TEST_F(TrayIcon, MenuAnswersRealKeysShownOrHiddenAndLeavesTheFocusWhereExpected) {
    MoveCursor(250, 180);
    OtherProgram other;
    ASSERT_NE(other.Hwnd(), nullptr);
    enum Before { Main, Options, Other };
    struct Case {
        bool hidden;
        Before before; // the window active before the click on the icon
        std::vector<std::string> keys;
        bool opensIndex; // else the window active before has the focus again
    } cases[] = {
        {false, Main, {"Escape"}, false},          {false, Other, {"Escape"}, false},
        {true, Options, {"Escape"}, false},        {true, Other, {"Escape"}, false},
        {true, Other, {"Down", "Return"}, true},   {false, Other, {"Down", "Return"}, true},
        {true, Options, {"Down", "Return"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.hidden ? "hidden" : "shown") << ", before "
                                        << c.before << ", " << c.keys.size() << " keys");
        App::Get().CloseAllForTests();
        WriteIndex("");
        frmMain& m = Start();
        App::Get().ShowPathWindow();
        const HWND windows[] = {m.Hwnd(), App::Get().PathWindow()->Hwnd(), other.Hwnd()};
        const HWND before = windows[c.before];
        if (c.hidden) Tray(m, WM_LBUTTONDOWN);
        SetForegroundWindow(before);
        ASSERT_TRUE(PumpUntil([&] { return ActiveWithFocus(before); }));
        ASSERT_EQ(IsWindowVisible(m.Hwnd()) == FALSE, c.hidden);

        KeyVisit v = RightClickWithKeys(m, c.keys);
        ASSERT_TRUE(v.pressed);
        ASSERT_TRUE(v.started) << "python3 with libXtst is needed for the keys";
        EXPECT_FALSE(v.stuck) << "the menu did not take the keys";
        EXPECT_EQ(VisiblePopupMenu(), nullptr);
        EXPECT_EQ(App::Get().Index() != nullptr, c.opensIndex);
        HWND expected = c.opensIndex && App::Get().Index() ? App::Get().Index()->Hwnd() : before;
        EXPECT_TRUE(PumpUntil([&] { return ActiveWithFocus(expected); }))
            << "foreground " << GetForegroundWindow() << ", expected " << expected;
        EXPECT_EQ(IsWindowVisible(m.Hwnd()) == FALSE, c.hidden);
    }
}

// The whole way of a real click: the X server's mouse on the icon in the
// virtual desktop's notification area, Wine's shell turning it into the
// icon's message, and the keys of the X server's keyboard in the menu.
TEST_F(TrayIcon, RealClicksOnTheIconInTheNotificationAreaAndRealKeysInItsMenu) {
    frmMain& m = StartReady();
    SymbolOnScreen icon(m);
    const auto leftClick = [&] {
        ASSERT_TRUE(icon.PointAt()) << "the icon is not in the notification area";
        icon.Forget();
        ASSERT_TRUE(XInput({"click:1"}));
        ASSERT_TRUE(PumpUntil([&] { return icon.Seen(WM_LBUTTONUP); }));
    };
    const auto rightClick = [&] {
        ASSERT_TRUE(icon.PointAt()) << "the icon is not in the notification area";
        ASSERT_TRUE(XInput({"click:3"}));
    };
    struct Case {
        bool hidden;
        std::vector<std::string> keys;
        bool opensIndex;
    } cases[] = {
        {true, {"Escape"}, false},
        {true, {"Down", "Return"}, true},
        {false, {"Escape"}, false},
        {false, {"Down", "Return"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.hidden ? "hidden, " : "shown, ") << c.keys[0]);
        if (frmIndex* index = App::Get().Index()) ShowWindow(index->Hwnd(), SW_HIDE);
        if ((IsWindowVisible(m.Hwnd()) != FALSE) == c.hidden) {
            leftClick();
            if (!c.hidden) {
                // Shown by the icon, the window takes the keyboard's keys.
                HWND text = m.Item(IDC_MAIN_TXTSUCHBEGRIFF);
                SetWindowTextA(text, "");
                ASSERT_TRUE(XInput({"x"}));
                EXPECT_TRUE(PumpUntil([&] { return Text(text) == "x"; }));
            }
        }
        ASSERT_EQ(IsWindowVisible(m.Hwnd()) == FALSE, c.hidden);

        KeyVisit v = RightClickWithKeys(rightClick, c.keys);
        ASSERT_TRUE(v.pressed) << "no menu after a right click on the icon";
        EXPECT_FALSE(v.stuck) << "the menu did not take the keys";
        EXPECT_EQ(VisiblePopupMenu(), nullptr);
        frmIndex* index = App::Get().Index();
        EXPECT_EQ(index && IsWindowVisible(index->Hwnd()), c.opensIndex);
        if (c.opensIndex && index) {
            EXPECT_TRUE(PumpUntil([&] { return ActiveWithFocus(index->Hwnd()); }));
        }
        EXPECT_EQ(IsWindowVisible(m.Hwnd()) == FALSE, c.hidden);
        // Nothing stays on screen that the user did not open: the menu's
        // small owner is gone with the menu.
        std::vector<HWND> expected;
        if (!c.hidden) expected.push_back(m.Hwnd());
        if (c.opensIndex && index) expected.push_back(index->Hwnd());
        EXPECT_EQ(ShownWindowsOfThisProgram(), Sorted(expected));
    }
}

TEST_F(TrayIcon, ShortcutsCtrlIAndCtrlQ) {
    frmMain& m = StartReady();
    ASSERT_EQ(GetForegroundWindow(), m.Hwnd());
    SetFocus(m.Item(IDC_MAIN_TXTSUCHBEGRIFF));
    CtrlKey('I');
    ASSERT_TRUE(PumpUntil([] { return App::Get().Index() != nullptr; }));
    SetForegroundWindow(m.Hwnd());
    SetFocus(m.Item(IDC_MAIN_TXTSUCHBEGRIFF));
    Pump();
    CtrlKey('Q');
    EXPECT_TRUE(PumpUntil([&] { return endRequests == 1; }));
}

TEST_F(TrayIcon, IconComesBackWhenTheTaskbarIsRecreated) {
    frmMain& m = StartReady();
    Tray(m, WM_LBUTTONDOWN); // hidden: only the icon leads back
    NOTIFYICONDATAA lost = m.Symbol();
    Shell_NotifyIconA(NIM_DELETE, &lost); // what a restarting shell does to it
    ASSERT_FALSE(TrayHasIcon(m.Symbol()));
    // The shell tells every top-level window that the taskbar is new.
    PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return TrayHasIcon(m.Symbol()); }));
    Tray(m, WM_LBUTTONDOWN);
    EXPECT_TRUE(IsWindowVisible(m.Hwnd()));
}

// Esc in each tool window does what its close box does.
class EscKey : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        net.names = {origin.Path()};
        platform::SetNetworkForTests(&net);
        WriteIndex("Q:\\alt.mp3\r\n");
        WriteFile(origin / "a.mp3", "x");
    }
    void TearDown() override {
        AppTest::TearDown();
        platform::SetNetworkForTests(nullptr);
    }
    // Makes the window active, presses Esc for real, then runs what the
    // window starts (or nothing) with the key still waiting.
    static void EscThen(HWND w, const std::function<void()>& start) {
        SetForegroundWindow(w);
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == w; }));
        PressKeys({VK_ESCAPE});
        if (start) start();
    }

    TempDir origin, dest;
    ScriptedShares net;
};

TEST_F(EscKey, ClosesEveryToolWindowAndCancelsARunFirst) {
    App& app = App::Get();
    struct Case {
        const char* name;
        std::function<HWND()> open;  // shows the window, gives its handle
        std::function<void()> start; // a run with Esc waiting, or nothing
        std::function<bool()> gone;
    } cases[] = {
        {"Index erstellen",
         [&] {
             app.ShowIndex();
             return app.Index()->Hwnd();
         },
         nullptr, [&] { return app.Index() == nullptr; }},
        {"Index erstellen, bei der Suche",
         [&] {
             app.ShowIndex();
             HWND list = app.Index()->Item(IDC_INDEX_LSTLAUFWERKE);
             const auto rows = ListRows(list);
             const auto row = std::find(rows.begin(), rows.end(), origin.Path()) - rows.begin();
             app.Index()->SetChecked(static_cast<int>(row), true);
             return app.Index()->Hwnd();
         },
         [&] { Click(app.Index()->Item(IDC_INDEX_CMDSUCHEN)); },
         [&] { return app.Index() == nullptr; }},
        {"Liste der MP3s",
         [&] {
             app.ShowListWindow();
             return app.ListWindow()->Hwnd();
         },
         nullptr, [&] { return app.ListWindow() == nullptr; }},
        {"Synchronizer",
         [&] {
             app.ShowSynchronizer();
             return app.Synchronizer()->Hwnd();
         },
         nullptr, [&] { return app.Synchronizer() == nullptr; }},
        {"Synchronizer, beim Abgleich",
         [&] {
             app.ShowSynchronizer();
             HWND w = app.Synchronizer()->Hwnd();
             SetDlgItemTextA(w, IDC_SYNC_TXTREFERENZVERZEICHNIS, origin.Path().c_str());
             SetDlgItemTextA(w, IDC_SYNC_TXTZIELVERZEICHNIS, dest.Path().c_str());
             return w;
         },
         [&] { Click(GetDlgItem(app.Synchronizer()->Hwnd(), IDC_SYNC_CMDSTART)); },
         [&] { return app.Synchronizer() == nullptr; }},
        {"MP3-Player",
         [&] {
             app.ShowPathWindow();
             return app.PathWindow()->Hwnd();
         },
         nullptr, [&] { return app.PathWindow() == nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscThen(c.open(), c.start);
        EXPECT_TRUE(PumpUntil(c.gone));
        // A run under way was cancelled: nothing written, nothing copied.
        EXPECT_EQ(ReadFile(IndexPath()), "Q:\\alt.mp3\r\n");
        EXPECT_FALSE(FileExists(dest / "a.mp3"));
    }
    EXPECT_EQ(endRequests, 0);
}

TEST_F(EscKey, DoesNotEndTheProgramInTheMainWindow) {
    App::Get().StartMain();
    frmMain& m = *App::Get().Main();
    EscThen(m.Hwnd(), nullptr);
    Pump();
    EXPECT_TRUE(IsWindowVisible(m.Hwnd()));
    EXPECT_EQ(endRequests, 0);
}
