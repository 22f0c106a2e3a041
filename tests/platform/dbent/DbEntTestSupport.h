// Helpers of the standard-entity tests: a class derived from a standard one, filed-item
// comparison, copies through the in-memory filer, and point comparisons with a tolerance.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arx.h"

// A module's class derived from AcDbLine: it is not an AcDbLine by exact class.
class DbEntDerivedLine : public AcDbLine {
public:
    ACRX_DECLARE_MEMBERS(DbEntDerivedLine);
};

// The items an object files (its dwgOutFields), through the in-memory filer.
std::vector<AcDbFilerItem> filedItems(const AcDbObject* obj);
// "" when equal, else the first difference.
std::string compareItems(const std::vector<AcDbFilerItem>& a, const std::vector<AcDbFilerItem>& b);
// A new object of the same class read back from the filed items; null when reading failed.
AcDbObject* copyByFiling(const AcDbObject* obj, Acad::ErrorStatus* status = nullptr);

// The corners of an axis-aligned rectangle, counter-clockwise from (x0, y0).
AcGePoint2dArray rectangle(double x0, double y0, double x1, double y1);

::testing::AssertionResult pointNear(const AcGePoint3d& expected, const AcGePoint3d& actual,
                                     double tol = 1e-9);
::testing::AssertionResult extentsNear(const AcGePoint3d& min, const AcGePoint3d& max,
                                       const AcDbExtents& actual, double tol = 1e-9);

// A working drawing for the test's lifetime.
class DbEntDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new named block holding the entities (appended and closed); its id.
    AcDbObjectId makeBlock(const ACHAR* name, const std::vector<AcDbEntity*>& entities,
                           const AcGePoint3d& origin = AcGePoint3d::kOrigin);
    // Appends to model space and closes; the id.
    AcDbObjectId addToModelSpace(AcDbEntity* ent);

    std::unique_ptr<AcDbDatabase> db;
};
