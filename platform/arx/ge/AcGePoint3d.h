// A position in space.
#pragma once
#include "AcGeVector3d.h"

// Represents a position and keeps it apart from a displacement: subtracting two points gives an
// AcGeVector3d, and adding a vector to a point gives a point. The small operators are inline, and
// the transforms are built on them. Comparisons, including == and !=, use a tolerance, by default
// the global one, so changing AcGeContext::gTol changes their answers.
class AcGePoint2d;

class AcGePoint3d {
public:
    AcGePoint3d() = default;
    constexpr AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    static const AcGePoint3d kOrigin;

    AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    AcGePoint3d& operator+=(const AcGeVector3d& v);
    AcGePoint3d& operator-=(const AcGeVector3d& v);
    // Scales about the world origin; scaleBy takes another base point.
    AcGePoint3d operator*(double s) const { return {x * s, y * s, z * s}; }
    AcGePoint3d operator/(double s) const { return {x / s, y / s, z / s}; }
    // Equal within the global tolerance (equalPoint).
    bool operator==(const AcGePoint3d& p) const { return isEqualTo(p); }
    bool operator!=(const AcGePoint3d& p) const { return !isEqualTo(p); }
    // An index above 1 gives z, with no range check.
    double operator[](unsigned i) const { return i == 0 ? x : i == 1 ? y : z; }
    double& operator[](unsigned i) { return i == 0 ? x : i == 1 ? y : z; }

    AcGePoint3d& set(double xx, double yy, double zz);
    AcGePoint3d& setToSum(const AcGePoint3d& p, const AcGeVector3d& v);
    AcGePoint3d& setToProduct(const AcGeMatrix3d& mat, const AcGePoint3d& p);
    AcGePoint3d& transformBy(const AcGeMatrix3d& leftSide);
    // The angle is in radians, and the axis passes through wrtPoint, by default the world origin.
    AcGePoint3d& rotateBy(double angle, const AcGeVector3d& axis,
                          const AcGePoint3d& wrtPoint = kOrigin);
    AcGePoint3d& mirror(const AcGePlane& plane);
    AcGePoint3d& scaleBy(double factor, const AcGePoint3d& wrtPoint = kOrigin);
    AcGePoint3d orthoProject(const AcGePlane& plane) const;
    // Along projectDirection onto the plane; a direction parallel to the plane gives the point
    // itself.
    AcGePoint3d project(const AcGePlane& plane, const AcGeVector3d& projectDirection) const;
    AcGeVector3d asVector() const { return {x, y, z}; }
    double distanceTo(const AcGePoint3d& p) const;
    // Compares the straight distance, not each coordinate. Closeness does not carry over: a may
    // equal b and b equal c while a and c differ.
    bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    AcGePoint2d convert2d() const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline AcGePoint3d operator*(double s, const AcGePoint3d& p) { return p * s; }
