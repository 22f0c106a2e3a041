// A direction and length in space.
#pragma once
#include "AcGeTol.h"

class AcGeMatrix3d;
class AcGePlane;
class AcGeVector2d;

class AcGeVector3d {
public:
    AcGeVector3d() = default;
    constexpr AcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    static const AcGeVector3d kIdentity;
    static const AcGeVector3d kXAxis;
    static const AcGeVector3d kYAxis;
    static const AcGeVector3d kZAxis;

    AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    AcGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
    AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-() const { return {-x, -y, -z}; }
    AcGeVector3d& operator*=(double s);
    AcGeVector3d& operator/=(double s);
    AcGeVector3d& operator+=(const AcGeVector3d& v);
    AcGeVector3d& operator-=(const AcGeVector3d& v);
    bool operator==(const AcGeVector3d& v) const { return isEqualTo(v); }
    bool operator!=(const AcGeVector3d& v) const { return !isEqualTo(v); }
    double operator[](unsigned i) const { return i == 0 ? x : i == 1 ? y : z; }
    double& operator[](unsigned i) { return i == 0 ? x : i == 1 ? y : z; }

    AcGeVector3d& set(double xx, double yy, double zz);
    AcGeVector3d& setToSum(const AcGeVector3d& v1, const AcGeVector3d& v2);
    AcGeVector3d& setToProduct(const AcGeMatrix3d& mat, const AcGeVector3d& v);
    AcGeVector3d& setToProduct(const AcGeVector3d& v, double s);
    // Applies the linear part of the matrix; translation does not move a vector.
    AcGeVector3d& transformBy(const AcGeMatrix3d& leftSide);
    // Right-handed turn about the axis; a zero axis leaves the vector as it is.
    AcGeVector3d& rotateBy(double angle, const AcGeVector3d& axis);
    AcGeVector3d& mirror(const AcGeVector3d& normalToPlane);
    AcGeVector3d& negate();

    // The unsigned angle to v, in [0, pi]; 0 when either vector is zero.
    double angleTo(const AcGeVector3d& v) const;
    // The angle from this vector to v counter-clockwise about the reference, in [0, 2 pi).
    double angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const;
    // A perpendicular of the same length in the XY plane: this vector turned +90 degrees about
    // +Z when it has an XY part; a vector along Z gets +Y x this instead.
    AcGeVector3d perpVector() const;
    AcGeVector3d orthoProject(const AcGeVector3d& planeNormal) const;
    AcGeVector3d orthoProject(const AcGeVector3d& planeNormal, const AcGeTol& tol,
                              AcGeError& flag) const;
    // Along projectDirection onto the plane through the origin with that normal; a direction
    // parallel to the plane leaves the vector unchanged (kNonCoplanarGeometry).
    AcGeVector3d project(const AcGeVector3d& planeNormal,
                         const AcGeVector3d& projectDirection) const;
    AcGeVector3d project(const AcGeVector3d& planeNormal, const AcGeVector3d& projectDirection,
                         const AcGeTol& tol, AcGeError& flag) const;

    // A zero-length vector stays as it is (never NaN).
    AcGeVector3d normal(const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeVector3d& normalize(const AcGeTol& tol = AcGeContext::gTol);
    AcGeVector3d& normalize(const AcGeTol& tol, AcGeError& flag);
    double length() const;
    double lengthSqrd() const { return x * x + y * y + z * z; }
    bool isUnitLength(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isParallelTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isEqualTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    AcGeVector3d crossProduct(const AcGeVector3d& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    unsigned largestElement() const;
    AcGeVector2d convert2d() const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline AcGeVector3d operator*(double s, const AcGeVector3d& v) { return v * s; }
