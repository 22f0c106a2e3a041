// The unbounded line.
#pragma once
#include "AcGeLinearEnt3d.h"
