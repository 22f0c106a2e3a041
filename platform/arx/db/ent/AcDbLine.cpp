// Lines: filing, drawing, transforms, extents, grips and snaps.
#include "AcDbLine.h"

#include <cmath>

#include "AcRxClass.h"
#include "DbEntGeom.h"

// Keeps a segment as two world points plus a thickness along a normal, and derives everything else
// from those four values on each call, so nothing has to be refreshed after an edit. Setters that
// can refuse a value do so before asserting write access. Filing runs the base class first, then
// moves the four values in one order that reading and writing share. The order in which grips are
// listed is likewise shared with the code that moves them.
ACRX_DXF_DEFINE_MEMBERS(AcDbLine, AcDbCurve, 0, 0, 0, LINE, AcDb)

AcDbLine::AcDbLine() = default;
AcDbLine::AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : m_start(start), m_end(end) {}
AcDbLine::~AcDbLine() = default;

AcGePoint3d AcDbLine::startPoint() const {
    assertReadEnabled();
    return m_start;
}

Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    m_start = point;
    return Acad::eOk;
}

AcGePoint3d AcDbLine::endPoint() const {
    assertReadEnabled();
    return m_end;
}

Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    m_end = point;
    return Acad::eOk;
}

double AcDbLine::thickness() const {
    assertReadEnabled();
    return m_thickness;
}

Acad::ErrorStatus AcDbLine::setThickness(double thickness) {
    // Infinities and NaN are turned away before any change. Zero and negative values pass; the
    // sign decides on which side of the segment the thickness extends.
    if (!std::isfinite(thickness)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Acad::eOk;
}

AcGeVector3d AcDbLine::normal() const {
    assertReadEnabled();
    return m_normal;
}

Acad::ErrorStatus AcDbLine::setNormal(const AcGeVector3d& normal) {
    // Written as a negated comparison so that a NaN length is refused too; every comparison with
    // NaN is false.
    if (!(normal.length() > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    // The extents multiply this vector by the thickness directly, so it has to be stored at unit
    // length for the thickness to be a true distance.
    m_normal = dbent::safeNormal(normal);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getStartPoint(AcGePoint3d& point) const {
    point = startPoint();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getEndPoint(AcGePoint3d& point) const {
    point = endPoint();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getArea(double& area) const {
    assertReadEnabled();
    area = 0.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::dwgOutFields(AcDbDwgFiler* filer) const {
    Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The values go out without names, so dwgInFields must read them in exactly this order and
    // with these types.
    filer->writePoint3d(m_start);
    filer->writePoint3d(m_end);
    filer->writeDouble(m_thickness);
    filer->writeVector3d(m_normal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLine::dwgInFields(AcDbDwgFiler* filer) {
    Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    // Values are read into locals first, so a failed read leaves the line's own members as they
    // were.
    AcGePoint3d start, end;
    double thickness = 0;
    AcGeVector3d normal;
    filer->readPoint3d(&start);
    filer->readPoint3d(&end);
    filer->readDouble(&thickness);
    filer->readVector3d(&normal);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_start = start;
    m_end = end;
    m_thickness = thickness;
    m_normal = dbent::safeNormal(normal);
    return Acad::eOk;
}

Adesk::Boolean AcDbLine::subWorldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    const AcGePoint3d pts[2] = {m_start, m_end};
    mode->geometry().polyline(2, pts);
    return true;
}

Acad::ErrorStatus AcDbLine::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    dbent::PlaneMap map;
    // A plane that cannot be mapped only costs the normal and thickness their update. The
    // endpoints are still transformed below and the call still succeeds.
    if (dbent::mapPlane(xform, m_normal, map) == Acad::eOk) {
        m_normal = map.normal;
        // Thickness is measured along the normal, so it takes that direction's scale: with
        // normalScale 2, a thickness of 3 becomes 6.
        m_thickness *= map.normalScale;
    }
    m_start = xform * m_start;
    m_end = xform * m_end;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    // Starts from a fresh box, so the caller's extents are replaced rather than enlarged.
    AcDbExtents e;
    e.addPoint(m_start);
    e.addPoint(m_end);
    // Thickness sweeps the segment into a strip, whose far edge needs its own two points. From
    // (0,0,0) to (4,0,0) with normal Z and thickness 3, the box reaches (4,0,3).
    if (m_thickness != 0) {
        e.addPoint(m_start + m_normal * m_thickness);
        e.addPoint(m_end + m_normal * m_thickness);
    }
    extents = e;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                             AcDbIntArray&) const {
    assertReadEnabled();
    gripPoints.append(m_start);
    gripPoints.append(m_end);
    gripPoints.append(m_start + (m_end - m_start) / 2.0);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                const AcGeVector3d& offset) {
    assertWriteEnabled();
    for (int i = 0; i < indices.length(); ++i) {
        const int g = indices[i];
        // Index 2 passes both tests, so the two ends shift together and length and direction are
        // kept. Indices other than 0, 1 and 2 are ignored.
        if (g == 0 || g == 2) m_start += offset;
        if (g == 1 || g == 2) m_end += offset;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker,
                                              const AcGePoint3d&, const AcGePoint3d&,
                                              const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                              AcDbIntArray&) const {
    assertReadEnabled();
    // Other snap modes add no points and still return eOk.
    if (osnapMode == AcDb::kOsModeEnd) {
        snapPoints.append(m_start);
        snapPoints.append(m_end);
    } else if (osnapMode == AcDb::kOsModeMid) {
        snapPoints.append(m_start + (m_end - m_start) / 2.0);
    }
    return Acad::eOk;
}
