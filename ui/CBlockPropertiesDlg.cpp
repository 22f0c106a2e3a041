// The road marking's properties dialog and its page.
#include "CBlockPropertiesDlg.h"

#include "AppUtils.h"
#include "AttributeList.h"
#include "BlockLoader.h"
#include "CPropertyHostDlg.h"
#include "CSelectTableDlg.h"
#include "HelpTopic.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcBlockEnt.h"
#include "resource.h"

namespace {
// The editor asks its dialogs whether they keep the focus.
constexpr UINT kKeepFocusMessage = 0x7101;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr const wchar_t* kPlaceholderPath = L"TrfcBlockDefault.dwg";

CEditBlockDlg* g_currentPage = nullptr;

// The folder part of a library path (before its last backslash) and the file part.
void splitLibraryPath(const CString& path, CString* folder, CString* file) {
    const int slash = path.ReverseFind(L'\\');
    *folder = slash < 0 ? CString() : path.Left(slash);
    *file = slash < 0 ? path : path.Mid(slash + 1);
}
}  // namespace

IMPLEMENT_DYNAMIC(CBlockPropertiesDlg, CDialog)
IMPLEMENT_DYNAMIC(CEditBlockDlg, CDialog)

CBlockPropertiesDlg::CBlockPropertiesDlg(TrfcBlockEnt* marking, UINT initialTab, CWnd* parent)
    : CDialog(IDD_BLOCK_PROPERTIES, parent), m_marking(marking), m_initialTab(initialTab) {}

CBlockPropertiesDlg::~CBlockPropertiesDlg() { delete m_page; }

INT_PTR CBlockPropertiesDlg::DoModal() {
    CAcModuleResourceOverride resources;
    return CDialog::DoModal();
}

void CBlockPropertiesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BLOCK_TABS, m_tabs);
}

BOOL CBlockPropertiesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    setDialogTitle(m_hWnd);
    m_tabs.InsertItem(0, moduleString(IDS_TAB_MARKING));
    m_tabs.SetCurSel(static_cast<int>(m_initialTab));
    ShowPage();
    return TRUE;
}

void CBlockPropertiesDlg::ShowPage() {
    ClosePage();
    if (m_tabs.GetCurSel() != 0) return;
    m_page = new CEditBlockDlg(m_marking, this, nullptr);
    m_page->Create(IDD_EDIT_BLOCK, &m_tabs);
    placePageBelowTabs(m_tabs, *m_page);
}

void CBlockPropertiesDlg::ClosePage() {
    if (m_page == nullptr) return;
    if (m_page->GetSafeHwnd() != nullptr) {
        m_page->EndDialog(0);
        m_page->DestroyWindow();
    }
    delete m_page;
    m_page = nullptr;
}

// An open cell editor commits with OK and is dropped with Cancel, before the copy is read.
void CBlockPropertiesDlg::OnOK() {
    if (m_page != nullptr && m_page->GetSafeHwnd() != nullptr)
        endParameterListEdits(m_page->GetSafeHwnd(), true);
    CDialog::OnOK();
}

void CBlockPropertiesDlg::OnCancel() {
    if (m_page != nullptr && m_page->GetSafeHwnd() != nullptr)
        endParameterListEdits(m_page->GetSafeHwnd(), false);
    CDialog::OnCancel();
}

void CBlockPropertiesDlg::OnTabChanged(NMHDR*, LRESULT* result) {
    ShowPage();
    *result = 0;
}

void CBlockPropertiesDlg::OnHelp() { showHelpTopic(m_hWnd, L"Block_Properties.html"); }

LRESULT CBlockPropertiesDlg::OnKeepFocus(WPARAM, LPARAM) { return TRUE; }

BEGIN_MESSAGE_MAP(CBlockPropertiesDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGE, IDC_BLOCK_TABS, &CBlockPropertiesDlg::OnTabChanged)
ON_BN_CLICKED(IDC_BLOCK_HELP, &CBlockPropertiesDlg::OnHelp)
ON_MESSAGE(kKeepFocusMessage, &CBlockPropertiesDlg::OnKeepFocus)
END_MESSAGE_MAP()

CEditBlockDlg::CEditBlockDlg(TrfcBlockEnt* marking, CBlockPropertiesDlg* host, CWnd* parent)
    : CDialog(IDD_EDIT_BLOCK, parent), m_host(host), m_marking(marking) {
    g_currentPage = this;
}

CEditBlockDlg::~CEditBlockDlg() {
    if (g_currentPage == this) g_currentPage = nullptr;
    if (m_whiteBrush != nullptr) ::DeleteObject(m_whiteBrush);
}

void CEditBlockDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BLOCK_PARAMS, m_params);
    DDX_Control(pDX, IDC_BLOCK_STATE, m_state);
    DDX_Control(pDX, IDC_BLOCK_CHOOSE, m_choose);
    DDX_Control(pDX, IDC_BLOCK_TREE, m_tree);
}

void CEditBlockDlg::showMarking() {
    AcGeVector3d up = m_marking->upVector();
    if (!up.isZeroLength()) up.normalize();
    m_preview.Init(-up);
    m_preview.ShowBlockEntity(m_marking);
}

BOOL CEditBlockDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_tree.DeleteAllItems();
    m_treeImages.Create(18, 22, ILC_COLOR16 | ILC_MASK, 2, 2);
    for (UINT id : {IDB_FOLDER_CLOSED, IDB_FOLDER_OPEN}) {
        CBitmap bitmap;
        bitmap.LoadBitmap(id);
        m_treeImages.Add(&bitmap, kWhite);
    }
    m_tree.SetImageList(&m_treeImages, TVSIL_NORMAL);
    if (!m_preview.SubclassDlgItem(IDC_BLOCK_PREVIEW, this)) return FALSE;
    showMarking();
    m_params.InsertColumn(0, L"Param\u00e9ter Neve", LVCFMT_LEFT, 125);
    m_params.InsertColumn(1, L"Param\u00e9ter \u00c9rt\u00e9ke", LVCFMT_LEFT, 165);
    m_params.SetEndEditCallback(&CEditBlockDlg::OnParamEdited);
    RefreshPage();
    if (m_marking->descriptor().libraryPath == kPlaceholderPath) ChooseBlock();
    return TRUE;
}

void CEditBlockDlg::RefreshPage() {
    CString folder, file;
    splitLibraryPath(m_marking->descriptor().libraryPath, &folder, &file);
    m_tree.DeleteAllItems();
    HTREEITEM top = m_tree.InsertItem(folder, 0, 1);
    HTREEITEM leaf = m_tree.InsertItem(file, 0, 1, top);
    m_tree.Expand(top, TVE_EXPAND);
    m_tree.SelectItem(leaf);
    m_state.EnableWindow(TRUE);
    m_state.SetCurSel(static_cast<int>(m_marking->type()));
    FillParameterList();
}

void CEditBlockDlg::FillParameterList() {
    m_params.DeleteAllItems();
    for (int i = 0; i < m_marking->attributeCount(); ++i) {
        const AcDbAttribute* attribute = m_marking->attributeAt(i);
        m_params.AddRow(new ParameterRow(CString(attribute->tagConst()),
                                         trfcAttributeShownText(attribute), true));
    }
    const CString root = getSetting(APP_BLOCK_BASE_PATH);
    for (const CString& path : attributeFilePaths(root, m_marking->descriptor().libraryPath))
        ReadAttributeFile(path);
    m_params.EnableWindow(m_params.GetItemCount() > 0);
}

void CEditBlockDlg::ReadAttributeFile(const CString& path) {
    appendAttributeRows(m_params, path, m_marking);
}

void CEditBlockDlg::ChooseBlock() {
    const CString root = getSetting(APP_BLOCK_BASE_PATH);
    CSelectTableDlg picker(root, nullptr);
    picker.DoModal();
    if (picker.selectedPath.IsEmpty()) return;
    const S_BLOCK_DESCRIPTOR descriptor = loadBlockDefinition(root, picker.selectedPath);
    m_marking->setBlock(descriptor);
    showMarking();
    RefreshPage();
}

void CEditBlockDlg::OnParamEdited(const CString name, const CString text, bool isBlockAttribute) {
    if (g_currentPage != nullptr) g_currentPage->ApplyParamEdit(name, text, isBlockAttribute);
}

void CEditBlockDlg::ApplyParamEdit(const CString& name, const CString& text,
                                   bool isBlockAttribute) {
    if (isBlockAttribute)
        m_marking->setAttributeText(name.GetString(), text.GetString());
    else
        m_marking->setUserParam(name.GetString(), text.GetString());
    showMarking();
    RefreshPage();
}

void CEditBlockDlg::OnStateChanged() {
    const int selected = m_state.GetCurSel();
    if (selected >= 0) m_marking->setType(static_cast<TRFC_BLOCK_ENT_TYPE>(selected));
    showMarking();
    RefreshPage();
}

void CEditBlockDlg::OnChoose() { ChooseBlock(); }

HWND CEditBlockDlg::TabNavQuery(int code, CWnd* owner) {
    return CDlgTabNavigator::StandardQuery(code, owner);
}

BOOL CEditBlockDlg::PreTranslateMessage(MSG* pMsg) {
    m_tabNavigator.Init(&CEditBlockDlg::TabNavQuery, this);
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        // A dropped-down list takes its own Enter and Escape.
        if (m_state.GetSafeHwnd() != nullptr && m_state.SendMessage(CB_GETDROPPEDSTATE) != 0)
            return CDialog::PreTranslateMessage(pMsg);
        if (m_host != nullptr) {
            if (pMsg->wParam == VK_RETURN)
                m_host->OnOK();
            else
                m_host->OnCancel();
        }
        return TRUE;
    }
    if (m_tabNavigator.PreTranslateMessage(this, pMsg)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CEditBlockDlg::OnDestroy() {
    if (m_tree.GetSafeHwnd() != nullptr) {
        m_tree.DeleteAllItems();
        m_tree.SetImageList(nullptr, TVSIL_NORMAL);
    }
    m_treeImages.DeleteImageList();
    CDialog::OnDestroy();
}

HBRUSH CEditBlockDlg::OnCtlColor(CDC* dc, CWnd*, UINT) {
    if (m_whiteBrush == nullptr) m_whiteBrush = ::CreateSolidBrush(kWhite);
    if (dc != nullptr) dc->SetBkColor(kWhite);
    return m_whiteBrush;
}

LRESULT CEditBlockDlg::OnKeepFocus(WPARAM, LPARAM) { return TRUE; }

BEGIN_MESSAGE_MAP(CEditBlockDlg, CDialog)
ON_CBN_SELCHANGE(IDC_BLOCK_STATE, &CEditBlockDlg::OnStateChanged)
ON_BN_CLICKED(IDC_BLOCK_CHOOSE, &CEditBlockDlg::OnChoose)
ON_WM_DESTROY()
ON_WM_CTLCOLOR()
ON_MESSAGE(kKeepFocusMessage, &CEditBlockDlg::OnKeepFocus)
END_MESSAGE_MAP()
