// What the synchronizer's window tests share: the window opened as the user
// opens it, its boxes and counters, and file times.
#pragma once
#include "TestSupport.h"

#include "platform/Handles.h"
#include "platform/MessageBoxes.h"

#include <functional>
#include <string>
#include <vector>

class frmSynchronizer;

namespace kwtest {

FILETIME WriteTime(const std::string& path);
void SetWriteTime(const std::string& path, const FILETIME& time);
// The time moved by whole seconds.
FILETIME Plus(FILETIME time, long long seconds);
// Every file and folder below root, relative, folders with a trailing "\",
// sorted without regard to case; names as the 8-bit listing gives them ("?"
// for a letter outside the code page); links to folders are not walked.
std::vector<std::string> Tree(const std::string& root);
// Empties a folder without removing it (a drive root, for example).
void EmptyFolder(const std::string& folder);
// n files "keep<i>.mp3" in both folders with equal times: a target that
// keeps most of its files, so that a run deleting a few of them asks nothing.
void KeepFiles(const std::string& reference, const std::string& target, int n);

// The entries the run's end message ("Folgendes wurde nicht abgeglichen; …")
// names, one a line, sorted; none without that message.
std::vector<std::string> Named(const std::vector<platform::MessageBoxCall>& calls);

// This test program started once more for one test ("Suite.Name"), with the
// variable set for it alone: the child tells that it is one by the variable.
// The child's process, or no handle when it could not start.
platform::KernelHandle StartTestChild(const std::string& test, const char* variable,
                                      const std::string& value);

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
    // A run that mirrors ref into dest from the boxes, to the end.
    void Run(const std::string& reference, const std::string& target) const;

    TempDir ref, dest;
};

} // namespace kwtest
