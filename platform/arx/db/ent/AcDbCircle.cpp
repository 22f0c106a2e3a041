// Circles: filing, drawing, transforms, extents, grips and snaps.
#include "AcDbCircle.h"

#include <cmath>

#include "AcRxClass.h"
#include "DbEntGeom.h"

// Keeps a circle as centre, radius, thickness and unit normal, and derives the rest from those
// four values. The constructor, setRadius, the filing reader and the grip move test a new radius
// with validRadius, so that it stays finite and above zero. Rim points come from the two plane
// axes that dbent::ocsAxes gives for the normal; the start point, grips, extents and quadrant
// snaps share them and so agree on where angle 0 lies.
ACRX_DXF_DEFINE_MEMBERS(AcDbCircle, AcDbCurve, 0, 0, 0, CIRCLE, AcDb)

static bool validRadius(double r) { return std::isfinite(r) && r > 0; }

AcDbCircle::AcDbCircle() = default;
// A constructor cannot report an error, so a radius of 0, -2 or infinity becomes 1.0 here, where
// setRadius would refuse it.
AcDbCircle::AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
    : m_center(center),
      m_radius(validRadius(radius) ? radius : 1.0),
      m_normal(dbent::safeNormal(normal)) {}
AcDbCircle::~AcDbCircle() = default;

AcGePoint3d AcDbCircle::center() const {
    assertReadEnabled();
    return m_center;
}

Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& center) {
    assertWriteEnabled();
    m_center = center;
    return Acad::eOk;
}

double AcDbCircle::radius() const {
    assertReadEnabled();
    return m_radius;
}

Acad::ErrorStatus AcDbCircle::setRadius(double radius) {
    if (!validRadius(radius)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_radius = radius;
    return Acad::eOk;
}

double AcDbCircle::thickness() const {
    assertReadEnabled();
    return m_thickness;
}

Acad::ErrorStatus AcDbCircle::setThickness(double thickness) {
    // Zero and negative values pass: the sign tells to which side along the normal the circle
    // extends.
    if (!std::isfinite(thickness)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Acad::eOk;
}

AcGeVector3d AcDbCircle::normal() const {
    assertReadEnabled();
    return m_normal;
}

Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& normal) {
    // The negated comparison refuses a NaN length too. A vector of almost no length has no
    // direction to make a unit normal from.
    if (!(normal.length() > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = dbent::safeNormal(normal);
    return Acad::eOk;
}

double AcDbCircle::circumference() const { return dbent::kTwoPi * radius(); }

Acad::ErrorStatus AcDbCircle::getStartPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    AcGeVector3d x, y;
    dbent::ocsAxes(m_normal, x, y);
    point = m_center + x * m_radius;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getEndPoint(AcGePoint3d& point) const { return getStartPoint(point); }

Acad::ErrorStatus AcDbCircle::getArea(double& area) const {
    assertReadEnabled();
    area = dbent::kPi * m_radius * m_radius;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::dwgOutFields(AcDbDwgFiler* filer) const {
    // The base class files its part first. dwgInFields reads centre, radius, thickness and normal
    // in this same order, so a change here must be made there as well.
    Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writePoint3d(m_center);
    filer->writeDouble(m_radius);
    filer->writeDouble(m_thickness);
    filer->writeVector3d(m_normal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbCircle::dwgInFields(AcDbDwgFiler* filer) {
    Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    // Reading into locals keeps the circle's own fields as they were when the record turns out
    // short or bad.
    AcGePoint3d center;
    double radius = 0, thickness = 0;
    AcGeVector3d normal;
    filer->readPoint3d(&center);
    filer->readDouble(&radius);
    filer->readDouble(&thickness);
    filer->readVector3d(&normal);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // A radius can be read without error and still be 0 or NaN. The filer is marked too, so that
    // whoever asks for its status sees the failure.
    if (!validRadius(radius)) {
        filer->setFilerStatus(Acad::eDwgObjectImproperlyRead);
        return filer->filerStatus();
    }
    m_center = center;
    m_radius = radius;
    m_thickness = thickness;
    m_normal = dbent::safeNormal(normal);
    return Acad::eOk;
}

Adesk::Boolean AcDbCircle::subWorldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    mode->geometry().circle(m_center, m_radius, m_normal);
    return true;
}

Acad::ErrorStatus AcDbCircle::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    dbent::PlaneMap map;
    if (dbent::mapPlane(xform, m_normal, map) != Acad::eOk) return Acad::eInvalidInput;
    // Both refusals come before the first change, so no half-moved circle is left behind. The
    // thickness takes the scale along the normal, which is held apart from the scale in the plane.
    if (!map.uniform) return Acad::eCannotScaleNonUniformly;
    m_center = xform * m_center;
    m_radius *= map.scale;
    m_normal = map.normal;
    m_thickness *= map.normalScale;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    AcGeVector3d x, y;
    dbent::ocsAxes(m_normal, x, y);
    AcDbExtents e;
    dbent::addConicExtents(e, m_center, x * m_radius, y * m_radius, 0.0, dbent::kTwoPi);
    // The box round both end circles holds the whole wall between them. Radius 2 at the origin
    // with normal Z and thickness 3 gives (-2,-2,0) to (2,2,3).
    if (m_thickness != 0)
        dbent::addConicExtents(e, m_center + m_normal * m_thickness, x * m_radius, y * m_radius,
                               0.0, dbent::kTwoPi);
    extents = e;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                               AcDbIntArray&) const {
    assertReadEnabled();
    AcGeVector3d x, y;
    dbent::ocsAxes(m_normal, x, y);
    // The order is a contract: subMoveGripPointsAt takes index 0 as the centre and 1 to 4 as +x,
    // +y, -x and -y.
    gripPoints.append(m_center);
    gripPoints.append(m_center + x * m_radius);
    gripPoints.append(m_center + y * m_radius);
    gripPoints.append(m_center - x * m_radius);
    gripPoints.append(m_center - y * m_radius);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                  const AcGeVector3d& offset) {
    assertWriteEnabled();
    AcGeVector3d x, y;
    dbent::ocsAxes(m_normal, x, y);
    for (int i = 0; i < indices.length(); ++i) {
        const int g = indices[i];
        if (g == 0) {
            m_center += offset;
        } else if (g >= 1 && g <= 4) {
            const AcGeVector3d dir = (g == 1) ? x : (g == 2) ? y : (g == 3) ? -x : -y;
            // The dragged quadrant's new distance from the centre becomes the radius. With radius
            // 5, an offset of 2 along dir gives 7 and one of 12 at right angles gives 13; an
            // offset of -5 along dir gives 0, so the radius stays 5.
            const double r = ((m_center + dir * m_radius + offset) - m_center).length();
            if (validRadius(r)) m_radius = r;
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker,
                                                const AcGePoint3d&, const AcGePoint3d&,
                                                const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray&) const {
    assertReadEnabled();
    if (osnapMode == AcDb::kOsModeCen) snapPoints.append(m_center);
    if (osnapMode == AcDb::kOsModeQuad) {
        AcGePoint3dArray grips;
        AcDbIntArray a, b;
        subGetGripPoints(grips, a, b);
        // Starts at 1 because grip 0 is the centre. The arrays a and b are there to satisfy the
        // call, which leaves them empty.
        for (int i = 1; i < grips.length(); ++i) snapPoints.append(grips[i]);
    }
    return Acad::eOk;
}
