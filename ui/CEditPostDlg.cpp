// The post page of the sign post's dialog.
#include "CEditPostDlg.h"

#include "AttributeList.h"
#include "BlockLoader.h"
#include "CSelectTableDlg.h"
#include "DocSettings.h"
#include "PostPageParts.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcPost.h"

namespace {
const wchar_t* const kRowText = L"Felirat";
const wchar_t* const kRowMaterial = L"Anyag";
const wchar_t* const kRowLength = L"Magass\u00e1g";
}  // namespace

CEditPostDlg* CEditPostDlg::s_current = nullptr;

IMPLEMENT_DYNAMIC(CEditPostDlg, CPropertyPageDlg)

CEditPostDlg::CEditPostDlg(TrfcPost* post, CPropertyHostDlg* host, CWnd* parent)
    : CPropertyPageDlg(IDD_EDIT_POST, host, parent), m_post(post) {
    s_current = this;
}

CEditPostDlg::~CEditPostDlg() {
    if (m_tree.GetSafeHwnd() != nullptr) {
        m_tree.DeleteAllItems();
        m_tree.SetImageList(nullptr, TVSIL_NORMAL);
    }
    m_treeImages.DeleteImageList();
    if (s_current == this) s_current = nullptr;
}

BEGIN_MESSAGE_MAP(CEditPostDlg, CPropertyPageDlg)
ON_CBN_SELCHANGE(IDC_PAGE_STATE, &CEditPostDlg::OnStateChange)
ON_BN_CLICKED(IDC_POSTPAGE_CHOOSE, &CEditPostDlg::OnChoosePost)
ON_BN_CLICKED(IDC_POSTPAGE_FOLLOW, &CEditPostDlg::OnFollowRotation)
END_MESSAGE_MAP()

void CEditPostDlg::DoDataExchange(CDataExchange* pDX) {
    CPropertyPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE_PARAMETERS, m_list);
    DDX_Control(pDX, IDC_PAGE_STATE, m_state);
    DDX_Control(pDX, IDC_POSTPAGE_FOLLOW, m_follow);
    DDX_Control(pDX, IDC_POSTPAGE_CHOOSE, m_choose);
    DDX_Control(pDX, IDC_PAGE_PATH_TREE, m_tree);
}

BOOL CEditPostDlg::OnInitDialog() {
    CPropertyPageDlg::OnInitDialog();
    initPathTreeImages(m_tree, m_treeImages);
    if (!m_preview.SubclassDlgItem(IDC_PAGE_PREVIEW, this)) return FALSE;
    m_preview.Init(AcGeVector3d::kYAxis);
    m_preview.ShowEntity(m_post, m_post->ptA(), 4.5 * getDocLength(DOC_BASEPOINTD, kUnitWcs));
    m_list.InsertColumn(0, L"Param\u00e9ter Neve", LVCFMT_LEFT, 125);
    m_list.InsertColumn(1, L"Param\u00e9ter \u00c9rt\u00e9ke", LVCFMT_LEFT, 165);
    m_list.SetEndEditCallback(&CEditPostDlg::OnParamEdited);
    fillStateList(m_state, false);
    RefreshPage();
    return TRUE;
}

void CEditPostDlg::RefreshPage() {
    m_preview.RefreshEntity(m_post);
    m_state.SetCurSel(m_post->state());
    m_follow.SetCheck(m_post->followRotation() ? BST_CHECKED : BST_UNCHECKED);
    showBlockPath(m_tree, m_post->postBlock()->descriptor().libraryPath, true);
    FillParameterList();
}

void CEditPostDlg::FillParameterList() {
    m_list.DeleteAllItems();
    const TrfcPostData& data = m_post->postData();
    CString length;
    length.Format(L"%.2f", data.length);
    m_list.AddRow(new ParameterRow(kRowText, m_post->annotationText(), false));
    m_list.AddRow(new ParameterRow(kRowMaterial, data.material, false));
    m_list.AddRow(new ParameterRow(kRowLength, length, false));
    const TrfcBlock& block = *m_post->postBlock();
    addBlockAttributeRows(m_list, block);
    for (const CString& path :
         attributeFilePaths(getSetting(APP_POSTS_BASE_PATH), block.descriptor().libraryPath))
        appendAttributeRows(m_list, path, &block);
    m_list.EnableWindow(m_list.GetItemCount() > 0);
}

void CEditPostDlg::OnParamEdited(const CString name, const CString text, bool isBlockAttribute) {
    if (s_current != nullptr) s_current->ApplyParamEdit(name, text, isBlockAttribute);
}

void CEditPostDlg::ApplyParamEdit(const CString& name, const CString& text, bool isBlockAttribute) {
    TrfcBlock* block = m_post->postBlock();
    if (isBlockAttribute)
        block->setAttributeText(name.GetString(), text.GetString());
    else
        block->setUserParam(name.GetString(), text.GetString());
    if (name == kRowText)
        m_post->setAnnotationText(text);
    else if (name == kRowMaterial)
        m_post->postData().material = text;
    else if (name == kRowLength)
        m_post->postData().length = leadingNumber(text);
    RefreshPage();
}

void CEditPostDlg::OnStateChange() {
    const int state = m_state.GetCurSel();
    if (state < 0) return;
    m_post->setState(state);
    m_preview.RefreshEntity(m_post);
}

void CEditPostDlg::OnFollowRotation() {
    m_post->setFollowRotation(m_follow.GetCheck() == BST_CHECKED);
}

void CEditPostDlg::OnChoosePost() {
    const CString folder = getSetting(APP_POSTS_BASE_PATH);
    CSelectTableDlg picker(folder, nullptr);
    picker.DoModal();
    if (picker.selectedPath.IsEmpty()) return;
    m_post->setPostBlock(loadBlockDefinition(folder.GetString(), picker.selectedPath.GetString()));
    RefreshPage();
}
