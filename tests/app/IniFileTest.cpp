// The settings file format: which lines the reader takes and how, the text encodings, the
// migrations by version and the exact text the writer produces.
#include <gtest/gtest.h>
#include <windows.h>

#include "IniFile.h"

namespace {
// One text and the whole map it must produce. Comparing complete maps also catches a key that
// should not have been stored.
struct ReadCase {
    const char* name;
    std::wstring text;
    SettingsMap expected;
};
}  // namespace

TEST(IniRead, Lines_TableOfCases) {
    // Far longer than a usual settings line, so a reader that cut lines at a small fixed size
    // would lose part of the value or split it in two.
    const std::wstring longValue(1200, L'x');
    // The cases fix the order of the steps. The test for a comment comes before trimming, so a
    // semicolon after blanks becomes part of a key. The test for a leading = also holds after
    // trimming. The CR of a line end goes before the blanks do: "B=2 " followed by CR LF gives 2
    // and not 2 with a blank. Blanks are trimmed at the ends of the line only, so those around the
    // = stay.
    const ReadCase cases[] = {
        {"blanks around = stay in key and value", L"KEY = value\n", {{L"KEY ", L" value"}}},
        {"blanks at both ends are trimmed", L"   KEY=v   \n", {{L"KEY", L"v"}}},
        {"comment and section lines are skipped", L";A=1\n[B=2]\n[sect]\nC=3\n", {{L"C", L"3"}}},
        {"a comment after blanks is a line like any other", L"  ;A=1\n", {{L";A", L"1"}}},
        {"key and = with nothing stores an empty value", L"KEY=\n", {{L"KEY", L""}}},
        {"two characters or fewer are skipped", L"K=\nab\n", {}},
        {"three characters are enough", L"a=b\n", {{L"a", L"b"}}},
        {"a line that begins with = is skipped", L"=value\n  =value\n", {}},
        {"a line without = is skipped", L"just text\n", {}},
        {"the first = splits, later ones are value", L"A=b=c\n", {{L"A", L"b=c"}}},
        {"the last duplicate wins", L"A=1\nA=2\nA=3\n", {{L"A", L"3"}}},
        {"keys are case-sensitive", L"a=1\nA=2\n", {{L"a", L"1"}, {L"A", L"2"}}},
        {"a last line without a line feed counts", L"A=1\nB=2", {{L"A", L"1"}, {L"B", L"2"}}},
        {"CR LF line ends leave no CR behind", L"A=1\r\nB=2 \r\n", {{L"A", L"1"}, {L"B", L"2"}}},
        {"a CR inside a value stays", L"A=1\r2\n", {{L"A", L"1\r2"}}},
        {"a long line is read whole",
         L"LONG=" + longValue + L"\nB=2\n",
         {{L"LONG", longValue}, {L"B", L"2"}}},
        {"a byte-order mark is not part of the first key",
         L"\xFEFF"
         L"A=1\n",
         {{L"A", L"1"}}},
        {"tabs are not blanks", L"\tA=1\t\n", {{L"\tA", L"1\t"}}},
    };
    for (const ReadCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A new map for each row, so that a key left by one case cannot show up in the next.
        SettingsMap map;
        parseIniText(row.text, map);
        EXPECT_EQ(map, row.expected);
    }
}

// The bytes C5 91 are the UTF-8 form of U+0151, so the literals on both sides name the same
// letter.
TEST(IniRead, Encoding_Utf8WithOrWithoutBomElseAnsi) {
    const std::wstring hungarian = L"Oszlopok\\Jelz\u0151oszlop.dwg";
    EXPECT_EQ(decodeSettingsText("A=Oszlopok\\Jelz\xC5\x91oszlop.dwg"), L"A=" + hungarian);
    // The literal is split after the byte-order mark because a hex escape takes in as many hex
    // digits as follow, and the A of the key would count as one.
    EXPECT_EQ(decodeSettingsText("\xEF\xBB\xBF"
                                 "A=\xC5\x91"),
              L"A=\u0151");

    // 0xE9 alone is no UTF-8: the whole text is taken in the ANSI code page.
    const std::string ansi = "A=caf\xE9 \xC5\x91";
    // The expected text is computed with the same code page, since CP_ACP depends on the machine.
    // The valid pair C5 91 after the lone E9 shows that the fallback covers the whole text and not
    // just the bad byte. The 9 bytes fit into 16 characters, and because the length is passed
    // explicitly no terminator is written, so n is needed to build the string.
    wchar_t expected[16] = {};
    const int n =
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), expected, 16);
    EXPECT_EQ(decodeSettingsText(ansi), std::wstring(expected, static_cast<size_t>(n)));
    EXPECT_EQ(decodeSettingsText(""), L"");
}

TEST(IniWrite, Encoding_Utf8WithCrLf) {
    // Each line feed becomes CR LF, and the output starts with the first key, without a byte-order
    // mark.
    EXPECT_EQ(encodeSettingsText(L"A=\u0151\nB=2\n"), "A=\xC5\x91\r\nB=2\r\n");
}

TEST(IniWrite, SettingsFile_ExactTextInTableOrder) {
    // The key table decides what is written and in which order, not the map. A key missing from
    // the map still gets a line with an empty value, NOT_A_KEY is dropped because the table lacks
    // it, and the version is written as 7 although the map has none.
    SettingsMap map = {{DEFAULTS_INI_PATH, L"C:\\d.ini"},
                       {APP_TABLES_BASE_PATH, L"Z:\\lib\\T\u00e1bl\u00e1k"},
                       {USER_INTERFACE_TYPE, L"RIBBON"},
                       {BLOCK_VIEW_SIZE, L"2"},
                       {L"NOT_A_KEY", L"gone"}};
    EXPECT_EQ(formatIniText(applicationKeys(), map),
              L"[version]\nVERSION_NUMBER=7\n"
              L"\n[defaults]\nDEFAULTS_INI_PATH=C:\\d.ini\n"
              L"\n[block library]\nAPP_SYMBOL_BASE_PATH=\nAPP_POSTS_BASE_PATH=\n"
              L"APP_TABLES_BASE_PATH=Z:\\lib\\T\u00e1bl\u00e1k\nAPP_TABLES_COMPL_DIR=\n"
              L"APP_LAMPS_BASE_PATH=\nAPP_BLOCK_BASE_PATH=\nAPP_TABLES_UNIQ_DIR=\n"
              L"APP_TEMP_DIR_PATH=\n"
              L"\n[ui]\nUSER_INTERFACE_TYPE=RIBBON\n"
              L"\n[block view size]\nBLOCK_VIEW_SIZE=2\n");
}

TEST(IniWrite, DefaultsFile_EverySectionAndKeyOnce) {
    const std::wstring text = formatIniText(documentKeys(), SettingsMap());
    for (const SettingKey& key : documentKeys()) {
        SCOPED_TRACE(testing::Message() << key.name);
        // The line feeds on both sides make this match a whole line, so a key whose name ends with
        // another key's name is not taken for it.
        const std::wstring line = L"\n" + std::wstring(key.name) + L"=\n";
        EXPECT_NE(text.find(line), std::wstring::npos);
        EXPECT_EQ(text.find(line), text.rfind(line));
    }
    for (const wchar_t* section :
         {L"[scale]", L"[post measure]", L"[post annotation measure]", L"[block measure]",
          L"[block color]", L"[table order]", L"[crosswalk measure]"}) {
        SCOPED_TRACE(testing::Message() << section);
        // Two failed searches are equal too, so this line alone would accept a missing section;
        // the next one rules that out.
        EXPECT_EQ(text.find(section), text.rfind(section));
        EXPECT_NE(text.find(section), std::wstring::npos);
    }
}

namespace {
// expectedChanges lists only the keys that the migration overwrites; the others must keep the
// value they had.
struct MigrationCase {
    const char* name;
    const wchar_t* version;  // null: no VERSION_NUMBER line
    SettingsMap expectedChanges;
};

// Gives each document key a value that appears in none of the expected changes, so an overwritten
// key and an untouched one can be told apart.
SettingsMap ownDocumentValues() {
    SettingsMap map;
    for (const SettingKey& key : documentKeys()) map[key.name] = L"own";
    return map;
}
}  // namespace

TEST(IniMigration, DefaultsFile_ByVersion) {
    // The sets build on each other, from the newest steps to the oldest. A file of version 5 gets
    // this one: label values, post blocks and the empty scale list, while its type keys stay as
    // they are. Below 5 the five type and table keys are added as 0, and below 2 the table order,
    // the overlap limit and the grey tables as well.
    const SettingsMap labelAndBlocks = {{DOC_BLOCK_ENT_DEFAULT_TYPE, L"0"},
                                        {DOC_ANNO_MIN_DIST, L"0.020000"},
                                        {DOC_ANNO_HEIGHT, L"0.002500"},
                                        {DOC_ANNO_COLOR, L"256"},
                                        {DOC_ANNO_TYPE, L"Standard"},
                                        {DOC_ANNO_LINE_COLOR, L"256"},
                                        {DOC_ANNO_LINE_TYPE, L"ByLayer"},
                                        {DOC_ANNO_LINE_WEIGHT, L"-1"},
                                        {DOC_POST_DEFAULT_DWG, L"Oszlopok\\Jelz\u0151oszlop.dwg"},
                                        {DOC_POST_ALIEN_DWG, L"Oszlopok\\Idegen oszlop.dwg"},
                                        {DOC_SCALE_LIST, L""}};
    SettingsMap below5 = labelAndBlocks;
    for (const wchar_t* key :
         {DOC_POST_DEFAULT_TYPE, DOC_CROSSWALK_DEFAULT_TYPE, DOC_BLOCK_DEFAULT_TYPE,
          DOC_USE_WHITESCALE_TABLES, DOC_USE_OTHER_COLOR_TABLES})
        below5[key] = L"0";
    SettingsMap below2 = below5;
    below2[DOC_AUTO_ORDER_TABLES] = L"1";
    below2[DOC_POST_OVERLAP_ERR] = L"0.001000";
    below2[DOC_USE_GRAYSCALE_TABLES] = L"0";
    SettingsMap below6 = labelAndBlocks;
    SettingsMap below7 = {{DOC_POST_DEFAULT_DWG, L"Oszlopok\\Jelz\u0151oszlop.dwg"},
                          {DOC_POST_ALIEN_DWG, L"Oszlopok\\Idegen oszlop.dwg"},
                          {DOC_SCALE_LIST, L""}};
    // Differs from below2 by the overlap limit and the grey tables, which a file of version 2
    // keeps.
    SettingsMap below3 = below5;
    below3[DOC_AUTO_ORDER_TABLES] = L"1";

    const MigrationCase cases[] = {
        {"no version counts as 0: everything but the dash keys", nullptr, below2},
        {"a version that is no number counts as 0", L"seven", below2},
        {"version 1", L"1", below2},
        {"version 2 keeps overlap and grey", L"2", below3},
        {"version 5 keeps its post type, gets the label and the post blocks", L"5", below6},
        {"version 6 gets the post blocks", L"6", below7},
        {"version 7 gets only the empty scale list", L"7", {{DOC_SCALE_LIST, L""}}},
        {"a newer version is treated as 7", L"9", {{DOC_SCALE_LIST, L""}}},
    };
    for (const MigrationCase& row : cases) {
        SCOPED_TRACE(row.name);
        SettingsMap map = ownDocumentValues();
        if (row.version) map[VERSION_NUMBER] = row.version;
        migrateDocumentDefaults(map);
        SettingsMap expected = ownDocumentValues();
        // The version goes into the expected map unchanged, because the migration is not meant to
        // raise the number itself.
        if (row.version) expected[VERSION_NUMBER] = row.version;
        for (const auto& change : row.expectedChanges) expected[change.first] = change.second;
        EXPECT_EQ(map, expected);
    }
}

// Two limits are tested from both sides: the supplementary folder is emptied below version 3 and
// the posts path below version 7. The temporary interface type is overwritten with the permanent
// one in all rows, so RIBBON becomes TOOLBAR even at version 7.
TEST(IniMigration, SettingsFile_ByVersion) {
    struct Row {
        const char* name;
        const wchar_t* version;
        bool complDirCleared;
        bool postsPathCleared;
    };
    const Row rows[] = {
        {"no version: both library keys emptied", nullptr, true, true},
        {"version 2", L"2", true, true},
        {"version 3 keeps the supplementary folder", L"3", false, true},
        {"version 6", L"6", false, true},
        {"version 7 keeps both", L"7", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SettingsMap map = {{APP_TABLES_COMPL_DIR, L"Kieg"},
                           {APP_POSTS_BASE_PATH, L"C:\\posts"},
                           {USER_INTERFACE_TYPE, L"TOOLBAR"},
                           {USER_INTERFACE_TYPE_TEMP, L"RIBBON"}};
        if (row.version) map[VERSION_NUMBER] = row.version;
        migrateApplicationSettings(map);
        EXPECT_EQ(map[APP_TABLES_COMPL_DIR], row.complDirCleared ? L"" : L"Kieg");
        EXPECT_EQ(map[APP_POSTS_BASE_PATH], row.postsPathCleared ? L"" : L"C:\\posts");
        EXPECT_EQ(map[USER_INTERFACE_TYPE_TEMP], L"TOOLBAR");
    }
}

TEST(IniNumbers, LeadingIntAndReal) {
    struct Row {
        const wchar_t* text;
        int asInt;
        double asReal;
    };
    // Parsing stops at the first character that does not fit, and text without a leading number
    // gives 0. An integer that is too large is held at INT_MAX and does not wrap round. Only a
    // point separates decimals, so "1,5" gives 1.0 as a real.
    const Row rows[] = {
        {L"42", 42, 42.0},
        {L"-7", -7, -7.0},
        {L"+3", 3, 3.0},
        {L"12abc", 12, 12.0},
        {L"", 0, 0.0},
        {L"abc", 0, 0.0},
        {L"  5", 5, 5.0},
        {L"0.002500", 0, 0.0025},
        {L"40000", 40000, 40000.0},
        {L"99999999999", INT_MAX, 99999999999.0},
        {L"1,5", 1, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "text '" << row.text << "'");
        EXPECT_EQ(parseLeadingInt(row.text), row.asInt);
        EXPECT_DOUBLE_EQ(parseLeadingReal(row.text), row.asReal);
    }
}
