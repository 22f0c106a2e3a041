// The post measures pane: base size, shortest legs, default angle, the overlap tolerance of the
// exports, the state of a new post and the library blocks of a new and of a foreign post.
#pragma once
#include "CSettingsDialogPane.h"

class CTrfcSettingsPostDlg : public CSettingsDialogPane {
    DECLARE_DYNAMIC(CTrfcSettingsPostDlg)
public:
    explicit CTrfcSettingsPostDlg(CTrfcSettingsDlg* owner, CWnd* parent = nullptr);
    void Apply() override;
    void StoreDefaults() override;
    void LoadDefaults() override;

    // The angle as shown (degrees from the other side) and as stored (radians).
    static double shownAngle(double radians);
    static double storedAngle(double shownDegrees);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnMinABKillFocus();
    afx_msg void OnMinCDKillFocus();
    afx_msg void OnChooseDefaultPost();
    afx_msg void OnChooseAlienPost();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    void refuseZero(CEdit& edit, const wchar_t* text);
    void choosePost(CEdit& edit);

    CStatic m_pictureFrame;
    CEdit m_baseD, m_minAB, m_minCD, m_alpha, m_overlap, m_postDwg, m_alienDwg;
    CComboBox m_type;
};
