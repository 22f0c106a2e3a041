// The traits in force for the primitives drawn next: colour, layer, linetype, fill, weight.
#pragma once
#include "AcCmEntityColor.h"
#include "AcDbLineWeight.h"
#include "AcGiTypes.h"
#include "AcRxObject.h"
#include "AdeskTypes.h"

class AcDbObjectId;

class AcGiSubEntityTraits : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcGiSubEntityTraits);

    // An ACI index: 0 by block, 256 by layer.
    virtual void setColor(const Adesk::UInt16 color) = 0;
    virtual void setTrueColor(const AcCmEntityColor& color) = 0;
    virtual void setLayer(const AcDbObjectId& layerId) = 0;
    virtual void setLineType(const AcDbObjectId& linetypeId) = 0;
    virtual void setSelectionMarker(const Adesk::LongPtr markerId) = 0;
    virtual void setFillType(const AcGiFillType fillType) = 0;
    virtual void setLineWeight(const AcDb::LineWeight lw) = 0;
    virtual void setLineTypeScale(double lineTypeScale = 1.0) = 0;
    virtual void setThickness(double thickness) = 0;

    virtual Adesk::UInt16 color() const = 0;
    virtual AcCmEntityColor trueColor() const = 0;
    // By reference: the layer keeps no complete id type (see AcGiIdBridge.h).
    virtual const AcDbObjectId& layerId() const = 0;
    virtual const AcDbObjectId& lineTypeId() const = 0;
    virtual AcGiFillType fillType() const = 0;
    virtual AcDb::LineWeight lineWeight() const = 0;
    virtual double lineTypeScale() const = 0;
    virtual double thickness() const = 0;

protected:
    AcGiSubEntityTraits() = default;
};

class AcGiDrawableTraits : public AcGiSubEntityTraits {
public:
    ACRX_DECLARE_MEMBERS(AcGiDrawableTraits);

protected:
    AcGiDrawableTraits() = default;
};
