// Custom classes of the database tests: an entity that files one item of every filer type and
// records which of its overrides ran, and one that hands every operation to the base.
#pragma once
#include <string>
#include <vector>

#include "db.h"

class DbTestEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(DbTestEntity);
    DbTestEntity();
    ~DbTestEntity() override;

    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;

    // Every filer item type, in the order filed.
    Adesk::Int8 i8 = 0;
    Adesk::UInt8 u8 = 0;
    Adesk::Int16 i16 = 0;
    Adesk::UInt16 u16 = 0;
    Adesk::Int32 i32 = 0;
    Adesk::UInt32 u32 = 0;
    Adesk::Int64 i64 = 0;
    Adesk::UInt64 u64 = 0;
    bool flag = false;
    double real = 0;
    ACHAR* text = nullptr;  // the pointer form of strings
    AcString name;          // the AcString form
    AcGePoint2d p2;
    AcGePoint3d p3;
    AcGeVector2d v2;
    AcGeVector3d v3;
    AcGeScale3d scale;
    AcDbHardOwnershipId hardOwner;
    AcDbSoftOwnershipId softOwner;
    AcDbHardPointerId hardPointer;
    AcDbSoftPointerId softPointer;
    std::vector<char> chunk;
    AcDbHandle handleItem;
    unsigned char bytes[4] = {0, 0, 0, 0};

    // Which overrides ran, in order ("subTransformBy" ...).
    mutable std::vector<std::string> calls;
    bool handToBase = false;  // the overrides hand over to AcDbEntity's protected operation

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, const double curViewUnitSize,
                                       const int gripSize, const AcGeVector3d& curViewDir,
                                       const int bitflags) const override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                          const AcGeVector3d& offset, const int bitflags) override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
};

// A plain entity with nothing of its own.
class DbPlainEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(DbPlainEntity);
    DbPlainEntity() = default;
};

// Adds an entity to model space and closes it; returns its id.
AcDbObjectId appendToModelSpace(AcDbDatabase* db, AcDbEntity* ent);
