// The chain page of the post's and the post pair's dialogs.
#include "CEditBlockChainDlg.h"

#include <memory>

#include "AttributeList.h"
#include "BlockLoader.h"
#include "CSelectTableDlg.h"
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "PostPageParts.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcBlockChain.h"
#include "TrfcLamp.h"
#include "TrfcTable.h"

// Shows a chain of blocks in a preview and writes the user's edits of the picked block straight
// into that chain. Nearly everything hangs on m_selected, the chain index of the picked block, or
// -1 for none. A pick in the preview comes in through OnPreviewSelect and SelectBlock, which fills
// the controls from the block; the button handlers go the other way, changing the chain first and
// then showing it again. The list and preview callbacks are static functions without a page
// argument, so they find their page through s_current.
CEditBlockChainDlg* CEditBlockChainDlg::s_current = nullptr;

IMPLEMENT_DYNAMIC(CEditBlockChainDlg, CPropertyPageDlg)

CString customTableFileName(const CString& folder, const AcGePoint3d& point) {
    CString stem;
    stem.Format(L"%.2f_%.2f_Morvane", point.x, point.y);
    CString name = stem + L".dwg";
    // Each try is built from the stem again, so suffixes replace one another instead of piling up.
    // For the point (12.5, 3) with "12.50_3.00_Morvane.dwg" and its " (2)" already in the folder,
    // the loop formats " (2)", finds it taken, formats " (3)" and stops there.
    for (int n = 2; fileExists((folder + L"\\" + name).GetString()); ++n)
        name.Format(L"%s (%d).dwg", stem.GetString(), n);
    return name;
}

// The chain is only borrowed: the page keeps the pointer and never deletes it, so the chain must
// outlive the page. The base point is copied.
CEditBlockChainDlg::CEditBlockChainDlg(TrfcBlockChain* chain, const AcGePoint3d& ownerBasePoint,
                                       CPropertyHostDlg* host, CWnd* parent)
    : CPropertyPageDlg(IDD_EDIT_BLOCK_CHAIN, host, parent),
      m_chain(chain),
      m_ownerBasePoint(ownerBasePoint) {
    s_current = this;
}

CEditBlockChainDlg::~CEditBlockChainDlg() {
    releasePathTreeImages(m_tree, m_treeImages);
    // Cleared only while it still points here, so destroying an older page does not cut off a
    // newer one.
    if (s_current == this) s_current = nullptr;
}

BEGIN_MESSAGE_MAP(CEditBlockChainDlg, CPropertyPageDlg)
ON_BN_CLICKED(IDC_CHAIN_ADD_TABLE, &CEditBlockChainDlg::OnAddTable)
ON_CBN_SELCHANGE(IDC_PAGE_STATE, &CEditBlockChainDlg::OnStateChange)
ON_BN_CLICKED(IDC_CHAIN_DELETE, &CEditBlockChainDlg::OnDelete)
ON_BN_CLICKED(IDC_CHAIN_UP, &CEditBlockChainDlg::OnMoveUp)
ON_BN_CLICKED(IDC_CHAIN_DOWN, &CEditBlockChainDlg::OnMoveDown)
ON_BN_CLICKED(IDC_CHAIN_ADD_LAMP, &CEditBlockChainDlg::OnAddLamp)
ON_BN_CLICKED(IDC_CHAIN_SUPPLEMENTARY, &CEditBlockChainDlg::OnSupplementary)
ON_EN_KILLFOCUS(IDC_CHAIN_SCALE, &CEditBlockChainDlg::OnScaleFactorKillFocus)
ON_NOTIFY(LVN_ITEMCHANGING, IDC_PAGE_PARAMETERS, &CEditBlockChainDlg::OnItemChanging)
ON_BN_CLICKED(IDC_CHAIN_BROWSE, &CEditBlockChainDlg::ImportCustomTable)
END_MESSAGE_MAP()

void CEditBlockChainDlg::DoDataExchange(CDataExchange* pDX) {
    CPropertyPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE_PARAMETERS, m_list);
    DDX_Control(pDX, IDC_PAGE_STATE, m_state);
    DDX_Control(pDX, IDC_CHAIN_ADD_TABLE, m_addTable);
    DDX_Control(pDX, IDC_CHAIN_ADD_LAMP, m_addLamp);
    DDX_Control(pDX, IDC_CHAIN_DELETE, m_delete);
    DDX_Control(pDX, IDC_CHAIN_UP, m_up);
    DDX_Control(pDX, IDC_CHAIN_DOWN, m_down);
    DDX_Control(pDX, IDC_PAGE_PATH_TREE, m_tree);
    DDX_Control(pDX, IDC_CHAIN_SUPPLEMENTARY, m_supplementary);
    DDX_Control(pDX, IDC_CHAIN_SCALE, m_scale);
}

BOOL CEditBlockChainDlg::OnInitDialog() {
    // Comes first because the controls bound in DoDataExchange must be attached before the lines
    // below use them.
    CPropertyPageDlg::OnInitDialog();
    m_selected = -1;
    initPathTreeImages(m_tree, m_treeImages);
    m_scale.SetWindowText(L"");
    if (!m_preview.SubclassDlgItem(IDC_PAGE_PREVIEW, this)) return FALSE;
    for (CAdUiBitmapButton* button : {&m_up, &m_down, &m_delete, &m_addTable, &m_addLamp})
        button->AutoLoad();
    // The preview wants a direction of unit length; a zero vector cannot be normalized and is
    // passed on as it is.
    AcGeVector3d up = m_chain->direction();
    if (!up.isZeroLength()) up.normalize();
    m_preview.Init(up);
    m_preview.ShowChain(*m_chain);
    insertParameterColumns(m_list);
    m_list.SetEndEditCallback(&CEditBlockChainDlg::OnParamEdited);
    m_preview.SetSelectCallback(&CEditBlockChainDlg::OnPreviewSelect);
    fillStateList(m_state, true);
    // Puts the controls into their empty, disabled state first. An empty chain stays that way;
    // otherwise the last block is picked, index 2 in a chain of three.
    SelectBlock(-1);
    if (m_chain->size() > 0) m_preview.SelectElement(m_chain->size() - 1);
    // A chain of tables takes no lamps and a chain of lamps no tables, neither from the library
    // nor from a file. Other chain types keep all these buttons.
    if (m_chain->chainType() == kTrfcChainPostTables) m_addLamp.EnableWindow(FALSE);
    if (m_chain->chainType() == kTrfcChainPostLamps) {
        m_addTable.EnableWindow(FALSE);
        GetDlgItem(IDC_CHAIN_BROWSE)->EnableWindow(FALSE);
    }
    return FALSE;
}

void CEditBlockChainDlg::OnParamEdited(const CString name, const CString text,
                                       bool isBlockAttribute) {
    if (s_current != nullptr) s_current->ApplyParamEdit(name, text, isBlockAttribute);
}

void CEditBlockChainDlg::OnPreviewSelect(int index) {
    if (s_current != nullptr) s_current->SelectBlock(index);
}

// The index counts in the chain as it is after the edit, so the chain must be shown before the
// element is selected.
void CEditBlockChainDlg::redraw(int select) {
    m_preview.ShowChain(*m_chain);
    m_preview.SelectElement(select);
}

void CEditBlockChainDlg::showScale(int index) {
    CString text;
    // A block that is not a typed block has no unique scale, and the box is left empty; a factor
    // of 1.5 reads "1.500".
    if (const TrfcTypedBlock* typed = TrfcTypedBlock::cast(m_chain->getAt(index)))
        text.Format(L"%.3f", typed->uniqueScaleFactor());
    m_scale.SetWindowText(text);
}

// Fills the controls from the block at the index. A negative index or a missing block ends with
// m_selected at -1, the value the edit handlers test before touching the chain. The preview is not
// called from here, so the preview's own callback can use this method without looping.
void CEditBlockChainDlg::SelectBlock(int index) {
    m_selected = index;
    TrfcBlock* block = index >= 0 ? m_chain->getAt(index) : nullptr;
    if (block == nullptr) {
        m_selected = -1;
        m_tree.DeleteAllItems();
        m_state.SetCurSel(-1);
        m_scale.SetWindowText(L"");
        m_supplementary.SetCheck(BST_UNCHECKED);
        for (CWnd* control : std::initializer_list<CWnd*>{&m_state, &m_delete, &m_up, &m_down,
                                                          &m_list, &m_supplementary})
            control->EnableWindow(FALSE);
        m_list.DeleteAllItems();
        return;
    }
    showBlockPath(m_tree, block->descriptor().libraryPath, false);
    if (const TrfcTypedBlock* typed = TrfcTypedBlock::cast(block)) {
        m_state.EnableWindow(TRUE);
        // The position in the combo box is the enum value itself, so the list must be filled in
        // enum order; OnStateChange casts it back the same way.
        m_state.SetCurSel(static_cast<int>(typed->type()));
    } else {
        m_state.SetCurSel(-1);
        m_state.EnableWindow(FALSE);
    }
    showScale(index);
    const TrfcTable* table = TrfcTable::cast(block);
    // Upward blocks take the indexes 0 to upSize() - 1 and the others follow. The topmost upward
    // table is left out: with three upward blocks, only tables at 0 and 1 can carry the flag.
    const bool canBeSupplementary = table != nullptr && index < m_chain->upSize() - 1;
    m_supplementary.SetCheck(canBeSupplementary && table->isComplementary() ? BST_CHECKED
                                                                            : BST_UNCHECKED);
    m_supplementary.EnableWindow(canBeSupplementary);
    for (CWnd* control : std::initializer_list<CWnd*>{&m_delete, &m_up, &m_down, &m_list})
        control->EnableWindow(TRUE);
    // Runs after the list is enabled above, because it disables the list again when the block
    // yields no rows.
    FillParameterList();
}

void CEditBlockChainDlg::FillParameterList() {
    TrfcBlock* block = m_selected >= 0 ? m_chain->getAt(m_selected) : nullptr;
    if (block == nullptr) return;
    m_list.DeleteAllItems();
    addBlockAttributeRows(m_list, *block);
    const CString path = block->descriptor().libraryPath;
    // The block's path is looked up under both library folders, since the block may be a table or
    // a lamp. The block's own attributes stand before the rows from these files.
    for (const wchar_t* key : {APP_TABLES_BASE_PATH, APP_LAMPS_BASE_PATH})
        for (const CString& file : attributeFilePaths(getSetting(key), path))
            appendAttributeRows(m_list, file, block);
    m_list.EnableWindow(m_list.GetItemCount() > 0);
}

void CEditBlockChainDlg::ApplyParamEdit(const CString& name, const CString& text,
                                        bool isBlockAttribute) {
    TrfcBlock* block = m_selected >= 0 ? m_chain->getAt(m_selected) : nullptr;
    if (block == nullptr) return;
    // The flag tells which store the name belongs to: the block's attributes or its user
    // parameters. Only the preview is shown again; the list is not refilled.
    if (isBlockAttribute)
        block->setAttributeText(name.GetString(), text.GetString());
    else
        block->setUserParam(name.GetString(), text.GetString());
    m_preview.ShowChain(*m_chain);
}

bool CEditBlockChainDlg::AddTableFromPath(const CString& libraryPath) {
    const CString folder = getSetting(APP_TABLES_BASE_PATH);
    auto table = std::make_unique<TrfcTable>(
        loadBlockDefinition(folder.GetString(), libraryPath.GetString()));
    if (m_chain->appendBlockUpward(table.get()) != Acad::eOk) return false;
    // The chain owns the table only once it has accepted it. Released any earlier, a refused table
    // would leak; here the unique_ptr still deletes it.
    table.release();
    int index = m_chain->upSize() - 1;
    if (getDocInt(DOC_AUTO_ORDER_TABLES) != 0) {
        // Keeps the library paths in descending order from index 0 up, by a case-sensitive
        // comparison. With C at 0, A at 1 and a new B at 2, B is greater than A and moves to 1,
        // then is not greater than C and stops: C, B, A. Equal paths stay in order of arrival. A
        // refused move, or one that leaves the index as it was, ends the loop, which could
        // otherwise run for ever.
        while (index > 0 &&
               wcscmp(m_chain->getAt(index)->descriptor().libraryPath.GetString(),
                      m_chain->getAt(index - 1)->descriptor().libraryPath.GetString()) > 0) {
            int moved = index;
            if (m_chain->moveDnBlock(index, &moved) != Acad::eOk || moved == index) break;
            index = moved;
        }
    }
    const CString supplementary = getSetting(APP_TABLES_COMPL_DIR);
    // The flag is set after the sorting, when the index is final. An empty setting must be
    // skipped, because an empty string is found in every path.
    if (!supplementary.IsEmpty() && libraryPath.Find(supplementary) >= 0)
        m_chain->setComplementary(index, true);
    redraw(index);
    return true;
}

void CEditBlockChainDlg::OnAddTable() {
    CSelectTableDlg picker(getSetting(APP_TABLES_BASE_PATH), nullptr);
    picker.DoModal();
    // The picked path decides, not the result of DoModal: an empty path means nothing was chosen.
    if (picker.selectedPath.IsEmpty()) return;
    AddTableFromPath(picker.selectedPath);
}

void CEditBlockChainDlg::OnAddLamp() {
    const CString folder = getSetting(APP_LAMPS_BASE_PATH);
    CSelectTableDlg picker(folder, nullptr);
    picker.DoModal();
    if (picker.selectedPath.IsEmpty()) return;
    auto lamp = std::make_unique<TrfcLamp>(
        loadBlockDefinition(folder.GetString(), picker.selectedPath.GetString()));
    // Lamps are appended downward, behind all upward blocks, so the new one is the last of the
    // whole chain. As with tables, ownership passes over only on success.
    if (m_chain->appendBlockDownward(lamp.get()) != Acad::eOk) return;
    lamp.release();
    redraw(m_chain->size() - 1);
}

void CEditBlockChainDlg::OnDelete() {
    if (m_selected < 0) return;
    m_list.DeleteAllItems();
    m_chain->deleteBlock(m_selected);
    m_preview.ShowChain(*m_chain);
    // The block after the deleted one slides into its index and becomes the selection. Only
    // deleting the last one steps back: index 2 of three becomes 1, and the only block's 0 becomes
    // -1, which empties the page.
    if (m_selected >= m_chain->size()) --m_selected;
    m_preview.SelectElement(m_selected);
    SelectBlock(m_selected);
}

void CEditBlockChainDlg::OnMoveUp() {
    if (m_selected < 0) return;
    int moved = m_selected;
    // The chain reports the block's new index in moved, so the selection follows the block. A
    // refused move leaves selection and preview alone.
    if (m_chain->moveUpBlock(m_selected, &moved) != Acad::eOk) return;
    m_selected = moved;
    redraw(m_selected);
}

void CEditBlockChainDlg::OnMoveDown() {
    if (m_selected < 0) return;
    int moved = m_selected;
    if (m_chain->moveDnBlock(m_selected, &moved) != Acad::eOk) return;
    m_selected = moved;
    redraw(m_selected);
}

void CEditBlockChainDlg::OnStateChange() {
    if (m_selected < 0) return;
    const int state = m_state.GetCurSel();
    if (state < 0) return;
    m_chain->setBlockType(m_selected, static_cast<TRFC_BLOCK_TYPE>(state));
    redraw(m_selected);
}

// A refused change puts the box back as the table is.
void CEditBlockChainDlg::OnSupplementary() {
    if (m_selected < 0) return;
    const bool on = m_supplementary.GetCheck() == BST_CHECKED;
    if (m_chain->setComplementary(m_selected, on) != Acad::eOk) {
        const TrfcTable* table = TrfcTable::cast(m_chain->getAt(m_selected));
        m_supplementary.SetCheck(table != nullptr && table->isComplementary() ? BST_CHECKED
                                                                              : BST_UNCHECKED);
        return;
    }
    redraw(m_selected);
}

// A factor must stay above 0: another value shows the stored one again.
void CEditBlockChainDlg::OnScaleFactorKillFocus() {
    if (m_selected < 0) return;
    CString text;
    m_scale.GetWindowText(text);
    const double factor = leadingNumber(text);
    // Written as a negated test so that NaN is refused too, which factor <= 0.0 would let through.
    if (!(factor > 0.0)) {
        showScale(m_selected);
        return;
    }
    m_chain->setBlockUniqueScale(m_selected, factor);
    redraw(m_selected);
}

// A result of 0 lets the list carry out the item change; a nonzero one would forbid it.
void CEditBlockChainDlg::OnItemChanging(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CEditBlockChainDlg::ImportCustomTable() {
    if (m_chain->chainType() == kTrfcChainPostLamps) return;
    CFileDialog chooser(TRUE, L"dwg", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        L"AutoCad DWG f\u00e1jl (*.dwg)|*.dwg||", nullptr);
    const CString tempFolder = getSetting(APP_TEMP_DIR_PATH);
    // The structure holds only a pointer to the text, so tempFolder must live until DoModal
    // returns.
    chooser.m_ofn.lpstrInitialDir = tempFolder.GetString();
    if (chooser.DoModal() != IDOK) return;
    // Built without a default drawing, as readDwgFile needs an empty database to read into, and
    // not tied to a document.
    auto side = std::make_unique<AcDbDatabase>(false, true);
    if (side->readDwgFile(chooser.GetPathName().GetString()) != Acad::eOk) return;
    AcDbBlockTable* table = nullptr;
    // Nothing is taken from the block table; being able to open it is the condition for going on.
    // It is closed at once, as no object may stay open when the database is deleted.
    if (side->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return;
    table->close();
    const CString folder =
        getSetting(APP_TABLES_BASE_PATH) + L"\\" + getSetting(APP_TABLES_UNIQ_DIR);
    const CString name = customTableFileName(folder, m_ownerBasePoint);
    if (side->saveAs((folder + L"\\" + name).GetString()) != Acad::eOk) return;
    side.reset();
    // The copy was saved under the full path, but AddTableFromPath expects one relative to the
    // tables folder, so only the subfolder and the name are passed.
    AddTableFromPath(getSetting(APP_TABLES_UNIQ_DIR) + L"\\" + name);
}
