// What the window tests share: real temporary folders, the message box
// recorder, and a fixture that points the program folder at a temporary one.
#pragma once
#include "platform/Handles.h"
#include "platform/MessageBoxes.h"
#include "platform/Network.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace kwtest {

// Marks the step a test is in ("the second build", "waiting for the box"):
// when the test is stopped at its time limit, it is named with its last step.
void Step(const std::string& what);

// A fresh folder under %TEMP%, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    // Path() + "\" + relative
    std::string operator/(const std::string& relative) const { return path_ + "\\" + relative; }

  private:
    std::string path_;
};

// Removes a tree; links in it are removed, not followed.
void RemoveTree(const std::string& path);
// Writes the bytes exactly, creating missing folders on the way.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Sets a file's last-write time to now minus the given seconds.
void SetAge(const std::string& path, long long seconds);

// The test command's small drive ("V:", one megabyte), or the empty text when
// there is none (then the tests of a full disk are skipped).
std::string SmallDrive();
// Fills a drive until only `left` bytes are free; the filler goes at the end.
class DiskFiller {
  public:
    DiskFiller(const std::string& drive, ULONGLONG left);
    ~DiskFiller();
    DiskFiller(const DiskFiller&) = delete;
    DiskFiller& operator=(const DiskFiller&) = delete;

  private:
    std::string path_;
};

// Makes a file whose name is given in UTF-16 (names the code page cannot hold).
bool MakeWideFile(const std::string& folder, const wchar_t* name, const std::string& bytes = "");
bool MakeWideFolder(const std::string& folder, const wchar_t* name);
// Makes the folders of a path of any length (the wide calls with "\\?\").
bool MakeLongFolders(const std::string& path);
// A symbolic link at `link` to `target` (a Windows path, or a text such as
// ".." taken relative to the link's folder), made the Unix way: Wine cannot
// make links. Waits until the link is there.
bool MakeLink(const std::string& link, const std::string& target);
// A file made the Unix way, its name (ASCII) taken exactly as given: names
// that differ from another only in letter case, names Windows forbids.
// Missing folders of the name ("a/b.mp3") are made too. Waits until it is there.
bool MakeUnixFile(const std::string& folder, const std::string& name, const std::string& bytes);
// Removes a folder with everything in it the Unix way (names Wine cannot
// delete), waiting without letting window events run: after a mirror run,
// they would end the test program.
void RemoveUnixTree(const std::string& folder);
// Removes a link itself, never what it leads to.
void RemoveLink(const std::string& link);
// A mount on an existing folder `at` (as root): a second mount of the folder
// `what` (mount --bind), or a fresh tmpfs when `what` is empty. Unmount()
// (umount -l, as when a disk is pulled: the empty folder stays) or the end
// of the object takes it away. ok() is false when it could not be made.
class Mount {
  public:
    Mount(const std::string& what, const std::string& at);
    ~Mount() { Unmount(); }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    bool ok() const { return mounted_; }
    void Unmount();

  private:
    std::string at_;
    bool mounted_ = false;
};
// The same path by way of drive Z:, which Wine maps to the Unix root.
std::string ZPath(const std::string& path);

// A network whose shares are the given folder texts, all in one enumeration;
// this computer is MEDIA.
class ScriptedShares : public platform::Network {
  public:
    std::vector<std::string> names;
    DWORD OpenEnum(DWORD, DWORD, DWORD, NETRESOURCEA* res, HANDLE* handle) override;
    DWORD EnumResource(HANDLE, DWORD* count, void* buffer, DWORD* size) override;
    DWORD CloseEnum(HANDLE) override { return NO_ERROR; }
    BOOL ComputerName(char* buffer, DWORD* size) override;

  private:
    bool done_ = false;
};

// Records every message box and answers it (IDOK unless told otherwise).
class MessageBoxRecorder {
  public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    std::vector<platform::MessageBoxCall> calls;
    int answer = IDOK;
    // Runs inside the box, before it is answered.
    std::function<void(const platform::MessageBoxCall&)> onBox;
    std::vector<std::string> Texts() const;
};

// Runs an action on this thread each time it lets pending events run (the
// walk's fixed points, the pause after a copy), by sending a message from a
// helper thread: a sent message is handled only inside PeekMessage.
class EventsProbe {
  public:
    explicit EventsProbe(std::function<void()> action);
    ~EventsProbe();
    EventsProbe(const EventsProbe&) = delete;
    EventsProbe& operator=(const EventsProbe&) = delete;

  private:
    static LRESULT CALLBACK WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    static DWORD WINAPI HelperMain(void* self);

    std::function<void()> action_;
    HWND wnd_ = nullptr;
    std::atomic<bool> stop_{false};
    bool inAction_ = false;
    platform::KernelHandle helper_;
};

// Runs work; at the first point where it lets events run, first() runs (a
// cancel, say). Returns how many more such points the work came to, or -1
// when it came to none. The point of first() itself may count once more.
int PointsAfterFirst(const std::function<void()>& work, const std::function<void()>& first);

// Lets pending messages run.
void Pump();
// Pumps messages until pred() holds or the time is up; returns pred().
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 5000);
void Click(HWND button);
// Puts the mouse cursor at a screen point and waits until it stays there (under
// Wine a pending pointer event from the X server can move it back at first).
void MoveCursor(int x, int y);
// Real key presses (down and up each) through SendInput, as a keyboard
// makes them: they reach the window that has the focus.
void PressKeys(const std::vector<WORD>& keys);
// Real input through the X server, into the window that has the X input
// focus or lies under the pointer (tests/xkeys.py: key names, move:X,Y,
// down:B, up:B, click:B). Under Wine a key given by SendInput goes straight
// to the foreground thread, so it cannot show a menu that the real keyboard
// does not reach; a click given by SendInput never reaches the shell's tray
// or another program. It runs apart: wait for its effect. False when it
// could not be started.
bool XInput(const std::vector<std::string>& steps);
// The step that moves the pointer to a screen point.
std::string XMove(POINT p);
std::vector<std::string> ListRows(HWND list);
// The text a tooltip of the control's dialog shows for the control, or
// "(none)".
std::string TooltipText(HWND control);
// The width of the icon a picture button shows (0 for none).
int ButtonPictureWidth(HWND button);
// The dots of a window's client area that differ from its top left one (the
// background), as it was painted last.
int PaintedDots(HWND wnd);
std::string Text(HWND wnd);

// A test with a temporary program folder, recorded message boxes and a
// recorded end of the program; every window is destroyed afterwards.
class AppTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string IndexPath() const { return dir / "mp3s.txt"; }
    void WriteIndex(const std::string& bytes) const { WriteFile(IndexPath(), bytes); }

    TempDir dir;
    MessageBoxRecorder boxes;
    int endRequests = 0;
};

} // namespace kwtest
