// A straight line segment between two points in world coordinates.
#pragma once
#include "AcDbCurve.h"

// A curve whose own state is just two endpoints, a thickness and a normal. The getStartPoint and
// getEndPoint overrides go through the plain accessors, so both routes give the same points.
// Mutators return a status that must not be discarded, because a refused value leaves the line
// unchanged.
class AcDbLine : public AcDbCurve {
public:
    ACRX_DECLARE_MEMBERS(AcDbLine);
    AcDbLine();
    AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end);
    ~AcDbLine() override;

    AcGePoint3d startPoint() const;
    [[nodiscard]] Acad::ErrorStatus setStartPoint(const AcGePoint3d& point);
    AcGePoint3d endPoint() const;
    [[nodiscard]] Acad::ErrorStatus setEndPoint(const AcGePoint3d& point);
    double thickness() const;
    // Takes any finite value, negative ones included; anything else gives eInvalidInput.
    [[nodiscard]] Acad::ErrorStatus setThickness(double thickness);
    AcGeVector3d normal() const;
    // A zero vector is refused (eInvalidInput).
    [[nodiscard]] Acad::ErrorStatus setNormal(const AcGeVector3d& normal);

    [[nodiscard]] Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    [[nodiscard]] Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    [[nodiscard]] Acad::ErrorStatus getArea(double& area) const override;

    // Replaces the line's own values only after all of them have been read with a good filer
    // status.
    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* mode) override;
    [[nodiscard]] Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    [[nodiscard]] Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // Grips: start, end, midpoint (moving the midpoint moves the line).
    [[nodiscard]] Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                     AcDbIntArray& osnapModes,
                                                     AcDbIntArray& geomIds) const override;
    [[nodiscard]] Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                                        const AcGeVector3d& offset) override;
    // Answers the end and midpoint modes from the endpoints alone; the pick point, last point and
    // view transform play no part.
    [[nodiscard]] Acad::ErrorStatus subGetOsnapPoints(
        AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark, const AcGePoint3d& pickPoint,
        const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
        AcDbIntArray& geomIds) const override;

private:
    AcGePoint3d m_start;
    AcGePoint3d m_end;
    double m_thickness = 0.0;
    // Direction in which the thickness extends, the Z axis unless set, filed or transformed
    // otherwise.
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};
