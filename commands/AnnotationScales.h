// The module follows the drawing's current annotation scale: DOC_CURRENT_SCALE and every post
// and post pair of model space switch to it when a drawing opens and when the scale changes,
// while automatic scaling is on. At opening, the drawing's saved list of scales is compared
// with its annotation scales.
#pragma once
#include <vector>

#include "StdAfx.h"

// N of 1 : N: drawing units / paper units x 1000, to the nearest integer (900 stays 900).
int scaleDenominator(double paperUnits, double drawingUnits);
int scaleDenominator(const AcDbAnnotationScale& scale);
// "1000/500/200" gives 1000, 500, 200; the first empty piece ends the list; entries of 0 or
// below are dropped.
std::vector<int> parseScaleList(const CString& list);

// Every post and post pair of the working drawing takes the drawing's DOC_CURRENT_SCALE as the
// scale of the layout it holds, and the drawing's sizes at that scale, whether automatic scaling
// is on or not; run when a drawing opens, before anything switches scales.
void adoptDrawingScale();
void compareScales();
void applyAnnotationScale(const AcDbAnnotationScale* scale);

void attachEditorReactor();
void detachEditorReactor();
void attachAnnoScaleReactor();
void detachAnnoScaleReactor();
