// Plays the user of one system file dialog from a second thread: the dialog
// call blocks the test's own thread until the dialog closes.
#pragma once
#include "platform/modDeclares.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace kwtest {

class DialogDriver {
  public:
    // Waits for the "#32770" window titled `title`, then cancels it (cancel)
    // or types `fileName` into its name box and presses OK. A second window of
    // that title (the overwrite prompt or a warning) is answered with
    // `promptAnswer`.
    struct Script {
        std::string fileName;
        std::wstring wideFileName; // typed instead when not empty (names outside the code page)
        bool cancel = false;
        int promptAnswer = IDYES;
    };
    static Script Cancel() {
        Script s;
        s.cancel = true;
        return s;
    }
    static Script Choose(std::string fileName, int promptAnswer = IDYES) {
        Script s;
        s.fileName = std::move(fileName);
        s.promptAnswer = promptAnswer;
        return s;
    }
    static Script ChooseWide(std::wstring fileName, int promptAnswer = IDYES) {
        Script s;
        s.wideFileName = std::move(fileName);
        s.promptAnswer = promptAnswer;
        return s;
    }

    DialogDriver(std::string title, Script script);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Read after the dialog call has returned.
    bool SawDialog() const { return sawDialog_; }
    int Prompts() const { return prompts_; }
    // True when the dialog stayed open after OK and had to be cancelled.
    bool HadToCancel() const { return hadToCancel_; }
    // The text of the file-type box when the dialog showed.
    std::string FileType() const { return fileType_; }

  private:
    void Run();
    std::vector<HWND> Windows(bool anyTitle = false) const;

    std::string title_;
    Script script_;
    HANDLE stop_;
    std::thread thread_;
    std::atomic<bool> sawDialog_{false};
    std::atomic<int> prompts_{0};
    std::atomic<bool> hadToCancel_{false};
    std::string fileType_;
};

} // namespace kwtest
