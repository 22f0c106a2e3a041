// The export's rows: the INSERT builder, the writers of every table and the workbook copy.
#include "ExportRows.h"

#include <cwchar>

#include "AppUtils.h"
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "ExportScope.h"
#include "RecordFields.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcBlockEnt.h"
#include "TrfcCrossWalk.h"
#include "TrfcLamp.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"
#include "TrfcScalable.h"
#include "TrfcTable.h"

namespace {
const double kPi = 3.141592653589793;
// Angles are held in radians and most ELFORG, UTIRANY and SZOG values are written in degrees, so
// pi/2 becomes 90.
double degrees(double radians) { return radians * 180.0 / kPi; }

// One hook for the whole process, shared by every ExportRowWriter; while it is empty, statements
// run without any notice.
std::function<void(const CString&, ExportRowWriter::Target)> g_statementHook;

// Both lists grow together, so the nth name always belongs to the nth value. A comma is added only
// when a list already has content: after ID 7 and RETEG '0' they read [ID],[RETEG] and 7,'0'.
// `valueText` must already be a finished SQL literal, because nothing is quoted here.
void appendColumn(const wchar_t* name, const CString& valueText, CString& columns,
                  CString& values) {
    if (!columns.IsEmpty()) columns += L",";
    columns += L"[";
    columns += name;
    columns += L"]";
    if (!values.IsEmpty()) values += L",";
    values += valueText;
}

// The handle as upper-case hexadecimal, so 2f is written as 2F. It comes from the object's id, so
// the object has to be in a drawing database already.
CString handleText(const AcDbObject* object) {
    ACHAR hex[32] = {};
    object->objectId().handle().getIntoAsciiBuffer(hex, 32);
    CString text = hex;
    text.MakeUpper();
    return text;
}

// `layer()` hands over a string that the caller owns; it is copied into the CString first and
// released afterwards.
CString layerText(const AcDbEntity* entity) {
    ACHAR* name = entity->layer();
    CString text = name ? name : L"";
    if (name) acutDelString(name);
    return text;
}

// The typeface of the style; false when there is no style or it does not open.
bool styleTypeface(AcDbObjectId styleId, CString& typeface) {
    if (styleId.isNull()) return false;
    AcDbTextStyleTableRecord* style = nullptr;
    if (acdbOpenObject(style, styleId, AcDb::kForRead) != Acad::eOk) return false;
    ACHAR* face = nullptr;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    // `font` allocates the face name, which is released below once copied. The style is closed
    // whether or not the call succeeded; left open for read, it would block later writers.
    // `typeface` may be changed even when the answer is false, so callers must test the result.
    const bool ok = style->font(face, bold, italic, charset, pitch) == Acad::eOk;
    typeface = face ? face : L"";
    if (face) acutDelString(face);
    style->close();
    return ok;
}

// `covered` is true only for the rows of TABLA; markings, posts and crossings pass false.
CString stateText(int state, bool covered) {
    return CString(planningStateText(state, covered).c_str());
}

// Without a block the path is empty, yet both columns are still written, so a post that has no
// block keeps its OSZLOP row.
void addLibraryColumns(const TrfcBlock* block, CString& columns, CString& values) {
    const CString path = block ? block->descriptor().libraryPath : CString();
    addTextColumn(L"KONYVTAR_TIP1", libraryFolder(path).c_str(), columns, values);
    addTextColumn(L"KONYVTAR_TIP2", libraryFileName(path).c_str(), columns, values);
}

void addPoint(const wchar_t* x, const wchar_t* y, const AcGePoint3d& p, CString& columns,
              CString& values) {
    addDoubleColumn(x, p.x, columns, values);
    addDoubleColumn(y, p.y, columns, values);
}

// The leading integer or number of a text, 0 when it has none.
long long leadingInteger(const CString& text) {
    // Reading stops at the first character that is not part of an integer: "12.7" gives 12, and an
    // empty text gives 0.
    return std::wcstoll(text.GetString(), nullptr, 10);
}
}  // namespace

// Writers that make several rows from the same pair of lists must call this before each one, or
// the columns of the previous row would be repeated in the next statement.
void clearColumnLists(CString& columns, CString& values) {
    columns.Empty();
    values.Empty();
}

// Quoting and the doubling of inner quotes happen in `sqlText`, so callers pass the raw text; a
// text quoted beforehand would be stored with its quotes.
void addTextColumn(const wchar_t* name, const CString& text, CString& columns, CString& values) {
    appendColumn(name, sqlText(text), columns, values);
}

void addIntColumn(const wchar_t* name, int value, CString& columns, CString& values) {
    CString text;
    text.Format(L"%d", value);
    appendColumn(name, text, columns, values);
}

// Ids are unsigned 32-bit numbers, hence "%u": 3000000000 would come out as -1294967296 with "%d".
void addExternalIdColumn(const wchar_t* name, Adesk::UInt32 value, CString& columns,
                         CString& values) {
    CString text;
    text.Format(L"%u", static_cast<unsigned>(value));
    appendColumn(name, text, columns, values);
}

// Going through `sqlReal` keeps the decimal point whatever the locale; a decimal comma would be
// taken as a separator between two values.
void addDoubleColumn(const wchar_t* name, double value, CString& columns, CString& values) {
    appendColumn(name, sqlReal(value), columns, values);
}

// Rebuilds a literal from a value that was read back as text. The ODBC type code decides its form:
// quoted text, integer or real. A type in none of the three groups adds neither name nor value, so
// the column is left out and the statement stays well formed.
void addColumnBySqlType(const wchar_t* name, const CString& valueText, int sqlType,
                        CString& columns, CString& values) {
    switch (sqlType) {
        case -10:
        case -9:
        case -8:
        case -1:
        case 1:
        case 9:
        case 10:
        case 11:
        case 12:
            addTextColumn(name, valueText, columns, values);
            break;
        case -6:
        case -5:
        case 2:
        case 3:
        case 4:
        case 5: {
            CString text;
            // The text is parsed and printed again, not copied, so an empty value becomes 0 and
            // cannot leave a gap in the VALUES list.
            text.Format(L"%lld", leadingInteger(valueText));
            appendColumn(name, text, columns, values);
            break;
        }
        case 6:
        case 7:
        case 8:
            addDoubleColumn(name, AfxDbParseReal(valueText), columns, values);
            break;
        default:
            break;
    }
}

// Names and values are joined as they stand, so both lists must come from the add functions above.
// For table T with [ID] and 7 the result is INSERT INTO [T] ([ID]) VALUES (7).
CString makeInsertStatement(const wchar_t* table, const CString& columns, const CString& values) {
    return CString(L"INSERT INTO [") + table + L"] (" + columns + L") VALUES (" + values + L")";
}

// Replaces the hook for all writers; passing an empty function turns it off.
void ExportRowWriter::setStatementHook(std::function<void(const CString&, Target)> hook) {
    g_statementHook = std::move(hook);
}

void ExportRowWriter::executeOnDatabase(const CString& sql) {
    // The hook runs before the statement, so it also sees one that then throws.
    if (g_statementHook) g_statementHook(sql, kDatabase);
    m_db.database().ExecuteSQL(sql);
}

// The path of every row except those of OSZLOP, which reach the workbook through
// `copyPostsToWorkbook`.
void ExportRowWriter::executeOnBoth(const CString& sql) {
    if (g_statementHook) g_statementHook(sql, kBoth);
    m_db.executeOnBoth(sql);
}

// Writes the BLOKK row first, then the marking's texts and its parameters, which both refer back
// to it by BLOKK_ID.
void ExportRowWriter::writeBlockRow(const TrfcBlockEnt* marking) {
    ExchangeCounters& n = m_db.counters();
    // The id is kept in a local because each text and parameter row below needs it as its parent.
    const int id = n.next(ExchangeCounter::Blokk);
    CString c, v;
    clearColumnLists(c, v);
    addIntColumn(L"ID", id, c, v);
    addTextColumn(L"RETEG", layerText(marking), c, v);
    addTextColumn(L"HANDLE", handleText(marking), c, v);
    addLibraryColumns(marking, c, v);
    addPoint(L"PX", L"PY", marking->blockReference().position(), c, v);
    addDoubleColumn(L"SZELESSEG", marking->width(), c, v);
    addDoubleColumn(L"MAGASSAG", marking->height(), c, v);
    addDoubleColumn(L"ELFORG", degrees(marking->rotation()), c, v);
    addTextColumn(L"MODOSITVA", yesNoText(marking->modifiedFlag()).c_str(), c, v);
    // An external id of 0 means there is none; the column is then left out of the statement
    // instead of being written as 0.
    if (marking->externalId() != 0) addExternalIdColumn(L"KULSO_ID", marking->externalId(), c, v);
    addTextColumn(L"KIHELY_TIP", stateText(marking->type(), false), c, v);
    executeOnBoth(makeInsertStatement(L"BLOKK", c, v));
    for (int i = 0; i < marking->attributeCount(); ++i)
        if (const AcDbAttribute* a = marking->attributeAt(i))
            writeTextRow(L"BLOKK_FELIRAT", L"BLOKK_ID", n.next(ExchangeCounter::BlokkAttributum),
                         id, a);
    // Texts and parameters draw on the same counter. With the counter at 10, two texts take 11 and
    // 12, the parameters start from 12 and take 13 onwards, and the last number used is stored
    // back. Without that store the next marking would reuse ids.
    n.set(ExchangeCounter::BlokkAttributum,
          writeAttributeRows(marking, getSetting(APP_BLOCK_BASE_PATH), L"BLOKK_ATTRIBUTUM",
                             L"BLOKK_ID", id, n.current(ExchangeCounter::BlokkAttributum)));
}

// The MORVANE_OBJ row comes first because it advances the counter that the scale, post and table
// writers read as their OBJ_ID. Those calls pass no parent id, so no other object may be started
// before the last of them is done.
void ExportRowWriter::writePostRows(const TrfcPost* post) {
    ExchangeCounters& n = m_db.counters();
    CString c, v;
    clearColumnLists(c, v);
    addIntColumn(L"ID", n.next(ExchangeCounter::MorvaneObj), c, v);
    addTextColumn(L"RETEG", layerText(post), c, v);
    addTextColumn(L"HANDLE", handleText(post), c, v);
    addTextColumn(L"OBJ_TIP", L"oszlop", c, v);
    addPoint(L"AX", L"AY", post->ptA(), c, v);
    addPoint(L"BX", L"BY", post->ptB(), c, v);
    addPoint(L"CX", L"CY", post->ptC(), c, v);
    addPoint(L"DX", L"DY", post->ptD(), c, v);
    addDoubleColumn(L"UTIRANY", degrees(post->rotation()), c, v);
    addIntColumn(L"TABLA_SZAM", post->tableChain().size(), c, v);
    // The total over all lamp chains, with null chains skipped: chains of 2 and 1 lamps give 3.
    int lamps = 0;
    for (int k = 0; k < post->lampChainCount(); ++k)
        if (const TrfcBlockChain* chain = post->lampChainAt(k)) lamps += chain->size();
    addDoubleColumn(L"LAMPA_SZAM", lamps, c, v);
    addTextColumn(L"FORG_KOVET", yesNoText(post->followRotation()).c_str(), c, v);
    addTextColumn(L"MODOSITVA", yesNoText(post->modifiedFlag()).c_str(), c, v);
    if (post->externalId() != 0) addExternalIdColumn(L"KULSO_ID", post->externalId(), c, v);
    executeOnBoth(makeInsertStatement(L"MORVANE_OBJ", c, v));

    writePostScaleRows(post);
    writePostRow(1, post->ptA(), post->postBlock(), post->postData(), post->rotation());
    // Must directly follow `writePostRow`, since the text row takes its OSZLOP_ID from the current
    // value of that counter.
    writePostTextRow(post->annotationAnchorPoint(), post->ptE(),
                     post->ptE() + post->annotationTextOffset(), post->annotationTextPoint(),
                     post->annotationText(), post->rotation());
    const TrfcBlockChain& tables = post->tableChain();
    // The tables form group 1 and are numbered from 1. A null entry writes no row but still uses
    // up its position, so the numbers of the others match their places in the chain.
    for (int i = 0; i < tables.size(); ++i)
        if (const TrfcBlock* block = tables.getAt(i)) writeTableRow(1, i + 1, block, 0.0);
    // Lamp chain k is written as group k + 1, so the first one shares CSOPORT 1 with the tables
    // and its SORSZAM starts from 1 again; TIPUS is the column that distinguishes the rows.
    for (int k = 0; k < post->lampChainCount(); ++k) {
        const TrfcBlockChain* chain = post->lampChainAt(k);
        if (!chain) continue;
        for (int i = 0; i < chain->size(); ++i)
            if (const TrfcBlock* block = chain->getAt(i)) writeTableRow(k + 1, i + 1, block, 0.0);
    }
}

// Follows the same order as `writePostRows`: the object row, its scales, the posts with their
// texts, then the blocks of the chains. The children find their parent through the current
// MORVANE_OBJ id.
void ExportRowWriter::writePostPairRows(const TrfcPostPair* pair) {
    ExchangeCounters& n = m_db.counters();
    CString c, v;
    clearColumnLists(c, v);
    addIntColumn(L"ID", n.next(ExchangeCounter::MorvaneObj), c, v);
    addTextColumn(L"RETEG", layerText(pair), c, v);
    addTextColumn(L"HANDLE", handleText(pair), c, v);
    addTextColumn(L"OBJ_TIP", pairKindText(pair->pairType()).c_str(), c, v);
    addPoint(L"AX", L"AY", pair->ptA(), c, v);
    addPoint(L"BX", L"BY", pair->ptB(), c, v);
    addDoubleColumn(L"UTIRANY", degrees(pair->trackRotation()), c, v);
    // A chain of a pair can hold blocks on both sides; the up sizes are summed into TABLA_SZAM and
    // the down sizes into LAMPA_SZAM.
    int up = 0, down = 0;
    for (int k = 0; k < pair->chainCount(); ++k)
        if (const TrfcBlockChain* chain = pair->chainAt(k)) {
            up += chain->upSize();
            down += chain->downSize();
        }
    addIntColumn(L"TABLA_SZAM", up, c, v);
    addDoubleColumn(L"LAMPA_SZAM", down, c, v);
    addTextColumn(L"FORG_KOVET", yesNoText(pair->followRotation()).c_str(), c, v);
    addTextColumn(L"MODOSITVA", yesNoText(pair->modifiedFlag()).c_str(), c, v);
    if (pair->externalId() != 0) addExternalIdColumn(L"KULSO_ID", pair->externalId(), c, v);
    executeOnBoth(makeInsertStatement(L"MORVANE_OBJ", c, v));

    writePostPairScaleRows(pair);
    for (int post = 0; post < 2; ++post) {
        // `missingPost` counts from 1 and the loop from 0. With the value 2 only post 1 is
        // written; a value that is neither 1 nor 2 lets both through. A skipped post gets no text
        // row either, which would otherwise attach itself to the other post.
        if (pair->missingPost() == post + 1) continue;
        writePostRow(post + 1, pair->postPoint(post), pair->postBlock(post), pair->postData(post),
                     pair->trackRotation());
        const AcGePoint3d at = pair->annotationPoint(post);
        writePostTextRow(pair->annotationAnchorPoint(post), at,
                         at + pair->annotationTextOffset(post), pair->annotationTextPoint(post),
                         pair->annotationText(post), pair->trackRotation());
    }
    for (int k = 0; k < pair->chainCount(); ++k) {
        const TrfcBlockChain* chain = pair->chainAt(k);
        if (!chain) continue;
        // The chain's distance from point A, stored as ELTOLAS with each of its blocks. It is a
        // length and so never negative; single posts pass 0.0 here.
        const double offset = (chain->position() - pair->ptA()).length();
        for (int i = 0; i < chain->size(); ++i)
            if (const TrfcBlock* block = chain->getAt(i))
                writeTableRow(k + 1, i + 1, block, offset);
    }
}

// Takes the next OSZLOP id and links the row to the current object. The caller writes the text row
// straight afterwards, relying on this id still being the current one.
void ExportRowWriter::writePostRow(int postNumber, const AcGePoint3d& position,
                                   const TrfcBlock* postBlock, const TrfcPostData& data,
                                   double rotation) {
    ExchangeCounters& n = m_db.counters();
    const int id = n.next(ExchangeCounter::Oszlop);
    CString c, v;
    clearColumnLists(c, v);
    addIntColumn(L"ID", id, c, v);
    addIntColumn(L"OBJ_ID", n.current(ExchangeCounter::MorvaneObj), c, v);
    addIntColumn(L"OSZLOP_SZAM", postNumber, c, v);
    addLibraryColumns(postBlock, c, v);
    addPoint(L"PX", L"PY", position, c, v);
    AcDbExtents extents;
    // The size is that of the box along the drawing's axes, so it changes with the block's
    // rotation. With no block, or when the extents cannot be had, both sizes are written as 0.
    const bool sized =
        postBlock && postBlock->blockReference().geomExtentsBestFit(extents) == Acad::eOk;
    addDoubleColumn(L"SZELESSEG", sized ? extents.maxPoint().x - extents.minPoint().x : 0.0, c, v);
    addDoubleColumn(L"MAGASSAG", sized ? extents.maxPoint().y - extents.minPoint().y : 0.0, c, v);
    addDoubleColumn(L"ELFORG", degrees(rotation), c, v);
    addTextColumn(L"KIHELY_TIP", stateText(data.state, false), c, v);
    addTextColumn(L"ANYAG", data.material, c, v);
    addDoubleColumn(L"HOSSZ", data.length, c, v);
    // The workbook gets its post rows at the end, after the overlap columns are set.
    executeOnDatabase(makeInsertStatement(L"OSZLOP", c, v));
    // Only a post with a block has a library path from which parameter lists can be found;
    // otherwise the counter stays as it is.
    if (postBlock)
        n.set(ExchangeCounter::OszlopAttributum,
              writeAttributeRows(postBlock, getSetting(APP_POSTS_BASE_PATH), L"OSZLOP_ATTRIBUTUM",
                                 L"OSZLOP_ID", id, n.current(ExchangeCounter::OszlopAttributum)));
}

// Stores four points of the annotation: its anchor (A), the annotation point (B), that point moved
// by the text offset (C) and the text's own position (F).
void ExportRowWriter::writePostTextRow(const AcGePoint3d& anchor,
                                       const AcGePoint3d& annotationPoint,
                                       const AcGePoint3d& offsetPoint, const AcGePoint3d& textPoint,
                                       const CString& text, double rotation) {
    ExchangeCounters& n = m_db.counters();
    CString c, v;
    clearColumnLists(c, v);
    addIntColumn(L"ID", n.next(ExchangeCounter::OszlopFelirat), c, v);
    addIntColumn(L"OSZLOP_ID", n.current(ExchangeCounter::Oszlop), c, v);
    addPoint(L"AX", L"AY", anchor, c, v);
    addPoint(L"BX", L"BY", annotationPoint, c, v);
    addPoint(L"CX", L"CY", offsetPoint, c, v);
    addPoint(L"FX", L"FY", textPoint, c, v);
    addTextColumn(L"ERTEK", text, c, v);
    // The height comes from the drawing's settings and not from the post, so it is the same for
    // every annotation of a run while the setting stays unchanged. It is converted from
    // millimetres to drawing units.
    addDoubleColumn(L"MERET", toDrawingUnits(getDocReal(DOC_ANNO_HEIGHT), L"mm"), c, v);
    AcDbObjectId style;
    CString typeface;
    // The style is looked up by name and then opened for its typeface; if either step fails, the
    // row is written without a FONT column.
    if (getTextStyleId(getDocString(DOC_ANNO_TYPE).GetString(), style) == Acad::eOk &&
        styleTypeface(style, typeface))
        addTextColumn(L"FONT", typeface, c, v);
    addDoubleColumn(L"ELFORG", degrees(rotation), c, v);
    executeOnBoth(makeInsertStatement(L"OSZLOP_FELIRAT", c, v));
}

// Serves tables and lamps alike; `block` must not be null, which the callers check. `group` and
// `position` count from 1.
void ExportRowWriter::writeTableRow(int group, int position, const TrfcBlock* block,
                                    double offset) {
    ExchangeCounters& n = m_db.counters();
    const int id = n.next(ExchangeCounter::Tabla);
    // Both casts give null when the block is of another class. A null `table` makes the row a lamp
    // and selects the lamps' base folder below; a null `typed` counts as state 0.
    const TrfcTable* table = TrfcTable::cast(block);
    const TrfcTypedBlock* typed = TrfcTypedBlock::cast(block);
    CString c, v;
    clearColumnLists(c, v);
    addIntColumn(L"ID", id, c, v);
    addIntColumn(L"OBJ_ID", n.current(ExchangeCounter::MorvaneObj), c, v);
    addIntColumn(L"CSOPORT", group, c, v);
    addIntColumn(L"SORSZAM", position, c, v);
    addTextColumn(L"TIPUS", table ? L"t\u00e1bla" : L"l\u00e1mpa", c, v);
    // The index counts from 0 and is negative when there is no complementary table. It is stored
    // counting from 1: index 0 is written as 1, and -1 leaves the column out.
    if (table && table->complementaryIndex() >= 0)
        addIntColumn(L"KIEG_SORSZAM", table->complementaryIndex() + 1, c, v);
    addLibraryColumns(block, c, v);
    addTextColumn(L"KIHELY_TIP", stateText(typed ? typed->type() : 0, true), c, v);
    addPoint(L"PX", L"PY", block->blockReference().position(), c, v);
    addDoubleColumn(L"SZELESSEG", block->width(), c, v);
    addDoubleColumn(L"MAGASSAG", block->height(), c, v);
    addDoubleColumn(L"ELFORG", degrees(block->rotation()), c, v);
    addDoubleColumn(L"ELTOLAS", offset, c, v);
    addDoubleColumn(L"LEPTEK", block->uniqueScaleFactor(), c, v);
    executeOnBoth(makeInsertStatement(L"TABLA", c, v));
    for (int i = 0; i < block->attributeCount(); ++i)
        if (const AcDbAttribute* a = block->attributeAt(i))
            writeTextRow(L"FELIRAT", L"TABLA_ID", n.next(ExchangeCounter::Felirat), id, a);
    // Unlike the marking's rows, texts and parameters have separate counters here, so only the
    // parameters' one is passed in and stored back.
    n.set(
        ExchangeCounter::Attributum,
        writeAttributeRows(block, getSetting(table ? APP_TABLES_BASE_PATH : APP_LAMPS_BASE_PATH),
                           L"ATTRIBUTUM", L"TABLA_ID", id, n.current(ExchangeCounter::Attributum)));
}

// Shared by FELIRAT and BLOKK_FELIRAT, which differ in parent column and id counter; the caller
// therefore chooses the id.
void ExportRowWriter::writeTextRow(const wchar_t* table, const wchar_t* parentColumn, int id,
                                   int parentId, const AcDbAttribute* attribute) {
    CString c, v;
    clearColumnLists(c, v);
    addIntColumn(L"ID", id, c, v);
    addIntColumn(parentColumn, parentId, c, v);
    // Both calls return strings that the caller must release. They are freed only after the column
    // lists hold their own copies, and a null one is written as an empty text.
    ACHAR* tag = attribute->tag();
    ACHAR* text = attribute->textString();
    addTextColumn(L"NEV", tag ? tag : L"", c, v);
    addTextColumn(L"ERTEK", text ? text : L"", c, v);
    if (tag) acutDelString(tag);
    if (text) acutDelString(text);
    addPoint(L"PX", L"PY", attribute->position(), c, v);
    addTextColumn(L"IGAZITAS", alignmentName(static_cast<int>(attribute->horizontalMode())).c_str(),
                  c, v);
    addDoubleColumn(L"MERET", attribute->height(), c, v);
    addDoubleColumn(L"ELFORG", degrees(attribute->rotation()), c, v);
    CString typeface;
    if (styleTypeface(attribute->textStyle(), typeface)) addTextColumn(L"FONT", typeface, c, v);
    executeOnBoth(makeInsertStatement(table, c, v));
}

// Returns the last id used, or `counter` unchanged when the lists offer no names; the caller must
// store the result in the counter of that table.
int ExportRowWriter::writeAttributeRows(const TrfcBlock* block, const CString& baseFolder,
                                        const wchar_t* table, const wchar_t* parentColumn,
                                        int parentId, int counter) {
    // The parameters that the property pages offer for the block: those of the library
    // folder's list and of its own folder's list, each name once (its own folder's default
    // wins), in ascending order of the names.
    AttributeDefaults names;
    for (const CString& path : attributeFilePaths(baseFolder, block->descriptor().libraryPath))
        for (const auto& [name, fallback] : m_attributeLists.readAttributeList(path))
            names[name] = fallback;
    for (const auto& [name, fallback] : names) {
        CString c, v;
        clearColumnLists(c, v);
        // Incremented before use: with a counter of 5 the first row gets 6, and after three rows 8
        // is returned.
        addIntColumn(L"ID", ++counter, c, v);
        addIntColumn(parentColumn, parentId, c, v);
        addTextColumn(L"NEV", name, c, v);
        const auto own = block->userParams().find(name);
        // The block's own value wins even when it is empty; the default stands in only for a name
        // the block lacks. Values under names that no list offers are not exported.
        addTextColumn(L"ERTEK", own != block->userParams().end() ? own->second : fallback, c, v);
        executeOnBoth(makeInsertStatement(table, c, v));
    }
    return counter;
}

namespace {
// Each stored snapshot but that of the current scale, rewound before and after `read`, which
// reads it in the layout of its own version and answers false when it holds no layout; then
// `write` makes the row of what was read.
template <typename Read, typename Write>
void forEachStoredScale(const TrfcScalable* entity, Read read, Write write) {
    // The snapshot of the scale in use is left out; the object's points as they stand are already
    // in its MORVANE_OBJ row.
    const int current = getDocInt(DOC_CURRENT_SCALE);
    for (int scale : entity->snapshotScales()) {
        if (scale == current) continue;
        AcDbDeepCloneFiler* record = entity->snapshot(scale);
        if (!record) continue;
        // The snapshot belongs to the entity and remembers its read position. Without this rewind
        // reading could begin in the middle of the record, and without the one after it the next
        // reader would start at the end.
        record->seek(0, AcDb::kSeekFromStart);
        Adesk::UInt32 version = 0;
        // The version is the first value in the record and has to be consumed before `read`, which
        // continues right behind it.
        const bool known = trfcReadVersion(record, &version) == Acad::eOk && version > 0;
        // The filer's status is checked after all the reads, so a record that ends too early gives
        // no row instead of one with leftover values.
        const bool readable = known && read(record, version) && record->filerStatus() == Acad::eOk;
        record->seek(0, AcDb::kSeekFromStart);
        // `write` alone takes an id, so a skipped snapshot leaves no gap in the numbering.
        if (readable) write(scale);
    }
}
}  // namespace

// Begins a MORVANE_OBJ_SCALE row with its id, parent and scale; the caller adds the points and
// runs the statement. It has to come after the object's own row has taken its id.
void ExportRowWriter::startScaleRow(int scale, CString& c, CString& v) {
    ExchangeCounters& n = m_db.counters();
    clearColumnLists(c, v);
    addIntColumn(L"ID", n.next(ExchangeCounter::MorvaneObjScale), c, v);
    addIntColumn(L"OBJ_ID", n.current(ExchangeCounter::MorvaneObj), c, v);
    addIntColumn(L"LEPTEK", scale, c, v);
}

// The two lambdas share the locals: `read` fills them from one snapshot and `write` uses them
// before the next is read.
void ExportRowWriter::writePostScaleRows(const TrfcPost* post) {
    Adesk::UInt32 version = 0;
    AcGePoint3d a, b, cp, d, e;
    AcGeVector3d ab;
    double rotation = 0, alpha = 0;
    bool bend = false;
    auto read = [&](AcDbDwgFiler* record, Adesk::UInt32 recordVersion) {
        version = recordVersion;
        // The filer is sequential, so these reads must keep the order and types in which the
        // snapshot was stored; one read too many or too few shifts everything after it.
        record->readPoint3d(&a);
        record->readPoint3d(&b);
        record->readPoint3d(&cp);
        record->readPoint3d(&d);
        // Point E came later: an older snapshot has none.
        if (version >= kTrfcPostSinceAnnotation) record->readPoint3d(&e);
        record->readVector3d(&ab);
        record->readDouble(&rotation);
        record->readDouble(&alpha);
        record->readBool(&bend);
        return true;
    };
    forEachStoredScale(post, read, [&](int scale) {
        CString c, v;
        startScaleRow(scale, c, v);
        addPoint(L"AX", L"AY", a, c, v);
        addPoint(L"BX", L"BY", b, c, v);
        addPoint(L"CX", L"CY", cp, c, v);
        addPoint(L"DX", L"DY", d, c, v);
        // For an older snapshot `e` may still hold the point of the scale read before, so the
        // version is tested again and the columns are left out.
        if (version >= kTrfcPostSinceAnnotation) addPoint(L"E0X", L"E0Y", e, c, v);
        addDoubleColumn(L"VECX", ab.x, c, v);
        addDoubleColumn(L"VECY", ab.y, c, v);
        addDoubleColumn(L"UTIRANY", degrees(rotation), c, v);
        addDoubleColumn(L"SZOG", degrees(alpha), c, v);
        addTextColumn(L"TORT", yesNoText(bend).c_str(), c, v);
        executeOnBoth(makeInsertStatement(L"MORVANE_OBJ_SCALE", c, v));
    });
}

// Pairs store only four points per scale, so the vector, angle and TORT columns of the shared
// table are not set.
void ExportRowWriter::writePostPairScaleRows(const TrfcPostPair* pair) {
    AcGePoint3d a, b, cp, d;
    auto read = [&](AcDbDwgFiler* record, Adesk::UInt32 version) {
        // Records older than the per-scale points hold no layout to write.
        if (version < kTrfcPairSinceAnnotation) return false;
        record->readPoint3d(&a);
        record->readPoint3d(&b);
        record->readPoint3d(&cp);
        record->readPoint3d(&d);
        return true;
    };
    forEachStoredScale(pair, read, [&](int scale) {
        CString c, v;
        startScaleRow(scale, c, v);
        addPoint(L"AX", L"AY", a, c, v);
        addPoint(L"BX", L"BY", b, c, v);
        // The third stored point goes to E0 and the fourth to E1. The columns are named in the
        // statement, so the order in which they are added does not matter.
        addPoint(L"E1X", L"E1Y", d, c, v);
        addPoint(L"E0X", L"E0Y", cp, c, v);
        executeOnBoth(makeInsertStatement(L"MORVANE_OBJ_SCALE", c, v));
    });
}

// Writes three levels: the crossing, one GYALOGATKELO_ELEMEK row per stripe and four
// GYALOGATKELO_PONTOK rows per stripe. Each level takes its parent's id from a local.
void ExportRowWriter::writeCrossWalkRows(const TrfcCrossWalk* crossing) {
    ExchangeCounters& n = m_db.counters();
    const int id = n.next(ExchangeCounter::Gyalogatkelo);
    // A crossing keeps its areas and corners from its last drawing, which need not have come
    // since it was placed, imported, read from a file or edited.
    const TrfcCrossWalk::PaintedStripes painted = crossing->paintedStripes();
    CString c, v;
    clearColumnLists(c, v);
    addIntColumn(L"ID", id, c, v);
    addTextColumn(L"HANDLE", handleText(crossing), c, v);
    addPoint(L"AX", L"AY", crossing->startPoint(), c, v);
    addPoint(L"BX", L"BY", crossing->endPoint(), c, v);
    addPoint(L"CX", L"CY", crossing->anglePoint(), c, v);
    addPoint(L"EX", L"EY", crossing->placePoint(), c, v);
    addTextColumn(L"KIHELY_TIP", stateText(static_cast<int>(crossing->state()), false), c, v);
    if (crossing->externalId() != 0) addExternalIdColumn(L"KULSO_ID", crossing->externalId(), c, v);
    addTextColumn(L"KEREKPAROS", yesNoText(crossing->onCyclePath()).c_str(), c, v);
    addDoubleColumn(L"HOSSZ", (crossing->endPoint() - crossing->startPoint()).length(), c, v);
    addDoubleColumn(L"SZELESSEG", crossing->crossingWidth(), c, v);
    addTextColumn(L"RETEG", layerText(crossing), c, v);
    addDoubleColumn(L"TERULET", painted.total, c, v);
    // The stripes' skew as the entity keeps it, in radians; the import does not read it.
    addDoubleColumn(L"ELFORG", crossing->skewAngle(), c, v);
    addTextColumn(L"MODOSITVA", yesNoText(crossing->modifiedFlag()).c_str(), c, v);
    executeOnBoth(makeInsertStatement(L"GYALOGATKELO", c, v));

    const AcGePoint3dArray& corners = painted.corners;
    // Every four corners in sequence make one stripe, and an incomplete group at the end is
    // dropped: 8 corners give 2 stripes. Corner k of stripe i is at i * 4 + k, so the last corner
    // of the second stripe is at 7.
    const int stripes = corners.length() / 4;
    for (int i = 0; i < stripes; ++i) {
        // Kept for the four corner rows, which carry both this id and the crossing's.
        const int stripe = n.next(ExchangeCounter::GyalogatkeloElemek);
        clearColumnLists(c, v);
        addIntColumn(L"ID", stripe, c, v);
        addIntColumn(L"GYALOGATKELO_ID", id, c, v);
        addDoubleColumn(L"ELEM_TERULET", painted.areas[i], c, v);
        executeOnBoth(makeInsertStatement(L"GYALOGATKELO_ELEMEK", c, v));
        for (int k = 0; k < 4; ++k) {
            clearColumnLists(c, v);
            addIntColumn(L"ID", n.next(ExchangeCounter::GyalogatkeloPontok), c, v);
            addIntColumn(L"ELEM_ID", stripe, c, v);
            addIntColumn(L"GYALOGATKELO_ID", id, c, v);
            addPoint(L"PX", L"PY", corners[i * 4 + k], c, v);
            executeOnBoth(makeInsertStatement(L"GYALOGATKELO_PONTOK", c, v));
        }
    }
}

// Has to run after the last change to OSZLOP, because it copies the rows as they stand at that
// moment. `step` is called once before each row, and when it answers false the copy ends there.
void ExportRowWriter::copyPostsToWorkbook(const std::function<bool()>& step) {
    CRecordset rows(&m_db.database());
    // Selecting every column also brings along those that `writePostRow` did not fill; the field
    // information below supplies their names and types.
    rows.Open(CRecordset::forwardOnly, L"SELECT * FROM OSZLOP", CRecordset::readOnly);
    const short count = rows.GetODBCFieldCount();
    for (; !rows.IsEOF(); rows.MoveNext()) {
        if (!step()) break;
        CString c, v;
        clearColumnLists(c, v);
        for (short i = 0; i < count; ++i) {
            CODBCFieldInfo info;
            rows.GetODBCFieldInfo(i, info);
            CString text;
            rows.GetFieldValue(i, text);
            addColumnBySqlType(info.m_strName, text, info.m_nSQLType, c, v);
        }
        // Only a new database has a workbook; for an existing one the rows are still walked and
        // `step` is still called, but nothing is written.
        if (m_db.isNew()) {
            const CString sql = makeInsertStatement(L"OSZLOP", c, v);
            if (g_statementHook) g_statementHook(sql, kWorkbook);
            // Sent to the workbook's connection alone, since `executeOnBoth` would insert each
            // post into the database a second time.
            m_db.workbook().ExecuteSQL(sql);
        }
    }
    rows.Close();
}
