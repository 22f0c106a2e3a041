// The registered id bridge of the world drawing.
#include "AcGiIdBridge.h"

namespace {
struct Registered {
    AcGiIdBridge bridge;
    bool set = false;
};
// Built on first use: the database registers from a static constructor of another unit.
Registered& registered() {
    static Registered r;
    return r;
}
}  // namespace

bool acgiSetIdBridge(const AcGiIdBridge& bridge) {
    if (!bridge.keep || !bridge.release || !bridge.get || !bridge.describe) return false;
    registered().bridge = bridge;
    registered().set = true;
    return true;
}

const AcGiIdBridge* acgiIdBridge() { return registered().set ? &registered().bridge : nullptr; }

void acgiResetIdBridge() { registered() = Registered(); }
