// Scale factors along the three axes.
#pragma once
#include "AcGeTol.h"

// Keeps one factor for each axis, starting at 1 so that a default object changes nothing. Products
// multiply matching factors, and the set and product methods return the object for chaining.
// Matrices are reached through getMatrix or the conversion operator, and read back with
// extractScale.
class AcGeMatrix3d;

class AcGeScale3d {
public:
    AcGeScale3d() = default;
    // Explicit, so that a plain number does not silently turn into a scale.
    explicit constexpr AcGeScale3d(double factor) : sx(factor), sy(factor), sz(factor) {}
    constexpr AcGeScale3d(double xFactor, double yFactor, double zFactor)
        : sx(xFactor), sy(yFactor), sz(zFactor) {}

    static const AcGeScale3d kIdentity;

    AcGeScale3d operator*(const AcGeScale3d& s) const { return {sx * s.sx, sy * s.sy, sz * s.sz}; }
    AcGeScale3d operator*(double f) const { return {sx * f, sy * f, sz * f}; }
    AcGeScale3d& operator*=(const AcGeScale3d& s);
    AcGeScale3d& operator*=(double f);
    // Equality allows each factor to differ by the tolerance's equalVector.
    bool operator==(const AcGeScale3d& s) const { return isEqualTo(s); }
    bool operator!=(const AcGeScale3d& s) const { return !isEqualTo(s); }
    // An index above 1 gives sz, with no range check.
    double operator[](unsigned i) const { return i == 0 ? sx : i == 1 ? sy : sz; }
    double& operator[](unsigned i) { return i == 0 ? sx : i == 1 ? sy : sz; }

    AcGeScale3d& set(double xFactor, double yFactor, double zFactor);
    AcGeScale3d& setToProduct(const AcGeScale3d& s1, const AcGeScale3d& s2);
    AcGeScale3d& setToProduct(const AcGeScale3d& s, double f);
    AcGeScale3d inverse() const;
    AcGeScale3d& invert();
    bool isProportional(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isEqualTo(const AcGeScale3d& s, const AcGeTol& tol = AcGeContext::gTol) const;
    void getMatrix(AcGeMatrix3d& mat) const;
    // The lengths of the matrix's axis columns.
    AcGeScale3d& extractScale(const AcGeMatrix3d& mat);
    AcGeScale3d& removeScale(AcGeMatrix3d& mat);
    // Implicit, so a scale can be passed directly where a matrix is expected.
    operator AcGeMatrix3d() const;

    double sx = 1.0;
    double sy = 1.0;
    double sz = 1.0;
};
