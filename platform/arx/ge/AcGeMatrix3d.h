// A 4x4 affine transform of space; points are columns, so m * p transforms p.
#pragma once
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

// Holds a transform as a plain array of sixteen doubles that callers may read and write directly,
// with no invariant enforced on it. Members that change the matrix return a reference to it, apart
// from the inverse that reports success, so calls can be chained. The setTo members replace the
// contents and the static ones of like names return a new matrix. Comparison and singularity tests
// work to a tolerance.
class AcGePlane;
class AcGeLine3d;
class AcGeScale3d;

class AcGeMatrix3d {
public:
    // The identity; constant so that the constants of other units may use it at start-up.
    constexpr AcGeMatrix3d() : entry{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}

    // Also the value that inverse() returns for a singular matrix, so a caller that must tell the
    // two apart needs isSingular or the bool form.
    static const AcGeMatrix3d kIdentity;

    AcGeMatrix3d operator*(const AcGeMatrix3d& m) const;
    AcGeMatrix3d& operator*=(const AcGeMatrix3d& m);
    // Equality within the default tolerance: a == b and b == c do not imply a == c, so it does not
    // suit hashing or exact lookups.
    bool operator==(const AcGeMatrix3d& m) const { return isEqualTo(m); }
    bool operator!=(const AcGeMatrix3d& m) const { return !isEqualTo(m); }
    // Both indices run from 0 to 3 and are not checked.
    double operator()(unsigned row, unsigned col) const { return entry[row][col]; }
    // Writes straight into the array, the bottom row included.
    double& operator()(unsigned row, unsigned col) { return entry[row][col]; }

    AcGeMatrix3d& setToIdentity();
    // To move an object that is already placed by this matrix, put the world-space step on the
    // left; a step in the object's own coordinates goes on the right with postMultBy.
    AcGeMatrix3d& preMultBy(const AcGeMatrix3d& leftSide);
    AcGeMatrix3d& postMultBy(const AcGeMatrix3d& rightSide);
    AcGeMatrix3d& setToProduct(const AcGeMatrix3d& m1, const AcGeMatrix3d& m2);
    // A singular matrix stays as it is.
    AcGeMatrix3d& invert();
    // The identity for a singular matrix.
    AcGeMatrix3d inverse() const;
    // The point tolerance of tol serves as the smallest pivot accepted.
    AcGeMatrix3d inverse(const AcGeTol& tol) const;
    // The form that reports failure; inv is then left untouched.
    bool inverse(AcGeMatrix3d& inv, double tol) const;
    bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const;
    // Moves the translation into the bottom row, so the result is in general no longer affine. For
    // a pure rotation it equals the inverse.
    AcGeMatrix3d& transposeIt();
    AcGeMatrix3d transpose() const;
    bool isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isUniScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;
    // For an affine matrix this is the factor on volumes, negative when the transform mirrors.
    double det() const;
    // The largest factor by which the matrix stretches a coordinate axis.
    double scale() const;

    // Replaces the translation and keeps the linear part; setToTranslation below discards both.
    AcGeMatrix3d& setTranslation(const AcGeVector3d& v);
    AcGeVector3d translation() const;
    AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                 const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);
    // Gives back what setCoordSystem stored, with the axes at their stored lengths.
    void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                        AcGeVector3d& zAxis) const;
    AcGePoint3d getCsOrigin() const;
    AcGeVector3d getCsXAxis() const;
    AcGeVector3d getCsYAxis() const;
    AcGeVector3d getCsZAxis() const;

    AcGeMatrix3d& setToTranslation(const AcGeVector3d& v);
    // Right-handed turn about the axis through center.
    AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis,
                                const AcGePoint3d& center = AcGePoint3d::kOrigin);
    // A negative factor also mirrors through the centre, and a zero factor makes the matrix
    // singular.
    AcGeMatrix3d& setToScaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    AcGeMatrix3d& setToScaling(const AcGeScale3d& scale,
                               const AcGePoint3d& center = AcGePoint3d::kOrigin);
    // The three overloads differ in handedness: plane and point mirrorings reverse it (determinant
    // -1), while the line one is a half turn and keeps it (+1).
    AcGeMatrix3d& setToMirroring(const AcGePlane& plane);
    AcGeMatrix3d& setToMirroring(const AcGePoint3d& point);
    AcGeMatrix3d& setToMirroring(const AcGeLine3d& line);
    // Maps the "from" coordinate system onto the "to" one.
    AcGeMatrix3d& setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                     const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                     const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                     const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis);
    // From the plane coordinates of the arbitrary-axis system of normal to world, and back.
    AcGeMatrix3d& setToPlaneToWorld(const AcGeVector3d& normal);
    // The inverse of setToPlaneToWorld for the same normal, obtained by inverting that matrix.
    AcGeMatrix3d& setToWorldToPlane(const AcGeVector3d& normal);
    AcGeMatrix3d& setToPlaneToWorld(const AcGePlane& plane);
    AcGeMatrix3d& setToWorldToPlane(const AcGePlane& plane);

    // These return by value and leave existing matrices alone, which suits composing in one
    // expression: translation(v) * rotation(a, k) turns first and then moves.
    static AcGeMatrix3d translation(const AcGeVector3d& v);
    static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                                 const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d scaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d scaling(const AcGeScale3d& scale,
                                const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d mirroring(const AcGePlane& plane);
    static AcGeMatrix3d mirroring(const AcGePoint3d& point);
    static AcGeMatrix3d mirroring(const AcGeLine3d& line);
    static AcGeMatrix3d alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                      const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                      const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                      const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis);
    static AcGeMatrix3d planeToWorld(const AcGeVector3d& normal);
    static AcGeMatrix3d worldToPlane(const AcGeVector3d& normal);
    static AcGeMatrix3d planeToWorld(const AcGePlane& plane);
    static AcGeMatrix3d worldToPlane(const AcGePlane& plane);

    // Row first, then column: entry[0][3], entry[1][3] and entry[2][3] are the translation. The
    // bottom row is 0, 0, 0, 1 for an affine transform, but nothing here enforces it.
    double entry[4][4];
};

// The operand goes on the right, so a * b * p groups as (a * b) * p and forms a matrix product
// first; a * (b * p) takes two cheaper point products.
AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p);
AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v);
