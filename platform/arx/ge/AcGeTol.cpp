// The global tolerance.
#include "AcGeTol.h"

AcGeTol AcGeContext::gTol;
