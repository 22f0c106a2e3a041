// The registry of property dialogs.
#include "PropertyDialogs.h"

#include <map>
#include <string>

#include "DrawingUtils.h"

namespace {
// Maps class names to dialog runners and uses them to edit an entity through a copy, so that a
// cancelled dialog leaves the entity untouched.
std::map<std::wstring, PropertyDialogRunner>& runners() {
    // Created on first use, so registration works even during static initialisation.
    static std::map<std::wstring, PropertyDialogRunner> map;
    return map;
}
}  // namespace

void registerPropertyDialog(const wchar_t* className, PropertyDialogRunner runner) {
    // Registering a class again replaces its runner.
    if (className != nullptr) runners()[className] = runner;
}

void unregisterPropertyDialogs() { runners().clear(); }

INT_PTR runPropertyDialog(AcDbEntity* copy, int tab) {
    if (copy == nullptr || copy->isA() == nullptr) return -1;
    auto found = runners().find(copy->isA()->name());
    if (found == runners().end() || found->second == nullptr) return -1;
    return found->second(copy, tab);
}

bool editPropertiesOnCopy(AcDbEntity* entity, int tab) {
    AcDbObject* copy = cloneViaFiler(entity);
    auto* copied = AcDbEntity::cast(copy);
    if (copied == nullptr) {
        // Covers both a failed clone, where deleting null does nothing, and a clone that is not an
        // entity.
        delete copy;
        return false;
    }
    const INT_PTR result = runPropertyDialog(copied, tab);
    bool taken = false;
    // OK alone is not enough: the result is true only if copying back succeeded as well.
    if (result == IDOK) taken = copyViaFiler(entity, copied) == Acad::eOk;
    delete copy;
    return taken;
}
