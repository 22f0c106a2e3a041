// The tables, lamps and road markings pane: table and lamp sizes, the state of new tables and
// road markings, greyed or whitened drawing, and the automatic order of new tables.
#pragma once
#include "CSettingsDialogPane.h"

class CTrfcSettingsTablesDlg : public CSettingsDialogPane {
    DECLARE_DYNAMIC(CTrfcSettingsTablesDlg)
public:
    explicit CTrfcSettingsTablesDlg(CTrfcSettingsDlg* owner, CWnd* parent = nullptr);
    void Apply() override;
    void StoreDefaults() override;
    void LoadDefaults() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnOtherColors();
    DECLARE_MESSAGE_MAP()

    CEdit m_existingTable, m_plannedTable, m_existingLamp, m_plannedLamp;
    CButton m_otherColors, m_gray, m_white, m_autoOrder;
    CComboBox m_blockType, m_markingType;
};
