// The crossing's properties dialog and its page.
#include "CCrossWalkPropertiesDlg.h"

#include "AppUtils.h"
#include "TrfcCrossWalk.h"

// Lets the user set one crossing's state and shows its kind as text. The host passes its crossing
// pointer to the page it makes, and the page writes each choice straight into that object, then
// reads it back through RefreshPage.
IMPLEMENT_DYNAMIC(CCrossWalkPropertiesDlg, CPropertyHostDlg)
IMPLEMENT_DYNAMIC(CEditCrosswalkDlg, CPropertyPageDlg)

CCrossWalkPropertiesDlg::CCrossWalkPropertiesDlg(TrfcCrossWalk* crossing, UINT initialTab,
                                                 CWnd* parent)
    : CPropertyHostDlg(IDD_CROSSWALK_PROPERTIES, static_cast<int>(initialTab), parent),
      m_crossing(crossing) {}

std::vector<CPropertyHostDlg::Tab> CCrossWalkPropertiesDlg::tabs() {
    return {{moduleString(IDS_TAB_CROSSWALK), L"Zebra.html"}};
}

// Tab 0 is the only one that tabs() lists; another index gets no page.
CPropertyPageDlg* CCrossWalkPropertiesDlg::makePage(int tab) {
    return tab == 0 ? new CEditCrosswalkDlg(m_crossing, this, nullptr) : nullptr;
}

CEditCrosswalkDlg::CEditCrosswalkDlg(TrfcCrossWalk* crossing, CCrossWalkPropertiesDlg* host,
                                     CWnd* parent)
    : CPropertyPageDlg(IDD_EDIT_CROSSWALK, host, parent, Background::DialogColours),
      m_crossing(crossing) {}

void CEditCrosswalkDlg::DoDataExchange(CDataExchange* pDX) {
    CPropertyPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CROSSWALK_STATE, m_state);
    DDX_Control(pDX, IDC_CROSSWALK_KIND, m_kind);
}

BOOL CEditCrosswalkDlg::OnInitDialog() {
    CPropertyPageDlg::OnInitDialog();
    RefreshPage();
    // Set once here and not in RefreshPage, as nothing on this page changes the kind.
    m_kind.SetWindowText(m_crossing->onCyclePath()
                             ? L"Gyalog\u00e1tkel\u0151 ker\u00e9kp\u00e1r\u00faton"
                             : L"Gyalog\u00e1tkel\u0151hely");
    return TRUE;
}

void CEditCrosswalkDlg::RefreshPage() {
    m_state.EnableWindow(TRUE);
    // The state's number is used as the list index, so the entries must follow the state values
    // from 0.
    m_state.SetCurSel(static_cast<int>(m_crossing->state()));
}

void CEditCrosswalkDlg::OnStateChanged() {
    const int selected = m_state.GetCurSel();
    // Without the check, the -1 for no selection would turn into 4294967295 in the unsigned cast.
    if (selected >= 0) m_crossing->setState(static_cast<Adesk::UInt32>(selected));
    RefreshPage();
}

BEGIN_MESSAGE_MAP(CEditCrosswalkDlg, CPropertyPageDlg)
ON_CBN_SELCHANGE(IDC_CROSSWALK_STATE, &CEditCrosswalkDlg::OnStateChanged)
END_MESSAGE_MAP()
