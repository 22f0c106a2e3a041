// An unbounded plane: a point on it and a unit normal, with in-plane axes by the arbitrary-axis
// rule.
#pragma once
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

// Holds a plane as an origin, a normal and two in-plane axes, and answers distance and projection
// queries from the origin and normal alone. Both forms of set() fill all four fields together, and
// the public constructors go through them. Input too degenerate for a normal is not rejected but
// shows in isValid(), which callers should ask before relying on distances.
class AcGeLinearEnt3d;

class AcGePlane {
public:
    AcGePlane();
    AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal);
    AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
    AcGePlane(const AcGePoint3d& p1, const AcGePoint3d& origin, const AcGePoint3d& p2);

    static const AcGePlane kXYPlane;
    static const AcGePlane kYZPlane;
    static const AcGePlane kZXPlane;

    AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& normal);
    AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
    AcGePoint3d pointOnPlane() const { return m_origin; }
    AcGeVector3d normal() const { return m_normal; }
    void getCoefficients(double& a, double& b, double& c, double& d) const;
    void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& axis1, AcGeVector3d& axis2) const;
    double signedDistanceTo(const AcGePoint3d& p) const;
    double distanceTo(const AcGePoint3d& p) const;
    AcGePoint3d closestPointTo(const AcGePoint3d& p) const;
    bool isOn(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isParallelTo(const AcGeLinearEnt3d& line, const AcGeTol& tol = AcGeContext::gTol) const;
    bool intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& point,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    bool isValid() const { return !m_normal.isZeroLength(); }

private:
    // Stores its arguments unchecked, so the caller must pass a unit normal equal to u x v. Being
    // constexpr, it lets the plane constants exist before any start-up code runs.
    constexpr AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal,
                        const AcGeVector3d& u, const AcGeVector3d& v)
        : m_origin(origin), m_normal(normal), m_u(u), m_v(v) {}

    AcGePoint3d m_origin;
    AcGeVector3d m_normal;
    AcGeVector3d m_u;
    AcGeVector3d m_v;
};
