// The player options: the path of the MP3 player's executable.
#pragma once
#include "platform/Dialog.h"
#include "platform/Handles.h"

class frmPfad : public platform::DialogWindow<frmPfad> {
  public:
    frmPfad();

  private:
    void Form_Load() override;
    bool OnClick(int id) override;
    void cmdMP3Player_Click();
    void cmdOk_Click();
    void cmdAbbrechen_Click();

    platform::IconHandle icoFolder;
};
