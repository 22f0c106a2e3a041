// Dialogs: template loading, the modal loop with its idle hook, modeless dialogs, DLGINIT.
#include "CDialog.h"

#include <commctrl.h>

#include <vector>

#include "DataExchange.h"
#include "DialogDriver.h"
#include "Gdi.h"

// Creates dialog windows from templates in the resource module and runs them modeless or modal.
// Create and DoModal both end in CreateIndirect, which attaches the C++ object to the window while
// Windows is still making it, so that WM_INITDIALOG already reaches OnInitDialog. DoModal then
// disables the owner and pumps messages in runModalLoop until EndDialog clears m_continueModal.
// The modal flags are set before the window is made, because OnInitDialog may already call
// EndDialog.
HINSTANCE AfxGetResourceHandle();
CWnd* AfxGetMainWnd();

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {
// The dialog whose window is being made, for afxDlgProc when the creation hook missed it.
thread_local CDialog* t_creatingDialog = nullptr;

// The pointer leads into the loaded module's resource data: it is read-only, is not freed, and is
// valid while the module stays loaded.
LPCDLGTEMPLATEW findTemplate(HINSTANCE instance, LPCWSTR name) {
    HRSRC res = ::FindResourceW(instance, name, reinterpret_cast<LPCWSTR>(RT_DIALOG));
    HGLOBAL data = res ? ::LoadResource(instance, res) : nullptr;
    return data ? static_cast<LPCDLGTEMPLATEW>(::LockResource(data)) : nullptr;
}

void reportMissingTemplate(LPCWSTR name) {
    if (IS_INTRESOURCE(name))
        std::fprintf(stderr, "mfc: dialog template %u not found in the resource module\n",
                     static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
    else
        std::fprintf(stderr, "mfc: dialog template %ls not found in the resource module\n", name);
}
}  // namespace

INT_PTR CALLBACK afxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Reached only while the window is not yet subclassed (the creation hook missed it).
    if (t_creatingDialog && !CWnd::FromHandlePermanent(hWnd)) {
        CDialog* dialog = t_creatingDialog;
        // Cleared before subclassing, so that windows made from within the handlers are not taken
        // for this dialog.
        t_creatingDialog = nullptr;
        afxSubclassCreated(dialog, hWnd);
        if (message == WM_INITDIALOG) {
            LRESULT result = 0;
            dialog->OnWndMsg(message, wParam, lParam, &result);
            // For WM_INITDIALOG the dialog manager takes the return value directly: TRUE lets it
            // set the focus, FALSE keeps the focus the handler chose.
            return result;
        }
    }
    return FALSE;
}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEW(templateId)),
      m_nIDHelp(templateId),
      m_pParentWnd(parent) {}

// Only the pointer is kept, so the name must stay alive as long as the dialog may still load its
// template.
CDialog::CDialog(LPCWSTR templateName, CWnd* parent)
    : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

// A numeric id travels as a pointer whose value fits in 16 bits, which is how it is told from a
// real string.
UINT CDialog::GetTemplateId() const {
    return m_lpszTemplateName && IS_INTRESOURCE(m_lpszTemplateName)
               ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(m_lpszTemplateName))
               : 0;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    return Create(MAKEINTRESOURCEW(templateId), parent);
}

BOOL CDialog::Create(LPCWSTR templateName, CWnd* parent) {
    m_lpszTemplateName = templateName;
    if (IS_INTRESOURCE(templateName) && m_nIDHelp == 0) m_nIDHelp = GetTemplateId();
    HINSTANCE instance = AfxGetResourceHandle();
    LPCDLGTEMPLATEW t = findTemplate(instance, templateName);
    if (!t) {
        reportMissingTemplate(templateName);
        return FALSE;
    }
    if (!parent) parent = AfxGetMainWnd();
    return CreateIndirect(t, parent, instance);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEW dialogTemplate, CWnd* parent, HINSTANCE instance) {
    // One object serves one window at a time; the existing window must be destroyed before another
    // is made.
    if (m_hWnd) return FALSE;
    // As MFC does before a dialog is made: its template may name any common control, whose
    // window class exists only once comctl32 has registered it.
    static const bool commonControls = [] {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        return ::InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)commonControls;
    if (!instance) instance = AfxGetResourceHandle();
    m_pParentWnd = parent;
    HWND owner = parent->GetSafeHwnd();
    t_creatingDialog = this;
    // The hook covers just this one creation call and is removed right after it, whether or not a
    // window was made.
    afxHookWindowCreate(this, owner);
    HWND h = ::CreateDialogIndirectParamW(instance, dialogTemplate, owner, afxDlgProc,
                                          reinterpret_cast<LPARAM>(this));
    afxUnhookWindowCreate();
    t_creatingDialog = nullptr;
    if (!h) {
        // The object may have been attached before the creation failed; it is released so that it
        // can be used again.
        if (m_hWnd) UnsubclassWindow();
        return FALSE;
    }
    return m_hWnd == h;
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_INITDIALOG) {
        afxMarkLayerDialog(m_hWnd, GetTemplateId());
        *result = OnInitDialog();
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CDialog::OnInitDialog() {
    // The list strings go in before UpdateData(FALSE), so that the data exchange finds the items
    // it may have to select.
    if (m_lpszTemplateName) ExecuteDlgInit(m_lpszTemplateName);
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // When the exchange or a validation fails, the dialog stays open and the user can correct the
    // entry.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
    if (m_inModalLoop) {
        // The result and the flag are set first; the posted WM_NULL then wakes a loop that is
        // waiting for a message, so that it sees the flag.
        m_nModalResult = result;
        m_continueModal = false;
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
    }
    if (m_hWnd) ::EndDialog(m_hWnd, result);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (CWnd::PreTranslateMessage(msg)) return TRUE;
    // Only keyboard and mouse messages go to IsDialogMessageW, which handles Tab, the arrow keys,
    // Enter and Esc; the last two come back as IDOK and IDCANCEL commands.
    bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
                 (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
    return input && ::IsDialogMessageW(m_hWnd, msg);
}

void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
// The final 1 tells WM_NEXTDLGCTL that wParam is a window handle; with 0, as in the two calls
// above, it is a direction.
void CDialog::GotoDlgCtrl(CWnd* control) {
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->GetSafeHwnd()), 1);
}
void CDialog::SetDefID(UINT id) { ::SendMessageW(m_hWnd, DM_SETDEFID, id, 0); }
DWORD CDialog::GetDefID() const {
    // The answer is passed on whole: the id is in the low word and DC_HASDEFID in the high word,
    // or the result is 0 without a default button.
    return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0));
}

BOOL CDialog::ExecuteDlgInit(LPCWSTR templateName) {
    // Records: WORD control id, WORD message (0x401 list box, 0x403 combo box: the 16-bit
    // LB_ADDSTRING / CB_ADDSTRING), DWORD length, then the text with its zero; WORD 0 ends.
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC res = ::FindResourceW(instance, templateName, MAKEINTRESOURCEW(240));
    // A template without such a resource has nothing to fill in, which counts as success.
    if (!res) return TRUE;
    DWORD size = ::SizeofResource(instance, res);
    const BYTE* p = static_cast<const BYTE*>(::LockResource(::LoadResource(instance, res)));
    const BYTE* end = p ? p + size : nullptr;
    // The loop goes on only while a full 8-byte header is left. A record for control 1001 with
    // message 0x403, length 4 and the text "Red" plus its zero takes 12 bytes and adds "Red" to
    // that combo box.
    while (p && p + 8 <= end) {
        WORD id = *reinterpret_cast<const WORD*>(p);
        if (id == 0) break;
        WORD message = *reinterpret_cast<const WORD*>(p + 2);
        DWORD length = *reinterpret_cast<const DWORD*>(p + 4);
        p += 8;
        // Compared with the bytes that remain rather than by adding to p, so a huge length cannot
        // wrap around. Items added before the bad record stay.
        if (length > static_cast<DWORD>(end - p)) return FALSE;
        std::string bytes(reinterpret_cast<const char*>(p), length);
        p += length;
        while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
        // UTF-8 when the bytes are valid UTF-8 (our scripts are), else the ANSI code page.
        UINT cp =
            ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.c_str(), -1, nullptr, 0)
                ? CP_UTF8
                : CP_ACP;
        std::wstring text = afxMultiByteToWide(bytes.c_str(), cp);
        // Other message numbers map to 0: their record is stepped over and nothing is sent.
        UINT msg = message == 0x401 ? LB_ADDSTRING : message == 0x403 ? CB_ADDSTRING : 0;
        if (msg) ::SendDlgItemMessageW(m_hWnd, id, msg, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    HINSTANCE instance = AfxGetResourceHandle();
    LPCDLGTEMPLATEW t = m_lpszTemplateName ? findTemplate(instance, m_lpszTemplateName) : nullptr;
    if (!t) {
        reportMissingTemplate(m_lpszTemplateName ? m_lpszTemplateName : L"(none)");
        return -1;
    }
    HWND top = nullptr;
    CWnd* ownerWnd = CWnd::GetSafeOwner(m_pParentWnd, &top);
    HWND owner = ownerWnd->GetSafeHwnd();
    bool enabledOwner = false;
    if (owner && owner != ::GetDesktopWindow() && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        // Remembered so that only an owner disabled here is enabled again; one that was already
        // disabled, say by an outer modal dialog, stays so.
        enabledOwner = true;
    }
    // Stays -1 when the window cannot be made or WM_QUIT ends the loop before EndDialog is called.
    m_nModalResult = -1;
    m_inModalLoop = true;
    m_continueModal = true;
    // CreateIndirect overwrites m_pParentWnd with the owner actually used; the caller's value is
    // put back so that a later DoModal starts from it.
    CWnd* savedParent = m_pParentWnd;
    if (CreateIndirect(t, CWnd::FromHandle(owner), instance)) {
        m_pParentWnd = savedParent;
        afxDriverDialogOpened(this);
        // Already false when OnInitDialog ended the dialog; the loop is then skipped and the
        // window is never shown by it.
        if (m_continueModal) runModalLoop();
        afxDriverDialogClosed(this);
        if (m_hWnd)
            ::SetWindowPos(
                m_hWnd, nullptr, 0, 0, 0, 0,
                SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_pParentWnd = savedParent;
    // The owner is enabled before the dialog goes, so that the activation returns to it.
    if (enabledOwner) ::EnableWindow(owner, TRUE);
    if (owner && m_hWnd && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
    DestroyWindow();
    m_inModalLoop = false;
    m_continueModal = false;
    return m_nModalResult;
}

void CDialog::runModalLoop() {
    // A template without WS_VISIBLE is shown by the loop once the queue first runs empty.
    bool shown = (GetStyle() & WS_VISIBLE) != 0;
    for (;;) {
        MSG msg;
        // PM_NOREMOVE leaves the message in the queue for GetMessageW below; the inner loop is the
        // idle phase.
        while (m_continueModal && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!shown) {
                ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
                ::UpdateWindow(m_hWnd);
                shown = true;
                continue;
            }
            // True means look at the queue again before going to sleep.
            if (afxDriverIdle(this)) continue;
            // Temporary wrappers are dropped at idle, so a pointer that refers to one must not be
            // kept from one message to the next.
            afxDeleteTempMaps();
            afxDeleteTempGdiMaps();
            ::WaitMessage();
        }
        if (!m_continueModal) break;
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            // WM_QUIT ends every loop; put it back for the outer ones.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // A message consumed in PreTranslateMessage, such as a Tab key handled by the dialog, must
        // not be dispatched a second time.
        if (!CWnd::WalkPreTranslateTree(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // Tested right after the handler ran, so no further message is taken once the dialog has
        // ended.
        if (!m_continueModal) break;
    }
}
