// The crossing's properties dialog and its page.
#include "CCrossWalkPropertiesDlg.h"

#include "AppUtils.h"
#include "CPropertyHostDlg.h"
#include "HelpTopic.h"
#include "TrfcCrossWalk.h"

namespace {
// The editor asks its dialogs whether they keep the focus.
constexpr UINT kKeepFocusMessage = 0x7101;

}  // namespace

IMPLEMENT_DYNAMIC(CCrossWalkPropertiesDlg, CDialog)
IMPLEMENT_DYNAMIC(CEditCrosswalkDlg, CDialog)

CCrossWalkPropertiesDlg::CCrossWalkPropertiesDlg(TrfcCrossWalk* crossing, UINT initialTab,
                                                 CWnd* parent)
    : CDialog(IDD_CROSSWALK_PROPERTIES, parent), m_crossing(crossing), m_initialTab(initialTab) {}

CCrossWalkPropertiesDlg::~CCrossWalkPropertiesDlg() { delete m_page; }

INT_PTR CCrossWalkPropertiesDlg::DoModal() {
    CAcModuleResourceOverride resources;
    return CDialog::DoModal();
}

void CCrossWalkPropertiesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CROSSWALK_TABS, m_tabs);
}

BOOL CCrossWalkPropertiesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    setDialogTitle(m_hWnd);
    m_tabs.InsertItem(0, moduleString(IDS_TAB_CROSSWALK));
    m_tabs.SetCurSel(static_cast<int>(m_initialTab));
    ShowPage();
    return TRUE;
}

void CCrossWalkPropertiesDlg::ShowPage() {
    ClosePage();
    if (m_tabs.GetCurSel() != 0) return;
    m_page = new CEditCrosswalkDlg(m_crossing, this, nullptr);
    m_page->Create(IDD_EDIT_CROSSWALK, &m_tabs);
    placePageBelowTabs(m_tabs, *m_page);
}

void CCrossWalkPropertiesDlg::ClosePage() {
    if (m_page == nullptr) return;
    if (m_page->GetSafeHwnd() != nullptr) {
        m_page->EndDialog(0);
        m_page->DestroyWindow();
    }
    delete m_page;
    m_page = nullptr;
}

void CCrossWalkPropertiesDlg::OnTabChanged(NMHDR*, LRESULT* result) {
    ShowPage();
    *result = 0;
}

void CCrossWalkPropertiesDlg::OnHelp() { showHelpTopic(m_hWnd, L"Zebra.html"); }

LRESULT CCrossWalkPropertiesDlg::OnKeepFocus(WPARAM, LPARAM) { return TRUE; }

BEGIN_MESSAGE_MAP(CCrossWalkPropertiesDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGE, IDC_CROSSWALK_TABS, &CCrossWalkPropertiesDlg::OnTabChanged)
ON_BN_CLICKED(IDC_CROSSWALK_HELP, &CCrossWalkPropertiesDlg::OnHelp)
ON_MESSAGE(kKeepFocusMessage, &CCrossWalkPropertiesDlg::OnKeepFocus)
END_MESSAGE_MAP()

CEditCrosswalkDlg::CEditCrosswalkDlg(TrfcCrossWalk* crossing, CCrossWalkPropertiesDlg* host,
                                     CWnd* parent)
    : CDialog(IDD_EDIT_CROSSWALK, parent), m_host(host), m_crossing(crossing) {}

void CEditCrosswalkDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CROSSWALK_STATE, m_state);
    DDX_Control(pDX, IDC_CROSSWALK_KIND, m_kind);
}

BOOL CEditCrosswalkDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    RefreshPage();
    m_kind.SetWindowText(m_crossing->onCyclePath()
                             ? L"Gyalog\u00e1tkel\u0151 ker\u00e9kp\u00e1r\u00faton"
                             : L"Gyalog\u00e1tkel\u0151hely");
    return TRUE;
}

void CEditCrosswalkDlg::RefreshPage() {
    m_state.EnableWindow(TRUE);
    m_state.SetCurSel(static_cast<int>(m_crossing->state()));
}

void CEditCrosswalkDlg::OnStateChanged() {
    const int selected = m_state.GetCurSel();
    if (selected >= 0) m_crossing->setState(static_cast<Adesk::UInt32>(selected));
    RefreshPage();
}

BOOL CEditCrosswalkDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && m_host != nullptr &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        // A dropped-down list takes its own Enter and Escape.
        if (m_state.GetSafeHwnd() != nullptr && m_state.SendMessage(CB_GETDROPPEDSTATE) != 0)
            return CDialog::PreTranslateMessage(pMsg);
        m_host->SendMessage(WM_COMMAND, pMsg->wParam == VK_RETURN ? IDOK : IDCANCEL);
        return TRUE;
    }
    // TAB from the page's last control goes on to the host's buttons.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && m_host != nullptr) {
        const bool back = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        HWND focus = ::GetFocus();
        HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE);
        const bool leaves =
            back ? focus == first : ::GetNextDlgTabItem(m_hWnd, focus, FALSE) == first;
        if (leaves) {
            ::SetFocus(::GetDlgItem(m_host->GetSafeHwnd(), back ? IDC_CROSSWALK_HELP : IDOK));
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

LRESULT CEditCrosswalkDlg::OnKeepFocus(WPARAM, LPARAM) { return TRUE; }

BEGIN_MESSAGE_MAP(CEditCrosswalkDlg, CDialog)
ON_CBN_SELCHANGE(IDC_CROSSWALK_STATE, &CEditCrosswalkDlg::OnStateChanged)
ON_MESSAGE(kKeepFocusMessage, &CEditCrosswalkDlg::OnKeepFocus)
END_MESSAGE_MAP()
