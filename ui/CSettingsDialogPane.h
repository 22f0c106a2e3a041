// The base of the settings dialog's panes: a borderless child dialog that applies its values at
// the dialog's OK and writes or reads them in the document defaults on request.
#pragma once
#include "CDlgTabNavigator.h"
#include "SettingsResource.h"
#include "StdAfx.h"

class CTrfcSettingsDlg;

class CSettingsDialogPane : public CDialog {
    DECLARE_DYNAMIC(CSettingsDialogPane)
public:
    CSettingsDialogPane() = default;
    CSettingsDialogPane(UINT templateId, CWnd* parent);
    ~CSettingsDialogPane() override;

    virtual void Apply() {}
    virtual bool Validate() { return true; }
    virtual void StoreDefaults() {}
    virtual void LoadDefaults() {}

    UINT templateId() const { return m_templateId; }

protected:
    // A pane never ends itself: Enter and Esc reach the settings dialog instead.
    void OnOK() override {}
    void OnCancel() override {}
    BOOL PreTranslateMessage(MSG* msg) override;
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

    static HWND TabNavQuery(int code, CWnd* owner);

    CDlgTabNavigator m_tabNavigator;
    CTrfcSettingsDlg* m_owner = nullptr;
    // The crossing pane keeps the standard colours and the dialog manager's own keys.
    bool m_whiteBackground = true;
    bool m_forwardKeys = true;

private:
    UINT m_templateId = 0;
    HBRUSH m_whiteBrush = nullptr;
};

// Shared conversions of the panes: lengths in metres shown as millimetres with two decimals.
CString formatMillimetres(double metres);
double readMillimetres(const CWnd& edit);
// "%f" of a length typed in millimetres, in metres, for the document defaults.
CString defaultFromMillimetres(const CWnd& edit);
// "%.2f" of a default in metres, shown in millimetres.
CString millimetresFromDefault(const CString& value);
// The list's item by name: an exact match ignoring case first, then the first item that begins
// with the name; an empty name selects nothing.
void selectByName(CComboBox& list, const CString& name);
// The planning states "Meglévő", "Tervezett", "Megszüntetendő" and "Letakart", the first count
// of them, in the order of their values.
void fillStateList(CComboBox& list, int count);
