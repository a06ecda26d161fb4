/*
 * Gives the tests their surroundings: scratch folders, files and links, message boxes answered by
 * script, synthetic input, and readers for what windows show. Links, mounts and names that Windows
 * paths cannot express are made by Unix programs under Wine; most of these go through RunUnix,
 * which pumps messages until the effect is visible from the Windows side. TempDir, DiskFiller,
 * EventsProbe and MessageBoxRecorder undo in their destructors what they set up, so their scope
 * decides how long it lasts. AppTest places the program folder and the end hook around each test.
 */
#include "TestSupport.h"

#include "platform/Files.h"
#include "platform/CodePage.h"

#include "App.h"
#include "platform/Process.h"
#include "platform/Pump.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace kwtest {

// A helper thread keeps sending WM_APP to a message-only window of the constructing thread. Such a
// send is delivered only while that thread looks for messages, so the action runs at the points
// where the code under test lets messages in.
EventsProbe::EventsProbe(std::function<void()> action) : action_(std::move(action)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &EventsProbe::WndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KwEventsProbe";
    // For a second probe the registration fails because the class exists already; the window is
    // created by the class name either way.
    RegisterClassA(&wc);
    wnd_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           wc.hInstance, nullptr);
    // Set before the helper starts, since WndProc ignores WM_APP until it finds the object here.
    SetWindowLongPtrA(wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    helper_.reset(CreateThread(nullptr, 0, &EventsProbe::HelperMain, this, 0, nullptr));
}

EventsProbe::~EventsProbe() {
    // Set before the wait: the send still under way is then answered without the action, and the
    // helper leaves its loop.
    stop_ = true;
    HANDLE h = helper_.get();
    // The helper may wait in a send to this thread: answer it until it ends.
    while (MsgWaitForMultipleObjects(1, &h, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG m;
        // Looking is enough: the peek delivers the waiting send to WndProc and takes nothing from
        // the queue.
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    // Only now, when the helper can no longer send to the window, and on the thread that created
    // it.
    DestroyWindow(wnd_);
}

LRESULT CALLBACK EventsProbe::WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<EventsProbe*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (msg == WM_APP && self) {
        // An action that handles messages itself would let the next send in; the flag keeps it
        // from being entered again.
        if (!self->stop_ && !self->inAction_) {
            self->inAction_ = true;
            self->action_();
            self->inAction_ = false;
        }
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

DWORD WINAPI EventsProbe::HelperMain(void* p) {
    auto* self = static_cast<EventsProbe*>(p);
    // Each send waits for its answer, so at most one is outstanding.
    while (!self->stop_)
        SendMessageA(self->wnd_, WM_APP, 0, 0);
    return 0;
}

int PointsAfterFirst(const std::function<void()>& work, const std::function<void()>& first) {
    // Starts at -1 so that the first point calls first() and brings the count to 0. Three points
    // return 2, a single one returns 0, and -1 means that none was reached.
    int points = -1;
    EventsProbe probe([&] {
        if (points++ < 0) first();
    });
    work();
    return points;
}

TempDir::TempDir() {
    // Shared by all objects of the process; together with the process number it keeps names apart
    // between test programs running side by side.
    static std::atomic<unsigned> counter{0};
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string base(tmp);
    if (!base.empty() && base.back() == '\\') base.pop_back();
    for (;;) {
        path_ = base + "\\kw" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(counter++) + "_" + std::to_string(GetTickCount());
        // Creating the folder is also the test for a free name: if it exists, the next counter
        // value is tried.
        if (CreateDirectoryA(path_.c_str(), nullptr)) break;
    }
}

TempDir::~TempDir() {
    RemoveTree(path_);
}

namespace {
using platform::Wide;

// The Unix name of a Windows path (Wine's own export of kernel32).
std::string UnixName(const std::string& path) {
    using Fn = char*(CDECL*)(const wchar_t*);
    // Looked up once. Where the export does not exist the name comes back empty, which callers
    // take as "not possible here".
    static auto fn = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!fn) return {};
    char* unix = fn(Wide(path).c_str());
    if (!unix) return {};
    std::string s(unix);
    // Wine allocates the name on the process heap and leaves freeing it to the caller.
    HeapFree(GetProcessHeap(), 0, unix);
    return s;
}

// Starts a Unix program with the given arguments; it runs apart. For a Unix
// program Wine's CreateProcessA returns no process handle (0) and leaves
// stray bits in hThread: closing that "handle" closed one of this process's
// own (the test's standard output, once).
bool StartUnix(std::string line) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return false;
    if (pi.hProcess) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    return true;
}

// Starts a Unix program with the given arguments and waits until done() holds.
bool RunUnix(const std::string& command, const std::function<bool()>& done) {
    // The program's exit status is not known here: done() alone decides. False means that it did
    // not start or that the effect did not show within ten seconds.
    if (!StartUnix(command)) return false;
    return PumpUntil(done, 10000);
}

// Keeps a path with blanks one argument. Quotes inside are not escaped, so s must have none.
std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

void RemoveTreeW(const std::wstring& path) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring full = path + L"\\" + name;
            // Asked before the directory attribute: a link to a folder has both, and walking into
            // it would delete the files it leads to.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                char a[MAX_PATH * 2] = {};
                WideCharToMultiByte(CP_ACP, 0, full.c_str(), -1, a, sizeof a, nullptr, nullptr);
                RemoveLink(a);
            } else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTreeW(full);
            } else {
                // Read-only files and folders refuse deletion until the attribute is cleared.
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(h, &fd));
        // Closed before the folder itself is removed, which an open search could prevent.
        FindClose(h);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(path.c_str());
}
} // namespace

void RemoveTree(const std::string& path) {
    RemoveTreeW(Wide(path));
    // A link whose target is gone is not listed at all: Unix removes it.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    const std::string unix = UnixName(path);
    if (!unix.empty())
        RunUnix("/bin/rm -rf " + Quoted(unix),
                [&] { return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

bool MakeLink(const std::string& link, const std::string& target) {
    // A target such as "C:\a" or "\\server\a" is translated; anything else, "../a" for example,
    // goes to ln as it stands and may be relative.
    const bool windowsPath = target.size() > 1 && (target[1] == ':' || target[0] == '\\');
    const std::string to = windowsPath ? UnixName(target) : target;
    const size_t slash = link.find_last_of('\\');
    // Only the folder is translated, as the link does not exist yet; its name is appended
    // unchanged.
    const std::string folder = UnixName(link.substr(0, slash));
    if (to.empty() || folder.empty()) return false;
    const std::string unixLink = folder + "/" + link.substr(slash + 1);
    return RunUnix("/bin/ln -s " + Quoted(to) + " " + Quoted(unixLink),
                   [&] { return GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES; });
}

bool MakeUnixFile(const std::string& folder, const std::string& name, const std::string& bytes) {
    const std::string unix = UnixName(folder);
    if (unix.empty()) return false;
    const std::string file = unix + "/" + name;
    const size_t slash = name.find_last_of('/');
    // Written under a plain name, then given its own by Unix.
    const std::string plain = folder + "\\klingwerk-unix-neu";
    WriteFile(plain, bytes);
    // The plain name disappears when mv has done its work, and unlike the final name it can be
    // asked for from Windows.
    const auto gone = [&] { return GetFileAttributesA(plain.c_str()) == INVALID_FILE_ATTRIBUTES; };
    if (slash != std::string::npos) {
        // Its folders too, with a mark inside, the last to be made.
        const std::string sub = name.substr(0, slash) + "/klingwerk-unix-fertig";
        // For "a/b/x" the mark is a\b\klingwerk-unix-fertig below the folder. mkdir -p works from
        // the outside in, so once the mark is visible a and b exist too.
        std::string mark = folder + "\\" + sub;
        std::replace(mark.begin(), mark.end(), '/', '\\');
        RunUnix("/bin/mkdir -p " + Quoted(unix + "/" + sub),
                [&] { return GetFileAttributesA(mark.c_str()) != INVALID_FILE_ATTRIBUTES; });
        RemoveDirectoryA(mark.c_str());
    }
    return RunUnix("/bin/mv " + Quoted(UnixName(plain)) + " " + Quoted(file), gone);
}

void RemoveUnixTree(const std::string& folder) {
    const std::string unix = UnixName(folder);
    if (unix.empty()) return;
    if (!StartUnix("/bin/rm -rf " + Quoted(unix))) return;
    // The handle of a Unix program does not wait: its effect is awaited.
    const DWORD start = GetTickCount();
    while (GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES &&
           GetTickCount() - start < 10000)
        SwitchToThread();
}

// With an empty `what` a fresh 4 MB tmpfs is mounted at the folder, otherwise the folder `what` is
// bound there. If a path has no Unix name, nothing is mounted.
Mount::Mount(const std::string& what, const std::string& at) : at_(at) {
    const std::string to = UnixName(at);
    const std::string from = what.empty() ? std::string() : UnixName(what);
    if (to.empty() || (!what.empty() && from.empty())) return;
    // Taken before the mount, since a change of identity at the same path is the sign that the
    // mount is in place.
    const auto before = platform::IdentityOf(at);
    const std::string command = what.empty()
                                    ? "/bin/mount -t tmpfs -o size=4m tmpfs " + Quoted(to)
                                    : "/bin/mount --bind " + Quoted(from) + " " + Quoted(to);
    mounted_ = RunUnix(command, [&] { return platform::IdentityOf(at) != before; });
}

void Mount::Unmount() {
    if (!mounted_) return;
    // Read while still mounted, for the comparison that tells when the umount has taken effect.
    const auto mounted = platform::IdentityOf(at_);
    // Cleared first, so that a second call does nothing even if this umount fails.
    mounted_ = false;
    // With -l the mount leaves the tree at once, even if something still has a file open in it.
    RunUnix("/bin/umount -l " + Quoted(UnixName(at_)),
            [&] { return platform::IdentityOf(at_) != mounted; });
}

// The same file by way of Wine's drive for the Unix root: "/tmp/x" becomes "Z:\tmp\x". Empty when
// there is no Unix name.
std::string ZPath(const std::string& path) {
    std::string unix = UnixName(path);
    for (char& ch : unix)
        if (ch == '/') ch = '\\';
    return unix.empty() ? std::string() : "Z:" + unix;
}

void RemoveLink(const std::string& link) {
    const size_t slash = link.find_last_of('\\');
    const std::string folder = UnixName(link.substr(0, slash));
    if (folder.empty()) return;
    const std::string unixLink = folder + "/" + link.substr(slash + 1);
    // rm takes the link itself and leaves its target alone. It is done when the folder no longer
    // lists the name.
    RunUnix("/bin/rm -f " + Quoted(unixLink), [&] {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(link.c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return true;
        FindClose(h);
        return false;
    });
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Makes the missing parent folders. The search starts behind "C:\": for "C:\a\b.mp3" it finds
    // the backslash at index 4 and creates "C:\a". A folder that exists only makes the call fail,
    // which does not matter.
    for (size_t i = 3; i < path.size(); ++i)
        if (path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // Closed before the check, because a failed ASSERT returns at once.
    CloseHandle(h);
    ASSERT_EQ(written, bytes.size());
}

// A missing file and an empty one both give an empty string; FileExists tells them apart.
std::string ReadFile(const std::string& path) {
    // Sharing for writing lets a file be read that another handle still has open for writing, if
    // that one shares reading.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string out;
    char buf[65536];
    DWORD got;
    while (::ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0)
        out.append(buf, got);
    CloseHandle(h);
    return out;
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void SetAge(const std::string& path, long long seconds) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER u;
    u.LowPart = now.dwLowDateTime;
    u.HighPart = now.dwHighDateTime;
    // Counted back from now in steps of 100 ns: an age of 3600 seconds takes off 36,000,000,000. A
    // negative age wraps and ends up in the future.
    u.QuadPart -= static_cast<ULONGLONG>(seconds) * 10000000ULL;
    FILETIME ft{u.LowPart, u.HighPart};
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
}

std::string SmallDrive() {
    ULARGE_INTEGER total{};
    // Only a fixed drive V: of at most 8 MiB (8 << 20 bytes) counts; otherwise the result is
    // empty. The size limit keeps a test that fills the drive from filling a large one.
    if (GetDriveTypeA("V:\\") != DRIVE_FIXED ||
        !GetDiskFreeSpaceExA("V:\\", nullptr, &total, nullptr) || total.QuadPart > (8u << 20))
        return {};
    return "V:";
}

DiskFiller::DiskFiller(const std::string& drive, ULONGLONG left) : path_(drive + "\\fuellung.bin") {
    ULARGE_INTEGER free{};
    GetDiskFreeSpaceExA((drive + "\\").c_str(), &free, nullptr, nullptr);
    HANDLE h = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    std::string block(4096, 'f');
    // Writes until `left` bytes remain of the free space read above. With 10,000 free and 1,000 to
    // leave, the pieces are 4096, 4096 and 808. The loop condition also keeps the unsigned
    // subtraction below from wrapping; with too little free space nothing is written.
    for (ULONGLONG done = 0; done + left < free.QuadPart;) {
        const auto piece =
            static_cast<DWORD>(std::min<ULONGLONG>(block.size(), free.QuadPart - left - done));
        DWORD written = 0;
        // A drive that fills up early ends the loop, and the file keeps what it got.
        if (!::WriteFile(h, block.data(), piece, &written, nullptr) || written == 0) break;
        done += written;
    }
    CloseHandle(h);
}

DiskFiller::~DiskFiller() {
    DeleteFileA(path_.c_str());
}

bool MakeWideFile(const std::string& folder, const wchar_t* name, const std::string& bytes) {
    const std::wstring path = Wide(folder) + L"\\" + name;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return written == bytes.size();
}

bool MakeWideFolder(const std::string& folder, const wchar_t* name) {
    return CreateDirectoryW((Wide(folder) + L"\\" + name).c_str(), nullptr) != FALSE;
}

bool MakeLongFolders(const std::string& path) {
    const std::wstring w = Wide(path);
    // Creates each level from the outside in; i == w.size() stands for the last one, which has no
    // backslash after it.
    for (size_t i = 3; i <= w.size(); ++i)
        if (i == w.size() || w[i] == L'\\')
            CreateDirectoryW((L"\\\\?\\" + w.substr(0, i)).c_str(), nullptr);
    // The prefix lifts the MAX_PATH limit. Success is judged by the finished path, as the calls
    // for levels that exist already fail.
    return GetFileAttributesW((L"\\\\?\\" + w).c_str()) != INVALID_FILE_ATTRIBUTES;
}

DWORD ScriptedShares::OpenEnum(DWORD, DWORD, DWORD, NETRESOURCEA* res, HANDLE* handle) {
    // Only the top level can be enumerated: there are no resources below it to open.
    if (res) return ERROR_ACCESS_DENIED;
    *handle = reinterpret_cast<HANDLE>(1);
    // Each opening starts the list over.
    done_ = false;
    return NO_ERROR;
}

DWORD ScriptedShares::EnumResource(HANDLE, DWORD* count, void* buffer, DWORD* size) {
    if (done_) return ERROR_NO_MORE_ITEMS;
    // The buffer holds the array of entries first and then the names, each with its terminating
    // zero, so both parts count.
    size_t need = names.size() * sizeof(NETRESOURCEA);
    for (const auto& n : names)
        need += n.size() + 1;
    // done_ stays false here, so the caller can come back with a larger buffer and still get the
    // names.
    if (*size < need) return ERROR_MORE_DATA;
    auto* r = static_cast<NETRESOURCEA*>(buffer);
    char* text = reinterpret_cast<char*>(r + names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        r[i] = NETRESOURCEA{};
        r[i].dwDisplayType = RESOURCEDISPLAYTYPE_SHARE;
        // Points into the caller's own buffer, so the name lasts as long as that does.
        r[i].lpRemoteName = text;
        std::memcpy(text, names[i].c_str(), names[i].size() + 1);
        text += names[i].size() + 1;
    }
    *count = static_cast<DWORD>(names.size());
    // One call hands out all names; the next one reports the end.
    done_ = true;
    return NO_ERROR;
}

BOOL ScriptedShares::ComputerName(char* buffer, DWORD* size) {
    snprintf(buffer, *size, "MEDIA");
    return TRUE;
}

MessageBoxRecorder::MessageBoxRecorder() {
    // The hook holds `this`, so the recorder must stay where it is while it lives. onBox runs
    // after the call is recorded and before `answer` is read, so it can choose the answer for this
    // very box.
    platform::SetMessageBoxHook([this](const platform::MessageBoxCall& call) {
        calls.push_back(call);
        if (onBox) onBox(call);
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    // Leaves no hook at all rather than an earlier one: use one recorder at a time.
    platform::SetMessageBoxHook(nullptr);
}

std::vector<std::string> MessageBoxRecorder::Texts() const {
    std::vector<std::string> t;
    for (const auto& c : calls)
        t.push_back(c.text);
    return t;
}

void Pump() {
    platform::DoEvents();
}

bool PumpUntil(const std::function<bool()>& pred, int timeoutMs) {
    DWORD start = GetTickCount();
    // The condition is tested before the time, so one that holds already succeeds even with a
    // timeout of 0.
    while (!pred()) {
        if (GetTickCount() - start > static_cast<DWORD>(timeoutMs)) return false;
        platform::DoEvents();
        // Wakes early for a message and otherwise after 10 ms, so conditions that no message
        // announces are noticed as well.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void Click(HWND button) {
    // Returns only after the button's handler; a modal dialog opened there keeps the caller
    // waiting until it closes.
    SendMessageA(button, BM_CLICK, 0, 0);
}

void PressKeys(const std::vector<WORD>& keys) {
    std::vector<INPUT> in;
    // Each key is released before the next is pressed, so {A, B} gives A down, A up, B down, B up
    // and no key combinations.
    for (WORD k : keys)
        for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = k;
            i.ki.dwFlags = flags;
            in.push_back(i);
        }
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

void MoveCursor(int x, int y) {
    int steady = 0;
    DWORD start = GetTickCount();
    // The position must hold for three checks in a row; any deviation sets the cursor again and
    // starts the count over. After three seconds it gives up without a word.
    while (steady < 3 && GetTickCount() - start < 3000) {
        POINT p;
        GetCursorPos(&p);
        if (p.x == x && p.y == y) {
            ++steady;
        } else {
            steady = 0;
            SetCursorPos(x, y);
        }
        platform::DoEvents();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

bool XInput(const std::vector<std::string>& steps) {
    std::string cmd = "/usr/bin/python3 " KLINGWERK_XKEYS;
    for (const auto& n : steps)
        cmd += " " + n;
    // Returns as soon as the program has started: the effect of the steps has to be awaited by the
    // caller. Steps are separated by blanks, so none may contain one.
    return StartUnix(cmd);
}

std::string XMove(POINT p) {
    return "move:" + std::to_string(p.x) + "," + std::to_string(p.y);
}

std::vector<std::string> ListRows(HWND list) {
    std::vector<std::string> rows;
    LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT len = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // One more than the length for the zero that LB_GETTEXT writes; the resize below drops it.
        // A row that reports an error becomes an empty string, so the indexes still match the
        // list.
        std::string s(static_cast<size_t>(len < 0 ? 0 : len) + 1, '\0');
        LRESULT got = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i),
                                   reinterpret_cast<LPARAM>(s.data()));
        s.resize(got < 0 ? 0 : static_cast<size_t>(got));
        rows.push_back(s);
    }
    return rows;
}

namespace {
struct TooltipSearch {
    HWND control;
    // Stays when no tooltip is found, which sets that case apart from a tooltip with empty text.
    std::string text = "(none)";
};

BOOL CALLBACK FindTooltip(HWND w, LPARAM lp) {
    auto& s = *reinterpret_cast<TooltipSearch*>(lp);
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    // A tooltip is a window of its own, owned here by the control's parent; returning TRUE goes on
    // to the next window.
    if (lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0 || GetWindow(w, GW_OWNER) != GetParent(s.control))
        return TRUE;
    const auto n = SendMessageA(w, TTM_GETTOOLCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        TOOLINFOA ti{};
        // The size without the later fields, which older common controls accept too.
        ti.cbSize = TTTOOLINFOA_V1_SIZE;
        if (!SendMessageA(w, TTM_ENUMTOOLSA, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(&ti)) ||
            ti.uId != reinterpret_cast<UINT_PTR>(s.control))
            continue;
        char text[256] = {};
        ti.lpszText = text;
        SendMessageA(w, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
        s.text = text;
        return FALSE;
    }
    return TRUE;
}
} // namespace

std::string TooltipText(HWND control) {
    TooltipSearch search{control};
    // Sees only windows of the calling thread, so it must be called on the thread that made the
    // tooltip.
    EnumThreadWindows(GetCurrentThreadId(), &FindTooltip, reinterpret_cast<LPARAM>(&search));
    return search.text;
}

int ButtonPictureWidth(HWND button) {
    auto icon = reinterpret_cast<HICON>(SendMessageA(button, BM_GETIMAGE, IMAGE_ICON, 0));
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP bm{};
    // A black-and-white icon has no colour bitmap; its mask has the same width, though twice the
    // height.
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    // GetIconInfo hands out copies that the caller must delete; the icon itself remains the
    // button's.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bm.bmWidth;
}

int PaintedDots(HWND wnd) {
    RECT r;
    GetClientRect(wnd, &r);
    HDC dc = GetDC(wnd);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, r.right, r.bottom);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
    // The top left dot counts as background, so an evenly filled window gives 0 whatever its
    // colour.
    const COLORREF background = GetPixel(mem, 0, 0);
    int dots = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            if (GetPixel(mem, x, y) != background) ++dots;
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(wnd, dc);
    return dots;
}

std::string Text(HWND wnd) {
    char buf[4096];
    // Text beyond 4095 bytes is cut off.
    int n = GetWindowTextA(wnd, buf, sizeof buf);
    return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

void AppTest::SetUp() {
    platform::SetProgramFolderForTests(dir.Path());
    platform::SetEndProgramHook([this] { ++endRequests; });
}

void AppTest::TearDown() {
    // The windows close while hook and folder still stand, so an end request made during the
    // closing still reaches the counter.
    App::Get().CloseAllForTests();
    platform::SetEndProgramHook(nullptr);
    platform::SetProgramFolderForTests("");
}

} // namespace kwtest
