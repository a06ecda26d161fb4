// The list of all indexed MP3 names, to print or to save.
#pragma once
#include "platform/Dialog.h"

#include <string>
#include <vector>

class frmListe : public platform::DialogWindow<frmListe> {
    friend class platform::DialogWindow<frmListe>;

  public:
    // Creates the window (hidden, centred) and runs its load step.
    void Load(HWND owner);

  private:
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp);

    void Form_Load();
    void cmdSpeichern_Click();
    void cmdDrucken_Click();
    std::vector<std::string> Zeilen() const;
};
