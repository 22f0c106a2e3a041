// The about box of the command MVN: product name, version and a one-sentence description on
// a white panel.
#pragma once
#include "StdAfx.h"

class CTrfcAboutDlg : public CDialog {
    DECLARE_DYNAMIC(CTrfcAboutDlg)
public:
    enum { IDD = IDD_ABOUT_DLG };
    explicit CTrfcAboutDlg(CWnd* pParent = nullptr);
    ~CTrfcAboutDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    CStatic m_productName;
    CStatic m_version;
    HFONT m_productFont = nullptr;
    HBRUSH whiteBrush();
    HBRUSH m_whiteBrush = nullptr;
};

// MVN: the about box, modal, without a parent.
void showAboutDialog();
