// The editor layer as a module sees it: the command stack, result buffers, input calls,
// system variables through acedGetVar / acedSetVar, running and queuing commands. The host's
// own extensions are in host/AcEdHost.h.
#pragma once
#include "AcEdCommandStack.h"
#include "accmd.h"
#include "acedads.h"
#include "acutads.h"
#include "adscodes.h"
#include "adsdef.h"
