// The general page of the post pair's dialog.
#include "CEditPPairDlg.h"

#include "TrfcPostPair.h"

// Shows the two ends of a post pair side by side and lets the user change its type and
// follow-track flag. Handlers write to the pair first, then EnableControls reads the buttons back
// from it, so they show what the pair holds. The pair is borrowed by pointer and must outlive the
// page.
IMPLEMENT_DYNAMIC(CEditPPairDlg, CPropertyPageDlg)

CEditPPairDlg::CEditPPairDlg(TrfcPostPair* pair, CPropertyHostDlg* host, CWnd* parent)
    : CPropertyPageDlg(IDD_EDIT_PPAIR, host, parent), m_pair(pair) {}

BEGIN_MESSAGE_MAP(CEditPPairDlg, CPropertyPageDlg)
ON_BN_CLICKED(IDC_PPAIR_LONG_REACH, &CEditPPairDlg::OnTypeLongReach)
ON_BN_CLICKED(IDC_PPAIR_CONSOLE, &CEditPPairDlg::OnTypeConsole)
ON_BN_CLICKED(IDC_PPAIR_PORTAL, &CEditPPairDlg::OnTypePortal)
ON_BN_CLICKED(IDC_PPAIR_FOLLOW_TRACK, &CEditPPairDlg::OnFollowTrack)
END_MESSAGE_MAP()

void CEditPPairDlg::DoDataExchange(CDataExchange* pDX) {
    CPropertyPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PPAIR_LONG_REACH, m_longReach);
    DDX_Control(pDX, IDC_PPAIR_CONSOLE, m_console);
    DDX_Control(pDX, IDC_PPAIR_PORTAL, m_portal);
    DDX_Control(pDX, IDC_PPAIR_FOLLOW_TRACK, m_follow);
    DDX_Control(pDX, IDC_PPAIR_TYPE_LABEL, m_typeLabel);
}

BOOL CEditPPairDlg::OnInitDialog() {
    CPropertyPageDlg::OnInitDialog();
    if (!m_left.SubclassDlgItem(IDC_PPAIR_LEFT_PREVIEW, this) ||
        !m_right.SubclassDlgItem(IDC_PPAIR_RIGHT_PREVIEW, this))
        return FALSE;
    // The size given to both previews grows with the pair's base size: a base size of 2 gives 9.
    const double size = 4.5 * m_pair->baseSize();
    m_left.Init(AcGeVector3d::kYAxis);
    m_right.Init(AcGeVector3d::kYAxis);
    const AcGePoint3d a = m_pair->ptA(), b = m_pair->ptB();
    // Decided by x alone: with A at x = 10 and B at x = 4, B goes left. With equal x, B goes left
    // as well.
    const bool bOnTheRight = b.x > a.x;
    m_left.ShowEntity(m_pair, bOnTheRight ? a : b, size);
    m_right.ShowEntity(m_pair, bOnTheRight ? b : a, size);
    EnableControls();
    return TRUE;
}

void CEditPPairDlg::EnableControls() {
    const int type = m_pair->pairType();
    // Relies on the portal being the lowest and the console the highest of the type values. A type
    // outside that range leaves the three buttons untouched.
    if (type >= kTrfcPairPortal && type <= kTrfcPairConsole) {
        m_portal.SetCheck(type == kTrfcPairPortal ? BST_CHECKED : BST_UNCHECKED);
        m_longReach.SetCheck(type == kTrfcPairLongReach ? BST_CHECKED : BST_UNCHECKED);
        m_console.SetCheck(type == kTrfcPairConsole ? BST_CHECKED : BST_UNCHECKED);
        m_portal.EnableWindow(type == kTrfcPairPortal);
        m_longReach.EnableWindow(type != kTrfcPairPortal);
        m_console.EnableWindow(type != kTrfcPairPortal);
    }
    m_follow.SetCheck(m_pair->followRotation() ? BST_CHECKED : BST_UNCHECKED);
}

void CEditPPairDlg::setType(int type) {
    // Both previews draw the same pair, so both are refreshed after the change.
    m_pair->setPairType(type);
    m_left.RefreshEntity(m_pair);
    m_right.RefreshEntity(m_pair);
    EnableControls();
}

void CEditPPairDlg::OnTypePortal() { setType(kTrfcPairPortal); }

void CEditPPairDlg::OnTypeLongReach() { setType(kTrfcPairLongReach); }

void CEditPPairDlg::OnTypeConsole() { setType(kTrfcPairConsole); }

void CEditPPairDlg::OnFollowTrack() {
    m_pair->setFollowRotation(m_follow.GetCheck() == BST_CHECKED);
    EnableControls();
}
