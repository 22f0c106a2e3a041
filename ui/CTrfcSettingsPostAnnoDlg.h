// The post annotation pane: height, colour and style of the label beside a post, its distance,
// and the colour, lineweight and linetype of its leader.
#pragma once
#include "CSettingsDialogPane.h"

class CTrfcSettingsPostAnnoDlg : public CSettingsDialogPane {
    DECLARE_DYNAMIC(CTrfcSettingsPostAnnoDlg)
public:
    explicit CTrfcSettingsPostAnnoDlg(CTrfcSettingsDlg* owner, CWnd* parent = nullptr);
    void Apply() override;
    void StoreDefaults() override;
    void LoadDefaults() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    CEdit m_minDist, m_height;
    CAcUiColorComboBox m_color;
    CAcUiSymbolComboBox m_textStyle;
    CAcUiColorComboBox m_lineColor;
    CAcUiLineTypeComboBox m_lineType;
    CAcUiLineWeightComboBox m_lineWeight;
};
