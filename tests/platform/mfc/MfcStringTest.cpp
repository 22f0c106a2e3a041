// Conformance of CString and its neighbours: formatting by the Windows C runtime's rules in any
// locale, the string operations the module uses, Hungarian text, conversions, exceptions.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdarg>
#include <cwchar>

#include "afxwin.h"

namespace {
// The C runtime's own wide formatting (msvcrt's _vsnwprintf: "%s" is a wide string).
std::wstring runtimeFormat(const wchar_t* format, ...) {
    // Holds at most 511 characters of result. A longer one makes the call below return a negative
    // number, reported as "<overflow>". The string is built from the returned count, so it does
    // not depend on a terminator.
    wchar_t buffer[512];
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(buffer, 511, format, args);
    va_end(args);
    return n < 0 ? std::wstring(L"<overflow>") : std::wstring(buffer, static_cast<size_t>(n));
}
}  // namespace

TEST(CStringFormat, AgreesWithTheRuntime_ForEveryFormatTheModuleUses) {
    const wchar_t* text = L"Gyalogátkelőhely";
    struct Row {
        const char* name;
        CString formatted;
        std::wstring runtime;
        const wchar_t* expected;
    };
    // Arguments are passed on by value, so a CString reaches Format as an object and %s must
    // accept it. The runtime's column gets plain literals instead, as its variadic call needs
    // wchar_t pointers.
    auto fmt = [](auto... a) {
        CString s;
        s.Format(a...);
        return s;
    };
    // Every result is compared with a fixed text and with the runtime's output, so an error shared
    // by both formatters would still show. For example, %f keeps six decimals: 0.7853981 gives
    // 0.785398.
    Row rows[] = {
        {"%s is wide", fmt(L"<%s>", text), runtimeFormat(L"<%s>", text), L"<Gyalogátkelőhely>"},
        {"%s of a CString", fmt(L"%s - %s", CString(L"Morvane"), CString(L"Névjegy")),
         runtimeFormat(L"%s - %s", L"Morvane", L"Névjegy"), L"Morvane - Névjegy"},
        {"%d", fmt(L"%d", -42), runtimeFormat(L"%d", -42), L"-42"},
        {"%u", fmt(L"%u", 4000000000u), runtimeFormat(L"%u", 4000000000u), L"4000000000"},
        {"%lu", fmt(L"%lu ", 1234567ul), runtimeFormat(L"%lu ", 1234567ul), L"1234567 "},
        {"%f", fmt(L"<%f>", 0.7853981), runtimeFormat(L"<%f>", 0.7853981), L"<0.785398>"},
        {"%.2f", fmt(L"%.2f_%.2f_Morvane.dwg", 12.345, -0.5),
         runtimeFormat(L"%.2f_%.2f_Morvane.dwg", 12.345, -0.5), L"12.35_-0.50_Morvane.dwg"},
        {"%X", fmt(L"%X", 0xBEEFu), runtimeFormat(L"%X", 0xBEEFu), L"BEEF"},
        {"%c", fmt(L"%c%c", L'ő', L'Ű'), runtimeFormat(L"%c%c", L'ő', L'Ű'), L"őŰ"},
        {"%%", fmt(L"%d%c", 50, L'%'), runtimeFormat(L"%d%c", 50, L'%'), L"50%"},
        {"literal %%", fmt(L"100%%"), runtimeFormat(L"100%%"), L"100%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.formatted, row.expected);
        EXPECT_EQ(std::wstring(row.formatted.GetString()), row.runtime);
    }
}

TEST(CStringFormat, DecimalPoint_WhateverTheLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The name must be copied before the locale changes, because a later setlocale call may
    // overwrite the storage that old points to.
    std::string saved = old ? old : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "Hungarian_Hungary.1250"), nullptr);
    CString s;
    s.Format(L"%.2f %f", 1.5, 2.25);
    std::wstring plain = runtimeFormat(L"%.2f", 1.5);
    // The locale is process-wide, so it is put back before the checks, and a failure among them
    // cannot leave it switched for other tests.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(plain, L"1,50");  // the locale is in force for the runtime's own calls
    EXPECT_EQ(s, L"1.50 2.250000");
}

TEST(CStringFormat, LongResult_IsNotCut) {
    std::wstring big(5000, L'é');
    CString s;
    s.Format(L"[%s]", big.c_str());
    // 5000 letters and two brackets make 5002, far beyond what a small fixed buffer would hold.
    EXPECT_EQ(s.GetLength(), 5002);
    CString t(L"a");
    t.AppendFormat(L"%d-%s", 7, CString(L"ű"));
    EXPECT_EQ(t, L"a7-ű");
}

TEST(CStringOps, FindReplaceAndPieces) {
    CString path(L"Táblák\\Sub\\$$T1.dwg");
    EXPECT_EQ(path.Find(L'\\'), 6);
    EXPECT_EQ(path.Find(L"Sub"), 7);
    EXPECT_EQ(path.Find(L"x"), -1);
    // The search includes the start index, so starting at 7 passes over the backslash at 6 and
    // finds the one at 10. A start beyond the end finds nothing.
    EXPECT_EQ(path.Find(L'\\', 7), 10);
    EXPECT_EQ(path.Find(L'\\', 99), -1);
    EXPECT_EQ(path.ReverseFind(L'\\'), 10);
    EXPECT_EQ(path.Left(6), L"Táblák");
    EXPECT_EQ(path.Mid(11), L"$$T1.dwg");
    EXPECT_EQ(path.Mid(11, 2), L"$$");
    EXPECT_EQ(path.Right(4), L".dwg");
    // Counts and positions out of range are clamped instead of failing: a negative count gives an
    // empty text, and too large a count gives the whole string.
    EXPECT_EQ(path.Left(-1), L"");
    EXPECT_EQ(path.Mid(100), L"");
    EXPECT_EQ(path.Right(100), path);
    CString key = path;
    EXPECT_EQ(key.Replace(L'\\', L'_'), 2);
    EXPECT_EQ(key, L"Táblák_Sub_$$T1.dwg");
    CString sql(L"it's Peter's");
    // Inserted text is not searched again. Otherwise each doubled quote would match once more and
    // the replacement would never end.
    EXPECT_EQ(sql.Replace(L"'", L"''"), 2);
    EXPECT_EQ(sql, L"it''s Peter''s");
    CString none(L"abc");
    // An empty search text matches nowhere, so the count is 0.
    EXPECT_EQ(none.Replace(L"", L"x"), 0);
    CString name(L"$$T1");
    name.Trim(L'$');
    EXPECT_EQ(name, L"T1");
}

TEST(CStringOps, TrimCaseAndCompare_HungarianLetters) {
    CString s(L" \t Árvíztűrő \r\n");
    s.Trim();
    EXPECT_EQ(s, L"Árvíztűrő");
    CString upper = s;
    upper.MakeUpper();
    EXPECT_EQ(upper, L"ÁRVÍZTŰRŐ");
    CString lower = upper;
    lower.MakeLower();
    EXPECT_EQ(lower, L"árvíztűrő");
    EXPECT_EQ(upper.CompareNoCase(L"árvíztűrő"), 0);
    EXPECT_LT(CString(L"Alma").CompareNoCase(L"körte"), 0);
    EXPECT_GT(CString(L"b").Compare(L"a"), 0);
    // Null compares like an empty string, so any text with characters is greater.
    EXPECT_EQ(CString(L"x").Compare(nullptr), 1);
    CString left(L"  x  ");
    // Trimming changes the object itself as well as returning it, so the next line starts from "x
    // " and has only the right side left to trim.
    EXPECT_EQ(left.TrimLeft(), L"x  ");
    EXPECT_EQ(left.TrimRight(), L"x");
}

TEST(CStringOps, Tokenize_AsMfc) {
    struct Row {
        const char* name;
        const wchar_t* text;
        const wchar_t* delimiters;
        std::vector<std::wstring> tokens;
    } rows[] = {
        {"plain list", L"1000;500;250", L";", {L"1000", L"500", L"250"}},
        {"empty pieces are skipped", L";;1;;2;", L";", {L"1", L"2"}},
        {"several delimiters", L"a, b,c", L", ", {L"a", L"b", L"c"}},
        {"only delimiters", L";;;", L";", {}},
        {"empty text", L"", L";", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CString s(row.text);
        std::vector<std::wstring> got;
        int pos = 0;
        // The end is signalled by pos becoming -1, not by an empty token, so pos is tested after
        // each call and before the token is stored. With ";;1;;2;" the calls give "1", then "2",
        // then an empty string with pos at -1, which is dropped.
        for (CString t = s.Tokenize(row.delimiters, pos); pos != -1;
             t = s.Tokenize(row.delimiters, pos))
            got.emplace_back(t.GetString());
        EXPECT_EQ(got, row.tokens);
    }
}

TEST(CStringOps, BufferAndConversions) {
    CString s;
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"hétfő");
    // Without an argument the length is taken from the terminator that wcscpy wrote, here 5. A
    // length must be set again after writing through the raw pointer.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s, L"hétfő");
    // Asking for a buffer keeps the existing text, so releasing it with length 2 cuts "hétfő" to
    // "hé".
    p = s.GetBuffer(3);
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, L"hé");

    const char* utf8 = "Morvane Befüggesztés / Konzol";
    CString w = CStringFromUtf8(utf8);
    EXPECT_EQ(w, L"Morvane Befüggesztés / Konzol");
    EXPECT_EQ(CStringToUtf8(w), utf8);
    // The converter is a temporary that owns the text, so the pointer is valid only within this
    // statement. U+0151 takes two bytes in UTF-8: C5 carries its upper five bits and 91 its lower
    // six.
    EXPECT_STREQ(static_cast<const char*>(CW2A(L"ő", CP_UTF8)), "\xC5\x91");
    EXPECT_STREQ(static_cast<const wchar_t*>(CA2W("\xC5\x91", CP_UTF8)), L"ő");
    EXPECT_EQ(CStringFromUtf8(nullptr), L"");

    CString insert(L"ac");
    insert.Insert(1, L'b');
    // A position past the end appends: "ac" becomes "abc", then "abcd", and deleting the first
    // character leaves "bcd".
    insert.Insert(99, L"d");
    insert.Delete(0, 1);
    EXPECT_EQ(insert, L"bcd");
    EXPECT_EQ(CString(L'-', 3), L"---");
    // The argument is a set of characters, not a sequence: the span stops at c, the first member
    // of the set to occur.
    EXPECT_EQ(CString(L"abcdef").SpanExcluding(L"dc"), L"ab");
}

TEST(CStringArray, GrowsInsertsAndRemoves) {
    CStringArray a;
    EXPECT_TRUE(a.IsEmpty());
    a.Add(L"Modelltér analizálása");
    a.Add(L"Tábla sorrend ellenőrzése");
    a.InsertAt(1, L"közte");
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[1], L"közte");
    a.RemoveAt(1);
    EXPECT_EQ(a.GetAt(1), L"Tábla sorrend ellenőrzése");
    // Only two elements are left, so removing index 5 changes nothing. Setting index 4 then grows
    // the array to five, with empty strings at 2 and 3.
    a.RemoveAt(5);
    a.SetAtGrow(4, L"ötödik");
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a[3], L"");
    CStringArray b;
    b.Copy(a);
    b.Append(a);
    // Copy replaces the contents and Append adds five more, so ten elements end at index 9.
    EXPECT_EQ(b.GetUpperBound(), 9);
}

TEST(CException, ErrorMessage_FitsTheCallersBuffer) {
    try {
        AfxThrowMemoryException();
    } catch (CException* e) {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
        wchar_t small[4] = {L'x', L'x', L'x', L'x'};
        // A short buffer still counts as success: three characters and the terminator fit into
        // four places.
        EXPECT_TRUE(e->GetErrorMessage(small, 4));
        EXPECT_STREQ(small, L"Out");
        wchar_t whole[64];
        EXPECT_TRUE(e->GetErrorMessage(whole, 64));
        EXPECT_STREQ(whole, L"Out of memory.");
        // These exceptions are caught by pointer, so the handler has to release the object, and
        // only after its last use.
        e->Delete();
    }
    try {
        AfxThrowUserException();
    } catch (CException* e) {
        wchar_t text[16] = L"sentinel";
        // This exception carries no message: the call reports FALSE and also empties the buffer,
        // so the old text cannot be taken for an error message.
        EXPECT_FALSE(e->GetErrorMessage(text, 16));
        EXPECT_STREQ(text, L"");
        EXPECT_FALSE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
        e->Delete();
    }
}

TEST(DataExchangeNumbers, RealsUseADecimalPoint) {
    // The whole text must be a number, apart from blanks around it. A decimal comma, trailing
    // letters or an empty text are refused, not read in part: "3.5x" does not give 3.5.
    struct Row {
        const wchar_t* text;
        bool ok;
        double value;
    } rows[] = {{L"2.5", true, 2.5}, {L" -0.125 ", true, -0.125}, {L"1e3", true, 1000},
                {L"2,5", false, 0},  {L"abc", false, 0},          {L"", false, 0},
                {L"3.5x", false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(CStringToUtf8(row.text));
        // The start value shows that a refused text leaves the output untouched: after "2,5" v is
        // still -77, not 0 or 2.
        double v = -77;
        EXPECT_EQ(afxParseReal(row.text, &v), row.ok);
        EXPECT_DOUBLE_EQ(v, row.ok ? row.value : -77);
    }
    // Formatting gives the short form, without the digits that binary storage would add to 0.1 or
    // trailing zeros.
    EXPECT_EQ(afxFormatReal(0.1), L"0.1");
    EXPECT_EQ(afxFormatReal(1250.75), L"1250.75");
}
