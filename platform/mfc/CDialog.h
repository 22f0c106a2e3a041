// CDialog: modal dialogs run by a modal loop of our own over the Win32 dialog manager (as MFC
// runs one), modeless dialogs as child or top-level windows, and dialog data exchange.
#pragma once
#include "CWnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCWSTR templateName, CWnd* parent = nullptr);

    // Modeless: a child window or a top-level window, as the template's style says. A null
    // parent makes the main window (if any) the owner.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL Create(LPCWSTR templateName, CWnd* parent = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATEW dialogTemplate, CWnd* parent = nullptr,
                        HINSTANCE instance = nullptr);
    // Disables the owner, runs the modal loop until EndDialog, enables the owner again and
    // destroys the window. -1 when the template cannot be found or the window not made.
    virtual INT_PTR DoModal();
    // Modal: ends the loop with the result. Modeless: hides the window, as Win32 does.
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    // Items of the template's DLGINIT resource (combo and list box strings).
    BOOL ExecuteDlgInit(LPCWSTR templateName);

    // The numeric template id; 0 for a template given by name.
    UINT GetTemplateId() const;
    bool IsInModalLoop() const { return m_inModalLoop; }

    LPCWSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
    void runModalLoop();

    int m_nModalResult = -1;
    bool m_inModalLoop = false;
    bool m_continueModal = false;
    friend INT_PTR CALLBACK afxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

INT_PTR CALLBACK afxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
