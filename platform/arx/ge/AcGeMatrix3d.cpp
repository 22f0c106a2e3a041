// Affine transforms: products, inverse, and the constructors of translations, turns, scalings,
// mirrorings and coordinate-system changes.
#include "AcGeMatrix3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AcGeLinearEnt3d.h"
#include "AcGePlane.h"
#include "AcGeScale3d.h"

// Composes, inverts and builds the 4x4 transforms. A matrix holds a coordinate system by columns,
// the three axes first and the origin in column 3, and the getCs readers take it apart the same
// way. The setTo builders start from the identity or assign a finished matrix, write the linear
// part and then call setTranslation, which touches column 3 alone. The static makers run the same
// builders on a fresh matrix, and all the forms of inversion share one elimination.
const AcGeMatrix3d AcGeMatrix3d::kIdentity;

AcGeMatrix3d& AcGeMatrix3d::setToIdentity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) entry[r][c] = r == c ? 1.0 : 0.0;
    return *this;
}

AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const {
    // The result is gathered apart from both factors, so either may be the matrix that is assigned
    // afterwards. Rows of the left meet columns of the right, hence in a * b the transform b
    // reaches a point first.
    AcGeMatrix3d p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += entry[r][k] * m.entry[k][c];
            p.entry[r][c] = s;
        }
    return p;
}
// The product is complete before the assignment, so m may be this very matrix.
AcGeMatrix3d& AcGeMatrix3d::operator*=(const AcGeMatrix3d& m) { return *this = *this * m; }
// The new factor acts after the transform already held; with postMultBy it acts before it.
AcGeMatrix3d& AcGeMatrix3d::preMultBy(const AcGeMatrix3d& leftSide) {
    return *this = leftSide * *this;
}
AcGeMatrix3d& AcGeMatrix3d::postMultBy(const AcGeMatrix3d& rightSide) {
    return *this = *this * rightSide;
}
// Either factor may be this matrix, since the product is a temporary.
AcGeMatrix3d& AcGeMatrix3d::setToProduct(const AcGeMatrix3d& m1, const AcGeMatrix3d& m2) {
    return *this = m1 * m2;
}

// The limit is on the absolute size of a pivot and so depends on the scale of the matrix: with tol
// 1e-10, a uniform scaling by 1e-12 counts as singular. inv is written only on success and may be
// this matrix, as the work is done on the copy.
bool AcGeMatrix3d::inverse(AcGeMatrix3d& inv, double tol) const {
    // Gauss-Jordan with partial pivoting on a copy.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = entry[r][c];
            // The right half starts as the identity and goes through the same row steps as the
            // left; when the left has become the identity, the right is the inverse.
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        // The largest entry left in the column keeps rounding errors small and avoids dividing by
        // zero: a matrix exchanging x and y has 0 at the top left but a usable 1 below it.
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        if (std::fabs(a[pivot][c]) <= tol) return false;
        if (pivot != c)
            for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
        // Copied first, because the loop overwrites a[c][c] with 1 on its way along the row.
        const double d = a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] /= d;
        // Clears column c in the rows above as well as below, so no back substitution is needed.
        for (int r = 0; r < 4; ++r) {
            if (r == c || a[r][c] == 0.0) continue;
            // Kept aside like d, since a[r][c] becomes 0 while the rest of the row still needs the
            // factor.
            const double f = a[r][c];
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) inv.entry[r][c] = a[r][c + 4];
    return true;
}
AcGeMatrix3d AcGeMatrix3d::inverse() const { return inverse(AcGeContext::gTol); }
AcGeMatrix3d AcGeMatrix3d::inverse(const AcGeTol& tol) const {
    AcGeMatrix3d inv;
    if (!inverse(inv, tol.equalPoint())) return kIdentity;
    return inv;
}
AcGeMatrix3d& AcGeMatrix3d::invert() {
    AcGeMatrix3d inv;
    if (inverse(inv, AcGeContext::gTol.equalPoint())) *this = inv;
    return *this;
}
// Uses the same pivot test as inverse, not the determinant, so the two agree for the same
// tolerance.
bool AcGeMatrix3d::isSingular(const AcGeTol& tol) const {
    AcGeMatrix3d inv;
    return !inverse(inv, tol.equalPoint());
}
AcGeMatrix3d& AcGeMatrix3d::transposeIt() {
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c) std::swap(entry[r][c], entry[c][r]);
    return *this;
}
AcGeMatrix3d AcGeMatrix3d::transpose() const {
    AcGeMatrix3d t(*this);
    return t.transposeIt();
}
bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol) const {
    // Absolute differences, with the one vector tolerance also applied to the translation column.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(entry[r][c] - m.entry[r][c]) > tol.equalVector()) return false;
    return true;
}
// The axes may differ in length, and mirrored systems pass too. Only the upper 3x3 part is looked
// at, so the translation has no influence.
bool AcGeMatrix3d::isScaledOrtho(const AcGeTol& tol) const {
    const AcGeVector3d x = getCsXAxis(), y = getCsYAxis(), z = getCsZAxis();
    if (x.isZeroLength(tol) || y.isZeroLength(tol) || z.isZeroLength(tol)) return false;
    return x.isPerpendicularTo(y, tol) && y.isPerpendicularTo(z, tol) &&
           z.isPerpendicularTo(x, tol);
}
bool AcGeMatrix3d::isUniScaledOrtho(const AcGeTol& tol) const {
    if (!isScaledOrtho(tol)) return false;
    const double lx = getCsXAxis().length(), ly = getCsYAxis().length(), lz = getCsZAxis().length();
    // The differences are measured against the x length: at lx = 1000 a tolerance of 1e-10 allows
    // 1e-7.
    return std::fabs(lx - ly) <= tol.equalVector() * lx &&
           std::fabs(lx - lz) <= tol.equalVector() * lx;
}
double AcGeMatrix3d::det() const {
    // Cofactor expansion of the full 4x4 determinant.
    const double(*m)[4] = entry;
    double d = 0.0;
    for (int c = 0; c < 4; ++c) {
        // What remains without row 0 and column c; j advances only on the columns that are kept.
        double minor[3][3];
        for (int r = 1; r < 4; ++r)
            for (int k = 0, j = 0; k < 4; ++k)
                if (k != c) minor[r - 1][j++] = m[r][k];
        const double md = minor[0][0] * (minor[1][1] * minor[2][2] - minor[1][2] * minor[2][1]) -
                          minor[0][1] * (minor[1][0] * minor[2][2] - minor[1][2] * minor[2][0]) +
                          minor[0][2] * (minor[1][0] * minor[2][1] - minor[1][1] * minor[2][0]);
        // The signs alternate along row 0. A scaling by 2, 3 and 4 has one non-zero term, 2 * (3 *
        // 4 * 1) = 24.
        d += (c % 2 == 0 ? 1.0 : -1.0) * m[0][c] * md;
    }
    return d;
}
double AcGeMatrix3d::scale() const {
    return std::max({getCsXAxis().length(), getCsYAxis().length(), getCsZAxis().length()});
}

// The linear part and the bottom row stay as they are, so this can follow any builder of the
// linear part.
AcGeMatrix3d& AcGeMatrix3d::setTranslation(const AcGeVector3d& v) {
    entry[0][3] = v.x;
    entry[1][3] = v.y;
    entry[2][3] = v.z;
    return *this;
}
AcGeVector3d AcGeMatrix3d::translation() const {
    return AcGeVector3d(entry[0][3], entry[1][3], entry[2][3]);
}
// The axes are stored as given, neither made unit nor checked for being perpendicular, so their
// lengths act as scale factors.
AcGeMatrix3d& AcGeMatrix3d::setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) {
    setToIdentity();
    const AcGeVector3d axes[3] = {xAxis, yAxis, zAxis};
    for (int c = 0; c < 3; ++c) {
        entry[0][c] = axes[c].x;
        entry[1][c] = axes[c].y;
        entry[2][c] = axes[c].z;
    }
    return setTranslation(origin.asVector());
}
void AcGeMatrix3d::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                                  AcGeVector3d& zAxis) const {
    origin = getCsOrigin();
    xAxis = getCsXAxis();
    yAxis = getCsYAxis();
    zAxis = getCsZAxis();
}
AcGePoint3d AcGeMatrix3d::getCsOrigin() const {
    return AcGePoint3d(entry[0][3], entry[1][3], entry[2][3]);
}
AcGeVector3d AcGeMatrix3d::getCsXAxis() const {
    return AcGeVector3d(entry[0][0], entry[1][0], entry[2][0]);
}
AcGeVector3d AcGeMatrix3d::getCsYAxis() const {
    return AcGeVector3d(entry[0][1], entry[1][1], entry[2][1]);
}
AcGeVector3d AcGeMatrix3d::getCsZAxis() const {
    return AcGeVector3d(entry[0][2], entry[1][2], entry[2][2]);
}

AcGeMatrix3d& AcGeMatrix3d::setToTranslation(const AcGeVector3d& v) {
    setToIdentity();
    return setTranslation(v);
}
AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axis,
                                          const AcGePoint3d& center) {
    setToIdentity();
    const AcGeVector3d k = axis.normal();
    // A zero axis gives the identity, not the former contents.
    if (k.isZeroLength()) return *this;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    const double x = k.x, y = k.y, z = k.z;
    // Rodrigues' formula for a unit axis. A quarter turn about z has c = 0, s = 1, t = 1 and gives
    // the rows (0,-1,0), (1,0,0), (0,0,1), which take x to y.
    const double r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                            {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                            {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) entry[i][j] = r[i][j];
    // p' = R (p - c) + c
    AcGeVector3d cv = center.asVector();
    AcGeVector3d rc;
    // Runs when the turn is in place but the translation is still zero, so rc is the turned centre
    // alone. For a half turn about z at (5,0,0), rc is (-5,0,0) and the translation (10,0,0),
    // which brings the centre back to itself.
    rc.setToProduct(*this, cv);
    return setTranslation(cv - rc);
}
AcGeMatrix3d& AcGeMatrix3d::setToScaling(double scale, const AcGePoint3d& center) {
    return setToScaling(AcGeScale3d(scale), center);
}
AcGeMatrix3d& AcGeMatrix3d::setToScaling(const AcGeScale3d& s, const AcGePoint3d& center) {
    setToIdentity();
    entry[0][0] = s.sx;
    entry[1][1] = s.sy;
    entry[2][2] = s.sz;
    // The translation that holds the centre still: scaling by 2 about x = 3 needs 3 * (1 - 2) =
    // -3, and 2 * 3 - 3 is 3 again.
    return setTranslation(
        AcGeVector3d(center.x * (1.0 - s.sx), center.y * (1.0 - s.sy), center.z * (1.0 - s.sz)));
}
AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePlane& plane) {
    setToIdentity();
    const AcGeVector3d n = plane.normal();
    const double nv[3] = {n.x, n.y, n.z};
    // Takes away twice the part along the normal, which reflects only when the normal is a unit
    // vector.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) entry[i][j] -= 2.0 * nv[i] * nv[j];
    const double d = n.dotProduct(plane.pointOnPlane().asVector());
    // d is the plane's distance from the origin along n. For the plane z = 5 the translation is
    // 10, so z = 7 goes to -7 + 10 = 3.
    return setTranslation(n * (2.0 * d));
}
AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePoint3d& point) {
    // A factor of -1 with its translation of twice the point maps p to 2 * point - p.
    return setToScaling(-1.0, point);
}
AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGeLine3d& line) {
    // A half turn about the line.
    const double kPi = 3.14159265358979323846;
    return setToRotation(kPi, line.direction(), line.pointOnLine());
}
AcGeMatrix3d& AcGeMatrix3d::setToAlignCoordSys(
    const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis, const AcGeVector3d& fromYAxis,
    const AcGeVector3d& fromZAxis, const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
    const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis) {
    AcGeMatrix3d from, to;
    from.setCoordSystem(fromOrigin, fromXAxis, fromYAxis, fromZAxis);
    to.setCoordSystem(toOrigin, toXAxis, toYAxis, toZAxis);
    // Read from the right: world to "from" coordinates, then those same coordinates placed in the
    // "to" system. If the "from" axes are singular, inverse() yields the identity and the result
    // is the "to" system alone.
    return *this = to * from.inverse();
}
// A negative zero compares equal to 0.0, so the sign bits are tested too; a normal with -0.0 in x
// or y takes the general path through AcGePlane.
AcGeMatrix3d& AcGeMatrix3d::setToPlaneToWorld(const AcGeVector3d& normal) {
    // The plane of most entities: its axes are exactly the world's, without the work.
    if (normal.x == 0.0 && normal.y == 0.0 && normal.z == 1.0 && !std::signbit(normal.x) &&
        !std::signbit(normal.y))
        return setToIdentity();
    return setToPlaneToWorld(AcGePlane(AcGePoint3d::kOrigin, normal));
}
AcGeMatrix3d& AcGeMatrix3d::setToWorldToPlane(const AcGeVector3d& normal) {
    return setToWorldToPlane(AcGePlane(AcGePoint3d::kOrigin, normal));
}
// Plane coordinates (x, y, z) become o + x * u + y * v + z * normal, so z is the offset from the
// plane.
AcGeMatrix3d& AcGeMatrix3d::setToPlaneToWorld(const AcGePlane& plane) {
    AcGePoint3d o;
    AcGeVector3d u, v;
    plane.getCoordSystem(o, u, v);
    return setCoordSystem(o, u, v, plane.normal());
}
// A full inversion rather than a transpose, so it also holds for u and v that are not unit or not
// perpendicular, and it undoes the origin as well.
AcGeMatrix3d& AcGeMatrix3d::setToWorldToPlane(const AcGePlane& plane) {
    setToPlaneToWorld(plane);
    return invert();
}

// Builds a matrix; the overload without an argument only reads the translation of an existing one.
AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& v) {
    AcGeMatrix3d m;
    return m.setToTranslation(v);
}
AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis,
                                    const AcGePoint3d& center) {
    AcGeMatrix3d m;
    return m.setToRotation(angle, axis, center);
}
AcGeMatrix3d AcGeMatrix3d::scaling(double scale, const AcGePoint3d& center) {
    AcGeMatrix3d m;
    return m.setToScaling(scale, center);
}
AcGeMatrix3d AcGeMatrix3d::scaling(const AcGeScale3d& scale, const AcGePoint3d& center) {
    AcGeMatrix3d m;
    return m.setToScaling(scale, center);
}
AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePlane& plane) {
    AcGeMatrix3d m;
    return m.setToMirroring(plane);
}
AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePoint3d& point) {
    AcGeMatrix3d m;
    return m.setToMirroring(point);
}
AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGeLine3d& line) {
    AcGeMatrix3d m;
    return m.setToMirroring(line);
}
AcGeMatrix3d AcGeMatrix3d::alignCoordSys(const AcGePoint3d& fromOrigin,
                                         const AcGeVector3d& fromXAxis,
                                         const AcGeVector3d& fromYAxis,
                                         const AcGeVector3d& fromZAxis, const AcGePoint3d& toOrigin,
                                         const AcGeVector3d& toXAxis, const AcGeVector3d& toYAxis,
                                         const AcGeVector3d& toZAxis) {
    AcGeMatrix3d m;
    return m.setToAlignCoordSys(fromOrigin, fromXAxis, fromYAxis, fromZAxis, toOrigin, toXAxis,
                                toYAxis, toZAxis);
}
// Shares the shortcut for the world's z axis with the setter.
AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGeVector3d& normal) {
    AcGeMatrix3d m;
    return m.setToPlaneToWorld(normal);
}
AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGeVector3d& normal) {
    AcGeMatrix3d m;
    return m.setToWorldToPlane(normal);
}
AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGePlane& plane) {
    AcGeMatrix3d m;
    return m.setToPlaneToWorld(plane);
}
AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGePlane& plane) {
    AcGeMatrix3d m;
    return m.setToWorldToPlane(plane);
}

// The product is written to a new point, so p keeps its value and the result can be assigned to
// it.
AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p) {
    AcGePoint3d r;
    return r.setToProduct(m, p);
}
AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v) {
    AcGeVector3d r;
    return r.setToProduct(m, v);
}
