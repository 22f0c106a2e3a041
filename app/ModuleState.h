// Module-wide flags and objects that the start-up, the commands and the reactors share.
#pragma once
#include "StdAfx.h"

class CInvokeWindow;

// On at load; the commands' prologue switches it on, MVSCALEOFF off.
extern Adesk::UInt8 g_autoScaling;
// Set at start-up when the module folder is missing from TRUSTEDPATHS.
extern Adesk::UInt8 g_trustedPathPending;
// Whether the crossing command draws a crossing on a cycle path.
extern Adesk::UInt8 g_cyclePathCrossing;
extern CInvokeWindow* g_invokeWindow;
