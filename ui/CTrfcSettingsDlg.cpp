// The settings dialog.
#include "CTrfcSettingsDlg.h"

#include "AppUtils.h"
#include "CTrfcSettingsCrossWalkDlg.h"
#include "CTrfcSettingsDocDlg.h"
#include "CTrfcSettingsGeneralDlg.h"
#include "CTrfcSettingsPostAnnoDlg.h"
#include "CTrfcSettingsPostDlg.h"
#include "CTrfcSettingsTablesDlg.h"
#include "CTrfcSettingsUIDlg.h"
#include "DrawingUtils.h"
#include "HelpTopic.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcScalable.h"
#include "resource.h"

// Runs a modal settings dialog in which a tree chooses one of several child panes. The table
// kSections drives everything: tree items, pane creation, help topics and each pass over the
// panes. All panes are created hidden at the start and kept in a map by section, so OK and the
// defaults operations also reach panes that were never shown. Selecting a tree item only swaps the
// visible pane. OK applies the panes, saves the settings and then recomputes the drawing's
// scalable entities.
IMPLEMENT_DYNAMIC(CTrfcSettingsDlg, CDialog)

namespace {
// One tree item: its section, its visible text, the section it hangs under and the help page for
// its pane.
struct SectionRow {
    TrfcSettingsSection section;
    const wchar_t* caption;
    int parent;  // -1: a root item
    const wchar_t* helpTopic;
};

// A parent must stand before its children, because OnInitDialog looks up the parent's tree handle
// while it inserts the rows. A section added to the enum needs a row here and a case in makePane;
// a forgotten row would be zero-filled and read as a second app_settings without a caption.
const SectionRow kSections[kSettingsSectionCount] = {
    {app_settings, L"Alkalmaz\u00e1s be\u00e1ll\u00edt\u00e1sok", -1, L"Settings_UI.html"},
    {app_directories, L"Blokk k\u00f6nyvt\u00e1rak", app_settings, L"Settings_BlockLib.html"},
    {doc_settings, L"Rajz be\u00e1ll\u00edt\u00e1sok", -1, L"Settings_Defaults.html"},
    {doc_measure_post, L"Oszlop", doc_settings, L"Settings_PostMeasures.html"},
    {doc_measure_post_anno, L"Oszlop felirat", doc_settings, L"Settings_PostAnno.html"},
    {doc_measure_table, L"T\u00e1bla, l\u00e1mpa, blokk", doc_settings,
     L"Settings_TableLampMeasures.html"},
    {doc_measure_crosswalk, L"Gyalog\u00e1tkel\u0151hely", doc_settings,
     L"Settings_TableLampMeasures.html"},
};

// Returns a new pane that has no window yet; the caller owns it and must call Create. An unknown
// section gives null.
CSettingsDialogPane* makePane(TrfcSettingsSection section, CTrfcSettingsDlg* owner) {
    switch (section) {
        case app_settings:
            return new CTrfcSettingsUIDlg(owner);
        case app_directories:
            return new CTrfcSettingsGeneralDlg(owner);
        case doc_settings:
            return new CTrfcSettingsDocDlg(owner);
        case doc_measure_post:
            return new CTrfcSettingsPostDlg(owner);
        case doc_measure_post_anno:
            return new CTrfcSettingsPostAnnoDlg(owner);
        case doc_measure_table:
            return new CTrfcSettingsTablesDlg(owner);
        case doc_measure_crosswalk:
            return new CTrfcSettingsCrossWalkDlg(owner);
        default:
            return nullptr;
    }
}
}  // namespace

CTrfcSettingsDlg::CTrfcSettingsDlg(const TrfcSettingsSection* startSection, CWnd* parent)
    : CDialog(IDD_SETTINGS_DLG, parent), m_startSection(startSection) {}

// The map owns the pane objects, so m_currentPane, which points to one of them, is not deleted
// separately.
CTrfcSettingsDlg::~CTrfcSettingsDlg() {
    for (auto& entry : m_sectionPanes) delete entry.second;
    m_sectionPanes.clear();
    m_sectionItems.clear();
}

INT_PTR CTrfcSettingsDlg::DoModal() {
    // The host's resources are active by default. The override makes the templates of this dialog
    // and of its panes, created inside DoModal, load from this module, and ends when the function
    // returns.
    CAcModuleResourceOverride resources;
    return CDialog::DoModal();
}

void CTrfcSettingsDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SETTINGS_TREE, m_tree);
    DDX_Control(dx, IDC_SETTINGS_FRAME, m_paneFrame);
}

BOOL CTrfcSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    setDialogTitle(m_hWnd);
    m_currentPane = nullptr;
    m_sectionItems.clear();
    // Panes of an earlier run of the same object are deleted, so a second DoModal starts with
    // empty maps and new windows.
    for (auto& entry : m_sectionPanes) delete entry.second;
    m_sectionPanes.clear();

    for (const SectionRow& row : kSections) {
        // For example, app_directories has parent 0, the value of app_settings, whose handle the
        // previous pass has stored.
        const HTREEITEM parent = row.parent < 0 ? TVI_ROOT : m_sectionItems[row.parent];
        m_sectionItems[row.section] = m_tree.InsertItem(row.caption, parent, TVI_LAST);
    }
    m_tree.Expand(m_sectionItems[app_settings], TVE_EXPAND);
    m_tree.Expand(m_sectionItems[doc_settings], TVE_EXPAND);

    RECT frame = {};
    m_paneFrame.GetClientRect(&frame);
    for (const SectionRow& row : kSections) {
        CSettingsDialogPane* pane = makePane(row.section, this);
        if (pane == nullptr) continue;
        // A pane whose window cannot be created is dropped. Its section stays in the tree but
        // cannot be selected, and the passes over the panes skip it.
        if (!pane->Create(pane->templateId(), &m_paneFrame)) {
            delete pane;
            continue;
        }
        ::SetWindowPos(pane->m_hWnd, HWND_TOP, 0, 0, frame.right - frame.left,
                       frame.bottom - frame.top, SWP_HIDEWINDOW);
        m_sectionPanes[row.section] = pane;
    }

    // The pointer is read only here, so the caller's variable must live until the dialog opens.
    // Null starts at app_settings.
    const TrfcSettingsSection start = m_startSection ? *m_startSection : app_settings;
    auto item = m_sectionItems.find(start);
    // The selection comes last, because OnTreeSelChanging refuses a section whose pane is not in
    // the map yet.
    if (item != m_sectionItems.end()) m_tree.SelectItem(item->second);
    return TRUE;
}

// Uses find because the map's index operator would insert a null pane for a missing section;
// callers must check for null.
CSettingsDialogPane* CTrfcSettingsDlg::pane(TrfcSettingsSection section) const {
    auto found = m_sectionPanes.find(section);
    return found == m_sectionPanes.end() ? nullptr : found->second;
}

// Searches the map backwards, from handle to section. An item that is not in the map, a null
// handle included, gives -1.
int CTrfcSettingsDlg::sectionOfItem(HTREEITEM item) const {
    for (const auto& entry : m_sectionItems)
        if (entry.second == item) return entry.first;
    return -1;
}

void CTrfcSettingsDlg::OnTreeSelChanging(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
    // A nonzero result makes the tree refuse the change, so the selection moves only to sections
    // that have a pane.
    const int section = sectionOfItem(change->itemNew.hItem);
    *result = (section >= 0 && m_sectionPanes.count(section)) ? 0 : 1;
}

void CTrfcSettingsDlg::OnTreeSelChanged(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
    const int section = sectionOfItem(change->itemNew.hItem);
    auto found = m_sectionPanes.find(section);
    if (found != m_sectionPanes.end()) {
        // The old pane is hidden before the new one appears, as they all fill the same frame.
        // There is no old pane at the first selection.
        if (m_currentPane != nullptr) m_currentPane->ShowWindow(SW_HIDE);
        m_currentPane = found->second;
        m_currentPane->ShowWindow(SW_SHOW);
    } else if (change->itemNew.hItem != nullptr) {
        m_tree.Expand(change->itemNew.hItem, TVE_EXPAND);
    }
    *result = 0;
}

void CTrfcSettingsDlg::OnOK() {
    // Set before anything else, because the panes ask isEnding when they lose the focus during
    // closing.
    m_ending = true;
    // The order matters: the panes first hand over their values, then these are saved, and only
    // then are the entities recomputed, so that they see the new settings.
    for (const SectionRow& row : kSections)
        if (CSettingsDialogPane* p = pane(row.section)) p->Apply();
    saveSettings(prepareUserSettingsFolder());
    recomputeScalableEntities();
    EndDialog(IDOK);
}

void CTrfcSettingsDlg::OnCancel() {
    m_ending = true;
    EndDialog(IDCANCEL);
}

void CTrfcSettingsDlg::recomputeScalableEntities() {
    // Without model space there is nothing to recompute; the settings were applied and saved.
    (void)forEachModelSpaceEntity(acdbHostApplicationServices()->workingDatabase(), AcDb::kForWrite,
                                  [](AcDbEntity* entity) {
                                      // The cast gives null for entities of other classes, which
                                      // are left unchanged.
                                      if (TrfcScalable* scalable = TrfcScalable::cast(entity))
                                          scalable->geometryChanged();
                                  });
}

void CTrfcSettingsDlg::OnHelp() {
    if (m_currentPane == nullptr) return;
    // The current pane is matched by pointer. Each pane belongs to one section, so one topic
    // opens, even though two rows name the same page.
    for (const SectionRow& row : kSections)
        if (pane(row.section) == m_currentPane) showHelpTopic(m_hWnd, row.helpTopic);
}

// A static function, since the navigator takes a plain function pointer. The cast relies on
// PreTranslateMessage passing this dialog as the owner to Init.
HWND CTrfcSettingsDlg::TabNavQuery(int code, CWnd* owner) {
    auto* dialog = static_cast<CTrfcSettingsDlg*>(owner);
    // Code 1 is answered with the window of the visible pane, or null before the first selection;
    // other codes get the standard answer.
    if (code == 1) return dialog->m_currentPane ? dialog->m_currentPane->GetSafeHwnd() : nullptr;
    return CDlgTabNavigator::StandardQuery(code, owner);
}

BOOL CTrfcSettingsDlg::PreTranslateMessage(MSG* msg) {
    m_tabNavigator.Init(&CTrfcSettingsDlg::TabNavQuery, this);
    if (msg->message == WM_KEYDOWN) {
        // Enter and Escape are handled before the tab navigator and the controls, so they end the
        // dialog even when the focus is inside a pane.
        if (msg->wParam == VK_RETURN) {
            OnOK();
            return TRUE;
        }
        if (msg->wParam == VK_ESCAPE) {
            OnCancel();
            return TRUE;
        }
    }
    if (m_tabNavigator.PreTranslateMessage(this, msg)) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CTrfcSettingsDlg::SaveDefaultsIni(CString path) {
    // The panes put what they show into the defaults first, as the file is written from those.
    // Values not yet applied to the document are therefore saved too.
    for (const SectionRow& row : kSections)
        if (CSettingsDialogPane* p = pane(row.section)) p->StoreDefaults();
    if (saveDefaults(static_cast<const wchar_t*>(path))) {
        // The path is remembered only after a successful write, so a bad path does not replace the
        // previous one.
        setSetting(DEFAULTS_INI_PATH, path);
        AfxMessageBox(IDS_DEFAULTS_SAVED, MB_OK);
    } else {
        AfxMessageBox(IDS_DEFAULTS_PATH_BAD, MB_OK);
    }
}

void CTrfcSettingsDlg::LoadDefaultsIni(CString path) {
    // The file is read before any pane is touched; on failure the panes and the remembered path
    // stay as they were.
    if (!loadDefaults(static_cast<const wchar_t*>(path))) {
        AfxMessageBox(IDS_DEFAULTS_PATH_BAD, MB_OK);
        return;
    }
    // The panes now show the loaded defaults, but the document takes them over only with OK.
    for (const SectionRow& row : kSections)
        if (CSettingsDialogPane* p = pane(row.section)) p->LoadDefaults();
    setSetting(DEFAULTS_INI_PATH, path);
    AfxMessageBox(IDS_DEFAULTS_LOADED, MB_OK);
}

BEGIN_MESSAGE_MAP(CTrfcSettingsDlg, CDialog)
ON_NOTIFY(TVN_SELCHANGINGW, IDC_SETTINGS_TREE, &CTrfcSettingsDlg::OnTreeSelChanging)
ON_NOTIFY(TVN_SELCHANGEDW, IDC_SETTINGS_TREE, &CTrfcSettingsDlg::OnTreeSelChanged)
ON_BN_CLICKED(IDC_SETTINGS_HELP, &CTrfcSettingsDlg::OnHelp)
END_MESSAGE_MAP()

void showSettingsDialog() {
    CTrfcSettingsDlg dialog(nullptr, nullptr);
    dialog.DoModal();
}
