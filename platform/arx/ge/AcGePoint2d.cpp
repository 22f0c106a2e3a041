// Plane points.
#include "AcGePoint2d.h"

#include <cmath>

// Moves, turns and scales points in the plane by way of AcGeVector2d. Turning and scaling take the
// offset from a base point, change that and add it back.
const AcGePoint2d AcGePoint2d::kOrigin(0.0, 0.0);

AcGePoint2d& AcGePoint2d::operator+=(const AcGeVector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
}
AcGePoint2d& AcGePoint2d::operator-=(const AcGeVector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
}
AcGePoint2d& AcGePoint2d::set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
}
double AcGePoint2d::distanceTo(const AcGePoint2d& p) const { return (*this - p).length(); }
bool AcGePoint2d::isEqualTo(const AcGePoint2d& p, const AcGeTol& tol) const {
    return distanceTo(p) <= tol.equalPoint();
}
AcGePoint2d& AcGePoint2d::rotateBy(double angle, const AcGePoint2d& wrtPoint) {
    // A named copy is needed because rotateBy changes the vector it is called on.
    AcGeVector2d v = *this - wrtPoint;
    *this = wrtPoint + v.rotateBy(angle);
    return *this;
}
// The base point stays fixed; a factor of -1 reflects the point through it.
AcGePoint2d& AcGePoint2d::scaleBy(double factor, const AcGePoint2d& wrtPoint) {
    *this = wrtPoint + (*this - wrtPoint) * factor;
    return *this;
}
