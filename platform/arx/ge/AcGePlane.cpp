// Planes: distances, closest points, line intersections; in-plane axes by the arbitrary-axis
// rule so that plane coordinates match the editor's object coordinate systems.
#include "AcGePlane.h"

#include <cmath>

#include "AcGeLinearEnt3d.h"

// Spelled out, with the axes their names give, so that they are constants at start-up.
const AcGePlane AcGePlane::kXYPlane({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
// The given axes agree with the rule in set(): kZAxis x (1,0,0) gives u = (0,1,0), and n x u gives
// v = (0,0,1).
const AcGePlane AcGePlane::kYZPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
// Here the rule would give u = (-1,0,0) and v = (0,0,1) instead, so building this constant from
// its normal alone would change its axes.
const AcGePlane AcGePlane::kZXPlane({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});

AcGePlane::AcGePlane() { set(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis); }
AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal) { set(origin, normal); }
AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis,
                     const AcGeVector3d& vAxis) {
    set(origin, uAxis, vAxis);
}
// The middle argument is the corner. With p1 = (1,0,0), origin = (0,0,0) and p2 = (0,1,0) the
// normal is +Z; swapping p1 and p2 turns it to -Z. Collinear points leave no valid normal.
AcGePlane::AcGePlane(const AcGePoint3d& p1, const AcGePoint3d& origin, const AcGePoint3d& p2) {
    set(origin, p1 - origin, p2 - origin);
}

AcGePlane& AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& normal) {
    m_origin = origin;
    m_normal = normal.normal();
    // normal() leaves a too short vector undivided, so the test still sees it here. The axes are
    // cleared and isValid() reports false.
    if (m_normal.isZeroLength()) {
        m_u = m_v = AcGeVector3d();
        return *this;
    }
    constexpr double kNearZ = 1.0 / 64.0;
    const AcGeVector3d& n = m_normal;
    // Z x n shrinks to nothing as n nears Z, so Y is used there. For n = (0,0,1), Y x n gives u =
    // (1,0,0) and then v = (0,1,0).
    m_u = (std::fabs(n.x) < kNearZ && std::fabs(n.y) < kNearZ)
              ? AcGeVector3d::kYAxis.crossProduct(n).normal()
              : AcGeVector3d::kZAxis.crossProduct(n).normal();
    m_v = n.crossProduct(m_u).normal();
    return *this;
}
// Only the normal is made unit length; the axes are kept as passed. u = (2,0,0) and v = (0,3,0)
// give normal (0,0,1), while getCoordSystem still returns lengths 2 and 3.
AcGePlane& AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& uAxis,
                          const AcGeVector3d& vAxis) {
    m_origin = origin;
    m_normal = uAxis.crossProduct(vAxis).normal();
    m_u = uAxis;
    m_v = vAxis;
    return *this;
}
void AcGePlane::getCoefficients(double& a, double& b, double& c, double& d) const {
    a = m_normal.x;
    b = m_normal.y;
    c = m_normal.z;
    // Makes a*x + b*y + c*z + d equal signedDistanceTo. Origin (0,0,5) with normal +Z gives d =
    // -5.
    d = -m_normal.dotProduct(m_origin.asVector());
}
void AcGePlane::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& axis1,
                               AcGeVector3d& axis2) const {
    origin = m_origin;
    axis1 = m_u;
    axis2 = m_v;
}
// Positive on the side the normal points to. It is a true length only because the normal is unit.
double AcGePlane::signedDistanceTo(const AcGePoint3d& p) const {
    return m_normal.dotProduct(p - m_origin);
}
double AcGePlane::distanceTo(const AcGePoint3d& p) const { return std::fabs(signedDistanceTo(p)); }
AcGePoint3d AcGePlane::closestPointTo(const AcGePoint3d& p) const {
    return p - m_normal * signedDistanceTo(p);
}
bool AcGePlane::isOn(const AcGePoint3d& p, const AcGeTol& tol) const {
    return distanceTo(p) <= tol.equalPoint();
}
// Parallel to the plane means perpendicular to its normal, so a line lying in the plane counts
// too. A line without direction does not.
bool AcGePlane::isParallelTo(const AcGeLinearEnt3d& line, const AcGeTol& tol) const {
    const AcGeVector3d d = line.direction();
    return !d.isZeroLength(tol) && std::fabs(d.dotProduct(m_normal)) <= tol.equalVector();
}
bool AcGePlane::intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& point,
                              const AcGeTol& tol) const {
    return line.intersectWith(*this, point, tol);
}
