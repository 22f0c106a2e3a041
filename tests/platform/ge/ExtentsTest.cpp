// Conformance of extents: invalid until set, growth by points and boxes, transforms.
#include <gtest/gtest.h>

#include "ge.h"

namespace {
// Checks how a bounding box leaves its invalid initial state, grows, refuses bad corners and is
// transformed. The angle constant serves the rotation case, and the tests share no other state.
constexpr double kPi = 3.14159265358979323846;
}

TEST(DbExtents, NeverSet_ReportsInvalid) {
    AcDbExtents e;
    EXPECT_FALSE(e.isValidExtents());
    // Unset is represented by a minimum above the maximum; the operations below must not turn that
    // into a valid-looking box.
    EXPECT_GT(e.minPoint().x, e.maxPoint().x);
    e.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 1, 1)));
    EXPECT_FALSE(e.isValidExtents());
    e.expandBy(AcGeVector3d(1, 1, 1));
    EXPECT_FALSE(e.isValidExtents());
    e.addExt(AcDbExtents());
    EXPECT_FALSE(e.isValidExtents());
    EXPECT_TRUE(e == AcDbExtents());
}

TEST(DbExtents, FirstPointMakesItValid) {
    AcDbExtents e;
    e.addPoint(AcGePoint3d(3, -2, 1));
    ASSERT_TRUE(e.isValidExtents());
    EXPECT_TRUE(e.minPoint() == AcGePoint3d(3, -2, 1));
    EXPECT_TRUE(e.maxPoint() == AcGePoint3d(3, -2, 1));
    // Each axis grows separately: X takes its minimum from the new point, while Y keeps -2.
    e.addPoint(AcGePoint3d(1, 5, 1));
    EXPECT_TRUE(e.minPoint() == AcGePoint3d(1, -2, 1));
    EXPECT_TRUE(e.maxPoint() == AcGePoint3d(3, 5, 1));
    AcDbExtents other;
    other.addExt(e);
    EXPECT_TRUE(other == e);
}

TEST(DbExtents, Set_RefusesAnInvertedBox) {
    AcDbExtents e(AcGePoint3d(1, 2, 0), AcGePoint3d(3.5, 4, 0));
    // X runs from 5 to 4, so the call fails and the earlier box stays.
    EXPECT_EQ(e.set(AcGePoint3d(5, 0, 0), AcGePoint3d(4, 1, 1)), Acad::eInvalidExtents);
    EXPECT_TRUE(e.minPoint() == AcGePoint3d(1, 2, 0));
    EXPECT_EQ(e.set(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 1)), Acad::eOk);
    EXPECT_TRUE(e.maxPoint() == AcGePoint3d(1, 1, 1));
    // Unlike set, the constructor puts swapped corners in order.
    const AcDbExtents swapped(AcGePoint3d(3, 4, 0), AcGePoint3d(1, 2, 0));
    EXPECT_TRUE(swapped.minPoint() == AcGePoint3d(1, 2, 0));
}

TEST(DbExtents, TransformBy_BoxOfTheTurnedCorners) {
    AcDbExtents e(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 1, 0));
    // Corner (2, 1) turns to (-1, 2), and the new box encloses all turned corners.
    e.transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis));
    EXPECT_TRUE(e.minPoint() == AcGePoint3d(-1, 0, 0));
    EXPECT_TRUE(e.maxPoint() == AcGePoint3d(0, 2, 0));
    AcDbExtents t(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 1));
    // Joins the box with its shifted copy: X grows to 3, Y down to -1.
    t.expandBy(AcGeVector3d(2, -1, 0));
    EXPECT_TRUE(t.minPoint() == AcGePoint3d(0, -1, 0));
    EXPECT_TRUE(t.maxPoint() == AcGePoint3d(3, 1, 1));
}
