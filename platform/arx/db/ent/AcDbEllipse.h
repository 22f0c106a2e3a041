// An ellipse or elliptical arc: centre, major axis (a world vector as long as the major radius),
// normal and the ratio of minor to major radius. The piece runs counter-clockwise about the
// normal from the start to the end parameter; the point of parameter t is
// centre + cos t * majorAxis + sin t * minorAxis.
#pragma once
#include "AcDbCurve.h"

class AcDbEllipse : public AcDbCurve {
public:
    ACRX_DECLARE_MEMBERS(AcDbEllipse);
    AcDbEllipse();
    AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                const AcGeVector3d& majorAxis, double radiusRatio, double startAngle = 0.0,
                double endAngle = 6.28318530717958647692);
    ~AcDbEllipse() override;

    // Angles are measured from the major axis about the normal; the ratio lies in (0, 1], the
    // major axis is not zero and lies in the plane of the normal (eInvalidInput otherwise).
    [[nodiscard]] Acad::ErrorStatus set(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                                        const AcGeVector3d& majorAxis, double radiusRatio,
                                        double startAngle = 0.0,
                                        double endAngle = 6.28318530717958647692);
    [[nodiscard]] Acad::ErrorStatus get(AcGePoint3d& center, AcGeVector3d& unitNormal,
                                        AcGeVector3d& majorAxis, double& radiusRatio,
                                        double& startAngle, double& endAngle) const;
    AcGePoint3d center() const;
    [[nodiscard]] Acad::ErrorStatus setCenter(const AcGePoint3d& center);
    AcGeVector3d normal() const;
    AcGeVector3d majorAxis() const;
    AcGeVector3d minorAxis() const;
    double radiusRatio() const;
    [[nodiscard]] Acad::ErrorStatus setRadiusRatio(double ratio);
    double startAngle() const;
    [[nodiscard]] Acad::ErrorStatus setStartAngle(double angle);
    double endAngle() const;
    [[nodiscard]] Acad::ErrorStatus setEndAngle(double angle);
    // Parameters as stored (the DXF file keeps these); a full ellipse runs from 0 to 2 pi.
    double startParam() const;
    [[nodiscard]] Acad::ErrorStatus setStartParam(double param);
    double endParam() const;
    [[nodiscard]] Acad::ErrorStatus setEndParam(double param);
    double paramAtAngle(double angle) const;
    double angleAtParam(double param) const;

    Adesk::Boolean isClosed() const override;
    [[nodiscard]] Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    [[nodiscard]] Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    [[nodiscard]] Acad::ErrorStatus getArea(double& area) const override;

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    // Drawn as a polyline whose chords turn at most 5 degrees each.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* mode) override;
    // Any transform that keeps the plane from collapsing, non-uniform ones included (an
    // ellipse stays an ellipse).
    [[nodiscard]] Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    [[nodiscard]] Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // Grips: centre (moves the ellipse), then the ends of both axes.
    [[nodiscard]] Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                     AcDbIntArray& osnapModes,
                                                     AcDbIntArray& geomIds) const override;
    [[nodiscard]] Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                                        const AcGeVector3d& offset) override;

private:
    double sweep() const;
    AcGePoint3d pointAtParam(double t) const;

    AcGePoint3d m_center;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    AcGeVector3d m_major = AcGeVector3d::kXAxis;
    double m_ratio = 1.0;
    double m_startParam = 0.0;
    double m_endParam = 6.28318530717958647692;
};
