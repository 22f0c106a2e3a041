// The exchange database on the real ODBC stack: drivers, paths, a new database replacing its
// target only when finished, counters seeded from an existing database, settings rows.
#include <gtest/gtest.h>

#include <clocale>

#include "AcEdHost.h"
#include "DocSettings.h"
#include "ExchangeDatabase.h"
#include "SettingsKeys.h"
#include "TestFolders.h"

namespace {

// Each case runs findDriverInList over a double-null-terminated list of driver names and expects
// the first name that contains the text, or an empty string. In the two-driver list both A and B
// contain "*.mdb", and A comes back because it stands first.
TEST(ExchangeDrivers, ListSearch) {
    struct Case {
        const wchar_t* name;
        std::wstring list;
        size_t length;  // 0: the whole list
        const wchar_t* text;
        const wchar_t* expected;
    };
    // The explicit lengths are needed because a std::wstring built from the pointer alone would
    // stop at the first null. 41 covers the three names, the null after each and the null that
    // ends the list.
    const std::wstring two(L"SQL Server\0A (*.mdb)\0B (*.mdb, *.accdb)\0\0", 41);
    const std::wstring cut(L"Excel Q\0Long (*.md", 18);  // cut by the buffer, no end mark
    const Case cases[] = {
        {L"first of two wins", two, 0, L"*.mdb", L"A (*.mdb)"},
        {L"missing", two, 0, L"Excel", L""},
        {L"first name", two, 0, L"SQL", L"SQL Server"},
        {L"cut list, match before the cut", cut, 0, L"Excel", L"Excel Q"},
        {L"cut list, no match past the cut", cut, 0, L"*.mdb", L""},
        {L"empty list", std::wstring(2, L'\0'), 0, L"*.mdb", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        // The length goes along with the pointer, so the search can stop at the end of a list that
        // has no closing nulls. In the cut list "Long (*.md" is the last, incomplete name and must
        // not match "*.mdb".
        EXPECT_EQ(findDriverInList(c.list.data(), c.length ? c.length : c.list.size(), c.text),
                  c.expected);
    }
}

// The first half needs both drivers installed on the machine that runs the test. The second half
// passes made-up names, since exchangeDriversPresent is given the names and an empty one means a
// missing driver.
TEST(ExchangeDrivers, InstalledOnesFoundAndMissingOnesSaid) {
    CString access, excel;
    EXPECT_TRUE(findExchangeDrivers(access, excel));
    EXPECT_EQ(access, AFX_DB_ACCESS_DRIVER);
    EXPECT_EQ(excel, AFX_DB_WORKBOOK_DRIVER);
    struct Case {
        const wchar_t* access;
        const wchar_t* excel;
        const wchar_t* message;
    };
    // With both drivers missing only the Excel message is expected, so a user is told of one
    // driver at a time.
    const Case cases[] = {
        {L"A", L"", L"Az exportáláshoz Excel ODBC driver szükséges."},
        {L"", L"E", L"Az exportáláshoz Access ODBC driver szükséges."},
        {L"", L"", L"Az exportáláshoz Excel ODBC driver szükséges."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message);
        // The transcript keeps growing over the cases. Comparing only what was added after this
        // length also proves that one message was printed and nothing else.
        size_t before = acedHostTranscript().size();
        EXPECT_FALSE(exchangeDriversPresent(c.access, c.excel));
        EXPECT_EQ(acedHostTranscript().substr(before), c.message);
    }
}

// The extension is compared without regard to case and must be whole: ".MDB" passes, while ".mdbx"
// and a bare "mdb" without its dot do not. The workbook has the database's path with the extension
// changed to xls.
TEST(ExchangePaths, NamesAndConnectionStrings) {
    EXPECT_TRUE(isExchangeDatabasePath(L"D:\\x\\Road.MDB"));
    EXPECT_FALSE(isExchangeDatabasePath(L"D:\\x\\Road.mdbx"));
    EXPECT_FALSE(isExchangeDatabasePath(L"mdb"));
    EXPECT_EQ(exchangeWorkbookPath(L"D:\\x\\Road.MDB"), L"D:\\x\\Road.xls");
    // Inside the braces of DBQ a semicolon is plain text, but a closing brace would end the value,
    // so it is doubled: "a}b;c" becomes "a}}b;c".
    EXPECT_EQ(exchangeConnectString(L"D (*.mdb)", L"C:\\a}b;c.mdb", false),
              L"ODBC;DRIVER={D (*.mdb)};DSN='';READONLY=FALSE;DBQ={C:\\a}}b;c.mdb}");
    EXPECT_EQ(exchangeConnectString(L"E", L"C:\\a.xls", true),
              L"ODBC;DRIVER={E};DSN='';FIRSTROWHASNAMES=1;READONLY=FALSE;DBQ={C:\\a.xls}");
    // Each quote in the text is doubled and one is put at either end: the three quotes of O'Brien
    // '' become six, plus the two that enclose the value.
    EXPECT_EQ(sqlText(L"O'Brien ''"), L"'O''Brien '''''");
}

// The second list overrides values of the first by exact name: "a" changes from 3 to "own", while
// "A" is another attribute and keeps 2. Capitals sort before small letters here, which a
// locale-aware sort would not promise.
TEST(ExchangeRows, AttributeRowsInCodeUnitOrderWithOwnValues) {
    auto rows = exchangeAttributeRows({{L"b", L"1"}, {L"A", L"2"}, {L"a", L"3"}}, {{L"a", L"own"}});
    std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"A", L"2"}, {L"a", L"own"}, {L"b", L"1"}};
    EXPECT_EQ(rows, expected);
}

// Gives each test a scratch folder, the names of the installed drivers and an empty drawing of its
// own as the working database, so that settings made by one test do not reach the next.
class ExchangeDatabaseTest : public testing::Test {
protected:
    void SetUp() override {
        m_previous = acdbHostApplicationServices()->workingDatabase();
        m_drawing = new AcDbDatabase(true, false);
        acdbHostApplicationServices()->setWorkingDatabase(m_drawing);
        // If a driver is missing, this fatal failure skips the test body, but TearDown still runs
        // and restores the working database.
        ASSERT_TRUE(findExchangeDrivers(access, excel));
        // The accented file name takes a path outside ASCII through the drivers and the file
        // calls.
        path = m_folder.file(L"Út.mdb").c_str();
    }
    void TearDown() override {
        // The host must stop pointing at the drawing before it is deleted, so the order of these
        // two lines matters.
        acdbHostApplicationServices()->setWorkingDatabase(m_previous);
        delete m_drawing;
    }
    // Runs a query that must give at least one row, such as SELECT COUNT(*), and returns its first
    // column. CDBVariant keeps its value in a union, so reading m_dblVal relies on the driver
    // delivering the count as a double.
    int count(CDatabase& db, const wchar_t* sql) {
        CRecordset rs(&db);
        rs.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
        CDBVariant v;
        rs.GetFieldValue(static_cast<short>(0), v);
        return static_cast<int>(v.m_dblVal);
    }
    ScratchFolder m_folder{L"mv_exchange"};
    AcDbDatabase* m_drawing = nullptr;
    AcDbDatabase* m_previous = nullptr;
    CString access, excel, path;
};

TEST_F(ExchangeDatabaseTest, NewDatabaseReplacesTheTargetOnlyWhenFinished) {
    // Neither target holds a valid database or workbook. The run therefore cannot be building on
    // them, and any change to them shows at once in their bytes.
    ASSERT_TRUE(writeBytes(path.GetString(), "old"));
    ASSERT_TRUE(writeBytes(exchangeWorkbookPath(path).GetString(), "old"));
    {
        ExchangeDatabase x;
        x.createNew(access, excel, path);
        // The tables already exist and are filled at this point, yet the target is untouched: the
        // run writes to the file at workingPath() until finish().
        EXPECT_EQ(readBytes(path.GetString()), "old");
        EXPECT_EQ(count(x.database(), L"SELECT COUNT(*) FROM SETTINGS"), 29);
        EXPECT_EQ(x.counters().current(ExchangeCounter::Tabla), 0);
        x.abandon();  // as after an error: nothing of the run stays
        EXPECT_EQ(readBytes(path.GetString()), "old");
        EXPECT_FALSE(fileExistsAt(x.workingPath().GetString()));
    }
    // A second object starts over after the abandoned run, with the first one already destroyed.
    // Its finish() must replace both old files and leave no working file behind.
    ExchangeDatabase x;
    x.createNew(access, excel, path);
    x.executeOnBoth(L"INSERT INTO [TABLA] ([ID]) VALUES (1)");
    x.finish();
    EXPECT_NE(readBytes(path.GetString()), "old");
    EXPECT_EQ(readBytes(exchangeWorkbookPath(path).GetString()).substr(0, 4), "\xD0\xCF\x11\xE0");
    EXPECT_FALSE(fileExistsAt(x.workingPath().GetString()));

    // The same object can open a database again once finish() has ended its run. The one row found
    // shows that the insert reached the file at the target path.
    x.openExisting(access, path);
    EXPECT_EQ(count(x.database(), L"SELECT COUNT(*) FROM TABLA"), 1);
}

// Fills a database in one run and opens it in another, so the counters of the second can come only
// from the stored rows.
TEST_F(ExchangeDatabaseTest, ExistingDatabaseSeedsCountersFromLargestIds) {
    {
        ExchangeDatabase x;
        x.createNew(access, excel, path);
        x.executeOnBoth(L"INSERT INTO [TABLA] ([ID]) VALUES (40)");
        // The smaller ID is inserted last, which tells the largest ID (40) from the latest one
        // (7).
        x.executeOnBoth(L"INSERT INTO [TABLA] ([ID]) VALUES (7)");
        x.executeOnBoth(L"INSERT INTO [MORVANE_OBJ_SCALE] ([ID]) VALUES (9)");
        x.executeOnBoth(L"INSERT INTO [GYALOGATKELO_PONTOK] ([ID]) VALUES (3.000000)");
        x.finish();
    }
    ExchangeDatabase x;
    x.openExisting(access, path);
    EXPECT_EQ(x.counters().current(ExchangeCounter::Tabla), 40);
    // next() steps first and then returns: from the seeded 40 it gives 41, an ID that is not yet
    // in the table.
    EXPECT_EQ(x.counters().next(ExchangeCounter::Tabla), 41);
    // This counter starts at 0 although its table holds a row with ID 9: it is not seeded from the
    // database.
    EXPECT_EQ(x.counters().current(ExchangeCounter::MorvaneObjScale), 0);
    // The ID was stored as the real 3.000000 and still has to seed a whole number.
    EXPECT_EQ(x.counters().current(ExchangeCounter::GyalogatkeloPontok), 3);
    // A table without rows has no largest ID, and its counter starts at 0.
    EXPECT_EQ(x.counters().current(ExchangeCounter::Blokk), 0);
    // An error inside the run leaves the database as it was.
    x.database().ExecuteSQL(L"DELETE * FROM TABLA WHERE (ID=40)");
    EXPECT_THROW(x.database().ExecuteSQL(L"INSERT INTO [NINCS] ([ID]) VALUES (1)"), CDBException*);
    x.abandon();
    x.openExisting(access, path);
    // Both rows, 40 and 7, are there again: abandon() has undone the DELETE that ran before the
    // failing statement.
    EXPECT_EQ(count(x.database(), L"SELECT COUNT(*) FROM TABLA"), 2);
}

TEST_F(ExchangeDatabaseTest, ConnectionThatFailsWithoutAnExceptionThrowsOne) {
    CDatabase db;
    try {
        // With an empty driver name the connection cannot open. openExchangeConnection must turn
        // that into a CDBException whose text names the path, so that callers need to handle only
        // one kind of failure.
        openExchangeConnection(db, L"", path, false);
        ADD_FAILURE() << "no exception";
    } catch (CDBException* e) {
        EXPECT_NE(e->m_strError.Find(path), -1);
        // MFC exceptions thrown by pointer are released through their own Delete(), not with the
        // delete operator.
        e->Delete();
    }
    ExchangeDatabase x;
    EXPECT_THROW(x.openExisting(access, m_folder.file(L"nincs.mdb").c_str()), CDBException*);
}

// Hungarian writes a decimal comma, so a number formatted or parsed by the locale's rules would
// come out as "0,250000" or be read as 0. Both directions run under that locale, and the results
// are checked after it is gone.
TEST_F(ExchangeDatabaseTest, SettingsRealsKeepADecimalPointInAnyLocale) {
    EXPECT_EQ(Acad::eOk, setDocReal(DOC_POST_MIN_AB, 0.25));
    EXPECT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, 500));
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    // The result is kept and checked below. Without the Hungarian locale the test would run under
    // a decimal point and prove nothing.
    bool hungarian = std::setlocale(LC_ALL, "Hungarian") != nullptr;
    auto rows = exchangeSettingsRows();
    double readBack = settingsReal(L"0.250000");
    // The locale is put back before any check, since a failing ASSERT leaves the test at once and
    // would carry the locale into the tests after it.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_TRUE(hungarian);
    EXPECT_EQ(readBack, 0.25);
    ASSERT_EQ(rows.size(), 29u);
    EXPECT_EQ(rows[0].first, L"VERSION");
    EXPECT_EQ(rows[0].second, L"11.0.0");
    EXPECT_EQ(rows[2].first, L"CURRENT_SCALE");
    EXPECT_EQ(rows[2].second, L"500");
    EXPECT_EQ(rows[5].first, L"POST_MIN_AB");
    EXPECT_EQ(rows[5].second, L"0.250000");
    EXPECT_EQ(rows[28].first, L"AUTO_ORDER_TABLES");
}

}  // namespace
