// Comparison of AcString texts.
#include "AcString.h"

#include <cwchar>
#include <cwctype>

int AcString::compare(const ACHAR* other) const { return wcscmp(m_text.c_str(), other ? other : L""); }

int AcString::compareNoCase(const ACHAR* other) const
{
    return _wcsicmp(m_text.c_str(), other ? other : L"");
}
