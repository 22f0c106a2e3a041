// Conformance of lines and segments: nearest points, intersections, length and midpoint.
#include <gtest/gtest.h>

#include "ge.h"

// Checks nearest points, intersections and arcs against values that can be worked out by hand.
// Tables give each case a name for failure messages, and output points start with marker values
// where a miss must leave them alone. The cases contrast bounded segments with unbounded lines,
// and include degenerate input such as coincident ends and collinear arc points.
TEST(GeLineSeg3d, ClosestPointTo_ClampsToTheSegmentLineDoesNot) {
    struct Row {
        const char* name;
        AcGePoint3d p, onSegment, onLine;
    } rows[] = {
        {"beside the middle", AcGePoint3d(2, 3, 0), AcGePoint3d(2, 0, 0), AcGePoint3d(2, 0, 0)},
        {"before the start", AcGePoint3d(-2, 1, 0), AcGePoint3d(0, 0, 0), AcGePoint3d(-2, 0, 0)},
        {"past the end", AcGePoint3d(7, -1, 5), AcGePoint3d(4, 0, 0), AcGePoint3d(7, 0, 0)},
        {"on the segment", AcGePoint3d(1, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 0, 0)},
    };
    const AcGeLineSeg3d seg(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
    const AcGeLine3d line(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The foot of (7, -1, 5) on the X axis is (7, 0, 0); the segment ends at 4 and clamps to
        // (4, 0, 0), while the line keeps 7.
        EXPECT_TRUE(seg.closestPointTo(r.p) == r.onSegment);
        EXPECT_TRUE(line.closestPointTo(r.p) == r.onLine);
    }
    EXPECT_DOUBLE_EQ(seg.length(), 4.0);
    EXPECT_TRUE(seg.midPoint() == AcGePoint3d(2, 0, 0));
    // The direction has unit length, although the ends are 4 apart.
    EXPECT_TRUE(seg.direction() == AcGeVector3d::kXAxis);
}

TEST(GeLineSeg3d, DegenerateSegmentHasItsPointNearest) {
    const AcGeLineSeg3d dot(AcGePoint3d(1, 1, 0), AcGePoint3d(1, 1, 0));
    EXPECT_TRUE(dot.closestPointTo(AcGePoint3d(5, 5, 5)) == AcGePoint3d(1, 1, 0));
    EXPECT_EQ(dot.length(), 0.0);
    // Coincident ends leave nothing to normalize, so the direction is the zero vector.
    EXPECT_TRUE(dot.direction().isZeroLength());
    AcGePoint3d p(9, 9, 9);
    // The dot lies on the other segment, yet no intersection is reported, because a segment
    // without direction has no carrier line; p keeps its marker.
    EXPECT_FALSE(dot.intersectWith(AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 2, 0)), p));
    EXPECT_TRUE(p == AcGePoint3d(9, 9, 9));
}

TEST(GeLinearEnt3d, IntersectWith) {
    // The point at counts only when hit is true; the rows that miss leave it at its default.
    struct Row {
        const char* name;
        AcGeLineSeg3d a, b;
        bool hit;
        AcGePoint3d at;
    } rows[] = {
        {"crossing segments", AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 2, 0)),
         AcGeLineSeg3d(AcGePoint3d(0, 2, 0), AcGePoint3d(2, 0, 0)), true, AcGePoint3d(1, 1, 0)},
        {"touching at an end", AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
         AcGeLineSeg3d(AcGePoint3d(1, -1, 0), AcGePoint3d(1, 1, 0)), true, AcGePoint3d(1, 0, 0)},
        {"carriers cross outside", AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
         AcGeLineSeg3d(AcGePoint3d(3, -1, 0), AcGePoint3d(3, 1, 0)), false, AcGePoint3d()},
        {"parallel", AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
         AcGeLineSeg3d(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0)), false, AcGePoint3d()},
        {"skew", AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)),
         AcGeLineSeg3d(AcGePoint3d(1, -1, 1), AcGePoint3d(1, 1, 1)), false, AcGePoint3d()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A marker no row expects as a hit, so a miss that writes to p is caught.
        AcGePoint3d p(-7, -7, -7);
        // The carriers that cross outside would meet at (3, 0, 0), beyond the first segment's end
        // at 1. The skew pair crosses when seen from above but stays 1 apart in Z.
        EXPECT_EQ(r.a.intersectWith(r.b, p), r.hit);
        EXPECT_TRUE(p == (r.hit ? r.at : AcGePoint3d(-7, -7, -7)));
    }
    // Unbounded lines meet where their segments would not.
    AcGePoint3d p;
    EXPECT_TRUE(AcGeLine3d(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis)
                    .intersectWith(AcGeLine3d(AcGePoint3d(3, -1, 0), AcGeVector3d::kYAxis), p));
    EXPECT_TRUE(p == AcGePoint3d(3, 0, 0));
    // The line starts at z = 5 and runs down Z, so it meets the XY plane at the origin.
    EXPECT_TRUE(AcGeLine3d(AcGePoint3d(0, 0, 5), AcGeVector3d(0, 0, -1))
                    .intersectWith(AcGePlane::kXYPlane, p));
    EXPECT_TRUE(p == AcGePoint3d(0, 0, 0));
}

TEST(GeCircArc3d, ThroughThreePointsAndTransformed) {
    constexpr double kPi = 3.14159265358979323846;
    // The arguments are start, a point on the arc and end, giving the upper half of the unit
    // circle.
    AcGeCircArc3d arc(AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(-1, 0, 0));
    ASSERT_TRUE(arc.isValid());
    EXPECT_TRUE(arc.center() == AcGePoint3d(0, 0, 0));
    EXPECT_NEAR(arc.radius(), 1.0, 1e-12);
    EXPECT_NEAR(arc.endAng() - arc.startAng(), kPi, 1e-12);
    EXPECT_TRUE(arc.endPoint() == AcGePoint3d(-1, 0, 0));
    EXPECT_TRUE(arc.midPoint() == AcGePoint3d(0, 1, 0));
    // Both ends are equally far from (0, -5, 0), at the square root of 26, so either is a correct
    // answer.
    EXPECT_TRUE(arc.closestPointTo(AcGePoint3d(0, -5, 0)) == AcGePoint3d(1, 0, 0) ||
                arc.closestPointTo(AcGePoint3d(0, -5, 0)) == AcGePoint3d(-1, 0, 0));
    // The height above the arc's plane is dropped first, then (0, 5) is pulled in to radius 1.
    EXPECT_TRUE(arc.closestPointTo(AcGePoint3d(0, 5, 3)) == AcGePoint3d(0, 1, 0));
    // Mirrored in the plane y = 0 the arc runs below the X axis, still from (1,0) to (-1,0).
    arc.transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(), AcGeVector3d::kYAxis)));
    EXPECT_TRUE(arc.startPoint() == AcGePoint3d(1, 0, 0));
    EXPECT_TRUE(arc.endPoint() == AcGePoint3d(-1, 0, 0));
    // The ends lie in the mirror plane and stay put, so only the midpoint shows that the arc has
    // flipped.
    EXPECT_TRUE(arc.midPoint() == AcGePoint3d(0, -1, 0));
    AcGeCircArc3d flat;
    // Collinear points define no circle. The refused set leaves the default arc, a full unit
    // circle of length 2 pi.
    EXPECT_FALSE(flat.set(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(2, 2, 0)));
    EXPECT_TRUE(flat.isClosed());
    EXPECT_NEAR(flat.length(), 2 * kPi, 1e-12);
}
