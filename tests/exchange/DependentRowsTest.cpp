// The import's dependent rows read a table at a time, against the statement of one parent on
// the real ODBC stack: the same rows in the same order for every table and parent, odd parent
// ids included, and a table that breaks at one parent's rows breaking there alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "DependentRows.h"
#include "ExchangeDatabase.h"

namespace {
std::wstring fixture(const char* folder, const wchar_t* name) {
    std::wstring path = L"Z:";
    for (const char* c = folder; *c; ++c) path += *c == '/' ? L'\\' : wchar_t(*c);
    return path + L"\\" + name;
}

void openFixture(CDatabase& db, const char* folder, const wchar_t* name) {
    openExchangeConnection(db, findAccessOdbcDriver(), fixture(folder, name).c_str(), false);
}

const DependentTable* const kTables[] = {
    &kPostRowsOfPost, &kPostRowsOfPair, &kBlockRows,         &kScaleRows,       &kPostAnnoRows,
    &kPostParamRows,  &kTableTextRows,  &kTableParamRows,    &kMarkingTextRows, &kMarkingParamRows,
    &kZebraRows,      &kZebraPointRows, &kCrossWalkPointRows};

std::vector<CString> columnsOf(const DependentTable& table) {
    std::vector<CString> columns;
    CString list = table.columns;
    int at = 0;
    for (CString c = list.Tokenize(L" ", at); !c.IsEmpty(); c = list.Tokenize(L" ", at))
        columns.push_back(c);
    return columns;
}

// What each column of a row reads, one line per column.
std::wstring describe(const std::vector<CString>& columns,
                      const std::function<ImportCell(const CString&)>& cellOf) {
    std::wstring text;
    for (const CString& c : columns) {
        const ImportCell cell = cellOf(c);
        text += std::wstring(c.GetString()) + L"=" + cell.text.GetString() + L"/" +
                (std::isnan(cell.number) ? L"NaN" : std::to_wstring(cell.number)) + L"\n";
    }
    return text;
}

bool throwsDatabaseError(const std::function<void()>& run) {
    try {
        run();
    } catch (CDBException* e) {
        e->Delete();
        return true;
    }
    return false;
}

// The rows of one parent as the statement of that parent alone gives them.
std::vector<std::wstring> rowsOfOneParent(CDatabase& db, const DependentTable& table, int id) {
    CString sql;
    sql.Format(L"SELECT * FROM %s WHERE (%s=?)", table.name, table.key);
    if (table.order) sql += CString(L" ORDER BY ") + table.order;
    CRecordset rs(&db);
    rs.SetParamValue(1, static_cast<long>(id));
    rs.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
    std::vector<std::wstring> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.push_back(
            describe(columnsOf(table), [&](const CString& c) { return readImportCell(rs, c); }));
    return rows;
}

TEST(DependentRows, EveryTable_TheRowsAndOrderOfTheStatementOfOneParent) {
    struct Case {
        const char* folder;
        const wchar_t* file;
        size_t rowsAtLeast;  // so that the comparison is not of empty tables alone
    };
    const Case cases[] = {
        {MV_IMPORT_FIXTURES, L"posts.mdb", 20},
        {MV_IMPORT_FIXTURES, L"dependent_keys.mdb", 10},
        {MV_SURFACE_FIXTURES, L"surface.mdb", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file);
        CDatabase db;
        openFixture(db, c.folder, c.file);
        DependentRows dependent;
        size_t compared = 0;
        for (const DependentTable* table : kTables) {
            for (int id = -1; id <= 12; ++id) {
                SCOPED_TRACE(testing::Message() << table->name << " of " << id);
                const std::vector<std::wstring> expected = rowsOfOneParent(db, *table, id);
                std::vector<std::wstring> actual;
                for (const ImportRow& row : dependent.rowsOf(db, *table, id))
                    actual.push_back(
                        describe(columnsOf(*table), [&](const CString& c) { return row.cell(c); }));
                EXPECT_EQ(actual, expected);
                compared += expected.size();
            }
        }
        EXPECT_GE(compared, c.rowsAtLeast);
        db.Close();
    }
}

// TABLA fails while the rows of object 2 are read: object 1's rows come whole, object 2's
// throw, and the other tables are read as ever.
TEST(DependentRows, TableBreakingAtOneParent_ThatParentAloneThrows) {
    CDatabase db;
    openFixture(db, MV_IMPORT_FIXTURES, L"bad_failing_midway.mdb");
    DependentRows dependent;
    EXPECT_EQ(dependent.rowsOf(db, kBlockRows, 1).size(), 5u);
    EXPECT_TRUE(throwsDatabaseError([&] { dependent.rowsOf(db, kBlockRows, 2); }));
    EXPECT_EQ(dependent.rowsOf(db, kBlockRows, 1).size(), 5u) << "read again after the error";
    EXPECT_EQ(dependent.rowsOf(db, kScaleRows, 1).size(), 3u);
    EXPECT_TRUE(dependent.rowsOf(db, kScaleRows, 2).front().cell(L"LEPTEK").number == 1000.0);
    db.Close();
}

TEST(DependentRows, ColumnNotRead_ThrownAsADatabaseError) {
    CDatabase db;
    openFixture(db, MV_IMPORT_FIXTURES, L"posts.mdb");
    DependentRows dependent;
    const ImportRows& rows = dependent.rowsOf(db, kTableTextRows, 2);
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(throwsDatabaseError([&] { (void)rows.front().cell(L"TABLA_SZAM"); }));
    db.Close();
}
}  // namespace
