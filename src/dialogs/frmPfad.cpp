#include "frmPfad.h"

#include "res/resource.h"

void frmPfad::Load(HWND owner) {
    if (CreateFromTemplate(IDD_FRMPFAD, owner)) platform::CenterOnScreen(Hwnd());
}

INT_PTR frmPfad::OnMessage(UINT msg, WPARAM, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: DestroyWindow(Hwnd()); return TRUE;
    default: return FALSE;
    }
}
