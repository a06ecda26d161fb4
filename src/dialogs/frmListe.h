// The list of all indexed MP3 names, to print or to save.
#pragma once
#include "platform/Dialog.h"

#include <string>
#include <vector>

class frmListe : public platform::DialogWindow<frmListe> {
  public:
    frmListe();

  private:
    void Form_Load() override;
    bool OnCommand(int id, int code) override;

    void cmdSpeichern_Click();
    void cmdDrucken_Click();
    std::vector<std::string> Zeilen() const;
};
