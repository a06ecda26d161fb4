/*
 * Opens the synchronizer window for a test, drives it through its own controls and reads back what
 * a run left behind. A run fills the two folder boxes and clicks start; its result is then read
 * from the labels, from the sorted listing of a folder and from the recorded message boxes. File
 * times are handled as raw FILETIME values, so that two files can be given equal times or times a
 * whole number of seconds apart. The window is asked of App at each access, so no pointer to it is
 * kept between calls.
 */
#include "SyncSupport.h"

#include "App.h"
#include "platform/CodePage.h"
#include "res/resource.h"
#include "sync/frmSynchronizer.h"

#include <algorithm>

namespace kwtest {

platform::KernelHandle StartTestChild(const std::string& test, const char* variable,
                                      const std::string& value) {
    char self[MAX_PATH] = {};
    if (GetModuleFileNameA(nullptr, self, MAX_PATH) == 0) return platform::KernelHandle();
    std::string line = std::string("\"") + self + "\" --gtest_filter=" + test;
    // The child inherits this process's environment as it stands at CreateProcessA, so the
    // variable is set just before the call and removed right after it, before the result is looked
    // at.
    SetEnvironmentVariableA(variable, value.c_str());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &si, &pi);
    SetEnvironmentVariableA(variable, nullptr);
    if (!started) return platform::KernelHandle();
    const platform::KernelHandle thread(pi.hThread);
    return platform::KernelHandle(pi.hProcess);
}

FILETIME WriteTime(const std::string& path) {
    // Zeroed first: for a path that cannot be read the result is a zero time, not an error.
    WIN32_FILE_ATTRIBUTE_DATA d{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d);
    return d.ftLastWriteTime;
}

void SetWriteTime(const std::string& path, const FILETIME& time) {
    // The backup flag lets the call open folders as well as files.
    platform::FileHandle f(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(f.valid()) << path;
    SetFileTime(f.get(), nullptr, nullptr, &time);
}

FILETIME Plus(FILETIME time, long long seconds) {
    ULARGE_INTEGER u;
    u.LowPart = time.dwLowDateTime;
    u.HighPart = time.dwHighDateTime;
    // FILETIME counts steps of 100 ns, 10,000,000 to the second. For -2 seconds the product
    // -20,000,000 wraps when made unsigned, and the wrapping addition still takes off exactly two
    // seconds.
    u.QuadPart += static_cast<ULONGLONG>(seconds * 10000000LL);
    return FILETIME{u.LowPart, u.HighPart};
}

namespace {
// Listed with the wide calls, so that every folder can be entered; names are
// shown as the 8-bit listing would give them.
void Collect(const std::wstring& root, const std::string& rel, const std::wstring& wrel,
             std::vector<std::string>& out) {
    WIN32_FIND_DATAW fd;
    // wrel is empty at the root and ends with a backslash below it: the pattern is root\* first,
    // then root\sub\* one level down.
    HANDLE h = FindFirstFileW((root + L"\\" + wrel + L"*").c_str(), &fd);
    // A folder that cannot be listed adds no entries and stops nothing else.
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring wname = fd.cFileName;
        if (wname == L"." || wname == L"..") continue;
        char name[MAX_PATH * 2] = {};
        WideCharToMultiByte(CP_ACP, 0, wname.c_str(), -1, name, sizeof name, nullptr, nullptr);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out.push_back(rel + name + "\\");
            // What a link leads to lies outside the tree.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                Collect(root, rel + name + "\\", wrel + wname + L"\\", out);
        } else {
            out.push_back(rel + name);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}
} // namespace

std::vector<std::string> Tree(const std::string& root) {
    std::string r = root;
    // Collect puts its own backslash after the root.
    if (!r.empty() && r.back() == '\\') r.pop_back();
    std::vector<std::string> out;
    Collect(platform::Wide(r), "", L"", out);
    platform::CaseTable cases;
    // Names with the same upper-case form compare equal, and std::sort gives those no fixed order.
    std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
        return cases.Upper(a) < cases.Upper(b);
    });
    return out;
}

void EmptyFolder(const std::string& folder) {
    std::string f = folder;
    if (!f.empty() && f.back() == '\\') f.pop_back();
    // The list is complete before the first deletion. It also holds nested entries: "a\" sorts
    // before "a\b.mp3", so the folder goes first with its content and the later deletion finds
    // nothing to do.
    for (const std::string& entry : Tree(f)) {
        if (entry.back() == '\\') {
            RemoveTree(f + "\\" + entry.substr(0, entry.size() - 1));
        } else {
            // A read-only file would refuse the deletion.
            SetFileAttributesA((f + "\\" + entry).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA((f + "\\" + entry).c_str());
        }
    }
}

void KeepFiles(const std::string& reference, const std::string& target, int n) {
    for (int i = 0; i < n; ++i) {
        const std::string name = "\\keep" + std::to_string(i) + ".mp3";
        WriteFile(reference + name, "k");
        WriteFile(target + name, "k");
        // Only after both writes, since each write stamps its file with a time of its own.
        SetWriteTime(target + name, WriteTime(reference + name));
    }
}

void SyncTest::SetUp() {
    // The base comes first: it sets the program folder that the window is then opened with.
    AppTest::SetUp();
    App::Get().ShowSynchronizer();
    ASSERT_NE(W(), nullptr);
}

frmSynchronizer* SyncTest::W() const {
    return App::Get().Synchronizer();
}
HWND SyncTest::Item(int id) const {
    // Without a window the handle is null, and Text reads an empty string from it.
    return W() ? W()->Item(id) : nullptr;
}

void SyncTest::SetBoxes(const std::string& reference, const std::string& target) const {
    SetWindowTextA(Item(IDC_SYNC_TXTREFERENZVERZEICHNIS), reference.c_str());
    SetWindowTextA(Item(IDC_SYNC_TXTZIELVERZEICHNIS), target.c_str());
}

void SyncTest::Start() const {
    // The click is sent, not posted: this returns once the button's handler has.
    Click(Item(IDC_SYNC_CMDSTART));
}

std::vector<std::string> SyncTest::Counters() const {
    return {Text(Item(IDC_SYNC_LBLKOPIERTEDATEIEN)), Text(Item(IDC_SYNC_LBLGELOESCHTEDATEIEN)),
            Text(Item(IDC_SYNC_LBLUPDATEDFILES)), Text(Item(IDC_SYNC_LBLGELOESCHTEORDNER))};
}

bool SyncTest::Idle() const {
    return W() && W()->Mode() == 0 && Text(Item(IDC_SYNC_LBLSTATUS)) == "Bereit" &&
           Text(Item(IDC_SYNC_CMDSTART)) == "Synchronisieren";
}

void SyncTest::Run(const std::string& reference, const std::string& target) const {
    SetBoxes(reference, target);
    Start();
}

std::vector<std::string> Named(const std::vector<platform::MessageBoxCall>& calls) {
    const std::string header =
        "Folgendes wurde nicht abgeglichen; darunter wurde im Zielverzeichnis nichts gelöscht:";
    std::vector<std::string> lines;
    for (const platform::MessageBoxCall& c : calls) {
        if (c.text.rfind(header, 0) != 0) continue;
        // Each entry lies between two line breaks. With "\r\na\r\nb" after the header, the first
        // pass takes "a"; in the second, end is npos, the oversized length is cut to the rest of
        // the text, which gives "b", and the loop ends.
        for (size_t start = c.text.find("\r\n"); start != std::string::npos;) {
            const size_t end = c.text.find("\r\n", start + 2);
            lines.push_back(c.text.substr(start + 2, end - start - 2));
            start = end;
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace kwtest
