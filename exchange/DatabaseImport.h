// MVIMP: the exchange database read back into the working drawing, whole or inside an area,
// and the run that its phases share (connection, area, options, progress, object procedure).
#pragma once
#include <set>

#include "ImportRun.h"
#include "StdAfx.h"

class AcDbAnnotationScale;

// The run over an open connection. Model space is opened for write on first need and stays
// open until close(); every object a row builds is complete before it reaches the drawing.
class DatabaseImportRun : public ImportRun {
public:
    DatabaseImportRun(CDatabase& database, const ImportArea& area, bool overwriteObjects,
                      CTaskProgressReportDialog& progress);
    ~DatabaseImportRun() override;
    DatabaseImportRun(const DatabaseImportRun&) = delete;
    DatabaseImportRun& operator=(const DatabaseImportRun&) = delete;

    CDatabase& database() override { return m_database; }
    const ImportArea& area() const override { return m_area; }
    bool overwriteObjects() const override { return m_overwrite; }
    CTaskProgressReportDialog& progress() override { return m_progress; }

    bool runPhase(int task, const wchar_t* table, const wchar_t* xColumn, const wchar_t* yColumn,
                  const std::function<void(CRecordset& row)>& importRow) override;
    bool stepRow() override;
    void importObject(CRecordset& row, AcRxClass* cls, const std::function<AcDbEntity*()>& make,
                      const std::function<void(AcDbEntity& workingCopy)>& build,
                      const std::function<void(AcDbEntity& target)>& afterCopyBack) override;
    Acad::ErrorStatus appendToModelSpace(AcDbEntity* entity, AcDbObjectId& id) override;
    AcDbBlockTableRecord* modelSpace() override;

    // Closes model space when this run opened it.
    void close();

private:
    CDatabase& m_database;
    ImportArea m_area;
    bool m_overwrite;
    CTaskProgressReportDialog& m_progress;
    AcDbBlockTableRecord* m_modelSpace = nullptr;
};

// A point inside the area by the one rule of every area test: within the box, bounds included,
// and inside or on the boundary. An inactive area holds no point.
bool isInImportArea(const ImportArea& area, const AcGePoint3d& point);
// The area of a closed boundary (the box of its vertices); inactive for an empty list.
ImportArea makeImportArea(const AcGePoint3dArray& boundary);

// The text of a handle as the exchange database and the report write it ("%X").
CString importHandleText(const AcDbObject* object);

// Phase 0: the sign posts and post pairs of MORVANE_OBJ; false when the user cancelled.
bool importPostsAndPairs(ImportRun& run);

// The command's whole run; true when the phases ran to their end or stopped on a database
// error, false when it stopped at a prompt, a check or by Cancel.
bool dbImport();
// The progress dialog of the last run, which stays open while it lists rows (null before
// the first run); the next run replaces it.
CTaskProgressReportDialog* lastImportDialog();
