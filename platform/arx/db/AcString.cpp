// Comparison of AcString texts.
#include "AcString.h"

#include <cwchar>
#include <windows.h>

int AcString::compare(const ACHAR* other) const { return wcscmp(m_text.c_str(), other ? other : L""); }

int AcString::compareNoCase(const ACHAR* other) const
{
    return lstrcmpiW(m_text.c_str(), other ? other : L"");
}
