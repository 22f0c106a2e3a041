// Grips: the record an entity hands to the editor for each grip, with its callbacks.
#pragma once
#include "AcDbGripData.h"
