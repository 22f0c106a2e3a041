// The options of a state-change pass: which planning-state transitions it applies, and to what.
#pragma once
#include "StdAfx.h"

class TrfcStateChangeData {
public:
    virtual ~TrfcStateChangeData() = default;

    Adesk::UInt8 onlySelected = 0;
    Adesk::UInt8 confirmDelete = 1;
    Adesk::UInt8 postPlannedToExisting = 0;
    Adesk::UInt8 postExistingToRemoved = 0;
    Adesk::UInt8 postRemovedToErased = 0;
    Adesk::UInt8 tablePlannedToExisting = 0;
    Adesk::UInt8 tableExistingToRemoved = 0;
    Adesk::UInt8 tableRemovedToDeleted = 0;
    // Tested after tableExistingToRemoved, and wins over it.
    Adesk::UInt8 tableExistingToCovered = 0;
    Adesk::UInt8 tableCoveredToExisting = 0;
    Adesk::UInt8 markingPlannedToExisting = 0;
    Adesk::UInt8 markingExistingToRemoved = 0;
    Adesk::UInt8 markingRemovedToErased = 0;
    Adesk::UInt8 crossingPlannedToExisting = 0;
    Adesk::UInt8 crossingExistingToRemoved = 0;
    Adesk::UInt8 crossingRemovedToErased = 0;
};

// The module-wide options, made with the defaults at load and kept while the module is loaded.
TrfcStateChangeData& stateChangeOptions();
// Replaces the options with a copy of the given record (the options dialog on OK and Cancel).
void replaceStateChangeOptions(const TrfcStateChangeData& options);
