// The script format as the editor reads it, and the point syntax of typed answers.
#include <gtest/gtest.h>

#include <vector>

#include "AcEdHost.h"
#include "ed.h"

namespace {

// Turns a token into one string so that whole token lists can be compared and printed. The "expr:"
// prefix keeps a bracketed expression apart from typed text with the same characters, and the end
// and Escape tokens are shown without their text.
std::wstring describe(const AcEdInputToken& t) {
    if (t.kind == AcEdInputToken::kEnd) return L"<end>";
    if (t.kind == AcEdInputToken::kCancel) return L"<esc>";
    return (t.expression ? L"expr:" : L"") + t.text;
}

std::vector<std::wstring> tokens(const std::wstring& text, AcEdInputMode mode) {
    AcEdScriptInput in(text);
    std::vector<std::wstring> out;
    // The limit ends the test even if the reader never reports the end. The longest row needs four
    // tokens, so 20 doesn't cut off an expected one.
    for (int i = 0; i < 20; ++i) {
        AcEdInputToken t = in.next(mode);
        // Stored before the end is checked, so "<end>" is part of the result and each row also
        // proves that nothing comes after its last token.
        out.push_back(describe(t));
        if (t.kind == AcEdInputToken::kEnd) break;
    }
    return out;
}

}  // namespace

// In word mode a space or line end closes the token and is consumed with it. In "A  \n" the first
// space closes A, and the second space and the line end then close one empty token each. "\r\n"
// must count as one end, or an empty token would appear after each line.
TEST(EdScriptInput, Tokens_AsTheEditorReadsAScript) {
    using M = AcEdInputMode;
    struct Row {
        const char* name;
        std::wstring text;
        M mode;
        std::vector<std::wstring> expected;
    } rows[] = {
        {"space and line end are Enter", L"A B\nC", M::kWord, {L"A", L"B", L"C", L"<end>"}},
        {"a text prompt keeps spaces", L"A B\nC", M::kLine, {L"A B", L"C", L"<end>"}},
        {"each space is one Enter", L"A  \n", M::kWord, {L"A", L"", L"", L"<end>"}},
        {"CRLF is a line end", L"A\r\nB\r\n", M::kWord, {L"A", L"B", L"<end>"}},
        {"^C is Escape, its line end goes with it",
         L"^C\nX ",
         M::kWord,
         {L"<esc>", L"X", L"<end>"}},
        {"^C inside a word drops the typed part",
         L"ab^Ccd ",
         M::kWord,
         {L"<esc>", L"cd", L"<end>"}},
        {"comment lines are skipped",
         L"; a comment\nX\n;another\nY",
         M::kWord,
         {L"X", L"Y", L"<end>"}},
        {"a ; inside a line is text", L"A;B ", M::kWord, {L"A;B", L"<end>"}},
        {"expression with spaces and a paren in a string",
         L"(command \"A B\" \")\") X",
         M::kWord,
         {L"expr:(command \"A B\" \")\")", L"X", L"<end>"}},
        {"nested expression across lines",
         L"(a (b\nc))\nX",
         M::kWord,
         {L"expr:(a (b\nc))", L"X", L"<end>"}},
        {"Hungarian text",
         L"Gyalogátkelő Kerékpárúton\n",
         M::kLine,
         {L"Gyalogátkelő Kerékpárúton", L"<end>"}},
        {"empty script", L"", M::kWord, {L"<end>"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(tokens(r.text, r.mode), r.expected);
    }
}

// The callback refills the reader whenever its text is used up: "A " first, then "B C\n", then
// "D\n". The third request returns false, and only that produces the end token.
TEST(EdScriptInput, MoreText_IsAskedForWhenTheTextRunsOut) {
    std::vector<std::wstring> lines = {L"B C\n", L"D\n"};
    // Captured by reference together with the lines, so both must outlive the reader. The index
    // moves on by one for each refill.
    size_t next = 0;
    AcEdScriptInput in(L"A ", [&](std::wstring& more) {
        if (next >= lines.size()) return false;
        more = lines[next++];
        return true;
    });
    std::vector<std::wstring> got;
    for (AcEdInputToken t = in.next(AcEdInputMode::kWord); t.kind != AcEdInputToken::kEnd;
         t = in.next(AcEdInputMode::kWord))
        got.push_back(t.text);
    EXPECT_EQ(got, (std::vector<std::wstring>{L"A", L"B", L"C", L"D"}));
}

// Relative forms add to the last point in all three axes, so "@1,2" keeps its z of 5, while the
// absolute "1,2" gets z 0. Polar forms are distance<degrees: "2<90" is 0,2. Hexadecimal and "inf"
// have rows because the standard string-to-double functions accept both, and the parser must not.
TEST(EdInput, ParsePoint_TypedForms) {
    const ads_point last = {10, 20, 5};
    struct Row {
        const char* name;
        std::wstring text;
        bool ok;
        double x, y, z;
    } rows[] = {
        {"2D point has z 0", L"1,2", true, 1, 2, 0},
        {"3D point", L"1.5,-2,3", true, 1.5, -2, 3},
        {"relative to the last point", L"@1,2", true, 11, 22, 5},
        {"@ alone is the last point", L"@", true, 10, 20, 5},
        {"polar from the origin", L"2<90", true, 0, 2, 0},
        {"relative polar", L"@2<0", true, 12, 20, 5},
        {"a number alone is no point", L"5", false, 0, 0, 0},
        {"four coordinates", L"1,2,3,4", false, 0, 0, 0},
        {"text", L"abc", false, 0, 0, 0},
        {"comma as decimal sign", L"1,5,", false, 0, 0, 0},
        {"empty coordinate", L",2", false, 0, 0, 0},
        {"hexadecimal", L"0x10,2", false, 0, 0, 0},
        {"infinity", L"inf,2", false, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // No expected coordinate is -99, so the value shows whether a refused text has touched the
        // result.
        ads_point pt = {-99, -99, -99};
        EXPECT_EQ(acedHostParsePoint(r.text, last, pt), r.ok);
        if (r.ok) {
            // Polar points go through sine and cosine, where the cosine of 90 degrees comes out as
            // a tiny nonzero number.
            EXPECT_NEAR(pt[X], r.x, 1e-12);
            EXPECT_NEAR(pt[Y], r.y, 1e-12);
            EXPECT_NEAR(pt[Z], r.z, 1e-12);
        } else {
            EXPECT_EQ(pt[X], -99);
        }
    }
}
