// The DXF pair layer: strict on malformed text, exact on numbers and texts, atomic on save.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "DxfDocument.h"
#include "dxf.h"

using namespace std::string_literals;

namespace {

// One faulty text with the status, line and part of the message it must give. Lines count from 1;
// 0 is for faults of the file as a whole, such as an empty or a binary one.
struct CorruptCase {
    const char* name;
    std::string text;
    Acad::ErrorStatus status;
    int line;
    const wchar_t* messagePart;
};

TEST(DxfTokenizer, MalformedText_ClearStatusAndLine) {
    const std::string head = "0\nSECTION\n2\nENTITIES\n";
    // Texts with a zero byte need the s suffix: built from a plain literal, the string would end
    // at the first zero and the case would test something else.
    const CorruptCase cases[] = {
        {"empty file", "", Acad::eEndOfFile, 0, L"truncated"},
        {"odd line count", head + "0\nLINE\n8\n0\nEOF\n", Acad::eInvalidDxfCode, 9,
         L"\"EOF\" is not a number"},
        {"cut inside a value", head + "310\nABC", Acad::eEndOfFile, 6, L"truncated"},
        {"no EOF marker", head + "0\nENDSEC\n", Acad::eEndOfFile, 6, L"truncated"},
        {"code not a number", head + "x1\nfoo\n0\nEOF\n", Acad::eInvalidDxfCode, 5, L"\"x1\""},
        {"code with trailing junk", head + "10a\n1.0\n0\nEOF\n", Acad::eInvalidDxfCode, 5, L"10a"},
        {"negative code", head + "-5\n1\n0\nEOF\n", Acad::eInvalidDxfCode, 5, L"not a number"},
        {"undefined code", head + "82\n1\n0\nEOF\n", Acad::eInvalidDxfCode, 5, L"unknown group"},
        {"real that is text", head + "10\n1.5x\n0\nEOF\n", Acad::eInvalidDxfCode, 6, L"real"},
        {"real that is empty", head + "40\n\n0\nEOF\n", Acad::eInvalidDxfCode, 6, L"real"},
        {"real that is nan", head + "40\nnan\n0\nEOF\n", Acad::eInvalidDxfCode, 6, L"real"},
        {"integer with a point", head + "70\n1.5\n0\nEOF\n", Acad::eInvalidDxfCode, 6, L"integer"},
        {"integer too large", head + "90\n99999999999\n0\nEOF\n", Acad::eInvalidDxfCode, 6,
         L"integer"},
        {"handle not hex", head + "5\nZZ\n0\nEOF\n", Acad::eInvalidDxfCode, 6, L"handle"},
        {"odd binary", head + "310\nABC\n0\nEOF\n", Acad::eInvalidDxfCode, 6, L"hexadecimal"},
        {"binary drawing", "AC1032\0\0\0\0"s, Acad::eInvalidDwgVersion, 0, L"AC1032"},
        {"old binary drawing", "AC1015xxxx", Acad::eInvalidDwgVersion, 0, L"binary drawing"},
        {"binary DXF", "AutoCAD Binary DXF\r\n\x1a\0"s, Acad::eInvalidDwgVersion, 0, L"binary DXF"},
        {"nul inside text", head + "1\na\0b\n0\nEOF\n"s, Acad::eInvalidDwgVersion, 0, L"binary"},
        {"nul in the last bytes", head + "0\nEOF\n\0"s, Acad::eInvalidDwgVersion, 0, L"binary"},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<dxf::Pair> pairs;
        dxf::Error err;
        // The status is checked twice because tokenize both returns it and stores it in the error,
        // and the two must agree.
        EXPECT_EQ(dxf::tokenize(c.text, pairs, err), c.status);
        EXPECT_EQ(err.status, c.status);
        EXPECT_EQ(err.line, c.line);
        EXPECT_NE(err.message.find(c.messagePart), std::wstring::npos) << err.message.c_str();
    }
}

TEST(DxfTokenizer, WellFormedText_PairsWithValuesAndLines) {
    // Codes padded as older writers pad them, CRLF line ends, a comment, a BOM, a last line
    // without its line end.
    std::string text =
        "\xEF\xBB\xBF  0\r\nSECTION\r\n999\r\nmade by hand\r\n  2\r\nHEADER\r\n 10\r\n"
        "-1.25e3\r\n 70\r\n   -7\r\n  5\r\n1aF\r\n290\r\n1\r\n1\r\n  spaced  \r\n0\r\nEOF";
    std::vector<dxf::Pair> pairs;
    dxf::Error err;
    ASSERT_EQ(dxf::tokenize(text, pairs, err), Acad::eOk) << err.message.c_str();
    // The text holds nine pairs. The 999 comment is dropped, which leaves eight, so the indexes
    // below count without it.
    ASSERT_EQ(pairs.size(), 8u);
    EXPECT_EQ(pairs[0].code, 0);
    EXPECT_EQ(pairs[0].text(), "SECTION");
    EXPECT_EQ(pairs[1].line, 5);  // the comment's lines still count
    EXPECT_EQ(pairs[2].code, 10);
    EXPECT_EQ(pairs[2].real, -1250.0);
    EXPECT_EQ(pairs[3].integer, -7);
    // A handle is hexadecimal text in either case, and its value is kept in the integer field:
    // "1aF" gives 431.
    EXPECT_EQ(pairs[4].integer, 0x1AF);
    EXPECT_EQ(pairs[5].integer, 1);
    EXPECT_EQ(pairs[6].text(), "  spaced  ");  // a text value keeps its blanks
    EXPECT_EQ(pairs[7].text(), "EOF");
}

TEST(DxfWriter, ValuesReadBackExactly) {
    // The values mix short decimals, fractions without an exact binary form, and magnitudes that
    // need an exponent. Each must come back as the same double, so the comparison below has no
    // tolerance.
    const double reals[] = {0.0,
                            -0.0,
                            1.0,
                            -2.5,
                            0.1,
                            1.0 / 3.0,
                            1e-300,
                            5.0,
                            10.0,
                            100.25,
                            -0.000001,
                            1e-7,
                            999999999.999999,
                            1234567.000001,
                            -10.1,
                            99.999999,
                            123456789.123456789,
                            6.02214076e23};
    // A pair takes exactly two lines, so line ends inside a text must be escaped when written.
    // "a^b ^J" holds a real caret followed by J, which must not come back as a line feed.
    const wchar_t* texts[] = {L"",          L"árvíztűrő tükörfúrógép", L"two\nlines\r\n", L"a^b ^J",
                              L"tab\there", L"\U0001F6A6 sign",        L"  blanks  "};
    dxf::Writer w;
    for (double r : reals) w.real(40, r);
    for (const wchar_t* t : texts) w.text(1, t);
    w.integer(90, -2147483648LL);
    // This is 2^53 + 1, the first whole number a double cannot hold. Passing it through a double
    // would give 9007199254740992. The handle after it needs more than 32 bits.
    w.integer(160, 9007199254740993LL);
    w.handle(5, 0xABCDEF0123ULL);
    // The length is given explicitly because the first byte is zero and would end a C string.
    w.binary(310, "\x00\xff\x10", 3);
    w.raw(0, "EOF");

    std::vector<dxf::Pair> pairs;
    dxf::Error err;
    const std::string text = w.str();
    ASSERT_EQ(dxf::tokenize(text, pairs, err), Acad::eOk) << err.message.c_str();
    // The index walks the pairs in the order they were written above, so a value added to the
    // writer needs its check at the same place here.
    size_t i = 0;
    for (double r : reals) {
        EXPECT_EQ(pairs[i].real, r);
        // Every real must show a point or an exponent in its text, so that 5.0 is not written like
        // the integer 5.
        EXPECT_NE(pairs[i].text().find_first_of(".e"), std::string_view::npos) << pairs[i].text();
        ++i;
    }
    for (const wchar_t* t : texts) EXPECT_EQ(dxf::decodeText(pairs[i++].text()), t);
    // The short forms of plain decimals.
    const std::pair<double, const char*> forms[] = {{0.0, "0.0"},
                                                    {5.0, "5.0"},
                                                    {10.0, "10.0"},
                                                    {100.25, "100.25"},
                                                    {-0.000001, "-0.000001"},
                                                    {-10.1, "-10.1"},
                                                    {1234567.000001, "1234567.000001"}};
    // A new writer for each value makes str() exactly one pair, so the whole output can be
    // compared, including the unpadded code and the line ends.
    for (const auto& [value, form] : forms) {
        dxf::Writer one;
        one.real(40, value);
        EXPECT_EQ(one.str(), std::string("40\n") + form + "\n") << value;
    }
    EXPECT_EQ(pairs[i++].integer, -2147483648LL);
    EXPECT_EQ(pairs[i++].integer, 9007199254740993LL);
    // The index stays here, because the next line checks the numeric value of the same pair.
    EXPECT_EQ(pairs[i].text(), "ABCDEF0123");
    EXPECT_EQ(pairs[i++].integer, 0xABCDEF0123LL);
    EXPECT_EQ(pairs[i++].text(), "00FF10");
}

TEST(DxfText, DecodingOfForeignBytes) {
    // A caret before a character outside the escape range is a caret; bytes that are not
    // UTF-8 are Windows-1252, as older drawings store them.
    EXPECT_EQ(dxf::decodeText("x^2"), L"x^2");
    // In UTF-8, E1 would open a three-byte sequence, but the "r" after it cannot continue one, so
    // the bytes are taken as Windows-1252. The lone C3 below is a lead byte with nothing after it
    // and is treated likewise.
    EXPECT_EQ(dxf::decodeText("\xE1rv\xEDz"), L"árvíz");
    EXPECT_EQ(dxf::decodeText("\xC3"), L"Ã");
}

// The folder name has two letters outside ASCII, so the file functions are also tried on such a
// path. The folder stays after the run, and a later run finds its files there.
std::wstring tempDir() {
    wchar_t buf[MAX_PATH];
    GetTempPathW(MAX_PATH, buf);
    std::wstring dir = std::wstring(buf) + L"dxf_tokenizer_test_\u00e1\u0171";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

TEST(DxfWriter, TextLongerThanItsBuffers_ComesOutWhole) {
    // Values across the writer's piece boundaries, and one text longer than a piece.
    dxf::Writer w;
    const std::wstring longText(300000, L'\u0151');
    // Multiples of 0.25 in this range are exact in binary, so the reals can be compared for
    // equality after reading.
    for (int i = 0; i < 60000; ++i) w.real(10, i * 0.25);
    w.text(1, longText);
    for (int i = 0; i < 60000; ++i) w.handle(5, 0x100 + i);
    w.raw(0, "EOF");
    std::vector<std::string_view> pieces;
    w.pieces(pieces);
    // More than two pieces proves that the output crossed piece boundaries; otherwise the checks
    // below would not cover them.
    EXPECT_GT(pieces.size(), 2u);
    const std::string text = w.str();
    std::vector<dxf::Pair> pairs;
    dxf::Error err;
    ASSERT_EQ(dxf::tokenize(text, pairs, err), Acad::eOk) << err.message.c_str();
    // 60000 reals, one text, 60000 handles and the EOF pair make 120002. The text is therefore at
    // index 60000 and the handles start at 60001.
    ASSERT_EQ(pairs.size(), 120002u);
    // ASSERT stops at the first wrong value instead of reporting thousands of them.
    for (int i = 0; i < 60000; ++i) ASSERT_EQ(pairs[i].real, i * 0.25) << i;
    EXPECT_EQ(dxf::decodeText(pairs[60000].text()), longText);
    for (int i = 0; i < 60000; ++i) ASSERT_EQ(pairs[60001 + i].integer, 0x100 + i) << i;
    // A long value with Windows line ends keeps neither the carriage return nor the rest.
    const std::string crlf = "999\r\nnote\r\n1\r\n" + std::string(70000, 'a') + "\r\n0\r\nEOF\r\n";
    ASSERT_EQ(dxf::tokenize(crlf, pairs, err), Acad::eOk) << err.message.c_str();
    // The vector still held the 120002 pairs of the first text, so a count of 2 also shows that
    // tokenize replaces earlier content.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].text(), std::string(70000, 'a'));
    EXPECT_EQ(pairs[0].line, 3);
    EXPECT_EQ(pairs[1].text(), "EOF");
}

TEST(DxfWriter, ReplaceFile_NewContentOrOldContentNeverHalf) {
    std::wstring path = tempDir() + L"\\rajz.dwg";
    dxf::Error err;
    ASSERT_EQ(dxf::replaceFileAtomically(path, "first", err), Acad::eOk);
    // The second call meets an existing file, which is the case of saving over a drawing.
    ASSERT_EQ(dxf::replaceFileAtomically(path, "second", err), Acad::eOk);
    std::string back;
    ASSERT_EQ(dxf::readFileBytes(path, back, err), Acad::eOk);
    EXPECT_EQ(back, "second");

    // A target that cannot be replaced (a folder of that name) keeps everything as it was.
    std::wstring folder = tempDir() + L"\\folder.dxf";
    CreateDirectoryW(folder.c_str(), nullptr);
    dxf::Error err2;
    EXPECT_NE(dxf::replaceFileAtomically(folder, "x", err2), Acad::eOk);
    EXPECT_NE(err2.message.find(L"folder.dxf"), std::wstring::npos);
    // The new content goes first to a temporary file named after the target and the process id, as
    // in "folder.dxf.~1234.tmp". After a failed replacement it must be gone.
    EXPECT_EQ(GetFileAttributesW(
                  (folder + L".~" + std::to_wstring(GetCurrentProcessId()) + L".tmp").c_str()),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

    dxf::Error err3;
    EXPECT_EQ(dxf::readFileBytes(tempDir() + L"\\missing.dxf", back, err3), Acad::eFileNotFound);
}

}  // namespace

namespace {

// One text whose pairs are well formed but whose records are in the wrong order. There is no
// status field because every case must give eBadDxfSequence.
struct StructureCase {
    const char* name;
    std::string text;
    int line;
    const wchar_t* messagePart;
};

TEST(DxfDocument, BrokenStructure_BadSequenceWithLine) {
    const StructureCase cases[] = {
        {"no section", "0\nLINE\n0\nEOF\n", 1, L"SECTION"},
        {"section without name", "0\nSECTION\n0\nEOF\n", 3, L"name"},
        {"section without ENDSEC", "0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nEOF\n", 7, L"ENDSEC"},
        {"table without ENDTAB",
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nX\n0\nENDSEC\n0\nEOF\n", 13,
         L"ENDTAB"},
        {"block without ENDBLK",
         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n0\nENDSEC\n0\nEOF\n", 11, L"ENDBLK"},
        {"block in block",
         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nBLOCK\n2\nC\n0\nENDBLK\n"
         "0\nENDBLK\n0\nENDSEC\n0\nEOF\n",
         9, L"inside a block"},
        {"insert without SEQEND",
         "0\nSECTION\n2\nENTITIES\n0\nINSERT\n66\n1\n0\nATTRIB\n0\nENDSEC\n0\nEOF\n", 11,
         L"SEQEND"},
        {"stray ENDBLK", "0\nSECTION\n2\nENTITIES\n0\nENDBLK\n0\nENDSEC\n0\nEOF\n", 5,
         L"out of place"},
    };
    for (const StructureCase& c : cases) {
        SCOPED_TRACE(c.name);
        dxf::Document doc;
        dxf::Error err;
        EXPECT_EQ(doc.parse(c.text, err), Acad::eBadDxfSequence);
        EXPECT_EQ(err.line, c.line);
        EXPECT_NE(err.message.find(c.messagePart), std::wstring::npos) << err.message.c_str();
    }
}

TEST(DxfDocument, Sections_RecordsAndSequences) {
    std::string text =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1032\n9\n$INSBASE\n10\n0\n20\n0\n30\n0\n"
        "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n66\n1\n2\nB\n0\nATTRIB\n2\nT\n0\nATTRIB\n"
        "2\nU\n0\nSEQEND\n0\nLINE\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nTHUMBNAILIMAGE\n90\n0\n"
        "0\nENDSEC\n0\nEOF\n";
    dxf::Document doc;
    dxf::Error err;
    ASSERT_EQ(doc.parse(text, err), Acad::eOk) << err.message.c_str();
    ASSERT_EQ(doc.header.size(), 2u);
    EXPECT_EQ(doc.header[1].name, "$INSBASE");
    // The range of a header variable leaves out its name pair: $INSBASE has the pairs 10, 20 and
    // 30.
    EXPECT_EQ(doc.header[1].end - doc.header[1].begin, 3u);
    ASSERT_EQ(doc.entities.size(), 2u);
    // Code 66 with value 1 on the INSERT announces the attributes after it. Both ATTRIB records
    // and the SEQEND belong to that entity, so the section has two entities and not five.
    EXPECT_EQ(doc.entities[0].followers.size(), 2u);
    EXPECT_EQ(doc.entities[0].seqEnd.type, "SEQEND");
    EXPECT_EQ(doc.entities[1].main.type, "LINE");
    // Unlike a header variable's range, a record's range includes its opening pair: "0 LINE" and
    // "8 0" make two.
    EXPECT_EQ(doc.entities[1].main.end - doc.entities[1].main.begin, 2u);
}

}  // namespace
