// Speed of the index readers of the main window, each against a baseline
// measured in the same run. Usage: bench_search.exe FOLDER (the data is
// made there once and kept for the next run).
#include "App.h"
#include "app/frmMain.h"
#include "platform/MessageBoxes.h"
#include "platform/Process.h"
#include "platform/Pump.h"
#include "res/resource.h"

#include <psapi.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

double Seconds(const std::function<void()>& work, int rounds = 5) {
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        QueryPerformanceCounter(&a);
        work();
        QueryPerformanceCounter(&b);
        double s = double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
        if (s < best) best = s;
    }
    return best;
}

void Write(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD done = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(h);
}

// The process's memory in MB: its working set now, its peak working set and
// its peak of committed memory.
struct Memory {
    double now, peak, peakCommitted;
};
Memory MemoryNow() {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    const double mb = 1024.0 * 1024.0;
    return {double(c.WorkingSetSize) / mb, double(c.PeakWorkingSetSize) / mb,
            double(c.PeakPagefileUsage) / mb};
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

const char* const kArtists[] = {"Die Ärzte",          "Nena",
                                "Herbert Grönemeyer", "Kraftwerk",
                                "Scorpions",          "Johann Sebastian Bach",
                                "Beethoven",          "Element of Crime",
                                "Wir sind Helden",    "Tocotronic",
                                "Rammstein",          "Marlene Dietrich"};
const char* const kWords[] = {"Liebe", "Nacht", "Straße", "Sommer", "Regen",  "Himmel",
                              "Zeit",  "Herz",  "Wind",   "Licht",  "Sterne", "Weg"};

// A realistic index line; every hundredth one holds "Zauberflöte".
std::string Line(int i, int hitEvery, bool& hit) {
    hit = hitEvery > 0 && i % hitEvery == 0;
    std::string s = (i % 3 == 0) ? "\\\\medienserver\\musik\\" : "D:\\Musik\\";
    s += kArtists[i % 12];
    s += "\\Album ";
    s += std::to_string(i / 97 % 40);
    s += hit ? " - Die Zauberflöte\\" : " - Best of\\";
    s += std::to_string(i % 20 + 1);
    s += " - ";
    s += kWords[i % 12];
    s += " und ";
    s += kWords[(i / 12) % 12];
    s += (i % 50 == 7) ? ".m3u" : ".mp3";
    return s;
}

// Written in pieces, so that making the data leaves no mark on the peak
// memory measured later.
void WriteIndex(const std::string& path, int lines, int hitEvery) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string piece;
    bool hit;
    for (int i = 0; i < lines; ++i) {
        piece += Line(i, hitEvery, hit) + "\r\n";
        if (piece.size() < (1 << 20) && i + 1 < lines) continue;
        DWORD done = 0;
        WriteFile(h, piece.data(), static_cast<DWORD>(piece.size()), &done, nullptr);
        piece.clear();
    }
    CloseHandle(h);
}

// The MP3 hits of such an index: the rows that each cost an event point.
long Mp3Hits(int lines, int hitEvery) {
    long n = 0;
    bool hit;
    for (int i = 0; i < lines; ++i) {
        const std::string line = Line(i, hitEvery, hit);
        if (hit && line.compare(line.size() - 4, 4, ".mp3") == 0) ++n;
    }
    return n;
}

// The baseline reader: stdio, line by line.
long PlainRead(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    static char buf[1 << 16];
    std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
    long n = 0;
    while (std::fgets(buf, sizeof buf, f))
        ++n;
    std::fclose(f);
    return n;
}

void Search(frmMain& m, const char* text) {
    SetWindowTextA(m.Item(IDC_MAIN_TXTSUCHBEGRIFF), text);
    SendMessageA(m.Item(IDC_MAIN_CMDSUCHEN), BM_CLICK, 0, 0);
}

void Report(const char* what, double s, double base, const char* goal) {
    std::printf("%-52s %8.3f s  baseline %8.3f s  ratio %5.2fx  (%s%s)\n", what, s, base, s / base,
                *goal ? "goal " : "no goal", goal);
    std::fflush(stdout);
}

int RowsListed(frmMain& m) {
    return static_cast<int>(SendMessageA(m.Item(IDC_MAIN_LSTSUCHERGEBNISSE), LB_GETCOUNT, 0, 0));
}

// The date mode of the main window, switched as its box is clicked.
void SetDateMode(frmMain& m, UINT check) {
    CheckDlgButton(m.Hwnd(), IDC_MAIN_CHKDATUM, check);
    SendMessageA(m.Hwnd(), WM_COMMAND, MAKEWPARAM(IDC_MAIN_CHKDATUM, BN_CLICKED),
                 reinterpret_cast<LPARAM>(m.Item(IDC_MAIN_CHKDATUM)));
}

// 100,000 real files in 1,000 folders, and an index naming them.
void MakeDatedTree(const std::string& folder) {
    const std::string tree = folder + "\\Baum";
    const std::string dated = folder + "\\dated.txt";
    if (Exists(dated)) return;
    std::printf("making 100,000 files in %s ...\n", tree.c_str());
    std::fflush(stdout);
    CreateDirectoryA(tree.c_str(), nullptr);
    std::string index;
    FILETIME old;
    SYSTEMTIME st{2020, 1, 3, 15, 12, 0, 0, 0};
    SystemTimeToFileTime(&st, &old);
    for (int d = 0; d < 1000; ++d) {
        std::string dir = tree + "\\Künstler " + std::to_string(d);
        CreateDirectoryA(dir.c_str(), nullptr);
        for (int f = 0; f < 100; ++f) {
            std::string path = dir + "\\Titel " + std::to_string(f) + " - Straße.mp3";
            HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
            // 1 % recent, the rest years old.
            if (f != 0) SetFileTime(h, nullptr, nullptr, &old);
            CloseHandle(h);
            index += path + "\r\n";
        }
    }
    Write(dated, index);
}

void MakeData(const std::string& folder) {
    // The million-line index, 1 % of it naming "Zauberflöte".
    const std::string million = folder + "\\million.txt";
    if (!Exists(million)) WriteIndex(million, 1000000, 100);
    // The same million lines, every one a hit.
    const std::string allHits = folder + "\\million-hits.txt";
    if (!Exists(allHits)) WriteIndex(allHits, 1000000, 1);
    MakeDatedTree(folder);
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    FILE* f = std::fopen(path.c_str(), "rb");
    char buf[1024];
    while (f && std::fgets(buf, sizeof buf, f)) {
        std::string s(buf);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        lines.push_back(s);
    }
    if (f) std::fclose(f);
    return lines;
}

// The main window and the data folder the measurements share.
struct Bench {
    std::string folder;
    std::string idx; // the index the main window reads
    frmMain& m;

    void UseIndex(const std::string& path) const {
        platform::SetProgramFolderForTests(folder);
        CopyFileA(path.c_str(), (folder + "\\mp3s.txt").c_str(), FALSE);
    }

    // The floor of a search: the calls it must make, one read of the index
    // and one event point before each MP3 row.
    std::function<void()> FloorOf(long points) const {
        return [this, points] {
            PlainRead(idx);
            for (long i = 0; i < points; ++i)
                platform::DoEvents();
        };
    }
};

// A million hits, run first so that the peak memory is this search's.
void MillionHits(const Bench& b) {
    frmMain& m = b.m;
    b.UseIndex(b.folder + "\\million-hits.txt");
    const long points = Mp3Hits(1000000, 1);
    const Memory before = MemoryNow();
    // Few rounds, the floor and the search in turn, so that a change in
    // the machine's load meets both.
    double floor = 1e30, all = 1e30;
    for (int round = 0; round < 2; ++round) {
        const double f = Seconds(b.FloorOf(points), 1);
        const double s = Seconds([&] { Search(m, "zauberflöte"); }, 1);
        if (f < floor) floor = f;
        if (s < all) all = s;
    }
    const Memory after = MemoryNow();
    std::printf("  (%d rows listed, %ld of them MP3s)\n", RowsListed(m), points);
    Report("name search, 1,000,000 hits, list filled", all, floor, "<= 1.25x the floor");
    std::printf("  memory: %.0f MB before the search, %.0f MB after; peak working set "
                "%.0f MB, peak committed %.0f MB\n",
                before.now, after.now, after.peak, after.peakCommitted);
    std::fflush(stdout);
    Search(m, "kein treffer"); // the next figures without a million rows
}

// The million-line index: counting, no hits and 10,000 hits.
void NameSearches(const Bench& b) {
    frmMain& m = b.m;
    b.UseIndex(b.folder + "\\million.txt");
    double plain = Seconds([&] { PlainRead(b.idx); });
    double count = Seconds([&] { m.CountMP3s(); });
    Report("CountMP3s, 1,000,000 lines", count, plain, "<= 1.2x");
    double none = Seconds([&] { Search(m, "kein treffer"); });
    Report("name search, no hits", none, plain, "");
    double name = Seconds([&] { Search(m, "zauberflöte"); });
    std::printf("  (%d rows listed)\n", RowsListed(m));
    Report("name search, 10,000 hits, list filled", name, plain, "<= 1.5x");
    double floor10k = Seconds(b.FloorOf(10000));
    Report("name search, 10,000 hits, against its floor", name, floor10k, "");
}

// Date mode over the real files, against a bare loop of attribute queries.
void DateSearch(const Bench& b) {
    frmMain& m = b.m;
    const std::string dated = b.folder + "\\dated.txt";
    b.UseIndex(dated);
    const std::vector<std::string> paths = ReadLines(dated);
    double attrs = Seconds([&] {
        for (const auto& p : paths)
            GetFileAttributesA(p.c_str());
    });
    SetDateMode(m, BST_CHECKED);
    double date = Seconds([&] { Search(m, ""); });
    std::printf("  (%d rows listed)\n", RowsListed(m));
    Report("date search, 100,000 real files", date, attrs, "<= 1.2x");
    SetDateMode(m, BST_UNCHECKED);
}

// Filling the list grows with the hits: 100,000 lines, more and more hits.
void ListFilling(const Bench& b) {
    frmMain& m = b.m;
    std::printf("list filling, 100,000 lines:\n");
    double perRowFirst = 0;
    for (int hits : {2500, 5000, 10000}) {
        const std::string path = b.folder + "\\fill" + std::to_string(hits) + ".txt";
        if (!Exists(path)) WriteIndex(path, 100000, 100000 / hits);
        b.UseIndex(path);
        double base = Seconds([&] { Search(m, "kein treffer"); });
        double full = Seconds([&] { Search(m, "zauberflöte"); });
        double perRow = (full - base) / hits * 1e6;
        if (perRowFirst == 0) perRowFirst = perRow;
        std::printf("  %6d hits: search %7.3f s, of it filling %7.3f s = %6.1f us a row "
                    "(%.2fx the first)\n",
                    hits, full, full - base, perRow, perRow / perRowFirst);
        std::fflush(stdout);
    }
}

// Where a listed row's time goes.
void RowTime(frmMain& m) {
    HWND list = m.Item(IDC_MAIN_LSTSUCHERGEBNISSE);
    double events = Seconds([&] {
        for (int i = 0; i < 10000; ++i)
            platform::DoEvents();
    });
    double adds = Seconds([&] {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        for (int i = 0; i < 10000; ++i)
            SendMessageA(list, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>("12 - Liebe und Nacht.mp3"));
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    });
    double both = Seconds([&] {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        for (int i = 0; i < 10000; ++i) {
            platform::DoEvents();
            SendMessageA(list, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>("12 - Liebe und Nacht.mp3"));
        }
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    });
    double status = Seconds([&] {
        for (int i = 0; i < 10000; ++i)
            GetQueueStatus(QS_ALLINPUT);
    });
    std::printf("one GetQueueStatus (for comparison): %.1f us\n", status / 10000 * 1e6);
    std::printf("one row: events run, then LB_ADDSTRING: %.1f us\n", both / 10000 * 1e6);
    std::printf("one row: letting events run %.1f us, LB_ADDSTRING (painting off) %.1f us\n",
                events / 10000 * 1e6, adds / 10000 * 1e6);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: bench_search FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    CreateDirectoryA(folder.c_str(), nullptr);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
    platform::SetMessageBoxHook([](const platform::MessageBoxCall& c) {
        std::printf("message box: %s\n", c.text.c_str());
        return IDOK;
    });
    MakeData(folder);

    std::printf("Klingwerk benchmarks (best of 5)\n");
    App::Get().StartMain();
    const Bench b{folder, folder + "\\mp3s.txt", *App::Get().Main()};
    MillionHits(b);
    NameSearches(b);
    DateSearch(b);
    ListFilling(b);
    RowTime(b.m);
    App::Get().CloseAllForTests();
    return 0;
}
