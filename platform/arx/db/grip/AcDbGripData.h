// The grip record that an entity hands to the editor for each of its grips: the point, the
// application's own data, the callbacks the editor runs (hot grip, status, drawing) and the
// option flags; owned by the editor once appended to the entity's grip array.
#pragma once
#include "AcArray.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

// Carries one grip between an entity and the editor as plain data plus function pointers. Each
// callback receives the record itself as its first argument, and through it reaches the
// application data, since a plain function pointer can't hold state of its own. The options are
// bits of a single word, which named accessors read and change one at a time. Nothing here calls
// the callbacks or checks them; an unset one is null.
class AcDbGripData;
class AcGiWorldDraw;
class AcGiViewportDraw;
class AcRxClass;

namespace AcDbGripOperations {
// Plain successive values, not bits, so a callback returns one of them and they must not be
// combined.
enum ReturnValue {
    eOk = 0,
    eFailure = 1,
    eNoRedrawGrip = 2,
    eGripHotToWarm = 3,
    eGetNewGripPoints = 4,
};
// Tells a drawing callback in which state the grip is being drawn; one value per call.
enum DrawType {
    kWarmGrip = 0,
    kHoverGrip = 1,
    kHotGrip = 2,
    kDragImageGrip = 3,
};
enum GripStatus {
    kGripStart = 0,
    kGripEnd = 1,
    kGripAbort = 2,
    kStretch = 3,
    kMove = 4,
    kRotate = 5,
    kScale = 6,
    kMirror = 7,
    kDimFocusChanged = 8,
    kPopUpMenu = 9,
};
// One bit each, so options combine with OR: 0x2 and 0x10 together give 0x12. The bit 0x40 has no
// accessor of its own in the class and is reached through bitFlags and setBitFlags.
enum GripFlags {
    eSkipWhenShared = 0x1,
    eDisableRubberBandLine = 0x2,
    eDisableModeKeywords = 0x4,
    eDrawAtDragImageGripPoint = 0x8,
    eTriggerGrip = 0x10,
    eTurnOnForcedPick = 0x20,
    eMultiHotGripsInhibitDrag = 0x40,
    eGripIsPerpendicular = 0x80,
};
// Separate bits, so a value of 0x3 means both; test them with AND rather than by equality.
enum GripContextFlags {
    kSharedGrip = 0x1,
    kMultiHotGrip = 0x2,
};
}  // namespace AcDbGripOperations

// Used for both the hot grip and the hover callback. It must be a free function, a static member
// or a lambda without captures.
typedef AcDbGripOperations::ReturnValue (*GripOperationPtr)(AcDbGripData* pThis,
                                                            const AcDbObjectId& entId,
                                                            int contextFlags);
// Returns nothing, so it can only take note of the status and has no way to refuse it.
typedef void (*GripOpStatusPtr)(AcDbGripData* pThis, const AcDbObjectId& entId,
                                AcDbGripOperations::GripStatus stat);
// The grip size is a double here but an int in the viewport variant, so one function can't serve
// as both.
typedef bool (*GripWorldDrawPtr)(AcDbGripData* pThis, AcGiWorldDraw* pWd, const AcDbObjectId& entId,
                                 AcDbGripOperations::DrawType type, AcGePoint3d* imageGripPoint,
                                 double dGripSize);
typedef void (*GripViewportDrawPtr)(AcDbGripData* pThis, AcGiViewportDraw* pVd,
                                    const AcDbObjectId& entId, AcDbGripOperations::DrawType type,
                                    AcGePoint3d* imageGripPoint, int gripSize);
// Hands back a bare pointer, so the string must outlive the call; a buffer local to the callback
// would be gone when the caller reads it.
typedef const ACHAR* (*GripToolTipPtr)(AcDbGripData* pThis);

class AcDbGripData {
public:
    // Leaves every pointer null and every flag off, so the point and callbacks can be set one by
    // one afterwards.
    AcDbGripData() = default;
    AcDbGripData(const AcGePoint3d& pt, void* appData, GripOperationPtr hotGrip = nullptr,
                 GripOperationPtr hoverGrip = nullptr, GripWorldDrawPtr worldDraw = nullptr,
                 GripViewportDrawPtr viewportDraw = nullptr, GripOpStatusPtr opStatus = nullptr,
                 GripToolTipPtr toolTip = nullptr, AcRxClass* appDataClass = nullptr);
    // Virtual, so a derived record can be deleted through a base pointer. The application data is
    // not freed here.
    virtual ~AcDbGripData();
    void setAllData(const AcGePoint3d& pt, void* appData, GripOperationPtr hotGrip = nullptr,
                    GripOperationPtr hoverGrip = nullptr, GripWorldDrawPtr worldDraw = nullptr,
                    GripViewportDrawPtr viewportDraw = nullptr, GripOpStatusPtr opStatus = nullptr,
                    GripToolTipPtr toolTip = nullptr, AcRxClass* appDataClass = nullptr);

    // A reference into the record: it follows later setGripPoint calls and ends with the record,
    // so copy the point to keep it longer.
    const AcGePoint3d& gripPoint() const { return m_point; }
    void setGripPoint(const AcGePoint3d& pt) { m_point = pt; }
    // Not owned: the entity that made it frees it (the editor only hands it back).
    void* appData() const { return m_appData; }
    void setAppData(void* appData) { m_appData = appData; }
    AcRxClass* appDataAcRxClass() const { return m_appDataClass; }
    // Set separately from the data pointer, so a caller that replaces one must keep the other in
    // step.
    void setAppDataAcRxClass(AcRxClass* c) { m_appDataClass = c; }

    GripOperationPtr hotGripFunc() const { return m_hotGrip; }
    void setHotGripFunc(GripOperationPtr f) { m_hotGrip = f; }
    GripOperationPtr hoverFunc() const { return m_hover; }
    void setHoverFunc(GripOperationPtr f) { m_hover = f; }
    GripWorldDrawPtr worldDraw() const { return m_worldDraw; }
    void setWorldDraw(GripWorldDrawPtr f) { m_worldDraw = f; }
    GripViewportDrawPtr viewportDraw() const { return m_viewportDraw; }
    void setViewportDraw(GripViewportDrawPtr f) { m_viewportDraw = f; }
    GripOpStatusPtr gripOpStatFunc() const { return m_opStatus; }
    void setGripOpStatFunc(GripOpStatusPtr f) { m_opStatus = f; }
    GripToolTipPtr toolTipFunc() const { return m_toolTip; }
    void setToolTipFunc(GripToolTipPtr f) { m_toolTip = f; }

    // A null base point means the grip's own point.
    const AcGePoint3d* alternateBasePoint() const { return m_hasBase ? &m_base : nullptr; }
    // Copies the point; null goes back to the grip's own point.
    void setAlternateBasePoint(const AcGePoint3d* pt);

    unsigned int bitFlags() const { return m_flags; }
    // Replaces the whole word: after setSkipWhenShared(true), setBitFlags(0x10) leaves only 0x10.
    // To add an option, OR it with bitFlags() or use its named setter.
    void setBitFlags(unsigned int flags) { m_flags = flags; }
    bool skipWhenShared() const { return flag(AcDbGripOperations::eSkipWhenShared); }
    void setSkipWhenShared(bool on) { setFlag(AcDbGripOperations::eSkipWhenShared, on); }
    bool isRubberBandLineDisabled() const {
        return flag(AcDbGripOperations::eDisableRubberBandLine);
    }
    void disableRubberBandLine(bool on) { setFlag(AcDbGripOperations::eDisableRubberBandLine, on); }
    bool areModeKeywordsDisabled() const { return flag(AcDbGripOperations::eDisableModeKeywords); }
    void disableModeKeywords(bool on) { setFlag(AcDbGripOperations::eDisableModeKeywords, on); }
    bool drawAtDragImageGripPoint() const {
        return flag(AcDbGripOperations::eDrawAtDragImageGripPoint);
    }
    void setDrawAtDragImageGripPoint(bool on) {
        setFlag(AcDbGripOperations::eDrawAtDragImageGripPoint, on);
    }
    bool triggerGrip() const { return flag(AcDbGripOperations::eTriggerGrip); }
    void setTriggerGrip(bool on) { setFlag(AcDbGripOperations::eTriggerGrip, on); }
    bool forcedPickOn() const { return flag(AcDbGripOperations::eTurnOnForcedPick); }
    void setForcedPickOn(bool on) { setFlag(AcDbGripOperations::eTurnOnForcedPick, on); }
    bool gripIsPerpendicular() const { return flag(AcDbGripOperations::eGripIsPerpendicular); }
    void setGripIsPerpendicular(bool on) { setFlag(AcDbGripOperations::eGripIsPerpendicular, on); }

private:
    bool flag(unsigned int bit) const { return (m_flags & bit) != 0; }
    // Touches just the given bit: with flags 0x11, switching 0x10 off leaves 0x1.
    void setFlag(unsigned int bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }

    AcGePoint3d m_point;
    AcGePoint3d m_base;
    // Kept apart from m_base because any point, the origin included, is a valid base point.
    bool m_hasBase = false;
    void* m_appData = nullptr;
    AcRxClass* m_appDataClass = nullptr;
    GripOperationPtr m_hotGrip = nullptr;
    GripOperationPtr m_hover = nullptr;
    GripWorldDrawPtr m_worldDraw = nullptr;
    GripViewportDrawPtr m_viewportDraw = nullptr;
    GripOpStatusPtr m_opStatus = nullptr;
    GripToolTipPtr m_toolTip = nullptr;
    unsigned int m_flags = 0;
};

// Holds pointers, so copying the array leaves both arrays naming the same records, and each record
// must still be freed only once.
typedef AcArray<AcDbGripData*> AcDbGripDataPtrArray;
