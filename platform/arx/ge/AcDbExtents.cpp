// Extents: invalid (inverted far corners) until the first point or box.
#include "AcDbExtents.h"

#include <algorithm>

#include "AcGeMatrix3d.h"

namespace {
// Grows an axis-aligned box out of points, other boxes, sweeps and transforms. There is no flag
// for an empty box: emptiness is read from the corners, since the starting corners are inverted
// and fail the min <= max test on each axis. Arrays, boxes and transformed corners all pass
// through addPoint, where the first point turns an empty box into one of zero size.
constexpr double kFar = 1.0e20;
AcGePoint3d lower(const AcGePoint3d& a, const AcGePoint3d& b) {
    return AcGePoint3d(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}
AcGePoint3d upper(const AcGePoint3d& a, const AcGePoint3d& b) {
    return AcGePoint3d(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}
}  // namespace

AcDbExtents::AcDbExtents() : m_min(kFar, kFar, kFar), m_max(-kFar, -kFar, -kFar) {}
AcDbExtents::AcDbExtents(const AcGePoint3d& p1, const AcGePoint3d& p2)
    : m_min(lower(p1, p2)), m_max(upper(p1, p2)) {}
bool AcDbExtents::isValidExtents() const {
    return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z;
}
Acad::ErrorStatus AcDbExtents::set(const AcGePoint3d& min, const AcGePoint3d& max) {
    if (min.x > max.x || min.y > max.y || min.z > max.z) return Acad::eInvalidExtents;
    m_min = min;
    m_max = max;
    return Acad::eOk;
}
void AcDbExtents::addPoint(const AcGePoint3d& pt) {
    if (!isValidExtents()) {
        // The first point replaces both corners instead of being merged, so the far starting
        // values never enter the result, even for a coordinate beyond 1e20.
        m_min = m_max = pt;
        return;
    }
    m_min = lower(m_min, pt);
    m_max = upper(m_max, pt);
}
void AcDbExtents::addPoints(const AcGePoint3dArray& pts) {
    for (const AcGePoint3d& p : pts) addPoint(p);
}
void AcDbExtents::addExt(const AcDbExtents& src) {
    if (!src.isValidExtents()) return;
    addPoint(src.m_min);
    addPoint(src.m_max);
}
void AcDbExtents::expandBy(const AcGeVector3d& vec) {
    if (!isValidExtents()) return;
    // With x running from 0 to 10, a vector x of -3 gives -3 to 10, and +3 gives 0 to 13.
    m_min = lower(m_min, m_min + vec);
    m_max = upper(m_max, m_max + vec);
}
void AcDbExtents::transformBy(const AcGeMatrix3d& mat) {
    if (!isValidExtents()) return;
    // Collected apart, because each of the eight corners is read from the old m_min and m_max.
    AcDbExtents box;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose max over min for x, y and z: i = 5 is max x, min y, max z.
        AcGePoint3d c((i & 1) ? m_max.x : m_min.x, (i & 2) ? m_max.y : m_min.y,
                      (i & 4) ? m_max.z : m_min.z);
        box.addPoint(mat * c);
    }
    *this = box;
}
bool AcDbExtents::operator==(const AcDbExtents& other) const {
    // Two invalid boxes are equal whatever their corners hold.
    if (!isValidExtents() || !other.isValidExtents())
        return isValidExtents() == other.isValidExtents();
    return m_min.isEqualTo(other.m_min) && m_max.isEqualTo(other.m_max);
}
