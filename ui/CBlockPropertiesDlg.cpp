// The road marking's properties dialog and its page.
#include "CBlockPropertiesDlg.h"

#include "AppUtils.h"
#include "AttributeList.h"
#include "BlockLoader.h"
#include "CPropertyHostDlg.h"
#include "CSelectTableDlg.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcBlockEnt.h"
#include "resource.h"

namespace {
// Shows one road marking and writes each edit straight into the object it was given. A change of
// block, state or parameter takes the same path: the marking is altered, showMarking renews the
// preview, and RefreshPage rebuilds the tree, state and list from the marking. The controls
// therefore only mirror the marking. Finished list edits arrive through a static callback, which
// reaches the page through g_currentPage.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr const wchar_t* kPlaceholderPath = L"TrfcBlockDefault.dwg";

// The page made last, or null. The list's callback carries no object, so this is its only way to a
// page.
CEditBlockDlg* g_currentPage = nullptr;

// The folder part of a library path (before its last backslash) and the file part.
void splitLibraryPath(const CString& path, CString* folder, CString* file) {
    // Signs\A.dwg splits into Signs and A.dwg; without a backslash the folder is empty and the
    // whole path is the file.
    const int slash = path.ReverseFind(L'\\');
    *folder = slash < 0 ? CString() : path.Left(slash);
    *file = slash < 0 ? path : path.Mid(slash + 1);
}
}  // namespace

IMPLEMENT_DYNAMIC(CBlockPropertiesDlg, CPropertyHostDlg)
IMPLEMENT_DYNAMIC(CEditBlockDlg, CPropertyPageDlg)

CBlockPropertiesDlg::CBlockPropertiesDlg(TrfcBlockEnt* marking, UINT initialTab, CWnd* parent)
    : CPropertyHostDlg(IDD_BLOCK_PROPERTIES, static_cast<int>(initialTab), parent),
      m_marking(marking) {}

// The cast holds because makePage creates no other kind of page.
CEditBlockDlg* CBlockPropertiesDlg::page() const {
    return static_cast<CEditBlockDlg*>(currentPage());
}

std::vector<CPropertyHostDlg::Tab> CBlockPropertiesDlg::tabs() {
    return {{moduleString(IDS_TAB_MARKING), L"Block_Properties.html"}};
}

CPropertyPageDlg* CBlockPropertiesDlg::makePage(int tab) {
    return tab == 0 ? new CEditBlockDlg(m_marking, this, nullptr) : nullptr;
}

CEditBlockDlg::CEditBlockDlg(TrfcBlockEnt* marking, CBlockPropertiesDlg* host, CWnd* parent)
    : CPropertyPageDlg(IDD_EDIT_BLOCK, host, parent), m_marking(marking) {
    g_currentPage = this;
}

// Only the registered page clears the pointer, so destroying an older page does not cut off a
// newer one.
CEditBlockDlg::~CEditBlockDlg() {
    if (g_currentPage == this) g_currentPage = nullptr;
}

void CEditBlockDlg::DoDataExchange(CDataExchange* pDX) {
    CPropertyPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BLOCK_PARAMS, m_params);
    DDX_Control(pDX, IDC_BLOCK_STATE, m_state);
    DDX_Control(pDX, IDC_BLOCK_CHOOSE, m_choose);
    DDX_Control(pDX, IDC_BLOCK_TREE, m_tree);
}

void CEditBlockDlg::showMarking() {
    // A zero vector has no direction to scale, so it is passed on without normalizing.
    AcGeVector3d up = m_marking->upVector();
    if (!up.isZeroLength()) up.normalize();
    m_preview.Init(-up);
    m_preview.ShowBlockEntity(m_marking);
}

BOOL CEditBlockDlg::OnInitDialog() {
    // Comes first because the control members get their windows in the data exchange that a
    // dialog's OnInitDialog runs.
    CPropertyPageDlg::OnInitDialog();
    m_tree.DeleteAllItems();
    m_treeImages.Create(18, 22, ILC_COLOR16 | ILC_MASK, 2, 2);
    // The order fixes the image numbers: RefreshPage passes 0 (closed) for an item at rest and 1
    // (open) for the selected one.
    for (UINT id : {IDB_FOLDER_CLOSED, IDB_FOLDER_OPEN}) {
        CBitmap bitmap;
        bitmap.LoadBitmap(id);
        // White becomes the transparent colour. The image list copies the pixels, so the bitmap
        // may go at the end of the pass.
        m_treeImages.Add(&bitmap, kWhite);
    }
    m_tree.SetImageList(&m_treeImages, TVSIL_NORMAL);
    // The preview needs its window before showMarking uses it.
    if (!m_preview.SubclassDlgItem(IDC_BLOCK_PREVIEW, this)) return FALSE;
    showMarking();
    m_params.InsertColumn(0, L"Param\u00e9ter Neve", LVCFMT_LEFT, 125);
    m_params.InsertColumn(1, L"Param\u00e9ter \u00c9rt\u00e9ke", LVCFMT_LEFT, 165);
    m_params.SetEndEditCallback(&CEditBlockDlg::OnParamEdited);
    RefreshPage();
    // Comes last, since a choice refreshes the controls and columns set up above.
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
    // The list's entries must stand in the order of the type's values from 0, because index and
    // type are cast into each other here and in OnStateChanged. SetCurSel sends no selection
    // change, so this does not call that handler again.
    m_state.SetCurSel(static_cast<int>(m_marking->type()));
    FillParameterList();
}

// Rebuilds the list from nothing: first the marking's own attributes, then the parameters from the
// library folder's file and the block folder's file. A list without rows is disabled.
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
    // An empty path means that nothing was picked, and the marking keeps its block, even the
    // placeholder.
    if (picker.selectedPath.IsEmpty()) return;
    const S_BLOCK_DESCRIPTOR descriptor = loadBlockDefinition(root, picker.selectedPath);
    m_marking->setBlock(descriptor);
    showMarking();
    RefreshPage();
}

// The texts are taken by value because the edit ends in RefreshPage, which deletes the list's rows
// while this call is still running.
void CEditBlockDlg::OnParamEdited(const CString name, const CString text, bool isBlockAttribute) {
    if (g_currentPage != nullptr) g_currentPage->ApplyParamEdit(name, text, isBlockAttribute);
}

void CEditBlockDlg::ApplyParamEdit(const CString& name, const CString& text,
                                   bool isBlockAttribute) {
    // The flag says where the text belongs: in the block's attribute or in a user parameter, which
    // attributeRows reads back. Clearing a user parameter therefore brings its file default back
    // into the list.
    if (isBlockAttribute)
        m_marking->setAttributeText(name.GetString(), text.GetString());
    else
        m_marking->setUserParam(name.GetString(), text.GetString());
    showMarking();
    RefreshPage();
}

void CEditBlockDlg::OnStateChanged() {
    const int selected = m_state.GetCurSel();
    // GetCurSel gives -1 when nothing is selected; the type then stays as it is.
    if (selected >= 0) m_marking->setType(static_cast<TRFC_BLOCK_ENT_TYPE>(selected));
    showMarking();
    RefreshPage();
}

void CEditBlockDlg::OnChoose() { ChooseBlock(); }

void CEditBlockDlg::OnDestroy() {
    // The tree lets go of the images before they are deleted, since a tree control does not own
    // its normal image list. The handle is null if the control was never attached.
    if (m_tree.GetSafeHwnd() != nullptr) {
        m_tree.DeleteAllItems();
        m_tree.SetImageList(nullptr, TVSIL_NORMAL);
    }
    m_treeImages.DeleteImageList();
    CPropertyPageDlg::OnDestroy();
}

BEGIN_MESSAGE_MAP(CEditBlockDlg, CPropertyPageDlg)
ON_CBN_SELCHANGE(IDC_BLOCK_STATE, &CEditBlockDlg::OnStateChanged)
ON_BN_CLICKED(IDC_BLOCK_CHOOSE, &CEditBlockDlg::OnChoose)
ON_WM_DESTROY()
END_MESSAGE_MAP()
