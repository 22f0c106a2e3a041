// Arcs: filing, drawing, transforms, extents, grips and snaps.
#include "AcDbArc.h"

#include <cmath>

#include "AcRxClass.h"
#include "DbEntGeom.h"

// Stores an arc as centre, radius, two angles, thickness and normal, and derives its points,
// sweep, length and area on demand. ocsAxes turns the normal into x and y axes, pointAt places an
// angle on them, and sweepOf turns the two angles into a counter-clockwise sweep; drawing,
// extents, grips and snaps build on these. The setters and the filing code accept only a finite
// radius above zero and pass angles through normalizeAngle. Accessors assert read access and
// changes assert write access before they touch the members.
ACRX_DXF_DEFINE_MEMBERS(AcDbArc, AcDbCurve, 0, 0, 0, ARC, AcDb)

static bool validRadius(double r) { return std::isfinite(r) && r > 0; }

// Both angles start at 0, and equal angles sweep a full turn, so a default arc is a whole circle
// of radius 1.
AcDbArc::AcDbArc() = default;
AcDbArc::AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
    : AcDbArc(center, AcGeVector3d::kZAxis, radius, startAngle, endAngle) {}
// A constructor has no status to return, so a radius of 0, below 0 or not finite becomes 1.0 here,
// where setRadius would refuse it.
AcDbArc::AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
                 double startAngle, double endAngle)
    : m_center(center),
      m_radius(validRadius(radius) ? radius : 1.0),
      m_startAngle(dbent::normalizeAngle(startAngle)),
      m_endAngle(dbent::normalizeAngle(endAngle)),
      m_normal(dbent::safeNormal(normal)) {}
AcDbArc::~AcDbArc() = default;

AcGePoint3d AcDbArc::center() const {
    assertReadEnabled();
    return m_center;
}

Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& center) {
    assertWriteEnabled();
    m_center = center;
    return Acad::eOk;
}

double AcDbArc::radius() const {
    assertReadEnabled();
    return m_radius;
}

Acad::ErrorStatus AcDbArc::setRadius(double radius) {
    // Tested before write access is asserted, so a refused value changes nothing.
    if (!validRadius(radius)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_radius = radius;
    return Acad::eOk;
}

double AcDbArc::startAngle() const {
    assertReadEnabled();
    return m_startAngle;
}

Acad::ErrorStatus AcDbArc::setStartAngle(double angle) {
    if (!std::isfinite(angle)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_startAngle = dbent::normalizeAngle(angle);
    return Acad::eOk;
}

double AcDbArc::endAngle() const {
    assertReadEnabled();
    return m_endAngle;
}

Acad::ErrorStatus AcDbArc::setEndAngle(double angle) {
    if (!std::isfinite(angle)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_endAngle = dbent::normalizeAngle(angle);
    return Acad::eOk;
}

double AcDbArc::thickness() const {
    assertReadEnabled();
    return m_thickness;
}

Acad::ErrorStatus AcDbArc::setThickness(double thickness) {
    if (!std::isfinite(thickness)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Acad::eOk;
}

AcGeVector3d AcDbArc::normal() const {
    assertReadEnabled();
    return m_normal;
}

Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& normal) {
    // Written as a negated comparison so that a NaN length is refused too: every comparison with
    // NaN is false.
    if (!(normal.length() > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = dbent::safeNormal(normal);
    return Acad::eOk;
}

double AcDbArc::totalAngle() const {
    assertReadEnabled();
    return dbent::sweepOf(m_startAngle, m_endAngle);
}

double AcDbArc::length() const { return totalAngle() * radius(); }

// Works in the axes that ocsAxes derives from the normal, so the same angle gives another point
// once the normal changes. It does no access check; its callers have asserted access.
AcGePoint3d AcDbArc::pointAt(double angle) const {
    AcGeVector3d x, y;
    dbent::ocsAxes(m_normal, x, y);
    return m_center + (x * std::cos(angle) + y * std::sin(angle)) * m_radius;
}

Acad::ErrorStatus AcDbArc::getStartPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    point = pointAt(m_startAngle);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getEndPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    point = pointAt(m_endAngle);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getArea(double& area) const {
    const double t = totalAngle();
    // Sector minus triangle. With radius 2 and a sweep of pi this is 0.5 * 4 * (pi - 0) = 2 pi,
    // half the disc; past pi the sine turns negative and the triangle is added, up to the whole
    // disc at 2 pi.
    area = 0.5 * m_radius * m_radius * (t - std::sin(t));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::dwgOutFields(AcDbDwgFiler* filer) const {
    Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // dwgInFields reads the values in this same order, so a change here needs the same change
    // there.
    filer->writePoint3d(m_center);
    filer->writeDouble(m_radius);
    filer->writeDouble(m_startAngle);
    filer->writeDouble(m_endAngle);
    filer->writeDouble(m_thickness);
    filer->writeVector3d(m_normal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbArc::dwgInFields(AcDbDwgFiler* filer) {
    Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    AcGePoint3d center;
    double radius = 0, a0 = 0, a1 = 0, thickness = 0;
    AcGeVector3d normal;
    // The values go into locals first, so a failed read or a bad value leaves the arc's own
    // members as they were.
    filer->readPoint3d(&center);
    filer->readDouble(&radius);
    filer->readDouble(&a0);
    filer->readDouble(&a1);
    filer->readDouble(&thickness);
    filer->readVector3d(&normal);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (!validRadius(radius) || !std::isfinite(a0) || !std::isfinite(a1)) {
        // The error is put into the filer as well, so that whoever looks at the filer's status
        // sees that this object failed.
        filer->setFilerStatus(Acad::eDwgObjectImproperlyRead);
        return filer->filerStatus();
    }
    m_center = center;
    m_radius = radius;
    m_startAngle = dbent::normalizeAngle(a0);
    m_endAngle = dbent::normalizeAngle(a1);
    m_thickness = thickness;
    m_normal = dbent::safeNormal(normal);
    return Acad::eOk;
}

Adesk::Boolean AcDbArc::subWorldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    AcGeVector3d x, y;
    dbent::ocsAxes(m_normal, x, y);
    const AcGeVector3d startVector = x * std::cos(m_startAngle) + y * std::sin(m_startAngle);
    // Takes a start direction and a sweep, not two angles, so an arc with equal angles is drawn as
    // a full circle and not as nothing.
    mode->geometry().circularArc(m_center, m_radius, m_normal, startVector, totalAngle());
    return true;
}

Acad::ErrorStatus AcDbArc::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    dbent::PlaneMap map;
    if (dbent::mapPlane(xform, m_normal, map) != Acad::eOk) return Acad::eInvalidInput;
    // Both refusals come before the first assignment to a member, which keeps the arc whole when
    // the transform is rejected.
    if (!map.uniform) return Acad::eCannotScaleNonUniformly;
    const AcGePoint3d c = xform * m_center;
    // The end points are taken with the old centre, radius and normal, so this has to come before
    // those members are replaced.
    const AcGePoint3d p0 = xform * pointAt(m_startAngle);
    const AcGePoint3d p1 = xform * pointAt(m_endAngle);
    // Angles are measured afresh because the new normal can bring a new x axis. Mirroring x to -x
    // with the normal staying at Z takes an arc from 0 to pi/2 to the angles pi and pi/2; swapped,
    // it runs from pi/2 to pi and keeps its quarter turn, while unswapped it would sweep 3 pi/2.
    double a0 = dbent::angleInPlane(p0 - c, map.normal);
    double a1 = dbent::angleInPlane(p1 - c, map.normal);
    // A mirrored arc runs clockwise about the new normal: it now starts where it ended.
    if (map.mirrored) std::swap(a0, a1);
    m_center = c;
    m_radius *= map.scale;
    m_normal = map.normal;
    m_startAngle = a0;
    m_endAngle = a1;
    m_thickness *= map.normalScale;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    AcGeVector3d x, y;
    dbent::ocsAxes(m_normal, x, y);
    AcDbExtents e;
    const double sweep = dbent::sweepOf(m_startAngle, m_endAngle);
    // The axes are scaled by the radius, and the sweep limits the box to the part of the circle
    // that the arc covers.
    dbent::addConicExtents(e, m_center, x * m_radius, y * m_radius, m_startAngle, sweep);
    // Thickness extrudes the arc along its normal, so the box must also hold the arc at the far
    // end.
    if (m_thickness != 0)
        dbent::addConicExtents(e, m_center + m_normal * m_thickness, x * m_radius, y * m_radius,
                               m_startAngle, sweep);
    extents = e;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                            AcDbIntArray&) const {
    assertReadEnabled();
    gripPoints.append(pointAt(m_startAngle));
    gripPoints.append(pointAt(m_endAngle));
    // Half the sweep is added to the start, as the mean of the angles fails across zero: from 3
    // pi/2 to pi/2 the sweep is pi and the midpoint lies at 2 pi, while the mean, pi, is on the
    // opposite side.
    gripPoints.append(pointAt(m_startAngle + dbent::sweepOf(m_startAngle, m_endAngle) / 2));
    gripPoints.append(m_center);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subMoveGripPointsAt(const AcDbIntArray& indices,
                                               const AcGeVector3d& offset) {
    assertWriteEnabled();
    // Index 3 is the centre, the fourth point that subGetGripPoints appends, so the two orders
    // must stay in step. Other indices are ignored.
    for (int i = 0; i < indices.length(); ++i)
        if (indices[i] == 3) m_center += offset;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker,
                                             const AcGePoint3d&, const AcGePoint3d&,
                                             const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                             AcDbIntArray&) const {
    assertReadEnabled();
    // Modes other than end, middle and centre add no point and still return eOk.
    if (osnapMode == AcDb::kOsModeEnd) {
        snapPoints.append(pointAt(m_startAngle));
        snapPoints.append(pointAt(m_endAngle));
    } else if (osnapMode == AcDb::kOsModeMid) {
        snapPoints.append(pointAt(m_startAngle + dbent::sweepOf(m_startAngle, m_endAngle) / 2));
    } else if (osnapMode == AcDb::kOsModeCen) {
        snapPoints.append(m_center);
    }
    return Acad::eOk;
}
