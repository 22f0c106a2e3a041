// A position in the plane.
#pragma once
#include "AcGeVector2d.h"

// Keeps positions and displacements apart in its operators: the difference of two points is a
// vector, and a point moved by a vector is again a point.
class AcGePoint2d {
public:
    AcGePoint2d() = default;
    constexpr AcGePoint2d(double xx, double yy) : x(xx), y(yy) {}

    static const AcGePoint2d kOrigin;

    AcGePoint2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    AcGePoint2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
    AcGeVector2d operator-(const AcGePoint2d& p) const { return {x - p.x, y - p.y}; }
    AcGePoint2d& operator+=(const AcGeVector2d& v);
    AcGePoint2d& operator-=(const AcGeVector2d& v);
    // Scales about the origin, so (2, 3) * 2 gives (4, 6); scaleBy accepts another base point.
    AcGePoint2d operator*(double s) const { return {x * s, y * s}; }
    // Uses the default tolerance, AcGeContext::gTol, read at the time of each call.
    bool operator==(const AcGePoint2d& p) const { return isEqualTo(p); }
    bool operator!=(const AcGePoint2d& p) const { return !isEqualTo(p); }
    double operator[](unsigned i) const { return i == 0 ? x : y; }
    // No range check: index 0 is x and any other index, even 2, refers to y.
    double& operator[](unsigned i) { return i == 0 ? x : y; }

    AcGePoint2d& set(double xx, double yy);
    AcGeVector2d asVector() const { return {x, y}; }
    double distanceTo(const AcGePoint2d& p) const;
    bool isEqualTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    AcGePoint2d& rotateBy(double angle, const AcGePoint2d& wrtPoint = kOrigin);
    AcGePoint2d& scaleBy(double factor, const AcGePoint2d& wrtPoint = kOrigin);

    double x = 0.0;
    double y = 0.0;
};
