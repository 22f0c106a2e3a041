// CString operations over std::wstring, formatting through the C runtime in the "C" locale.
#include "CString.h"

#include <locale.h>

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <vector>

HINSTANCE AfxGetResourceHandle();

namespace {
const wchar_t kWhitespace[] = L" \t\r\n\v\f";

// Created on first use and kept for the life of the program. The "C" locale gives a decimal point
// in formatted numbers whatever the user's settings are.
_locale_t cLocale() {
    static _locale_t locale = _create_locale(LC_ALL, "C");
    return locale;
}

// wcschr also finds the zero that ends chars, so the last test keeps a zero inside the string from
// counting as a match.
bool contains(const wchar_t* chars, wchar_t ch) { return chars && std::wcschr(chars, ch) && ch; }
}  // namespace

std::string afxWideToMultiByte(const wchar_t* s, UINT codePage) {
    if (!s || !*s) return {};
    // The first call only measures. Because the length is given as -1, n includes the final zero,
    // which the resize below takes off again: "é" in UTF-8 gives n = 3 and a result of two bytes.
    int n = ::WideCharToMultiByte(codePage, 0, s, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(codePage, 0, s, -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

std::wstring afxMultiByteToWide(const char* s, UINT codePage) {
    if (!s || !*s) return {};
    // Measured in the same way as above, with the final zero counted in n and removed after the
    // conversion.
    int n = ::MultiByteToWideChar(codePage, 0, s, -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, 0, s, -1, &out[0], n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

CString::CString(const wchar_t* s) {
    // A value from MAKEINTRESOURCE is a number and not an address, so it must be recognised before
    // it is read as text. If the resource cannot be loaded, the string stays empty.
    if (s && IS_INTRESOURCE(s))
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(s)));
    else if (s)
        m_str = s;
}

// Copies exactly length characters, zeros included, so s must hold that many.
CString::CString(const wchar_t* s, int length) {
    if (s && length > 0) m_str.assign(s, static_cast<size_t>(length));
}

CString::CString(const char* s) : m_str(afxMultiByteToWide(s, CP_ACP)) {}

// Resource numbers are understood by the constructor only; here s must point to real text or be
// null, which clears the string.
CString& CString::operator=(const wchar_t* s) {
    if (s)
        m_str = s;
    else
        m_str.clear();
    return *this;
}

int CString::Compare(const wchar_t* s) const {
    int r = std::wcscmp(m_str.c_str(), s ? s : L"");
    // Reduced to -1, 0 or 1, as wcscmp promises only the sign.
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CString::CompareNoCase(const wchar_t* s) const {
    int r = ::CompareStringOrdinal(m_str.c_str(), -1, s ? s : L"", -1, TRUE);
    // The call returns 1, 2 or 3 for less, equal or greater, so taking off CSTR_EQUAL gives -1, 0
    // or 1. Zero means failure, and then the comparison that heeds case decides.
    return r == 0 ? Compare(s) : r - CSTR_EQUAL;
}

// Orders by the user's locale, so the result can differ from Compare and between machines.
int CString::Collate(const wchar_t* s) const {
    return ::CompareStringW(LOCALE_USER_DEFAULT, 0, m_str.c_str(), -1, s ? s : L"", -1) -
           CSTR_EQUAL;
}

int CString::CollateNoCase(const wchar_t* s) const {
    return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_str.c_str(), -1, s ? s : L"",
                            -1) -
           CSTR_EQUAL;
}

int CString::Find(wchar_t ch, int start) const {
    if (start < 0 || start >= GetLength()) return -1;
    size_t i = m_str.find(ch, static_cast<size_t>(start));
    return i == std::wstring::npos ? -1 : static_cast<int>(i);
}

int CString::Find(const wchar_t* sub, int start) const {
    // Unlike the search for one character, start may equal the length, where an empty sub is still
    // found.
    if (!sub || start < 0 || start > GetLength()) return -1;
    size_t i = m_str.find(sub, static_cast<size_t>(start));
    return i == std::wstring::npos ? -1 : static_cast<int>(i);
}

int CString::ReverseFind(wchar_t ch) const {
    size_t i = m_str.rfind(ch);
    return i == std::wstring::npos ? -1 : static_cast<int>(i);
}

int CString::FindOneOf(const wchar_t* chars) const {
    if (!chars || !*chars) return -1;
    size_t i = m_str.find_first_of(chars);
    return i == std::wstring::npos ? -1 : static_cast<int>(i);
}

int CString::Replace(wchar_t oldCh, wchar_t newCh) {
    int n = 0;
    for (wchar_t& c : m_str)
        if (c == oldCh) c = newCh, ++n;
    return n;
}

// Returns the number of replacements. The search goes on behind the inserted text, so replacing
// "a" with "aa" in "aba" ends with "aabaa" and 2, and new text is not replaced again.
int CString::Replace(const wchar_t* oldText, const wchar_t* newText) {
    if (!oldText || !*oldText) return 0;
    // Working on copies keeps both texts valid even if they point into this string.
    std::wstring from(oldText), to(newText ? newText : L"");
    int n = 0;
    for (size_t i = m_str.find(from); i != std::wstring::npos;
         i = m_str.find(from, i + to.size())) {
        m_str.replace(i, from.size(), to);
        ++n;
    }
    return n;
}

int CString::Remove(wchar_t ch) {
    size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, wchar_t ch) {
    // An index out of range inserts at the nearer end instead of failing.
    index = std::clamp(index, 0, GetLength());
    m_str.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const wchar_t* s) {
    index = std::clamp(index, 0, GetLength());
    if (s) m_str.insert(static_cast<size_t>(index), s);
    return GetLength();
}

int CString::Delete(int index, int count) {
    // The count is not reduced for a negative index: Delete(-2, 3) removes the first three
    // characters. A count past the end stops at the end.
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength())
        m_str.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString CString::Left(int count) const {
    return CString(m_str.substr(0, static_cast<size_t>(std::clamp(count, 0, GetLength()))));
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_str.substr(m_str.size() - static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    // Limited after first is, so the range stays inside the text: Mid(3, 10) on "hello" gives
    // "lo".
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const wchar_t* chars) const {
    return Left(static_cast<int>(std::wcsspn(m_str.c_str(), chars ? chars : L"")));
}

CString CString::SpanExcluding(const wchar_t* chars) const {
    return Left(static_cast<int>(std::wcscspn(m_str.c_str(), chars ? chars : L"")));
}

// Callers pass start = 0 and go on until it becomes -1. Runs of delimiters are skipped, so "a,,b"
// gives "a" with start 2, then "b" with start 5, then an empty string with start -1.
CString CString::Tokenize(const wchar_t* delimiters, int& start) const {
    if (start < 0) return CString();
    // Without delimiters the rest of the text is one token; the next call then ends the walk.
    if (!delimiters || !*delimiters) {
        if (start < GetLength()) {
            CString all = Mid(start);
            start = GetLength();
            return all;
        }
        start = -1;
        return CString();
    }
    size_t from = m_str.find_first_not_of(delimiters, static_cast<size_t>(start));
    if (from == std::wstring::npos || static_cast<int>(from) >= GetLength()) {
        start = -1;
        return CString();
    }
    size_t to = m_str.find_first_of(delimiters, from);
    if (to == std::wstring::npos) to = m_str.size();
    // This may lie one past the length, which the next search answers with npos and so with -1.
    start = static_cast<int>(to) + 1;
    return CString(m_str.substr(from, to - from));
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const wchar_t* chars) { return TrimRight(chars).TrimLeft(chars); }
CString& CString::TrimLeft() { return TrimLeft(kWhitespace); }
CString& CString::TrimRight() { return TrimRight(kWhitespace); }

CString& CString::TrimLeft(wchar_t ch) {
    const wchar_t chars[2] = {ch, 0};
    return TrimLeft(chars);
}

CString& CString::TrimRight(wchar_t ch) {
    const wchar_t chars[2] = {ch, 0};
    return TrimRight(chars);
}

CString& CString::TrimLeft(const wchar_t* chars) {
    size_t i = 0;
    while (i < m_str.size() && contains(chars, m_str[i])) ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimRight(const wchar_t* chars) {
    size_t n = m_str.size();
    while (n > 0 && contains(chars, m_str[n - 1])) --n;
    m_str.resize(n);
    return *this;
}

CString& CString::MakeLower() {
    // The length is passed explicitly, so the whole buffer is converted even if it holds zeros.
    if (!m_str.empty()) ::CharLowerBuffW(&m_str[0], static_cast<DWORD>(m_str.size()));
    return *this;
}

CString& CString::MakeUpper() {
    if (!m_str.empty()) ::CharUpperBuffW(&m_str[0], static_cast<DWORD>(m_str.size()));
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

// The old text is cleared before the arguments are read, so they must not point into this string.
void CString::FormatV(const wchar_t* format, va_list args) {
    m_str.clear();
    AppendFormatV(format, args);
}

void CString::AppendFormatV(const wchar_t* format, va_list args) {
    if (!format) return;
    // The runtime's _vsnwprintf_l returns -1 when the buffer is too small; grow and retry.
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list copy;
        // Formatting uses up the argument list, so each try needs its own copy.
        va_copy(copy, args);
        int n = _vsnwprintf_l(buffer.data(), buffer.size() - 1, format, cLocale(), copy);
        va_end(copy);
        // A result that exactly fills the offered space is tried again too, so the first round
        // accepts at most 254 characters.
        if (n >= 0 && static_cast<size_t>(n) < buffer.size() - 1) {
            m_str.append(buffer.data(), static_cast<size_t>(n));
            return;
        }
        // Ends the retries for a format that fails at every size; nothing is appended then.
        if (buffer.size() > (64u << 20)) return;
        buffer.resize(buffer.size() * 4);
    }
}

void CString::formatRaw(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

BOOL CString::LoadString(UINT id) { return LoadString(AfxGetResourceHandle(), id); }

BOOL CString::LoadString(HINSTANCE instance, UINT id) {
    // With a zero buffer size LoadStringW hands out a read-only pointer to the resource text,
    // which is not zero-terminated; the returned length bounds it.
    const wchar_t* text = nullptr;
    int n = ::LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
    // Zero means a missing or an empty resource; the string keeps its old text in both cases.
    if (n <= 0 || !text) return FALSE;
    m_str.assign(text, static_cast<size_t>(n));
    return TRUE;
}

// Makes room for at least minLength characters and never shortens the text. Added places are zeros
// and count as length until ReleaseBuffer is called. The pointer holds only until the string is
// next changed.
wchar_t* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) m_str.resize(static_cast<size_t>(minLength));
    m_str.reserve(m_str.size() + 1);
    return &m_str[0];
}

wchar_t* CString::GetBufferSetLength(int length) {
    m_str.resize(static_cast<size_t>(std::max(length, 0)));
    return &m_str[0];
}

// Ends direct writing begun with GetBuffer. A negative length cuts the text at its first zero;
// otherwise the given length is used, so zeros inside are kept and a longer length is filled up
// with zeros.
void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0)
        m_str.resize(std::wcslen(m_str.c_str()));
    else
        m_str.resize(static_cast<size_t>(newLength));
}
