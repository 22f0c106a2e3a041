// The root class and the SDK layer's own rx classes.
#include "AcRxClass.h"
#include "AcRxDictionary.h"

// Supplies the root class's defaults and registers the layer's own descriptors during static
// initialisation. A kind test asks isA() for the descriptor and climbs its parents, so an
// unregistered class is of no kind.
AcRxObject::~AcRxObject() = default;

AcRxClass* AcRxObject::desc() { return acrxFindClass(L"AcRxObject"); }
AcRxClass* AcRxObject::isA() const { return AcRxObject::desc(); }
void AcRxObject::rxInit() {
    // The root registers directly, without acrxRegisterClassOnce, so it needs this check:
    // newAcRxClass aborts on a name already held.
    if (acrxFindClass(L"AcRxObject") == nullptr) newAcRxClass(L"AcRxObject", L"");
}

bool AcRxObject::isKindOf(const AcRxClass* aClass) const {
    const AcRxClass* mine = isA();
    return mine != nullptr && mine->isDerivedFrom(aClass);
}

AcRxObject* AcRxObject::x(const AcRxClass*) const { return nullptr; }
AcRxObject* AcRxObject::queryX(const AcRxClass*) const { return nullptr; }
AcRxObject* AcRxObject::clone() const { return nullptr; }
Acad::ErrorStatus AcRxObject::copyFrom(const AcRxObject*) { return Acad::eNotApplicable; }
bool AcRxObject::isEqualTo(const AcRxObject* other) const { return other == this; }

ACRX_NO_CONS_DEFINE_MEMBERS(AcRxClass, AcRxObject)

namespace {
// The layer's classes exist before any module loads.
struct RxClasses {
    RxClasses() {
        // The root goes first so that the other two find their parent at once.
        AcRxObject::rxInit();
        AcRxClass::rxInit();
        AcRxDictionary::rxInit();
    }
} rxClasses;
}  // namespace
