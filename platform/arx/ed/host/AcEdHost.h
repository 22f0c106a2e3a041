// The host's own extensions of the editor layer: the command line and its loop, input sources,
// system variable definitions, and what the host's drivers need of the command stack, jigs,
// selection and documents. Only the host, the tests and the benchmarks see this folder; a
// module reaches the editor through the SDK's own calls.
#pragma once
#include <string>
#include <vector>

#include "AcEdCommandLine.h"
#include "AcEdInput.h"
#include "AcEdSysVar.h"
#include "ed.h"
#include "edit.h"
#include "gi.h"

// --- The command stack.
// The command stack of the process.
AcEdCommandStack* acedHostCommandStack();
// Case-insensitive comparison of command, keyword and variable names (any script).
bool acedHostSameName(const std::wstring& a, const std::wstring& b);

// --- Jigs: drag input as the host reads it. "(cursor P)" in the input is the cursor moving to
// P (a point as typed, "@" relative to the previous cursor position); any other answer ends the
// drag.
struct AcEdDragInput {
    enum Kind { kSample, kText, kCancel } kind = kCancel;
    AcGePoint3d point;
    std::wstring text;  // kText; empty is Enter
};
// Shows the prompt (once) and reads the next event; `previous` is the base of "@" samples.
AcEdDragInput acedHostReadDragInput(const std::wstring& prompt, const AcGePoint3d& previous);
// The drag image of the last sample that was drawn: a jig's entity after update, or what a
// grip drag drew (the moved copy, the rubber band, the dragged grip).
const std::vector<AcGiRecord>& acedHostLastDragImage();
void acedHostSetLastDragImage(const std::vector<AcGiRecord>& image);
// The jig being dragged now, or null.
AcEdJig* acedHostActiveJig();

// --- Selection.
// "<Entity name: 2A>", as (handent "2A") answers.
std::wstring acedHostEntityNameText(AcDbObjectId id);
bool acedHostParseEntityName(const std::wstring& text, AcDbObjectId& id);
// The entity of a handle (hexadecimal text) in the working drawing.
bool acedHostEntityByHandle(const std::wstring& handle, AcDbObjectId& id);
// The view (ZOOM sets it): its corners and the drawing units per pixel of a 1000 pixel screen.
struct AcEdHostView {
    AcGePoint3d lowerLeft{0, 0, 0};
    AcGePoint3d upperRight{1000, 1000, 0};
};
const AcEdHostView& acedHostView();
void acedHostSetView(const AcGePoint3d& corner1, const AcGePoint3d& corner2);
double acedHostViewUnitSize();

// --- Documents: the drawing that becomes current (the working database) under its name,
// and one that closes. Making a drawing current tells the annotation-scale reactors of its
// current scale with the initialising flag (CANNOSCALE reads the working drawing's scale).
AcApDocument* acedHostActivateDocument(AcDbDatabase* db, const std::wstring& name);
void acedHostCloseDocument(AcDbDatabase* db);
