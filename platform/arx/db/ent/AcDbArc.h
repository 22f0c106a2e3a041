// A circular arc: counter-clockwise about its normal from the start angle to the end angle,
// angles measured in the plane of the normal (arbitrary-axis rule).
#pragma once
#include "AcDbCurve.h"

class AcDbArc : public AcDbCurve {
public:
    ACRX_DECLARE_MEMBERS(AcDbArc);
    AcDbArc();
    AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle);
    AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
            double endAngle);
    ~AcDbArc() override;

    AcGePoint3d center() const;
    [[nodiscard]] Acad::ErrorStatus setCenter(const AcGePoint3d& center);
    double radius() const;
    [[nodiscard]] Acad::ErrorStatus setRadius(double radius);
    // Radians in [0, 2 pi).
    double startAngle() const;
    [[nodiscard]] Acad::ErrorStatus setStartAngle(double angle);
    double endAngle() const;
    [[nodiscard]] Acad::ErrorStatus setEndAngle(double angle);
    double thickness() const;
    [[nodiscard]] Acad::ErrorStatus setThickness(double thickness);
    AcGeVector3d normal() const;
    [[nodiscard]] Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    // The swept angle, in (0, 2 pi]; equal angles sweep a full turn.
    double totalAngle() const;
    double length() const;

    [[nodiscard]] Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    [[nodiscard]] Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    // The circular segment between the arc and its chord.
    [[nodiscard]] Acad::ErrorStatus getArea(double& area) const override;

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* mode) override;
    // eCannotScaleNonUniformly, and no change, for a transform that would make an ellipse.
    [[nodiscard]] Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    [[nodiscard]] Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // Grips: start, end, midpoint of the arc, centre; moving the centre moves the arc.
    [[nodiscard]] Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                     AcDbIntArray& osnapModes,
                                                     AcDbIntArray& geomIds) const override;
    [[nodiscard]] Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                                        const AcGeVector3d& offset) override;
    [[nodiscard]] Acad::ErrorStatus subGetOsnapPoints(
        AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark, const AcGePoint3d& pickPoint,
        const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
        AcDbIntArray& geomIds) const override;

private:
    AcGePoint3d pointAt(double angle) const;

    AcGePoint3d m_center;
    double m_radius = 1.0;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
    double m_thickness = 0.0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};
