#include "frmIndex.h"

#include "res/resource.h"

void frmIndex::Load(HWND owner) {
    if (CreateFromTemplate(IDD_FRMINDEX, owner)) platform::CenterOnScreen(Hwnd());
}

INT_PTR frmIndex::OnMessage(UINT msg, WPARAM, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: DestroyWindow(Hwnd()); return TRUE;
    default: return FALSE;
    }
}
