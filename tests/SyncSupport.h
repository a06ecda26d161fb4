// What the synchronizer's window tests share: the window opened as the user
// opens it, its boxes and counters, file times, and a probe that runs test
// code at the points where a run lets window events run.
#pragma once
#include "TestSupport.h"

#include "platform/Handles.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class frmSynchronizer;

namespace kwtest {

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

FILETIME WriteTime(const std::string& path);
void SetWriteTime(const std::string& path, const FILETIME& time);
// The time moved by whole seconds.
FILETIME Plus(FILETIME time, long long seconds);
// Every file and folder below root, relative, folders with a trailing "\",
// sorted without regard to case.
std::vector<std::string> Tree(const std::string& root);
// Empties a folder without removing it (a drive root, for example).
void EmptyFolder(const std::string& folder);

class SyncTest : public AppTest {
  protected:
    void SetUp() override;
    frmSynchronizer* W() const;
    HWND Item(int id) const;
    void SetBoxes(const std::string& reference, const std::string& target) const;
    void Start() const;
    // Kopierte, Gelöschte Dateien, Aktualisierte, Gelöschte Verzeichnise.
    std::vector<std::string> Counters() const;
    bool Idle() const;
    // A run that mirrors ref into ziel from the boxes, to the end.
    void Run(const std::string& reference, const std::string& target) const;

    TempDir ref, ziel;
};

} // namespace kwtest
