// The base of the settings panes.
#include "CSettingsDialogPane.h"

#include "CTrfcSettingsDlg.h"
#include "DocSettings.h"
#include "DrawingUtils.h"

// Gives the settings panes their shared keyboard and colour handling. Messages pass through
// PreTranslateMessage, which hands Enter and Esc to the owning dialog and offers the rest to the
// tab navigator before the dialog manager. The free functions convert between metres and
// millimetre text and fill or select combo boxes.
IMPLEMENT_DYNAMIC(CSettingsDialogPane, CDialog)

CSettingsDialogPane::CSettingsDialogPane(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_templateId(templateId) {}

CSettingsDialogPane::~CSettingsDialogPane() {
    if (m_whiteBrush != nullptr) ::DeleteObject(m_whiteBrush);
}

HWND CSettingsDialogPane::TabNavQuery(int code, CWnd* owner) {
    return CDlgTabNavigator::StandardQuery(code, owner);
}

BOOL CSettingsDialogPane::PreTranslateMessage(MSG* msg) {
    if (!m_forwardKeys) return CDialog::PreTranslateMessage(msg);
    m_tabNavigator.Init(&CSettingsDialogPane::TabNavQuery, this);
    if (msg->message == WM_KEYDOWN && m_owner != nullptr) {
        // Both keys are taken before the navigator and the dialog manager, which would end in this
        // class's empty OnOK and OnCancel.
        if (msg->wParam == VK_RETURN) {
            m_owner->OnOK();
            return TRUE;
        }
        if (msg->wParam == VK_ESCAPE) {
            m_owner->OnCancel();
            return TRUE;
        }
    }
    if (m_tabNavigator.PreTranslateMessage(this, msg)) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

HBRUSH CSettingsDialogPane::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (!m_whiteBackground) return CDialog::OnCtlColor(dc, wnd, ctlColor);
    // Made at the first paint and kept, since the caller goes on using the returned brush; the
    // destructor deletes it.
    if (m_whiteBrush == nullptr) m_whiteBrush = ::CreateSolidBrush(PALETTERGB(255, 255, 255));
    if (dc != nullptr) dc->SetBkColor(RGB(255, 255, 255));
    return m_whiteBrush;
}

BEGIN_MESSAGE_MAP(CSettingsDialogPane, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CString formatMillimetres(double metres) {
    CString text;
    text.Format(L"%.2f", toDrawingUnits(metres, kUnitMm));
    return text;
}

double readMillimetres(const CWnd& edit) {
    return fromDrawingUnits(windowTextToDouble(&edit), kUnitMm);
}

CString defaultFromMillimetres(const CWnd& edit) {
    CString text;
    text.Format(L"%f", windowTextToDouble(&edit) / 1000.0);
    return text;
}

CString millimetresFromDefault(const CString& value) {
    CString text;
    // A stored "0.125" becomes "125.00"; text that does not start with a number reads as 0 and
    // gives "0.00".
    text.Format(L"%.2f", _wtof(value) * 1000.0);
    return text;
}

void selectByName(CComboBox& list, const CString& name) {
    if (name.IsEmpty()) {
        list.SetCurSel(-1);
        return;
    }
    int item = list.FindStringExact(-1, name);
    if (item < 0) item = list.FindString(-1, name);
    // When neither search matches, item is negative and the selection is cleared.
    list.SetCurSel(item);
}

void fillStateList(CComboBox& list, int count) {
    static const wchar_t* const states[] = {L"Megl\u00e9v\u0151", L"Tervezett",
                                            L"Megsz\u00fcntetend\u0151", L"Letakart"};
    list.ResetContent();
    // A count above 4 stops at the end of the array.
    for (int i = 0; i < count && i < 4; ++i) list.AddString(states[i]);
}
