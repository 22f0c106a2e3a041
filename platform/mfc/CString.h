// CString: a wide string with MFC's operations. Format follows the Windows C runtime's rules
// ("%s" is a wide string) and always writes a decimal point, whatever the locale.
#pragma once
#include <string>
#include <utility>

#include "AfxTypes.h"

// Wraps one std::wstring, which holds the whole state, and gives it MFC's calls for editing,
// searching and formatting. Format turns CString arguments into text pointers through the
// formatArg overloads and then hands the list to the variadic formatRaw; AppendFormat builds its
// text in a temporary first. CW2A and CA2W convert between wide and multibyte text and own the
// result, and the UTF-8 helpers use the same two conversion functions. A pointer taken from a
// CString or a converter stays valid only while that object lives and its text is unchanged.
class CString;

namespace afx_detail {
// CString arguments of Format become their text pointers, so that "%s" gets what it expects
// instead of an object passed through "...".
template <typename T>
inline T&& formatArg(T&& v) {
    // Other arguments pass through with their type and value category intact, because T deduces to
    // a reference for an lvalue.
    return std::forward<T>(v);
}
const wchar_t* formatArg(const CString& s);
// The non-const and rvalue overloads are needed because the template's T&& matches such arguments
// more closely than const CString& does and would win overload resolution.
const wchar_t* formatArg(CString& s);
// The pointer into a temporary lasts through the call: temporaries live until the end of the full
// expression that contains it.
const wchar_t* formatArg(CString&& s);
}  // namespace afx_detail

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    // A MAKEINTRESOURCE pointer loads that string of the resource module, as MFC does.
    CString(const wchar_t* s);
    CString(const wchar_t* s, int length);
    CString(const char* s);  // ANSI code page
    // A repeat of zero or less gives an empty string; a negative count would otherwise convert to
    // a huge unsigned length. CString(L'-', 3) holds "---".
    CString(wchar_t ch, int repeat = 1) : m_str(repeat > 0 ? repeat : 0, ch) {}
    CString(const std::wstring& s) : m_str(s) {}
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const wchar_t* s);
    CString& operator=(const char* s) { return *this = CString(s); }
    CString& operator=(wchar_t ch) {
        m_str.assign(1, ch);
        return *this;
    }

    // Counts wchar_t units, so on Windows a character outside the basic plane, stored as a
    // surrogate pair, counts as two.
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // at() throws std::out_of_range outside the text; a negative i becomes a huge size_t and fails
    // the same check. The position of the terminator is refused too: in "abc" the last valid index
    // is 2.
    wchar_t GetAt(int i) const { return m_str.at(static_cast<size_t>(i)); }
    void SetAt(int i, wchar_t ch) { m_str.at(static_cast<size_t>(i)) = ch; }
    wchar_t operator[](int i) const { return GetAt(i); }
    const wchar_t* GetString() const { return m_str.c_str(); }
    operator const wchar_t*() const { return m_str.c_str(); }
    const std::wstring& str() const { return m_str; }

    CString& operator+=(const CString& s) {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(const wchar_t* s) {
        // A null pointer appends nothing; std::wstring itself would read through it.
        if (s) m_str += s;
        return *this;
    }
    CString& operator+=(wchar_t ch) {
        m_str += ch;
        return *this;
    }
    void Append(const wchar_t* s) { *this += s; }
    void AppendChar(wchar_t ch) { m_str += ch; }

    int Compare(const wchar_t* s) const;
    // Ordinal, ignoring case for every letter (Hungarian "Á" equals "á").
    int CompareNoCase(const wchar_t* s) const;
    int Collate(const wchar_t* s) const;
    int CollateNoCase(const wchar_t* s) const;

    int Find(wchar_t ch, int start = 0) const;
    int Find(const wchar_t* sub, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(const wchar_t* chars) const;
    int Replace(wchar_t oldCh, wchar_t newCh);
    int Replace(const wchar_t* oldText, const wchar_t* newText);
    int Remove(wchar_t ch);
    int Insert(int index, wchar_t ch);
    int Insert(int index, const wchar_t* s);
    int Delete(int index, int count = 1);

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const wchar_t* chars) const;
    CString SpanExcluding(const wchar_t* chars) const;
    // MFC's Tokenize: skips leading delimiters; after the last token returns empty text and
    // sets start to -1.
    CString Tokenize(const wchar_t* delimiters, int& start) const;

    CString& Trim();
    CString& Trim(wchar_t ch);
    CString& Trim(const wchar_t* chars);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t ch);
    CString& TrimLeft(const wchar_t* chars);
    CString& TrimRight();
    CString& TrimRight(wchar_t ch);
    CString& TrimRight(const wchar_t* chars);
    CString& MakeLower();
    CString& MakeUpper();
    CString& MakeReverse();

    template <typename... Args>
    void Format(const wchar_t* format, Args&&... args) {
        // formatRaw cannot check types, so the remaining arguments must match their format codes
        // in kind and size.
        formatRaw(format, afx_detail::formatArg(std::forward<Args>(args))...);
    }
    template <typename... Args>
    void Format(UINT formatId, Args&&... args) {
        CString format;
        // When the id has no string, this object keeps its old text. GetString() selects the
        // overload that takes a pointer.
        if (format.LoadString(formatId)) Format(format.GetString(), std::forward<Args>(args)...);
    }
    template <typename... Args>
    void AppendFormat(const wchar_t* format, Args&&... args) {
        // The text is built apart from this object, so an argument that points into this string
        // stays valid while it is read.
        CString s;
        s.Format(format, std::forward<Args>(args)...);
        *this += s;
    }
    void FormatV(const wchar_t* format, va_list args);
    void AppendFormatV(const wchar_t* format, va_list args);

    // From the string table of the resource module (AfxGetResourceHandle); false when absent.
    BOOL LoadString(UINT id);
    BOOL LoadString(HINSTANCE instance, UINT id);

    // Writable storage of at least minLength characters; ReleaseBuffer(-1) takes the length
    // up to the first zero.
    wchar_t* GetBuffer(int minLength = 0);
    wchar_t* GetBufferSetLength(int length);
    // Writing through the raw pointer does not move the length that std::wstring keeps, so call
    // this after the write and before other use of the string.
    void ReleaseBuffer(int newLength = -1);
    // Reserves capacity and leaves the length alone. length must not be negative, since it is
    // converted to an unsigned size.
    void Preallocate(int length) { m_str.reserve(static_cast<size_t>(length)); }

    friend CString operator+(const CString& a, const CString& b) {
        // Uses the std::wstring constructor, so text with embedded zeros is kept whole.
        return CString(a.m_str + b.m_str);
    }
    friend CString operator+(const CString& a, const wchar_t* b) {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const wchar_t* a, const CString& b) {
        // The left operand goes through the pointer constructor, so a MAKEINTRESOURCE value is
        // loaded here; a pointer on the right is read as text by operator+=.
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const CString& a, wchar_t b) {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(wchar_t a, const CString& b) {
        CString r(a);
        r += b;
        return r;
    }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    // The overloads with a pointer on one side keep the comparison from being ambiguous with the
    // built-in pointer comparison, which the implicit conversion to const wchar_t* would also
    // allow.
    friend bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
    friend bool operator==(const wchar_t* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
    friend bool operator!=(const wchar_t* a, const CString& b) { return !(b == a); }
    // Orders by character code without regard to locale: "Z" (0x5A) comes before "a" (0x61).
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }
    friend bool operator>(const CString& a, const CString& b) { return a.m_str > b.m_str; }

private:
    void formatRaw(const wchar_t* format, ...);
    std::wstring m_str;
};

// Defined after the class because GetString needs the complete type.
inline const wchar_t* afx_detail::formatArg(const CString& s) { return s.GetString(); }
inline const wchar_t* afx_detail::formatArg(CString& s) { return s.GetString(); }
inline const wchar_t* afx_detail::formatArg(CString&& s) { return s.GetString(); }

typedef CString CStringW;

// UTF-8 (or any code page) conversions in the manner of MFC's CW2A / CA2W.
std::string afxWideToMultiByte(const wchar_t* s, UINT codePage);
std::wstring afxMultiByteToWide(const char* s, UINT codePage);

// Owns the converted text. In f(CW2A(s)) the pointer is good until the call returns; one kept from
// a temporary after that statement dangles.
class CW2A {
public:
    explicit CW2A(const wchar_t* s, UINT codePage = CP_ACP)
        : m_s(afxWideToMultiByte(s, codePage)) {}
    operator const char*() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }

private:
    std::string m_s;
};

// The reverse conversion, with the same lifetime rule. The explicit constructor keeps narrow text
// from being converted unnoticed.
class CA2W {
public:
    explicit CA2W(const char* s, UINT codePage = CP_ACP) : m_s(afxMultiByteToWide(s, codePage)) {}
    operator const wchar_t*() const { return m_s.c_str(); }

private:
    std::wstring m_s;
};

typedef CW2A CT2A;
typedef CA2W CA2T;

// The CString goes in as a bare pointer without a length, so text after an embedded zero is not
// converted.
inline std::string CStringToUtf8(const CString& s) { return afxWideToMultiByte(s, CP_UTF8); }
inline CString CStringFromUtf8(const char* s) { return CString(afxMultiByteToWide(s, CP_UTF8)); }
