// The options of a state-change pass (MVST): which transitions apply to posts and post pairs,
// tables and lamps, road markings and crossings, to all objects or a selection, and whether
// each erasure is confirmed.
#pragma once
#include "StateChangeResource.h"
#include "StdAfx.h"

class CTrfcStateChangeDlg : public CDialog {
    DECLARE_DYNAMIC(CTrfcStateChangeDlg)
public:
    enum { IDD = IDD_STATE_CHANGE };
    explicit CTrfcStateChangeDlg(CWnd* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnCheckAll();
    afx_msg void OnCheckNone();
    afx_msg void OnCheckTablesToRemove();
    afx_msg void OnCheckTablesToCovered();
    afx_msg void OnHelp();
    DECLARE_MESSAGE_MAP()

    // Replaces the module's options with what the controls show.
    void storeOptions();

    CAdUiBitmapButton m_checkAll, m_checkNone;
};

// The options dialog, modal without a parent; its result (IDOK to run the pass).
INT_PTR showStateChangeDialog();
