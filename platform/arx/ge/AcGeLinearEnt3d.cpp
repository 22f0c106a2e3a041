// Lines and segments: nearest points, intersections, parallelism.
#include "AcGeLinearEnt3d.h"

#include <algorithm>
#include <cmath>

#include "AcGeMatrix3d.h"
#include "AcGePlane.h"

// Answers nearest-point, parallelism and intersection questions for entities held as a point and a
// direction. Positions are parameters t in point + direction * t; the direction keeps the length
// it was given, so a segment covers t from 0 to 1. The base class calculates on the unbounded
// line, and the virtual isBounded and containsParam then limit the answer for segments.
const AcGeLine3d AcGeLine3d::kXAxis(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0));
const AcGeLine3d AcGeLine3d::kYAxis(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0));
const AcGeLine3d AcGeLine3d::kZAxis(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1));

// Dividing by the squared length makes t a fraction of m_dir: for m_dir (4,0,0) and a point 2
// along it, 8 / 16 = 0.5. A zero direction gives 0, so the nearest point is m_point itself.
double AcGeLinearEnt3d::paramOf(const AcGePoint3d& p) const {
    const double l2 = m_dir.lengthSqrd();
    return l2 == 0.0 ? 0.0 : m_dir.dotProduct(p - m_point) / l2;
}
AcGePoint3d AcGeLinearEnt3d::closestPointTo(const AcGePoint3d& p, const AcGeTol&) const {
    double t = paramOf(p);
    // Beyond either end of a segment the nearest point is that end.
    if (isBounded()) t = std::clamp(t, 0.0, 1.0);
    return m_point + m_dir * t;
}
double AcGeLinearEnt3d::distanceTo(const AcGePoint3d& p, const AcGeTol& tol) const {
    return closestPointTo(p, tol).distanceTo(p);
}
bool AcGeLinearEnt3d::isOn(const AcGePoint3d& p, const AcGeTol& tol) const {
    return distanceTo(p, tol) <= tol.equalPoint();
}
bool AcGeLinearEnt3d::isParallelTo(const AcGeLinearEnt3d& line, const AcGeTol& tol) const {
    return m_dir.isParallelTo(line.m_dir, tol);
}
bool AcGeLinearEnt3d::isPerpendicularTo(const AcGeLinearEnt3d& line, const AcGeTol& tol) const {
    return m_dir.isPerpendicularTo(line.m_dir, tol);
}
bool AcGeLinearEnt3d::isColinearTo(const AcGeLinearEnt3d& line, const AcGeTol& tol) const {
    if (!isParallelTo(line, tol)) return false;
    // An unbounded line through this entity, so that a segment is not clamped: two separate
    // segments on one line count as colinear.
    AcGeLine3d mine(m_point, m_dir);
    return mine.isOn(line.m_point, tol);
}
bool AcGeLinearEnt3d::intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& intPt,
                                    const AcGeTol& tol) const {
    const AcGeVector3d& d1 = m_dir;
    const AcGeVector3d& d2 = line.m_dir;
    // Parallel or zero directions would bring den below to zero or close to it.
    if (d1.isZeroLength(tol) || d2.isZeroLength(tol) || d1.isParallelTo(d2, tol)) return false;
    // Closest points of the two carrier lines; they must coincide.
    const AcGeVector3d r = m_point - line.m_point;
    // For d1 = (2,0,0) from the origin and d2 = (0,2,0) from (1,-1,0): a = c = 4, b = 0, d = -2, e
    // = 2, den = 16, so t1 = t2 = 0.5 and both points are (1,0,0).
    const double a = d1.dotProduct(d1), b = d1.dotProduct(d2), c = d2.dotProduct(d2);
    const double d = d1.dotProduct(r), e = d2.dotProduct(r);
    const double den = a * c - b * b;
    if (den == 0.0) return false;
    const double t1 = (b * e - c * d) / den;
    const double t2 = (a * e - b * d) / den;
    const AcGePoint3d p1 = m_point + d1 * t1;
    const AcGePoint3d p2 = line.m_point + d2 * t2;
    // Skew lines have two distinct nearest points and end here.
    if (!p1.isEqualTo(p2, tol)) return false;
    // Each entity checks its own parameter; intPt is written only after both agree.
    if (!containsParam(t1, tol) || !line.containsParam(t2, tol)) return false;
    intPt = p1;
    return true;
}
bool AcGeLinearEnt3d::intersectWith(const AcGePlane& plane, AcGePoint3d& intPt,
                                    const AcGeTol& tol) const {
    const AcGeVector3d n = plane.normal();
    const double nd = n.dotProduct(m_dir);
    // The limit grows with the direction's length, so it bounds the slope against the plane. A
    // line lying in the plane gives false as well.
    if (m_dir.isZeroLength(tol) || std::fabs(nd) <= tol.equalVector() * m_dir.length())
        return false;
    // Each unit of t changes the signed distance by nd: from distance 6 with nd = -3, the plane is
    // reached at t = 2.
    const double t = -plane.signedDistanceTo(m_point) / nd;
    if (!containsParam(t, tol)) return false;
    intPt = m_point + m_dir * t;
    return true;
}

AcGeLine3d& AcGeLine3d::set(const AcGePoint3d& point, const AcGeVector3d& vect) {
    m_point = point;
    m_dir = vect;
    return *this;
}
AcGeLine3d& AcGeLine3d::set(const AcGePoint3d& p1, const AcGePoint3d& p2) {
    return set(p1, p2 - p1);
}
AcGeLine3d& AcGeLine3d::transformBy(const AcGeMatrix3d& m) {
    m_point.transformBy(m);
    m_dir.transformBy(m);
    return *this;
}

AcGeLineSeg3d& AcGeLineSeg3d::set(const AcGePoint3d& p1, const AcGePoint3d& p2) {
    m_point = p1;
    m_dir = p2 - p1;
    return *this;
}
AcGeLineSeg3d& AcGeLineSeg3d::set(const AcGePoint3d& point, const AcGeVector3d& vect) {
    m_point = point;
    m_dir = vect;
    return *this;
}
AcGeLineSeg3d& AcGeLineSeg3d::transformBy(const AcGeMatrix3d& m) {
    // Must be read before m_point moves, since endPoint() adds m_dir to it.
    AcGePoint3d end = endPoint();
    m_point.transformBy(m);
    end.transformBy(m);
    m_dir = end - m_point;
    return *this;
}
bool AcGeLineSeg3d::containsParam(double t, const AcGeTol& tol) const {
    const double len = m_dir.length();
    // Turns the point tolerance, a distance, into units of t: 0.001 on a segment of length 10
    // allows 0.0001 past either end. A segment of zero length gets no slack.
    const double slack = len == 0.0 ? 0.0 : tol.equalPoint() / len;
    return t >= -slack && t <= 1.0 + slack;
}
