// The parameter lists of library folders: fixture files (tests/ui/attributes, each saying
// what it holds) read as page rows and as the exchange's name-to-default maps, and the cache.
#include <gtest/gtest.h>

#include "AttributeList.h"
#include "UiTestSupport.h"

namespace {

// Checks the two ways an attribute file is read: attributeRows, whose rows the caller deletes, and
// AttributeListCache, which gives a map from name to default and remembers it by path. The first
// test puts each fixture through both, so a case states what either view should hold. The others
// cover a block's stored values, the choice of folders, and the cache from a missing file through
// clear to a changed one. Text is compared as UTF-8, so a failure prints it readably.
CString fixture(const wchar_t* name) { return CString(UI_ATTRIBUTE_FIXTURES) + L"\\" + name; }

struct Row {
    const wchar_t* name;
    const wchar_t* value;
    const wchar_t* valueList;
};

struct Default {
    const wchar_t* name;
    const wchar_t* value;
};

// Rows keep the order of the file, so Méret comes first.
const std::vector<Row> kCanonicalRows = {{L"Méret", L"Normál", L"Kicsi;Normál;Nagy"},
                                         {L"Fólia", L"RA2", L"RA1;RA2;RA3"}};
// The map sorts by name, so the same two entries come the other way round, F before M.
const std::vector<Default> kCanonicalDefaults = {{L"Fólia", L"RA2"}, {L"Méret", L"Normál"}};

// Used only in the failure message of the row count, where it shows which rows did arrive.
std::string describe(const std::vector<ParameterRow*>& rows) {
    std::string s;
    for (const ParameterRow* r : rows)
        s += "(" + utf8(r->name) + " = " + utf8(r->value) + " [" + utf8(r->valueList) + "]) ";
    return s;
}

}  // namespace

TEST(AttributeListFile, RowsAndDefaultsOfEachFixture) {
    // In partial.xml, Nincs lista is in the map but makes no row, while Nincs alapérték makes a
    // row with an empty value. In duplicates.xml both Szín entries become rows, but the map holds
    // one, with the later default kék. The last five files give neither rows nor defaults, and
    // reading them is not reported as an error.
    struct Case {
        const wchar_t* file;
        std::vector<Row> rows;
        std::vector<Default> defaults;  // in the map's (wcscmp) order
    } cases[] = {
        {L"mixed_case.xml", kCanonicalRows, kCanonicalDefaults},
        {L"lower_case.xml", kCanonicalRows, kCanonicalDefaults},
        {L"upper_case.xml", kCanonicalRows, kCanonicalDefaults},
        {L"utf8_bom.xml", kCanonicalRows, kCanonicalDefaults},
        {L"utf16le.xml", kCanonicalRows, kCanonicalDefaults},
        {L"utf16be.xml", kCanonicalRows, kCanonicalDefaults},
        {L"latin2.xml", kCanonicalRows, kCanonicalDefaults},
        {L"partial.xml",
         {{L"Nincs alapérték", L"", L"a;b"},
          {L"Üres", L"", L""},
          {L"Szóközök", L"K & F <1>", L"K & F <1>;\u0151"}},
         {{L"Nincs alapérték", L""},
          {L"Nincs lista", L"csak export"},
          {L"Szóközök", L"K & F <1>"},
          {L"Üres", L""}}},
        {L"duplicates.xml",
         {{L"Szín", L"piros", L"piros;kék"}, {L"Szín", L"kék", L"kék;zöld"}},
         {{L"Szín", L"kék"}}},
        {L"other_root.xml", {}, {}},
        {L"bad_unclosed.xml", {}, {}},
        {L"bad_mismatch.xml", {}, {}},
        {L"bad_utf8.xml", {}, {}},
        {L"missing.xml", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.file));
        // With no block given, the values can only be the file's defaults.
        std::vector<ParameterRow*> rows = attributeRows(fixture(c.file), nullptr);
        // An assertion, because the loop below indexes both lists by the same i.
        ASSERT_EQ(rows.size(), c.rows.size()) << describe(rows);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(utf8(rows[i]->name), utf8(c.rows[i].name));
            EXPECT_EQ(utf8(rows[i]->value), utf8(c.rows[i].value));
            EXPECT_EQ(utf8(rows[i]->valueList), utf8(c.rows[i].valueList));
            // This holds for each row, even Üres, whose value list is empty.
            EXPECT_EQ(rows[i]->editKind, ParameterRow::kDropDown);
            EXPECT_FALSE(rows[i]->isBlockAttribute);
        }
        for (ParameterRow* r : rows) delete r;

        // A new cache for each case, so nothing read for an earlier fixture can answer for this
        // one.
        AttributeListCache cache;
        const AttributeDefaults& defaults = cache.readAttributeList(fixture(c.file));
        ASSERT_EQ(defaults.size(), c.defaults.size());
        // The map is walked in its own order while i steps through the expected list, so the order
        // is checked along with the contents.
        size_t i = 0;
        for (const auto& entry : defaults) {
            EXPECT_EQ(utf8(entry.first), utf8(c.defaults[i].name));
            EXPECT_EQ(utf8(entry.second), utf8(c.defaults[i].value));
            ++i;
        }
    }
}

TEST(AttributeListFile, AStoredValueWinsOverTheDefaultAnEmptyOneShowsIt) {
    TrfcBlock block;
    // Nagy differs from the file's default Normál, so the row shows which of the two was taken.
    // The empty text stored for Fólia counts as no value, and RA2 from the file appears.
    block.setUserParam(L"Méret", L"Nagy");
    block.setUserParam(L"Fólia", L"");
    std::vector<ParameterRow*> rows = attributeRows(fixture(L"mixed_case.xml"), &block);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(utf8(rows[0]->value), "Nagy");
    EXPECT_EQ(utf8(rows[1]->value), "RA2");
    for (ParameterRow* r : rows) delete r;
}

TEST(AttributeListFile, PagesReadTheLibraryFolderThenTheBlocksFolder) {
    // Only the library folder and the block's own folder are looked in; Tilalmi, the level between
    // them, adds no path.
    const std::vector<CString> nested = attributeFilePaths(L"C:\\Tár", L"Tilalmi\\Kicsi\\T01.dwg");
    ASSERT_EQ(nested.size(), 2u);
    EXPECT_EQ(utf8(nested[0]), "C:\\Tár\\attributes.xml");
    EXPECT_EQ(utf8(nested[1]), "C:\\Tár\\Tilalmi\\Kicsi\\attributes.xml");
    const std::vector<CString> direct = attributeFilePaths(L"C:\\Tár", L"T01.dwg");
    ASSERT_EQ(direct.size(), 1u) << "a block in the library folder itself reads its file once";
}

TEST(AttributeListCache, ReadsEachPathOnceUntilEmptied) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const CString folder = CString(temp) + L"mv_attributes_cache";
    CreateDirectoryW(folder, nullptr);
    const CString path = folder + L"\\attributes.xml";
    // A file left by an interrupted run would make the first read below find something.
    DeleteFileW(path);
    // CREATE_ALWAYS empties an existing file, so each call replaces the whole contents.
    auto write = [&](const char* text) {
        HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        WriteFile(f, text, static_cast<DWORD>(strlen(text)), &n, nullptr);
        CloseHandle(f);
    };

    AttributeListCache cache;
    EXPECT_TRUE(cache.readAttributeList(path).empty()) << "missing";
    write(
        "<AttributeList><Attribute><Name>A</Name><DefaultValue>1</DefaultValue></Attribute>"
        "</AttributeList>");
    EXPECT_TRUE(cache.readAttributeList(path).empty()) << "a missing file is looked for once";
    // The failed look counts as a read and its empty result is kept, so the count is 1 after the
    // first call and still 1 after the second, though the file exists by then.
    EXPECT_EQ(cache.filesRead(), 1);
    // Windows opens the same file under either spelling, but the cache takes the upper-case path
    // as a new key, reads again and counts 2.
    CString otherCase = path;
    otherCase.MakeUpper();
    EXPECT_EQ(cache.readAttributeList(otherCase).size(), 1u) << "paths compare exactly";
    EXPECT_EQ(cache.filesRead(), 2);
    // The entries are dropped but the counter is not: the next read brings it to 3, not back to 1.
    cache.clear();
    const AttributeDefaults& now = cache.readAttributeList(path);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(utf8(now.begin()->second), "1");
    // The file now holds no attributes, so a size of 1 can only come from the cache.
    write("<AttributeList/>");
    EXPECT_EQ(cache.readAttributeList(path).size(), 1u) << "the file is not read again";
    EXPECT_EQ(cache.filesRead(), 3);
    DeleteFileW(path);
    RemoveDirectoryW(folder);
}
