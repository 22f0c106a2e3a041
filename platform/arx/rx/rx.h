// Runtime classes of the SDK layer, the application messages and the application base.
#pragma once
#include "AcRx.h"
#include "AcRxArxApp.h"
#include "AcRxClass.h"
#include "AcRxDictionary.h"
#include "AcRxDynamicLinker.h"
#include "AcRxObject.h"
#include "AcadErrorStatus.h"
#include "AdeskTypes.h"
