// Space vectors: angles, turns, projections and normalisation without NaN.
#include "AcGeVector3d.h"

#include <cmath>

#include "AcGeMatrix3d.h"
#include "AcGeVector2d.h"

// Does arithmetic, rotation, projection, angles and tolerant comparisons on space vectors. Most
// direction work first takes unit copies through normal(), which leaves a vector that is too short
// undivided; the callers then find it with isZeroLength and return early, so no division by zero
// follows. The projections and normalize have a form that reports the outcome through an
// AcGeError, and a shorter form that uses the same code and drops it. kIdentity is the zero
// vector.
const AcGeVector3d AcGeVector3d::kIdentity(0.0, 0.0, 0.0);
const AcGeVector3d AcGeVector3d::kXAxis(1.0, 0.0, 0.0);
const AcGeVector3d AcGeVector3d::kYAxis(0.0, 1.0, 0.0);
const AcGeVector3d AcGeVector3d::kZAxis(0.0, 0.0, 1.0);

namespace {
constexpr double kTwoPi = 6.28318530717958647692;
}

AcGeVector3d& AcGeVector3d::operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}
AcGeVector3d& AcGeVector3d::operator/=(double s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
}
AcGeVector3d& AcGeVector3d::operator+=(const AcGeVector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}
AcGeVector3d& AcGeVector3d::operator-=(const AcGeVector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}
AcGeVector3d& AcGeVector3d::set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
}
AcGeVector3d& AcGeVector3d::setToSum(const AcGeVector3d& v1, const AcGeVector3d& v2) {
    return *this = v1 + v2;
}
// Only the upper 3x3 part is used, so translation does not affect a vector, unlike a point.
// Results wait in r because transformBy passes this same vector as v.
AcGeVector3d& AcGeVector3d::setToProduct(const AcGeMatrix3d& m, const AcGeVector3d& v) {
    const double e[3] = {v.x, v.y, v.z};
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = m.entry[i][0] * e[0] + m.entry[i][1] * e[1] + m.entry[i][2] * e[2];
    return set(r[0], r[1], r[2]);
}
AcGeVector3d& AcGeVector3d::setToProduct(const AcGeVector3d& v, double s) { return *this = v * s; }
AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m) { return setToProduct(m, *this); }

AcGeVector3d& AcGeVector3d::rotateBy(double angle, const AcGeVector3d& axis) {
    // The formula needs a unit axis. Taking a copy also keeps the axis intact if the vector is
    // turned about itself.
    const AcGeVector3d k = axis.normal();
    if (k.isZeroLength()) return *this;
    // Rodrigues' formula: v cos + (k x v) sin + k (k . v)(1 - cos).
    const double c = std::cos(angle), s = std::sin(angle);
    *this = *this * c + k.crossProduct(*this) * s + k * (k.dotProduct(*this) * (1.0 - c));
    return *this;
}
// Takes away twice the part along the normal: (1,2,3) with normal +Z becomes (1,2,-3). The
// normal's length and sign do not matter; a zero normal changes nothing.
AcGeVector3d& AcGeVector3d::mirror(const AcGeVector3d& normalToPlane) {
    const AcGeVector3d n = normalToPlane.normal();
    if (n.isZeroLength()) return *this;
    return *this -= n * (2.0 * dotProduct(n));
}
AcGeVector3d& AcGeVector3d::negate() { return set(-x, -y, -z); }

double AcGeVector3d::angleTo(const AcGeVector3d& v) const {
    if (lengthSqrd() == 0.0 || v.lengthSqrd() == 0.0) return 0.0;
    // The result lies in 0 to pi and does not depend on the lengths. Unlike an arc cosine, atan2
    // stays accurate for nearly parallel or opposite vectors.
    return std::atan2(crossProduct(v).length(), dotProduct(v));
}
double AcGeVector3d::angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const {
    const double a = angleTo(v);
    // The reference tells which way the turn runs. From +X to +Y the cross product is +Z:
    // reference +Z gives pi/2, -Z gives 3 pi/2. When the reference is perpendicular to the cross
    // product, or that is zero, the plain angle stands.
    if (reference.dotProduct(crossProduct(v)) >= 0.0) return a;
    const double b = kTwoPi - a;
    // For a tiny angle, 2 pi - a can round to 2 pi itself, which is the same direction as 0.
    return b >= kTwoPi ? 0.0 : b;
}
// Gives a perpendicular vector of about this one's length, not a unit vector. Away from Z it lies
// in the XY plane: (3,4,12) has length 13, Z x v is (-4,3,0) with length 5, and scaling by 13/5
// gives (-10.4,7.8,0).
AcGeVector3d AcGeVector3d::perpVector() const {
    // The arbitrary-axis rule's test for a vector (nearly) along Z.
    constexpr double kNearZ = 1.0 / 64.0;
    const double len = length();
    if (len == 0.0) return AcGeVector3d();
    // The limit is scaled by the length because the vector need not be unit. Past this test x or y
    // is large enough that p.length() below cannot be zero.
    if (std::fabs(x) < kNearZ * len && std::fabs(y) < kNearZ * len)
        return kYAxis.crossProduct(*this);
    const AcGeVector3d p = kZAxis.crossProduct(*this);
    return p * (len / p.length());
}
// The status is dropped, so a zero normal looks the same as a vector already in the plane: both
// return it unchanged.
AcGeVector3d AcGeVector3d::orthoProject(const AcGeVector3d& planeNormal) const {
    AcGeError flag;
    return orthoProject(planeNormal, AcGeContext::gTol, flag);
}
AcGeVector3d AcGeVector3d::orthoProject(const AcGeVector3d& planeNormal, const AcGeTol& tol,
                                        AcGeError& flag) const {
    const AcGeVector3d n = planeNormal.normal(tol);
    if (n.isZeroLength(tol)) {
        flag = AcGe::k0Arg1;
        return *this;
    }
    flag = AcGe::kOk;
    // Removes the part along the normal: (1,2,3) with normal +Z leaves (1,2,0).
    return *this - n * dotProduct(n);
}
AcGeVector3d AcGeVector3d::project(const AcGeVector3d& planeNormal,
                                   const AcGeVector3d& projectDirection) const {
    AcGeError flag;
    return project(planeNormal, projectDirection, AcGeContext::gTol, flag);
}
// Slides the vector along projectDirection into the plane through the origin with this normal. On
// any failure the vector comes back unchanged and only flag tells why.
AcGeVector3d AcGeVector3d::project(const AcGeVector3d& planeNormal,
                                   const AcGeVector3d& projectDirection, const AcGeTol& tol,
                                   AcGeError& flag) const {
    const AcGeVector3d n = planeNormal.normal(tol);
    const AcGeVector3d d = projectDirection.normal(tol);
    if (n.isZeroLength(tol) || d.isZeroLength(tol)) {
        // When both inputs are too short, the normal is the one reported.
        flag = n.isZeroLength(tol) ? AcGe::k0Arg1 : AcGe::k0Arg2;
        return *this;
    }
    const double nd = n.dotProduct(d);
    // nd is the cosine between normal and direction. Near zero the direction runs along the plane
    // and never reaches it, and the division below would blow up.
    if (std::fabs(nd) <= tol.equalVector()) {
        flag = AcGe::kNonCoplanarGeometry;
        return *this;
    }
    flag = AcGe::kOk;
    // (0,0,2) with normal +Z along (1,0,-1) gives (2,0,0). Reversing the direction changes the
    // sign of both d and nd, so the result is the same.
    return *this - d * (n.dotProduct(*this) / nd);
}

AcGeVector3d AcGeVector3d::normal(const AcGeTol& tol) const {
    AcGeVector3d v(*this);
    return v.normalize(tol);
}
AcGeVector3d& AcGeVector3d::normalize(const AcGeTol& tol) {
    AcGeError flag;
    return normalize(tol, flag);
}
// A vector at or below the tolerance keeps its value and is flagged k0This, so the caller gets
// neither NaN nor a unit vector made from noise.
AcGeVector3d& AcGeVector3d::normalize(const AcGeTol& tol, AcGeError& flag) {
    const double len = length();
    // The exact zero test still protects the division if the tolerance is negative.
    if (len == 0.0 || len <= tol.equalVector()) {
        flag = AcGe::k0This;
        return *this;
    }
    flag = AcGe::kOk;
    return *this /= len;
}
double AcGeVector3d::length() const { return std::sqrt(lengthSqrd()); }
bool AcGeVector3d::isUnitLength(const AcGeTol& tol) const {
    return std::fabs(length() - 1.0) <= tol.equalVector();
}
bool AcGeVector3d::isZeroLength(const AcGeTol& tol) const { return length() <= tol.equalVector(); }
// The cross product of unit vectors is the sine of their angle, so equalVector acts as an angular
// limit and opposite vectors pass.
bool AcGeVector3d::isParallelTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    const AcGeVector3d a = normal(tol), b = v.normal(tol);
    if (a.isZeroLength(tol) || b.isZeroLength(tol)) return false;
    return a.crossProduct(b).length() <= tol.equalVector();
}
// Stricter than isParallelTo: opposite unit vectors differ by length 2 and fail.
bool AcGeVector3d::isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    const AcGeVector3d a = normal(tol), b = v.normal(tol);
    if (a.isZeroLength(tol) || b.isZeroLength(tol)) return false;
    return (a - b).length() <= tol.equalVector();
}
bool AcGeVector3d::isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    const AcGeVector3d a = normal(tol), b = v.normal(tol);
    if (a.isZeroLength(tol) || b.isZeroLength(tol)) return false;
    // For unit vectors this is the cosine, so the input lengths do not affect the test.
    return std::fabs(a.dotProduct(b)) <= tol.equalVector();
}
bool AcGeVector3d::isEqualTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    return (*this - v).length() <= tol.equalVector();
}
// Returns the index of the coordinate with the greatest magnitude. Ties go to the lower index:
// (2,-2,1) gives 0, and so does the zero vector.
unsigned AcGeVector3d::largestElement() const {
    const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    if (ax >= ay && ax >= az) return 0;
    return ay >= az ? 1 : 2;
}
// Drops z without projecting along any other direction, so a vector along Z becomes the zero
// vector.
AcGeVector2d AcGeVector3d::convert2d() const { return AcGeVector2d(x, y); }
