// The crossing's properties dialog: a tab host with one page, on which the user sets the
// planning state of a copy of the crossing and sees whether it lies on a cycle path.
#pragma once
#include "CPropertyHostDlg.h"
#include "StdAfx.h"
#include "resource.h"

class TrfcCrossWalk;

class CCrossWalkPropertiesDlg : public CPropertyHostDlg {
    DECLARE_DYNAMIC(CCrossWalkPropertiesDlg)
public:
    enum { IDD = IDD_CROSSWALK_PROPERTIES };
    // The crossing is the copy to edit; it is not owned.
    CCrossWalkPropertiesDlg(TrfcCrossWalk* crossing, UINT initialTab, CWnd* parent = nullptr);

protected:
    std::vector<Tab> tabs() override;
    CPropertyPageDlg* makePage(int tab) override;
    bool takesOwnKeys() const override { return false; }

private:
    TrfcCrossWalk* m_crossing;
};

// The page of the crossing's one tab, in the dialog's own colours.
class CEditCrosswalkDlg : public CPropertyPageDlg {
    DECLARE_DYNAMIC(CEditCrosswalkDlg)
public:
    enum { IDD = IDD_EDIT_CROSSWALK };
    CEditCrosswalkDlg(TrfcCrossWalk* crossing, CCrossWalkPropertiesDlg* host,
                      CWnd* parent = nullptr);

    void RefreshPage();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnStateChanged();
    DECLARE_MESSAGE_MAP()

private:
    TrfcCrossWalk* m_crossing;
    CComboBox m_state;
    CEdit m_kind;
};
