// The library folders pane.
#include "CTrfcSettingsGeneralDlg.h"

#include <vector>

#include "CFolderDialog.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "resource.h"

// Edits the library folders and two sub-folder names below the tables folder. OnInitDialog loads
// the stored paths, the browse buttons replace the text of a box, and Apply writes everything back
// as application settings. The two sub-folder lists are filled from the disk by
// FillSubFolderCombos, which reads the tables folder from its box, so that box must be filled
// first.
IMPLEMENT_DYNAMIC(CTrfcSettingsGeneralDlg, CSettingsDialogPane)

CString stripTrailingBackslash(const CString& folder) {
    const int length = folder.GetLength();
    if (length == 0 || folder[length - 1] != L'\\') return folder;
    // A drive root such as "C:\" has length 3 and keeps its backslash, since "C:" alone means the
    // current folder of that drive. "D:\Blocks\" becomes "D:\Blocks".
    if (length == 3 && folder[1] == L':') return folder;
    return folder.Left(length - 1);
}

CTrfcSettingsGeneralDlg::CTrfcSettingsGeneralDlg(CTrfcSettingsDlg* owner, CWnd* parent)
    : CSettingsDialogPane(IDD_SETTINGS_GENERAL, parent) {
    m_owner = owner;
}

void CTrfcSettingsGeneralDlg::DoDataExchange(CDataExchange* dx) {
    CSettingsDialogPane::DoDataExchange(dx);
    DDX_Control(dx, IDC_DIR_SYMBOLS, m_symbols);
    DDX_Control(dx, IDC_DIR_TEMP, m_temp);
    DDX_Control(dx, IDC_DIR_TABLES, m_tables);
    DDX_Control(dx, IDC_DIR_LAMPS, m_lamps);
    DDX_Control(dx, IDC_DIR_MARKINGS, m_markings);
    DDX_Control(dx, IDC_DIR_POSTS, m_posts);
    DDX_Control(dx, IDC_DIR_COMPL, m_complDir);
    DDX_Control(dx, IDC_DIR_UNIQ, m_uniqDir);
}

BOOL CTrfcSettingsGeneralDlg::OnInitDialog() {
    CSettingsDialogPane::OnInitDialog();
    m_symbols.SetWindowText(getSetting(APP_SYMBOL_BASE_PATH));
    m_temp.SetWindowText(getSetting(APP_TEMP_DIR_PATH));
    m_tables.SetWindowText(getSetting(APP_TABLES_BASE_PATH));
    m_lamps.SetWindowText(getSetting(APP_LAMPS_BASE_PATH));
    m_markings.SetWindowText(getSetting(APP_BLOCK_BASE_PATH));
    m_posts.SetWindowText(getSetting(APP_POSTS_BASE_PATH));
    // Must follow the tables box, whose text names the folder to search.
    FillSubFolderCombos();
    return TRUE;
}

// Lists the direct sub-folders of the tables folder in both boxes and preselects a name in each.
// It works from the text in the box, so a folder just browsed to counts before it is applied. The
// preselection comes from the stored settings; a refill drops a choice that was not applied.
void CTrfcSettingsGeneralDlg::FillSubFolderCombos() {
    CString marker;
    marker.LoadString(IDS_SUPPLEMENTARY_MARKER);
    m_complDir.ResetContent();
    m_uniqDir.ResetContent();
    m_complDir.SetWindowText(L"");
    m_uniqDir.SetWindowText(L"");

    CString folder;
    m_tables.GetWindowText(folder);
    std::vector<CString> subFolders;
    if (!folder.IsEmpty()) {
        CString pattern = folder;
        // The separator is added only when missing: both "D:\T" and "D:\T\" give the pattern
        // "D:\T\*". The folder is not empty here, so it has a last character.
        if (pattern[pattern.GetLength() - 1] != L'\\') pattern += L'\\';
        pattern += L'*';
        WIN32_FIND_DATAW found = {};
        HANDLE search = ::FindFirstFileW(pattern, &found);
        // A folder that cannot be searched leaves both lists empty.
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const CString name = found.cFileName;
                // These two entries stand for the folder itself and its parent, not for
                // sub-folders.
                if (name == L"." || name == L"..") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) subFolders.push_back(name);
            } while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
    }

    const CString storedCompl = getSetting(APP_TABLES_COMPL_DIR);
    CString chosen;
    for (const CString& name : subFolders) {
        m_complDir.AddString(name);
        // An exact match with the stored name wins wherever it stands in the list: it replaces an
        // earlier marker match, and a later marker match cannot replace it. Without a stored match
        // the first folder containing the marker is taken.
        if (name == storedCompl) chosen = name;
        CString lower = name;
        // Only the folder name is lowered, so the marker text in the resources must be lower case
        // to be found.
        lower.MakeLower();
        if (chosen.IsEmpty() && lower.Find(marker) >= 0) chosen = name;
    }
    if (!chosen.IsEmpty()) m_complDir.SetWindowText(chosen);

    // A stored custom-table folder that is missing shows nothing rather than the
    // supplementary choice: the custom tables must never land among the supplementary ones.
    const CString storedUniq = getSetting(APP_TABLES_UNIQ_DIR);
    for (const CString& name : subFolders) {
        m_uniqDir.AddString(name);
        if (name == storedUniq) m_uniqDir.SetWindowText(name);
    }
}

bool CTrfcSettingsGeneralDlg::OnBrowseFolder(CEdit& edit, UINT titleId, const wchar_t* title) {
    // The loaded title is declared at function level because the title pointer refers to its
    // buffer until the picker closes.
    CString current, loaded;
    edit.GetWindowText(current);
    if (title == nullptr) {
        loaded.LoadString(titleId);
        title = loaded;
    }
    CFolderDialog picker(current, title, 0, nullptr);
    // Cancelling leaves the box unchanged and returns false, so the callers do not refill the
    // lists.
    if (picker.DoModal() != IDOK) return false;
    edit.SetWindowText(picker.GetFolderPath());
    return true;
}

void CTrfcSettingsGeneralDlg::OnBrowseSymbols() {
    OnBrowseFolder(m_symbols, IDS_SYMBOLS_FOLDER_TITLE);
}

void CTrfcSettingsGeneralDlg::OnBrowsePosts() {
    if (OnBrowseFolder(m_posts, IDS_POSTS_FOLDER_TITLE)) FillSubFolderCombos();
}

void CTrfcSettingsGeneralDlg::OnBrowseTables() {
    // A new tables folder has other sub-folders, so both lists are read again.
    if (OnBrowseFolder(m_tables, IDS_TABLES_FOLDER_TITLE)) FillSubFolderCombos();
}

void CTrfcSettingsGeneralDlg::OnBrowseTemp() {
    // The title is given directly, so the resource id 0 is never loaded.
    OnBrowseFolder(m_temp, 0, L"Ideiglenes t\u00e1bla k\u00f6nyvt\u00e1r:");
}

void CTrfcSettingsGeneralDlg::OnBrowseLamps() { OnBrowseFolder(m_lamps, IDS_LAMPS_FOLDER_TITLE); }

void CTrfcSettingsGeneralDlg::OnBrowseMarkings() {
    OnBrowseFolder(m_markings, IDS_MARKINGS_FOLDER_TITLE);
}

void CTrfcSettingsGeneralDlg::Apply() {
    // Folder paths are stored without the trailing backslash, except for a drive root, whether
    // they were typed or browsed.
    const auto folder = [](const CEdit& edit) {
        CString text;
        edit.GetWindowText(text);
        return stripTrailingBackslash(text);
    };
    const auto name = [](const CComboBox& list) {
        CString text;
        list.GetWindowText(text);
        return text;
    };
    setSetting(APP_SYMBOL_BASE_PATH, folder(m_symbols));
    setSetting(APP_TEMP_DIR_PATH, folder(m_temp));
    setSetting(APP_POSTS_BASE_PATH, folder(m_posts));
    setSetting(APP_TABLES_BASE_PATH, folder(m_tables));
    // The sub-folders are stored as bare names, the form in which FillSubFolderCombos compares
    // them. A blank box stores an empty name.
    setSetting(APP_TABLES_COMPL_DIR, name(m_complDir));
    setSetting(APP_TABLES_UNIQ_DIR, name(m_uniqDir));
    setSetting(APP_LAMPS_BASE_PATH, folder(m_lamps));
    setSetting(APP_BLOCK_BASE_PATH, folder(m_markings));
}

BEGIN_MESSAGE_MAP(CTrfcSettingsGeneralDlg, CSettingsDialogPane)
ON_BN_CLICKED(IDC_BROWSE_SYMBOLS, &CTrfcSettingsGeneralDlg::OnBrowseSymbols)
ON_BN_CLICKED(IDC_BROWSE_POSTS, &CTrfcSettingsGeneralDlg::OnBrowsePosts)
ON_BN_CLICKED(IDC_BROWSE_TABLES, &CTrfcSettingsGeneralDlg::OnBrowseTables)
ON_BN_CLICKED(IDC_BROWSE_TEMP, &CTrfcSettingsGeneralDlg::OnBrowseTemp)
ON_BN_CLICKED(IDC_BROWSE_LAMPS, &CTrfcSettingsGeneralDlg::OnBrowseLamps)
ON_BN_CLICKED(IDC_BROWSE_MARKINGS, &CTrfcSettingsGeneralDlg::OnBrowseMarkings)
END_MESSAGE_MAP()
