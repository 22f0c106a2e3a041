// The builders of the road-surface import phases, one row each, so that each can be checked
// alone on a row of a real exchange database.
#pragma once
#include <vector>

#include "ImportRun.h"
#include "StdAfx.h"

class CWData;
class TrfcBlockEnt;
class TrfcCrossWalk;

// The scale factor that gives a marking measured `measuredHeight` high at scale 1 (times its
// own unique scale) the height `wantedHeight`; 1 when no finite factor above 0 does.
double markingScaleFactor(double wantedHeight, double measuredHeight, double uniqueScale);

// A BLOKK row onto a road marking's working copy: block, place, scale, state, texts.
void buildRoadMarking(ImportRun& run, CRecordset& row, TrfcBlockEnt& marking);

// A GYALOGATKELO row onto a crossing's working copy, its corner rows included; step 6.
void buildCrossWalk(ImportRun& run, CRecordset& row, TrfcCrossWalk& crossing);

// Corner offsets from the stored corners, against the geometric corners (the old offsets
// cleared first), so that an update ends where a new crossing would. Points beyond the
// rebuilt corners are not used; their number is returned.
int applyCornerOffsets(TrfcCrossWalk& crossing, const std::vector<AcGePoint3d>& corners);

// The entities of one older-crossing stripe appended to model space: the outline, a solid
// hatch on it for type 0, the strike-through symbol for type 2, each id added to `appended`.
// The outline's id; null, with a report row, when fewer than two points give no outline.
AcDbObjectId appendOlderCrossingStripe(ImportRun& run, const CWData& data,
                                       const std::vector<AcGePoint3d>& outline, int elementId,
                                       std::vector<AcDbObjectId>* appended = nullptr);

// The cycle-path flag of a crossing row: "igen" alone is true.
bool importCyclePath(const CString& text);
