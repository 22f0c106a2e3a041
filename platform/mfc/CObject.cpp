// Run-time class records and the exception base classes.
#include "CObject.h"

#include <cwchar>

// The null base pointer ends the walk in IsDerivedFrom.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr,
                                             nullptr};
const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

// Compares record addresses, not names, and starts with the class itself, so a class counts as
// derived from itself.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)

static BOOL copyMessage(const wchar_t* text, LPWSTR buffer, UINT maxChars) {
    if (!buffer || maxChars == 0) return FALSE;
    // wcsncpy adds no zero when it cuts the text, so the last place is set by hand: with maxChars
    // 4, "Out of memory." becomes "Out".
    std::wcsncpy(buffer, text, maxChars - 1);
    buffer[maxChars - 1] = L'\0';
    return *text != L'\0';
}

// The base class has no text: it stores an empty string and returns FALSE, which makes ReportError
// use its general message.
BOOL CException::GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT helpContext) const {
    if (helpContext) *helpContext = 0;
    copyMessage(L"", buffer, maxChars);
    return FALSE;
}

int CException::ReportError(UINT type, UINT messageId) const {
    wchar_t text[512];
    if (!GetErrorMessage(text, 512)) std::wcscpy(text, L"An unknown error occurred.");
    return ::MessageBoxW(nullptr, text, nullptr, type);
}

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

BOOL CMemoryException::GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT helpContext) const {
    if (helpContext) *helpContext = 0;
    return copyMessage(L"Out of memory.", buffer, maxChars);
}

void AfxThrowMemoryException() {
    // One static object, so nothing is allocated when memory has run out. It is built with
    // autoDelete false, so Delete leaves it alone.
    static CMemoryException theException;
    throw &theException;
}

void AfxThrowUserException() { throw new CUserException; }
