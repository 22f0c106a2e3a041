// The crossing pane.
#include "CTrfcSettingsCrossWalkDlg.h"

#include "DocSettings.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"

// Edits one document setting, the default crossing type, through a drop-down list whose row index
// is the stored value. Apply writes the index to the document, while StoreDefaults and
// LoadDefaults exchange it with the defaults as decimal text.
IMPLEMENT_DYNAMIC(CTrfcSettingsCrossWalkDlg, CSettingsDialogPane)

CTrfcSettingsCrossWalkDlg::CTrfcSettingsCrossWalkDlg(CTrfcSettingsDlg* owner, CWnd* parent)
    : CSettingsDialogPane(IDD_SETTINGS_CROSSWALK, parent) {
    m_owner = owner;
    m_whiteBackground = false;
    m_forwardKeys = false;
}

void CTrfcSettingsCrossWalkDlg::DoDataExchange(CDataExchange* dx) {
    CSettingsDialogPane::DoDataExchange(dx);
    DDX_Control(dx, IDC_CROSSWALK_TYPE, m_type);
}

BOOL CTrfcSettingsCrossWalkDlg::OnInitDialog() {
    CSettingsDialogPane::OnInitDialog();
    fillStateList(m_type, 3);
    m_type.SetCurSel(getDocInt(DOC_CROSSWALK_DEFAULT_TYPE));
    return TRUE;
}

void CTrfcSettingsCrossWalkDlg::Apply() {
    DocSettingsWriter writer;
    // GetCurSel gives -1 without a selection; the document then keeps its old value.
    if (m_type.GetCurSel() >= 0) writer.setInt(DOC_CROSSWALK_DEFAULT_TYPE, m_type.GetCurSel());
}

void CTrfcSettingsCrossWalkDlg::StoreDefaults() {
    if (m_type.GetCurSel() < 0) return;
    CString value;
    value.Format(L"%d", m_type.GetCurSel());
    setDefault(DOC_CROSSWALK_DEFAULT_TYPE, value);
}

void CTrfcSettingsCrossWalkDlg::LoadDefaults() {
    // Only the list changes here; the document follows at the next Apply. Text that is not a
    // number reads as 0 and selects the first row.
    m_type.SetCurSel(_wtoi(getDefault(DOC_CROSSWALK_DEFAULT_TYPE)));
}
