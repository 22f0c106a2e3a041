// The crossing's properties dialog: a tab host with one page, on which the user sets the
// planning state of a copy of the crossing and sees whether it lies on a cycle path.
#pragma once
#include "StdAfx.h"
#include "resource.h"

class TrfcCrossWalk;
class CEditCrosswalkDlg;

class CCrossWalkPropertiesDlg : public CDialog {
    DECLARE_DYNAMIC(CCrossWalkPropertiesDlg)
public:
    enum { IDD = IDD_CROSSWALK_PROPERTIES };
    // The crossing is the copy to edit; it is not owned.
    CCrossWalkPropertiesDlg(TrfcCrossWalk* crossing, UINT initialTab, CWnd* parent = nullptr);
    ~CCrossWalkPropertiesDlg() override;

    // Runs in the module's resource scope.
    INT_PTR DoModal() override;
    virtual void ShowPage();
    // Ends and deletes the page; the caller calls it after DoModal, before it reads the copy.
    virtual void ClosePage();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnTabChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnHelp();
    afx_msg LRESULT OnKeepFocus(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    TrfcCrossWalk* m_crossing;
    CTabCtrl m_tabs;
    UINT m_initialTab;
    CEditCrosswalkDlg* m_page = nullptr;
};

// The page of the crossing's one tab.
class CEditCrosswalkDlg : public CDialog {
    DECLARE_DYNAMIC(CEditCrosswalkDlg)
public:
    enum { IDD = IDD_EDIT_CROSSWALK };
    CEditCrosswalkDlg(TrfcCrossWalk* crossing, CCrossWalkPropertiesDlg* host,
                      CWnd* parent = nullptr);

    void RefreshPage();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    // The page never closes itself.
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnStateChanged();
    afx_msg LRESULT OnKeepFocus(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CCrossWalkPropertiesDlg* m_host;
    TrfcCrossWalk* m_crossing;
    CComboBox m_state;
    CEdit m_kind;
};
