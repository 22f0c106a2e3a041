// The page of one post of the post pair's dialog.
#include "CEditPPairPostDlg.h"

#include "DocSettings.h"
#include "PostPageParts.h"
#include "SettingsKeys.h"
#include "TrfcPostPair.h"

// Edits one post of a post pair: its state, its block, its parameters and whether it stands at
// all. m_post picks the post in each call to the pair, 0 or 1. Each handler writes to the pair and
// then calls RefreshPage, which reads all controls back, so the page shows what the pair stored.
// List edits arrive in a static callback and reach the page through s_current.
CEditPPairPostDlg* CEditPPairPostDlg::s_current = nullptr;

IMPLEMENT_DYNAMIC(CEditPPairPostDlg, CPropertyPageDlg)

CEditPPairPostDlg::CEditPPairPostDlg(TrfcPostPair* pair, int post, CPropertyHostDlg* host,
                                     CWnd* parent)
    : CPropertyPageDlg(IDD_EDIT_PPAIR_POST, host, parent), m_pair(pair), m_post(post == 0 ? 0 : 1) {
    s_current = this;
}

CEditPPairPostDlg::~CEditPPairPostDlg() {
    releasePathTreeImages(m_tree, m_treeImages);
    // A newer page may have taken the pointer over by now; then it is left alone.
    if (s_current == this) s_current = nullptr;
}

BEGIN_MESSAGE_MAP(CEditPPairPostDlg, CPropertyPageDlg)
ON_CBN_SELCHANGE(IDC_PAGE_STATE, &CEditPPairPostDlg::OnStateChange)
ON_BN_CLICKED(IDC_POSTPAGE_CHOOSE, &CEditPPairPostDlg::OnChoosePost)
ON_BN_CLICKED(IDC_PPAIR_NO_POST, &CEditPPairPostDlg::OnNoPost)
END_MESSAGE_MAP()

void CEditPPairPostDlg::DoDataExchange(CDataExchange* pDX) {
    CPropertyPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE_PARAMETERS, m_list);
    DDX_Control(pDX, IDC_PAGE_STATE, m_state);
    DDX_Control(pDX, IDC_PPAIR_NO_POST, m_noPost);
    DDX_Control(pDX, IDC_POSTPAGE_CHOOSE, m_choose);
    DDX_Control(pDX, IDC_PAGE_PATH_TREE, m_tree);
}

BOOL CEditPPairPostDlg::OnInitDialog() {
    CPropertyPageDlg::OnInitDialog();
    initPathTreeImages(m_tree, m_treeImages);
    if (!m_preview.SubclassDlgItem(IDC_PAGE_PREVIEW, this)) return FALSE;
    m_preview.Init(AcGeVector3d::kYAxis);
    m_preview.ShowEntity(m_pair, m_pair->postPoint(m_post),
                         4.5 * getDocLength(DOC_BASEPOINTD, kUnitWcs));
    insertParameterColumns(m_list);
    m_list.SetEndEditCallback(&CEditPPairPostDlg::OnParamEdited);
    fillStateList(m_state, false);
    // Comes last, because it needs the preview started, the list columns inserted and the state
    // entries filled in.
    RefreshPage();
    return TRUE;
}

// The pair counts its missing post from 1 while the page counts from 0: post 0 is missing when the
// pair answers 1, post 1 when it answers 2.
bool CEditPPairPostDlg::isMissing() const { return m_pair->missingPost() == m_post + 1; }

void CEditPPairPostDlg::RefreshPage() {
    m_preview.RefreshEntity(m_pair);
    m_state.SetCurSel(m_pair->postData(m_post).state);
    showBlockPath(m_tree, m_pair->postBlock(m_post)->descriptor().libraryPath, true);
    FillParameterList();
    const bool missing = isMissing();
    m_noPost.SetCheck(missing ? BST_CHECKED : BST_UNCHECKED);
    m_state.EnableWindow(!missing);
    m_tree.EnableWindow(!missing);
    m_choose.EnableWindow(!missing);
    // Must follow FillParameterList, since the row count decides too: a standing post without rows
    // also gets a disabled list.
    m_list.EnableWindow(!missing && m_list.GetItemCount() > 0);
}

void CEditPPairPostDlg::FillParameterList() {
    fillPostParameterList(m_list, m_pair->annotationText(m_post), m_pair->postData(m_post),
                          *m_pair->postBlock(m_post));
}

void CEditPPairPostDlg::OnParamEdited(const CString name, const CString text,
                                      bool isBlockAttribute) {
    if (s_current != nullptr) s_current->ApplyParamEdit(name, text, isBlockAttribute);
}

void CEditPPairPostDlg::ApplyParamEdit(const CString& name, const CString& text,
                                       bool isBlockAttribute) {
    // The helper gets the block and the post data to write to. When it returns true, the text is
    // stored as the post's annotation through the pair instead.
    if (applyPostParameterEdit(*m_pair->postBlock(m_post), m_pair->postData(m_post), name, text,
                               isBlockAttribute))
        m_pair->setAnnotationText(m_post, text);
    RefreshPage();
}

void CEditPPairPostDlg::OnStateChange() {
    const int state = m_state.GetCurSel();
    // A negative index means no entry is selected, and the post keeps its state.
    if (state < 0) return;
    m_pair->setPostState(m_post, state);
    RefreshPage();
}

void CEditPPairPostDlg::OnChoosePost() {
    S_BLOCK_DESCRIPTOR chosen;
    // Without a choice the pair is left as it was.
    if (!choosePostBlock(chosen)) return;
    m_pair->setPostBlock(m_post, chosen);
    RefreshPage();
}

void CEditPPairPostDlg::OnNoPost() {
    // The box works both ways: clearing it brings the post back, and the refresh enables its
    // controls again.
    m_pair->setPostMissing(m_post, m_noPost.GetCheck() == BST_CHECKED);
    RefreshPage();
}
