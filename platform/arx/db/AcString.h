// The SDK's text class, as far as the database and its callers use it: a wide string with the
// SDK's accessor names.
#pragma once
#include <string>

#include "AdeskTypes.h"

// Holds its text in one std::wstring, so copies are independent and the buffer goes with the
// object. Null input counts as empty text in the constructor and in assignment, and adds nothing
// on append. The pointers it hands out lead into that buffer and hold only until the string is
// changed or destroyed.
class AcString {
public:
    AcString() = default;
    AcString(const ACHAR* text) : m_text(text ? text : L"") {}
    AcString(const std::wstring& text) : m_text(text) {}
    AcString(std::wstring&& text) : m_text(std::move(text)) {}

    const ACHAR* kACharPtr() const { return m_text.c_str(); }
    const ACHAR* constPtr() const { return m_text.c_str(); }
    // Lets the string stand where a plain pointer is expected. A variadic call makes no such
    // conversion, so kACharPtr() is needed there.
    operator const ACHAR*() const { return m_text.c_str(); }
    unsigned length() const { return static_cast<unsigned>(m_text.size()); }
    bool isEmpty() const { return m_text.empty(); }
    AcString& setEmpty() {
        m_text.clear();
        return *this;
    }
    // Negative, zero or positive as in wcscmp; compareNoCase ignores case.
    int compare(const ACHAR* other) const;
    int compareNoCase(const ACHAR* other) const;

    AcString& operator=(const ACHAR* text) {
        m_text = text ? text : L"";
        return *this;
    }
    AcString& operator+=(const AcString& other) {
        m_text += other.m_text;
        return *this;
    }
    AcString& operator+=(const ACHAR* text) {
        if (text) m_text += text;
        return *this;
    }
    AcString operator+(const AcString& other) const { return AcString(m_text + other.m_text); }
    bool operator==(const AcString& other) const { return m_text == other.m_text; }
    bool operator!=(const AcString& other) const { return m_text != other.m_text; }
    bool operator==(const ACHAR* other) const { return compare(other) == 0; }
    bool operator!=(const ACHAR* other) const { return compare(other) != 0; }
    // Orders by character code, not by dictionary rules: "Z" sorts before "a".
    bool operator<(const AcString& other) const { return m_text < other.m_text; }

    const std::wstring& str() const { return m_text; }

private:
    std::wstring m_text;
};
