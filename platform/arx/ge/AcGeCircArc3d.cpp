// Circular arcs in space.
#include "AcGeCircArc3d.h"

#include <cmath>

#include "AcGeMatrix3d.h"

namespace {
// Evaluates, builds and transforms arcs kept as a frame (centre, normal, reference vector), a
// radius and an angle range. Points on the arc come from pointAt, which turns the scaled reference
// vector about the normal. The setters that take a normal pass through setAxes, which makes both
// axes unit and perpendicular, and then setAngles, which orders the range.
constexpr double kTwoPi = 6.28318530717958647692;
}

AcGeCircArc3d::AcGeCircArc3d() = default;
AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, double radius) {
    set(center, normal, radius);
}
AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal,
                             const AcGeVector3d& refVec, double radius, double startAngle,
                             double endAngle) {
    set(center, normal, refVec, radius, startAngle, endAngle);
}
AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& startPoint, const AcGePoint3d& pnt,
                             const AcGePoint3d& endPoint) {
    m_valid = set(startPoint, pnt, endPoint);
}

AcGePoint3d AcGeCircArc3d::pointAt(double angle) const {
    AcGeVector3d v = m_ref * m_radius;
    return m_center + v.rotateBy(angle, m_normal);
}
bool AcGeCircArc3d::isClosed(const AcGeTol& tol) const {
    return m_end - m_start >= kTwoPi - tol.equalVector();
}
AcGePoint3d AcGeCircArc3d::closestPointTo(const AcGePoint3d& p) const {
    const AcGeVector3d v = p - m_center;
    // Removing the part along the normal projects p into the plane of the arc.
    const AcGeVector3d inPlane = v - m_normal * v.dotProduct(m_normal);
    // A point on the axis is equally far from the whole arc, so the start point is as good an
    // answer as another.
    if (inPlane.isZeroLength()) return startPoint();
    double a = m_ref.angleTo(inPlane, m_normal);
    if (isClosed()) return pointAt(a);
    while (a < m_start) a += kTwoPi;
    if (a <= m_end) return pointAt(a);
    const AcGePoint3d s = startPoint(), e = endPoint();
    return p.distanceTo(s) <= p.distanceTo(e) ? s : e;
}

AcGeCircArc3d& AcGeCircArc3d::setCenter(const AcGePoint3d& center) {
    m_center = center;
    return *this;
}
AcGeCircArc3d& AcGeCircArc3d::setRadius(double radius) {
    m_radius = radius;
    return *this;
}
// Start 3π/2 with end π/2 becomes 3π/2 to 5π/2, so length() and midPoint() can work on the plain
// numbers. Equal angles stay equal and give a zero sweep; a range above a full turn is not
// reduced.
AcGeCircArc3d& AcGeCircArc3d::setAngles(double startAngle, double endAngle) {
    m_start = startAngle;
    m_end = endAngle;
    while (m_end < m_start) m_end += kTwoPi;
    return *this;
}
bool AcGeCircArc3d::setAxes(const AcGeVector3d& normal, const AcGeVector3d& refVec) {
    const AcGeVector3d n = normal.normal();
    // Leaves before either axis is written, so a zero normal keeps the old pair.
    if (n.isZeroLength()) return false;
    AcGeVector3d r = refVec - n * refVec.dotProduct(n);
    // A reference vector that is zero or parallel to the normal leaves nothing in the plane; a
    // perpendicular of the normal takes its place.
    if (r.isZeroLength()) r = n.perpVector();
    m_normal = n;
    m_ref = r.normal();
    return true;
}
AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& center, const AcGeVector3d& normal,
                                  double radius) {
    return set(center, normal, normal.perpVector(), radius, 0.0, kTwoPi);
}
AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& center, const AcGeVector3d& normal,
                                  const AcGeVector3d& refVec, double radius, double startAngle,
                                  double endAngle) {
    // With a zero normal m_valid turns false and the old axes stay, but centre, radius and angles
    // are still taken over.
    m_valid = setAxes(normal, refVec);
    m_center = center;
    m_radius = radius;
    return setAngles(startAngle, endAngle);
}
bool AcGeCircArc3d::set(const AcGePoint3d& startPoint, const AcGePoint3d& pnt,
                        const AcGePoint3d& endPoint) {
    const AcGeVector3d ab = pnt - startPoint, ac = endPoint - startPoint;
    // This normal makes the turn from startPoint through pnt to endPoint counter-clockwise.
    const AcGeVector3d n = ab.crossProduct(ac);
    const double n2 = n.lengthSqrd();
    // The length of n is |ab| |ac| times the sine of the angle at startPoint, so the tolerance is
    // on that sine and not on the size of the arc. The zero test catches coinciding points and
    // protects the division by n2.
    if (n2 == 0.0 || n.length() <= AcGeContext::gTol.equalVector() * ab.length() * ac.length())
        return false;
    // Circumcentre of the triangle. For (1,0,0), (0,1,0), (-1,0,0): n is (0,0,2), the sum is
    // (-8,0,0), and divided by 8 it moves the start point to the origin.
    const AcGePoint3d c =
        startPoint +
        (n.crossProduct(ab) * ac.lengthSqrd() + ac.crossProduct(n) * ab.lengthSqrd()) / (2.0 * n2);
    // The start point gives the reference direction, so the arc begins at angle 0 and its end
    // angle is the whole sweep.
    const AcGeVector3d s = startPoint - c;
    set(c, n, s, s.length(), 0.0, s.angleTo(endPoint - c, n));
    m_valid = true;
    return true;
}
AcGeCircArc3d& AcGeCircArc3d::transformBy(const AcGeMatrix3d& m) {
    // Taken before m_center changes, because startPoint() is computed from it.
    const AcGePoint3d s = m * startPoint();
    // A mirroring flips the turning sense; the normal follows the image of the plane's axes.
    const AcGeVector3d u = m * m_ref, w = m * m_normal.crossProduct(m_ref);
    // The reference vector crossed with its quarter turn gives the normal back, so the images of
    // the two give the new normal with the right sign.
    const AcGeVector3d n = u.crossProduct(w);
    m_center = m * m_center;
    m_radius = (s - m_center).length();
    setAxes(n, s - m_center);
    // The reference vector now points at the image of the start point, so the range is shifted to
    // begin at 0 with the same sweep.
    const double sweep = m_end - m_start;
    m_start = 0.0;
    m_end = sweep;
    return *this;
}
