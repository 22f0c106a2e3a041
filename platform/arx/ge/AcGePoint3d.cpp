// Space points.
#include "AcGePoint3d.h"

#include <cmath>

#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGePoint2d.h"

// Moves, transforms and projects points in space. Rotation and scaling work on the offset vector
// from a base point, while mirroring and projection use the plane's signed distance. The modifying
// methods change the point and return it for chaining; the projections return a new one.
const AcGePoint3d AcGePoint3d::kOrigin(0.0, 0.0, 0.0);

AcGePoint3d& AcGePoint3d::operator+=(const AcGeVector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}
AcGePoint3d& AcGePoint3d::operator-=(const AcGeVector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}
AcGePoint3d& AcGePoint3d::set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
}
AcGePoint3d& AcGePoint3d::setToSum(const AcGePoint3d& p, const AcGeVector3d& v) {
    return *this = p + v;
}
// The point enters with w = 1, so the matrix's fourth column translates it. Results are gathered
// in r before set(), which lets transformBy pass this same point as p.
AcGePoint3d& AcGePoint3d::setToProduct(const AcGeMatrix3d& m, const AcGePoint3d& p) {
    const double e[4] = {p.x, p.y, p.z, 1.0};
    double r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = m.entry[i][0] * e[0] + m.entry[i][1] * e[1] + m.entry[i][2] * e[2] +
               m.entry[i][3] * e[3];
    // Affine matrices keep w at 1; a projective row is honoured when it is usable.
    if (r[3] != 1.0 && r[3] != 0.0) return set(r[0] / r[3], r[1] / r[3], r[2] / r[3]);
    return set(r[0], r[1], r[2]);
}
AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m) { return setToProduct(m, *this); }
AcGePoint3d& AcGePoint3d::rotateBy(double angle, const AcGeVector3d& axis,
                                   const AcGePoint3d& wrtPoint) {
    AcGeVector3d v = *this - wrtPoint;
    return *this = wrtPoint + v.rotateBy(angle, axis);
}
// One signed distance reaches the plane and the second goes as far beyond: (1,2,7) across z = 5
// becomes (1,2,3).
AcGePoint3d& AcGePoint3d::mirror(const AcGePlane& plane) {
    return *this = *this - plane.normal() * (2.0 * plane.signedDistanceTo(*this));
}
AcGePoint3d& AcGePoint3d::scaleBy(double factor, const AcGePoint3d& wrtPoint) {
    return *this = wrtPoint + (*this - wrtPoint) * factor;
}
AcGePoint3d AcGePoint3d::orthoProject(const AcGePlane& plane) const {
    return plane.closestPointTo(*this);
}
AcGePoint3d AcGePoint3d::project(const AcGePlane& plane,
                                 const AcGeVector3d& projectDirection) const {
    const AcGeVector3d n = plane.normal();
    const AcGeVector3d d = projectDirection.normal();
    const double nd = n.dotProduct(d);
    // nd is the divisor below, so a direction almost in the plane must stop here.
    if (n.isZeroLength() || d.isZeroLength() || std::fabs(nd) <= AcGeContext::gTol.equalVector())
        return *this;
    // The sign of the direction cancels out. (0,0,2) onto z = 0 along (1,0,-1) gives (2,0,0).
    return *this - d * (plane.signedDistanceTo(*this) / nd);
}
double AcGePoint3d::distanceTo(const AcGePoint3d& p) const { return (*this - p).length(); }
bool AcGePoint3d::isEqualTo(const AcGePoint3d& p, const AcGeTol& tol) const {
    return distanceTo(p) <= tol.equalPoint();
}
AcGePoint2d AcGePoint3d::convert2d() const { return AcGePoint2d(x, y); }
