// Index build speed: a real frmIndex build over a generated tree of 100,000
// files in 5,000 folders, against a bare FindFirstFileA/FindNextFileA walk of
// the same tree in the same run. Also prints what one DoEvents costs.
#include "App.h"
#include "indexer/frmIndex.h"
#include "platform/MessageBoxes.h"
#include "platform/Process.h"
#include "platform/Pump.h"
#include "platform/Network.h"
#include "res/resource.h"
#include "walk/clsSuche.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a fixed tree once, then times several walks of it and the real index build, and prints
// best times and ratios. Prepare makes the tree and redirects the program folder, TreeAsShare
// offers the tree to the index window as a network share, and MeasureRounds runs the walks and the
// build in turn. The bare walk supplies both the base time and the number of finds that the
// written index must match. The network has to be replaced before IndexBuild, which looks for the
// tree in the window's list.
constexpr int kTop = 50;       // top folders, each with
constexpr int kSub = 99;       // sub-folders, plus one folder "Alben.mp3"
constexpr int kPerFolder = 20; // files per folder: 5,000 folders, 100,000 files
constexpr int kRounds = 3;

double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// The name of file i of a folder: 2 % playlists, and names that must not match.
std::string FileName(int folder, int i) {
    char name[64];
    // Numbers run through the whole tree: folder 2, file 10 gives n = 50 and "Liste 000050.m3u".
    // Of every 100 numbers, 2 become playlists, 10 end in .mp3.txt, 10 in .jpg and 78 in .Mp3, so
    // 80,000 of the 100,000 files are finds.
    const int n = folder * kPerFolder + i;
    if (n % 50 == 0)
        snprintf(name, sizeof name, "Liste %06d.m3u", n);
    else if (n % 10 == 1)
        snprintf(name, sizeof name, "x%06d.mp3.txt", n);
    else if (n % 10 == 2)
        snprintf(name, sizeof name, "Cover %06d.jpg", n);
    else
        snprintf(name, sizeof name, "Titel %06d.Mp3", n);
    return name;
}

bool Matches(const std::string& name) {
    // The size test keeps the pointer inside the string and also turns down a bare ".mp3".
    return name.size() > 4 && (_stricmp(name.c_str() + name.size() - 4, ".mp3") == 0 ||
                               _stricmp(name.c_str() + name.size() - 4, ".m3u") == 0);
}

// An interrupted run leaves no marker, so the next one goes over the whole tree again, replacing
// files that exist. Once the marker is there the tree is taken as it is: a change to the constants
// or to FileName takes effect only after the tree is deleted.
void MakeTree(const std::string& root) {
    const std::string done = root + "\\fertig";
    if (GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    std::printf("making the tree in %s ...\n", root.c_str());
    std::fflush(stdout);
    CreateDirectoryA(root.c_str(), nullptr);
    int folder = 0;
    for (int t = 0; t < kTop; ++t) {
        const std::string top = root + "\\Interpret " + std::to_string(t);
        CreateDirectoryA(top.c_str(), nullptr);
        // s runs up to and including kSub, and folder counts on across the top folders: t = 1, s =
        // 0 is folder 100, whose first file is number 2000.
        for (int s = 0; s <= kSub; ++s, ++folder) {
            // A walk that went by name alone would take these 50 folders for finds.
            const std::string dir =
                s == kSub ? top + "\\Alben.mp3" : top + "\\Album " + std::to_string(s);
            CreateDirectoryA(dir.c_str(), nullptr);
            for (int i = 0; i < kPerFolder; ++i)
                CloseHandle(CreateFileA((dir + "\\" + FileName(folder, i)).c_str(), GENERIC_WRITE,
                                        0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        }
    }
    // Written last, since its presence vouches for all that comes before it.
    CloseHandle(CreateFileA(done.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

struct Count {
    long entries = 0, finds = 0;
};

// The baseline: the same listing calls, nothing else (optionally one
// DoEvents per entry, the walk's fixed point).
enum class Point { NoPoint, DoEvents, PeekMessageOnly };

void PeekAll() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        platform::DispatchOne(msg);
}

// The folder must end in a backslash, because the pattern and the names are appended directly. One
// that can't be listed adds nothing. Counts are added to c, so the caller starts with a fresh one.
void BareWalk(const std::string& folder, Count& c, Point point) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        // Runs before the dot entries are skipped, so there are as many calls as c.entries.
        if (point == Point::DoEvents) platform::DoEvents();
        if (point == Point::PeekMessageOnly) PeekAll();
        ++c.entries;
        std::string name(fd.cFileName, strnlen(fd.cFileName, sizeof fd.cFileName));
        // Entering "." would list the same folder again and again. The continue still evaluates
        // the loop condition, so FindNextFileA moves on.
        if (name == "." || name == "..") continue;
        // Folders are sorted out before the name is tested, so "Alben.mp3" is entered and not
        // counted.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            BareWalk(folder + name + "\\", c, point);
        else if (Matches(name))
            ++c.finds;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

// The tree as the one share of the network, so that it is a row of the window.
class TreeAsShare : public platform::Network {
  public:
    explicit TreeAsShare(std::string path) : path_(std::move(path)) {}
    DWORD OpenEnum(DWORD, DWORD, DWORD, NETRESOURCEA* res, HANDLE* handle) override {
        // Only the top level can be opened, which makes the share a leaf. The handle below is a
        // mere token; the state is in done_, so one enumeration can run at a time.
        if (res) return ERROR_ACCESS_DENIED;
        *handle = reinterpret_cast<HANDLE>(1);
        done_ = false;
        return NO_ERROR;
    }
    DWORD EnumResource(HANDLE, DWORD* count, void* buffer, DWORD* size) override {
        if (done_) return ERROR_NO_MORE_ITEMS;
        // Room is needed for the structure, the path and its terminating zero. A caller can try
        // again with a larger buffer, as done_ is still false.
        if (*size < sizeof(NETRESOURCEA) + path_.size() + 1) return ERROR_MORE_DATA;
        auto* r = static_cast<NETRESOURCEA*>(buffer);
        *r = NETRESOURCEA{};
        r->dwDisplayType = RESOURCEDISPLAYTYPE_SHARE;
        // The name lies directly behind the structure, so it lives as long as the caller's buffer.
        r->lpRemoteName = reinterpret_cast<char*>(r + 1);
        std::memcpy(r->lpRemoteName, path_.c_str(), path_.size() + 1);
        *count = 1;
        done_ = true;
        return NO_ERROR;
    }
    DWORD CloseEnum(HANDLE) override { return NO_ERROR; }
    BOOL ComputerName(char* buffer, DWORD* size) override {
        snprintf(buffer, *size, "BENCH");
        return TRUE;
    }

  private:
    std::string path_;
    bool done_ = false;
};

long CountLines(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    // No number of finds equals -1, so PrintResults reports a mismatch when the index is missing.
    if (h == INVALID_HANDLE_VALUE) return -1;
    long lines = 0;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0)
        lines += static_cast<long>(std::count(buf, buf + got, '\n'));
    CloseHandle(h);
    return lines;
}

// clsSuche alone, its finds counted.
double WalkWithClsSuche(const std::string& tree, long& finds) {
    auto walker = clsSuche::New();
    clsSucheReference ref;
    ref.Set(walker, {[&](const std::string&, const std::string&) { ++finds; }, nullptr});
    walker->strSuchmuster = "*.MP3;*.M3U";
    walker->bolIncludeSubDirs = true;
    std::string folder = tree;
    // The clock covers Suchen alone, not the setup. The finds are only added to, so the caller
    // must set them to zero first.
    const double t = Now();
    walker->Suchen(folder);
    return Now() - t;
}

double DoEventsCost() {
    constexpr int kCalls = 20000;
    // Empties the queue ahead of the clock, so that older work isn't spread over the measured
    // calls.
    platform::DoEvents();
    const double t = Now();
    for (int i = 0; i < kCalls; ++i)
        platform::DoEvents();
    return (Now() - t) / kCalls;
}

// The queue queries DoEvents could start with, nothing pending.
void QueueQueries() {
    constexpr int kCalls = 20000;
    MSG msg;
    double t = Now();
    for (int i = 0; i < kCalls; ++i)
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const double peek = (Now() - t) / kCalls;
    t = Now();
    for (int i = 0; i < kCalls; ++i)
        GetQueueStatus(QS_ALLINPUT);
    const double status = (Now() - t) / kCalls;
    t = Now();
    for (int i = 0; i < kCalls; ++i)
        GetInputState();
    const double input = (Now() - t) / kCalls;
    t = Now();
    for (int i = 0; i < kCalls; ++i)
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
    const double wait = (Now() - t) / kCalls;
    std::printf("per call: PeekMessageA %.1f us, GetQueueStatus %.1f us, GetInputState %.1f us, "
                "MsgWaitForMultipleObjects %.1f us\n",
                peek * 1e6, status * 1e6, input * 1e6, wait * 1e6);
}

double IndexBuild(const std::string& tree) {
    App::Get().ShowIndex();
    frmIndex* f = App::Get().Index();
    HWND list = f->Item(IDC_INDEX_LSTLAUFWERKE);
    // Starting at -1 searches the whole list for a row whose text is the full path, as TreeAsShare
    // gives it.
    const LRESULT row = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(tree.c_str()));
    if (row == LB_ERR) {
        std::printf("the tree is not offered as a source\n");
        return 0;
    }
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // The row may still be ticked from an earlier round, so the key, meant for the row just
    // selected, is sent only when the tick is missing.
    if (!f->Checked(static_cast<int>(row))) SendMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
    // Lets queued window work run now, outside the timed part.
    platform::DoEvents();
    const double t = Now();
    // SendMessageA returns only when the click has been handled, so what the handler does itself
    // is inside the interval.
    SendMessageA(f->Item(IDC_INDEX_CMDSUCHEN), BM_CLICK, 0, 0);
    return Now() - t;
}

// The folders of the run, the tree made once and kept.
void Prepare(const std::string& base, const std::string& tree, const std::string& out) {
    CreateDirectoryA(base.c_str(), nullptr);
    CreateDirectoryA(out.c_str(), nullptr);
    MakeTree(tree);
    // Sends the index to out, where main reads mp3s.txt. A base taken from ProgramFolder has to be
    // read before this, as main does.
    platform::SetProgramFolderForTests(out);
    // Answers with OK at once, so that no box waits for a click during a timed build.
    platform::SetMessageBoxHook([](const platform::MessageBoxCall& c) {
        std::printf("message box: %s\n", c.text.c_str());
        return IDOK;
    });
}

double TimedWalk(const std::string& tree, Count& c, Point point) {
    const double t = Now();
    BareWalk(tree + "\\", c, point);
    return Now() - t;
}

// The best of the rounds of each walk and of the build.
struct Timings {
    // Start values far above a real time, so the first round replaces them.
    double bare = 1e9, bareEvents = 1e9, barePeek = 1e9, build = 1e9, walker = 1e9;
    long walkerFinds = 0;
    Count c; // the bare walk's count
};

Timings MeasureRounds(const std::string& tree) {
    Count warm;
    // Without this unreported pass the first walk measured would pay for reading the disk and the
    // later ones would not.
    BareWalk(tree + "\\", warm, Point::NoPoint); // warm the cache
    Timings r;
    for (int round = 0; round < kRounds; ++round) {
        // Walks add to their count; carried over three rounds, finds would reach 240,000 and no
        // longer match the lines of one build.
        r.c = Count{};
        r.bare = std::min(r.bare, TimedWalk(tree, r.c, Point::NoPoint));
        Count e;
        r.bareEvents = std::min(r.bareEvents, TimedWalk(tree, e, Point::DoEvents));
        Count p;
        r.barePeek = std::min(r.barePeek, TimedWalk(tree, p, Point::PeekMessageOnly));
        r.walkerFinds = 0;
        r.walker = std::min(r.walker, WalkWithClsSuche(tree, r.walkerFinds));
        r.build = std::min(r.build, IndexBuild(tree));
    }
    return r;
}

void PrintResults(const Timings& r, long lines, double perCall, double perCallShown) {
    // If the lines differ from the finds, the build did other work than the walk and the ratios
    // don't compare like with like.
    std::printf("tree: %ld directory entries, %ld finds; index lines written: %ld%s\n", r.c.entries,
                r.c.finds, lines, lines == r.c.finds ? "" : "  (MISMATCH)");
    std::printf("DoEvents, nothing pending: %.1f us per call\n", perCall * 1e6);
    std::printf("bare FindFirstFileA/FindNextFileA walk:      %.3f s\n", r.bare);
    std::printf("the same walk with one DoEvents per entry:   %.3f s  (%.2fx)\n", r.bareEvents,
                r.bareEvents / r.bare);
    std::printf("the same walk with a bare PeekMessageA loop:  %.3f s  (%.2fx)\n", r.barePeek,
                r.barePeek / r.bare);
    std::printf("clsSuche walk, finds only counted:         %.3f s  (%.2fx, %ld finds)\n", r.walker,
                r.walker / r.bare, r.walkerFinds);
    std::printf("DoEvents with the index window open: %.1f us per call\n", perCallShown * 1e6);
    std::printf("frmIndex build (walk, sorted list, write):   %.3f s\n", r.build);
    // Best against best: 0.60 s over 0.50 s prints 1.20x, just within the goal.
    std::printf("ratio build / bare walk: %.2fx (goal <= 1.2x)\n", r.build / r.bare);
    std::printf("ratio build / walk with DoEvents: %.2fx\n", r.build / r.bareEvents);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    std::string base = argc > 1 ? argv[1] : platform::ProgramFolder();
    const std::string tree = base + "\\bench-index-tree";
    const std::string out = base + "\\bench-index-out";
    Prepare(base, tree, out);
    TreeAsShare net(tree);
    platform::SetNetworkForTests(&net);

    // Must come before MeasureRounds, which shows the index window; perCallShown repeats the
    // measurement afterwards.
    const double perCall = DoEventsCost(); // with nothing pending
    const Timings r = MeasureRounds(tree);
    const double perCallShown = DoEventsCost();
    QueueQueries();
    PrintResults(r, CountLines(out + "\\mp3s.txt"), perCall, perCallShown);
    // Windows go first, then the network is put back, both while the local object net still
    // exists.
    App::Get().CloseAllForTests();
    platform::SetNetworkForTests(nullptr);
    return 0;
}
