// The in-place drop-down list of the parameter list.
#include "CInPlaceDropDown.h"

#include "CListCtrlEd.h"

// A combo box that lives for one edit: OnCreate fills it from the value list, selects the entry
// that matches the stored text and takes the focus. Enter and Escape end the edit by moving the
// focus to the list. OnKillFocus then reports the chosen entry, or null after Escape, and destroys
// the window, upon which PostNcDestroy deletes the object; it must therefore be created with new.
CInPlaceDropDown::CInPlaceDropDown(int item, int subItem, const CString& valueList,
                                   const CString& initialText)
    : m_item(item), m_subItem(subItem), m_initialText(initialText), m_valueList(valueList) {}

std::vector<CString> CInPlaceDropDown::splitValueList(const CString& valueList) {
    std::vector<CString> entries;
    CString entry;
    // Runs one step past the last character so that the final entry is stored too: "A;;B" gives
    // "A" and "B".
    for (int i = 0; i <= valueList.GetLength(); ++i) {
        if (i == valueList.GetLength() || valueList[i] == L';') {
            if (!entry.IsEmpty()) entries.push_back(entry);
            entry.Empty();
        } else {
            entry += valueList[i];
        }
    }
    return entries;
}

BEGIN_MESSAGE_MAP(CInPlaceDropDown, CComboBox)
ON_WM_CREATE()
ON_WM_KILLFOCUS()
ON_WM_CHAR()
END_MESSAGE_MAP()

BOOL CInPlaceDropDown::PreTranslateMessage(MSG* pMsg) {
    if (routeInPlaceEditorKey(pMsg)) return TRUE;
    return CComboBox::PreTranslateMessage(pMsg);
}

int CInPlaceDropDown::OnCreate(LPCREATESTRUCTW lpCreateStruct) {
    if (CComboBox::OnCreate(lpCreateStruct) == -1) return -1;
    CWnd* list = GetParent();
    if (list != nullptr) SetFont(list->GetFont());
    for (const CString& entry : splitValueList(m_valueList)) AddString(entry);
    // The stored value itself first (any case), then the first entry it begins; an empty
    // value chooses nothing, which the prefix rule alone would turn into the first entry.
    if (!m_initialText.IsEmpty()) {
        int index = FindStringExact(-1, m_initialText);
        if (index < 0) index = FindString(-1, m_initialText);
        if (index >= 0) SetCurSel(index);
    }
    SetFocus();
    return 0;
}

void CInPlaceDropDown::OnKillFocus(CWnd* pNewWnd) {
    CComboBox::OnKillFocus(pNewWnd);
    if (m_ended) return;
    // Set before the report and DestroyWindow, since either can move the focus and enter this
    // handler again.
    m_ended = true;
    CString text;
    const int selected = GetCurSel();
    // With nothing selected the text stays empty, which the list tells apart from the null of a
    // cancelled edit.
    if (selected >= 0) GetLBText(selected, text);
    sendInPlaceEndEdit(this, m_item, m_subItem, m_cancelled ? nullptr : text.GetString());
    DestroyWindow();
}

void CInPlaceDropDown::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (endInPlaceEditByKey(this, nChar, &m_cancelled)) return;
    CComboBox::OnChar(nChar, nRepCnt, nFlags);
}

void CInPlaceDropDown::PostNcDestroy() { delete this; }
