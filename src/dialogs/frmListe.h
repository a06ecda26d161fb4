// The list of all indexed MP3 names, to print or to save.
#pragma once
#include "platform/Dialog.h"

#include <functional>
#include <string>
#include <vector>

class frmListe : public platform::DialogWindow<frmListe> {
  public:
    // What the list window tells its owner.
    struct Events {
        // The list was loaded and there is no index file (after the message).
        std::function<void()> NoIndex = nullptr;
    };

    frmListe();
    void Wire(Events e) { events = std::move(e); }

  private:
    void Form_Load() override;
    bool OnClick(int id) override;

    void cmdSpeichern_Click();
    void cmdDrucken_Click();
    std::vector<std::string> Lines() const;

    Events events;
};
