// An axis-aligned box in world coordinates; invalid until a point or box is added or set.
#pragma once
#include "AcArray.h"
#include "AcGePoint3d.h"
#include "AcadErrorStatus.h"

class AcGeMatrix3d;

class AcDbExtents {
public:
    AcDbExtents();
    // The box spanned by the two corners, whatever their order.
    AcDbExtents(const AcGePoint3d& p1, const AcGePoint3d& p2);

    // Without any point these are the far corners (1e20 and -1e20 on every axis).
    AcGePoint3d minPoint() const { return m_min; }
    AcGePoint3d maxPoint() const { return m_max; }
    bool isValidExtents() const;
    // eInvalidExtents, and no change, when min lies above max on any axis.
    [[nodiscard]] Acad::ErrorStatus set(const AcGePoint3d& min, const AcGePoint3d& max);
    void addPoint(const AcGePoint3d& pt);
    void addPoints(const AcGePoint3dArray& pts);
    // An invalid box adds nothing.
    void addExt(const AcDbExtents& src);
    // Stretches the box along the vector: a positive component moves the max corner, a negative
    // one the min corner (the box swept by the vector). An invalid box stays invalid.
    void expandBy(const AcGeVector3d& vec);
    // The box around the eight transformed corners; an invalid box stays invalid.
    void transformBy(const AcGeMatrix3d& mat);
    bool operator==(const AcDbExtents& other) const;
    bool operator!=(const AcDbExtents& other) const { return !(*this == other); }

private:
    AcGePoint3d m_min;
    AcGePoint3d m_max;
};
