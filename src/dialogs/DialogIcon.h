// The application's icon on a window of this subsystem.
#pragma once
#include "platform/modDeclares.h"

#include "res/resource.h"

// The icons are shared resources of the module: loaded once, never destroyed.
inline void SetAppIcon(HWND wnd) {
    HINSTANCE inst = GetModuleHandleA(nullptr);
    HANDLE big = LoadImageA(inst, MAKEINTRESOURCEA(IDI_KLINGWERK), IMAGE_ICON, 0, 0,
                            LR_DEFAULTSIZE | LR_SHARED);
    HANDLE small =
        LoadImageA(inst, MAKEINTRESOURCEA(IDI_KLINGWERK), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    SendMessageA(wnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageA(wnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}
