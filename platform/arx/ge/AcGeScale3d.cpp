// Axis scale factors and their matrices.
#include "AcGeScale3d.h"

#include <cmath>

#include "AcGeMatrix3d.h"

// Combines and inverts axis factors and moves them into and out of matrices. Products and inverses
// work factor by factor. In the matrix direction setToScaling does the work; in the other,
// extractScale measures the axis columns and removeScale builds on it to divide them.
const AcGeScale3d AcGeScale3d::kIdentity(1.0, 1.0, 1.0);

AcGeScale3d& AcGeScale3d::operator*=(const AcGeScale3d& s) { return *this = *this * s; }
AcGeScale3d& AcGeScale3d::operator*=(double f) { return *this = *this * f; }
AcGeScale3d& AcGeScale3d::set(double xFactor, double yFactor, double zFactor) {
    sx = xFactor;
    sy = yFactor;
    sz = zFactor;
    return *this;
}
AcGeScale3d& AcGeScale3d::setToProduct(const AcGeScale3d& s1, const AcGeScale3d& s2) {
    return *this = s1 * s2;
}
AcGeScale3d& AcGeScale3d::setToProduct(const AcGeScale3d& s, double f) { return *this = s * f; }
// A zero factor has no inverse; it stays zero rather than becoming infinite.
AcGeScale3d AcGeScale3d::inverse() const {
    auto inv = [](double f) { return f == 0.0 ? 0.0 : 1.0 / f; };
    return AcGeScale3d(inv(sx), inv(sy), inv(sz));
}
AcGeScale3d& AcGeScale3d::invert() { return *this = inverse(); }
// Both others are compared with sx, so sy and sz may differ from each other by up to twice the
// tolerance.
bool AcGeScale3d::isProportional(const AcGeTol& tol) const {
    return std::fabs(sx - sy) <= tol.equalVector() && std::fabs(sx - sz) <= tol.equalVector();
}
bool AcGeScale3d::isEqualTo(const AcGeScale3d& s, const AcGeTol& tol) const {
    return std::fabs(sx - s.sx) <= tol.equalVector() && std::fabs(sy - s.sy) <= tol.equalVector() &&
           std::fabs(sz - s.sz) <= tol.equalVector();
}
void AcGeScale3d::getMatrix(AcGeMatrix3d& mat) const { mat.setToScaling(*this); }
// Lengths are never negative, so a mirrored axis of factor -2 is read as 2.
AcGeScale3d& AcGeScale3d::extractScale(const AcGeMatrix3d& mat) {
    return set(mat.getCsXAxis().length(), mat.getCsYAxis().length(), mat.getCsZAxis().length());
}
// This object receives the factors taken out, so the matrix can be scaled again later. An axis
// column (0,3,0) yields 3 and becomes (0,1,0). The translation column is left alone, and a zero
// column is skipped to avoid dividing by zero.
AcGeScale3d& AcGeScale3d::removeScale(AcGeMatrix3d& mat) {
    extractScale(mat);
    const double f[3] = {sx, sy, sz};
    for (int c = 0; c < 3; ++c)
        if (f[c] != 0.0)
            for (int r = 0; r < 3; ++r) mat.entry[r][c] /= f[c];
    return *this;
}
AcGeScale3d::operator AcGeMatrix3d() const {
    AcGeMatrix3d m;
    return m.setToScaling(*this);
}
