// One database import run as its phases see it: the connection, the area, the options, the
// progress dialog with its report list, and the procedure that every imported object follows.
#pragma once
#include <functional>
#include <map>

#include "BlockDescriptor.h"
#include "DependentRows.h"
#include "StdAfx.h"

class CTaskProgressReportDialog;

// The area of an area import; an inactive area has an inverted box, so no point lies in it.
struct ImportArea {
    bool active = false;
    AcGePoint3dArray boundary;  // closed: the first vertex once more at the end
    double minX = 999999999.0, minY = 999999999.0;
    double maxX = -999999999.0, maxY = -999999999.0;
};

class ImportRun {
public:
    virtual ~ImportRun() = default;

    virtual CDatabase& database() = 0;
    virtual const ImportArea& area() const = 0;
    virtual bool overwriteObjects() const = 0;
    virtual CTaskProgressReportDialog& progress() = 0;

    // Phase `task` over the rows of `table` whose row point is (xColumn, yColumn): the count,
    // the range, the rows (in area mode only those strictly inside the box and then exactly
    // on a point inside the boundary), a step and a Cancel poll per row. `importRow` is called
    // with the recordset on each row to import. False when the user cancelled; a database
    // error is thrown as CDBException*.
    virtual bool runPhase(int task, const wchar_t* table, const wchar_t* xColumn,
                          const wchar_t* yColumn,
                          const std::function<void(CRecordset& row)>& importRow) = 0;

    // Steps the progress bar by one row; false when Cancel was pressed (for a phase that
    // walks its rows itself).
    virtual bool stepRow() = 0;

    // The object procedure for the current row (its RETEG and HANDLE are read here): the
    // layer made to exist, the object of the handle updated in place when overwriting and it
    // is of class `cls`, otherwise a new one from `make`; `build` changes the working copy,
    // which is copied back; `afterCopyBack` (may be empty) then runs on the target; a new
    // target is appended; its handle fills the pending report ids.
    virtual void importObject(CRecordset& row, AcRxClass* cls,
                              const std::function<AcDbEntity*()>& make,
                              const std::function<void(AcDbEntity& workingCopy)>& build,
                              const std::function<void(AcDbEntity& target)>& afterCopyBack) = 0;

    // Appends a new entity to model space (opened for write again when needed); the caller
    // still owns the open entity and closes it.
    virtual Acad::ErrorStatus appendToModelSpace(AcDbEntity* entity, AcDbObjectId& id) = 0;
    virtual AcDbBlockTableRecord* modelSpace() = 0;

    // The rows of a dependent table that belong to the parent row of id `parentId`, in the
    // table's order; each table is read once per phase. A database error is thrown as
    // CDBException*.
    const ImportRows& dependentRows(const DependentTable& table, int parentId) {
        return m_dependentRows.rowsOf(database(), table, parentId);
    }

    // Frees the dependent rows read so far.
    void releaseDependentRows() { m_dependentRows.clear(); }

    // The library blocks that this run found and loaded, by base folder key and path.
    std::map<CString, S_BLOCK_DESCRIPTOR>& foundBlocks() { return m_foundBlocks; }

private:
    DependentRows m_dependentRows;
    std::map<CString, S_BLOCK_DESCRIPTOR> m_foundBlocks;
};

// Column values of a recordset's current row. A NULL or unreadable text is empty, a NULL or
// unreadable number 0; integers are truncated; angles turn from degrees into radians.
CString importText(CRecordset& row, const wchar_t* column);
double importReal(CRecordset& row, const wchar_t* column);
int importInt(CRecordset& row, const wchar_t* column);
double importAngle(CRecordset& row, const wchar_t* column);
// An external id: a number of 0 to 4294967295 truncated (the unsigned 32 bits), else 0.
Adesk::UInt32 importExternalId(CRecordset& row, const wchar_t* column);
// KONYVTAR_TIP1, a backslash, KONYVTAR_TIP2; the file alone when the folder is empty.
CString importLibraryPath(CRecordset& row);
// The same values of a dependent row.
CString importText(const ImportRow& row, const wchar_t* column);
double importReal(const ImportRow& row, const wchar_t* column);
int importInt(const ImportRow& row, const wchar_t* column);
double importAngle(const ImportRow& row, const wchar_t* column);
Adesk::UInt32 importExternalId(const ImportRow& row, const wchar_t* column);
CString importLibraryPath(const ImportRow& row);
// A planning state name: "tervezett" 1, "megszüntetendő" 2, "letakart" 3 where
// `covered` allows it, anything else 0.
int importState(const CString& name, bool covered);
// The library block of a row under the folder of the settings key `baseKey`, with the run's
// report dialog; a path that leaves its base folder counts as a missing block. A block found
// once serves the rest of the run; a missing one is said and reported for each object.
S_BLOCK_DESCRIPTOR importBlock(ImportRun& run, const wchar_t* baseKey, const CString& path);

// The phases of the road-surface objects (tasks 1, 2 and 3); false when the user cancelled.
bool importRoadMarkings(ImportRun& run);
bool importOlderCrossings(ImportRun& run);
bool importCrossWalks(ImportRun& run);
