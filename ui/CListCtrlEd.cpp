// The editable parameter list.
#include "CListCtrlEd.h"

#include <algorithm>

#include "CInPlaceDropDown.h"
#include "CInPlaceEdit.h"

// Shows parameter rows in a report list and opens an editor over the value cell that the user
// clicks. Each item's data holds a ParameterRow that the list owns and frees with the item.
// EditSubItem creates the edit box or drop-down as a child window; when the editor loses the
// focus, sendInPlaceEndEdit sends a label-edit notification to the list's parent, which reflects
// it to OnEndLabelEdit. That handler updates the cell and the row, then runs the callback. The
// free functions at the end are the key and closing rules shared by both editors.
IMPLEMENT_DYNAMIC(CListCtrlEd, CListCtrl)

BEGIN_MESSAGE_MAP(CListCtrlEd, CListCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_NOTIFY_REFLECT(LVN_ENDLABELEDITW, &CListCtrlEd::OnEndLabelEdit)
ON_NOTIFY_REFLECT(LVN_BEGINLABELEDITW, &CListCtrlEd::OnBeginLabelEdit)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CListCtrlEd::OnCustomDraw)
ON_NOTIFY_REFLECT(LVN_DELETEITEM, &CListCtrlEd::OnDeleteItem)
END_MESSAGE_MAP()

CListCtrlEd::~CListCtrlEd() {
    // The rows are reachable only through the item data, so they are deleted while the window
    // still exists.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) deleteRows();
}

// Takes ownership of the row even on failure, when it is deleted and -1 returned.
int CListCtrlEd::AddRow(ParameterRow* row) {
    if (row == nullptr) return -1;
    const int index = InsertItem(GetItemCount(), row->name);
    if (index < 0) {
        delete row;
        return -1;
    }
    SetItemData(index, reinterpret_cast<DWORD_PTR>(row));
    SetItemText(index, 1, row->value);
    return index;
}

ParameterRow* CListCtrlEd::RowAt(int item) const {
    if (item < 0 || item >= GetItemCount()) return nullptr;
    return reinterpret_cast<ParameterRow*>(GetItemData(item));
}

// Compares the point with the rectangle of each visible row, then walks the columns from that
// rectangle's left edge, which moves with sideways scrolling. With widths 100 and 80 and no
// scrolling, x 150 gives column 1; x 100 lies on the border and goes to column 0.
int CListCtrlEd::HitTestEx(CPoint point, int* column) const {
    if (column != nullptr) *column = 0;
    int row = HitTest(point, nullptr);
    if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT) return row;
    CHeaderCtrl* header = GetHeaderCtrl();
    const int columns = header != nullptr ? header->GetItemCount() : 0;
    const int top = GetTopIndex();
    const int bottom = std::min(top + GetCountPerPage(), GetItemCount());
    // Looks one row past the full ones to catch a row that is partly visible; where there is no
    // such item, GetItemRect fails and the row is skipped.
    for (row = top; row <= bottom; ++row) {
        CRect rect;
        if (!GetItemRect(row, &rect, LVIR_BOUNDS)) continue;
        if (!rect.PtInRect(point)) continue;
        int left = rect.left;
        for (int c = 0; c < columns; ++c) {
            const int width = GetColumnWidth(c);
            if (point.x >= left && point.x <= left + width) {
                if (column != nullptr) *column = c;
                return row;
            }
            left += width;
        }
    }
    return -1;
}

void CListCtrlEd::EditSubItem(int item, int column) {
    CHeaderCtrl* header = GetHeaderCtrl();
    const int columns = header != nullptr ? header->GetItemCount() : 0;
    // Column 0 holds the name and gets no editor. EnsureVisible may scroll, so it runs before the
    // item's rectangle is read.
    if (column <= 0 || column >= columns || !EnsureVisible(item, TRUE)) return;
    if (GetColumnWidth(column) < 5) return;
    ParameterRow* row = RowAt(item);
    if (row == nullptr ||
        (row->editKind != ParameterRow::kEditBox && row->editKind != ParameterRow::kDropDown))
        return;
    int offset = 0;
    for (int c = 0; c < column; ++c) offset += GetColumnWidth(c);
    CRect rect, client;
    GetItemRect(item, &rect, LVIR_BOUNDS);
    GetClientRect(&client);
    // A cell that starts outside the client area is brought to x 0. With an offset of 300 and
    // rect.left at -350, the list scrolls by -50 and rect.left becomes -300, which cancels the
    // offset.
    if (offset + rect.left < 0 || offset + rect.left > client.right) {
        Scroll(CSize(offset + rect.left, 0));
        rect.left -= offset + rect.left;
    }
    LVCOLUMNW col{};
    col.mask = LVCF_FMT;
    GetColumn(column, &col);
    DWORD align = ES_LEFT;
    if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
        align = ES_RIGHT;
    else if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
        align = ES_CENTER;
    // With columns 100 and 80 wide and rect.left 0, the editor of column 1 runs from 104 to 181,
    // cut off at the client's right edge.
    rect.left += offset + 4;
    rect.right = std::min(static_cast<int>(rect.left) + GetColumnWidth(column) - 3,
                          static_cast<int>(client.right));
    CWnd* editor = nullptr;
    if (row->editKind == ParameterRow::kEditBox) {
        auto* edit = new CInPlaceEdit(item, column, GetItemText(item, column));
        if (!edit->Create(WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | align, rect, this,
                          kEditorId)) {
            delete edit;
            return;
        }
        editor = edit;
    } else {
        auto* drop = new CInPlaceDropDown(item, column, row->valueList, row->value);
        CRect dropped = rect;
        // The height of a combo box includes its open list, so room for that is added below the
        // cell.
        dropped.bottom += 120;
        if (!drop->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, dropped, this,
                          kEditorId)) {
            delete drop;
            return;
        }
        editor = drop;
    }
    // The editor may already be gone: creation gives it the focus, which a page closing at
    // that moment takes away again.
    if (::IsWindow(editor->m_hWnd)) {
        editor->ModifyStyleEx(WS_EX_TRANSPARENT, WS_EX_CLIENTEDGE,
                              SWP_DRAWFRAME | SWP_FRAMECHANGED);
    }
}

HWND CListCtrlEd::OpenEditor() const {
    // The editor is looked up by its control id and not kept in a member, so no pointer is left
    // over once it deletes itself.
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT))
        if (::GetDlgCtrlID(c) == kEditorId) return c;
    return nullptr;
}

// Escape sent as WM_CHAR takes the same path as the typed key. Each step may already destroy the
// editor, so IsWindow is asked again before the next.
void CListCtrlEd::EndEdit(bool commit) {
    HWND editor = OpenEditor();
    if (editor == nullptr) return;
    if (!commit) ::SendMessageW(editor, WM_CHAR, VK_ESCAPE, 1);
    if (::IsWindow(editor)) ::SetFocus(m_hWnd);
    // A window without the input focus still loses its editor.
    if (::IsWindow(editor)) ::SendMessageW(editor, WM_KILLFOCUS, 0, 0);
}

void CListCtrlEd::OnLButtonDown(UINT nFlags, CPoint point) {
    // The base handler gives the list the focus, which ends an editor open on another cell before
    // a new one is made.
    CListCtrl::OnLButtonDown(nFlags, point);
    int column = 0;
    const int item = HitTestEx(point, &column);
    if (item >= 0 && (GetStyle() & LVS_EDITLABELS) != 0) EditSubItem(item, column);
}

// A scroll moves the focus to the list first, which ends an open edit with its text.
void CListCtrlEd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (::GetFocus() != m_hWnd) SetFocus();
    CListCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CListCtrlEd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (::GetFocus() != m_hWnd) SetFocus();
    CListCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

BOOL CListCtrlEd::OnEraseBkgnd(CDC* pDC) {
    HDC dc = pDC->GetSafeHdc();
    CRect client;
    GetClientRect(&client);
    client.left -= GetScrollPos(SB_HORZ);
    HBRUSH white = ::CreateSolidBrush(kWhite);
    HBRUSH grey = ::CreateSolidBrush(kLightGrey);
    ::FillRect(dc, &client, white);
    for (int i = 0; i < GetItemCount(); ++i) {
        const ParameterRow* row = RowAt(i);
        CRect bounds;
        // The grey covers the full width of the row; OnCustomDraw later sets a white background
        // for the cells after column 0.
        if (row != nullptr && !row->isBlockAttribute && GetItemRect(i, &bounds, LVIR_BOUNDS))
            ::FillRect(dc, &bounds, grey);
    }
    ::DeleteObject(white);
    ::DeleteObject(grey);
    return FALSE;
}

void CListCtrlEd::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(pNMHDR);
    // Null text marks a cancelled edit: cell, row and callback are left alone.
    if (info->item.pszText == nullptr) return;
    const CString text = info->item.pszText;
    SetItemText(info->item.iItem, info->item.iSubItem, text);
    ParameterRow* row = RowAt(info->item.iItem);
    if (row == nullptr) return;
    // The row's value follows the cell, so that the next drop-down opens on what is shown.
    row->value = text;
    if (m_endEditCallback != nullptr) m_endEditCallback(row->name, text, row->isBlockAttribute);
}

// Names are never edited, not even by the list's own second-click label editing.
void CListCtrlEd::OnBeginLabelEdit(NMHDR*, LRESULT* pResult) { *pResult = TRUE; }

void CListCtrlEd::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    // Each stage asks for the next finer one: the control, then the item, then the cell. Both
    // colours are set for every cell, so none carries over from the cell before.
    switch (draw->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            *pResult = CDRF_NOTIFYITEMDRAW;
            return;
        case CDDS_ITEMPREPAINT:
            draw->clrText = RGB(0, 0, 0);
            *pResult = CDRF_NOTIFYSUBITEMDRAW;
            return;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            const ParameterRow* row = RowAt(static_cast<int>(draw->nmcd.dwItemSpec));
            const bool grey = draw->iSubItem == 0 && row != nullptr && !row->isBlockAttribute;
            draw->clrText = RGB(0, 0, 0);
            draw->clrTextBk = grey ? kLightGrey : kWhite;
            *pResult = CDRF_NEWFONT;
            return;
        }
        default:
            *pResult = CDRF_DODEFAULT;
    }
}

// Frees the row together with its item. After deleteRows the data is null, and the delete does
// nothing.
void CListCtrlEd::OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* view = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    delete reinterpret_cast<ParameterRow*>(view->lParam);
    *pResult = 0;
}

void CListCtrlEd::OnDestroy() {
    deleteRows();
    CListCtrl::OnDestroy();
}

void CListCtrlEd::deleteRows() {
    for (int i = 0; i < GetItemCount(); ++i) {
        delete RowAt(i);
        // Cleared so that a later LVN_DELETEITEM or a second pass finds null and not a freed row.
        SetItemData(i, 0);
    }
}

// Imitates the notification that a list sends after label editing. It goes to the list's parent,
// and hwndFrom tells MFC which control to reflect it to. It is sent and not posted, because info
// lives only until this function returns.
void sendInPlaceEndEdit(CWnd* editor, int item, int subItem, const wchar_t* text) {
    CWnd* list = editor->GetParent();
    if (list == nullptr) return;
    CWnd* parent = list->GetParent();
    if (parent == nullptr) return;
    NMLVDISPINFOW info{};
    info.hdr.hwndFrom = list->GetSafeHwnd();
    info.hdr.idFrom = CListCtrlEd::kEditorId;
    info.hdr.code = LVN_ENDLABELEDITW;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    info.item.iSubItem = subItem;
    info.item.pszText = const_cast<wchar_t*>(text);
    info.item.cchTextMax = text != nullptr ? static_cast<int>(wcslen(text)) : 0;
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(list->GetDlgCtrlID()),
                        reinterpret_cast<LPARAM>(&info));
}

// Hands the key straight to the editor, before the dialog can take Enter or Escape for its
// buttons, or an accelerator can take Delete or a Ctrl combination. GetKeyState is negative while
// the key is down.
bool routeInPlaceEditorKey(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN) return false;
    if (pMsg->wParam != VK_RETURN && pMsg->wParam != VK_DELETE && pMsg->wParam != VK_ESCAPE &&
        GetKeyState(VK_CONTROL) >= 0)
        return false;
    ::TranslateMessage(pMsg);
    ::DispatchMessageW(pMsg);
    return true;
}

// The characters for Escape and Enter have the same codes as their virtual keys. The flag is set
// before SetFocus, which runs the editor's OnKillFocus at once and deletes the editor; cancelled
// points into that object, so neither may be used afterwards.
bool endInPlaceEditByKey(CWnd* editor, UINT nChar, bool* cancelled) {
    if (nChar != VK_ESCAPE && nChar != VK_RETURN) return false;
    if (nChar == VK_ESCAPE) *cancelled = true;
    if (CWnd* list = editor->GetParent()) list->SetFocus();
    return true;
}

void endParameterListEdits(HWND window, bool commit) {
    if (window == nullptr) return;
    for (HWND c = ::GetWindow(window, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // Gives null for a window that has no lasting MFC object; such windows, and those of other
        // classes, are searched for lists further down.
        CWnd* object = CWnd::FromHandlePermanent(c);
        if (object != nullptr && object->IsKindOf(RUNTIME_CLASS(CListCtrlEd)))
            static_cast<CListCtrlEd*>(object)->EndEdit(commit);
        else
            endParameterListEdits(c, commit);
    }
}
