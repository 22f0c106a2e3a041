// The rows of the database export: the INSERT builder and one writer per kind of row, each
// taking its id from its table's counter and executing its statement at once.
#pragma once
#include <functional>

#include "AttributeList.h"
#include "ExchangeDatabase.h"
#include "StdAfx.h"

class TrfcBlock;
class TrfcBlockEnt;
class TrfcCrossWalk;
class TrfcPost;
class TrfcPostPair;
class TrfcPostData;

// The column and value lists of one INSERT under construction. Texts are quoted with inner
// quotes doubled, reals carry a decimal point, so no drawing text is part of the syntax.
void clearColumnLists(CString& columns, CString& values);
void addTextColumn(const wchar_t* name, const CString& text, CString& columns, CString& values);
void addIntColumn(const wchar_t* name, int value, CString& columns, CString& values);
// External ids are unsigned 32-bit: 2^31 and above stay positive.
void addExternalIdColumn(const wchar_t* name, Adesk::UInt32 value, CString& columns,
                         CString& values);
void addDoubleColumn(const wchar_t* name, double value, CString& columns, CString& values);
// A value read as text from a column of the ODBC type: texts as texts, integer types as the
// text's leading integer, real types as its leading number; other types add nothing.
void addColumnBySqlType(const wchar_t* name, const CString& valueText, int sqlType,
                        CString& columns, CString& values);
CString makeInsertStatement(const wchar_t* table, const CString& columns, const CString& values);

// Writes the rows of one export run into its exchange database (and the workbook of a new
// one). Parent ids are the counters' current values, so the writers run parents first.
class ExportRowWriter {
public:
    ExportRowWriter(ExchangeDatabase& db, AttributeListCache& attributeLists)
        : m_db(db), m_attributeLists(attributeLists) {}

    void writeBlockRow(const TrfcBlockEnt* marking);
    // The object row, its scale rows, posts, annotations and every block of the chains.
    void writePostRows(const TrfcPost* post);
    void writePostPairRows(const TrfcPostPair* pair);
    void writeCrossWalkRows(const TrfcCrossWalk* crossing);
    // The copy of every OSZLOP row into the workbook; `step` is called once per row and
    // returns false to stop.
    void copyPostsToWorkbook(const std::function<bool()>& step);

    // Where a statement runs.
    enum Target { kDatabase, kBoth, kWorkbook };
    // Every statement passes here before it runs: a test makes it throw to inject a failure,
    // the benchmark records the statements to run them again raw.
    static void setStatementHook(std::function<void(const CString& sql, Target target)> hook);
    // Runs a statement on the database only, or on the workbook of a new one too.
    void executeOnDatabase(const CString& sql);
    void executeOnBoth(const CString& sql);

private:
    void writePostRow(int postNumber, const AcGePoint3d& position, const TrfcBlock* postBlock,
                      const TrfcPostData& data, double rotation);
    void writePostTextRow(const AcGePoint3d& anchor, const AcGePoint3d& annotationPoint,
                          const AcGePoint3d& offsetPoint, const AcGePoint3d& textPoint,
                          const CString& text, double rotation);
    void writeTableRow(int group, int position, const TrfcBlock* block, double offset);
    void writeTextRow(const wchar_t* table, const wchar_t* parentColumn, int id, int parentId,
                      const AcDbAttribute* attribute);
    int writeAttributeRows(const TrfcBlock* block, const CString& baseFolder, const wchar_t* table,
                           const wchar_t* parentColumn, int parentId, int counter);
    // The first columns of a MORVANE_OBJ_SCALE row: its id, its object and the scale.
    void startScaleRow(int scale, CString& columns, CString& values);
    void writePostScaleRows(const TrfcPost* post);
    void writePostPairScaleRows(const TrfcPostPair* pair);

    ExchangeDatabase& m_db;
    AttributeListCache& m_attributeLists;
};
