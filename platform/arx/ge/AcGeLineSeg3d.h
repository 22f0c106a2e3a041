// The line segment.
#pragma once
#include "AcGeLinearEnt3d.h"
