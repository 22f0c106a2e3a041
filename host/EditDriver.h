// One driver for placing, dragging and picking as a person does, for scripts and C++ tests
// alike: the grip driver that the grip expressions run, and the script text of cursor moves,
// typed points, grip clicks and drags.
#pragma once
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "grip.h"

class AcGiRecordingWorldDraw;

// --- Script text. Points are written with full precision ("x,y,z").
std::wstring editPoint(const AcGePoint3d& p);
// "(cursor x,y,z)": the cursor moves to p during a drag.
std::wstring editCursor(const AcGePoint3d& p);
// The cursor samples, each on its line, and then the final point typed.
std::wstring editDrag(const std::vector<AcGePoint3d>& samples, const AcGePoint3d& final);
// (grip-click "HANDLE" INDEX) and (grip-drag "HANDLE" INDEX); a drag reads its cursor samples
// and its final point (or Escape) from the input that follows.
std::wstring editGripClick(AcDbObjectId id, int index);
std::wstring editGripDrag(AcDbObjectId id, int index);
// Runs the script through the command loop; the transcript of the run.
std::wstring editRun(const std::wstring& script);

// --- The grip driver. Each asks the entity for its grips anew (open for read, closed again)
// and deletes the grip records when done; the entity is closed whenever a callback runs.
// Grip size in pixels (GRIPSIZE) and in drawing units (for the drawing callbacks).
int hostGripSizePixels();
double hostGripSize();
// The grip records of an entity, which the caller releases; false with a message otherwise.
bool hostGetGrips(AcDbObjectId id, AcDbGripDataPtrArray& grips, std::wstring& error);
// Tells the entity kGripsToBeDeleted (open for read), then deletes the records.
void hostReleaseGrips(AcDbObjectId id, AcDbGripDataPtrArray& grips);
// A click on a grip with a hot-grip callback: the callback's answer in `result`.
bool hostGripClick(AcDbObjectId id, int index, AcDbGripOperations::ReturnValue& result,
                   std::wstring& error);
// A drag of one grip, its input read from the command line. A grip with a click action runs
// it first and is dragged only when it answers eOk. kGripStart; for every cursor sample a
// fresh copy of the entity (through a copy filer) moved by the offset and drawn as the drag
// image; on a final point the entity itself opened for write, moved and closed, then
// kGripEnd; on Escape, Enter, an entity that cannot be changed or one that refuses the move
// kGripAbort, the entity left as it was. `ended` tells whether the entity was changed.
bool hostGripDrag(AcDbObjectId id, int index, bool& ended, std::wstring& error);
// Draws one grip as the editor does: its world-draw callback, and the standard square when it
// has none or the callback answers false. True when the callback drew it.
bool hostDrawGrip(AcDbObjectId id, int index, AcDbGripOperations::DrawType type,
                  AcGiRecordingWorldDraw& wd, std::wstring& error);
