// Selection sets of the editor's C interface, the entity pick, the pick-first set, and the view
// that picks and grips are measured in; answered from the input as a person answers the
// editor's "Select objects:" (points, Window, Crossing, Last, ALL, Previous, entity names).
#pragma once
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "adsdef.h"

// str: null asks interactively; "I" the pick-first set, "X" every entity of model and paper
// space (filter on group 0, the class's DXF name), "L" the last entity, "W" / "C" the window
// or crossing pt1 pt2, "P" the previous set, ":S" one answer only. Leading "_" is allowed.
// RTNORM with a new set; RTERROR when nothing is selected, RTCAN on Escape; `ss` is written
// only with RTNORM.
int acedSSGet(const ACHAR* str, const void* pt1, const void* pt2, const struct resbuf* filter,
              ads_name ss);
int acedSSFree(const ads_name sname);
int acedSSLength(const ads_name sname, Adesk::Int32* len);
int acedSSName(const ads_name ss, Adesk::Int32 i, ads_name entres);
// RTNORM when the entity is in the set, RTERROR otherwise.
int acedSSMemb(const ads_name ename, const ads_name ss);
// Adds to the set (a new set when sname is null) and names the result.
int acedSSAdd(const ads_name ename, const ads_name sname, ads_name result);
int acedSSDel(const ads_name ename, const ads_name ss);
// The pick-first set becomes the set's entities (null clears it).
int acedSSSetFirst(const ads_name pset, const ads_name unused);
// A chain of one RTPICKS item naming a new set of the pick-first entities (null when none).
int acedSSGetFirst(struct resbuf** gset, struct resbuf** pset);
// One pick: RTNORM with the entity and the picked point, RTERROR when the answer picks
// nothing, RTCAN on Escape.
int acedEntSel(const ACHAR* str, ads_name entres, ads_point ptres);
int acdbEntLast(ads_name result);
// The pick-first set's entities (erased ones left out); eOk also when it is empty.
[[nodiscard]] Acad::ErrorStatus acedGetCurrentSelectionSet(AcDbObjectIdArray& sset);
