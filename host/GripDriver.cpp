// The host's grip driver: clicks and drags of an entity's grips in the editor's order of
// callbacks, and the script expressions grip-click and grip-drag.
#include <cmath>

#include "AcEdHost.h"
#include "EditDriver.h"
#include "HostExtensions.h"
#include "arx.h"

namespace {

// Carries out clicks, drags and drawing of single grips on records fetched anew for each
// operation. chosenGrip gets the records and checks the index, a GripsHolder then releases them on
// every way out, and the entity's own callbacks do the specific work in between. During a drag
// only clones move; the entity is opened for write once a final point has been typed. The script
// expressions at the top are thin wrappers that turn a handle and an index into these calls.
const AcGeVector3d kViewDir(0, 0, 1);

bool entityOf(const std::wstring& handle, AcDbObjectId& id, std::wstring& error) {
    if (acedHostEntityByHandle(handle, id)) return true;
    error = L"no entity with the handle " + handle;
    return false;
}

bool indexOf(const std::wstring& text, int& index, std::wstring& error) {
    double v = 0;
    // The upper bound is tested before the cast, so the conversion to int cannot overflow. "2"
    // passes, while "1.5", "-1" and "1000000" are refused; whether the entity has such a grip is
    // left to chosenGrip.
    if (acedHostParseReal(text, v) && v >= 0 && v == std::floor(v) && v < 1e6) {
        index = static_cast<int>(v);
        return true;
    }
    error = L"bad grip index: " + text;
    return false;
}

// The grip records, the chosen one checked.
bool chosenGrip(AcDbObjectId id, int index, AcDbGripDataPtrArray& grips, std::wstring& error) {
    if (!hostGetGrips(id, grips, error)) return false;
    if (index >= 0 && index < grips.length() && grips[index] != nullptr) return true;
    // The message is built before the release, because hostReleaseGrips sets the length to 0.
    // After a false return the caller has nothing to free; after true it must release the records.
    error = L"the entity has no grip " + std::to_wstring(index) + L" (it has " +
            std::to_wstring(grips.length()) + L")";
    hostReleaseGrips(id, grips);
    return false;
}

// Deletes the grip records at the end of an operation, the entity told first.
struct GripsHolder {
    AcDbObjectId id;
    // A reference, so the holder must be declared after the array it refers to: it is then
    // destroyed first, while the array still exists.
    AcDbGripDataPtrArray& grips;
    ~GripsHolder() { hostReleaseGrips(id, grips); }
};

// The moved copy, the rubber band from the base point to the cursor, the dragged grip.
void drawDragImage(AcDbEntity* copy, AcDbGripData* grip, AcDbObjectId id, const AcGePoint3d& base,
                   AcGePoint3d image) {
    AcGiRecordingWorldDraw wd;
    wd.setDragging(true);
    wd.drawTopLevel(copy);
    if (!grip->isRubberBandLineDisabled()) {
        AcGePoint3d band[2] = {base, image};
        wd.geometry().polyline(2, band);
    }
    // The callback gets the id of the real entity, not of the copy. `image` is this function's own
    // value, so a callback that shifts it changes neither the caller's point nor the rubber band
    // drawn above.
    if (GripWorldDrawPtr draw = grip->worldDraw())
        draw(grip, &wd, id, AcDbGripOperations::kDragImageGrip, &image, hostGripSize());
    acedHostSetLastDragImage(wd.records());
}

// Its constructor defines GRIPSIZE during static initialization, with the default 5 and a check
// that accepts 1 to 255; the object serves no other purpose.
struct GripSize {
    GripSize() {
        resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = 5;
        acedHostDefineSysVar(L"GRIPSIZE", rb, false, [](const resbuf& v) {
            return v.resval.rint >= 1 && v.resval.rint <= 255;
        });
    }
} gripSizeVariable;

HostRegistration expressions([] {
    registerHostExpression(L"grip-click", [](const std::vector<std::wstring>& args,
                                             std::wstring& result, std::wstring& error) {
        AcDbObjectId id;
        int index = 0;
        if (args.size() != 2 || !entityOf(args[0], id, error) || !indexOf(args[1], index, error))
            return false;
        AcDbGripOperations::ReturnValue rv;
        if (!hostGripClick(id, index, rv, error)) return false;
        result = std::to_wstring(static_cast<int>(rv));
        return true;
    });
    registerHostExpression(L"grip-drag", [](const std::vector<std::wstring>& args,
                                            std::wstring& result, std::wstring& error) {
        AcDbObjectId id;
        int index = 0;
        if (args.size() != 2 || !entityOf(args[0], id, error) || !indexOf(args[1], index, error))
            return false;
        bool ended = false;
        if (!hostGripDrag(id, index, ended, error)) return false;
        // An aborted drag is a normal outcome and gives an empty result. A false return means that
        // the arguments were bad or the grip could not be had.
        result = ended ? L"T" : L"";
        return true;
    });
});

}  // namespace

int hostGripSizePixels() {
    resbuf rb{};
    // The type is checked because resval is a union and rint holds the value only for RTSHORT. The
    // fallback equals the default given to GRIPSIZE above.
    if (acedGetVar(L"GRIPSIZE", &rb) == RTNORM && rb.restype == RTSHORT) return rb.resval.rint;
    return 5;
}

double hostGripSize() { return hostGripSizePixels() * acedHostViewUnitSize(); }

bool hostGetGrips(AcDbObjectId id, AcDbGripDataPtrArray& grips, std::wstring& error) {
    AcDbEntity* ent = nullptr;
    const Acad::ErrorStatus es = acdbOpenAcDbEntity(ent, id, AcDb::kForRead);
    if (es != Acad::eOk) {
        error = std::wstring(L"cannot open the entity: ") + acadErrorStatusText(es);
        return false;
    }
    const Acad::ErrorStatus gs =
        ent->getGripPoints(grips, acedHostViewUnitSize(), hostGripSizePixels(), kViewDir, 0);
    ent->close();
    if (gs != Acad::eOk) {
        // An entity may have appended records before it reported failure, so they are released
        // here too. The entity is closed by then, as the release opens it itself.
        hostReleaseGrips(id, grips);
        error = std::wstring(L"the entity gave no grips: ") + acadErrorStatusText(gs);
        return false;
    }
    return true;
}

void hostReleaseGrips(AcDbObjectId id, AcDbGripDataPtrArray& grips) {
    AcDbEntity* ent = nullptr;
    if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) == Acad::eOk) {
        ent->gripStatus(AcDb::kGripsToBeDeleted);
        ent->close();
    }
    // The records are deleted even when the entity could not be opened. Setting the length to 0
    // afterwards keeps a second release from deleting them twice.
    for (int i = 0; i < grips.length(); ++i) delete grips[i];
    grips.setLogicalLength(0);
}

bool hostGripClick(AcDbObjectId id, int index, AcDbGripOperations::ReturnValue& result,
                   std::wstring& error) {
    AcDbGripDataPtrArray grips;
    if (!chosenGrip(id, index, grips, error)) return false;
    GripsHolder holder{id, grips};
    AcDbGripData* grip = grips[index];
    if (grip->hotGripFunc() == nullptr) {
        error = L"grip " + std::to_wstring(index) + L" has no click action";
        return false;
    }
    result = grip->hotGripFunc()(grip, id, 0);
    return true;
}

bool hostGripDrag(AcDbObjectId id, int index, bool& ended, std::wstring& error) {
    AcDbGripDataPtrArray grips;
    if (!chosenGrip(id, index, grips, error)) return false;
    GripsHolder holder{id, grips};
    AcDbGripData* grip = grips[index];
    ended = false;
    // Pressing a grip makes it hot first: a grip with a click action is stretched only when
    // that action answers eOk.
    if (GripOperationPtr hot = grip->hotGripFunc())
        if (hot(grip, id, 0) != AcDbGripOperations::eOk) return true;
    // moveGripPointsAt learns from this list which grips move; a single entry means that just the
    // dragged one does.
    AcDbVoidPtrArray appData;
    appData.append(grip->appData());
    // Offsets are measured from here, so an alternate base point shifts them all. With base
    // (10,0,0), a cursor at (13,4,0) gives the offset (3,4,0).
    const AcGePoint3d base =
        grip->alternateBasePoint() ? *grip->alternateBasePoint() : grip->gripPoint();
    const GripOpStatusPtr status = grip->gripOpStatFunc();
    if (status) status(grip, id, AcDbGripOperations::kGripStart);
    const std::wstring prompt =
        grip->areModeKeywordsDisabled()
            ? L"** STRETCH **\nSpecify stretch point: "
            : L"** STRETCH **\nSpecify stretch point or [Base point/Copy/Undo/eXit]: ";
    AcGePoint3d cursor = base;
    for (;;) {
        const AcEdDragInput in = acedHostReadDragInput(prompt, cursor);
        if (in.kind == AcEdDragInput::kCancel ||
            (in.kind == AcEdDragInput::kText && in.text.empty()))
            break;
        AcGePoint3d p;
        if (in.kind == AcEdDragInput::kSample) {
            p = in.point;
            cursor = p;
            AcDbEntity* ent = nullptr;
            if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) continue;
            // Each sample needs a fresh clone because p - base is the whole offset, not the step
            // since the last sample. Moving one copy by 1 and then by 3 would show it at 4.
            AcDbEntity* copy = AcDbEntity::cast(ent->clone());
            // Closed before the drawing callback runs, and so that no read open is left in the way
            // of the later open for write.
            ent->close();
            if (copy == nullptr) continue;
            // A copy that refuses the move is drawn where it stands: the image of no change.
            (void)copy->moveGripPointsAt(appData, p - base, 0);
            drawDragImage(copy, grip, id, base, p);
            delete copy;
            continue;
        }
        if (!grip->areModeKeywordsDisabled()) {
            std::wstring keyword;
            // A match leaves the loop with `ended` still false, so eXit finishes as an abort.
            if (acedHostFindKeyword(L"eXit", in.text, keyword) == 0) break;
        }
        // The typed text is parsed with the base point as its reference, not the last cursor
        // sample. Text that gives no point is reported and the drag goes on.
        const ads_point from = {base.x, base.y, base.z};
        ads_point typed;
        if (!acedHostParsePoint(in.text, from, typed)) {
            acedHostWrite(L"Invalid point.\n");
            continue;
        }
        p.set(typed[0], typed[1], typed[2]);
        AcDbEntity* ent = nullptr;
        const Acad::ErrorStatus es = acdbOpenAcDbEntity(ent, id, AcDb::kForWrite);
        if (es != Acad::eOk) {
            acedHostWrite(std::wstring(L"The entity cannot be changed: ") +
                          acadErrorStatusText(es) + L"\n");
            break;
        }
        // A refused move may have changed part of the entity before it said no: the entity
        // gets its state from before the move back.
        AcRxObject* before = ent->clone();
        const Acad::ErrorStatus moved = ent->moveGripPointsAt(appData, p - base, 0);
        if (moved != Acad::eOk) {
            // A null clone counts as a failed restore, and the test for it keeps copyFrom from
            // getting a null pointer.
            if (before == nullptr || ent->copyFrom(before) != Acad::eOk)
                acedHostWrite(L"The entity could not be put back as it was.\n");
            acedHostWrite(std::wstring(L"The entity refused the grip move: ") +
                          acadErrorStatusText(moved) + L"\n");
        }
        delete before;
        ent->close();
        // Only an accepted move counts as a change. The entity is already closed, so the status
        // callback below can open it.
        ended = moved == Acad::eOk;
        break;
    }
    // Once kGripStart is sent, the loop is left only by break, so each start is answered by
    // exactly one kGripEnd or kGripAbort. The holder deletes the grip after this call.
    if (status)
        status(grip, id, ended ? AcDbGripOperations::kGripEnd : AcDbGripOperations::kGripAbort);
    return true;
}

bool hostDrawGrip(AcDbObjectId id, int index, AcDbGripOperations::DrawType type,
                  AcGiRecordingWorldDraw& wd, std::wstring& error) {
    AcDbGripDataPtrArray grips;
    if (!chosenGrip(id, index, grips, error)) return false;
    GripsHolder holder{id, grips};
    AcDbGripData* grip = grips[index];
    // A copy for the callback to change; the standard square below is placed by gripPoint() and
    // does not follow it.
    AcGePoint3d image = grip->gripPoint();
    const double size = hostGripSize();
    if (GripWorldDrawPtr draw = grip->worldDraw())
        if (draw(grip, &wd, id, type, &image, size)) return true;
    const wchar_t* colourVariable = type == AcDbGripOperations::kHoverGrip ? L"GRIPHOVER"
                                    : type == AcDbGripOperations::kHotGrip ? L"GRIPHOT"
                                                                           : L"GRIPCOLOR";
    resbuf rb{};
    // Stays in force when the colour variable cannot be read or is not a short. Types other than
    // hover and hot take GRIPCOLOR.
    Adesk::UInt16 colour = 150;
    if (acedGetVar(colourVariable, &rb) == RTNORM && rb.restype == RTSHORT)
        colour = static_cast<Adesk::UInt16>(rb.resval.rint);
    wd.subEntityTraits().setColor(colour);
    wd.subEntityTraits().setFillType(kAcGiFillAlways);
    const AcGePoint3d& c = grip->gripPoint();
    // `size` is half the edge: with size 1 and a grip at (10,10) the corners are (9,9), (11,9),
    // (11,11) and (9,11).
    AcGePoint3d square[4] = {c + AcGeVector3d(-size, -size, 0), c + AcGeVector3d(size, -size, 0),
                             c + AcGeVector3d(size, size, 0), c + AcGeVector3d(-size, size, 0)};
    wd.geometry().polygon(4, square);
    // False is also what a failed grip lookup returns; in that case `error` has been set, while
    // here it is untouched.
    return false;
}
