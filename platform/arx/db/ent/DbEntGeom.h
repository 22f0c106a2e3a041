// Geometry shared by the standard entities: planes of planar entities (their object coordinate
// system), arcs and bulges, extents of conic pieces, and how a transform maps a plane.
#pragma once
#include <vector>

#include "AcDbExtents.h"
#include "AcGeMatrix3d.h"
#include "AcGePoint2d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "AcadErrorStatus.h"

namespace dbent {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Into [0, 2 pi).
double normalizeAngle(double a);
// The counter-clockwise sweep from a to b, in (0, 2 pi]; equal angles give a full turn.
double sweepOf(double a, double b);

// The unit normal, or +Z for a zero or non-finite vector: a zero vector is never normalised.
AcGeVector3d safeNormal(const AcGeVector3d& n);
// The axes of the arbitrary-axis rule for a unit normal.
void ocsAxes(const AcGeVector3d& normal, AcGeVector3d& xAxis, AcGeVector3d& yAxis);

// Extends the box by the piece c + cos t u + sin t v for t from t0 through sweep (radians,
// sweep > 0): its two ends and every axis extreme inside the sweep.
void addConicExtents(AcDbExtents& ext, const AcGePoint3d& c, const AcGeVector3d& u,
                     const AcGeVector3d& v, double t0, double sweep);
// Points along the same piece: segments chosen so that no chord turns more than 5 degrees,
// both ends included.
void tessellateConic(std::vector<AcGePoint3d>& out, const AcGePoint3d& c, const AcGeVector3d& u,
                     const AcGeVector3d& v, double t0, double sweep, bool includeStart = true);

// A bulged segment from p0 to p1 (bulge = tan(sweep / 4), positive counter-clockwise): centre,
// radius, start angle and signed sweep. false for a straight or degenerate segment.
bool bulgeArc(const AcGePoint2d& p0, const AcGePoint2d& p1, double bulge, AcGePoint2d& center,
              double& radius, double& startAngle, double& sweep);
// The area between the chord and the arc of a bulged segment, signed as the bulge.
double bulgeSegmentArea(const AcGePoint2d& p0, const AcGePoint2d& p1, double bulge);

// What a transform does to the plane of a planar entity with the given normal.
struct PlaneMap {
    AcGeVector3d normal;  // the new unit normal: the transformed normal's direction
    AcGeVector3d xImage;  // images of the old plane's x and y axes
    AcGeVector3d yImage;
    bool mirrored = false;  // the plane's handedness flips about the new normal
    bool uniform = false;   // both in-plane axes keep equal lengths and stay perpendicular
    double scale = 1.0;     // the in-plane scale when uniform; the mean otherwise
    double normalScale = 1.0;
};
// eInvalidInput for a matrix that collapses the plane.
[[nodiscard]] Acad::ErrorStatus mapPlane(const AcGeMatrix3d& m, const AcGeVector3d& normal,
                                         PlaneMap& map);

// The angle of a world direction in the plane of a normal, measured from its x axis.
double angleInPlane(const AcGeVector3d& dir, const AcGeVector3d& normal);

}  // namespace dbent
