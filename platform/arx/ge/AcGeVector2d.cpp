// Plane vectors.
#include "AcGeVector2d.h"

#include <cmath>

// Does arithmetic, angles, rotation and tolerant comparisons on plane vectors. Both angle methods
// bring atan2's result into one full turn through a shared helper. normalize leaves a vector that
// is too short unchanged, and isParallelTo depends on that to recognise one. kIdentity is the zero
// vector, neutral for addition.
const AcGeVector2d AcGeVector2d::kIdentity(0.0, 0.0);
const AcGeVector2d AcGeVector2d::kXAxis(1.0, 0.0);
const AcGeVector2d AcGeVector2d::kYAxis(0.0, 1.0);

namespace {
constexpr double kTwoPi = 6.28318530717958647692;
double wrapTwoPi(double a) {
    // atan2 gives -pi to pi. For (0,-1) it gives -1.5708, which becomes 4.7124.
    if (a < 0.0) a += kTwoPi;
    // A tiny negative angle plus a full turn can round to exactly 2 pi; this brings it back to 0.
    return a >= kTwoPi ? a - kTwoPi : a;
}
}  // namespace

AcGeVector2d& AcGeVector2d::operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
}
AcGeVector2d& AcGeVector2d::operator/=(double s) {
    x /= s;
    y /= s;
    return *this;
}
AcGeVector2d& AcGeVector2d::operator+=(const AcGeVector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
}
AcGeVector2d& AcGeVector2d::operator-=(const AcGeVector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
}
AcGeVector2d& AcGeVector2d::set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
}
double AcGeVector2d::angle() const {
    if (x == 0.0 && y == 0.0) return 0.0;
    return wrapTwoPi(std::atan2(y, x));
}
double AcGeVector2d::angleTo(const AcGeVector2d& v) const {
    if (lengthSqrd() == 0.0 || v.lengthSqrd() == 0.0) return 0.0;
    // The cross product over the dot product gives the turn whatever the lengths. From +X to
    // (0,-1) they are -1 and 0, so the result is 4.7124.
    return wrapTwoPi(std::atan2(x * v.y - y * v.x, dotProduct(v)));
}
double AcGeVector2d::length() const { return std::hypot(x, y); }
AcGeVector2d AcGeVector2d::normal(const AcGeTol& tol) const {
    AcGeVector2d v(*this);
    return v.normalize(tol);
}
AcGeVector2d& AcGeVector2d::normalize(const AcGeTol& tol) {
    const double len = length();
    // The second test prevents division by zero even if the tolerance is negative.
    if (len > tol.equalVector() && len > 0.0) *this /= len;
    return *this;
}
AcGeVector2d& AcGeVector2d::rotateBy(double a) {
    const double c = std::cos(a), s = std::sin(a);
    // Both arguments are computed before set() stores either, so y is turned with the old x.
    return set(c * x - s * y, s * x + c * y);
}
AcGeVector2d& AcGeVector2d::negate() { return set(-x, -y); }
bool AcGeVector2d::isZeroLength(const AcGeTol& tol) const { return length() <= tol.equalVector(); }
bool AcGeVector2d::isUnitLength(const AcGeTol& tol) const {
    return std::fabs(length() - 1.0) <= tol.equalVector();
}
// Opposite vectors count as parallel; a zero vector is parallel to nothing.
bool AcGeVector2d::isParallelTo(const AcGeVector2d& v, const AcGeTol& tol) const {
    const AcGeVector2d a = normal(tol), b = v.normal(tol);
    if (a.isZeroLength(tol) || b.isZeroLength(tol)) return false;
    return std::fabs(a.x * b.y - a.y * b.x) <= tol.equalVector();
}
bool AcGeVector2d::isEqualTo(const AcGeVector2d& v, const AcGeTol& tol) const {
    return (*this - v).length() <= tol.equalVector();
}
