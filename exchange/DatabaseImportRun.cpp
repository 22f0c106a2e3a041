// The run that every import phase shares: the rows of a phase inside the area with their steps
// and Cancel, and the procedure of one object (update in place by handle and class, or new).
#include <memory>

#include "AppUtils.h"
#include "AreaSelection.h"
#include "CTaskProgressReportDialog.h"
#include "DatabaseImport.h"
#include "DrawingUtils.h"
#include "TrfcBlock.h"
#include "TrfcCrossWalk.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"

namespace {
// The casts are tried one after another, and an entity of none of these classes passes through
// unchanged. importObject calls this after the copy back and the layer change, so a flag that
// either of them leaves set does not stay on an object that has just been read from the database.
void clearModifiedFlag(AcDbEntity& entity) {
    if (TrfcPost* post = TrfcPost::cast(&entity))
        post->setModifiedFlag(false);
    else if (TrfcPostPair* pair = TrfcPostPair::cast(&entity))
        pair->setModifiedFlag(false);
    else if (TrfcBlock* block = TrfcBlock::cast(&entity))
        block->setModifiedFlag(false);
    else if (TrfcCrossWalk* crossing = TrfcCrossWalk::cast(&entity))
        crossing->setModifiedFlag(false);
}

// The model-space entity of the handle text, opened for write; null when none answers.
AcDbEntity* openByHandle(const CString& text, AcDbObjectId modelSpaceId) {
    // A row without a handle names no existing object, so importObject goes on to make a new one.
    if (text.IsEmpty()) return nullptr;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    const AcDbHandle handle(text.GetString());
    AcDbObjectId id;
    // The false argument forbids creating an id for an unknown handle: this is a lookup only.
    if (db == nullptr || handle.isNull() || db->getAcDbObjectId(id, false, handle) != Acad::eOk)
        return nullptr;
    AcDbEntity* entity = nullptr;
    // The open also fails for an erased object and for one that is no entity, such as a layer
    // record, so such a handle counts as not found.
    if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) return nullptr;
    // Only what stands in model space is the database's object; a block's own entity is not.
    if (entity->ownerId() != modelSpaceId) {
        // The entity is already open for write here, and dropping the pointer without closing it
        // would leave it locked for the rest of the session.
        entity->close();
        return nullptr;
    }
    // The caller receives an open entity and has to close it; importObject does so at its end and
    // in its catch block.
    return entity;
}
}  // namespace

bool isInImportArea(const ImportArea& area, const AcGePoint3d& point) {
    if (!area.active) return false;
    // The comparisons are strict, so a point on the edge of the box goes on to the boundary test:
    // with maxX 20, x = 20 passes and x = 20.1 is rejected.
    if (point.x < area.minX || point.x > area.maxX || point.y < area.minY || point.y > area.maxY)
        return false;
    return isInsideBoundary(point, area.boundary);
}

ImportArea makeImportArea(const AcGePoint3dArray& boundary) {
    ImportArea area;
    if (boundary.isEmpty()) return area;
    area.active = true;
    area.boundary = boundary;
    const BoundaryBox box = boundaryBox(boundary);
    area.minX = box.minX;
    area.minY = box.minY;
    area.maxX = box.maxX;
    area.maxY = box.maxY;
    return area;
}

CString importHandleText(const AcDbObject* object) {
    AcDbHandle handle;
    object->getAcDbHandle(handle);
    // A handle has 64 bits, at most 16 hexadecimal digits, so 24 characters hold it with its
    // terminator.
    wchar_t text[24] = {};
    handle.getIntoAsciiBuffer(text, 24);
    return text;
}

// The database and the dialog are kept by reference and must outlive the run, while the area is
// copied.
DatabaseImportRun::DatabaseImportRun(CDatabase& database, const ImportArea& area,
                                     bool overwriteObjects, CTaskProgressReportDialog& progress)
    : m_database(database), m_area(area), m_overwrite(overwriteObjects), m_progress(progress) {}

DatabaseImportRun::~DatabaseImportRun() { close(); }

// Clearing the pointer makes a second call harmless, as when the destructor follows an explicit
// close, and lets modelSpace() open the record again.
void DatabaseImportRun::close() {
    if (m_modelSpace != nullptr) m_modelSpace->close();
    m_modelSpace = nullptr;
}

// A failed open leaves the pointer null, so the next call tries again and callers must be ready
// for null.
AcDbBlockTableRecord* DatabaseImportRun::modelSpace() {
    if (m_modelSpace == nullptr) {
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        if (getBlockTableRecord(db, ACDB_MODEL_SPACE, m_modelSpace, AcDb::kForWrite) != Acad::eOk)
            m_modelSpace = nullptr;
    }
    return m_modelSpace;
}

Acad::ErrorStatus DatabaseImportRun::appendToModelSpace(AcDbEntity* entity, AcDbObjectId& id) {
    // A record that is held but no longer open for write cannot take an entity, so it is closed
    // and modelSpace() opens it afresh.
    if (m_modelSpace != nullptr && !m_modelSpace->isWriteEnabled()) close();
    AcDbBlockTableRecord* space = modelSpace();
    if (space == nullptr) return Acad::eNoDatabase;
    // After success the drawing owns the entity, which is still open and must be closed by the
    // caller; after a failure it remains the caller's to delete.
    return space->appendAcDbEntity(id, entity);
}

bool DatabaseImportRun::stepRow() {
    m_progress.StepIt();
    return !m_progress.CheckCancelButton();
}

bool DatabaseImportRun::runPhase(int task, const wchar_t* table, const wchar_t* xColumn,
                                 const wchar_t* yColumn,
                                 const std::function<void(CRecordset& row)>& importRow) {
    CString sql;
    sql.Format(L"SELECT count(*) AS CNT FROM %s", table);
    int count = 0;
    {
        // The inner block ends this cursor before the statement for the rows is opened on the same
        // connection.
        CRecordset rs(&m_database);
        rs.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
        if (!rs.IsEOF()) count = importInt(rs, L"CNT");
    }
    m_progress.SetCurrentTask(task);
    if (m_area.active) {
        // The query narrows the rows to the box only; the exact boundary is tested row by row
        // below. The order of the columns fixes the order of the four parameters that openRows
        // binds.
        sql.Format(L"SELECT * FROM %s WHERE (%s>=? AND %s<=? AND %s>=? AND %s<=?)", table, xColumn,
                   xColumn, yColumn, yColumn);
    } else {
        sql.Format(L"SELECT * FROM %s", table);
    }
    auto openRows = [&](CRecordset& rs) {
        if (m_area.active) {
            rs.SetParamValue(1, m_area.minX);
            rs.SetParamValue(2, m_area.maxX);
            rs.SetParamValue(3, m_area.minY);
            rs.SetParamValue(4, m_area.maxY);
        }
        rs.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
    };
    auto rowPoint = [&](CRecordset& rs) {
        return AcGePoint3d(importReal(rs, xColumn), importReal(rs, yColumn), 0.0);
    };
    if (m_area.active) {
        // Forward-only cursors: one pass counts the rows inside, the second imports them.
        count = 0;
        CRecordset rs(&m_database);
        openRows(rs);
        for (; !rs.IsEOF(); rs.MoveNext())
            if (isInImportArea(m_area, rowPoint(rs))) ++count;
    }
    m_progress.SetRange(0, count);
    m_progress.SetPos(0);
    CRecordset rs(&m_database);
    openRows(rs);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Cancel is looked at between rows, so a row is either imported in full or not begun, and
        // the rows before it stay in the drawing.
        if (!stepRow()) return false;
        if (m_area.active && !isInImportArea(m_area, rowPoint(rs))) continue;
        importRow(rs);
    }
    return true;
}

void DatabaseImportRun::importObject(CRecordset& row, AcRxClass* cls,
                                     const std::function<AcDbEntity*()>& make,
                                     const std::function<void(AcDbEntity& workingCopy)>& build,
                                     const std::function<void(AcDbEntity& target)>& afterCopyBack) {
    const CString layer = importText(row, L"RETEG");
    ensureLayer(layer);
    AcDbBlockTableRecord* space = modelSpace();
    // Without model space the null id matches no owner, so nothing is found and no existing object
    // is updated.
    AcDbEntity* found =
        openByHandle(importText(row, L"HANDLE"), space ? space->objectId() : AcDbObjectId());
    AcDbEntity* target = nullptr;
    std::unique_ptr<AcDbEntity> fresh;
    // An object is updated only when overwriting is on and the class fits. If the handle belongs
    // to another class, the found entity stays as it is and a new object is made.
    if (m_overwrite && found != nullptr && found->isKindOf(cls)) {
        target = found;
    } else {
        fresh.reset(make());
        target = fresh.get();
    }
    std::unique_ptr<AcDbEntity> working;
    try {
        if (target != nullptr) working.reset(AcDbEntity::cast(cloneViaFiler(target)));
        if (working == nullptr) {
            acutPrintf(L"Az objektum nem k\u00e9sz\u00edthet\u0151 el (%s).\n",
                       cls ? cls->name() : L"?");
        } else {
            // build works on a clone, so an exception while the row is read leaves the target as
            // it was.
            build(*working);
            // Everything of the row is read: only now does the drawing change.
            const Acad::ErrorStatus copied = copyViaFiler(target, working.get());
            if (copied != Acad::eOk) {
                acutPrintf(L"Az objektum nem \u00edrhat\u00f3 vissza: %s\n",
                           acadErrorStatusText(copied));
            } else {
                if (!layer.IsEmpty()) (void)target->setLayer(layer);
                clearModifiedFlag(*target);
                // A new target is not yet in the drawing at this point, so the callback cannot
                // count on an object id or a handle.
                if (afterCopyBack) afterCopyBack(*target);
                CString handle;
                if (fresh) {
                    AcDbObjectId id;
                    const Acad::ErrorStatus es = appendToModelSpace(fresh.get(), id);
                    if (es == Acad::eOk) {
                        handle = importHandleText(fresh.get());
                        // The drawing owns the entity after the append, so it is released and
                        // closed, not deleted. If the append failed, the smart pointer still holds
                        // it and frees it.
                        fresh.release()->close();
                    } else {
                        acutPrintf(L"Az objektum nem adhat\u00f3 a rajzhoz: %s\n",
                                   acadErrorStatusText(es));
                    }
                } else {
                    handle = importHandleText(target);
                }
                // The handle is empty when the append failed, and then no pending report line
                // receives one.
                if (!handle.IsEmpty()) m_progress.FillPendingReportIds(handle);
            }
        }
    } catch (...) {
        // A database error thrown by build passes through here; the found entity must be closed
        // before it travels on.
        if (found != nullptr) found->close();
        throw;
    }
    if (found != nullptr) found->close();
}
