// Standard control wrappers.
#include "Controls.h"

// Creates the standard controls from their window class names and carries out the messages that
// need pointer casts, a buffer or more than one step. Texts are read in two steps, first the
// length and then the characters, and handed back as a CString. The image setters return the
// handle that was set before, so the caller can free it.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

BOOL CButton::Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(L"BUTTON", caption, style, rect, parent, id);
}
HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
    // The button shows the bitmap without owning it, so the handle must live as long as it is
    // shown.
    return reinterpret_cast<HBITMAP>(
        SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
HICON CButton::SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(
        SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(L"EDIT", nullptr, style, rect, parent, id);
}
void CEdit::SetSel(int start, int end, BOOL noScroll) {
    // The selection comes first because the scroll follows the caret it moves. A start of 0 with
    // end -1 selects everything; a start of -1 removes the selection.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!noScroll) SendMessage(EM_SCROLLCARET);
}
void CEdit::GetSel(int& start, int& end) const {
    // The message's return value packs both positions into 16 bits each, so they are taken through
    // pointers instead. The end is one past the last selected character: a fully selected "hello"
    // gives 0 and 5.
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s), end = static_cast<int>(e);
}
void CEdit::ReplaceSel(LPCWSTR text, BOOL canUndo) {
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(L"COMBOBOX", nullptr, style, rect, parent, id);
}
int CComboBox::GetLBText(int index, LPWSTR buffer) const {
    // The buffer must hold GetLBTextLen(index) + 1 characters; the message has no size argument to
    // check against.
    return static_cast<int>(
        SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CComboBox::GetLBText(int index, CString& text) const {
    // Emptied first, so an index out of range leaves an empty string and not the old text.
    text.Empty();
    int n = GetLBTextLen(index);
    if (n == CB_ERR) return;
    // One extra place for the terminator: "blue" has length 4 and needs 5, and the resize below
    // cuts the string back to 4.
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = GetLBText(index, &s[0]);
    s.resize(n > 0 ? static_cast<size_t>(n) : 0);
    text = CString(s);
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(L"LISTBOX", nullptr, style, rect, parent, id);
}
void CListBox::GetText(int index, CString& text) const {
    text.Empty();
    int n = GetTextLen(index);
    if (n == LB_ERR) return;
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = static_cast<int>(
        SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&s[0])));
    // The count actually copied decides, since the length asked for earlier may be larger. An
    // error is negative and gives an empty string.
    s.resize(n > 0 ? static_cast<size_t>(n) : 0);
    text = CString(s);
}

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(L"STATIC", text, style, rect, parent, id);
}
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
HICON CStatic::SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(
        SendMessage(STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(PROGRESS_CLASSW, nullptr, style, rect, parent, id);
}
void CProgressCtrl::GetRange(int& lower, int& upper) const {
    PBRANGE r{};
    // TRUE only chooses which limit is the return value, ignored here; the structure receives both
    // in full 32 bits.
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    lower = r.iLow, upper = r.iHigh;
}
