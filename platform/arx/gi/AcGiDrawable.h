// Anything that can draw itself into a world or viewport drawing; database objects derive from
// it.
#pragma once
#include "AcRxObject.h"
#include "AdeskTypes.h"

class AcGiDrawableTraits;
class AcGiWorldDraw;
class AcGiViewportDraw;

class AcGiDrawable : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcGiDrawable);

    // Flags the editor reads from setAttributes.
    enum SetAttributesFlags {
        kDrawableNone = 0,
        kDrawableIsAnEntity = 1,
        kDrawableUsesNesting = 2,
        kDrawableIsCompoundObject = 4,
        kDrawableViewIndependentViewportDraw = 8,
        kDrawableIsInvisible = 16,
        kDrawableHasAttributes = 32,
        kDrawableRegenTypeDependentGeometry = 64,
        kDrawableIsDimension = kDrawableIsAnEntity + kDrawableIsCompoundObject + 128,
        kDrawableRegenDraw = 256,
    };

    // The host's entry points; each calls the protected sub- form, which classes override.
    virtual Adesk::UInt32 setAttributes(AcGiDrawableTraits* traits);
    // true when the drawing is complete; false asks for a viewport drawing too.
    virtual Adesk::Boolean worldDraw(AcGiWorldDraw* wd);
    virtual void viewportDraw(AcGiViewportDraw* vd);
    virtual Adesk::Boolean isPersistent() const { return false; }

protected:
    AcGiDrawable() = default;
    virtual Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits);
    virtual Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd);
    virtual void subViewportDraw(AcGiViewportDraw* vd);
};
