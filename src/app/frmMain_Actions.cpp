// frmMain: the actions on the hits (send to the player, drag out).
#include "frmMain.h"

#include "app/IndexSearch.h"
#include "platform/ListBox.h"
#include "platform/CodePage.h"
#include "platform/Texts.h"
#include "res/resource.h"
#include "storage/IndexFile.h"
#include "storage/Settings.h"
#include "platform/MessageBoxes.h"

#include <cstring>
#include <functional>

namespace {

// IUnknown for an object of one interface: counted, deleted with its last
// reference (it starts with one, the creator's).
template <typename I, const IID& Iid> class clsComObject : public I {
  public:
    virtual ~clsComObject() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, Iid)) {
            *out = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&refs_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG n = InterlockedDecrement(&refs_);
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }

  private:
    LONG refs_ = 1;
};

// The file list of one drag: offered as CF_HDROP only, filled at the first
// request and then handed out unchanged.
class clsDragData final : public clsComObject<IDataObject, IID_IDataObject> {
  public:
    explicit clsDragData(std::function<std::vector<std::string>()> fill) : fill_(std::move(fill)) {}

    // noexcept: an exception here ends the program instead of unwinding into OLE.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* fmt, STGMEDIUM* medium) noexcept override {
        if (!fmt || !medium) return E_INVALIDARG;
        HRESULT ok = QueryGetData(fmt);
        if (ok != S_OK) return ok;
        if (!filled_) {
            filled_ = true;
            if (fill_) files_ = fill_();
            fill_ = nullptr;
        }
        HGLOBAL mem = BuildDropFiles();
        if (!mem) return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = mem;
        medium->pUnkForRelease = nullptr; // the receiver frees its own copy
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* fmt) override {
        if (!fmt) return E_INVALIDARG;
        if (fmt->cfFormat != CF_HDROP) return DV_E_FORMATETC;
        if (!(fmt->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        if (fmt->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (direction != DATADIR_GET) return E_NOTIMPL;
        FORMATETC fmt{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &fmt, out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

  private:
    ~clsDragData() = default;

    // DROPFILES with 8-bit names, each ended by a NUL, the list by one more.
    HGLOBAL BuildDropFiles() const {
        size_t bytes = sizeof(DROPFILES) + 1;
        for (const auto& f : files_)
            bytes += f.size() + 1;
        if (files_.empty()) ++bytes; // an empty list is still two NULs
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        if (!mem) return nullptr;
        auto* head = static_cast<DROPFILES*>(GlobalLock(mem));
        head->pFiles = sizeof(DROPFILES);
        head->fWide = FALSE;
        char* p = reinterpret_cast<char*>(head) + sizeof(DROPFILES);
        for (const auto& f : files_) {
            std::memcpy(p, f.data(), f.size());
            p += f.size() + 1;
        }
        GlobalUnlock(mem);
        return mem;
    }

    std::function<std::vector<std::string>()> fill_;
    bool filled_ = false;
    std::vector<std::string> files_;
};

// Drops when the button that started the drag is released; Esc or another
// mouse button cancels.
class clsDragSource final : public clsComObject<IDropSource, IID_IDropSource> {
  public:
    explicit clsDragSource(DWORD button) : button_(button) {}

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
        constexpr DWORD kButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
        if (escape || (keys & kButtons & ~button_)) return DRAGDROP_S_CANCEL;
        if (!(keys & button_)) return DRAGDROP_S_DROP;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

  private:
    ~clsDragSource() = default;
    DWORD button_;
};

DWORD ButtonOf(UINT msg) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        return MK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
        return MK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
        return MK_MBUTTON;
    default:
        return 0;
    }
}

} // namespace

// The list's procedure is replaced the classic way (see ReplacedProc): a
// search adds every row through it.
void frmMain::InitActions() {
    lstSuchergebnisse_Subclass.Replace<frmMain, &frmMain::lstSuchergebnisse_Message>(
        Item(IDC_MAIN_LSTSUCHERGEBNISSE), this);
}

void frmMain::cmdHinzufügen_Click() {
    const std::string strPlayer = ReadSetting(SettingPlayer);
    // A folder is no player: starting it would open a folder window.
    const DWORD attr = PathAttributes(strPlayer);
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) {
        platform::InfoBox(Hwnd(), texts::kPlayerNotFound);
        return;
    }
    // A batch player gets no path the command interpreter would rewrite:
    // such a row stays selected and is named at the end.
    const bool batch = StartsThroughCommandInterpreter(strPlayer, platform::CaseTable());
    std::vector<std::string> notHanded;
    const platform::ListBox list(Item(IDC_MAIN_LSTSUCHERGEBNISSE));
    const int n = list.Count();
    for (int i = 0; i < n; ++i) {
        if (!list.Selected(i)) continue;
        const auto row = static_cast<size_t>(i);
        const std::string strPfad = row < strPfade.size() ? strPfade[row] : std::string();
        if (batch && RewrittenByCommandInterpreter(strPfad)) {
            notHanded.push_back(strPfad);
            continue;
        }
        list.Select(i, false);
        // No file name holds a quotation mark; one in an index line would end
        // the quoted path early and hand the player switches of its own.
        if (strPfad.find('"') != std::string::npos) continue;
        const std::string strParameter = "/add \"" + strPfad + "\"";
        ShellExecuteA(nullptr, "Open", strPlayer.c_str(), strParameter.c_str(), "", SW_SHOWNORMAL);
    }
    if (!notHanded.empty()) platform::InfoBox(Hwnd(), NotHandedText(notHanded));
}

std::vector<std::string> frmMain::lstSuchergebnisse_TakeSelected() {
    std::vector<std::string> files;
    const platform::ListBox list(Item(IDC_MAIN_LSTSUCHERGEBNISSE));
    const int n = list.Count();
    for (int i = 0; i < n; ++i) {
        if (!list.Selected(i) || list.TextLength(i) == 0) continue;
        const auto row = static_cast<size_t>(i);
        files.push_back(row < strPfade.size() ? strPfade[row] : std::string());
        list.Select(i, false);
    }
    return files;
}

IDataObject* frmMain::lstSuchergebnisse_DragData() {
    std::weak_ptr<frmMain> weak = weak_from_this();
    return new clsDragData([weak]() -> std::vector<std::string> {
        auto self = weak.lock();
        if (!self || !self->Hwnd()) return {};
        return self->lstSuchergebnisse_TakeSelected();
    });
}

platform::MessageAnswer frmMain::lstSuchergebnisse_Message(UINT msg, WPARAM wp, LPARAM lp) {
    const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: {
        // A left press on a selected row waits: the list would toggle the row
        // off, and a drag that starts from it would leave it behind.
        if (ButtonOf(msg) == MK_LBUTTON && lstSuchergebnisse_OnSelectedRow(pt)) {
            msgHeldPress = MSG{Item(IDC_MAIN_LSTSUCHERGEBNISSE), msg, wp, lp, 0, {}};
            bolPressHeld = true;
            SetFocus(msgHeldPress.hwnd);
            lstSuchergebnisse_MouseDown(MK_LBUTTON, pt);
            return 0;
        }
        // The list acts on the press first (a click toggles its row once);
        // the drag starts only when the mouse then moves.
        const LRESULT r = lstSuchergebnisse_Subclass.CallOld(msg, wp, lp);
        lstSuchergebnisse_MouseDown(ButtonOf(msg), pt);
        return r;
    }
    case WM_MOUSEMOVE:
        if (lngDragButton) {
            lstSuchergebnisse_MouseMove(pt);
            return 0;
        }
        return std::nullopt;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        lstSuchergebnisse_MouseUp(ButtonOf(msg));
        return std::nullopt;
    case WM_CAPTURECHANGED:
        lngDragButton = 0;
        bolDragCapture = false;
        bolPressHeld = false;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void frmMain::lstSuchergebnisse_MouseDown(DWORD button, POINT pt) {
    lngDragButton = button;
    ptDragStart = pt;
    HWND list = Item(IDC_MAIN_LSTSUCHERGEBNISSE);
    // The list captures the mouse for its own left button; the others need it
    // so that the move that starts the drag reaches us.
    if (GetCapture() != list) {
        SetCapture(list);
        bolDragCapture = true;
    }
}

void frmMain::lstSuchergebnisse_MouseUp(DWORD button) {
    if (button != lngDragButton) return;
    const bool held = bolPressHeld;
    bolPressHeld = false;
    lngDragButton = 0;
    if (bolDragCapture) {
        bolDragCapture = false;
        ReleaseCapture();
    }
    // No drag came of the held press: the list gets its click now.
    if (held)
        lstSuchergebnisse_Subclass.CallOld(msgHeldPress.message, msgHeldPress.wParam,
                                           msgHeldPress.lParam);
}

bool frmMain::lstSuchergebnisse_OnSelectedRow(POINT pt) const {
    HWND list = Item(IDC_MAIN_LSTSUCHERGEBNISSE);
    const LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    if (HIWORD(hit) != 0) return false; // below the last row
    return SendMessageA(list, LB_GETSEL, LOWORD(hit), 0) > 0;
}

void frmMain::lstSuchergebnisse_MouseMove(POINT pt) {
    RECT still{ptDragStart.x, ptDragStart.y, ptDragStart.x, ptDragStart.y};
    InflateRect(&still, GetSystemMetrics(SM_CXDRAG), GetSystemMetrics(SM_CYDRAG));
    if (PtInRect(&still, pt)) return;
    lstSuchergebnisse_StartDrag();
}

void frmMain::lstSuchergebnisse_StartDrag() {
    const DWORD button = lngDragButton;
    lngDragButton = 0;
    bolDragCapture = false;
    bolPressHeld = false; // the held press became this drag: its row stays selected
    if (GetCapture() == Item(IDC_MAIN_LSTSUCHERGEBNISSE)) ReleaseCapture();

    auto keep = weak_from_this().lock(); // the drag loop runs window events
    const platform::ComPtr<IDataObject> data(lstSuchergebnisse_DragData());
    const platform::ComPtr<IDropSource> source(new clsDragSource(button));
    DWORD effect = DROPEFFECT_NONE;
    // The target picks copy or move; the effect chosen is not looked at, and a
    // failure to start is ignored.
    DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
}
