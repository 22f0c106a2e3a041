// The warning window of the module's start-up: one centred message and a close button.
#pragma once
#include "StdAfx.h"

class CErrorDlg : public CDialog {
    DECLARE_DYNAMIC(CErrorDlg)
public:
    enum { IDD = IDD_ERROR_DLG };
    CErrorDlg(CString message, CWnd* pParent = nullptr);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    CStatic m_messageStatic;
    CString m_message;
};
