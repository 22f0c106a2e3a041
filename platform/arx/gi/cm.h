// Colours: entity colours, database colours and the colour-index palette.
#pragma once
#include "AcCmColor.h"
#include "AcCmEntityColor.h"
