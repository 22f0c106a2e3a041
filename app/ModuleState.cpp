// The module-wide flags and objects, with their values at load.
#include "ModuleState.h"

Adesk::UInt8 g_autoScaling = 1;
Adesk::UInt8 g_trustedPathPending = 0;
Adesk::UInt8 g_cyclePathCrossing = 0;
CInvokeWindow* g_invokeWindow = nullptr;
