// Conformance of space vectors: oriented angles, perpendiculars, right-handed turns, zero
// vectors and projections.
#include <gtest/gtest.h>

#include <cmath>

#include "GeExpect.h"
#include "ge.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// Allowance for rounding in angles and lengths computed from values of ordinary size; it is
// separate from the library's own tolerance.
constexpr double kEps = 1e-12;

// Gives the unit vector +Y turned counter-clockwise about +Z by deg degrees. For 90 it is (-1, 0,
// 0), up to rounding.
AcGeVector3d turnedY(double deg) {
    const double a = deg * kPi / 180.0;
    return AcGeVector3d(-std::sin(a), std::cos(a), 0.0);
}

}  // namespace

// The sign of the reference picks the sense of the turn: X to Y is a quarter turn about +Z but
// three quarters about -Z. Lengths cancel out, for the reference too, and a zero vector gives 0
// instead of an undefined angle.
TEST(GeVector3d, AngleToWithReference_CounterClockwiseAboutReferenceInZeroToTwoPi) {
    struct Row {
        const char* name;
        AcGeVector3d from, to, reference;
        double expected;
    } rows[] = {
        {"quarter turn about +Z", AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
         kPi / 2},
        {"same pair about -Z is the long way", AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
         -AcGeVector3d::kZAxis, 3 * kPi / 2},
        {"back from Y to X about +Z", AcGeVector3d::kYAxis, AcGeVector3d::kXAxis,
         AcGeVector3d::kZAxis, 3 * kPi / 2},
        {"equal vectors", AcGeVector3d(2, 3, 0), AcGeVector3d(4, 6, 0), AcGeVector3d::kZAxis, 0},
        {"opposite vectors", AcGeVector3d::kXAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
         kPi},
        {"lengths do not matter", AcGeVector3d(5, 0, 0), AcGeVector3d(0, 0.1, 0),
         AcGeVector3d(0, 0, 7), kPi / 2},
        {"about +X", AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, kPi / 2},
        {"zero vector gives 0", AcGeVector3d(), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const double a = r.from.angleTo(r.to, r.reference);
        EXPECT_NEAR(a, r.expected, kEps);
        // The range is half open: 0 is allowed, a full turn is not. The upper bound is checked
        // without an allowance, so a result that rounds up to 2 pi fails.
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2 * kPi);
    }
}

// Counter-clockwise about -Z is clockwise seen from above, so the angle back to +Y equals the
// angle by which the vector was turned away from it: 30 degrees out, 30 degrees back. The values
// around 180 would show an unsigned angle, which would give 179 for 181.
TEST(GeVector3d, AngleToWithReference_ChainRotationFromDirectionToYAboutMinusZ) {
    // The rotation of a stack whose direction is +Y turned counter-clockwise by deg.
    for (double deg : {0.0, 1.0, 30.0, 90.0, 179.0, 180.0, 181.0, 270.0, 359.0}) {
        SCOPED_TRACE(deg);
        const double a = turnedY(deg).angleTo(AcGeVector3d::kYAxis, -AcGeVector3d::kZAxis);
        EXPECT_NEAR(a, deg * kPi / 180.0, 1e-9);
    }
}

// The second vector lies about 1e-17 radians clockwise of the first. Adding 2 pi to so small a
// negative angle rounds to 2 pi itself, so a plain wrap of negative angles would leave the
// half-open range.
TEST(GeVector3d, AngleToWithReference_NeverReachesTwoPi) {
    const AcGeVector3d a(1, 0, 0), b(1, -1e-17, 0);
    const double angle = a.angleTo(b, AcGeVector3d::kZAxis);
    EXPECT_LT(angle, 2 * kPi);
    EXPECT_GE(angle, 0.0);
}

// Without a reference there is no sense of turning, so X to -Y gives a quarter turn and not three
// quarters.
TEST(GeVector3d, AngleTo_UnsignedInZeroToPi) {
    EXPECT_NEAR(AcGeVector3d::kXAxis.angleTo(AcGeVector3d(0, -1, 0)), kPi / 2, kEps);
    EXPECT_NEAR(AcGeVector3d::kXAxis.angleTo(AcGeVector3d(-1, 0, 0)), kPi, kEps);
    // The true angle is about 7e-10. An arc cosine taken one rounding step below 1 would already
    // give about 1.5e-8, which is over the limit here.
    EXPECT_NEAR(AcGeVector3d(1, 1, 0).angleTo(AcGeVector3d(1, 1, 1e-9)), 0.0, 1e-8);
}

// The result has no Z part but keeps the full length of the source. For (1, 2, 5) it lies along
// the line of (-2, 1, 0) with length sqrt(30), not the sqrt(5) of the XY part alone.
TEST(GeVector3d, PerpVector_StaysInXYPlanePerpendicular) {
    struct Row {
        const char* name;
        AcGeVector3d v;
    } rows[] = {
        {"+X", AcGeVector3d::kXAxis},
        {"3,4", AcGeVector3d(3, 4, 0)},
        {"-Y", AcGeVector3d(0, -2, 0)},
        {"with a Z part", AcGeVector3d(1, 2, 5)},
        {"tiny XY part", AcGeVector3d(0.5, 0, 1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const AcGeVector3d p = r.v.perpVector();
        EXPECT_DOUBLE_EQ(p.z, 0.0);
        EXPECT_NEAR(p.dotProduct(r.v), 0.0, kEps);
        EXPECT_NEAR(p.length(), r.v.length(), 1e-12);
    }
}

// The previous test would accept either of two opposite vectors; this one fixes the side. (x, y)
// becomes (-y, x), so (3, 4) gives (-4, 3).
TEST(GeVector3d, PerpVector_IsTheQuarterTurnCounterClockwiseForPlaneVectors) {
    expectVector(AcGeVector3d::kXAxis.perpVector(), AcGeVector3d::kYAxis);
    expectVector(AcGeVector3d(3, 4, 0).perpVector(), AcGeVector3d(-4, 3, 0));
    expectVector(AcGeVector3d(0, 1, 0).perpVector(), AcGeVector3d(-1, 0, 0));
}

// A vector along Z has no XY part to turn, so the test leaves the choice of direction open and
// asks for the length and the right angle only. The zero vector must come back as zero, without a
// division by its length.
TEST(GeVector3d, PerpVector_OfZAxisAndZero) {
    const AcGeVector3d p = AcGeVector3d(0, 0, 2).perpVector();
    EXPECT_NEAR(p.length(), 2.0, kEps);
    EXPECT_NEAR(p.dotProduct(AcGeVector3d::kZAxis), 0.0, kEps);
    const AcGeVector3d z = AcGeVector3d().perpVector();
    EXPECT_TRUE(z.isZeroLength());
    EXPECT_FALSE(std::isnan(z.x) || std::isnan(z.y) || std::isnan(z.z));
}

// Each row goes through two routes, the vector's own rotation and a rotation matrix, which must
// agree on the sense of the turn, on ignoring the axis length and on doing nothing for a zero
// axis.
TEST(GeVector3d, RotateBy_IsRightHanded) {
    struct Row {
        const char* name;
        AcGeVector3d v;
        double angle;
        AcGeVector3d axis, expected;
    } rows[] = {
        {"X about +Z", AcGeVector3d::kXAxis, kPi / 2, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis},
        {"Y about +X", AcGeVector3d::kYAxis, kPi / 2, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis},
        {"Z about +Y", AcGeVector3d::kZAxis, kPi / 2, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis},
        {"X about -Z turns clockwise", AcGeVector3d::kXAxis, kPi / 2, -AcGeVector3d::kZAxis,
         -AcGeVector3d::kYAxis},
        {"axis length does not matter", AcGeVector3d(2, 0, 0), kPi, AcGeVector3d(0, 0, 10),
         AcGeVector3d(-2, 0, 0)},
        {"negative angle", AcGeVector3d::kYAxis, -kPi / 2, AcGeVector3d::kZAxis,
         AcGeVector3d::kXAxis},
        {"along the axis stays", AcGeVector3d(0, 0, 3), 1.0, AcGeVector3d::kZAxis,
         AcGeVector3d(0, 0, 3)},
        {"zero axis leaves it", AcGeVector3d(1, 2, 3), 1.0, AcGeVector3d(), AcGeVector3d(1, 2, 3)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Rotation changes the vector in place, so each route starts from a fresh copy of the row.
        AcGeVector3d v = r.v;
        v.rotateBy(r.angle, r.axis);
        expectVector(v, r.expected);
        AcGeVector3d m = r.v;
        m.transformBy(AcGeMatrix3d::rotation(r.angle, r.axis));
        expectVector(m, r.expected);
    }
}

TEST(GeVector3d, Normalize_ZeroVectorStaysZeroNeverNaN) {
    AcGeVector3d zero;
    // The parts are compared exactly, without a tolerance: a zero vector has no direction, and its
    // normal is exactly zero.
    const AcGeVector3d n = zero.normal();
    EXPECT_EQ(n.x, 0.0);
    EXPECT_EQ(n.y, 0.0);
    EXPECT_EQ(n.z, 0.0);
    // Starts as success so that the k0This expected below can only have been written by the call.
    AcGeError flag = AcGe::kOk;
    zero.normalize(AcGeContext::gTol, flag);
    EXPECT_EQ(flag, AcGe::k0This);
    EXPECT_FALSE(std::isnan(zero.x) || std::isnan(zero.y) || std::isnan(zero.z));
    EXPECT_TRUE(zero.isZeroLength());

    AcGeVector3d v(3, 0, 4);
    // The flag still holds k0This from the zero vector, so kOk here shows that success is written
    // as well. The length is 5, which gives (0.6, 0, 0.8).
    v.normalize(AcGeContext::gTol, flag);
    EXPECT_EQ(flag, AcGe::kOk);
    expectVector(v, AcGeVector3d(0.6, 0, 0.8));
    EXPECT_TRUE(v.isUnitLength());
}

// A length of 1e-12 counts as zero, and the vector stays as it was to the last bit. A length of
// 1e-6 is short but real and becomes 1.
TEST(GeVector3d, Normalize_BelowToleranceLeftAlone) {
    AcGeVector3d tiny(1e-12, 0, 0);
    tiny.normalize();
    EXPECT_EQ(tiny.x, 1e-12);
    AcGeVector3d small(1e-6, 0, 0);
    small.normalize();
    EXPECT_DOUBLE_EQ(small.x, 1.0);
}

// Removes the part along the direction so that the rest lies in the plane. In the split row (3, 1,
// 0) = 2 * (1, 0, 0) + 1 * (1, 1, 0), and taking off the second term leaves (2, 0, 0). When the
// direction is zero or lies in the plane, the vector comes back unchanged and the flag tells which
// case it was.
TEST(GeVector3d, Project_AlongDirectionOntoPlane) {
    struct Row {
        const char* name;
        AcGeVector3d v, normal, direction, expected;
        AcGeError flag;
    } rows[] = {
        {"straight down", AcGeVector3d(1, 2, 3), AcGeVector3d::kZAxis, AcGeVector3d::kZAxis,
         AcGeVector3d(1, 2, 0), AcGe::kOk},
        {"slanted", AcGeVector3d(0, 0, 2), AcGeVector3d::kZAxis, AcGeVector3d(1, 0, -1),
         AcGeVector3d(2, 0, 0), AcGe::kOk},
        // An offset split along AB = +X and BC = (1,1): its part along AB.
        {"part along AB of a split", AcGeVector3d(3, 1, 0), AcGeVector3d::kXAxis.perpVector(),
         AcGeVector3d(1, 1, 0), AcGeVector3d(2, 0, 0), AcGe::kOk},
        {"direction in the plane", AcGeVector3d(1, 2, 3), AcGeVector3d::kZAxis,
         AcGeVector3d::kXAxis, AcGeVector3d(1, 2, 3), AcGe::kNonCoplanarGeometry},
        {"zero direction", AcGeVector3d(1, 2, 3), AcGeVector3d::kZAxis, AcGeVector3d(),
         AcGeVector3d(1, 2, 3), AcGe::k0Arg2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // No row expects this value, so a call that forgets to set the flag fails.
        AcGeError flag = AcGe::kSingularPoint;
        expectVector(r.v.project(r.normal, r.direction, AcGeContext::gTol, flag), r.expected);
        EXPECT_EQ(flag, r.flag);
        // The overload without a flag reports nothing, but it must give the same vector, for the
        // refused rows too.
        expectVector(r.v.project(r.normal, r.direction), r.expected);
    }
}

TEST(GeVector3d, OrthoProjectAndEquality) {
    expectVector(AcGeVector3d(1, 2, 3).orthoProject(AcGeVector3d(0, 0, 5)), AcGeVector3d(1, 2, 0));
    // A difference of 1e-11 counts as equal and 1e-9 does not, the same limits as for points.
    EXPECT_TRUE(AcGeVector3d(1, 0, 0) == AcGeVector3d(1 + 1e-11, 0, 0));
    EXPECT_FALSE(AcGeVector3d(1, 0, 0) == AcGeVector3d(1 + 1e-9, 0, 0));
    // Parallel takes opposite vectors as well; codirectional wants the same sense.
    EXPECT_TRUE(AcGeVector3d(1, 0, 0).isParallelTo(AcGeVector3d(-3, 0, 0)));
    EXPECT_FALSE(AcGeVector3d(1, 0, 0).isCodirectionalTo(AcGeVector3d(-3, 0, 0)));
    EXPECT_TRUE(AcGeVector3d(1, 1, 0).isPerpendicularTo(AcGeVector3d(-1, 1, 7e-20)));
    // A zero vector has no direction and so is not parallel even to an axis.
    EXPECT_FALSE(AcGeVector3d().isParallelTo(AcGeVector3d::kXAxis));
}

// Angles in the plane are directed without a reference: +X to -Y is three quarters of a turn here,
// while the space vector gives a quarter for the same pair.
TEST(GeVector2d, AngleCounterClockwiseFromX) {
    EXPECT_NEAR(AcGeVector2d(0, 1).angle(), kPi / 2, kEps);
    EXPECT_NEAR(AcGeVector2d(0, -1).angle(), 3 * kPi / 2, kEps);
    EXPECT_EQ(AcGeVector2d().angle(), 0.0);
    EXPECT_NEAR(AcGeVector2d(1, 0).angleTo(AcGeVector2d(0, -1)), 3 * kPi / 2, kEps);
    const AcGeVector2d n = AcGeVector2d().normal();
    EXPECT_EQ(n.x, 0.0);
    EXPECT_EQ(n.y, 0.0);
}
