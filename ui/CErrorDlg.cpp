// The start-up warning dialog.
#include "CErrorDlg.h"

#include "AppUtils.h"

// Carries the message from construction to the dialog's static control, which can take text only
// once the window exists.
IMPLEMENT_DYNAMIC(CErrorDlg, CDialog)

CErrorDlg::CErrorDlg(CString message, CWnd* pParent)
    : CDialog(IDD_ERROR_DLG, pParent), m_message(std::move(message)) {}

void CErrorDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ERROR_MESSAGE, m_messageStatic);
}

BOOL CErrorDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches m_messageStatic, so it comes before
    // SetWindowText.
    CDialog::OnInitDialog();
    setDialogTitle(m_hWnd);
    m_messageStatic.SetWindowText(m_message);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CErrorDlg, CDialog)
END_MESSAGE_MAP()
