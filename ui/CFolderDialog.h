// The shell's folder browser opened on a start folder, with a status line that shows the
// current selection shortened.
#pragma once
#include "StdAfx.h"

class CFolderDialog {
public:
    // The title must stay valid until DoModal returns.
    CFolderDialog(LPCWSTR initialFolder, LPCWSTR title, UINT flags, CWnd* parent);
    virtual ~CFolderDialog() = default;
    CFolderDialog(const CFolderDialog&) = delete;
    CFolderDialog& operator=(const CFolderDialog&) = delete;

    // IDOK when a folder with a file-system path was chosen, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    CString GetFolderPath() const { return m_chosenFolder; }

    // At most 35 characters, then "...".
    static CString ShortenForStatus(const CString& text);
    static int CALLBACK BrowseCallbackProc(HWND window, UINT message, LPARAM param, LPARAM data);

protected:
    virtual void OnInitialized();
    virtual void OnSelChanged(LPCITEMIDLIST item);
    virtual void OnBrowseMessage(HWND window, UINT message, LPARAM param);

    BROWSEINFOW m_browseInfo = {};
    CString m_initialFolder;
    CString m_chosenFolder;
    wchar_t m_displayName[MAX_PATH] = {};
    wchar_t m_pathBuffer[MAX_PATH] = {};
    HWND m_browserWindow = nullptr;
};
