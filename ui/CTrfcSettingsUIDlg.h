// The user interface pane: ribbon or toolbars at the next start, and the block picker's
// thumbnail size.
#pragma once
#include "CSettingsDialogPane.h"

class CTrfcSettingsUIDlg : public CSettingsDialogPane {
    DECLARE_DYNAMIC(CTrfcSettingsUIDlg)
public:
    explicit CTrfcSettingsUIDlg(CTrfcSettingsDlg* owner, CWnd* parent = nullptr);
    void Apply() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnChoiceChanged() {}
    DECLARE_MESSAGE_MAP()

    CButton m_ribbon;
    CButton m_toolbar;
    CComboBox m_blockViewSize;
};
