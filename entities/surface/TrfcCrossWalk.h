// The pedestrian crossing: a row of painted stripes between two kerb points, optionally skewed
// to the road, laid out from five placement points, with a planning state and the painted
// area of every stripe.
#pragma once
#include <vector>

#include "BlockDescriptor.h"
#include "GripAppData.h"
#include "RecordFields.h"
#include "StdAfx.h"
#include "TrfcCrossWalkData.h"

// Fixed dimensions in drawing units; the record files every one of the 500 slots.
constexpr double kCrossWalkStripeWidth = 0.5;
constexpr double kCrossWalkCycleStripeWidth = 0.3;
constexpr double kCrossWalkDefaultWidth = 3.0;
constexpr int kCrossWalkMaxStripes = 120;
constexpr int kCrossWalkSlots = 500;
// Input steps: 0 new ... 5 place point set, 6 placed.
constexpr int kCrossWalkPlaced = 6;

// Grip names.
constexpr const wchar_t* kCrossWalkGripCorner = L"gripp";
constexpr const wchar_t* kCrossWalkGripAxis = L"gripK";
constexpr const wchar_t* kCrossWalkGripMove = L"grip1";
constexpr const wchar_t* kCrossWalkGripEnd = L"grip2";
constexpr const wchar_t* kCrossWalkGripSide = L"grip4";
constexpr const wchar_t* kCrossWalkGripWidth = L"grip5";
constexpr const wchar_t* kCrossWalkGripPlace = L"grip6";
constexpr const wchar_t* kCrossWalkGripEdit = L"grip10";

// Orientation of p2 seen from p0 towards p1 in XY: +1 counter-clockwise (or p2 beyond p1 on
// the line), -1 clockwise (or p0 between them), 0 when p2 lies between p0 and p1.
int ccwOrientation(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2);
// The segments a-b and c-d cross or touch in XY.
bool segmentsIntersect(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                       const AcGePoint3d& d);

class TrfcCrossWalk : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(TrfcCrossWalk);
    TrfcCrossWalk();
    // The arguments are not used: the same default crossing.
    TrfcCrossWalk(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& point, double a,
                  double b);
    ~TrfcCrossWalk() override;
    TrfcCrossWalk(const TrfcCrossWalk&) = delete;
    TrfcCrossWalk& operator=(const TrfcCrossWalk&) = delete;

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* draw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

    // The placement setters, in jig-stage order.
    void setStartPoint(const AcGePoint3d& point);
    void setEndPoint(const AcGePoint3d& point);
    // A point on the line through start and end point (no skew) is refused.
    void setAnglePoint(const AcGePoint3d& point);
    void setWidthPoint(const AcGePoint3d& point);
    void setPlacePoint(const AcGePoint3d& point);
    // The stripe corner list and the painted areas from the current members; the axis list is
    // emptied.
    void computeStripes();

    void setState(Adesk::UInt32 state);
    // One step of the state-change pass with the module's options.
    void changeState();
    // The property dialog on a copy; true when confirmed and taken back.
    bool editProperties();

    // The record's fields after the host entity's, declared once for the writer, the reader and
    // the tests; and the short record of dwgOutScale, dwgInScale and copyFiler.
    static const TrfcRecordPart<TrfcCrossWalk>& recordPart();
    static const TrfcRecordPart<TrfcCrossWalk>& shortRecordPart();

    // The short records that the crossing keeps beside its main record.
    virtual Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, int gsSelectionMark,
                                                const AcGePoint3d& pickPoint,
                                                const AcGePoint3d& lastPoint,
                                                const AcGeMatrix3d& viewXform,
                                                AcGePoint3dArray& snapPoints,
                                                AcDbIntArray& geomIds) const;
    virtual Acad::ErrorStatus dwgOutScale(AcDbDwgFiler* filer) const;
    virtual Acad::ErrorStatus dwgInScale(AcDbDwgFiler* filer);
    virtual Acad::ErrorStatus copyFiler(AcDbDwgFiler* source, AcDbDwgFiler* target) const;
    virtual void createNewScale(int oldScale, int newScale);
    virtual void geometryChanged();

    // What the jig, the commands, the dialogs, the conversion and the export read and set.
    int inputStep() const { return m_inputStep; }
    void setInputStep(int step) { m_inputStep = step; }
    bool onCyclePath() const { return m_onCyclePath; }
    void setOnCyclePath(bool on) { m_onCyclePath = on; }
    bool isComplete() const { return m_complete; }
    bool modifiedFlag() const { return m_modified; }
    void setModifiedFlag(bool modified) { m_modified = modified; }
    Adesk::UInt32 externalId() const { return m_externalId; }
    void setExternalId(Adesk::UInt32 id) { m_externalId = id; }
    bool perStripeGrips() const { return m_perStripeGrips; }
    void setPerStripeGrips(bool on) { m_perStripeGrips = on; }
    Adesk::UInt32 state() const { return m_data.m_state; }
    bool strikeFlag() const { return m_strike; }
    const AcDbBlockReference& strikeReference() const { return m_strikeRef; }

    AcGePoint3d startPoint() const { return m_start; }
    AcGePoint3d endPoint() const { return m_end; }
    AcGePoint3d anglePoint() const { return m_angle; }
    AcGePoint3d widthPoint() const { return m_widthPoint; }
    AcGePoint3d placePoint() const { return m_place; }
    AcGeVector3d direction() const { return m_direction; }
    AcGeVector3d sideVector() const { return m_side; }
    double rotation() const { return m_rotation; }
    double skewAngle() const { return m_skew; }
    double crossingWidth() const { return m_width; }
    double halfStep() const { return m_halfStep; }
    double stripeWidthCopy1() const { return m_stripeWidth1; }
    double stripeWidthCopy2() const { return m_stripeWidth2; }
    // 0.3 on a cycle path, 0.5 otherwise.
    double stripeWidth() const;
    const AcGePoint3dArray& stripeCorners() const { return m_corners; }
    const AcGePoint3dArray& stripeAxes() const { return m_axes; }
    AcGeVector3d cornerOffset(int i) const { return m_offsets[i]; }
    void setCornerOffset(int i, const AcGeVector3d& offset);
    double stripeArea(int i) const { return m_areas[i]; }
    double totalArea() const { return m_totalArea; }
    // A placed crossing's stripes as its next drawing lays them out (corners in list order, the
    // painted area of each), drawn since its last change or not; an unplaced one gives the
    // stored lists. Nothing changes: the export reads these.
    struct PaintedStripes {
        AcGePoint3dArray corners;
        std::vector<double> areas;
        double total = 0.0;
    };
    PaintedStripes paintedStripes() const;
    const GripAppData* draggedGrip() const { return m_draggedGrip; }
    void clearDraggedGrip() { m_draggedGrip = nullptr; }

    // The layout of the stripes from the current members. followPlace: the base follows the
    // place point (clamped); otherwise the stripes start at the start point.
    struct Layout {
        AcGePoint3d base;
        AcGeVector3d step;  // one stripe step along the direction
        double stepLength = 0.0;
        int count = 0;
    };
    Layout layout(bool followPlace) const;
    // Corners 0..3 of stripe i of the layout, with the corner offsets.
    void stripeCorners(const Layout& layout, int i, AcGePoint3d corners[4]) const;

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entities) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, const double curViewUnitSize,
                                       const int gripSize, const AcGeVector3d& curViewDir,
                                       const int bitflags) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                          const AcGeVector3d& offset, const int bitflags) override;

private:
    // Minus the counter-clockwise angle about +Z from the direction to +Y.
    void updateRotation();
    // The side vector rescaled to crossing width / sin(skew); a zero side stays zero.
    void rescaleSide();
    void drawStripe(AcGiWorldDraw* draw, const Layout& layout, int i);
    PaintedStripes paint(const Layout& stripes) const;
    // The area that the drawing's hatch of a stripe with these corners covers.
    static double paintedArea(const AcGePoint3d corners[4]);
    void moveWidthGrip(const AcGeVector3d& offset);

    AcDbBlockReference m_strikeRef;
    bool m_strike = false;
    bool m_complete = false;
    int m_inputStep = 0;
    double m_reserved1 = 0.0;
    AcGePoint3d m_start;
    AcGePoint3d m_end;
    AcGePoint3d m_angle;
    AcGePoint3d m_widthPoint;
    AcGePoint3d m_place;
    AcGePoint3dArray m_corners;
    AcGePoint3dArray m_axes;
    AcGeVector3d m_offsets[kCrossWalkSlots];
    AcGeVector3d m_direction;
    AcGeVector3d m_side;
    double m_rotation = 0.0;
    double m_skew;
    double m_reserved2 = 0.0;
    double m_stripeWidth1;
    double m_stripeWidth2;
    double m_width = kCrossWalkDefaultWidth;
    double m_halfStep = 0.0;
    bool m_onCyclePath = false;
    double m_areas[kCrossWalkSlots];
    double m_totalArea = 0.0;
    bool m_perStripeGrips = false;
    bool m_reservedFlag = true;
    bool m_modified = true;
    Adesk::UInt32 m_externalId = 0;
    TrfcCrossWalkData m_data;
    // Only compared, never read through: the grip records own their data.
    const GripAppData* m_draggedGrip = nullptr;
};

// The grip callbacks of the crossing.
bool crossWalkGripWorldDraw(AcDbGripData* grip, AcGiWorldDraw* draw, const AcDbObjectId& entityId,
                            AcDbGripOperations::DrawType type, AcGePoint3d* imageGripPoint,
                            double gripSize);
void crossWalkGripOpStatus(AcDbGripData* grip, const AcDbObjectId& entityId,
                           AcDbGripOperations::GripStatus status);
AcDbGripOperations::ReturnValue crossWalkHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId,
                                                 int contextFlags);
