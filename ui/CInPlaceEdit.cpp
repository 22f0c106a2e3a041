// The in-place edit box of the parameter list.
#include "CInPlaceEdit.h"

#include <algorithm>

#include "CListCtrlEd.h"

// An edit box for one cell, which starts with the cell's text and widens while the user types.
// Losing the focus ends the edit: OnKillFocus sends the text, or null after Escape, and destroys
// the window, with m_ended keeping this to one time. PostNcDestroy then deletes the object.
CInPlaceEdit::CInPlaceEdit(int item, int subItem, const CString& initialText)
    : m_item(item), m_subItem(subItem), m_initialText(initialText) {}

BEGIN_MESSAGE_MAP(CInPlaceEdit, CEdit)
ON_WM_CREATE()
ON_WM_KILLFOCUS()
ON_WM_CHAR()
END_MESSAGE_MAP()

BOOL CInPlaceEdit::PreTranslateMessage(MSG* pMsg) {
    if (routeInPlaceEditorKey(pMsg)) return TRUE;
    return CEdit::PreTranslateMessage(pMsg);
}

int CInPlaceEdit::OnCreate(LPCREATESTRUCTW lpCreateStruct) {
    if (CEdit::OnCreate(lpCreateStruct) == -1) return -1;
    CWnd* list = GetParent();
    if (list != nullptr) SetFont(list->GetFont());
    SetWindowText(m_initialText);
    SetFocus();
    // Selects the whole text, so that typing replaces it.
    SetSel(0, -1);
    return 0;
}

void CInPlaceEdit::OnKillFocus(CWnd* pNewWnd) {
    CEdit::OnKillFocus(pNewWnd);
    if (m_ended) return;
    m_ended = true;
    CString text;
    GetWindowText(text);
    sendInPlaceEndEdit(this, m_item, m_subItem, m_cancelled ? nullptr : text.GetString());
    // The object is deleted during this call, so no member may be used after it.
    DestroyWindow();
}

void CInPlaceEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (endInPlaceEditByKey(this, nChar, &m_cancelled)) return;
    CEdit::OnChar(nChar, nRepCnt, nFlags);
    // Comes after the base handler so that the measured text includes the new character.
    growToText();
}

// Wider as the text grows, up to the list's right edge; never narrower.
void CInPlaceEdit::growToText() {
    CWnd* list = GetParent();
    if (list == nullptr) return;
    CString text;
    GetWindowText(text);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(list->SendMessage(WM_GETFONT)));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    const int width = extent.cx + 5;
    CRect client, frame, listClient;
    GetClientRect(&client);
    if (width <= client.Width()) return;
    GetWindowRect(&frame);
    // MoveWindow expects a child's frame in its parent's client coordinates, not in screen ones.
    list->ScreenToClient(&frame);
    list->GetClientRect(&listClient);
    // A text 120 pixels wide asks for 125; with the left edge at 104 the box ends at 229, or at
    // the list's right edge if that comes first.
    frame.right =
        std::min(static_cast<int>(frame.left) + width, static_cast<int>(listClient.right));
    MoveWindow(&frame);
}

void CInPlaceEdit::PostNcDestroy() { delete this; }
