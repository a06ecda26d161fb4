// A list box, by the messages the forms send it; rows are counted from 0.
#pragma once
#include "modDeclares.h"

#include <string>
#include <vector>

namespace platform {

class ListBox {
  public:
    explicit ListBox(HWND list) : list_(list) {}
    HWND Hwnd() const { return list_; }

    // Adds a row (sorted in, if the list sorts); its row, or -1 when it failed.
    int Add(const std::string& text) const { return Add(text.c_str()); }
    int Add(const char* text) const;
    void Reset() const;
    int Count() const;
    // The text of a row; empty for a row that is not there.
    std::string Text(int row) const;
    // The length of a row's text; 0 for a row that is not there.
    int TextLength(int row) const;
    // The text of every row, in order.
    std::vector<std::string> Texts() const;

    // A list of several selections: whether a row is selected, and setting it.
    bool Selected(int row) const;
    void Select(int row, bool selected) const;
    // The selected rows, in order.
    std::vector<int> SelectedRows() const;
    // A list of one selection: its row, or -1 for none.
    int CurSel() const;
    void SetCurSel(int row) const;

    // A row's item data (0 for a row that is not there); setting it is false
    // for such a row.
    LPARAM ItemData(int row) const;
    bool SetItemData(int row, LPARAM data) const;
    // A row's rectangle in the list's client area; false for a row that is not there.
    bool ItemRect(int row, RECT& rect) const;
    // The row under a point of the client area, or -1 where no row is (below
    // the last one, or outside the area).
    int ItemFromPoint(POINT pt) const;
    void SetItemHeight(int height) const;
    // The number of rows of a list without rows of its own (LBS_NODATA).
    void SetCount(int count) const;
    void SetHorizontalExtent(int width) const;
    int TopIndex() const;
    void SetTopIndex(int row) const;

  private:
    // A row's text asked for in UTF-16; empty for a row that is not there.
    std::wstring WideText(int row) const;

    HWND list_;
};

// A window's painting turned off for a scope (many rows come in at once); at
// the end it is turned on again and the window painted anew.
class RedrawOff {
  public:
    explicit RedrawOff(HWND wnd);
    ~RedrawOff();
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

    // Painting on again now, and the window painted at once: a message box
    // about to open stands over a window that shows what it holds.
    void OnNow();
    // Paints what the window holds now; painting stays off (while it was).
    void PaintNow() const;

  private:
    HWND wnd_;
    bool on_ = false;
};

} // namespace platform
