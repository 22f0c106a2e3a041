// File search over FindFirstFileW / FindNextFileW, one entry ahead as MFC's class reads.
#include "CFileFind.h"

// Reads the first match into m_next only. m_current stays unset, so the getters return empty
// values until FindNextFile is called.
BOOL CFileFind::FindFile(LPCWSTR pattern, DWORD) {
    Close();
    CString p(pattern && *pattern ? pattern : L"*.*");
    int slash = std::max(p.ReverseFind(L'\\'), p.ReverseFind(L'/'));
    // FindFirstFileW returns bare names, so the folder part of the pattern is kept for
    // GetFilePath.
    m_root = slash >= 0 ? p.Left(slash) : CString();
    m_find = ::FindFirstFileW(p, &m_next);
    m_hasNext = m_find != INVALID_HANDLE_VALUE;
    return m_hasNext;
}

// With two matches the first call returns TRUE with entry one, the second returns FALSE with entry
// two still readable. A further call returns FALSE and leaves m_current alone.
BOOL CFileFind::FindNextFile() {
    if (!m_hasNext) return FALSE;
    m_current = m_next;
    m_hasCurrent = true;
    m_hasNext = ::FindNextFileW(m_find, &m_next) != 0;
    return m_hasNext;
}

// Can be called repeatedly, since the handle is reset. m_root is kept.
void CFileFind::Close() {
    if (m_find != INVALID_HANDLE_VALUE) ::FindClose(m_find);
    m_find = INVALID_HANDLE_VALUE;
    m_hasNext = m_hasCurrent = false;
}

CString CFileFind::GetFileName() const {
    return m_hasCurrent ? CString(m_current.cFileName) : CString();
}

CString CFileFind::GetFilePath() const {
    if (!m_hasCurrent) return CString();
    return m_root.IsEmpty() ? GetFileName() : m_root + L"\\" + GetFileName();
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const {
    return m_hasCurrent
               ? (static_cast<ULONGLONG>(m_current.nFileSizeHigh) << 32) | m_current.nFileSizeLow
               : 0;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const {
    if (!m_hasCurrent || !time) return FALSE;
    *time = m_current.ftLastWriteTime;
    return TRUE;
}

// Matches exactly "." and ".."; a folder named "..a" does not count.
BOOL CFileFind::IsDots() const {
    if (!m_hasCurrent || !IsDirectory()) return FALSE;
    const wchar_t* n = m_current.cFileName;
    return (n[0] == L'.' && n[1] == 0) || (n[0] == L'.' && n[1] == L'.' && n[2] == 0);
}

// One shared bit is enough; the mask need not match in full.
BOOL CFileFind::MatchesMask(DWORD mask) const {
    return m_hasCurrent && (m_current.dwFileAttributes & mask) != 0;
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const {
    if (!m_hasCurrent) return FALSE;
    time = CTime(m_current.ftLastWriteTime);
    return TRUE;
}
