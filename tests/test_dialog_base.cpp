// What every form stands on: the form base (its end, its clicks), the owner of
// a replaced control procedure, and the list box wrapper, each on real windows.
#include "TestSupport.h"

#include "App.h"
#include "platform/Dialog.h"
#include "platform/ListBox.h"
#include "res/resource.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using namespace kwtest;

namespace {

using Log = std::vector<std::string>;

// A form on the player options' template that writes down what reaches it.
class frmProbe : public platform::DialogWindow<frmProbe> {
  public:
    explicit frmProbe(std::shared_ptr<Log> log) : DialogWindow(IDD_FRMPFAD), log_(std::move(log)) {}

  private:
    bool OnClick(int id) override {
        if (id == kNotTaken) return false;
        log_->push_back("click " + std::to_string(id));
        return true;
    }
    bool OnCommand(int id, int code) override {
        log_->push_back("command " + std::to_string(id) + " " + std::to_string(code));
        return true;
    }
    INT_PTR OnMessage(UINT msg, WPARAM, LPARAM) override {
        // Reads a member: only a whole form can say its name here.
        if (msg == WM_DESTROY) log_->push_back("destroyed " + name_);
        return FALSE;
    }

  public:
    static constexpr int kNotTaken = 4712;

  private:
    std::shared_ptr<Log> log_;
    std::string name_ = "probe";
};

std::shared_ptr<frmProbe> OpenProbe(const std::shared_ptr<Log>& log) {
    auto form = platform::MakeForm<frmProbe>(log);
    form->Load(App::Get().Owner());
    return form;
}

// A plain top-level window with one list box of the given style.
class ListHost {
  public:
    explicit ListHost(DWORD style)
        : top_(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr,
                               nullptr)),
          list_(CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 200,
                                top_, nullptr, nullptr, nullptr)) {}
    ~ListHost() {
        if (IsWindow(top_)) DestroyWindow(top_);
    }
    ListHost(const ListHost&) = delete;
    ListHost& operator=(const ListHost&) = delete;
    HWND List() const { return list_; }

  private:
    HWND top_;
    HWND list_;
};

} // namespace

class FormBase : public AppTest {};

// However the form ends, its own destroy code runs once, on the whole form,
// and its window goes.
TEST_F(FormBase, DestroyCodeRunsWhicheverGoesFirst) {
    struct Case {
        const char* name;
        void (*end)(std::shared_ptr<frmProbe>& form);
    } cases[] = {
        {"the object", [](std::shared_ptr<frmProbe>& form) { form.reset(); }},
        {"the window",
         [](std::shared_ptr<frmProbe>& form) {
             DestroyWindow(form->Hwnd());
             EXPECT_EQ(form->Hwnd(), nullptr);
             form.reset();
         }},
        {"its close box",
         [](std::shared_ptr<frmProbe>& form) {
             SendMessageA(form->Hwnd(), WM_CLOSE, 0, 0);
             form.reset();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<Log>();
        auto form = OpenProbe(log);
        const HWND wnd = form->Hwnd();
        ASSERT_TRUE(IsWindow(wnd));
        c.end(form);
        EXPECT_FALSE(IsWindow(wnd));
        EXPECT_EQ(std::count(log->begin(), log->end(), "destroyed probe"), 1);
    }
}

// Buttons, notifying labels, menu entries and shortcuts are clicks; other
// commands, and clicks the form leaves, reach OnCommand.
TEST_F(FormBase, ClicksReachOnClickAndTheRestOnCommand) {
    auto log = std::make_shared<Log>();
    auto form = OpenProbe(log);
    const HWND edit = form->Item(IDC_PFAD_TXTMP3PLAYER);
    struct Case {
        const char* name;
        WPARAM wp;
        LPARAM lp;
        std::string expected;
    } cases[] = {
        {"menu entry", MAKEWPARAM(4711, 0), 0, "click 4711"},
        {"shortcut", MAKEWPARAM(4711, 1), 0, "click 4711"},
        {"Esc", MAKEWPARAM(IDCANCEL, BN_CLICKED), 0, "click 2"},
        {"edit change", MAKEWPARAM(IDC_PFAD_TXTMP3PLAYER, EN_CHANGE),
         reinterpret_cast<LPARAM>(edit), "command 502 768"},
        {"click left by the form", MAKEWPARAM(frmProbe::kNotTaken, BN_CLICKED), 0,
         "command 4712 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log->clear();
        SendMessageA(form->Hwnd(), WM_COMMAND, c.wp, c.lp);
        EXPECT_EQ(*log, Log{c.expected});
    }
    log->clear();
    Click(form->Item(IDC_PFAD_CMDOK)); // the field's loss of the focus comes first
    ASSERT_FALSE(log->empty());
    EXPECT_EQ(log->back(), "click " + std::to_string(IDC_PFAD_CMDOK));
}

namespace {
int g_ours = 0; // messages that reached the replacing handler

// The owner of a replaced procedure whose handler counts the messages and
// leaves each of them to the control.
class CountingOwner {
  public:
    explicit CountingOwner(HWND control) {
        replaced_.Replace<CountingOwner, &CountingOwner::Message>(control, this);
    }

  private:
    platform::MessageAnswer Message(UINT, WPARAM, LPARAM) {
        ++g_ours;
        return std::nullopt;
    }
    platform::ReplacedProc replaced_;
};
} // namespace

// The control gets its own procedure back when the owner goes; when the
// control goes first, the owner has nothing left to undo.
TEST(ReplacedProc, GivesTheProcedureBackWhicheverGoesFirst) {
    {
        const ListHost host(0);
        const HWND list = host.List();
        const auto own = GetWindowLongPtrA(list, GWLP_WNDPROC);
        {
            const CountingOwner owner(list);
            g_ours = 0;
            platform::ListBox(list).Add("a");
            EXPECT_GT(g_ours, 0);
            EXPECT_NE(GetWindowLongPtrA(list, GWLP_WNDPROC), own);
        }
        EXPECT_EQ(GetWindowLongPtrA(list, GWLP_WNDPROC), own);
        EXPECT_EQ(GetWindowLongPtrA(list, GWLP_USERDATA), 0);
        g_ours = 0;
        EXPECT_EQ(platform::ListBox(list).Count(), 1);
        EXPECT_EQ(g_ours, 0);
    }
    {
        std::optional<CountingOwner> owner;
        auto host = std::make_unique<ListHost>(0);
        owner.emplace(host->List());
        g_ours = 0;
        host.reset(); // the control goes first
        EXPECT_GT(g_ours, 0);
    } // and the owner, after it, must not touch the dead control
}

namespace {
// A control of a class of our own, whose procedure writes down what reaches
// it, and at its last message whether it has its own procedure back.
struct OwnProcLog {
    int messages = 0;
    int lastMessages = 0;
    bool ownProcBackAtLast = false;
};
OwnProcLog g_own;

LRESULT CALLBACK OwnProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    ++g_own.messages;
    if (msg == WM_NCDESTROY) {
        ++g_own.lastMessages;
        g_own.ownProcBackAtLast =
            GetWindowLongPtrA(h, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&OwnProc) &&
            GetWindowLongPtrA(h, GWLP_USERDATA) == 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// The owner of a replaced procedure whose handler answers WM_APP and the last
// message itself, and leaves the rest.
class Replacer {
  public:
    explicit Replacer(HWND control) {
        replaced_.Replace<Replacer, &Replacer::Message>(control, this);
    }
    int lastMessages = 0;

  private:
    platform::MessageAnswer Message(UINT msg, WPARAM, LPARAM) {
        if (msg == WM_APP) return 42;
        if (msg != WM_NCDESTROY) return std::nullopt;
        ++lastMessages;
        return 0;
    }
    platform::ReplacedProc replaced_;
};
} // namespace

// What the handler answers stays with it, what it leaves reaches the
// control's own procedure; the last message reaches both, once, and the
// control has its own procedure back by then, whatever the handler answered.
TEST(ReplacedProc, TheLastMessageReachesTheControlsOwnProcedureOnce) {
    ASSERT_TRUE(platform::RegisterWindowClass("KlingwerkTestOwnProc", &OwnProc));
    const HWND control = CreateWindowExA(0, "KlingwerkTestOwnProc", "", WS_POPUP, 0, 0, 10, 10,
                                         nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(control);
    Replacer owner(control);
    g_own = OwnProcLog{};
    EXPECT_EQ(SendMessageA(control, WM_APP, 0, 0), 42);
    EXPECT_EQ(g_own.messages, 0);
    SendMessageA(control, WM_APP + 1, 0, 0);
    EXPECT_EQ(g_own.messages, 1);
    DestroyWindow(control);
    EXPECT_EQ(owner.lastMessages, 1);
    EXPECT_EQ(g_own.lastMessages, 1);
    EXPECT_TRUE(g_own.ownProcBackAtLast);
}

namespace {
// A window of a class of our own, reaching its object through ObjectProc.
class ObjectWindow {
  public:
    ObjectWindow() {
        platform::RegisterWindowClass("KlingwerkTestObjectWindow",
                                      &platform::ObjectProc<ObjectWindow, &ObjectWindow::Message>);
        wnd_.reset(CreateWindowExA(0, "KlingwerkTestObjectWindow", "", WS_OVERLAPPEDWINDOW, 0, 0,
                                   100, 100, nullptr, nullptr, nullptr, this));
    }
    HWND Hwnd() const { return wnd_.get(); }
    std::vector<UINT> seen; // the messages that reached the object, in order
    void Destroy() { wnd_.reset(); }
    platform::MessageAnswer Message(UINT msg, WPARAM, LPARAM) {
        seen.push_back(msg);
        if (msg == WM_APP) return reinterpret_cast<LRESULT>(this);
        return std::nullopt;
    }

  private:
    platform::WindowHandle wnd_;
};
} // namespace

// The object gets its window's messages from WM_NCCREATE to WM_NCDESTROY,
// none before (they get the default answer), and the last one once.
TEST(ObjectProc, TheObjectGetsItsWindowsMessagesFromFirstToLast) {
    ObjectWindow window;
    ASSERT_TRUE(window.Hwnd());
    // A message before WM_NCCREATE (Windows sends WM_GETMINMAXINFO to an
    // overlapped window first) finds no object yet: a window whose data is
    // still empty stands for it.
    const ListHost empty(0);
    EXPECT_EQ(
        (platform::ObjectProc<ObjectWindow, &ObjectWindow::Message>(empty.List(), WM_APP, 0, 0)),
        0);
    ASSERT_FALSE(window.seen.empty());
    EXPECT_EQ(window.seen.front(), static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(SendMessageA(window.Hwnd(), WM_APP, 0, 0), reinterpret_cast<LRESULT>(&window));
    window.Destroy();
    EXPECT_EQ(window.seen.back(), static_cast<UINT>(WM_NCDESTROY));
    EXPECT_EQ(std::count(window.seen.begin(), window.seen.end(), WM_NCDESTROY), 1);
}

// Rows in and out: the order, texts in the code page, empty and long rows,
// and rows that are not there.
TEST(ListBox, RowsComeBackAsTheyWentIn) {
    const std::string longName(2000, 'x');
    struct Case {
        const char* name;
        DWORD style;
        std::vector<std::string> in;
        std::vector<std::string> out;
    } cases[] = {
        {"in order",
         0,
         {"b", "Grönemeyer – Männer.mp3", "", longName},
         {"b", "Grönemeyer – Männer.mp3", "", longName}},
        {"sorted", LBS_SORT, {"b", "a", "c"}, {"a", "b", "c"}},
        {"empty", 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ListHost host(c.style | LBS_HASSTRINGS);
        const platform::ListBox list(host.List());
        {
            const platform::RedrawOff still(list.Hwnd());
            for (const auto& text : c.in)
                EXPECT_GE(list.Add(text), 0);
        }
        EXPECT_EQ(list.Count(), static_cast<int>(c.out.size()));
        EXPECT_EQ(list.Texts(), c.out);
        EXPECT_EQ(list.Text(-1), "");
        EXPECT_EQ(list.Text(list.Count()), "");
        list.Reset();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_TRUE(list.Texts().empty());
    }
}

// While painting is off the list shows the picture it last painted; it paints
// what it holds when asked, at once when turned on before a box, and at the
// end of the scope.
TEST(RedrawOff, ThePictureChangesOnlyWhenAskedOrAtTheEnd) {
    const HWND top = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300,
                                     nullptr, nullptr, nullptr, nullptr);
    const HWND wnd = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_HASSTRINGS, 0, 0,
                                     200, 200, top, nullptr, nullptr, nullptr);
    const platform::ListBox list(wnd);
    UpdateWindow(wnd);
    const int empty = PaintedDots(wnd);
    {
        platform::RedrawOff still(wnd);
        list.Add("Eine Zeile, die man sieht");
        UpdateWindow(wnd);
        EXPECT_EQ(PaintedDots(wnd), empty);
        still.PaintNow();
        const int oneRow = PaintedDots(wnd);
        EXPECT_GT(oneRow, empty);
        list.Reset(); // painting is still off
        UpdateWindow(wnd);
        EXPECT_EQ(PaintedDots(wnd), oneRow);
        still.OnNow();
        EXPECT_EQ(PaintedDots(wnd), empty);
        list.Add("Eine Zeile, die man sieht");
        UpdateWindow(wnd);
        EXPECT_EQ(PaintedDots(wnd), oneRow);
    }
    {
        const platform::RedrawOff still(wnd);
        list.Reset();
    }
    UpdateWindow(wnd);
    EXPECT_EQ(PaintedDots(wnd), empty);
    DestroyWindow(top);
}

TEST(ListBox, SelectionsOfOneAndOfSeveral) {
    {
        const ListHost host(LBS_MULTIPLESEL);
        const platform::ListBox list(host.List());
        for (const char* text : {"a", "b", "c", "d"})
            list.Add(text);
        EXPECT_TRUE(list.SelectedRows().empty());
        list.Select(3, true);
        list.Select(1, true);
        EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1, 3}));
        EXPECT_TRUE(list.Selected(1));
        EXPECT_FALSE(list.Selected(2));
        list.Select(1, false);
        EXPECT_EQ(list.SelectedRows(), std::vector<int>{3});
        EXPECT_FALSE(list.Selected(99));
    }
    {
        const ListHost host(0);
        const platform::ListBox list(host.List());
        list.Add("a");
        list.Add("b");
        EXPECT_EQ(list.CurSel(), -1);
        list.SetCurSel(1);
        EXPECT_EQ(list.CurSel(), 1);
        list.SetCurSel(-1);
        EXPECT_EQ(list.CurSel(), -1);
    }
}

// A row under a point, its rectangle and its item data: rows that are not
// there, and points below the last row, give none.
TEST(ListBox, RowsByPointRectAndItemData) {
    const ListHost host(0);
    const platform::ListBox list(host.List());
    for (const char* text : {"a", "b", "c"})
        list.Add(text);
    list.SetItemHeight(20);
    struct Case {
        POINT pt;
        int row;
    } cases[] = {{{5, 5}, 0}, {{5, 45}, 2}, {{5, 59}, 2}, {{5, 61}, -1}, {{5, 190}, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(list.ItemFromPoint(c.pt), c.row) << c.pt.y;
    RECT r{};
    ASSERT_TRUE(list.ItemRect(1, r));
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.bottom, 40);
    EXPECT_FALSE(list.ItemRect(3, r));

    EXPECT_TRUE(list.SetItemData(2, 1));
    EXPECT_EQ(list.ItemData(2), 1);
    EXPECT_EQ(list.ItemData(0), 0);
    EXPECT_FALSE(list.SetItemData(3, 1));
    EXPECT_EQ(list.ItemData(3), 0);
}
