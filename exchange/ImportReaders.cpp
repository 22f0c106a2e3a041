// Values of the exchange database's rows as the import reads them, the readers of the rows
// that depend on an object's row (texts, attributes, annotations), and the import's scales.
#include "ImportReaders.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "BlockLoader.h"
#include "CTaskProgressReportDialog.h"
#include "ImportRun.h"
#include "SettingsStore.h"
#include "TrfcBlock.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"

namespace {
constexpr double kDegree = 0.017453292519943295;

// NaN for NULL and for what is no number.
double numberOfValue(const CDBVariant& value) {
    // m_dwType tells which member of the variant holds the value. NULL, dates and binary data have
    // no case and become NaN.
    switch (value.m_dwType) {
        case DBVT_BOOL:
            return value.m_boolVal ? 1.0 : 0.0;
        case DBVT_UCHAR:
            return value.m_chVal;
        case DBVT_SHORT:
            return value.m_iVal;
        case DBVT_LONG:
            return static_cast<double>(value.m_lVal);
        case DBVT_SINGLE:
            return value.m_fltVal;
        case DBVT_DOUBLE:
            return value.m_dblVal;
        case DBVT_STRING: {
            const CString text = value.m_pstring ? *value.m_pstring : CString();
            wchar_t* end = nullptr;
            const double number = AfxDbParseReal(text, &end);
            // A text counts as a number when the parse used it up to its final zero, so a rest
            // behind the digits, as in "12 m", gives NaN instead of 12.
            if (text.IsEmpty() || end == nullptr || *end != 0) return NAN;
            return number;
        }
        default:
            return NAN;
    }
}

double numberOf(CRecordset& row, const wchar_t* column) {
    CDBVariant value;
    row.GetFieldValue(column, value);
    return numberOfValue(value);
}

// Works on the value already fetched, so a text column is not read twice. Column is a name or an
// index, as GetFieldValue takes both.
template <class Column>
CString textOfValue(CRecordset& row, Column column, const CDBVariant& value) {
    if (value.m_dwType == DBVT_STRING && value.m_pstring != nullptr) return *value.m_pstring;
    if (value.m_dwType == DBVT_NULL) return CString();
    // A number where a text belongs reads as the driver writes it.
    CString text;
    row.GetFieldValue(column, text);
    return text;
}

// Turns the NaN of a missing number, and an infinity, into 0. Code that must tell a missing number
// from a stored 0 tests the raw number instead, as readAnnotations does.
double realOf(double number) { return std::isfinite(number) ? number : 0.0; }

int intOf(double number) {
    const double value = std::trunc(realOf(number));
    // Casting a double outside the range of int is undefined in C++, so the limits are tested
    // first: 3000000000.0 becomes INT_MAX, while -2.7 is simply truncated to -2.
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

Adesk::UInt32 externalIdOf(double number) {
    const double value = std::trunc(realOf(number));
    // Truncation comes first, so -0.5 counts as 0 and 4294967295.9 as 4294967295. Outside the
    // range, -1 and 4294967296 both give 0 rather than a wrapped or clamped id.
    if (value < 0.0 || value > 4294967295.0) return 0;
    return static_cast<Adesk::UInt32>(value);
}

CString libraryPathOf(const CString& folder, const CString& file) {
    return folder.IsEmpty() ? file : folder + L"\\" + file;
}

void readTextsAndParams(ImportRun& run, TrfcBlock& block, const DependentTable& texts,
                        const DependentTable& params, int id) {
    // Texts and parameters come from two tables but share the NEV and ERTEK columns. A database
    // error is not caught here and goes on to the caller.
    for (const ImportRow& row : run.dependentRows(texts, id))
        block.setAttributeText(importText(row, L"NEV"), importText(row, L"ERTEK"));
    for (const ImportRow& row : run.dependentRows(params, id))
        block.setUserParam(importText(row, L"NEV"), importText(row, L"ERTEK"));
}

void readParams(ImportRun& run, TrfcBlock* block, int postRowId) {
    if (block == nullptr) return;
    for (const ImportRow& row : run.dependentRows(kPostParamRows, postRowId))
        block->setUserParam(importText(row, L"NEV"), importText(row, L"ERTEK"));
}

// Each annotation row of the post in turn; a row without its point keeps the point as it is.
// Errors are said and end the reading, what was set stays.
void readAnnotations(ImportRun& run, int postRowId, const wchar_t* who,
                     const std::function<void(const AcGePoint3d*, const CString&)>& apply) {
    try {
        for (const ImportRow& row : run.dependentRows(kPostAnnoRows, postRowId)) {
            const double x = row.cell(L"BX").number, y = row.cell(L"BY").number;
            const AcGePoint3d point(x, y, 0.0);
            // The raw numbers are tested because a missing coordinate read as 0 would move the
            // annotation. The pointer refers to a local of this round, so `apply` must not keep
            // it.
            apply(std::isfinite(x) && std::isfinite(y) ? &point : nullptr,
                  importText(row, L"ERTEK"));
        }
    } catch (CException* e) {
        // MFC throws its exceptions by pointer and the catcher must free them, so the message is
        // copied out before Delete. The error ends here and the caller returns as usual.
        wchar_t message[256] = {};
        e->GetErrorMessage(message, 255);
        e->Delete();
        acutPrintf(L"Database error (%s): %s", who, message);
    }
}

AcDbObjectContextCollection* drawingScales() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectContextManager* manager = db ? db->objectContextManager() : nullptr;
    return manager ? manager->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION) : nullptr;
}

// N of 1 : N, to the nearest integer, so that 1 : 900 stays 900.
int denominatorOf(const AcDbAnnotationScale& scale) {
    double paper = 0.0, drawing = 0.0;
    // The negated comparison also rejects a NaN. The result 0 means no usable scale and matches no
    // search, since wanted denominators are 1 or more.
    if (scale.getPaperUnits(paper) != Acad::eOk || scale.getDrawingUnits(drawing) != Acad::eOk ||
        !(paper > 0.0) || !std::isfinite(drawing))
        return 0;
    // With paper in millimetres and drawing units in metres, 2 to 1 gives 1 / 2 * 1000 = 500. For
    // 900 the stored ratio is inexact, and a plain cast could cut the result to 899.
    return static_cast<int>(std::lround(drawing / paper * 1000.0));
}

CString importScaleName(int denominator) {
    CString name;
    name.Format(L"MVimp 1 : %d", denominator);
    return name;
}

// Adds the scale of that denominator under its import name; false when the name is taken.
bool addImportScale(AcDbObjectContextCollection* scales, int denominator) {
    const CString name = importScaleName(denominator);
    if (scales->hasContext(AcString(name.GetString()))) return false;
    AcDbAnnotationScale scale;
    // Keeps both sides of the ratio at 1 or more: 500 becomes 2 to 1, 1000 becomes 1 to 1 and 2000
    // becomes 1 to 2. The denominator must be at least 1, which addImportScales sees to.
    const bool below = denominator < 1000;
    if (scale.setName(AcString(name.GetString())) != Acad::eOk ||
        scale.setPaperUnits(below ? 1000.0 / denominator : 1.0) != Acad::eOk ||
        scale.setDrawingUnits(below ? 1.0 : denominator / 1000.0) != Acad::eOk)
        return false;
    return scales->addContext(&scale) == Acad::eOk;
}

// Each annotation scale of the collection in turn, as a copy that `visit` may keep; stops
// when it answers true.
void forEachScale(AcDbObjectContextCollection* scales,
                  const std::function<bool(std::unique_ptr<AcDbAnnotationScale>&)>& visit) {
    std::unique_ptr<AcDbObjectContextCollectionIterator> it(scales->newIterator());
    for (it->start(); !it->done(); it->next()) {
        AcDbObjectContext* context = nullptr;
        if (it->getContext(context) != Acad::eOk) continue;
        if (AcDbAnnotationScale::cast(context) == nullptr) {
            // What the iterator hands out belongs to this loop: a context of another kind is
            // deleted here, a scale goes to the unique_ptr below.
            delete context;
            continue;
        }
        std::unique_ptr<AcDbAnnotationScale> scale(static_cast<AcDbAnnotationScale*>(context));
        // Passed by reference, so a visitor that moves the scale out keeps it; otherwise it is
        // freed at the end of the round.
        if (visit(scale)) return;
    }
}

// The first scale of the drawing with that denominator; null when there is none.
std::unique_ptr<AcDbAnnotationScale> scaleOfDenominator(AcDbObjectContextCollection* scales,
                                                        int denominator) {
    std::unique_ptr<AcDbAnnotationScale> found;
    forEachScale(scales, [&](std::unique_ptr<AcDbAnnotationScale>& scale) {
        if (denominatorOf(*scale) != denominator) return false;
        found = std::move(scale);
        return true;
    });
    return found;
}
}  // namespace

CString importText(CRecordset& row, const wchar_t* column) {
    CDBVariant value;
    row.GetFieldValue(column, value);
    return textOfValue(row, column, value);
}

double importReal(CRecordset& row, const wchar_t* column) { return realOf(numberOf(row, column)); }

int importInt(CRecordset& row, const wchar_t* column) { return intOf(numberOf(row, column)); }

double importAngle(CRecordset& row, const wchar_t* column) {
    return importReal(row, column) * kDegree;
}

Adesk::UInt32 importExternalId(CRecordset& row, const wchar_t* column) {
    return externalIdOf(numberOf(row, column));
}

CString importLibraryPath(CRecordset& row) {
    return libraryPathOf(importText(row, L"KONYVTAR_TIP1"), importText(row, L"KONYVTAR_TIP2"));
}

namespace {
// Keeps both readings of one value, so the caller can later ask for either. A text "12" gives the
// number 12 and the text "12"; NULL gives NaN and an empty text. The NaN stays in the cell until
// realOf replaces it.
template <class Column>
ImportCell readCell(CRecordset& row, Column column) {
    CDBVariant value;
    row.GetFieldValue(column, value);
    ImportCell cell;
    cell.number = numberOfValue(value);
    cell.text = textOfValue(row, column, value);
    return cell;
}
}  // namespace

ImportCell readImportCell(CRecordset& row, const wchar_t* column) { return readCell(row, column); }

ImportCell readImportCell(CRecordset& row, short column) { return readCell(row, column); }

CString importText(const ImportRow& row, const wchar_t* column) { return row.cell(column).text; }

double importReal(const ImportRow& row, const wchar_t* column) {
    return realOf(row.cell(column).number);
}

int importInt(const ImportRow& row, const wchar_t* column) {
    return intOf(row.cell(column).number);
}

double importAngle(const ImportRow& row, const wchar_t* column) {
    return importReal(row, column) * kDegree;
}

Adesk::UInt32 importExternalId(const ImportRow& row, const wchar_t* column) {
    return externalIdOf(row.cell(column).number);
}

CString importLibraryPath(const ImportRow& row) {
    return libraryPathOf(importText(row, L"KONYVTAR_TIP1"), importText(row, L"KONYVTAR_TIP2"));
}

int importState(const CString& name, bool covered) {
    // The comparison is exact, case and accents included, so a name with a stray space gives 0.
    if (name == L"tervezett") return 1;
    if (name == L"megsz\u00fcntetend\u0151") return 2;
    if (covered && name == L"letakart") return 3;
    return 0;
}

S_BLOCK_DESCRIPTOR importBlock(ImportRun& run, const wchar_t* baseKey, const CString& path) {
    // A few library files serve thousands of objects, and each look-up reads the file's stamp
    // and the drawing's block cache again.
    const CString key = CString(baseKey) + L"|" + path;
    std::map<CString, S_BLOCK_DESCRIPTOR>& found = run.foundBlocks();
    const auto known = found.find(key);
    if (known != found.end()) return known->second;
    // The report's row count before and after shows whether the loading reported something. Such a
    // result is not kept, even with a valid block, so the next object with the same path loads
    // again and gets its own report row.
    const int reported = run.progress().reportRowCount();
    const S_BLOCK_DESCRIPTOR d =
        loadOutsideBlockDefinition(getSetting(baseKey), path, &run.progress());
    if (run.progress().reportRowCount() == reported && !d.blockId.isNull()) found[key] = d;
    return d;
}

void ReadTableAnno(ImportRun& run, TrfcBlock& block, int tableId) {
    readTextsAndParams(run, block, kTableTextRows, kTableParamRows, tableId);
}

void ReadBlockAnno(ImportRun& run, TrfcBlock& block, int blockId) {
    readTextsAndParams(run, block, kMarkingTextRows, kMarkingParamRows, blockId);
}

void ReadPostAttributes(ImportRun& run, TrfcPost& post, int postRowId) {
    readParams(run, post.postBlock(), postRowId);
}

void ReadPostPairAttributes(ImportRun& run, TrfcPostPair& pair, int index, int postRowId) {
    // The posts of a pair are 0 and 1; another index is ignored without a message.
    if (index != 0 && index != 1) return;
    readParams(run, pair.postBlock(index), postRowId);
}

void ReadPostAnno(ImportRun& run, TrfcPost& post, int postRowId) {
    readAnnotations(run, postRowId, L"ReadPostAnno",
                    [&](const AcGePoint3d* point, const CString& text) {
                        if (point != nullptr) post.setAnnotationPoint(*point);
                        post.setAnnotationText(text);
                    });
}

void ReadPostPairAnno(ImportRun& run, TrfcPostPair& pair, int index, int postRowId) {
    if (index != 0 && index != 1) return;
    readAnnotations(run, postRowId, L"ReadPostPairAnno",
                    [&](const AcGePoint3d* point, const CString& text) {
                        if (point != nullptr) pair.setAnnotationPoint(*point, index);
                        pair.setAnnotationText(index, text);
                    });
}

void addImportScales(int currentScale, std::vector<int> denominators) {
    // The list came in by value because it is thinned out below. With 500 and 2000 wanted and a 1
    // : 500 already in the drawing, just 2000 is added.
    AcDbObjectContextCollection* scales = drawingScales();
    if (scales == nullptr) return;
    // A scale of 0 or below has no units.
    denominators.erase(
        std::remove_if(denominators.begin(), denominators.end(), [](int n) { return n < 1; }),
        denominators.end());
    std::unique_ptr<AcDbAnnotationScale> selected;
    // One walk strikes from the list what the drawing has, whatever those scales are called, and
    // picks the scale to make current. It answers false so as to see the whole collection; of
    // several matches the last stays selected.
    forEachScale(scales, [&](std::unique_ptr<AcDbAnnotationScale>& scale) {
        const int n = denominatorOf(*scale);
        const auto listed = std::find(denominators.begin(), denominators.end(), n);
        if (listed != denominators.end()) denominators.erase(listed);
        if (currentScale >= 1 && n == currentScale) selected = std::move(scale);
        return false;
    });
    for (int n : denominators) addImportScale(scales, n);
    if (selected == nullptr && currentScale >= 1) {
        // The scale just added for the list, or one made for the current scale alone; a name
        // taken by a scale of other units is left as it is.
        addImportScale(scales, currentScale);
        // Looked up by its units and not by its name, so a scale that merely bears the import name
        // is not selected.
        selected = scaleOfDenominator(scales, currentScale);
    }
    // A current scale of 0 or below ends here too; the scales of the list have been dealt with by
    // then.
    if (selected == nullptr) {
        acutPrintf(
            L"Az adatb\u00e1zis l\u00e9pt\u00e9ke (%d) nem haszn\u00e1lhat\u00f3: a rajz "
            L"aktu\u00e1lis l\u00e9pt\u00e9ke marad.\n",
            currentScale);
        return;
    }
    setImportCurrentScale(selected.get());
}

void setImportCurrentScale(AcDbAnnotationScale* scale) {
    AcDbObjectContextCollection* scales = drawingScales();
    if (scales == nullptr || scale == nullptr) return;
    (void)scales->setCurrentContext(scale);
}
