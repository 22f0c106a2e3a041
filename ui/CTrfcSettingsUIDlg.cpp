// The user interface pane.
#include "CTrfcSettingsUIDlg.h"

#include "SettingsKeys.h"
#include "SettingsStore.h"

// Shows two application settings, the interface type and the thumbnail size, and writes them back
// on Apply. The interface type is saved as a word and the size as a list index; the document
// settings are not involved.
IMPLEMENT_DYNAMIC(CTrfcSettingsUIDlg, CSettingsDialogPane)

namespace {
constexpr const wchar_t* kRibbon = L"RIBBON";
constexpr const wchar_t* kToolbar = L"TOOLBAR";
// The position in this array is the saved size, from 0 for the smallest to 4 for the largest, so
// new entries may only go at the end and the combo box must not sort them.
const wchar_t* const kViewSizes[] = {L"Miniat\u0171r", L"Kicsi", L"Norm\u00e1l", L"Nagy",
                                     L"Legnagyobb"};
}  // namespace

CTrfcSettingsUIDlg::CTrfcSettingsUIDlg(CTrfcSettingsDlg* owner, CWnd* parent)
    : CSettingsDialogPane(IDD_SETTINGS_UI, parent) {
    m_owner = owner;
}

void CTrfcSettingsUIDlg::DoDataExchange(CDataExchange* dx) {
    CSettingsDialogPane::DoDataExchange(dx);
    DDX_Control(dx, IDC_UI_RIBBON, m_ribbon);
    DDX_Control(dx, IDC_UI_TOOLBAR, m_toolbar);
    DDX_Control(dx, IDC_UI_BLOCK_VIEW, m_blockViewSize);
}

BOOL CTrfcSettingsUIDlg::OnInitDialog() {
    CSettingsDialogPane::OnInitDialog();
    for (const wchar_t* size : kViewSizes) m_blockViewSize.AddString(size);
    // Only the exact word selects the ribbon; any other value shows as toolbars.
    const bool ribbon = getSetting(USER_INTERFACE_TYPE_TEMP) == kRibbon;
    m_ribbon.SetCheck(ribbon ? BST_CHECKED : BST_UNCHECKED);
    m_toolbar.SetCheck(ribbon ? BST_UNCHECKED : BST_CHECKED);
    m_blockViewSize.SetCurSel(getSettingInt(BLOCK_VIEW_SIZE));
    return TRUE;
}

void CTrfcSettingsUIDlg::Apply() {
    const int size = m_blockViewSize.GetCurSel();
    // The two buttons exclude each other, so reading one is enough: if the ribbon is not checked,
    // the toolbar word is saved.
    setSetting(USER_INTERFACE_TYPE_TEMP,
               m_ribbon.GetCheck() == BST_CHECKED ? CString(kRibbon) : CString(kToolbar));
    // A list without a selection keeps the setting it showed.
    if (size >= 0) setSettingInt(BLOCK_VIEW_SIZE, size);
}

BEGIN_MESSAGE_MAP(CTrfcSettingsUIDlg, CSettingsDialogPane)
ON_BN_CLICKED(IDC_UI_RIBBON, &CTrfcSettingsUIDlg::OnChoiceChanged)
ON_BN_CLICKED(IDC_UI_TOOLBAR, &CTrfcSettingsUIDlg::OnChoiceChanged)
ON_CBN_SELCHANGE(IDC_UI_BLOCK_VIEW, &CTrfcSettingsUIDlg::OnChoiceChanged)
END_MESSAGE_MAP()
