// The tab host of the property dialogs and its pages.
#include "CPropertyHostDlg.h"

#include "AppUtils.h"
#include "CListCtrlEd.h"
#include "HelpTopic.h"

namespace {
// The editor asks its dialogs whether they keep the focus.
constexpr UINT kKeepFocusMessage = 0x7101;

// Matches the key press only, not the release or the WM_CHAR made from it.
bool isKey(const MSG* msg, WPARAM key) { return msg->message == WM_KEYDOWN && msg->wParam == key; }

// A list dropped down takes its own Enter and Escape: they pick or drop the highlighted item
// and close the list, the dialog stays. The focus is the combo box or the edit inside it.
bool inDroppedList(HWND focus) {
    // The focus itself is tried first, for a combo box without an edit, then its parent, for the
    // edit inside one. The first of them that is a combo box decides. A class name too long for
    // the buffer is cut and cannot match.
    for (HWND w : {focus, focus != nullptr ? ::GetParent(focus) : nullptr}) {
        wchar_t name[16] = {};
        if (w != nullptr && ::GetClassNameW(w, name, 16) > 0 && _wcsicmp(name, L"ComboBox") == 0)
            return ::SendMessageW(w, CB_GETDROPPEDSTATE, 0, 0) != 0;
    }
    return false;
}
}  // namespace

CString propertyTabLabel(UINT stringId) {
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadString stores a pointer to the resource text itself and returns
    // its length. That text need not end in a null, so the string is built from pointer and
    // length; a missing id gives an empty label.
    const int n = LoadStringW(AfxGetResourceHandle(), stringId, reinterpret_cast<LPWSTR>(&text), 0);
    return n > 0 ? CString(text, n) : CString();
}

CString propertyLampTabLabel(int chainIndex) {
    CString number;
    number.Format(L" %d", chainIndex + 1);
    return propertyTabLabel(IDS_TAB_LAMP) + number;
}

IMPLEMENT_DYNAMIC(CPropertyHostDlg, CDialog)
IMPLEMENT_DYNAMIC(CPropertyPageDlg, CDialog)

CPropertyHostDlg::CPropertyHostDlg(UINT templateId, int initialTab, CWnd* parent)
    : CDialog(templateId, parent), m_initialTab(initialTab) {}

// Covers a host that goes away without ClosePage; after ClosePage the pointer is already null.
CPropertyHostDlg::~CPropertyHostDlg() { delete m_page; }

BEGIN_MESSAGE_MAP(CPropertyHostDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGE, IDC_PROPERTY_TABS, &CPropertyHostDlg::OnTabChanged)
ON_BN_CLICKED(IDC_PROPERTY_HELP, &CPropertyHostDlg::OnHelpButton)
ON_WM_SETFOCUS()
ON_MESSAGE(kKeepFocusMessage, &CPropertyHostDlg::OnKeepFocus)
END_MESSAGE_MAP()

INT_PTR CPropertyHostDlg::DoModal() {
    // The override lasts until the modal loop has ended, so the template and whatever the pages
    // load while it runs come from this module.
    CAcModuleResourceOverride resources;
    return CDialog::DoModal();
}

void CPropertyHostDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROPERTY_TABS, m_tabs);
}

BOOL CPropertyHostDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    setDialogTitle(m_hWnd);
    // The list is filled before tabCount() is used below; until then the count is 0.
    m_tabList = tabs();
    for (size_t i = 0; i < m_tabList.size(); ++i)
        m_tabs.InsertItem(static_cast<int>(i), m_tabList[i].label);
    // An index past the tabs opens the first one rather than none.
    const int tab = m_initialTab >= 0 && m_initialTab < tabCount() ? m_initialTab : 0;
    // Selecting a tab from code sends no TCN_SELCHANGE, so the first page has to be shown
    // explicitly.
    m_tabs.SetCurSel(tab);
    ShowPage();
    return TRUE;
}

void CPropertyHostDlg::destroyPage(bool commitEdits) {
    if (m_page == nullptr) return;
    // The page may have no window: its creation failed, or the window went down with the host's
    // when DoModal ended. Then only the object is left to delete. Otherwise open cell edits end
    // first, while the lists can still be found through the window.
    if (m_page->GetSafeHwnd() != nullptr) {
        endParameterListEdits(m_page->m_hWnd, commitEdits);
        m_page->EndDialog(0);
        m_page->DestroyWindow();
    }
    delete m_page;
    m_page = nullptr;
}

void CPropertyHostDlg::ShowPage() {
    // The old page goes before the new one is made, so its last edit is in the entity's copy when
    // the new page reads it.
    destroyPage(true);
    const int tab = m_tabs.GetCurSel();
    if (tab < 0 || tab >= tabCount()) return;
    CPropertyPageDlg* page = makePage(tab);
    if (page == nullptr) return;
    // Stored before the window is created: if that fails, the next destroyPage or the destructor
    // still deletes the object.
    m_page = page;
    if (!page->CreatePage(&m_tabs)) return;
    placePageBelowTabs(m_tabs, *page);
}

void placePageBelowTabs(CTabCtrl& tabs, CWnd& page) {
    CRect item, client;
    tabs.GetItemRect(0, &item);
    tabs.GetClientRect(&client);
    // The page starts 2 below the tabs and leaves 5 free on the right and 4 at the bottom. In a
    // 400 by 300 client area with tabs ending at 22, it lies at (2, 24) and measures 393 by 272.
    const int y = item.bottom + 2;
    page.SetWindowPos(nullptr, 2, y, client.Width() - 7, client.Height() - y - 4, SWP_SHOWWINDOW);
}

void CPropertyHostDlg::ClosePage() {
    dropEmptyParts();
    destroyPage(true);
}

// An edit still open in a cell is the user's last change: OK keeps it, Cancel drops it.
void CPropertyHostDlg::OnOK() {
    if (m_page != nullptr && m_page->GetSafeHwnd() != nullptr)
        endParameterListEdits(m_page->m_hWnd, true);
    CDialog::OnOK();
}

void CPropertyHostDlg::OnCancel() {
    if (m_page != nullptr && m_page->GetSafeHwnd() != nullptr)
        endParameterListEdits(m_page->m_hWnd, false);
    CDialog::OnCancel();
}

BOOL CPropertyHostDlg::PreTranslateMessage(MSG* pMsg) {
    // MFC offers a key to the focused window's parents from the inside out, so a page sees it
    // before the host does. Keys reach this point when no page has consumed them.
    if (!takesOwnKeys()) return CDialog::PreTranslateMessage(pMsg);
    m_tabNavigator.Init(&CPropertyHostDlg::TabNavQuery, this);
    if (isKey(pMsg, VK_RETURN)) {
        OnOK();
        return TRUE;
    }
    if (isKey(pMsg, VK_ESCAPE)) {
        OnCancel();
        return TRUE;
    }
    if (m_tabNavigator.PreTranslateMessage(this, pMsg)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

HWND CPropertyHostDlg::TabNavQuery(int code, CWnd* owner) {
    return CDlgTabNavigator::StandardQuery(code, owner);
}

void CPropertyHostDlg::OnTabChanged(NMHDR*, LRESULT* pResult) {
    ShowPage();
    *pResult = 0;
}

void CPropertyHostDlg::OnHelpButton() {
    const int tab = m_tabs.GetCurSel();
    if (tab >= 0 && tab < tabCount() && m_tabList[static_cast<size_t>(tab)].helpTopic != nullptr)
        showHelpTopic(m_hWnd, m_tabList[static_cast<size_t>(tab)].helpTopic);
}

// A page's TAB hands the focus to the host window itself; Wine's dialog manager leaves it
// there, so the host passes it on to its first control, as Windows does.
void CPropertyHostDlg::OnSetFocus(CWnd* pOldWnd) {
    CDialog::OnSetFocus(pOldWnd);
    if (::GetFocus() == m_hWnd) {
        if (HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE)) ::SetFocus(first);
    }
}

// TRUE keeps the keyboard focus in the dialog instead of letting the editor take it back.
LRESULT CPropertyHostDlg::OnKeepFocus(WPARAM, LPARAM) { return TRUE; }

// The template id is stored besides going to the base class, because the modeless Create in
// CreatePage needs it again.
CPropertyPageDlg::CPropertyPageDlg(UINT templateId, CPropertyHostDlg* host, CWnd* parent,
                                   Background background)
    : CDialog(templateId, parent),
      m_templateId(templateId),
      m_host(host),
      m_background(background) {}

CPropertyPageDlg::~CPropertyPageDlg() {
    if (m_whiteBrush != nullptr) ::DeleteObject(m_whiteBrush);
}

BOOL CPropertyPageDlg::CreatePage(CWnd* tabControl) { return Create(m_templateId, tabControl); }

BEGIN_MESSAGE_MAP(CPropertyPageDlg, CDialog)
ON_WM_CTLCOLOR()
ON_MESSAGE(kKeepFocusMessage, &CPropertyPageDlg::OnKeepFocus)
END_MESSAGE_MAP()

BOOL CPropertyPageDlg::PreTranslateMessage(MSG* pMsg) {
    m_tabNavigator.Init(&CPropertyPageDlg::TabNavQuery, this);
    // This test has to come before the two below, which would otherwise end the whole dialog while
    // the user is only picking from a list.
    if ((isKey(pMsg, VK_RETURN) || isKey(pMsg, VK_ESCAPE)) && inDroppedList(::GetFocus()))
        return CDialog::PreTranslateMessage(pMsg);
    // The host's handler is called directly, since the page's own OnOK and OnCancel do nothing. A
    // page without a host lets both keys fall through to the navigator and the dialog manager.
    if (m_host != nullptr && isKey(pMsg, VK_RETURN)) {
        m_host->OnOK();
        return TRUE;
    }
    if (m_host != nullptr && isKey(pMsg, VK_ESCAPE)) {
        m_host->OnCancel();
        return TRUE;
    }
    if (m_tabNavigator.PreTranslateMessage(this, pMsg)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

HWND CPropertyPageDlg::TabNavQuery(int code, CWnd* owner) {
    return CDlgTabNavigator::StandardQuery(code, owner);
}

HBRUSH CPropertyPageDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (m_background != Background::White) return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Made on first use and kept as a member: the control paints with the brush after this handler
    // returns, so it must live as long as the page.
    if (m_whiteBrush == nullptr) m_whiteBrush = ::CreateSolidBrush(PALETTERGB(255, 255, 255));
    // Without this, text would be drawn on a box of the default background colour.
    if (pDC != nullptr) pDC->SetBkColor(RGB(255, 255, 255));
    return m_whiteBrush;
}

LRESULT CPropertyPageDlg::OnKeepFocus(WPARAM, LPARAM) { return TRUE; }
