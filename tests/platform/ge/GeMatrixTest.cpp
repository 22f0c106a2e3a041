// Conformance of transforms: vectors ignore translation, products apply right to left, inverse,
// coordinate-system alignment, mirroring and scaling.
#include <gtest/gtest.h>

#include <cmath>

#include "GeExpect.h"
#include "ge.h"

namespace {
// Checks matrices through their effect on sample points and vectors, mostly with results that can
// be followed by hand. expectPoint and expectVector absorb rounding from the trigonometric
// functions, while exact-looking comparisons use the library's own tolerance. Several tests also
// compare two routes to one result, such as in-place transforms with operators, or a matrix with
// its inverse.
constexpr double kPi = 3.14159265358979323846;

}  // namespace

TEST(GeMatrix3d, TransformingAVector_IgnoresTranslation) {
    // Each row applies one matrix to a vector and a point, so the translation part must show in
    // the point only.
    struct Row {
        const char* name;
        AcGeMatrix3d m;
        AcGeVector3d v, expectedVector;
        AcGePoint3d p, expectedPoint;
    } rows[] = {
        {"pure translation", AcGeMatrix3d::translation(AcGeVector3d(5, 6, 7)),
         AcGeVector3d(1, 2, 3), AcGeVector3d(1, 2, 3), AcGePoint3d(1, 2, 3), AcGePoint3d(6, 8, 10)},
        {"turn about an off-origin point",
         AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, AcGePoint3d(1, 0, 0)),
         AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), AcGePoint3d(2, 0, 0), AcGePoint3d(1, 1, 0)},
        {"scaling about a point", AcGeMatrix3d::scaling(2.0, AcGePoint3d(1, 1, 1)),
         AcGeVector3d(1, 0, 0), AcGeVector3d(2, 0, 0), AcGePoint3d(2, 1, 1), AcGePoint3d(3, 1, 1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // transformBy changes its object in place, so it works on a copy and the row stays intact
        // for the operator check.
        AcGeVector3d v = r.v;
        expectVector(v.transformBy(r.m), r.expectedVector);
        expectVector(r.m * r.v, r.expectedVector);
        AcGePoint3d p = r.p;
        expectPoint(p.transformBy(r.m), r.expectedPoint);
        expectPoint(r.m * r.p, r.expectedPoint);
    }
}

TEST(GeMatrix3d, Product_AppliesTheRightFactorFirst) {
    const AcGeMatrix3d t = AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0));
    const AcGeMatrix3d r = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis);
    // The turn takes (1, 0, 0) to (0, 1, 0), then the shift gives (10, 1, 0). In the other order
    // (11, 0, 0) is turned to (0, 11, 0).
    expectPoint((t * r) * AcGePoint3d(1, 0, 0), AcGePoint3d(10, 1, 0));
    expectPoint((r * t) * AcGePoint3d(1, 0, 0), AcGePoint3d(0, 11, 0));
    AcGeMatrix3d m = r;
    // preMultBy puts its argument on the left, so t acts after what m already does; postMultBy
    // puts it on the right.
    m.preMultBy(t);
    EXPECT_TRUE(m == t * r);
    // Reset, because preMultBy changed m in place.
    m = r;
    m.postMultBy(t);
    EXPECT_TRUE(m == r * t);
}

TEST(GeMatrix3d, Inverse_UndoesAndSingularGivesIdentity) {
    const AcGeMatrix3d m = AcGeMatrix3d::translation(AcGeVector3d(1, 2, 3)) *
                           AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 1, 0)) *
                           AcGeMatrix3d::scaling(AcGeScale3d(2, 3, 4));
    EXPECT_TRUE((m * m.inverse()).isEqualTo(AcGeMatrix3d::kIdentity, AcGeTol(1e-9, 1e-9)));
    EXPECT_FALSE(m.isSingular());
    // A zero Z factor flattens space, so no inverse exists.
    const AcGeMatrix3d flat = AcGeMatrix3d::scaling(AcGeScale3d(1, 1, 0));
    EXPECT_TRUE(flat.isSingular());
    EXPECT_TRUE(flat.inverse() == AcGeMatrix3d::kIdentity);
    AcGeMatrix3d kept = flat;
    // On a singular matrix the in-place invert leaves the matrix as it was, whereas inverse()
    // above returns the identity.
    kept.invert();
    EXPECT_TRUE(kept == flat);
    // Translation and rotation leave volume unchanged, so the determinant is 2 * 3 * 4.
    EXPECT_NEAR(m.det(), 24.0, 1e-9);
}

TEST(GeMatrix3d, AlignCoordSys_MapsOneFrameOntoAnother) {
    // The first four arguments are the source frame and the last four the target; source X becomes
    // world Y and source Y becomes world -X.
    const AcGeMatrix3d m = AcGeMatrix3d::alignCoordSys(
        AcGePoint3d(1, 1, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
        AcGePoint3d(10, 0, 0), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    expectPoint(m * AcGePoint3d(1, 1, 0), AcGePoint3d(10, 0, 0));
    expectPoint(m * AcGePoint3d(2, 1, 0), AcGePoint3d(10, 1, 0));
    // One step along source Y from the origin becomes one step along -X from (10, 0, 0), hence 9.
    expectPoint(m * AcGePoint3d(1, 2, 0), AcGePoint3d(9, 0, 0));
    AcGePoint3d o;
    AcGeVector3d x, y, z;
    AcGeMatrix3d cs;
    // Y, Z, X in this order is still right-handed, and reading the frame back must return the axes
    // in the order given.
    cs.setCoordSystem(AcGePoint3d(1, 2, 3), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                      AcGeVector3d::kXAxis);
    cs.getCoordSystem(o, x, y, z);
    expectPoint(o, AcGePoint3d(1, 2, 3));
    expectVector(x, AcGeVector3d::kYAxis);
    expectVector(z, AcGeVector3d::kXAxis);
}

TEST(GeMatrix3d, Mirroring) {
    // Mirroring takes a coordinate p to 2c - p: across x = 1, 3 becomes -1. Through a point this
    // applies to all axes, and about a line to those perpendicular to it.
    struct Row {
        const char* name;
        AcGeMatrix3d m;
        AcGePoint3d p, expected;
    } rows[] = {
        {"plane x = 1",
         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(1, 0, 0), AcGeVector3d::kXAxis)),
         AcGePoint3d(3, 2, 1), AcGePoint3d(-1, 2, 1)},
        {"through a point", AcGeMatrix3d::mirroring(AcGePoint3d(1, 1, 1)), AcGePoint3d(2, 3, 4),
         AcGePoint3d(0, -1, -2)},
        {"about the line y = 1 in XY",
         AcGeMatrix3d::mirroring(AcGeLine3d(AcGePoint3d(0, 1, 0), AcGeVector3d::kXAxis)),
         AcGePoint3d(5, 3, 0), AcGePoint3d(5, -1, 0)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        expectPoint(r.m * r.p, r.expected);
    }
    // Reflection in a plane reverses handedness, so the determinant is negative.
    EXPECT_LT(rows[0].m.det(), 0.0);
}

TEST(GeMatrix3d, PlaneToWorld_OfZIsIdentityAndRoundTrips) {
    EXPECT_TRUE(AcGeMatrix3d::planeToWorld(AcGeVector3d::kZAxis) == AcGeMatrix3d::kIdentity);
    const AcGeVector3d n(0, 0, -1);
    const AcGeMatrix3d w = AcGeMatrix3d::planeToWorld(n);
    expectVector(w * AcGeVector3d::kZAxis, n);
    // The arbitrary-axis rule: the X axis of normal -Z is -X in world.
    expectVector(w * AcGeVector3d::kXAxis, -AcGeVector3d::kXAxis);
    // worldToPlane must undo planeToWorld for the same normal.
    EXPECT_TRUE((w * AcGeMatrix3d::worldToPlane(n)).isEqualTo(AcGeMatrix3d::kIdentity));
}

TEST(GeMatrix3d, ScaleAndOrthogonality) {
    const AcGeMatrix3d m =
        AcGeMatrix3d::rotation(0.3, AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(2.5);
    // The rotation does not affect lengths, so only the factor 2.5 shows.
    EXPECT_NEAR(m.scale(), 2.5, 1e-12);
    EXPECT_TRUE(m.isUniScaledOrtho());
    // The axes stay perpendicular but have lengths 1, 2 and 1, so the scaling is orthogonal
    // without being uniform.
    const AcGeMatrix3d s = AcGeMatrix3d::scaling(AcGeScale3d(1, 2, 1));
    EXPECT_FALSE(s.isUniScaledOrtho());
    EXPECT_TRUE(s.isScaledOrtho());
    AcGeScale3d extracted;
    extracted.extractScale(m);
    EXPECT_TRUE(extracted.isEqualTo(AcGeScale3d(2.5), AcGeTol(1e-12, 1e-12)));
    EXPECT_TRUE(extracted.isProportional());
    // A zero factor stays zero instead of being divided into one; 2 and 4 become 0.5 and 0.25.
    EXPECT_TRUE(AcGeScale3d(2, 0, 4).inverse() == AcGeScale3d(0.5, 0, 0.25));
}
