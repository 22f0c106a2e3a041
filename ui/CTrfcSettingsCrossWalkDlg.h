// The crossing pane: the planning state that a new pedestrian crossing gets.
#pragma once
#include "CSettingsDialogPane.h"

class CTrfcSettingsCrossWalkDlg : public CSettingsDialogPane {
    DECLARE_DYNAMIC(CTrfcSettingsCrossWalkDlg)
public:
    explicit CTrfcSettingsCrossWalkDlg(CTrfcSettingsDlg* owner, CWnd* parent = nullptr);
    void Apply() override;
    void StoreDefaults() override;
    void LoadDefaults() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    CComboBox m_type;
};
