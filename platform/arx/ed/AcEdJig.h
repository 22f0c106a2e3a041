// The editor's drag sequences: a jig asks for a point, a distance or an angle while the editor
// hands it every cursor position (sampler) and redraws its entity (update), and the input of a
// drag as the host reads it (cursor samples, the typed final answer, Enter, Escape).
#pragma once
#include <string>
#include <vector>

#include "AcArray.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGiRecord.h"

class AcDbEntity;

// A dynamic dimension that a jig offers; this host shows none, so jigs only hand them over.
class AcDbDimData {
public:
    AcDbDimData() = default;
    virtual ~AcDbDimData();
    double dimValue() const { return m_value; }
    void setDimValue(double value) { m_value = value; }

private:
    double m_value = 0.0;
};
typedef AcArray<AcDbDimData*> AcDbDimDataPtrArray;

class AcEdJig {
public:
    enum UserInputControls {
        kGovernedByOrthoMode = 0x0001,
        kNullResponseAccepted = 0x0002,
        kDontEchoCancelForCtrlC = 0x0004,
        kDontUpdateLastPoint = 0x0008,
        kNoDwgLimitsChecking = 0x0010,
        kNoZeroResponseAccepted = 0x0020,
        kNoNegativeResponseAccepted = 0x0040,
        kAccept3dCoordinates = 0x0080,
        kAcceptMouseUpAsPoint = 0x0100,
        kAnyBlankTerminatesInput = 0x0200,
        kInitialBlankTerminatesInput = 0x0400,
        kAcceptOtherInputString = 0x0800,
        kGovernedByUCSDetect = 0x1000,
        kNoZDirectionOrtho = 0x2000,
        kImpliedFaceForUCSChange = 0x4000,
        kUseBasePointElevation = 0x8000,
        kDisableDirectDistanceInput = 0x10000,
    };
    // Keywords come back as kKW1..kKW9, by their place in the keyword list.
    enum DragStatus {
        kModeless = -17,
        kNoChange = -6,
        kCancel = -4,
        kOther = -3,
        kNull = -1,
        kNormal = 0,
        kKW1 = 1,
        kKW2 = 2,
        kKW3 = 3,
        kKW4 = 4,
        kKW5 = 5,
        kKW6 = 6,
        kKW7 = 7,
        kKW8 = 8,
        kKW9 = 9,
    };
    enum CursorType {
        kNoSpecialCursor = -1,
        kCrosshair = 0,
        kRectCursor = 1,
        kRubberBand = 2,
        kNotRotated = 3,
        kTargetBox = 4,
        kRotatedCrosshair = 5,
        kCrosshairNoRotate = 6,
        kInvisible = 7,
        kEntitySelect = 8,
        kParallelogram = 9,
        kEntitySelectNoPersp = 10,
        kPkfirstOrGrips = 11,
        kCrosshairDashed = 12,
    };

    AcEdJig();
    virtual ~AcEdJig();

    // Runs one drag (see docs/ARCHITECTURE.md, "Editor interaction", for the order of calls).
    DragStatus drag();
    virtual DragStatus sampler();
    virtual Adesk::Boolean update();
    // Adds entity() to the current space of the working drawing and closes it; the null id
    // when there is no entity, no working drawing or the space refuses it.
    AcDbObjectId append();

    const ACHAR* keywordList() const { return m_keywords.c_str(); }
    void setKeywordList(const ACHAR* keywords) { m_keywords = keywords ? keywords : L""; }
    const ACHAR* dispPrompt() const { return m_prompt.c_str(); }
    // printf-style, as the SDK's.
    void setDispPrompt(const ACHAR* format, ...);

    // Each writes its output only with kNormal or kNoChange (the same value as the previous
    // sample of this drag).
    DragStatus acquirePoint(AcGePoint3d& point);
    DragStatus acquirePoint(AcGePoint3d& point, const AcGePoint3d& basePoint);
    DragStatus acquireDist(double& distance);
    DragStatus acquireDist(double& distance, const AcGePoint3d& basePoint);
    // Radians, counter-clockwise from +X: a typed number is degrees.
    DragStatus acquireAngle(double& angle);
    DragStatus acquireAngle(double& angle, const AcGePoint3d& basePoint);

    CursorType specialCursorType() const { return m_cursor; }
    void setSpecialCursorType(CursorType type) { m_cursor = type; }
    UserInputControls userInputControls() const { return m_controls; }
    void setUserInputControls(UserInputControls controls) { m_controls = controls; }

    virtual AcDbEntity* entity() const;
    virtual AcDbDimDataPtrArray* dimData(const double dimScale);
    [[nodiscard]] virtual Acad::ErrorStatus setDimValue(const AcDbDimData* dimData,
                                                        const double dimValue);
    virtual Adesk::Boolean updateDimData();

private:
    struct Event {
        enum Kind { kNone, kSample, kText, kEnter } kind = kNone;
        AcGePoint3d point;  // kSample
        std::wstring text;  // kText
    };
    enum class Value { kPoint, kDist, kAngle };
    DragStatus acquire(Value what, const AcGePoint3d* base, double& scalar, AcGePoint3d& point);
    bool sameAsPrevious(Value what, double scalar, const AcGePoint3d& point);

    std::wstring m_keywords;
    std::wstring m_prompt;
    CursorType m_cursor = kNoSpecialCursor;
    UserInputControls m_controls = static_cast<UserInputControls>(0);
    Event m_event;
    std::wstring m_invalid;  // the message for a typed answer that the acquisition refused
    bool m_hasPrevious = false;
    Value m_previousKind = Value::kPoint;
    double m_previousScalar = 0.0;
    AcGePoint3d m_previousPoint;
    bool m_acquiredPoint = false;
    AcGePoint3d m_lastAcquiredPoint;
};
