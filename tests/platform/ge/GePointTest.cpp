// Conformance of points: equality within the global tolerance, turns about a point, projection
// onto planes.
#include <gtest/gtest.h>

#include <cmath>

#include "GeExpect.h"
#include "ge.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// Sets the global tolerance for one test and puts the old one back.
class GlobalTolerance {
public:
    // The initialiser copies the whole tolerance before the body changes its point part. In the
    // other order the changed value would be saved, and the old one lost for the tests that run
    // later in the same process.
    explicit GlobalTolerance(double point) : m_saved(AcGeContext::gTol) {
        AcGeContext::gTol.setEqualPoint(point);
    }
    // Restores on every way out of the scope, including the early return of a failed ASSERT, so a
    // loosened tolerance does not leak into other tests.
    ~GlobalTolerance() { AcGeContext::gTol = m_saved; }

private:
    AcGeTol m_saved;
};
}  // namespace

// The rows lie on both sides of a point tolerance of 1e-10. In the diagonal row each coordinate is
// off by 5e-11, so the distance is about 8.7e-11 and still counts as equal. The three ways of
// asking must agree on each row.
TEST(GePoint3d, Equality_UsesTheGlobalTolerance) {
    struct Row {
        const char* name;
        AcGePoint3d other;
        bool equal;
    } rows[] = {
        {"identical", AcGePoint3d(1, 2, 3), true},
        {"within 1e-10", AcGePoint3d(1 + 5e-11, 2, 3), true},
        {"diagonal within", AcGePoint3d(1 + 5e-11, 2 + 5e-11, 3 + 5e-11), true},
        {"beyond", AcGePoint3d(1 + 1e-9, 2, 3), false},
        {"far", AcGePoint3d(1, 2, 4), false},
    };
    const AcGePoint3d p(1, 2, 3);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(p == r.other, r.equal);
        EXPECT_EQ(p != r.other, !r.equal);
        EXPECT_EQ(p.isEqualTo(r.other), r.equal);
    }
}

// The points are 0.001 apart: different under the default tolerance, equal under 0.01. The inner
// braces end the life of the guard, so the check after them sees the default again.
TEST(GePoint3d, Equality_FollowsAChangedGlobalTolerance) {
    const AcGePoint3d a(0, 0, 0), b(0.001, 0, 0);
    EXPECT_FALSE(a == b);
    {
        GlobalTolerance loose(0.01);
        EXPECT_TRUE(a == b);
    }
    EXPECT_FALSE(a == b);
    // A tolerance passed as an argument decides alone; the global one is back at its default here
    // and would say the points differ.
    EXPECT_TRUE(a.isEqualTo(b, AcGeTol(0.01, 0.01)));
}

TEST(GePoint3d, Arithmetic) {
    const AcGePoint3d p(1, 2, 3);
    // The difference is (3, 4, 0), a 3-4-5 triangle, so the distance comes out as exactly 5.
    const AcGeVector3d v = AcGePoint3d(4, 6, 3) - p;
    EXPECT_TRUE(v == AcGeVector3d(3, 4, 0));
    EXPECT_DOUBLE_EQ(p.distanceTo(AcGePoint3d(4, 6, 3)), 5.0);
    expectPoint(p + v, AcGePoint3d(4, 6, 3));
    AcGePoint3d q = p;
    // Subtracting moves the point back by the vector: (1-3, 2-4, 3-0) = (-2, -2, 3).
    q -= v;
    expectPoint(q, AcGePoint3d(-2, -2, 3));
}

TEST(GePoint3d, RotateBy_AboutAPointRightHanded) {
    AcGePoint3d p(2, 1, 5);
    // Seen from the centre the point is at (1, 0), which a quarter turn takes to (0, 1), hence (1,
    // 2). Its height of 5 stays although the centre is at height 0, because the axis is parallel
    // to Z.
    p.rotateBy(kPi / 2, AcGeVector3d::kZAxis, AcGePoint3d(1, 1, 0));
    expectPoint(p, AcGePoint3d(1, 2, 5));
    AcGePoint3d s(3, 0, 0);
    // Only the offset from the centre is scaled: 1 + 2 * (3 - 1) = 5.
    s.scaleBy(2.0, AcGePoint3d(1, 0, 0));
    expectPoint(s, AcGePoint3d(5, 0, 0));
}

// The point slides along the direction, forwards or backwards, until it meets the plane. From (5,
// 5, 5) down to height 1 takes four steps of (0, 1, -1), which gives (5, 9, 1); the normal of
// length 3 has no effect on that. A direction that cannot meet the plane returns the point
// unchanged.
TEST(GePoint3d, Project_OntoPlaneAlongDirection) {
    struct Row {
        const char* name;
        AcGePoint3d p;
        AcGePlane plane;
        AcGeVector3d direction;
        AcGePoint3d expected;
    } rows[] = {
        {"straight onto XY", AcGePoint3d(1, 2, 3), AcGePlane::kXYPlane, AcGeVector3d::kZAxis,
         AcGePoint3d(1, 2, 0)},
        {"slanted onto XY", AcGePoint3d(0, 0, 2), AcGePlane::kXYPlane, AcGeVector3d(1, 0, -1),
         AcGePoint3d(2, 0, 0)},
        {"reverse direction gives the same point", AcGePoint3d(0, 0, 2), AcGePlane::kXYPlane,
         AcGeVector3d(-1, 0, 1), AcGePoint3d(2, 0, 0)},
        {"plane off the origin", AcGePoint3d(5, 5, 5),
         AcGePlane(AcGePoint3d(0, 0, 1), AcGeVector3d(0, 0, 3)), AcGeVector3d(0, 1, -1),
         AcGePoint3d(5, 9, 1)},
        {"direction parallel to the plane: the point itself", AcGePoint3d(1, 2, 3),
         AcGePlane::kXYPlane, AcGeVector3d::kXAxis, AcGePoint3d(1, 2, 3)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        expectPoint(r.p.project(r.plane, r.direction), r.expected);
    }
    expectPoint(
        AcGePoint3d(1, 2, 3).orthoProject(AcGePlane(AcGePoint3d(0, 0, 1), AcGeVector3d::kZAxis)),
        AcGePoint3d(1, 2, 1));
}

TEST(GePlane, ArbitraryAxisCoordinateSystem) {
    AcGePoint3d o;
    AcGeVector3d u, v;
    AcGePlane::kXYPlane.getCoordSystem(o, u, v);
    EXPECT_TRUE(u == AcGeVector3d::kXAxis);
    EXPECT_TRUE(v == AcGeVector3d::kYAxis);
    // Whatever axes a plane picks, u, v and the normal must form a right-handed set, or
    // coordinates taken in the plane would come out mirrored.
    for (const AcGePlane* p : {&AcGePlane::kXYPlane, &AcGePlane::kYZPlane, &AcGePlane::kZXPlane}) {
        p->getCoordSystem(o, u, v);
        EXPECT_TRUE(u.crossProduct(v) == p->normal());
    }
    EXPECT_TRUE(AcGePlane::kZXPlane.normal() == AcGeVector3d::kYAxis);
    AcGePlane tilted(AcGePoint3d(1, 1, 1), AcGeVector3d(1, 1, 1));
    tilted.getCoordSystem(o, u, v);
    // For this normal the arbitrary axis rule crosses world Z with it, so u is horizontal.
    EXPECT_NEAR(u.z, 0.0, 1e-12);
    EXPECT_TRUE(u.crossProduct(v).isCodirectionalTo(tilted.normal()));
    // The distance is measured with the unit normal and is negative behind the plane: (-1 - 1 - 1)
    // / sqrt(3) = -sqrt(3).
    EXPECT_NEAR(tilted.signedDistanceTo(AcGePoint3d(0, 0, 0)), -std::sqrt(3.0), 1e-12);
    // The plane is x + y + z = 3, so a point far from its origin still lies on it.
    EXPECT_TRUE(tilted.isOn(AcGePoint3d(3, 0, 0)));
}
