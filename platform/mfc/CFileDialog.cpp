// File dialogs: the classic and the common item dialog, and scripted answers.
#include "CFileDialog.h"

#include <shobjidl.h>

#include <vector>

#include "CWinApp.h"
#include "DialogDriver.h"

namespace {
// True only for an existing file: a folder of that name counts as not found, and so does a path
// whose attributes cannot be read.
bool fileExists(const CString& path) {
    DWORD a = ::GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Index of the first character after the last separator of either kind. ReverseFind gives -1 when
// there is none, so a bare name starts at 0; in "C:\a\b.txt" the last separator is at 4 and the
// name starts at 5.
int nameStart(const CString& path) {
    return std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/')) + 1;
}
}  // namespace

// m_ofn ends up holding raw pointers into m_fileBuffer, m_filter and m_defaultExt, so these
// members must not be reassigned or resized while m_ofn is in use.
CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExt, LPCWSTR fileName, DWORD flags,
                         LPCWSTR filter, CWnd* parent, DWORD, BOOL vistaStyle)
    : m_open(openFileDialog != FALSE),
      m_vista(vistaStyle != FALSE),
      m_defaultExt(defaultExt),
      m_filter(convertFilter(filter)),
      m_fileBuffer(32768, L'\0'),
      m_parent(parent) {
    // lstrcpynW cuts a name that is too long and still ends it with a zero.
    if (fileName) lstrcpynW(&m_fileBuffer[0], fileName, static_cast<int>(m_fileBuffer.size()));
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFile = &m_fileBuffer[0];
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrDefExt = m_defaultExt.IsEmpty() ? nullptr : m_defaultExt.GetString();
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
}

// Turns "Text|*.txt||" into "Text", zero, "*.txt", zero, zero. A missing or empty filter gives an
// empty string, which the constructor passes on as a null lpstrFilter.
std::wstring CFileDialog::convertFilter(LPCWSTR filter) {
    std::wstring f;
    if (!filter || !*filter) return f;
    f = filter;
    // "a|b||": each "|" ends a text; the doubled one at the end marks the end of the list.
    while (!f.empty() && f.back() == L'|') f.pop_back();
    for (wchar_t& c : f)
        if (c == L'|') c = L'\0';
    // The first zero ends the last pattern and the second is the empty text that ends the list;
    // the trailing bars were stripped above, so the ending is the same however many there were.
    f.push_back(L'\0');
    f.push_back(L'\0');
    return f;
}

// Only the name part is searched for a dot, so "C:\a.b\note" with "txt" becomes "C:\a.b\note.txt".
// A name such as "note." already has a dot and stays as it is.
CString CFileDialog::applyDefaultExt(const CString& path, const CString& defaultExt) {
    if (path.IsEmpty() || defaultExt.IsEmpty()) return path;
    CString name = path.Mid(nameStart(path));
    if (name.Find(L'.') >= 0) return path;
    CString ext = defaultExt;
    // Lets callers give the extension as "txt" or ".txt" without getting two dots.
    ext.TrimLeft(L'.');
    return path + L"." + ext;
}

// Asks the dialog driver first and shows a real dialog only when it has no answer. Either way a
// confirmed choice ends up in m_path and in m_fileBuffer, which m_ofn.lpstrFile points to.
INT_PTR CFileDialog::DoModal() {
    CString answer;
    if (afxDriverFileAnswer(m_open, &answer)) {
        // A scripted answer meets the same checks as one typed into the dialog.
        for (;;) {
            if (answer.IsEmpty()) return IDCANCEL;
            // The extension goes on before the checks, so that they test the name that will be
            // returned.
            answer = applyDefaultExt(answer, m_defaultExt);
            CString text;
            if (m_open && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !fileExists(answer)) {
                text.Format(L"%s\nFile not found.\nCheck the file name and try again.", answer);
                AfxMessageBox(text, MB_OK | MB_ICONWARNING);
            } else if (!m_open && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && fileExists(answer)) {
                text.Format(L"%s already exists.\nDo you want to replace it?", answer);
                // Any reply but Yes rejects the name and goes on to the next scripted answer.
                if (AfxMessageBox(text, MB_YESNO | MB_ICONWARNING) == IDYES) break;
            } else {
                break;
            }
            // A rejected answer is replaced by the next one; when there is none the dialog counts
            // as cancelled, which also keeps the loop from repeating the same answer.
            if (!afxDriverFileAnswer(m_open, &answer)) return IDCANCEL;
        }
        m_path = answer;
        lstrcpynW(&m_fileBuffer[0], answer, static_cast<int>(m_fileBuffer.size()));
        return IDOK;
    }
    return m_vista ? runVista() : runClassic();
}

INT_PTR CFileDialog::runClassic() {
    HWND top = nullptr;
    CWnd* owner = CWnd::GetSafeOwner(m_parent, &top);
    m_ofn.hwndOwner = owner->GetSafeHwnd();
    BOOL ok = m_open ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    // Cancel and a failed call both end here, and m_path keeps its earlier value.
    if (!ok) return IDCANCEL;
    m_path = CString(m_ofn.lpstrFile);
    return IDOK;
}

INT_PTR CFileDialog::runVista() {
    // Only a successful call, S_FALSE included, may be paired with CoUninitialize. It fails when
    // the thread already uses another COM mode, hence the test of init on each way out.
    HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    IFileDialog* dialog = nullptr;
    HRESULT hr = ::CoCreateInstance(
        m_open ? CLSID_FileOpenDialog : CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
        m_open ? IID_IFileOpenDialog : IID_IFileSaveDialog, reinterpret_cast<void**>(&dialog));
    if (FAILED(hr)) {
        if (SUCCEEDED(init)) ::CoUninitialize();
        return runClassic();
    }
    std::vector<COMDLG_FILTERSPEC> specs;
    // Walks the name and pattern pairs up to the empty text at the end. The specs point into
    // m_filter instead of copying it; an empty filter gives no pairs.
    for (const wchar_t* p = m_filter.c_str(); *p;) {
        const wchar_t* name = p;
        p += wcslen(p) + 1;
        if (!*p) break;
        specs.push_back({name, p});
        p += wcslen(p) + 1;
    }
    if (!specs.empty()) {
        dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
        // File type indexes count from 1, so a zero in m_ofn is raised to 1.
        dialog->SetFileTypeIndex(m_ofn.nFilterIndex ? m_ofn.nFilterIndex : 1);
    }
    if (!m_defaultExt.IsEmpty()) dialog->SetDefaultExtension(m_defaultExt);
    CString initial(m_fileBuffer.c_str());
    if (!initial.IsEmpty()) {
        int start = nameStart(initial);
        dialog->SetFileName(initial.Mid(start));
        IShellItem* folder = nullptr;
        // With start at 0 there is no folder part to set. If the folder cannot be resolved, the
        // dialog opens where it would by default.
        if (start > 0 && SUCCEEDED(::SHCreateItemFromParsingName(
                             initial.Left(start - 1), nullptr, IID_IShellItem,
                             reinterpret_cast<void**>(&folder)))) {
            dialog->SetFolder(folder);
            folder->Release();
        }
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // Limits the choice to items with a file system path, which SIGDN_FILESYSPATH needs below.
    options |= FOS_FORCEFILESYSTEM;
    if (m_ofn.Flags & OFN_OVERWRITEPROMPT) options |= FOS_OVERWRITEPROMPT;
    if (m_ofn.Flags & OFN_FILEMUSTEXIST) options |= FOS_FILEMUSTEXIST;
    if (m_ofn.Flags & OFN_PATHMUSTEXIST) options |= FOS_PATHMUSTEXIST;
    if (m_ofn.Flags & OFN_NOCHANGEDIR) options |= FOS_NOCHANGEDIR;
    dialog->SetOptions(options);
    HWND top = nullptr;
    CWnd* owner = CWnd::GetSafeOwner(m_parent, &top);
    INT_PTR result = IDCANCEL;
    // Show also returns a failure code when the user cancels, so result stays IDCANCEL in that
    // case.
    if (SUCCEEDED(dialog->Show(owner->GetSafeHwnd()))) {
        IShellItem* item = nullptr;
        if (SUCCEEDED(dialog->GetResult(&item))) {
            PWSTR path = nullptr;
            if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
                m_path = CString(path);
                lstrcpynW(&m_fileBuffer[0], path, static_cast<int>(m_fileBuffer.size()));
                ::CoTaskMemFree(path);
                result = IDOK;
            }
            item->Release();
        }
    }
    // The dialog has to be released before COM is shut down for this thread.
    dialog->Release();
    if (SUCCEEDED(init)) ::CoUninitialize();
    return result;
}

CString CFileDialog::GetFileName() const { return m_path.Mid(nameStart(m_path)); }

// The text after the last dot, without the dot: "a.tar.gz" gives "gz".
CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot >= 0 ? name.Mid(dot + 1) : CString();
}

// A dot at index 0 does not start an extension here, so ".profile" is returned whole, while
// "a.tar.gz" gives "a.tar".
CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot > 0 ? name.Left(dot) : name;
}

// The separator before the name is left out: "C:\a\b.txt" gives "C:\a", and a bare name gives an
// empty string.
CString CFileDialog::GetFolderPath() const {
    int start = nameStart(m_path);
    return start > 0 ? m_path.Left(start - 1) : CString();
}
