// The synchronizer: mirrors a reference folder into a target folder.
#pragma once
#include "platform/Dialog.h"

class frmSynchronizer : public platform::DialogWindow<frmSynchronizer> {
    friend class platform::DialogWindow<frmSynchronizer>;

  public:
    // Creates the window (hidden, centred) and runs its load step.
    void Load(HWND owner);

  private:
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp);
};
