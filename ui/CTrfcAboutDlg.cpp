// The about box.
#include "CTrfcAboutDlg.h"

#include "AppUtils.h"

// Shows the product name and version on a white panel and closes on Enter or Escape.
// showAboutDialog runs the dialog modally from the stack; OnInitDialog builds the bold font and
// fills the two labels. While the window paints, OnEraseBkgnd and OnCtlColor share one white
// brush. The dialog owns that brush and the font, and the destructor frees both.
IMPLEMENT_DYNAMIC(CTrfcAboutDlg, CDialog)

CTrfcAboutDlg::CTrfcAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUT_DLG, pParent) {}

// WM_SETFONT does not copy the font, and the brush is handed to Windows for painting, so both must
// outlive the window. They are freed here, after DoModal has returned.
CTrfcAboutDlg::~CTrfcAboutDlg() {
    if (m_productFont != nullptr) DeleteObject(m_productFont);
    if (m_whiteBrush != nullptr) DeleteObject(m_whiteBrush);
}

void CTrfcAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ABOUT_PRODUCT, m_productName);
    DDX_Control(pDX, IDC_ABOUT_VERSION, m_version);
}

BOOL CTrfcAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    setDialogTitle(m_hWnd);
    // 14 points whatever the screen's resolution: the height follows its pixels per inch.
    HDC dc = ::GetDC(m_hWnd);
    // A negative height asks for the character height without internal leading. At 96 pixels per
    // inch, 14 * 96 / 72 rounds to 19, so the height is -19.
    const int height = -MulDiv(14, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(m_hWnd, dc);
    m_productFont = CreateFontW(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    m_productName.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_productFont), TRUE);
    m_productName.SetWindowText(kProductName);
    m_version.SetWindowText(kProductVersion);
    return TRUE;
}

BOOL CTrfcAboutDlg::PreTranslateMessage(MSG* pMsg) {
    // Both keys are caught before any control sees them, so they close the box whichever control
    // has the focus.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

HBRUSH CTrfcAboutDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    wchar_t className[16] = {};
    if (pWnd != nullptr) GetClassNameW(pWnd->GetSafeHwnd(), className, 16);
    if (_wcsicmp(className, L"Static") == 0 || _wcsicmp(className, L"Button") == 0) {
        // The text background must match the brush, or each caption would stand in a box of
        // another colour.
        pDC->SetBkColor(RGB(255, 255, 255));
        return whiteBrush();
    }
    return brush;
}

// The white panel is clipped by the controls above it, so a group box, which paints no interior
// of its own, would show the grey dialog face: the panel's area is erased white beforehand.
BOOL CTrfcAboutDlg::OnEraseBkgnd(CDC* pDC) {
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    FillRect(pDC->GetSafeHdc(), &client, GetSysColorBrush(COLOR_BTNFACE));
    // The panel is measured in dialog units; MapDialogRect turns them into pixels for the dialog's
    // font.
    RECT panel = {0, 0, 258, 271};
    ::MapDialogRect(m_hWnd, &panel);
    FillRect(pDC->GetSafeHdc(), &panel, whiteBrush());
    return TRUE;
}

HBRUSH CTrfcAboutDlg::whiteBrush() {
    // The brush is created on first use and kept, so repeated paint messages do not create a new
    // one each time.
    if (m_whiteBrush == nullptr) m_whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
    return m_whiteBrush;
}

BEGIN_MESSAGE_MAP(CTrfcAboutDlg, CDialog)
ON_WM_CTLCOLOR()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void showAboutDialog() {
    CTrfcAboutDlg dialog(nullptr);
    dialog.DoModal();
}
