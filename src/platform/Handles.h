// Small owners for Win32 handles: one type per kind, move-only.
#pragma once
#include "modDeclares.h"

#include <utility>

namespace platform {

template <typename T, typename Traits> class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(T h) : h_(h) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, Traits::invalid())) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, Traits::invalid());
        }
        return *this;
    }
    T get() const { return h_; }
    bool valid() const { return h_ != Traits::invalid(); }
    explicit operator bool() const { return valid(); }
    T release() { return std::exchange(h_, Traits::invalid()); }
    void reset(T h = Traits::invalid()) {
        if (valid()) Traits::close(h_);
        h_ = h;
    }

  private:
    T h_ = Traits::invalid();
};

struct FileTraits {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { CloseHandle(h); }
};
struct FindTraits {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { FindClose(h); }
};
struct KernelTraits {
    static HANDLE invalid() { return nullptr; }
    static void close(HANDLE h) { CloseHandle(h); }
};
struct GdiTraits {
    static HGDIOBJ invalid() { return nullptr; }
    static void close(HGDIOBJ h) { DeleteObject(h); }
};
struct IconTraits {
    static HICON invalid() { return nullptr; }
    static void close(HICON h) { DestroyIcon(h); }
};
struct AccelTraits {
    static HACCEL invalid() { return nullptr; }
    static void close(HACCEL h) { DestroyAcceleratorTable(h); }
};
struct DcTraits {
    static HDC invalid() { return nullptr; }
    static void close(HDC h) { DeleteDC(h); }
};
struct PidlTraits {
    static LPITEMIDLIST invalid() { return nullptr; }
    static void close(LPITEMIDLIST p) { CoTaskMemFree(p); }
};

struct WindowTraits {
    static HWND invalid() { return nullptr; }
    static void close(HWND h) {
        if (IsWindow(h)) DestroyWindow(h); // it may have gone with its owner
    }
};

using FileHandle = UniqueHandle<HANDLE, FileTraits>;     // CreateFileA
using FindHandle = UniqueHandle<HANDLE, FindTraits>;     // FindFirstFileA
using KernelHandle = UniqueHandle<HANDLE, KernelTraits>; // processes, events
using GdiObject = UniqueHandle<HGDIOBJ, GdiTraits>;      // fonts, brushes, bitmaps
using IconHandle = UniqueHandle<HICON, IconTraits>;      // icons made by LoadImage
using AccelHandle = UniqueHandle<HACCEL, AccelTraits>;
using DcHandle = UniqueHandle<HDC, DcTraits>; // CreateDCA
using ItemIdList = UniqueHandle<LPITEMIDLIST, PidlTraits>;
using WindowHandle = UniqueHandle<HWND, WindowTraits>; // windows of our own, not forms

// A window's device context, from GetDC, released at the end.
class WindowDC {
  public:
    explicit WindowDC(HWND wnd) : wnd_(wnd), dc_(GetDC(wnd)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(wnd_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }

  private:
    HWND wnd_;
    HDC dc_;
};

// An object selected into a device context for a scope; the one it replaced
// is selected again at the end.
class SelectedObject {
  public:
    SelectedObject(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
    ~SelectedObject() {
        if (old_) SelectObject(dc_, old_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

// One reference to a COM object, released at the end. It takes over the
// reference it is given (a new object starts with one).
template <typename I> class ComPtr {
  public:
    explicit ComPtr(I* p = nullptr) : p_(p) {}
    ~ComPtr() {
        if (p_) p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    I* get() const { return p_; }
    I* operator->() const { return p_; }

  private:
    I* p_;
};

// OLE for this thread (drag and drop), for as long as it lives.
class OleSession {
  public:
    OleSession() : ok_(SUCCEEDED(OleInitialize(nullptr))) {}
    ~OleSession() {
        if (ok_) OleUninitialize();
    }
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;
    explicit operator bool() const { return ok_; }

  private:
    bool ok_;
};

} // namespace platform
