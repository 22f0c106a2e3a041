// The drawable base and the runtime classes of world drawing.
#include "AcGiDrawable.h"

#include "AcGiGeometry.h"
#include "AcGiWorldDraw.h"
#include "AcRxClass.h"

// Defines the runtime class members of the drawing interfaces, registers them through one static
// object when the module loads, and gives the drawable base its default behaviour. The public
// drawing calls pass straight to the protected virtual forms, so a derived class changes its
// drawing by overriding those.
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiDrawable, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiSubEntityTraits, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiDrawableTraits, AcGiSubEntityTraits)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiGeometry, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiWorldGeometry, AcGiGeometry)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiViewportGeometry, AcGiGeometry)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiCommonDraw, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiWorldDraw, AcGiCommonDraw)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiViewportDraw, AcGiCommonDraw)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiViewport, AcRxObject)

namespace {
// The constructor does the registration as a side effect of creating giClasses. Base classes are
// initialised ahead of the classes derived from them; keep that order when adding one.
struct GiClasses {
    GiClasses() {
        AcGiDrawable::rxInit();
        AcGiSubEntityTraits::rxInit();
        AcGiDrawableTraits::rxInit();
        AcGiGeometry::rxInit();
        AcGiWorldGeometry::rxInit();
        AcGiViewportGeometry::rxInit();
        AcGiCommonDraw::rxInit();
        AcGiWorldDraw::rxInit();
        AcGiViewportDraw::rxInit();
        AcGiViewport::rxInit();
    }
} giClasses;
}  // namespace

Adesk::UInt32 AcGiDrawable::setAttributes(AcGiDrawableTraits* traits) {
    return subSetAttributes(traits);
}
Adesk::Boolean AcGiDrawable::worldDraw(AcGiWorldDraw* wd) { return subWorldDraw(wd); }
void AcGiDrawable::viewportDraw(AcGiViewportDraw* vd) { subViewportDraw(vd); }
Adesk::UInt32 AcGiDrawable::subSetAttributes(AcGiDrawableTraits*) { return kDrawableNone; }
// Reports the drawing as complete, so a class that overrides nothing draws nothing and asks for no
// viewport drawing.
Adesk::Boolean AcGiDrawable::subWorldDraw(AcGiWorldDraw*) { return true; }
void AcGiDrawable::subViewportDraw(AcGiViewportDraw*) {}
