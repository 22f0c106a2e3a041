// The geometry primitives of world and viewport drawing. Each returns true when the drawing
// should stop (the regeneration was aborted).
#pragma once
#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "AcGiTypes.h"
#include "AcRxObject.h"
#include "AdeskTypes.h"

// Declares the abstract drawing surface that drawables send their primitives to. The base holds
// the shared primitives and a stack of model transforms, and world and viewport drawing each
// derive from it. A drawable that needs its own coordinates pushes a transform, draws, and pops it
// again. Drawing calls are const, while pushing and popping need a non-const object.
class AcGiDrawable;
class AcGiTextStyle;

class AcGiGeometry : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcGiGeometry);

    // The normal fixes the plane of the circle, since centre and radius alone leave its
    // orientation open.
    virtual Adesk::Boolean circle(const AcGePoint3d& center, const double radius,
                                  const AcGeVector3d& normal) const = 0;
    // The circle passes through the three points, so they must be distinct and not on one line to
    // define it.
    virtual Adesk::Boolean circle(const AcGePoint3d& p1, const AcGePoint3d& p2,
                                  const AcGePoint3d& p3) const = 0;
    // Counter-clockwise about normal from startVector through sweepAngle.
    virtual Adesk::Boolean circularArc(const AcGePoint3d& center, const double radius,
                                       const AcGeVector3d& normal, const AcGeVector3d& startVector,
                                       const double sweepAngle,
                                       const AcGiArcType arcType = kAcGiArcSimple) const = 0;
    // The arc runs from start through point to end; the middle point decides which of the two
    // possible arcs is meant.
    virtual Adesk::Boolean circularArc(const AcGePoint3d& start, const AcGePoint3d& point,
                                       const AcGePoint3d& end,
                                       const AcGiArcType arcType = kAcGiArcSimple) const = 0;
    // pVertexList is a bare pointer, so nbPoints must not exceed the points it holds. The normal
    // and the marker may be left out, which passes null and -1.
    virtual Adesk::Boolean polyline(const Adesk::UInt32 nbPoints, const AcGePoint3d* pVertexList,
                                    const AcGeVector3d* pNormal = nullptr,
                                    Adesk::LongPtr lBaseSubEntMarker = -1) const = 0;
    // Closed; filled when the fill type is always.
    virtual Adesk::Boolean polygon(const Adesk::UInt32 nbPoints,
                                   const AcGePoint3d* pVertexList) const = 0;
    // There is no length parameter, so pMsg must end with a zero. Height, width and oblique are
    // given directly here, where the other overload takes a text style.
    virtual Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                const AcGeVector3d& direction, const double height,
                                const double width, const double oblique,
                                const ACHAR* pMsg) const = 0;
    // length -1: up to the terminating zero.
    virtual Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                const AcGeVector3d& direction, const ACHAR* pMsg,
                                const Adesk::Int32 length, const Adesk::Boolean raw,
                                const AcGiTextStyle& pTextStyle) const = 0;
    // Endless in both directions through the two points, whereas ray starts at p1 and runs
    // endlessly through p2. Two equal points give no direction.
    virtual Adesk::Boolean xline(const AcGePoint3d& p1, const AcGePoint3d& p2) const = 0;
    virtual Adesk::Boolean ray(const AcGePoint3d& p1, const AcGePoint3d& p2) const = 0;
    // The parameter is really a pointer, so the compiler does not check that the caller supplies
    // two points.
    virtual Adesk::Boolean worldLine(const AcGePoint3d pnts[2]) const = 0;
    // Draws a nested drawable through its setAttributes and worldDraw.
    virtual Adesk::Boolean draw(AcGiDrawable* pDrawable) const = 0;

    // Returned by value, so a matrix fetched earlier does not follow later pushes and pops.
    virtual AcGeMatrix3d getModelToWorldTransform() const = 0;
    virtual AcGeMatrix3d getWorldToModelTransform() const = 0;
    // Each push needs a matching popModelTransform, including on early returns, or later
    // primitives are drawn in the wrong coordinates.
    virtual Adesk::Boolean pushModelTransform(const AcGeVector3d& normal) = 0;
    virtual Adesk::Boolean pushModelTransform(const AcGeMatrix3d& xMat) = 0;
    virtual Adesk::Boolean popModelTransform() = 0;

protected:
    AcGiGeometry() = default;
};

class AcGiWorldGeometry : public AcGiGeometry {
public:
    ACRX_DECLARE_MEMBERS(AcGiWorldGeometry);

    virtual void setExtents(AcGePoint3d* newExtents) const = 0;

protected:
    AcGiWorldGeometry() = default;
};

// Adds no primitives of its own; the separate runtime class lets code tell a viewport surface from
// a world one.
class AcGiViewportGeometry : public AcGiGeometry {
public:
    ACRX_DECLARE_MEMBERS(AcGiViewportGeometry);

protected:
    AcGiViewportGeometry() = default;
};
