// Another program's OLE drop target, for the drag tests with the real mouse:
// a window at the screen rectangle (900, 600)-(1100, 800), registered with
// RegisterDragDrop. Each drop appends its file list to the file named on the
// command line: the names one per line, then a line "--"; the file is
// written whole and moved into place, so that a reader never sees half a
// drop. The program ends when its window is closed.
#include <windows.h>

#include <ole2.h>
#include <shellapi.h>

#include <string>

namespace {

std::string gOutput;
std::string gDrops; // all drops so far

std::string FilesOf(IDataObject* data) {
    FORMATETC fmt{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&fmt, &medium))) return "(no file list)\r\n";
    auto drop = static_cast<HDROP>(medium.hGlobal);
    std::string lines;
    const UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        char name[MAX_PATH];
        const UINT len = DragQueryFileA(drop, i, name, MAX_PATH);
        lines += std::string(name, len) + "\r\n";
    }
    ReleaseStgMedium(&medium);
    return lines;
}

void Save() {
    const std::string temp = gOutput + ".part";
    HANDLE f = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(f, gDrops.data(), static_cast<DWORD>(gDrops.size()), &written, nullptr);
    CloseHandle(f);
    MoveFileExA(temp.c_str(), gOutput.c_str(), MOVEFILE_REPLACE_EXISTING);
}

class Target final : public IDropTarget {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        gDrops += FilesOf(data) + "--\r\n";
        Save();
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
};

} // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR cmdLine, int) {
    gOutput = cmdLine;
    OleInitialize(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = inst;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "KlingwerkTestOtherProgramTarget";
    RegisterClassA(&wc);
    HWND wnd = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "Ziel", WS_POPUP | WS_VISIBLE, 900,
                               600, 200, 200, nullptr, nullptr, inst, nullptr);
    Target target;
    RegisterDragDrop(wnd, &target);
    MSG msg;
    while (IsWindow(wnd) && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_CLOSE) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    RevokeDragDrop(wnd);
    DestroyWindow(wnd);
    OleUninitialize();
    return 0;
}
