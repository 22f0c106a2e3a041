// Helpers of the standard-entity tests.
#include "DbEntTestSupport.h"

#include <cmath>
#include <sstream>

// Defines the runtime class data of the derived line. The class is not known to the runtime until
// Registration below has called rxInit.
ACRX_DXF_DEFINE_MEMBERS(DbEntDerivedLine, AcDbLine, 0, 0, 0, DBENT_DERIVED_LINE, DBENTTEST)

namespace {
// The constructor of the static object runs before main, so the class is registered before a test
// starts. rxInit comes first because acrxBuildClassHierarchy links in the classes registered so
// far.
struct Registration {
    Registration() {
        DbEntDerivedLine::rxInit();
        acrxBuildClassHierarchy();
    }
} registration;
}  // namespace

// Records what the object's own dwgOutFields writes, item by item, so that two objects can be
// compared through their filed data.
std::vector<AcDbFilerItem> filedItems(const AcDbObject* obj) {
    AcDbMemoryFiler filer(AcDb::kCopyFiler);
    EXPECT_EQ(Acad::eOk, obj->dwgOutFields(&filer));
    return filer.items();
}

// Returns an empty string when the lists match, otherwise a text about the first difference, such
// as "item counts differ: 3 and 4".
std::string compareItems(const std::vector<AcDbFilerItem>& a, const std::vector<AcDbFilerItem>& b) {
    if (a.size() != b.size()) {
        std::ostringstream s;
        s << "item counts differ: " << a.size() << " and " << b.size();
        return s.str();
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const AcDbFilerItem& x = a[i];
        const AcDbFilerItem& y = b[i];
        // Reals are compared exactly, because filing must not lose a bit. All the fields are
        // checked whatever the item's type.
        const bool same = x.type == y.type && x.integer == y.integer && x.real[0] == y.real[0] &&
                          x.real[1] == y.real[1] && x.real[2] == y.real[2] && x.text == y.text &&
                          x.bytes == y.bytes && x.id == y.id;
        if (!same) {
            std::ostringstream s;
            s << "item " << i << " differs (type " << x.type << " / " << y.type << ")";
            return s.str();
        }
    }
    return "";
}

// Copies an object by writing it to memory and reading it into a new one of the same runtime
// class. The caller owns the result, which is null if reading fails; status, if given, receives
// the outcome of the read.
AcDbObject* copyByFiling(const AcDbObject* obj, Acad::ErrorStatus* status) {
    AcDbObject* copy = AcDbObject::cast(obj->isA()->create());
    AcDbMemoryFiler filer(AcDb::kCopyFiler);
    EXPECT_EQ(Acad::eOk, obj->dwgOut(&filer));
    // Writing leaves the filer at its end, so it is rewound before the copy reads.
    EXPECT_EQ(Acad::eOk, filer.seek(0, AcDb::kSeekFromStart));
    const Acad::ErrorStatus es = copy->dwgIn(&filer);
    if (status) *status = es;
    if (es != Acad::eOk) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// With x0 < x1 and y0 < y1 the corners run counter-clockwise from the lower left. Edge 0 is the
// bottom one, and the first corner is not repeated.
AcGePoint2dArray rectangle(double x0, double y0, double x1, double y1) {
    AcGePoint2dArray pts;
    pts.append(AcGePoint2d(x0, y0));
    pts.append(AcGePoint2d(x1, y0));
    pts.append(AcGePoint2d(x1, y1));
    pts.append(AcGePoint2d(x0, y1));
    return pts;
}

::testing::AssertionResult pointNear(const AcGePoint3d& e, const AcGePoint3d& a, double tol) {
    // Each axis is checked on its own, so the tolerance is a box, not a distance. A NaN coordinate
    // fails.
    if (std::fabs(e.x - a.x) <= tol && std::fabs(e.y - a.y) <= tol && std::fabs(e.z - a.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected (" << e.x << ", " << e.y << ", " << e.z << ") but got (" << a.x << ", "
           << a.y << ", " << a.z << ")";
}

::testing::AssertionResult extentsNear(const AcGePoint3d& min, const AcGePoint3d& max,
                                       const AcDbExtents& actual, double tol) {
    ::testing::AssertionResult lo = pointNear(min, actual.minPoint(), tol);
    if (!lo) return ::testing::AssertionFailure() << "min: " << lo.message();
    ::testing::AssertionResult hi = pointNear(max, actual.maxPoint(), tol);
    if (!hi) return ::testing::AssertionFailure() << "max: " << hi.message();
    return ::testing::AssertionSuccess();
}

void DbEntDatabaseTest::SetUp() {
    db.reset(new AcDbDatabase());
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
}

void DbEntDatabaseTest::TearDown() {
    // The services hold a plain pointer, so it is cleared before the database goes.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    db.reset();
}

AcDbObjectId DbEntDatabaseTest::makeBlock(const ACHAR* name,
                                          const std::vector<AcDbEntity*>& entities,
                                          const AcGePoint3d& origin) {
    AcDbBlockTable* table = nullptr;
    EXPECT_EQ(Acad::eOk, db->getBlockTable(table, AcDb::kForWrite));
    auto* record = new AcDbBlockTableRecord();
    EXPECT_EQ(Acad::eOk, record->setName(name));
    EXPECT_EQ(Acad::eOk, record->setOrigin(origin));
    AcDbObjectId id;
    // add leaves the record open, so the table can be closed while the entities are still being
    // appended.
    EXPECT_EQ(Acad::eOk, table->add(id, record));
    table->close();
    for (AcDbEntity* ent : entities) {
        EXPECT_EQ(Acad::eOk, record->appendAcDbEntity(ent));
        // The record now owns the entity. The caller's pointer must not be used after this close.
        ent->close();
    }
    record->close();
    return id;
}

// Expects a new entity that is not yet in a database. The database takes it over and it is closed
// here, so callers go on with the returned id.
AcDbObjectId DbEntDatabaseTest::addToModelSpace(AcDbEntity* ent) {
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite));
    AcDbObjectId id;
    EXPECT_EQ(Acad::eOk, ms->appendAcDbEntity(id, ent));
    ms->close();
    ent->close();
    return id;
}
