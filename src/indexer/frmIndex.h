// The index builder: walks the checked drives and shares and writes the index file.
#pragma once
#include "platform/Dialog.h"

class frmIndex : public platform::DialogWindow<frmIndex> {
    friend class platform::DialogWindow<frmIndex>;

  public:
    // Creates the window (hidden, centred) and runs its load step.
    void Load(HWND owner);

  private:
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp);
};
