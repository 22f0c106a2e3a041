// The extension points of the host, kept in the ed layer's registries so that commands typed,
// run by acedCommandS or queued by modules all find them.
#include "HostExtensions.h"

#include "AcEdHost.h"
#include "ed.h"

void registerHostCommand(const std::wstring& name, HostCommandFn fn) {
    acedHostRegisterCommand(name, std::move(fn));
}

void registerHostExpression(const std::wstring& name, HostExpressionFn fn) {
    acedHostRegisterExpression(name, std::move(fn));
}

HostRegistration::HostRegistration(void (*fn)()) {
    if (fn) fn();
}

namespace {
HostDrawingHooks& hooks() {
    static HostDrawingHooks h;
    return h;
}
}  // namespace

void registerDrawingHooks(const HostDrawingHooks& h) { hooks() = h; }
const HostDrawingHooks& drawingHooks() { return hooks(); }
