// The post page of the sign post's dialog.
#include "CEditPostDlg.h"

#include "DocSettings.h"
#include "PostPageParts.h"
#include "SettingsKeys.h"
#include "TrfcPost.h"

// Edits a single sign post: its state, block, follow-rotation flag and parameters. The page works
// on a borrowed post that must outlive it. RefreshPage copies the post into the controls, and
// handlers write the other way; a new block or an edited parameter refreshes the whole page, a new
// state only the preview. List edits come in through a static callback, which finds the page by
// s_current.
CEditPostDlg* CEditPostDlg::s_current = nullptr;

IMPLEMENT_DYNAMIC(CEditPostDlg, CPropertyPageDlg)

CEditPostDlg::CEditPostDlg(TrfcPost* post, CPropertyHostDlg* host, CWnd* parent)
    : CPropertyPageDlg(IDD_EDIT_POST, host, parent), m_post(post) {
    s_current = this;
}

CEditPostDlg::~CEditPostDlg() {
    releasePathTreeImages(m_tree, m_treeImages);
    // Guards a page created later, which has put its own address here.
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
    // Without the preview control the setup stops here, before anything is drawn or filled.
    if (!m_preview.SubclassDlgItem(IDC_PAGE_PREVIEW, this)) return FALSE;
    m_preview.Init(AcGeVector3d::kYAxis);
    m_preview.ShowEntity(m_post, m_post->ptA(), 4.5 * getDocLength(DOC_BASEPOINTD, kUnitWcs));
    insertParameterColumns(m_list);
    m_list.SetEndEditCallback(&CEditPostDlg::OnParamEdited);
    fillStateList(m_state, false);
    // The first fill needs the columns and state entries made above: SetCurSel can select only an
    // entry that exists.
    RefreshPage();
    return TRUE;
}

void CEditPostDlg::RefreshPage() {
    m_preview.RefreshEntity(m_post);
    // The state number serves as the list position, and OnStateChange stores the position back as
    // the state.
    m_state.SetCurSel(m_post->state());
    m_follow.SetCheck(m_post->followRotation() ? BST_CHECKED : BST_UNCHECKED);
    showBlockPath(m_tree, m_post->postBlock()->descriptor().libraryPath, true);
    FillParameterList();
}

void CEditPostDlg::FillParameterList() {
    fillPostParameterList(m_list, m_post->annotationText(), m_post->postData(),
                          *m_post->postBlock());
}

void CEditPostDlg::OnParamEdited(const CString name, const CString text, bool isBlockAttribute) {
    if (s_current != nullptr) s_current->ApplyParamEdit(name, text, isBlockAttribute);
}

void CEditPostDlg::ApplyParamEdit(const CString& name, const CString& text, bool isBlockAttribute) {
    // True means the edited row was the annotation, which is kept by the post itself and so is set
    // here.
    if (applyPostParameterEdit(*m_post->postBlock(), m_post->postData(), name, text,
                               isBlockAttribute))
        m_post->setAnnotationText(text);
    // Refills the list as well, so the rows show the stored values rather than the typed text.
    RefreshPage();
}

void CEditPostDlg::OnStateChange() {
    const int state = m_state.GetCurSel();
    if (state < 0) return;
    m_post->setState(state);
    m_preview.RefreshEntity(m_post);
}

void CEditPostDlg::OnFollowRotation() {
    // The flag is only stored; neither the preview nor the other controls are refreshed.
    m_post->setFollowRotation(m_follow.GetCheck() == BST_CHECKED);
}

void CEditPostDlg::OnChoosePost() {
    S_BLOCK_DESCRIPTOR chosen;
    // A picker left without a choice keeps the present block.
    if (!choosePostBlock(chosen)) return;
    m_post->setPostBlock(chosen);
    RefreshPage();
}
