// The application object, the module's resource handle and message boxes.
#pragma once
#include "CWnd.h"

// The module that holds this copy of the library (a static library: each module has its own).
HINSTANCE afxThisModule();
// Dialog templates, strings and bitmaps are looked up here; this module until changed.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE instance);
HINSTANCE AfxGetInstanceHandle();

class CWinApp : public CCmdTarget {
public:
    // The last application object made is the one AfxGetApp returns.
    explicit CWinApp(LPCWSTR appName = nullptr);
    ~CWinApp() override;
    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // For message pumps outside a modal loop (the host's, a long operation's): the target
    // window and its parents see the message first, so modeless dialogs keep their keyboard.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Takes and handles one message (waiting for one); FALSE at WM_QUIT, which is put back.
    BOOL PumpMessage();

    // The profile lives in the registry under HKCU\Software\<registry key>\<profile name>.
    void SetRegistryKey(LPCWSTR key);
    UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
    CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
    BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
    // On success *data is a new[] buffer that the caller deletes.
    BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE* data, UINT* bytes);
    BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE data, UINT bytes);

    HINSTANCE m_hInstance = nullptr;
    CString m_strAppName;
    CString m_strRegistryKey = L"ArxHost";
    CString m_strProfileName;
    LPCWSTR m_pszAppName = nullptr;
    LPCWSTR m_pszRegistryKey = nullptr;
    LPCWSTR m_pszProfileName = nullptr;
    CWnd* m_pMainWnd = nullptr;

private:
    HKEY openSection(LPCWSTR section, bool create);
};

// The application object; a default one when the module made none.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// A message box owned by the main window's active popup, answered by the dialog driver when a
// script runs.
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = 0);
int afxMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// The editor's resource scope: the module's resources are current while it lives.
class CAcModuleResourceOverride {
public:
    explicit CAcModuleResourceOverride(HINSTANCE resources = nullptr);
    ~CAcModuleResourceOverride();
    CAcModuleResourceOverride(const CAcModuleResourceOverride&) = delete;
    CAcModuleResourceOverride& operator=(const CAcModuleResourceOverride&) = delete;

private:
    HINSTANCE m_previous;
};
