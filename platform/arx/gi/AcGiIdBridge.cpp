// The registered id bridge of the world drawing.
#include "AcGiIdBridge.h"

namespace {
AcGiIdBridge g_bridge;
bool g_registered = false;
}  // namespace

bool acgiSetIdBridge(const AcGiIdBridge& bridge)
{
    if (!bridge.keep || !bridge.release || !bridge.get || !bridge.describe) return false;
    g_bridge = bridge;
    g_registered = true;
    return true;
}

const AcGiIdBridge* acgiIdBridge() { return g_registered ? &g_bridge : nullptr; }

void acgiResetIdBridge()
{
    g_bridge = AcGiIdBridge();
    g_registered = false;
}
