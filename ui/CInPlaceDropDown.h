// The drop-down list that the parameter list opens over a value cell of a drop-down row; it
// reports the chosen entry when it loses the focus and then deletes itself.
#pragma once
#include <vector>

#include "StdAfx.h"

class CInPlaceDropDown : public CComboBox {
public:
    CInPlaceDropDown(int item, int subItem, const CString& valueList, const CString& initialText);

    // The entries of a value list: separated by ';', runs of separators give no empty entry,
    // entries are not trimmed.
    static std::vector<CString> splitValueList(const CString& valueList);

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;
    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    int m_item;
    int m_subItem;
    CString m_initialText;
    CString m_valueList;
    bool m_cancelled = false;
    bool m_ended = false;
};
