// The library folders pane: the folders of symbols, posts, tables, lamps and road markings, the
// temporary table folder, and the sub-folders of supplementary and custom tables.
#pragma once
#include "CSettingsDialogPane.h"

class CTrfcSettingsGeneralDlg : public CSettingsDialogPane {
    DECLARE_DYNAMIC(CTrfcSettingsGeneralDlg)
public:
    explicit CTrfcSettingsGeneralDlg(CTrfcSettingsDlg* owner, CWnd* parent = nullptr);
    void Apply() override;
    void FillSubFolderCombos();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnBrowseSymbols();
    afx_msg void OnBrowsePosts();
    afx_msg void OnBrowseTables();
    afx_msg void OnBrowseTemp();
    afx_msg void OnBrowseLamps();
    afx_msg void OnBrowseMarkings();
    DECLARE_MESSAGE_MAP()

    // True when the user chose a folder.
    bool OnBrowseFolder(CEdit& edit, UINT titleId, const wchar_t* title = nullptr);

    CEdit m_symbols, m_temp, m_tables, m_lamps, m_markings, m_posts;
    CComboBox m_complDir, m_uniqDir;
};

// The folder without its last character when that is a backslash; a drive root keeps it.
CString stripTrailingBackslash(const CString& folder);
