// World drawing: drawables, drawing contexts, traits, geometry, colours, the recording drawing
// and its SVG rendering.
#pragma once
#include "AcCmColor.h"
#include "AcCmEntityColor.h"
#include "AcDbLineWeight.h"
#include "AcGiDrawable.h"
#include "AcGiGeometry.h"
#include "AcGiIdBridge.h"
#include "AcGiRecord.h"
#include "AcGiRecordingWorldDraw.h"
#include "AcGiSubEntityTraits.h"
#include "AcGiSvg.h"
#include "AcGiTextStyle.h"
#include "AcGiTypes.h"
#include "AcGiWorldDraw.h"
#include "cm.h"
