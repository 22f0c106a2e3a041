// The custom classes of the database tests, registered at start as a module would register them.
#include "DbTestClasses.h"

#include <cstdlib>

#include "AcRxClass.h"

// Implements the two entity classes of the tests and registers them with the runtime before main()
// starts. DbTestEntity files its members through dwgOutFields() and dwgInFields(), which must go
// through the same items in the same order. Its sub... overrides first log their name in calls,
// then either hand over to AcDbEntity when handToBase is set or treat p3 as the whole geometry of
// the entity. Tests put entities into a drawing with appendToModelSpace().
ACRX_DXF_DEFINE_MEMBERS(DbTestEntity, AcDbEntity, 31, 125, 0, DB_TEST_ENTITY, DBTEST)
ACRX_DXF_DEFINE_MEMBERS(DbPlainEntity, AcDbEntity, 31, 125, 0, DB_PLAIN_ENTITY, DBTEST)

namespace {
// The constructor of the one static object does the registration. Both rxInit() calls come before
// acrxBuildClassHierarchy(), which links the classes known by then into the runtime tree.
struct Registration {
    Registration() {
        DbTestEntity::rxInit();
        DbPlainEntity::rxInit();
        acrxBuildClassHierarchy();
    }
} registration;
}  // namespace

DbTestEntity::DbTestEntity() = default;
// The entity owns text, which therefore has to be null or come from the acut string allocator.
DbTestEntity::~DbTestEntity() { acutDelString(text); }

// The base class files its part first and a failure there ends the filing. The single writes are
// not checked; the filer keeps its status, which is returned at the end. A new member needs a
// write here and a read at the same place in dwgInFields().
Acad::ErrorStatus DbTestEntity::dwgOutFields(AcDbDwgFiler* f) const {
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(f);
    if (es != Acad::eOk) return es;
    f->writeInt8(i8);
    f->writeUInt8(u8);
    f->writeInt16(i16);
    f->writeUInt16(u16);
    f->writeInt32(i32);
    f->writeUInt32(u32);
    f->writeInt64(i64);
    f->writeUInt64(u64);
    f->writeBool(flag);
    f->writeDouble(real);
    f->writeString(text);
    f->writeString(name);
    f->writePoint2d(p2);
    f->writePoint3d(p3);
    f->writeVector2d(v2);
    f->writeVector3d(v3);
    f->writeScale3d(scale);
    f->writeHardOwnershipId(hardOwner);
    f->writeSoftOwnershipId(softOwner);
    f->writeHardPointerId(hardPointer);
    f->writeSoftPointerId(softPointer);
    ads_binary b;
    // The length field is a short, so chunk can hold at most 32767 bytes.
    b.clen = static_cast<short>(chunk.size());
    // The structure has no const form of the pointer; the data is only meant to be read by the
    // write.
    b.buf = const_cast<char*>(chunk.data());
    f->writeBChunk(b);
    f->writeDwgHandle(handleItem);
    f->writeBytes(bytes, sizeof(bytes));
    return f->filerStatus();
}

Acad::ErrorStatus DbTestEntity::dwgInFields(AcDbDwgFiler* f) {
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(f);
    if (es != Acad::eOk) return es;
    f->readInt8(&i8);
    f->readUInt8(&u8);
    f->readInt16(&i16);
    f->readUInt16(&u16);
    f->readInt32(&i32);
    f->readUInt32(&u32);
    f->readInt64(&i64);
    f->readUInt64(&u64);
    f->readBool(&flag);
    f->readDouble(&real);
    // Read into a local first: the old string is freed only once a new one has arrived, so a
    // failed read keeps text valid.
    ACHAR* newText = nullptr;
    if (f->readString(&newText) == Acad::eOk) {
        acutDelString(text);
        text = newText;
    }
    f->readString(name);
    f->readPoint2d(&p2);
    f->readPoint3d(&p3);
    f->readVector2d(&v2);
    f->readVector3d(&v3);
    f->readScale3d(&scale);
    f->readHardOwnershipId(&hardOwner);
    f->readSoftOwnershipId(&softOwner);
    f->readHardPointerId(&hardPointer);
    f->readSoftPointerId(&softPointer);
    ads_binary b{0, nullptr};
    if (f->readBChunk(&b) == Acad::eOk) {
        // The filer allocates the buffer, so its bytes are copied into chunk and the buffer is
        // then released with free().
        chunk.assign(b.buf, b.buf + b.clen);
        free(b.buf);
    }
    f->readDwgHandle(handleItem);
    f->readBytes(bytes, sizeof(bytes));
    return f->filerStatus();
}

Acad::ErrorStatus DbTestEntity::subTransformBy(const AcGeMatrix3d& xform) {
    calls.push_back("subTransformBy");
    if (handToBase) return AcDbEntity::subTransformBy(xform);
    p3.transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus DbTestEntity::subGetGeomExtents(AcDbExtents& extents) const {
    // Logging works in a const method because calls is mutable.
    calls.push_back("subGetGeomExtents");
    if (handToBase) return AcDbEntity::subGetGeomExtents(extents);
    extents.addPoint(p3);
    return Acad::eOk;
}

Acad::ErrorStatus DbTestEntity::subExplode(AcDbVoidPtrArray& entitySet) const {
    calls.push_back("subExplode");
    if (handToBase) return AcDbEntity::subExplode(entitySet);
    // The new entity is in no database; ownership passes to the caller with the array.
    entitySet.append(new DbPlainEntity);
    return Acad::eOk;
}

Adesk::Boolean DbTestEntity::subWorldDraw(AcGiWorldDraw* wd) {
    calls.push_back("subWorldDraw");
    // False tells the graphics system that the drawing is not complete and that the
    // viewport-dependent draw should follow.
    return handToBase ? AcDbEntity::subWorldDraw(wd) : false;
}

Acad::ErrorStatus DbTestEntity::subGetGripPoints(AcDbGripDataPtrArray& grips,
                                                 const double curViewUnitSize, const int gripSize,
                                                 const AcGeVector3d& curViewDir,
                                                 const int bitflags) const {
    // The two overloads log different names in brackets, so a test can tell which of them the
    // framework chose.
    calls.push_back("subGetGripPoints(grips)");
    if (handToBase)
        return AcDbEntity::subGetGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitflags);
    // Succeeds without adding a grip, unlike the point overload below, which offers p3.
    return Acad::eOk;
}

Acad::ErrorStatus DbTestEntity::subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                 AcDbIntArray& osnapModes,
                                                 AcDbIntArray& geomIds) const {
    calls.push_back("subGetGripPoints(points)");
    if (handToBase) return AcDbEntity::subGetGripPoints(gripPoints, osnapModes, geomIds);
    gripPoints.append(p3);
    return Acad::eOk;
}

Acad::ErrorStatus DbTestEntity::subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                                    const AcGeVector3d& offset,
                                                    const int bitflags) {
    calls.push_back("subMoveGripPointsAt(appdata)");
    if (handToBase) return AcDbEntity::subMoveGripPointsAt(gripAppData, offset, bitflags);
    // There is one point to move, so gripAppData and bitflags do not matter; the indices overload
    // likewise ignores which indices it gets.
    p3 += offset;
    return Acad::eOk;
}

Acad::ErrorStatus DbTestEntity::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                    const AcGeVector3d& offset) {
    calls.push_back("subMoveGripPointsAt(indices)");
    if (handToBase) return AcDbEntity::subMoveGripPointsAt(indices, offset);
    p3 += offset;
    return Acad::eOk;
}

// Returns a null id if model space cannot be opened or refuses the entity; in both cases the
// entity is left open and still belongs to the caller. After success it is closed, and so is model
// space, so tests can open either again at once.
AcDbObjectId appendToModelSpace(AcDbDatabase* db, AcDbEntity* ent) {
    AcDbBlockTableRecord* ms = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return id;
    if (ms->appendAcDbEntity(id, ent) == Acad::eOk) ent->close();
    ms->close();
    return id;
}
