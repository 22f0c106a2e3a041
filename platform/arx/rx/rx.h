// Runtime classes of the SDK layer.
#pragma once
#include "AcRxClass.h"
#include "AcRxObject.h"
#include "AcadErrorStatus.h"
#include "AdeskTypes.h"
