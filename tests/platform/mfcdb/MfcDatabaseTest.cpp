// The database classes against the real stack: Wine's odbc32 and odbccp32, unixODBC and the
// SQLite ODBC driver, registered by the build in the prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <clocale>
#include <string>

#include "DbConnectString.h"
#include "DbTestSupport.h"
#include "afxdb.h"

namespace {

// Runs the database classes from connection strings up to whole recordsets. The fixture opens a
// fresh database file for each of its tests, while the driver, parsing, connection and workbook
// tests manage what they need themselves. Statements go in through ExecuteSQL and are checked by
// reading back through a CRecordset, or by whether the file exists. Errors come as CDBException
// pointers, which a handler must free with Delete once it has read the message.
CString catchMessage(CDBException* e) {
    wchar_t text[256];
    e->GetErrorMessage(text, 256);
    e->Delete();
    return CString(text);
}

// Each test gets its own folder, file and open connection, so tables made in one test can't be
// seen in another.
class MfcDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeTestFolder(L"adatbázis_ő");
        // The file name carries a space, braces, a semicolon and accents, so every fixture test
        // also exercises the quoting of the connection string.
        path = folder + L"\\Út {1}; próba.mdb";
        ASSERT_TRUE(createAccessFile(path));
        ASSERT_TRUE(db.OpenEx(accessConnectString(path).c_str()));
    }
    void TearDown() override {
        // The connection must be closed first, since Windows doesn't delete a file that is still
        // held open.
        db.Close();
        removeTestFolder(folder);
    }
    std::wstring folder, path;
    CDatabase db;
};

TEST(MfcDatabaseDrivers, PrefixListsTheExchangeDrivers) {
    std::vector<std::wstring> names = installedDrivers();
    EXPECT_NE(std::find(names.begin(), names.end(), AFX_DB_ACCESS_DRIVER), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), AFX_DB_WORKBOOK_DRIVER), names.end());
}

TEST(MfcDatabaseConnect, StringsAreReadAndTranslated) {
    // Inside braces a semicolon is plain text and }} stands for one }, so the DBQ value comes out
    // as C:\a;b\c}d.mdb. Single quotes are not delimiters: DSN keeps both of them as its value.
    auto a = afx_detail::parseConnectString(
        L"ODBC;DRIVER={X (*.mdb)};DSN='';READONLY=FALSE;DBQ={C:\\a;b\\c}}d.mdb}");
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].value, L"X (*.mdb)");
    EXPECT_EQ(a[1].value, L"''");
    EXPECT_EQ(a[3].value, L"C:\\a;b\\c}d.mdb");
    // Joining the parsed entry again gives back the same braced text, so parsing and joining are
    // inverse for this value.
    EXPECT_EQ(afx_detail::joinConnectString({a[3]}), L"DBQ={C:\\a;b\\c}}d.mdb}");
    // Each UTF-8 byte outside the plain set is percent-encoded: Ő is the two bytes C5 90 and
    // becomes %C5%90, while the slashes stay.
    EXPECT_EQ(afx_detail::sqliteUriOfUnixPath("/t/Ő x;{}.db"), L"file:/t/%C5%90%20x%3B%7B%7D.db");
    struct Case {
        const wchar_t* sql;
        const wchar_t* expected;
    };
    // Only the star between DELETE and FROM is dropped, whatever the letter case. The star of a
    // SELECT and the same words inside a string literal must come through untouched.
    const Case cases[] = {
        {L"DELETE * FROM T WHERE (ID=1)", L"DELETE FROM T WHERE (ID=1)"},
        {L"  delete *  from T", L"  delete from T"},
        {L"DELETE FROM T", L"DELETE FROM T"},
        {L"SELECT * FROM T", L"SELECT * FROM T"},
        {L"INSERT INTO [T] ([A]) VALUES ('DELETE * FROM')",
         L"INSERT INTO [T] ([A]) VALUES ('DELETE * FROM')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sql);
        EXPECT_EQ(afx_detail::translateAccessStatement(c.sql), c.expected);
    }
}

TEST(MfcDatabaseNumbers, ReadWithADecimalPointInAnyLocale) {
    std::string previous = std::setlocale(LC_ALL, nullptr);
    // Hungarian writes decimals with a comma, so a parser that followed the C locale would read
    // these texts differently.
    bool hungarian = std::setlocale(LC_ALL, "Hungarian") != nullptr;
    LPWSTR end = nullptr;
    const wchar_t* text = L"-2.5e1,x";
    double v = AfxDbParseReal(text, &end);
    double comma = AfxDbParseReal(L"3,5");
    // The locale is global to the process, so it is restored before the checks.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_TRUE(hungarian);
    EXPECT_EQ(v, -25.0);
    // The number "-2.5e1" is six characters long, so parsing stops at the comma. For the same
    // reason "3,5" gives 3.
    EXPECT_EQ(end, text + 6);
    EXPECT_EQ(comma, 3.0);
}

TEST(MfcDatabaseConnect, OpenFailsOrThrows) {
    CDatabase db;
    // A string that names no data source makes OpenEx return false, whereas a named driver with a
    // missing file throws further down. Callers have to handle both outcomes.
    EXPECT_FALSE(db.OpenEx(L"ODBC;"));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.Open(nullptr, FALSE, FALSE, L"ODBC;DSN='';READONLY=FALSE", TRUE));
    std::wstring folder = makeTestFolder(L"missing");
    try {
        db.OpenEx(accessConnectString(folder + L"\\nincs.mdb").c_str());
        ADD_FAILURE() << "a missing database file was opened";
    } catch (CDBException* e) {
        EXPECT_FALSE(catchMessage(e).IsEmpty());
    }
    EXPECT_FALSE(db.IsOpen());
    removeTestFolder(folder);
}

TEST_F(MfcDatabase, NewFileIsAnEmptyDatabaseAndCannotBeMadeTwice) {
    EXPECT_TRUE(fileExists(path));
    // Creating over an existing file is refused, so a database already there is not replaced.
    EXPECT_FALSE(createAccessFile(path));
    CRecordset rs(&db);
    rs.Open(CRecordset::forwardOnly, L"SELECT name FROM sqlite_master", CRecordset::readOnly);
    // sqlite_master lists the tables and indexes of a file, so no row means nothing has been
    // created in it.
    EXPECT_TRUE(rs.IsEOF());
}

TEST_F(MfcDatabase, ValuesSurviveWriteAndRead) {
    db.ExecuteSQL(L"CREATE TABLE MINTA (ID NUMBER, NEV TEXT, ERTEK NUMBER)");
    struct Row {
        const wchar_t* insert;
        int id;
        const wchar_t* text;  // nullptr: NULL
        bool numberNull;
        double number;
    };
    // The rows cover accents, a doubled quote, a small negative number, columns left NULL and an
    // empty string. Rows 3 and 4 matter together: NULL and '' must stay distinct.
    const Row rows[] = {
        {L"INSERT INTO [MINTA] ([ID],[NEV],[ERTEK]) VALUES (1,'Árvíztűrő tükörfúrógép',2.500000)",
         1, L"Árvíztűrő tükörfúrógép", false, 2.5},
        {L"INSERT INTO [MINTA] ([ID],[NEV],[ERTEK]) VALUES (2,'O''Brien \"x\"',-0.000001)", 2,
         L"O'Brien \"x\"", false, -0.000001},
        {L"INSERT INTO [MINTA] ([ID]) VALUES (3)", 3, nullptr, true, 0},
        {L"INSERT INTO [MINTA] ([ID],[NEV],[ERTEK]) VALUES (4,'',7)", 4, L"", false, 7},
    };
    for (const Row& r : rows) db.ExecuteSQL(r.insert);
    // A text longer than one read of the driver comes back whole.
    std::wstring longText;
    while (longText.size() < 5000) longText += L"őű áé ";
    // Six characters are added per round until 5000 is reached, which gives 834 rounds and 5004
    // characters.
    db.ExecuteSQL((L"INSERT INTO [MINTA] ([ID],[NEV]) VALUES (5,'" + longText + L"')").c_str());

    CRecordset rs(&db);
    rs.Open(CRecordset::forwardOnly, L"SELECT * FROM MINTA ORDER BY ID", CRecordset::readOnly);
    ASSERT_EQ(rs.GetODBCFieldCount(), 3);
    CODBCFieldInfo info;
    // The cast picks the overload that takes an index, because a bare 0 could also be converted to
    // a null string pointer.
    rs.GetODBCFieldInfo(static_cast<short>(0), info);
    EXPECT_EQ(info.m_strName, L"ID");
    EXPECT_EQ(info.m_nSQLType, SQL_DOUBLE);
    rs.GetODBCFieldInfo(L"NEV", info);
    EXPECT_NE(info.m_nSQLType, SQL_DOUBLE);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "ID " << r.id);
        ASSERT_FALSE(rs.IsEOF());
        CDBVariant id, text, number;
        rs.GetFieldValue(L"ID", id);
        rs.GetFieldValue(static_cast<short>(1), text);
        rs.GetFieldValue(L"ERTEK", number);
        ASSERT_EQ(id.m_dwType, static_cast<DWORD>(DBVT_DOUBLE));
        // NUMBER columns come back as doubles, ids included, so the value is cast before it is
        // compared.
        EXPECT_EQ(static_cast<int>(id.m_dblVal), r.id);
        if (r.text) {
            ASSERT_EQ(text.m_dwType, static_cast<DWORD>(DBVT_STRING));
            EXPECT_EQ(*text.m_pstring, r.text);
        } else {
            EXPECT_EQ(text.m_dwType, static_cast<DWORD>(DBVT_NULL));
        }
        if (r.numberNull) {
            EXPECT_EQ(number.m_dwType, static_cast<DWORD>(DBVT_NULL));
        } else {
            ASSERT_EQ(number.m_dwType, static_cast<DWORD>(DBVT_DOUBLE));
            EXPECT_DOUBLE_EQ(number.m_dblVal, r.number);
        }
        CString again;
        rs.GetFieldValue(L"NEV", again);  // a second read of the same field
        // Read into a CString, NULL becomes an empty string. Only the CDBVariant form can tell the
        // two apart.
        EXPECT_EQ(again, r.text ? r.text : L"");
        rs.MoveNext();
    }
    // The loop above has used four records, so the cursor now stands on row 5 with the long text.
    ASSERT_FALSE(rs.IsEOF());
    CString whole;
    rs.GetFieldValue(L"NEV", whole);
    EXPECT_EQ(whole.str(), longText);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
}

TEST_F(MfcDatabase, StatementErrorsCarryTheDriversMessage) {
    try {
        db.ExecuteSQL(L"SELEC nothing");
        ADD_FAILURE() << "a bad statement ran";
    } catch (CDBException* e) {
        EXPECT_EQ(e->m_nRetCode, SQL_ERROR);
        EXPECT_NE(e->m_strError.Find(L"syntax error"), -1) << e->m_strError.GetString();
        wchar_t small[8];
        EXPECT_TRUE(e->GetErrorMessage(small, 8));
        // A buffer of 8 holds 7 characters and the terminator: a longer message is cut short, yet
        // the call still returns TRUE.
        EXPECT_EQ(std::wstring(small).size(), 7u);
        e->Delete();
    }
    CRecordset rs(&db);
    EXPECT_THROW(rs.Open(CRecordset::forwardOnly, L"SELECT * FROM NINCS", CRecordset::readOnly),
                 CDBException*);
    // A failed Open leaves the recordset closed rather than half open.
    EXPECT_FALSE(rs.IsOpen());
}

TEST_F(MfcDatabase, AccessDialectParametersAndSeveralRecordsets) {
    db.ExecuteSQL(L"CREATE TABLE T (ID NUMBER, OBJ_ID NUMBER, X NUMBER)");
    for (int i = 1; i <= 6; ++i) {
        CString sql;
        // OBJ_ID is 1 for odd ids and 0 for even ones, and X is 1.5 times the id: 1.5, 3, 4.5, 6,
        // 7.5 and 9.
        sql.Format(L"INSERT INTO [T] ([ID],[OBJ_ID],[X]) VALUES (%d,%d,%f)", i, i % 2, i * 1.5);
        db.ExecuteSQL(sql);
    }
    db.ExecuteSQL(L"DELETE * FROM T WHERE (ID=6)");

    CRecordset odd(&db), wide(&db), max(&db);
    // Parameters are numbered from 1 and set before Open, which runs the statement. The literals
    // 1L and 4.0 supply an integer and a real value.
    odd.SetParamValue(1, 1L);
    odd.Open(CRecordset::forwardOnly, L"SELECT ID FROM T WHERE OBJ_ID=? ORDER BY ID",
             CRecordset::readOnly);
    wide.SetParamValue(1, 4.0);
    wide.Open(CRecordset::forwardOnly, L"SELECT ID FROM T WHERE X>? ORDER BY ID",
              CRecordset::readOnly);
    max.Open(CRecordset::forwardOnly, L"SELECT MAX(ID) AS MID FROM T", CRecordset::readOnly);
    std::vector<int> odds, wides;
    // The two cursors advance in turn while a third is open on the same connection, so none may
    // disturb the position of another. Both have three rows, so this loop drains them together.
    for (; !odd.IsEOF(); odd.MoveNext()) {
        CDBVariant v;
        odd.GetFieldValue(L"ID", v);
        odds.push_back(static_cast<int>(v.m_dblVal));
        if (!wide.IsEOF()) {
            wide.GetFieldValue(L"ID", v);
            wides.push_back(static_cast<int>(v.m_dblVal));
            wide.MoveNext();
        }
    }
    EXPECT_EQ(odds, (std::vector<int>{1, 3, 5}));
    // With row 6 deleted, X > 4 leaves ids 3, 4 and 5, whose X values are 4.5, 6 and 7.5.
    EXPECT_EQ(wides, (std::vector<int>{3, 4, 5}));
    CDBVariant mid;
    max.GetFieldValue(L"MID", mid);
    ASSERT_EQ(mid.m_dwType, static_cast<DWORD>(DBVT_DOUBLE));
    EXPECT_EQ(mid.m_dblVal, 5.0);

    db.ExecuteSQL(L"CREATE TABLE URES (ID NUMBER)");
    CRecordset empty(&db);
    empty.Open(CRecordset::forwardOnly, L"SELECT MAX(ID) AS MID FROM URES", CRecordset::readOnly);
    // An aggregate without GROUP BY returns one row even for an empty table, so the emptiness
    // shows as a NULL value and not as end of file.
    ASSERT_FALSE(empty.IsEOF());
    empty.GetFieldValue(L"MID", mid);
    EXPECT_EQ(mid.m_dwType, static_cast<DWORD>(DBVT_NULL));
}

TEST_F(MfcDatabase, TransactionsCommitAndRollBack) {
    db.ExecuteSQL(L"CREATE TABLE T (ID NUMBER)");
    // Uses a fresh recordset for each count, which is destroyed on return, so no cursor stays open
    // when a transaction ends.
    auto count = [&] {
        CRecordset rs(&db);
        rs.Open(CRecordset::forwardOnly, L"SELECT COUNT(*) AS N FROM T", CRecordset::readOnly);
        CString n;
        rs.GetFieldValue(L"N", n);
        return _wtoi(n);
    };
    ASSERT_TRUE(db.BeginTrans());
    // Transactions don't nest: a second begin returns false and leaves the first one running.
    EXPECT_FALSE(db.BeginTrans());
    db.ExecuteSQL(L"INSERT INTO [T] ([ID]) VALUES (1)");
    EXPECT_THROW(db.ExecuteSQL(L"INSERT INTO [NINCS] ([ID]) VALUES (2)"), CDBException*);
    // The failed insert above has not ended the transaction, so the rollback still succeeds and
    // takes the first insert with it.
    EXPECT_TRUE(db.Rollback());
    EXPECT_EQ(count(), 0);

    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL(L"INSERT INTO [T] ([ID]) VALUES (1)");
    db.ExecuteSQL(L"INSERT INTO [T] ([ID]) VALUES (2)");
    EXPECT_TRUE(db.CommitTrans());
    EXPECT_EQ(count(), 2);

    // Work left uncommitted when the connection closes is not kept.
    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL(L"INSERT INTO [T] ([ID]) VALUES (3)");
    db.Close();
    ASSERT_TRUE(db.OpenEx(accessConnectString(path).c_str()));
    EXPECT_EQ(count(), 2);
}

TEST(MfcDatabaseWorkbook, TakesTheExportStatementsAndRefusesTheRest) {
    std::wstring folder = makeTestFolder(L"munkafüzet");
    std::wstring path = folder + L"\\road.xls";
    CDatabase wb;
    ASSERT_TRUE(wb.OpenEx(workbookConnectString(path).c_str()));
    wb.ExecuteSQL(L"CREATE TABLE SETTINGS (NEV TEXT, ERTEK TEXT)");
    wb.ExecuteSQL(L"INSERT INTO [SETTINGS] ([NEV],[ERTEK]) VALUES ('VERSION','11.0.0')");
    // In order: an unknown table, an unknown column, a missing closing parenthesis, fewer values
    // than columns, a table that already exists, and a statement kind the workbook doesn't take.
    const wchar_t* refused[] = {
        L"INSERT INTO [NINCS] ([NEV]) VALUES ('x')",
        L"INSERT INTO [SETTINGS] ([NINCS]) VALUES ('x')",
        L"INSERT INTO [SETTINGS] ([NEV]) VALUES ('x'",
        L"INSERT INTO [SETTINGS] ([NEV],[ERTEK]) VALUES ('x')",
        L"CREATE TABLE SETTINGS (NEV TEXT)",
        L"DELETE * FROM SETTINGS",
    };
    for (const wchar_t* sql : refused) {
        SCOPED_TRACE(testing::Message() << sql);
        EXPECT_THROW(wb.ExecuteSQL(sql), CDBException*);
    }
    CRecordset rs(&wb);
    // The workbook connection can be written to but not queried, even for a table it has just
    // taken.
    EXPECT_THROW(rs.Open(CRecordset::forwardOnly, L"SELECT * FROM SETTINGS"), CDBException*);
    EXPECT_FALSE(fileExists(path));  // written when the connection closes
    wb.Close();
    EXPECT_TRUE(fileExists(path));
    removeTestFolder(folder);
}

TEST(MfcDatabaseWorkbook, ASheetPastTheRowLimitFailsAndUncommittedWorkIsNotWritten) {
    std::wstring folder = makeTestFolder(L"tele");
    std::wstring path = folder + L"\\full.xls";
    CDatabase wb;
    ASSERT_TRUE(wb.OpenEx(workbookConnectString(path).c_str()));
    ASSERT_TRUE(wb.BeginTrans());
    wb.ExecuteSQL(L"CREATE TABLE T (ID NUMBER)");
    // Adds 65535 rows, which fill the sheet together with the row of column names. The next insert
    // is row 65537 and must throw.
    for (int i = 1; i < 65536; ++i) {
        CString sql;
        sql.Format(L"INSERT INTO [T] ([ID]) VALUES (%d)", i);
        wb.ExecuteSQL(sql);
    }
    EXPECT_THROW(wb.ExecuteSQL(L"INSERT INTO [T] ([ID]) VALUES (65536)"), CDBException*);
    wb.Close();  // never committed
    EXPECT_FALSE(fileExists(path));
    // No temporary file may be left beside the target either.
    EXPECT_FALSE(fileExists(path + L".tmp"));
    removeTestFolder(folder);
}

}  // namespace
