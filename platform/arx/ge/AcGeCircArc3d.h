// A circular arc (or whole circle) in space: centre, unit normal, reference vector, radius, and
// start and end angles counter-clockwise about the normal from the reference vector.
#pragma once
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcGeMatrix3d;

class AcGeCircArc3d {
public:
    // The unit circle about the origin in the XY plane.
    AcGeCircArc3d();
    AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
    AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                  double radius, double startAngle, double endAngle);
    // Through three points; collinear points leave the unit circle (check isValid).
    AcGeCircArc3d(const AcGePoint3d& startPoint, const AcGePoint3d& pnt,
                  const AcGePoint3d& endPoint);

    AcGePoint3d center() const { return m_center; }
    AcGeVector3d normal() const { return m_normal; }
    AcGeVector3d refVec() const { return m_ref; }
    double radius() const { return m_radius; }
    double startAng() const { return m_start; }
    double endAng() const { return m_end; }
    AcGePoint3d startPoint() const { return pointAt(m_start); }
    AcGePoint3d endPoint() const { return pointAt(m_end); }
    AcGePoint3d midPoint() const { return pointAt((m_start + m_end) / 2); }
    // The point at an angle counter-clockwise about the normal from the reference vector.
    AcGePoint3d pointAt(double angle) const;
    double length() const { return m_radius * (m_end - m_start); }
    bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isValid() const { return m_valid; }
    AcGePoint3d closestPointTo(const AcGePoint3d& p) const;

    AcGeCircArc3d& setCenter(const AcGePoint3d& center);
    AcGeCircArc3d& setRadius(double radius);
    // The end angle is brought above the start angle by whole turns.
    AcGeCircArc3d& setAngles(double startAngle, double endAngle);
    // Keeps the reference vector perpendicular to the new normal; false for a zero normal.
    bool setAxes(const AcGeVector3d& normal, const AcGeVector3d& refVec);
    AcGeCircArc3d& set(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
    AcGeCircArc3d& set(const AcGePoint3d& center, const AcGeVector3d& normal,
                       const AcGeVector3d& refVec, double radius, double startAngle,
                       double endAngle);
    // false, and no change, for collinear points.
    bool set(const AcGePoint3d& startPoint, const AcGePoint3d& pnt, const AcGePoint3d& endPoint);
    AcGeCircArc3d& transformBy(const AcGeMatrix3d& m);

private:
    AcGePoint3d m_center;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    AcGeVector3d m_ref = AcGeVector3d::kXAxis;
    double m_radius = 1.0;
    double m_start = 0.0;
    double m_end = 6.28318530717958647692;
    bool m_valid = true;
};
