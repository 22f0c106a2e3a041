// Handle text: upper-case hexadecimal, as drawings and the module print and parse handles.
#include "AcDbObjectId.h"

#include <cwchar>

// Converts handles between a 64-bit value and hexadecimal text; both directions finish in a local
// first, so a failed parse leaves the handle null.
AcDbHandle::AcDbHandle(const ACHAR* text) {
    if (text == nullptr || *text == 0) return;
    Adesk::UInt64 value = 0;
    int digits = 0;
    for (const ACHAR* p = text; *p; ++p, ++digits) {
        int d;
        if (*p >= L'0' && *p <= L'9')
            d = *p - L'0';
        else if (*p >= L'A' && *p <= L'F')
            d = *p - L'A' + 10;
        else if (*p >= L'a' && *p <= L'f')
            d = *p - L'a' + 10;
        else
            return;
        // A 17th digit would push the first out of the 64 bits; leading zeros count too.
        if (digits >= 16) return;
        value = (value << 4) | static_cast<Adesk::UInt64>(d);
    }
    m_value = value;
}

bool AcDbHandle::getIntoAsciiBuffer(ACHAR* buffer, size_t bufferLength) const {
    if (buffer == nullptr) return false;
    wchar_t text[20];
    const int n = swprintf(text, 20, L"%llX", static_cast<unsigned long long>(m_value));
    // n leaves out the terminator, so 0x1F prints as "1F" and needs room for 3 characters.
    if (n < 0 || static_cast<size_t>(n) + 1 > bufferLength) return false;
    wmemcpy(buffer, text, static_cast<size_t>(n) + 1);
    return true;
}
