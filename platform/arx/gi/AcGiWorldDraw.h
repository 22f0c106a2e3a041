// The drawing contexts handed to worldDraw and viewportDraw.
#pragma once
#include "AcGeMatrix3d.h"
#include "AcGeVector3d.h"
#include "AcGiGeometry.h"
#include "AcGiSubEntityTraits.h"
#include "AcGiTypes.h"
#include "AcRxObject.h"

// Defines the abstract contexts through which an entity draws itself: a common base answers
// questions about the regeneration and gives access to the traits, and two derived contexts add
// the geometry to draw into. The viewport context also gives access to its viewport, whose camera
// and transforms the drawing can depend on. Constructors are protected, so these classes serve
// only as bases.
class AcGiCommonDraw : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcGiCommonDraw);

    virtual AcGiRegenType regenType() const = 0;
    virtual Adesk::Boolean regenAbort() const = 0;
    // Returns a changeable reference from a const method, so code holding a const context can
    // still set traits.
    virtual AcGiSubEntityTraits& subEntityTraits() const = 0;
    virtual AcGiGeometry* rawGeometry() const = 0;
    virtual Adesk::Boolean isDragging() const = 0;
    virtual Adesk::UInt32 numberOfIsolines() const = 0;

protected:
    AcGiCommonDraw() = default;
};

class AcGiWorldDraw : public AcGiCommonDraw {
public:
    ACRX_DECLARE_MEMBERS(AcGiWorldDraw);

    // A reference, so callers need no null test, unlike the pointer from rawGeometry.
    virtual AcGiWorldGeometry& geometry() const = 0;

protected:
    AcGiWorldDraw() = default;
};

// What a viewport drawing may ask of its viewport.
class AcGiViewport : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcGiViewport);

    // The viewport's matrices, points and up vector come back through the argument, which the
    // implementation has to fill.
    virtual void getModelToEyeTransform(AcGeMatrix3d& mx) const = 0;
    virtual void getEyeToModelTransform(AcGeMatrix3d& mx) const = 0;
    virtual void getCameraLocation(AcGePoint3d& location) const = 0;
    virtual void getCameraTarget(AcGePoint3d& target) const = 0;
    virtual void getCameraUpVector(AcGeVector3d& upVector) const = 0;
    virtual Adesk::ULongPtr viewportId() const = 0;
    virtual Adesk::Int16 acadWindowId() const = 0;

protected:
    AcGiViewport() = default;
};

class AcGiViewportDraw : public AcGiCommonDraw {
public:
    ACRX_DECLARE_MEMBERS(AcGiViewportDraw);

    virtual AcGiViewport& viewport() const = 0;
    virtual AcGiViewportGeometry& geometry() const = 0;
    virtual Adesk::UInt32 sequenceNumber() const = 0;

protected:
    AcGiViewportDraw() = default;
};
