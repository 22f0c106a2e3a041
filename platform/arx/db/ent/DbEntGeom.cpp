// Geometry shared by the standard entities.
#include "DbEntGeom.h"

#include <cmath>

namespace dbent {

// Turns angles, planes, bulges and conic pieces into the plain numbers that planar entities work
// with. Angles pass through normalizeAngle and normals through safeNormal, so the other functions
// can rely on one range and on unit length. Arcs and ellipses share one form, a centre with two
// axis vectors and a parameter, which serves both the extents and the tessellation. No state is
// kept between calls.
double normalizeAngle(double a) {
    if (!std::isfinite(a)) return 0.0;
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    // Adding a full turn to a tiny negative such as -1e-20 rounds to exactly 2 pi, which lies
    // outside the half-open range.
    if (a >= kTwoPi) a = 0.0;
    return a;
}

double sweepOf(double a, double b) {
    // From 350 to 10 degrees the difference is -340, which normalises to a sweep of 20.
    double s = normalizeAngle(b - a);
    return s <= 1e-12 ? kTwoPi : s;
}

AcGeVector3d safeNormal(const AcGeVector3d& n) {
    const double len = n.length();
    if (!std::isfinite(len) || len < 1e-12) return AcGeVector3d::kZAxis;
    // A unit vector stays bit for bit, so that filing a normal twice gives the same items.
    if (std::fabs(len - 1.0) < 1e-15) return n;
    return n / len;
}

void ocsAxes(const AcGeVector3d& normal, AcGeVector3d& xAxis, AcGeVector3d& yAxis) {
    const AcGeMatrix3d m = AcGeMatrix3d::planeToWorld(safeNormal(normal));
    xAxis = m.getCsXAxis();
    yAxis = m.getCsYAxis();
}

static AcGePoint3d conicPoint(const AcGePoint3d& c, const AcGeVector3d& u, const AcGeVector3d& v,
                              double t) {
    return c + u * std::cos(t) + v * std::sin(t);
}

void addConicExtents(AcDbExtents& ext, const AcGePoint3d& c, const AcGeVector3d& u,
                     const AcGeVector3d& v, double t0, double sweep) {
    ext.addPoint(conicPoint(c, u, v, t0));
    ext.addPoint(conicPoint(c, u, v, t0 + sweep));
    for (unsigned axis = 0; axis < 3; ++axis) {
        // d/dt (cos t u_i + sin t v_i) = 0
        if (std::fabs(u[axis]) < 1e-300 && std::fabs(v[axis]) < 1e-300) continue;
        // This parameter gives the coordinate's maximum and the one half a turn later its minimum.
        // For a unit circle from 0 through 90 degrees, y peaks at 90, inside the sweep, and its
        // minimum at 270 is left out.
        const double base = std::atan2(v[axis], u[axis]);
        for (int k = 0; k < 2; ++k) {
            const double t = base + k * kPi;
            if (normalizeAngle(t - t0) <= sweep) ext.addPoint(conicPoint(c, u, v, t));
        }
    }
}

void tessellateConic(std::vector<AcGePoint3d>& out, const AcGePoint3d& c, const AcGeVector3d& u,
                     const AcGeVector3d& v, double t0, double sweep, bool includeStart) {
    const double step = kPi / 36.0;
    // Rounding up keeps each parameter step within 5 degrees: a sweep of 12 gives 3 segments of 4
    // degrees, so 4 points, or 3 without the start when a previous piece already supplied it.
    int n = static_cast<int>(std::ceil(std::fabs(sweep) / step));
    if (n < 1) n = 1;
    for (int i = includeStart ? 0 : 1; i <= n; ++i)
        out.push_back(conicPoint(c, u, v, t0 + sweep * i / n));
}

bool bulgeArc(const AcGePoint2d& p0, const AcGePoint2d& p1, double bulge, AcGePoint2d& center,
              double& radius, double& startAngle, double& sweep) {
    if (!std::isfinite(bulge) || std::fabs(bulge) < 1e-12) return false;
    const AcGeVector2d chord = p1 - p0;
    const double c = chord.length();
    if (c < 1e-12) return false;
    // With bulge 1 and a chord from (0,0) to (2,0) the sweep is pi, the radius 1, the centre (1,0)
    // and the start angle pi.
    sweep = 4.0 * std::atan(bulge);
    radius = c / (2.0 * std::fabs(std::sin(sweep / 2.0)));
    // Distance from the chord's midpoint to the centre, towards the left of the chord for a
    // positive bulge when the arc is less than a half turn.
    const double sagittaSide = radius * std::cos(sweep / 2.0);
    const AcGeVector2d left(-chord.y / c, chord.x / c);
    const AcGePoint2d mid(p0.x + chord.x / 2, p0.y + chord.y / 2);
    center = mid + left * (bulge > 0 ? sagittaSide : -sagittaSide);
    startAngle = std::atan2(p0.y - center.y, p0.x - center.x);
    return true;
}

double bulgeSegmentArea(const AcGePoint2d& p0, const AcGePoint2d& p1, double bulge) {
    AcGePoint2d center;
    double r = 0, a0 = 0, sweep = 0;
    if (!bulgeArc(p0, p1, bulge, center, r, a0, sweep)) return 0.0;
    const double theta = std::fabs(sweep);
    // Sector minus triangle; beyond a half turn the sine is negative and the triangle is added
    // instead. A half circle of radius 1 gives pi / 2.
    const double area = 0.5 * r * r * (theta - std::sin(theta));
    return bulge > 0 ? area : -area;
}

Acad::ErrorStatus mapPlane(const AcGeMatrix3d& m, const AcGeVector3d& normal, PlaneMap& map) {
    const AcGeVector3d n = safeNormal(normal);
    AcGeVector3d x, y;
    ocsAxes(n, x, y);
    const AcGeVector3d xi = m * x;
    const AcGeVector3d yi = m * y;
    const AcGeVector3d ni = m * n;
    const AcGeVector3d cross = xi.crossProduct(yi);
    const double area = cross.length();
    if (!std::isfinite(area) || area < 1e-20) return Acad::eInvalidInput;
    PlaneMap r;
    r.normal = cross / area;
    // The cross product of the images points against the transformed normal when the transform
    // mirrors; turning it back keeps normalScale from going negative.
    if (r.normal.dotProduct(ni) < 0) {
        r.normal = -r.normal;
        r.mirrored = true;
    }
    r.xImage = xi;
    r.yImage = yi;
    const double lx = xi.length(), ly = yi.length();
    const double tol = 1e-9 * (lx > ly ? lx : ly);
    r.uniform = std::fabs(lx - ly) <= tol && std::fabs(xi.dotProduct(yi)) <= tol * (lx + ly);
    // For perpendicular images of lengths 2 and 8 the area is 16 and the scale 4, their geometric
    // mean.
    r.scale = r.uniform ? lx : std::sqrt(area);
    r.normalScale = ni.dotProduct(r.normal);
    map = r;
    return Acad::eOk;
}

double angleInPlane(const AcGeVector3d& dir, const AcGeVector3d& normal) {
    AcGeVector3d x, y;
    ocsAxes(normal, x, y);
    return normalizeAngle(std::atan2(dir.dotProduct(y), dir.dotProduct(x)));
}

}  // namespace dbent
