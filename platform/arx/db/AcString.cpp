// Comparison of AcString texts.
#include "AcString.h"

#include <windows.h>

#include <cwchar>

// Both comparisons treat null as empty text; compare goes by character code, compareNoCase by
// locale.
int AcString::compare(const ACHAR* other) const {
    return wcscmp(m_text.c_str(), other ? other : L"");
}

int AcString::compareNoCase(const ACHAR* other) const {
    return lstrcmpiW(m_text.c_str(), other ? other : L"");
}
