// The two-column parameter list of the property pages: names on the left, values on the
// right, a value cell edited in place by one click (an edit box or a drop-down list), the end
// of each edit handed to the page's callback.
#pragma once
#include "ParameterRow.h"
#include "StdAfx.h"

typedef void (*ListEndEditCallback)(const CString name, const CString text, bool isBlockAttribute);

class CListCtrlEd : public CListCtrl {
    DECLARE_DYNAMIC(CListCtrlEd)
public:
    enum { kEditorId = 105 };
    static constexpr COLORREF kLightGrey = RGB(240, 240, 240);
    static constexpr COLORREF kWhite = RGB(255, 255, 255);

    CListCtrlEd() = default;
    ~CListCtrlEd() override;

    // Takes ownership of the row; the index of the new item at the end.
    virtual int AddRow(ParameterRow* row);
    void SetEndEditCallback(ListEndEditCallback callback) { m_endEditCallback = callback; }
    // The row under the point (client coordinates) and, when asked, its column; -1 for none.
    int HitTestEx(CPoint point, int* column) const;
    void EditSubItem(int item, int column);
    ParameterRow* RowAt(int item) const;
    // The open cell editor, if any: its window.
    HWND OpenEditor() const;
    // Ends an open edit now: with commit as if the editor lost the focus, else as Escape.
    void EndEdit(bool commit);

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void deleteRows();
    ListEndEditCallback m_endEditCallback = nullptr;
};

// Sends the end of an in-place edit to the list's parent as the list's own end-of-label-edit
// notification; text null for a cancelled edit.
void sendInPlaceEndEdit(CWnd* editor, int item, int subItem, const wchar_t* text);
// Enter, Escape, Delete and Ctrl combinations go straight to an in-place editor, never to the
// page or its host as OK or Cancel; true when the message was dispatched.
bool routeInPlaceEditorKey(MSG* pMsg);
// Escape (which sets cancelled) and Enter hand the focus back to the list, which ends the
// edit; true when the character was one of them.
bool endInPlaceEditByKey(CWnd* editor, UINT nChar, bool* cancelled);
// Ends the open cell editors of every parameter list inside the window.
void endParameterListEdits(HWND window, bool commit);
