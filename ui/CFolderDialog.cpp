// The folder picker of the library folders pane.
#include "CFolderDialog.h"

namespace {
// Runs the shell's folder browser: the constructor fills one BROWSEINFOW, DoModal opens the
// browser with it, and the shell calls BrowseCallbackProc while the window is open. That callback
// gets the object back from lParam and hands over to OnBrowseMessage, which picks the virtual
// handler. DoModal and OnSelChanged share m_pathBuffer and both set m_chosenFolder.
constexpr int kStatusLength = 35;
}

CFolderDialog::CFolderDialog(LPCWSTR initialFolder, LPCWSTR title, UINT flags, CWnd* parent)
    : m_initialFolder(initialFolder ? initialFolder : L"") {
    m_browseInfo.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
    m_browseInfo.pidlRoot = nullptr;
    m_browseInfo.pszDisplayName = m_displayName;
    m_browseInfo.lpszTitle = title;
    // The status line that the handlers write to exists only with this flag, so it is added
    // whatever the caller passes.
    m_browseInfo.ulFlags = flags | BIF_STATUSTEXT;
    m_browseInfo.lpfn = &CFolderDialog::BrowseCallbackProc;
    m_browseInfo.lParam = reinterpret_cast<LPARAM>(this);
}

INT_PTR CFolderDialog::DoModal() {
    m_chosenFolder = m_initialFolder;
    LPITEMIDLIST item = ::SHBrowseForFolderW(&m_browseInfo);
    if (item == nullptr) return IDCANCEL;
    INT_PTR result = IDCANCEL;
    // An item without a file-system path fails here and leaves the result at IDCANCEL.
    if (::SHGetPathFromIDListW(item, m_pathBuffer)) {
        m_chosenFolder = m_pathBuffer;
        result = IDOK;
    }
    // The caller owns the returned item list and gives it back through the shell's allocator,
    // whichever result was reached.
    IMalloc* allocator = nullptr;
    if (SUCCEEDED(::SHGetMalloc(&allocator)) && allocator != nullptr) {
        allocator->Free(item);
        allocator->Release();
    }
    return result;
}

CString CFolderDialog::ShortenForStatus(const CString& text) {
    if (text.GetLength() <= kStatusLength) return text;
    // A path of 40 characters becomes its first 35 and three dots, 38 in all.
    return text.Left(kStatusLength) + L"...";
}

int CALLBACK CFolderDialog::BrowseCallbackProc(HWND window, UINT message, LPARAM param,
                                               LPARAM data) {
    if (auto* self = reinterpret_cast<CFolderDialog*>(data))
        self->OnBrowseMessage(window, message, param);
    return 0;
}

void CFolderDialog::OnBrowseMessage(HWND window, UINT message, LPARAM param) {
    m_browserWindow = window;
    if (message == BFFM_INITIALIZED)
        OnInitialized();
    else if (message == BFFM_SELCHANGED)
        OnSelChanged(reinterpret_cast<LPCITEMIDLIST>(param));
}

void CFolderDialog::OnInitialized() {
    ::SendMessageW(m_browserWindow, BFFM_SETSELECTIONW, TRUE,
                   reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(m_initialFolder)));
    const CString status = ShortenForStatus(m_initialFolder);
    ::SendMessageW(m_browserWindow, BFFM_SETSTATUSTEXTW, 0,
                   reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(status)));
}

void CFolderDialog::OnSelChanged(LPCITEMIDLIST item) {
    if (item == nullptr || !::SHGetPathFromIDListW(item, m_pathBuffer)) return;
    m_chosenFolder = m_pathBuffer;
    const CString status = ShortenForStatus(m_chosenFolder);
    ::SendMessageW(m_browserWindow, BFFM_SETSTATUSTEXTW, 0,
                   reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(status)));
}
