// The synchronizer's speed on 10,000 files in 1,000 folders, against what the
// same work costs without it: a plain CopyFileA loop for the first run into an
// empty target, a bare walk of both trees for a run with nothing to do.
#include "App.h"
#include "platform/Handles.h"
#include "platform/MessageBoxes.h"
#include "platform/Process.h"
#include "res/resource.h"
#include "walk/clsSuche.h"
#include "platform/Files.h"
#include "sync/ShellOps.h"
#include "sync/SyncPaths.h"
#include "sync/frmSynchronizer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// Times two runs of the synchronizer, one into an empty target and one with nothing to do, beside
// loops that do parts of the same work by hand. MakeReference builds the source tree and returns
// the relative paths that drive the copy loops and the guards; the runs themselves go through the
// real window and its start button. Order within a round matters: the first run fills the target
// that the walks and the idle run then need. The printed figures use the best time of each
// measurement.
constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 10;
constexpr int kRounds = 3;

double Seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Works from the bottom up, because RemoveDirectoryA takes only empty folders. A path that doesn't
// exist fails quietly, so callers needn't ask first.
void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA fd;
    platform::FindHandle h(FindFirstFileA((path + "\\*").c_str(), &fd));
    if (h) {
        do {
            std::string name = fd.cFileName;
            // Following "." would never end, and ".." would turn the deletion on the parent
            // folder.
            if (name == "." || name == "..") continue;
            std::string full = path + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileA(full.c_str());
        } while (FindNextFileA(h.get(), &fd));
    }
    RemoveDirectoryA(path.c_str());
}

// The relative paths of the generated files.
std::vector<std::string> MakeReference(const std::string& root) {
    std::vector<std::string> files;
    const std::string content(2048, 'x');
    CreateDirectoryA(root.c_str(), nullptr);
    for (int d = 0; d < kFolders; ++d) {
        // Two levels: 50 groups of 20 folders.
        std::string group = "Gruppe" + std::to_string(d / 20);
        // Folder 45 becomes "Gruppe2\Album45", as 45 / 20 = 2.
        std::string folder = group + "\\Album" + std::to_string(d);
        // Only the first of a group's 20 calls makes the folder; the others fail because it
        // exists, which does no harm.
        CreateDirectoryA((root + "\\" + group).c_str(), nullptr);
        CreateDirectoryA((root + "\\" + folder).c_str(), nullptr);
        for (int f = 0; f < kFilesPerFolder; ++f) {
            std::string rel = folder + "\\Titel " + std::to_string(f) + ".mp3";
            // The ten files of a folder stand together in the list; CopyLoop relies on this to
            // make each folder once.
            files.push_back(rel);
            platform::FileHandle h(CreateFileA((root + "\\" + rel).c_str(), GENERIC_WRITE, 0,
                                               nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                               nullptr));
            DWORD written = 0;
            WriteFile(h.get(), content.data(), static_cast<DWORD>(content.size()), &written,
                      nullptr);
        }
    }
    return files;
}

double CopyLoop(const std::string& from, const std::string& to,
                const std::vector<std::string>& files) {
    // Clearing the target stays outside the clock, while making its folders is timed as part of
    // the copy.
    RemoveTree(to);
    auto t0 = std::chrono::steady_clock::now();
    CreateDirectoryA(to.c_str(), nullptr);
    std::string lastFolder;
    for (const std::string& rel : files) {
        // Folders as a copy needs them, each made once.
        std::string folder = rel.substr(0, rel.rfind('\\'));
        if (folder != lastFolder) {
            // The part before the first backslash is the group, "Gruppe2" in "Gruppe2\Album45". It
            // has to come first, as CreateDirectoryA makes only the last part of a path.
            CreateDirectoryA((to + "\\" + folder.substr(0, folder.find('\\'))).c_str(), nullptr);
            CreateDirectoryA((to + "\\" + folder).c_str(), nullptr);
            lastFolder = folder;
        }
        CopyFileA((from + "\\" + rel).c_str(), (to + "\\" + rel).c_str(), FALSE);
    }
    return Seconds(t0);
}

// The folder must end in a backslash. Files and folders count alike, so the reference tree gives
// 10,000 + 1,000 + 50 = 11,050. A folder that can't be listed counts as 0.
size_t Walk(const std::string& folder) {
    size_t n = 0;
    WIN32_FIND_DATAA fd;
    platform::FindHandle h(FindFirstFileA((folder + "*.*").c_str(), &fd));
    if (!h) return 0;
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        ++n;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) n += Walk(folder + name + "\\");
    } while (FindNextFileA(h.get(), &fd));
    return n;
}

double BareWalk(const std::string& a, const std::string& b) {
    auto t0 = std::chrono::steady_clock::now();
    size_t n = Walk(a + "\\") + Walk(b + "\\");
    if (n == 0) std::printf("(empty walk)\n");
    return Seconds(t0);
}

// What the run is made of: the shell's copy of each file, and the walk with
// its pending-events point before each entry.
double ShellCopyLoop(const std::string& from, const std::string& to,
                     const std::vector<std::string>& files) {
    // Clears what CopyLoop left in the same place. No folders are made afterwards: that is left to
    // ShellCopyFile and falls into its time.
    RemoveTree(to);
    auto t0 = std::chrono::steady_clock::now();
    for (const std::string& rel : files)
        ShellCopyFile(from + "\\" + rel, to + "\\" + rel, nullptr);
    return Seconds(t0);
}

// What the guards of the first run's copies cost alone: per copy the
// target's identity before the copy, and the source's size and time before
// the copy and before it is put in place.
double CopyGuards(const std::string& from, const std::string& to,
                  const std::vector<std::string>& files) {
    auto t0 = std::chrono::steady_clock::now();
    size_t held = 0;
    for (const std::string& rel : files) {
        const std::string source = from + "\\" + rel;
        // Evaluation stops at the first failure, so a file counts only when all three answers were
        // good.
        held += platform::IdentityOf(to) && QueryEntry(source).kind == SyncEntry::File &&
                QueryEntry(source).kind == SyncEntry::File;
    }
    // A smaller count means some queries were skipped, and the time is then too low to use.
    if (held != files.size()) std::printf("(guards answered %zu times)\n", held);
    return Seconds(t0);
}

double WalkWithClsSuche(const std::string& a, const std::string& b) {
    auto t0 = std::chrono::steady_clock::now();
    // Declared before cSuche, so that it outlives the callbacks that refer to it. Both callbacks
    // only count, which leaves the time to the walk itself.
    size_t n = 0;
    clsSucheReference cSuche;
    cSuche.Set(clsSuche::New(), {[&](const std::string&, const std::string&) { ++n; },
                                 [&](const std::string&) { ++n; }});
    cSuche->strSuchmuster.assign(1, '*');
    cSuche->bolIncludeSubDirs = true;
    for (std::string root : {a, b})
        cSuche->Suchen(root);
    return Seconds(t0);
}

double SyncRun(frmSynchronizer& w) {
    auto t0 = std::chrono::steady_clock::now();
    // The two paths must already be in the window's fields. The call returns when the click has
    // been handled, so the time covers what the handler does itself.
    SendMessageA(w.Item(IDC_SYNC_CMDSTART), BM_CLICK, 0, 0);
    return Seconds(t0);
}

std::string Text(HWND h) {
    // Room for 63 characters; being zeroed, it gives an empty string if the call fails.
    char buf[64] = {};
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

// What a run's counters say when it did not do what the figures assume.
void CheckFirstRun(frmSynchronizer& w, size_t files) {
    // The label has to show plain digits, "10000" for this tree. A difference is only printed, and
    // the benchmark goes on.
    if (Text(w.Item(IDC_SYNC_LBLKOPIERTEDATEIEN)) != std::to_string(files))
        std::printf("first run copied %s files\n",
                    Text(w.Item(IDC_SYNC_LBLKOPIERTEDATEIEN)).c_str());
}

void CheckIdleRun(frmSynchronizer& w) {
    // Any other value means the second run did copying work, and a bare walk is no longer its
    // measure.
    if (Text(w.Item(IDC_SYNC_LBLKOPIERTEDATEIEN)) != "0" ||
        Text(w.Item(IDC_SYNC_LBLUPDATEDFILES)) != "0")
        std::printf("second run copied %s, updated %s\n",
                    Text(w.Item(IDC_SYNC_LBLKOPIERTEDATEIEN)).c_str(),
                    Text(w.Item(IDC_SYNC_LBLUPDATEDFILES)).c_str());
}
} // namespace

int main(int argc, char** argv) {
    // Text that isn't a number gives 0, which is raised to 1 like a negative value. One round is
    // the least that works, since best dereferences the smallest element of each list.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRounds;
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    OleInitialize(nullptr);
    platform::SetMessageBoxHook([](const platform::MessageBoxCall& call) {
        std::printf("message box: %s\n", call.text.c_str());
        return IDOK;
    });

    // Has to be asked before the program folder is redirected below.
    const std::string base = platform::ProgramFolder() + "\\bench-sync";
    // Clears what an aborted run may have left.
    RemoveTree(base);
    CreateDirectoryA(base.c_str(), nullptr);
    platform::SetProgramFolderForTests(base); // its settings land here
    const std::string ref = base + "\\referenz", dest = base + "\\ziel",
                      copyPath = base + "\\kopie";
    std::printf("generating %d files in %d folders ...\n", kFolders * kFilesPerFolder, kFolders);
    const std::vector<std::string> files = MakeReference(ref);

    App::Get().ShowSynchronizer();
    frmSynchronizer* w = App::Get().Synchronizer();
    if (!w) return 1;
    SetWindowTextA(w->Item(IDC_SYNC_TXTREFERENZVERZEICHNIS), ref.c_str());
    SetWindowTextA(w->Item(IDC_SYNC_TXTZIELVERZEICHNIS), dest.c_str());

    std::vector<double> copyBase, firstRun, walkBase, idleRun, shellBase, walkerBase, guards;
    for (int round = 0; round < rounds; ++round) {
        copyBase.push_back(CopyLoop(ref, copyPath, files));
        shellBase.push_back(ShellCopyLoop(ref, copyPath, files));
        // With the last round's files still there, the run would have nothing to copy.
        RemoveTree(dest);
        CreateDirectoryA(dest.c_str(), nullptr);
        firstRun.push_back(SyncRun(*w));
        CheckFirstRun(*w, files.size());
        guards.push_back(CopyGuards(ref, dest, files));
        // The walks and the idle run meet the same two full trees, 22,100 entries if dest mirrors
        // ref, so their times can be compared.
        walkBase.push_back(BareWalk(ref, dest));
        walkerBase.push_back(WalkWithClsSuche(ref, dest));
        idleRun.push_back(SyncRun(*w));
        CheckIdleRun(*w);
    }
    // The smallest time is the one least disturbed by other work on the machine. The two sides of
    // a ratio may come from different rounds.
    auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    std::printf("first run into an empty target: %.3f s, CopyFileA loop %.3f s, ratio %.2f "
                "(goal <= 1.30)\n",
                best(firstRun), best(copyBase), best(firstRun) / best(copyBase));
    std::printf("second run, nothing to do:      %.3f s, bare walk of both %.3f s, ratio %.2f "
                "(goal <= 1.30)\n",
                best(idleRun), best(walkBase), best(idleRun) / best(walkBase));
    std::printf("first run against the ShellCopyFile loop: ratio %.2f (goal <= 1.15)\n",
                best(firstRun) / best(shellBase));
    std::printf("of which: ShellCopyFile loop %.3f s (%.2f x CopyFileA); clsSuche walk of both "
                "%.3f s (%.2f x bare walk)\n",
                best(shellBase), best(shellBase) / best(copyBase), best(walkerBase),
                best(walkerBase) / best(walkBase));
    // Guards of 0.3 s in a first run of 6.0 s print as 5.0 %.
    std::printf("the guards of the first run's copies alone: %.3f s (%.1f %% of the first run)\n",
                best(guards), 100.0 * best(guards) / best(firstRun));
    std::fflush(stdout);
    // The window closes before the folder with its settings is deleted.
    App::Get().CloseAllForTests();
    RemoveTree(base);
    return 0;
}
