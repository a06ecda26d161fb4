// The player options: the path of the MP3 player's executable.
#pragma once
#include "platform/Dialog.h"
#include "platform/Handles.h"

class frmPfad : public platform::DialogWindow<frmPfad> {
    friend class platform::DialogWindow<frmPfad>;

  public:
    // Creates the window (hidden, centred) and runs its load step.
    void Load(HWND owner);

  private:
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp);

    void Form_Load();
    void cmdMP3Player_Click();
    void cmdOk_Click();
    void cmdAbbrechen_Click();

    platform::IconHandle icoOrdner;
};
