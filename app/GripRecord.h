// The editor's grip record for the module's grips: it owns the GripAppData attached to it, so
// the record is released with the grip when the editor deletes its grip records.
#pragma once
#include "GripAppData.h"
#include "StdAfx.h"

class GripRecord : public AcDbGripData {
public:
    // Takes the data over; the callbacks are set afterwards with the record's setters.
    GripRecord(const AcGePoint3d& point, GripAppData* data);
    ~GripRecord() override;
    GripRecord(const GripRecord&) = delete;
    GripRecord& operator=(const GripRecord&) = delete;
};

// The module's record of a grip, or of the grip data that the editor hands to
// subMoveGripPointsAt; null for a grip that carries none.
const GripAppData* gripAppDataOf(const AcDbGripData* grip);
const GripAppData* gripAppDataAt(const AcDbVoidPtrArray& appData, int index);
