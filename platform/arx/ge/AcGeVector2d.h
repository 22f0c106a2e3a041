// A direction and length in the plane.
#pragma once
#include "AcGeTol.h"

// Holds a plane displacement with public coordinates, starting as the zero vector. The arithmetic
// operators return new vectors, while the assigning operators, set, normalize, rotateBy and negate
// change the object and return it for chaining. normal is the copying partner of normalize. Length
// and direction tests take a tolerance, by default the global one, and read its equalVector part.
class AcGeVector2d {
public:
    AcGeVector2d() = default;
    constexpr AcGeVector2d(double xx, double yy) : x(xx), y(yy) {}

    static const AcGeVector2d kIdentity;
    static const AcGeVector2d kXAxis;
    static const AcGeVector2d kYAxis;

    AcGeVector2d operator*(double s) const { return {x * s, y * s}; }
    AcGeVector2d operator/(double s) const { return {x / s, y / s}; }
    AcGeVector2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    AcGeVector2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
    AcGeVector2d operator-() const { return {-x, -y}; }
    AcGeVector2d& operator*=(double s);
    AcGeVector2d& operator/=(double s);
    AcGeVector2d& operator+=(const AcGeVector2d& v);
    AcGeVector2d& operator-=(const AcGeVector2d& v);
    // Tolerant, not exact: the length of the difference must be within equalVector.
    bool operator==(const AcGeVector2d& v) const { return isEqualTo(v); }
    bool operator!=(const AcGeVector2d& v) const { return !isEqualTo(v); }
    // An index other than 0 gives y, with no range check.
    double operator[](unsigned i) const { return i == 0 ? x : y; }
    double& operator[](unsigned i) { return i == 0 ? x : y; }

    AcGeVector2d& set(double xx, double yy);
    // The angle from +X counter-clockwise, in [0, 2 pi); 0 for a zero vector.
    double angle() const;
    // The counter-clockwise angle from this vector to v, in [0, 2 pi).
    double angleTo(const AcGeVector2d& v) const;
    double length() const;
    // Needs no square root, which suits comparisons with exact zero.
    double lengthSqrd() const { return x * x + y * y; }
    double dotProduct(const AcGeVector2d& v) const { return x * v.x + y * v.y; }
    // A vector no longer than the tolerance comes back undivided, so check isZeroLength before
    // treating the result as unit length.
    AcGeVector2d normal(const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeVector2d& normalize(const AcGeTol& tol = AcGeContext::gTol);
    // Radians; a positive angle turns from +X towards +Y.
    AcGeVector2d& rotateBy(double angle);
    AcGeVector2d& negate();
    bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isUnitLength(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isParallelTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isEqualTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;

    double x = 0.0;
    double y = 0.0;
};

inline AcGeVector2d operator*(double s, const AcGeVector2d& v) { return v * s; }
