// Lines and line segments in space: a start point and a direction (unit once set).
#pragma once
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcGeMatrix3d;
class AcGePlane;

class AcGeLinearEnt3d {
public:
    virtual ~AcGeLinearEnt3d() = default;

    AcGePoint3d pointOnLine() const { return m_point; }
    // A unit vector; zero for a degenerate line.
    AcGeVector3d direction() const { return m_dir.normal(); }
    // Unbounded lines give the nearest point on the whole line, segments on the segment.
    virtual AcGePoint3d closestPointTo(const AcGePoint3d& p,
                                       const AcGeTol& tol = AcGeContext::gTol) const;
    double distanceTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isOn(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isParallelTo(const AcGeLinearEnt3d& line, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isPerpendicularTo(const AcGeLinearEnt3d& line,
                           const AcGeTol& tol = AcGeContext::gTol) const;
    bool isColinearTo(const AcGeLinearEnt3d& line, const AcGeTol& tol = AcGeContext::gTol) const;
    // One common point of two lines that cross; false for parallel or skew lines, or when the
    // point lies outside either bounded entity.
    bool intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& intPt,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    bool intersectWith(const AcGePlane& plane, AcGePoint3d& intPt,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    virtual bool isBounded() const { return false; }

protected:
    AcGeLinearEnt3d() = default;
    constexpr AcGeLinearEnt3d(const AcGePoint3d& p, const AcGeVector3d& v) : m_point(p), m_dir(v) {}
    // Parameter along m_dir of the nearest point on the unbounded line.
    double paramOf(const AcGePoint3d& p) const;
    virtual bool containsParam(double t, const AcGeTol& tol) const { return true; }

    AcGePoint3d m_point;
    AcGeVector3d m_dir;
};

class AcGeLine3d : public AcGeLinearEnt3d {
public:
    AcGeLine3d() : AcGeLinearEnt3d(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis) {}
    constexpr AcGeLine3d(const AcGePoint3d& point, const AcGeVector3d& vect)
        : AcGeLinearEnt3d(point, vect) {}
    AcGeLine3d(const AcGePoint3d& p1, const AcGePoint3d& p2) : AcGeLinearEnt3d(p1, p2 - p1) {}

    static const AcGeLine3d kXAxis;
    static const AcGeLine3d kYAxis;
    static const AcGeLine3d kZAxis;

    AcGeLine3d& set(const AcGePoint3d& point, const AcGeVector3d& vect);
    AcGeLine3d& set(const AcGePoint3d& p1, const AcGePoint3d& p2);
    AcGeLine3d& transformBy(const AcGeMatrix3d& m);
};

class AcGeLineSeg3d : public AcGeLinearEnt3d {
public:
    AcGeLineSeg3d() = default;
    AcGeLineSeg3d(const AcGePoint3d& p1, const AcGePoint3d& p2) : AcGeLinearEnt3d(p1, p2 - p1) {}
    AcGeLineSeg3d(const AcGePoint3d& point, const AcGeVector3d& vect)
        : AcGeLinearEnt3d(point, vect) {}

    AcGeLineSeg3d& set(const AcGePoint3d& p1, const AcGePoint3d& p2);
    AcGeLineSeg3d& set(const AcGePoint3d& point, const AcGeVector3d& vect);
    AcGeLineSeg3d& transformBy(const AcGeMatrix3d& m);
    AcGePoint3d startPoint() const { return m_point; }
    AcGePoint3d endPoint() const { return m_point + m_dir; }
    AcGePoint3d midPoint() const { return m_point + m_dir * 0.5; }
    double length() const { return m_dir.length(); }
    AcGePoint3d evalPoint(double param) const { return m_point + m_dir * param; }
    bool isBounded() const override { return true; }

protected:
    bool containsParam(double t, const AcGeTol& tol) const override;
};
