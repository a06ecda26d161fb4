/*
 * Turns list box messages into typed calls and maps the control's negative error answers to -1, 0,
 * false or an empty result, so callers need not know LB_ERR. The object holds just the window
 * handle; rows, selection and item data live in the control, which is why methods that change them
 * are const. Text reading goes by the kind of window, 8-bit or UTF-16. RedrawOff brackets bulk
 * changes by switching a window's painting off and on.
 */
#include "ListBox.h"

#include "CodePage.h"

namespace platform {

int ListBox::Add(const char* text) const {
    const LRESULT row = SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // LB_ERR (-1) and LB_ERRSPACE (-2) both come out as -1.
    return row < 0 ? -1 : static_cast<int>(row);
}

void ListBox::Reset() const {
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
}

int ListBox::Count() const {
    const LRESULT n = SendMessageA(list_, LB_GETCOUNT, 0, 0);
    return n < 0 ? 0 : static_cast<int>(n);
}

std::string ListBox::Text(int row) const {
    // A list of the common controls keeps its rows in UTF-16. Asked in 8 bits,
    // Wine converts the answer through a buffer of 512 characters on its own
    // stack, which a longer row overruns (the process crashes). Such a list is
    // asked in its own characters, and the answer converted as the 8-bit call
    // converts it.
    if (IsWindowUnicode(list_)) return NarrowAsSystem(WideText(row));
    const LRESULT len = SendMessageA(list_, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (len <= 0) return {};
    // LB_GETTEXT also writes a closing NUL that the length leaves out: for "abc" len is 3 and the
    // buffer needs 4.
    std::string text(static_cast<size_t>(len) + 1, '\0');
    const LRESULT got = SendMessageA(list_, LB_GETTEXT, static_cast<WPARAM>(row),
                                     reinterpret_cast<LPARAM>(text.data()));
    // Drops the NUL; an error or a count above len gives an empty text.
    text.resize(got > 0 && got <= len ? static_cast<size_t>(got) : 0);
    return text;
}

std::wstring ListBox::WideText(int row) const {
    const LRESULT len = SendMessageW(list_, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (len <= 0) return {};
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    const LRESULT got = SendMessageW(list_, LB_GETTEXT, static_cast<WPARAM>(row),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 && got <= len ? static_cast<size_t>(got) : 0);
    return text;
}

int ListBox::TextLength(int row) const {
    const LRESULT len = SendMessageA(list_, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    return len < 0 ? 0 : static_cast<int>(len);
}

std::vector<std::string> ListBox::Texts() const {
    const int n = Count();
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(n));
    for (int row = 0; row < n; ++row)
        texts.push_back(Text(row));
    return texts;
}

bool ListBox::Selected(int row) const {
    // LB_ERR is non-zero, so the test is for above 0: a missing row counts as not selected.
    return SendMessageA(list_, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
}

void ListBox::Select(int row, bool selected) const {
    // Unlike the other row messages, LB_SETSEL takes the row in lParam; -1 there means the whole
    // list.
    SendMessageA(list_, LB_SETSEL, selected ? TRUE : FALSE, static_cast<LPARAM>(row));
}

std::vector<int> ListBox::SelectedRows() const {
    const LRESULT n = SendMessageA(list_, LB_GETSELCOUNT, 0, 0);
    // A list of one selection answers LB_ERR here and so gives no rows.
    if (n <= 0) return {};
    std::vector<int> rows(static_cast<size_t>(n));
    const LRESULT got = SendMessageA(list_, LB_GETSELITEMS, static_cast<WPARAM>(n),
                                     reinterpret_cast<LPARAM>(rows.data()));
    rows.resize(got > 0 && got <= n ? static_cast<size_t>(got) : 0);
    return rows;
}

int ListBox::CurSel() const {
    const LRESULT row = SendMessageA(list_, LB_GETCURSEL, 0, 0);
    return row < 0 ? -1 : static_cast<int>(row);
}

void ListBox::SetCurSel(int row) const {
    // Row -1 clears the selection.
    SendMessageA(list_, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

LPARAM ListBox::ItemData(int row) const {
    const LRESULT data = SendMessageA(list_, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
    // LB_ERR is -1, so stored data of -1 also reads back as 0.
    return data == LB_ERR ? 0 : data;
}

bool ListBox::SetItemData(int row, LPARAM data) const {
    return SendMessageA(list_, LB_SETITEMDATA, static_cast<WPARAM>(row), data) != LB_ERR;
}

bool ListBox::ItemRect(int row, RECT& rect) const {
    return SendMessageA(list_, LB_GETITEMRECT, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&rect)) != LB_ERR;
}

int ListBox::ItemFromPoint(POINT pt) const {
    // The high word tells that the point lies outside every row; the low
    // word then names the nearest one.
    const LRESULT hit = SendMessageA(list_, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    // On an empty list Count() is 0, so whatever low word comes back is turned down.
    if (HIWORD(hit) != 0 || LOWORD(hit) >= Count()) return -1;
    return LOWORD(hit);
}

void ListBox::SetItemHeight(int height) const {
    SendMessageA(list_, LB_SETITEMHEIGHT, 0, height);
}

void ListBox::SetCount(int count) const {
    SendMessageA(list_, LB_SETCOUNT, static_cast<WPARAM>(count), 0);
}

void ListBox::SetHorizontalExtent(int width) const {
    SendMessageA(list_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(width), 0);
}

int ListBox::TopIndex() const {
    const LRESULT row = SendMessageA(list_, LB_GETTOPINDEX, 0, 0);
    return row < 0 ? 0 : static_cast<int>(row);
}

void ListBox::SetTopIndex(int row) const {
    SendMessageA(list_, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
}

RedrawOff::RedrawOff(HWND wnd) : wnd_(wnd) {
    SendMessageA(wnd_, WM_SETREDRAW, FALSE, 0);
}

RedrawOff::~RedrawOff() {
    // OnNow has already turned painting on and invalidated the window.
    if (on_) return;
    SendMessageA(wnd_, WM_SETREDRAW, TRUE, 0);
    // Turning painting on does not repaint what changed meanwhile, so the window is invalidated,
    // and after the switch, since a window with painting off takes no invalidation.
    InvalidateRect(wnd_, nullptr, TRUE);
}

void RedrawOff::OnNow() {
    on_ = true;
    SendMessageA(wnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(wnd_, nullptr, TRUE);
    // Paints right here instead of waiting for the message loop.
    UpdateWindow(wnd_);
}

void RedrawOff::PaintNow() const {
    SendMessageA(wnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(wnd_, nullptr, FALSE);
    UpdateWindow(wnd_);
    // After OnNow painting stays on; otherwise the scope goes on without it.
    if (!on_) SendMessageA(wnd_, WM_SETREDRAW, FALSE, 0);
}

} // namespace platform
