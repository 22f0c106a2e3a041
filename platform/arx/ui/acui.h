// The editor's user-interface classes that the module's dialogs use.
#pragma once
#include "AcUiComboBoxes.h"
