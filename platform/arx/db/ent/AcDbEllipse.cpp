// Ellipses: filing, drawing, affine transforms, extents and grips.
#include "AcDbEllipse.h"

#include <cmath>

#include "AcRxClass.h"
#include "DbEntGeom.h"

// Keeps an ellipse or elliptical arc as centre, unit normal, major axis, ratio and two parameters.
// The minor axis is not stored but rebuilt as normal cross major times ratio, so it follows a
// change of those. Angles are converted to parameters and back with the current ratio, while
// drawing, extents, area and closedness work on the parameters through sweep(). Set the ratio
// before the angles, because a later change of ratio keeps the parameters. Both set and
// dwgInFields test axes and ratio before they store anything.
ACRX_DXF_DEFINE_MEMBERS(AcDbEllipse, AcDbCurve, 0, 0, 0, ELLIPSE, AcDb)

namespace {
// Allows a hair above 1 for rounding. Those who store the ratio clamp it, so 1 + 5e-13 passes here
// and is kept as 1.
bool validRatio(double r) { return std::isfinite(r) && r > 0 && r <= 1.0 + 1e-12; }
bool validAxes(const AcGeVector3d& normal, const AcGeVector3d& major) {
    const double len = major.length();
    if (!std::isfinite(len) || len < 1e-12 || !(normal.length() > 1e-12)) return false;
    // The dot product is how far the major axis stands out of the plane. Scaling the limit by the
    // length tests the tilt, not the size: an axis 1000 long may stand out by 1e-6.
    return std::fabs(dbent::safeNormal(normal).dotProduct(major)) <= 1e-9 * len;
}
// An end value that normalises to the start still means the full turn.
double paramOfAngle(double ratio, double angle) {
    // Parameter t lies at (cos t, ratio * sin t) along the axes, so the tangent of the angle is
    // divided by the ratio, and atan2 keeps the quadrant. Ratio 0.5 and 45 degrees give
    // atan2(0.707, 0.354), a parameter of about 63.4 degrees.
    return std::atan2(std::sin(angle), ratio * std::cos(angle));
}
}  // namespace

AcDbEllipse::AcDbEllipse() = default;
AcDbEllipse::AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                         const AcGeVector3d& majorAxis, double radiusRatio, double startAngle,
                         double endAngle) {
    // A constructor cannot answer: what set refuses leaves the ellipse as it starts.
    (void)set(center, unitNormal, majorAxis, radiusRatio, startAngle, endAngle);
}
AcDbEllipse::~AcDbEllipse() = default;

Acad::ErrorStatus AcDbEllipse::set(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                                   const AcGeVector3d& majorAxis, double radiusRatio,
                                   double startAngle, double endAngle) {
    if (!validAxes(unitNormal, majorAxis) || !validRatio(radiusRatio) ||
        !std::isfinite(startAngle) || !std::isfinite(endAngle))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_center = center;
    m_normal = dbent::safeNormal(unitNormal);
    m_major = majorAxis;
    m_ratio = radiusRatio > 1.0 ? 1.0 : radiusRatio;
    // Measured on the angles as given, because once folded into one turn 0 and 2 pi can no longer
    // be told apart.
    const double full = dbent::sweepOf(startAngle, endAngle);
    m_startParam = dbent::normalizeAngle(paramOfAngle(m_ratio, startAngle));
    // The end may be stored below the start, as for an arc from 350 to 10 degrees; sweep() then
    // runs through zero.
    m_endParam = full >= dbent::kTwoPi ? m_startParam + dbent::kTwoPi
                                       : dbent::normalizeAngle(paramOfAngle(m_ratio, endAngle));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::get(AcGePoint3d& center, AcGeVector3d& unitNormal,
                                   AcGeVector3d& majorAxis, double& radiusRatio, double& startAngle,
                                   double& endAngle) const {
    assertReadEnabled();
    center = m_center;
    unitNormal = m_normal;
    majorAxis = m_major;
    radiusRatio = m_ratio;
    startAngle = angleAtParam(m_startParam);
    endAngle = angleAtParam(m_endParam);
    return Acad::eOk;
}

AcGePoint3d AcDbEllipse::center() const {
    assertReadEnabled();
    return m_center;
}

Acad::ErrorStatus AcDbEllipse::setCenter(const AcGePoint3d& center) {
    assertWriteEnabled();
    m_center = center;
    return Acad::eOk;
}

AcGeVector3d AcDbEllipse::normal() const {
    assertReadEnabled();
    return m_normal;
}

AcGeVector3d AcDbEllipse::majorAxis() const {
    assertReadEnabled();
    return m_major;
}

AcGeVector3d AcDbEllipse::minorAxis() const {
    assertReadEnabled();
    // Normal cross major is the major axis turned a quarter counter-clockwise. Major (4,0,0),
    // normal Z and ratio 0.5 give (0,2,0).
    return m_normal.crossProduct(m_major) * m_ratio;
}

double AcDbEllipse::radiusRatio() const {
    assertReadEnabled();
    return m_ratio;
}

Acad::ErrorStatus AcDbEllipse::setRadiusRatio(double ratio) {
    if (!validRatio(ratio)) return Acad::eInvalidInput;
    assertWriteEnabled();
    // The stored parameters stay, so the angles move: a parameter of about 63.4 degrees is 45
    // degrees at ratio 0.5 and 63.4 at ratio 1.
    m_ratio = ratio > 1.0 ? 1.0 : ratio;
    return Acad::eOk;
}

double AcDbEllipse::angleAtParam(double param) const {
    // atan2 answers between -pi and pi and would lose the full turn, so an end of 2 pi is passed
    // through as it is. paramAtAngle has the same guard.
    if (std::fabs(param - dbent::kTwoPi) < 1e-15) return param;
    return dbent::normalizeAngle(std::atan2(m_ratio * std::sin(param), std::cos(param)));
}

double AcDbEllipse::paramAtAngle(double angle) const {
    if (std::fabs(angle - dbent::kTwoPi) < 1e-15) return angle;
    return dbent::normalizeAngle(paramOfAngle(m_ratio, angle));
}

double AcDbEllipse::startAngle() const {
    assertReadEnabled();
    return angleAtParam(m_startParam);
}

Acad::ErrorStatus AcDbEllipse::setStartAngle(double angle) {
    if (!std::isfinite(angle)) return Acad::eInvalidInput;
    return setStartParam(paramAtAngle(angle));
}

double AcDbEllipse::endAngle() const {
    assertReadEnabled();
    return angleAtParam(m_endParam);
}

Acad::ErrorStatus AcDbEllipse::setEndAngle(double angle) {
    if (!std::isfinite(angle)) return Acad::eInvalidInput;
    return setEndParam(paramAtAngle(angle));
}

double AcDbEllipse::startParam() const {
    assertReadEnabled();
    return m_startParam;
}

Acad::ErrorStatus AcDbEllipse::setStartParam(double param) {
    if (!std::isfinite(param)) return Acad::eInvalidInput;
    assertWriteEnabled();
    // Kept as given, without folding, and the end does not follow. On an ellipse from 0 to 2 pi a
    // start of 1 leaves an arc of about 5.28.
    m_startParam = param;
    return Acad::eOk;
}

double AcDbEllipse::endParam() const {
    assertReadEnabled();
    return m_endParam;
}

Acad::ErrorStatus AcDbEllipse::setEndParam(double param) {
    if (!std::isfinite(param)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_endParam = param;
    return Acad::eOk;
}

double AcDbEllipse::sweep() const {
    const double s = m_endParam - m_startParam;
    // Snaps to exactly 2 pi, since isClosed compares with that value and rounding may leave the
    // difference a little short. An end below the start wraps: 5.5 to 0.5 gives about 1.28.
    if (s >= dbent::kTwoPi - 1e-12) return dbent::kTwoPi;
    return dbent::sweepOf(m_startParam, m_endParam);
}

AcGePoint3d AcDbEllipse::pointAtParam(double t) const {
    const AcGeVector3d minor = m_normal.crossProduct(m_major) * m_ratio;
    return m_center + m_major * std::cos(t) + minor * std::sin(t);
}

Adesk::Boolean AcDbEllipse::isClosed() const {
    assertReadEnabled();
    return sweep() >= dbent::kTwoPi;
}

Acad::ErrorStatus AcDbEllipse::getStartPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    point = pointAtParam(m_startParam);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getEndPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    point = pointAtParam(m_endParam);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getArea(double& area) const {
    assertReadEnabled();
    // The sector of the parameter range, less the triangle to the chord: an affine image of
    // the circular segment.
    const double a = m_major.length(), b = a * m_ratio, t = sweep();
    // For a full turn sin t is 0 and this is pi * a * b. Past half a turn sin t is negative, so
    // the triangle is added instead of taken away.
    area = 0.5 * a * b * (t - std::sin(t));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::dwgOutFields(AcDbDwgFiler* filer) const {
    Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The parameters are filed as stored, not as angles, so reading them back needs no conversion.
    // dwgInFields must keep this order.
    filer->writePoint3d(m_center);
    filer->writeVector3d(m_normal);
    filer->writeVector3d(m_major);
    filer->writeDouble(m_ratio);
    filer->writeDouble(m_startParam);
    filer->writeDouble(m_endParam);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbEllipse::dwgInFields(AcDbDwgFiler* filer) {
    Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    AcGePoint3d center;
    AcGeVector3d normal, major;
    double ratio = 0, p0 = 0, p1 = 0;
    filer->readPoint3d(&center);
    filer->readVector3d(&normal);
    filer->readVector3d(&major);
    filer->readDouble(&ratio);
    filer->readDouble(&p0);
    filer->readDouble(&p1);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // The same tests as in set, made on locals, so that a refused record leaves the fields of this
    // class alone.
    if (!validAxes(normal, major) || !validRatio(ratio) || !std::isfinite(p0) ||
        !std::isfinite(p1)) {
        filer->setFilerStatus(Acad::eDwgObjectImproperlyRead);
        return filer->filerStatus();
    }
    m_center = center;
    m_normal = dbent::safeNormal(normal);
    m_major = major;
    m_ratio = ratio > 1.0 ? 1.0 : ratio;
    m_startParam = p0;
    m_endParam = p1;
    return Acad::eOk;
}

Adesk::Boolean AcDbEllipse::subWorldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    std::vector<AcGePoint3d> pts;
    dbent::tessellateConic(pts, m_center, m_major, m_normal.crossProduct(m_major) * m_ratio,
                           m_startParam, sweep());
    mode->geometry().polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data(), &m_normal);
    return true;
}

Acad::ErrorStatus AcDbEllipse::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    dbent::PlaneMap map;
    if (dbent::mapPlane(xform, m_normal, map) != Acad::eOk) return Acad::eInvalidInput;
    // The images of the axes are conjugate semi-diameters; the principal ones lie at t0.
    const AcGeVector3d a = xform * m_major;
    const AcGeVector3d b = xform * (m_normal.crossProduct(m_major) * m_ratio);
    // The squared length of a cos t + b sin t is greatest where tan 2t = 2ab / (aa - bb); atan2
    // solves this without dividing, so equal axes at right angles give 0. Major (2,0,0) and minor
    // (0,1,0) stretched by 6 in y give b = (0,6,0) and t0 = pi/2: the old minor end becomes the
    // major axis.
    const double t0 = 0.5 * std::atan2(2.0 * a.dotProduct(b), a.dotProduct(a) - b.dotProduct(b));
    AcGeVector3d major = a * std::cos(t0) + b * std::sin(t0);
    AcGeVector3d minor = b * std::cos(t0) - a * std::sin(t0);
    double shift = -t0;  // new parameter = old parameter + shift
    // Rounding can leave two nearly equal axes in the wrong order, which would put the ratio above
    // 1. The swap is a further quarter turn, hence the extra pi / 2 in the shift.
    if (minor.length() > major.length()) {
        const AcGeVector3d m = minor;
        minor = -major;
        major = m;
        shift -= dbent::kPi / 2;
    }
    const double full = sweep();
    double s0 = m_startParam + shift, s1 = m_startParam + shift + full;
    if (major.crossProduct(minor).dotProduct(map.normal) < 0) {
        // Seen from the new normal the piece runs clockwise: negate the parameter.
        const double n0 = -s1, n1 = -s0;
        // Negating turns the range round, so the ends change places too: 0.5 to 2 becomes -2 to
        // -0.5 and still runs upward.
        s0 = n0;
        s1 = n1;
    }
    const double majorLen = major.length();
    // The last refusal stands before the first write to a member, so a failed transform changes
    // nothing.
    if (!(majorLen > 1e-12)) return Acad::eInvalidInput;
    m_center = xform * m_center;
    m_normal = map.normal;
    m_major = major;
    m_ratio = minor.length() / majorLen;
    if (m_ratio > 1.0) m_ratio = 1.0;
    if (full >= dbent::kTwoPi) {
        m_startParam = 0.0;
        m_endParam = dbent::kTwoPi;
        // A full ellipse keeps its canonical range; its start point may move along it.
    } else {
        m_startParam = dbent::normalizeAngle(s0);
        m_endParam = m_startParam + (s1 - s0);
        // Folding may put the end below the start again: a range from -1 to 0.5 is stored as about
        // 5.28 to 0.5, and sweep() still finds 1.5.
        if (m_endParam >= dbent::kTwoPi) m_endParam -= dbent::kTwoPi;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    AcDbExtents e;
    dbent::addConicExtents(e, m_center, m_major, m_normal.crossProduct(m_major) * m_ratio,
                           m_startParam, sweep());
    extents = e;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                                AcDbIntArray&) const {
    assertReadEnabled();
    const AcGeVector3d minor = m_normal.crossProduct(m_major) * m_ratio;
    // subMoveGripPointsAt relies on the centre being index 0; it leaves the ellipse as it is for
    // the axis ends.
    gripPoints.append(m_center);
    gripPoints.append(m_center + m_major);
    gripPoints.append(m_center + minor);
    gripPoints.append(m_center - m_major);
    gripPoints.append(m_center - minor);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                   const AcGeVector3d& offset) {
    assertWriteEnabled();
    for (int i = 0; i < indices.length(); ++i)
        if (indices[i] == 0) m_center += offset;
    return Acad::eOk;
}
