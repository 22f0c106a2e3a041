// The editor layer: command-line input and output, the command stack, system variables,
// result buffers, running and queuing commands.
#pragma once
#include "AcEdCommandLine.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcEdSysVar.h"
#include "accmd.h"
#include "acedads.h"
#include "acutads.h"
#include "adscodes.h"
#include "adsdef.h"
