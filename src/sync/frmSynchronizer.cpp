#include "frmSynchronizer.h"

#include "res/resource.h"

void frmSynchronizer::Load(HWND owner) {
    if (CreateFromTemplate(IDD_FRMSYNCHRONIZER, owner)) platform::CenterOnScreen(Hwnd());
}

INT_PTR frmSynchronizer::OnMessage(UINT msg, WPARAM, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: DestroyWindow(Hwnd()); return TRUE;
    default: return FALSE;
    }
}
