// The dependent rows of the import, a table at a time: the statements (names from the tables
// below, ids bound), the grouping by parent and the fall-back to one statement per parent.
#include "DependentRows.h"

#include <cmath>

// This table and the next read the same rows in a different order. The cache is keyed by the
// address of the description, so each has its own entry and neither disturbs the order of the
// other.
const DependentTable kPostRowsOfPost = {
    L"OSZLOP", L"OBJ_ID", L"ID",
    L"ID OSZLOP_SZAM KIHELY_TIP ANYAG HOSSZ KONYVTAR_TIP1 KONYVTAR_TIP2"};
const DependentTable kPostRowsOfPair = {
    L"OSZLOP", L"OBJ_ID", L"OSZLOP_SZAM, ID",
    L"ID OSZLOP_SZAM KIHELY_TIP ANYAG HOSSZ KONYVTAR_TIP1 KONYVTAR_TIP2"};
// SORSZAM only sorts the rows within a CSOPORT and is not among the columns read, so asking a row
// for it throws.
const DependentTable kBlockRows = {L"TABLA", L"OBJ_ID", L"CSOPORT, SORSZAM, ID",
                                   L"ID TIPUS CSOPORT KIEG_SORSZAM KONYVTAR_TIP1 KONYVTAR_TIP2 "
                                   L"PX PY ELFORG LEPTEK KIHELY_TIP"};
const DependentTable kScaleRows = {L"MORVANE_OBJ_SCALE", L"OBJ_ID", L"ID",
                                   L"LEPTEK AX AY BX BY CX CY DX DY E0X E0Y E1X E1Y VECX VECY "
                                   L"UTIRANY SZOG TORT"};
const DependentTable kPostAnnoRows = {L"OSZLOP_FELIRAT", L"OSZLOP_ID", L"ID", L"ERTEK BX BY"};
const DependentTable kPostParamRows = {L"OSZLOP_ATTRIBUTUM", L"OSZLOP_ID", L"ID", L"NEV ERTEK"};
const DependentTable kTableTextRows = {L"FELIRAT", L"TABLA_ID", L"ID", L"NEV ERTEK"};
const DependentTable kTableParamRows = {L"ATTRIBUTUM", L"TABLA_ID", L"ID", L"NEV ERTEK"};
const DependentTable kMarkingTextRows = {L"BLOKK_FELIRAT", L"BLOKK_ID", L"ID", L"NEV ERTEK"};
const DependentTable kMarkingParamRows = {L"BLOKK_ATTRIBUTUM", L"BLOKK_ID", L"ID", L"NEV ERTEK"};
// The key is the element's own ID, so a lookup finds the element itself, and no order is asked
// for.
const DependentTable kZebraRows = {L"ZEBRA", L"ID", nullptr,
                                   L"TIPUS BX BY HOSSZ SZELESSEG ELFORG KULSO_ID"};
const DependentTable kZebraPointRows = {L"ZEBRA_PONTOK", L"ELEM_ID", L"ID", L"PX PY"};
// The key is GYALOGATKELO_ID and not ELEM_ID, so the points of all elements of one crossing arrive
// in a single list, sorted by ID.
const DependentTable kCrossWalkPointRows = {L"GYALOGATKELO_PONTOK", L"GYALOGATKELO_ID", L"ID",
                                            L"PX PY"};

namespace {
std::vector<CString> columnsOf(const DependentTable& table) {
    std::vector<CString> columns;
    CString list = table.columns;
    int at = 0;
    // Tokenize skips repeated blanks and returns an empty string at the end of the list, which
    // stops the loop.
    for (CString column = list.Tokenize(L" ", at); !column.IsEmpty();
         column = list.Tokenize(L" ", at))
        columns.push_back(column);
    return columns;
}

// The statement of the table's rows, of one parent (its id the one parameter) or of all: the
// columns in their order, so that they are read by position, and the key column last.
CString statementOf(const DependentTable& table, const std::vector<CString>& columns,
                    bool oneParent) {
    // For one parent, kZebraPointRows gives: SELECT PX, PY, ELEM_ID FROM ZEBRA_PONTOK WHERE
    // (ELEM_ID=?) ORDER BY ID.
    CString sql = L"SELECT ";
    for (const CString& column : columns) sql += column + L", ";
    sql += table.key;
    sql += L" FROM ";
    sql += table.name;
    if (oneParent) {
        sql += L" WHERE (";
        sql += table.key;
        sql += L"=?)";
    }
    if (table.order != nullptr) {
        sql += L" ORDER BY ";
        sql += table.order;
    }
    return sql;
}

// The parent id of a key value as the statement of one parent compares it: a whole number of
// the integer range, else no parent's.
bool parentIdOf(double key, long* id) {
    // The range is tested before the cast because converting a double that does not fit is
    // undefined. NaN, which stands for NULL, fails the first test; 12.0 gives 12 and 12.5 is
    // rejected.
    if (!std::isfinite(key) || key != std::trunc(key) || key < -2147483648.0 || key > 2147483647.0)
        return false;
    *id = static_cast<long>(key);
    return true;
}
}  // namespace

const ImportCell& ImportRow::cell(const wchar_t* column) const {
    // Names are compared without regard to case, and a row that was never filled has no columns
    // and falls through to the error.
    if (m_columns != nullptr)
        for (size_t i = 0; i < m_columns->size() && i < m_cells.size(); ++i)
            if ((*m_columns)[i].CompareNoCase(column) == 0) return m_cells[i];
    CString message;
    message.Format(L"The recordset has no field %s.", column ? column : L"");
    AfxThrowDBException(SQL_ERROR, message);
}

// The first call for a table reads all of it, and later calls only look up the group. Rows point
// into the cached column list, so they must not be used after clear().
const ImportRows& DependentRows::rowsOf(CDatabase& db, const DependentTable& table, int parentId) {
    Table& cache = m_tables[&table];
    if (!cache.read) {
        cache.columns = columnsOf(table);
        try {
            readWhole(db, table, cache);
        } catch (CDBException* e) {
            e->Delete();
            // The groups read before the error may be incomplete, so they are dropped and each
            // parent is queried afresh.
            cache.groups.clear();
            cache.perParent = true;
        }
        // The mark is set after a failed read too, otherwise every parent would repeat the attempt
        // to read the whole table.
        cache.read = true;
    }
    if (cache.perParent) {
        readParent(db, table, cache, parentId);
        return cache.parentRows;
    }
    // A parent without rows gets this shared empty list, so the returned reference stays valid and
    // no empty group is added to the cache.
    static const ImportRows kNone;
    const auto group = cache.groups.find(parentId);
    return group == cache.groups.end() ? kNone : group->second;
}

ImportRow DependentRows::rowOf(CRecordset& rs, const Table& cache) {
    ImportRow row;
    row.m_columns = &cache.columns;
    row.m_cells.reserve(cache.columns.size());
    for (size_t i = 0; i < cache.columns.size(); ++i)
        row.m_cells.push_back(readImportCell(rs, static_cast<short>(i)));
    return row;
}

void DependentRows::readWhole(CDatabase& db, const DependentTable& table, Table& cache) {
    CRecordset rs(&db);
    rs.Open(CRecordset::forwardOnly, statementOf(table, cache.columns, false),
            CRecordset::readOnly);
    // statementOf puts the key after the listed columns, so its index equals their number: with PX
    // and PY it is 2.
    const short key = static_cast<short>(cache.columns.size());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        long id = 0;
        if (!parentIdOf(readImportCell(rs, key).number, &id)) continue;
        // Appending keeps the cursor's order, so the rows of each parent stay sorted as the
        // statement asked.
        cache.groups[id].push_back(rowOf(rs, cache));
    }
}

void DependentRows::readParent(CDatabase& db, const DependentTable& table, Table& cache,
                               int parentId) {
    // The list is reused, so a reference handed out for the previous parent now shows the rows of
    // this one.
    cache.parentRows.clear();
    CRecordset rs(&db);
    rs.SetParamValue(1, static_cast<long>(parentId));
    rs.Open(CRecordset::forwardOnly, statementOf(table, cache.columns, true), CRecordset::readOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) cache.parentRows.push_back(rowOf(rs, cache));
}
