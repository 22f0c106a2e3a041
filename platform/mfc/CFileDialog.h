// CFileDialog: the common file dialog, old style (GetOpenFileName) or Vista style (the common
// item dialog); while a script runs it takes the dialog driver's queued answer instead.
#pragma once
#include "CDialog.h"

class CFileDialog : public CObject {
public:
    // The filter is MFC's "Text|*.txt|All|*.*||" form.
    explicit CFileDialog(BOOL openFileDialog, LPCWSTR defaultExt = nullptr,
                         LPCWSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCWSTR filter = nullptr, CWnd* parent = nullptr, DWORD size = 0,
                         BOOL vistaStyle = TRUE);
    virtual INT_PTR DoModal();

    CString GetPathName() const { return m_path; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;

    OPENFILENAMEW m_ofn{};

    // The Win32 filter (pairs of zero-terminated texts, an empty text at the end).
    static std::wstring convertFilter(LPCWSTR filter);
    // The chosen name with the default extension added when it has none, as the dialog does.
    static CString applyDefaultExt(const CString& path, const CString& defaultExt);

private:
    INT_PTR runClassic();
    INT_PTR runVista();
    bool m_open;
    bool m_vista;
    CString m_defaultExt;
    CString m_path;
    std::wstring m_filter;
    std::wstring m_fileBuffer;
    CWnd* m_parent;
};
