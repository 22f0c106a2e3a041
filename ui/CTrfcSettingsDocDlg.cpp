// The document defaults file pane.
#include "CTrfcSettingsDocDlg.h"

#include "CTrfcSettingsDlg.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"

// Lets the user pick a defaults file and passes its path to the settings dialog, which saves or
// loads the defaults through all its panes. The path box shows the remembered file and gives the
// chooser its starting name; text typed there is not stored by this pane.
IMPLEMENT_DYNAMIC(CTrfcSettingsDocDlg, CSettingsDialogPane)

CTrfcSettingsDocDlg::CTrfcSettingsDocDlg(CTrfcSettingsDlg* owner, CWnd* parent)
    : CSettingsDialogPane(IDD_SETTINGS_DOC, parent) {
    m_owner = owner;
}

void CTrfcSettingsDocDlg::DoDataExchange(CDataExchange* dx) {
    CSettingsDialogPane::DoDataExchange(dx);
    DDX_Control(dx, IDC_DOC_INI_PATH, m_iniPath);
}

BOOL CTrfcSettingsDocDlg::OnInitDialog() {
    CSettingsDialogPane::OnInitDialog();
    m_iniPath.SetWindowText(getSetting(DEFAULTS_INI_PATH));
    return TRUE;
}

// One chooser serves both directions: true opens a file, false saves one. Only saving asks before
// overwriting an existing file.
CString CTrfcSettingsDocDlg::chooseFile(bool open) {
    CString current;
    m_iniPath.GetWindowText(current);
    DWORD flags = OFN_HIDEREADONLY;
    if (!open) flags |= OFN_OVERWRITEPROMPT;
    CFileDialog chooser(open ? TRUE : FALSE, L"ini", current, flags, L"INI files (*.ini)|*.ini||",
                        nullptr, 0, TRUE);
    if (chooser.DoModal() != IDOK) return CString();
    return chooser.GetPathName();
}

void CTrfcSettingsDocDlg::OnSaveDefaults() {
    const CString path = chooseFile(false);
    if (path.IsEmpty()) return;
    m_iniPath.SetWindowText(path);
    // The work belongs to the owner because the defaults are spread over its other panes; without
    // an owner only the box changes.
    if (m_owner != nullptr) m_owner->SaveDefaultsIni(path);
}

void CTrfcSettingsDocDlg::OnLoadDefaults() {
    const CString path = chooseFile(true);
    if (path.IsEmpty()) return;
    // The box changes before the file is read; the owner records the path as a setting only once
    // loading succeeds.
    m_iniPath.SetWindowText(path);
    if (m_owner != nullptr) m_owner->LoadDefaultsIni(path);
}

BEGIN_MESSAGE_MAP(CTrfcSettingsDocDlg, CSettingsDialogPane)
ON_BN_CLICKED(IDC_DOC_SAVE, &CTrfcSettingsDocDlg::OnSaveDefaults)
ON_BN_CLICKED(IDC_DOC_LOAD, &CTrfcSettingsDocDlg::OnLoadDefaults)
ON_EN_CHANGE(IDC_DOC_INI_PATH, &CTrfcSettingsDocDlg::OnPathChanged)
END_MESSAGE_MAP()
