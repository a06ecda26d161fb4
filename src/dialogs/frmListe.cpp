#include "frmListe.h"

#include "res/resource.h"

void frmListe::Load(HWND owner) {
    if (CreateFromTemplate(IDD_FRMLISTE, owner)) platform::CenterOnScreen(Hwnd());
}

INT_PTR frmListe::OnMessage(UINT msg, WPARAM, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: DestroyWindow(Hwnd()); return TRUE;
    default: return FALSE;
    }
}
