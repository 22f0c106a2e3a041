// The base of the standard curves: lines, circles, arcs, ellipses and lightweight polylines.
#pragma once
#include "AcDbEntity.h"

class AcDbCurve : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbCurve);
    ~AcDbCurve() override;

    virtual Adesk::Boolean isClosed() const { return false; }
    // In world coordinates.
    [[nodiscard]] virtual Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const;
    [[nodiscard]] virtual Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const;
    // The area the curve encloses, an open curve taken as closed by its chord.
    [[nodiscard]] virtual Acad::ErrorStatus getArea(double& area) const;

protected:
    AcDbCurve();
};
