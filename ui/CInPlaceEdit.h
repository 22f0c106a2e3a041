// The edit box that the parameter list opens over a value cell; it reports its text to the
// list when it loses the focus and then deletes itself.
#pragma once
#include "StdAfx.h"

class CInPlaceEdit : public CEdit {
public:
    CInPlaceEdit(int item, int subItem, const CString& initialText);

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;
    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    void growToText();

    int m_item;
    int m_subItem;
    CString m_initialText;
    bool m_cancelled = false;
    bool m_ended = false;
};
