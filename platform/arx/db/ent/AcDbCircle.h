// A full circle in the plane of its normal.
#pragma once
#include "AcDbCurve.h"

class AcDbCircle : public AcDbCurve {
public:
    ACRX_DECLARE_MEMBERS(AcDbCircle);
    AcDbCircle();
    AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
    ~AcDbCircle() override;

    AcGePoint3d center() const;
    [[nodiscard]] Acad::ErrorStatus setCenter(const AcGePoint3d& center);
    double radius() const;
    // Above zero and finite (eInvalidInput otherwise).
    [[nodiscard]] Acad::ErrorStatus setRadius(double radius);
    double thickness() const;
    [[nodiscard]] Acad::ErrorStatus setThickness(double thickness);
    AcGeVector3d normal() const;
    [[nodiscard]] Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double circumference() const;

    Adesk::Boolean isClosed() const override { return true; }
    // Both the point at angle 0 of the circle's plane.
    [[nodiscard]] Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    [[nodiscard]] Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    [[nodiscard]] Acad::ErrorStatus getArea(double& area) const override;

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* mode) override;
    // eCannotScaleNonUniformly, and no change, for a transform that would make an ellipse.
    [[nodiscard]] Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    [[nodiscard]] Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // Grips: centre (moves the circle), then the four quadrants (change the radius).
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
    AcGePoint3d m_center;
    double m_radius = 1.0;
    double m_thickness = 0.0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};
