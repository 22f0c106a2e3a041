// Grip records that own their application data.
#include "GripRecord.h"

// Ties a GripAppData to the editor's grip through the base class's untyped data pointer: the
// constructor stores it, the destructor deletes it, and the lookups cast it back unchecked, so the
// data must really be a GripAppData.
GripRecord::GripRecord(const AcGePoint3d& point, GripAppData* data) : AcDbGripData(point, data) {}

GripRecord::~GripRecord() { delete static_cast<GripAppData*>(appData()); }

const GripAppData* gripAppDataOf(const AcDbGripData* grip) {
    return grip ? static_cast<const GripAppData*>(grip->appData()) : nullptr;
}

// An index outside the array gives null, and a stored null comes back as null too, so callers test
// just once.
const GripAppData* gripAppDataAt(const AcDbVoidPtrArray& appData, int index) {
    if (index < 0 || index >= appData.length()) return nullptr;
    return static_cast<const GripAppData*>(appData[index]);
}

constexpr bool sameDrawType(GripDrawType ours, AcDbGripOperations::DrawType editors) {
    return static_cast<int>(ours) == static_cast<int>(editors);
}
// The drawers compare plain integers, so a mismatch with the editor's values has to stop the
// build.
static_assert(sameDrawType(kGripWarm, AcDbGripOperations::kWarmGrip) &&
                  sameDrawType(kGripHover, AcDbGripOperations::kHoverGrip) &&
                  sameDrawType(kGripHot, AcDbGripOperations::kHotGrip) &&
                  sameDrawType(kGripDragImage, AcDbGripOperations::kDragImageGrip),
              "the glyph drawers take the editor's draw types");
