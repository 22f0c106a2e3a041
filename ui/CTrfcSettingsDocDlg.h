// The document defaults file pane: which defaults file is in force, and saving the defaults as
// the document panes show them into a file or loading them from one.
#pragma once
#include "CSettingsDialogPane.h"

class CTrfcSettingsDocDlg : public CSettingsDialogPane {
    DECLARE_DYNAMIC(CTrfcSettingsDocDlg)
public:
    explicit CTrfcSettingsDocDlg(CTrfcSettingsDlg* owner, CWnd* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnSaveDefaults();
    afx_msg void OnLoadDefaults();
    afx_msg void OnPathChanged() {}
    DECLARE_MESSAGE_MAP()

    // The chosen path, or empty when the chooser was cancelled.
    CString chooseFile(bool open);

    CEdit m_iniPath;
};
