// The rows that depend on an imported object's row (posts, tables, texts, corners...), read a
// table at a time: one statement per table and phase, the rows grouped by their parent's id.
#pragma once
#include <map>
#include <unordered_map>
#include <vector>

#include "StdAfx.h"

// A dependent table: its rows of one parent are those whose `key` equals the parent's id, in
// the order of `order` (null: the order the cursor gives); `columns` are the ones read.
struct DependentTable {
    const wchar_t* name;
    const wchar_t* key;
    const wchar_t* order;
    const wchar_t* columns;  // separated by blanks
};

// The dependent tables of the import.
extern const DependentTable kPostRowsOfPost;      // OSZLOP of a post, by ID
extern const DependentTable kPostRowsOfPair;      // OSZLOP of a pair, by OSZLOP_SZAM, ID
extern const DependentTable kBlockRows;           // TABLA, by CSOPORT, SORSZAM, ID
extern const DependentTable kScaleRows;           // MORVANE_OBJ_SCALE
extern const DependentTable kPostAnnoRows;        // OSZLOP_FELIRAT
extern const DependentTable kPostParamRows;       // OSZLOP_ATTRIBUTUM
extern const DependentTable kTableTextRows;       // FELIRAT
extern const DependentTable kTableParamRows;      // ATTRIBUTUM
extern const DependentTable kMarkingTextRows;     // BLOKK_FELIRAT
extern const DependentTable kMarkingParamRows;    // BLOKK_ATTRIBUTUM
extern const DependentTable kZebraRows;           // ZEBRA by its own ID
extern const DependentTable kZebraPointRows;      // ZEBRA_PONTOK of an element
extern const DependentTable kCrossWalkPointRows;  // GYALOGATKELO_PONTOK

// One value as the import reads it: the text (empty for NULL) and the number (NaN for NULL
// and for what is no number).
struct ImportCell {
    CString text;
    double number = 0.0;
};

// One dependent row: the values of its table's columns, looked up by name as on a recordset.
class ImportRow {
public:
    // The value of a column of the table; a column that the table does not read is thrown as
    // a database error, as a recordset does.
    const ImportCell& cell(const wchar_t* column) const;

private:
    friend class DependentRows;
    const std::vector<CString>* m_columns = nullptr;
    std::vector<ImportCell> m_cells;
};
using ImportRows = std::vector<ImportRow>;

// The value of the current row's column of a recordset, read once as text and as number.
ImportCell readImportCell(CRecordset& row, const wchar_t* column);
ImportCell readImportCell(CRecordset& row, short column);

// The dependent rows of one run. Each table is read whole at its first use; when that fails
// (a row that cannot be read), the table is read per parent instead, so that the error meets
// the object whose rows it is in and the objects before it are built as they would be alone.
class DependentRows {
public:
    DependentRows() = default;
    DependentRows(const DependentRows&) = delete;
    DependentRows& operator=(const DependentRows&) = delete;

    // The rows of `table` whose key is `parentId`, valid until the next call for that table.
    // A database error is thrown as CDBException*.
    const ImportRows& rowsOf(CDatabase& db, const DependentTable& table, int parentId);
    // Forgets every table read; the next use reads it again.
    void clear() { m_tables.clear(); }

private:
    struct Table {
        bool read = false, perParent = false;
        std::vector<CString> columns;
        std::unordered_map<long, ImportRows> groups;
        ImportRows parentRows;  // of the last parent in per-parent mode
    };
    static ImportRow rowOf(CRecordset& rs, const Table& cache);
    void readWhole(CDatabase& db, const DependentTable& table, Table& cache);
    void readParent(CDatabase& db, const DependentTable& table, Table& cache, int parentId);

    std::map<const DependentTable*, Table> m_tables;
};
