// Hatches: loops (polyline, edge, from objects), pattern, associativity, area, filing,
// drawing, transforms and extents.
#include "AcDbHatch.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "AcDbArc.h"
#include "AcDbCircle.h"
#include "AcDbEllipse.h"
#include "AcDbLine.h"
#include "AcDbPolyline.h"
#include "AcRxClass.h"
#include "DbEntGeom.h"

// Keeps a hatch as loops of 2D geometry in the plane of its normal at one elevation, with pattern
// data and seed points beside them. A loop is either vertices with bulges or a list of edges;
// piecesOf turns both into the same pieces, on which outline, signedArea, the extents and the
// transform check work. Outlines and nesting depths are cached: loopOutlines fills both on demand,
// and code that changes loop geometry must call loopsChanged. Area and solid fill take a loop's
// role, filled, hole or ignored, from its depth and the hatch style.
ACRX_DXF_DEFINE_MEMBERS(AcDbHatch, AcDbEntity, 0, 0, 0, HATCH, AcDb)

AcDbHatchEdge AcDbHatchEdge::line(const AcGePoint2d& a, const AcGePoint2d& b) {
    // Fields that a line does not use keep their initial values. They matter, because operator==
    // compares them as well.
    AcDbHatchEdge e;
    e.type = kLine;
    e.start = a;
    e.end = b;
    return e;
}

AcDbHatchEdge AcDbHatchEdge::arc(const AcGePoint2d& c, double r, double a0, double a1, bool ccw) {
    AcDbHatchEdge e;
    e.type = kCirArc;
    e.center = c;
    e.radius = r;
    e.startAngle = a0;
    e.endAngle = a1;
    e.isCounterClockwise = ccw;
    return e;
}

bool AcDbHatchEdge::operator==(const AcDbHatchEdge& o) const {
    // Compares the stored numbers, not the shape: the same circle given from 0 to 2 pi and from pi
    // to 3 pi counts as two different edges.
    return type == o.type && start == o.start && end == o.end && center == o.center &&
           radius == o.radius && majorAxis == o.majorAxis && minorRatio == o.minorRatio &&
           startAngle == o.startAngle && endAngle == o.endAngle &&
           isCounterClockwise == o.isCounterClockwise;
}

namespace {
// One piece of a loop: a segment, or the conic c + cos t m + sin t n for t from t0 through the
// signed sweep.
struct Piece {
    bool straight = true;
    AcGePoint2d a, b;  // a segment's ends
    AcGePoint2d c;
    AcGeVector2d m, n;
    // The sign of sweep holds the direction: above zero runs counter-clockwise, below zero
    // clockwise.
    double t0 = 0, sweep = 0;
    AcGePoint2d at(double t) const { return c + m * std::cos(t) + n * std::sin(t); }
};

double signedSweep(double a0, double a1, bool ccw) {
    // Going clockwise from a0 to a1 covers the same arc as going counter-clockwise from a1 to a0.
    // From 0 to pi/2 this gives pi/2 counter-clockwise and -3 pi/2 clockwise.
    return ccw ? dbent::sweepOf(a0, a1) : -dbent::sweepOf(a1, a0);
}

bool validEdge(const AcDbHatchEdge& e) {
    // Guards both ways in, appendLoop and fileInLoop. A value outside the three types falls
    // through to false, and a NaN radius, axis or ratio fails its comparison.
    switch (e.type) {
        case AcDbHatchEdge::kLine:
            return true;
        case AcDbHatchEdge::kCirArc:
            return std::isfinite(e.radius) && e.radius > 0 && std::isfinite(e.startAngle) &&
                   std::isfinite(e.endAngle);
        case AcDbHatchEdge::kEllArc:
            return e.majorAxis.length() > 1e-12 && e.minorRatio > 0 && e.minorRatio <= 1.0 &&
                   std::isfinite(e.startAngle) && std::isfinite(e.endAngle);
    }
    return false;
}

// The z part of the 3D cross product: positive when v lies counter-clockwise of u.
double cross2(const AcGeVector2d& u, const AcGeVector2d& v) { return u.x * v.y - u.y * v.x; }
}  // namespace

// Loops as pieces, shared by the outline, the area, the extents and the transform check.
static void piecesOf(bool isPolyline, const std::vector<AcGePoint2d>& vertices,
                     const std::vector<double>& bulges, const std::vector<AcDbHatchEdge>& edges,
                     std::vector<Piece>& out) {
    if (isPolyline) {
        const size_t n = vertices.size();
        for (size_t i = 0; i < n; ++i) {
            const AcGePoint2d& p0 = vertices[i];
            // The modulo joins the last vertex to the first, so a polyline loop comes out closed
            // without a repeated vertex. Callers with an open polyline must drop that last piece.
            const AcGePoint2d& p1 = vertices[(i + 1) % n];
            Piece pc;
            double r = 0;
            // A bulge is the tangent of a quarter of the arc's angle, positive for
            // counter-clockwise. From (0,0) to (2,0) a bulge of 1 is a half circle about (1,0)
            // with radius 1. Without a usable arc the piece stays a straight segment.
            if (dbent::bulgeArc(p0, p1, i < bulges.size() ? bulges[i] : 0.0, pc.c, r, pc.t0,
                                pc.sweep)) {
                pc.straight = false;
                // A circle is written as a conic with two equal axes along x and y, so t is the
                // plain angle and later code needs no separate case for circles.
                pc.m.set(r, 0);
                pc.n.set(0, r);
            } else {
                pc.a = p0;
                pc.b = p1;
            }
            out.push_back(pc);
        }
        return;
    }
    for (const AcDbHatchEdge& e : edges) {
        Piece pc;
        if (e.type == AcDbHatchEdge::kLine) {
            pc.a = e.start;
            pc.b = e.end;
        } else {
            pc.straight = false;
            pc.c = e.center;
            if (e.type == AcDbHatchEdge::kCirArc) {
                pc.m.set(e.radius, 0);
                pc.n.set(0, e.radius);
            } else {
                pc.m = e.majorAxis;
                // The major axis turned a quarter counter-clockwise and shortened by the ratio:
                // (4,0) with ratio 0.5 gives (0,2).
                pc.n = AcGeVector2d(-e.majorAxis.y, e.majorAxis.x) * e.minorRatio;
            }
            // For an elliptical edge these two values serve as the conic's parameter t, not as
            // geometric angles; appendLoop fills them from the ellipse's parameters for that
            // reason.
            pc.t0 = e.startAngle;
            pc.sweep = signedSweep(e.startAngle, e.endAngle, e.isCounterClockwise);
        }
        out.push_back(pc);
    }
}

AcDbHatch::AcDbHatch() = default;
AcDbHatch::~AcDbHatch() = default;

double AcDbHatch::elevation() const {
    assertReadEnabled();
    return m_elevation;
}

Acad::ErrorStatus AcDbHatch::setElevation(double elevation) {
    if (!std::isfinite(elevation)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_elevation = elevation;
    return Acad::eOk;
}

AcGeVector3d AcDbHatch::normal() const {
    assertReadEnabled();
    return m_normal;
}

Acad::ErrorStatus AcDbHatch::setNormal(const AcGeVector3d& normal) {
    if (!(normal.length() > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = dbent::safeNormal(normal);
    return Acad::eOk;
}

int AcDbHatch::numLoops() const {
    assertReadEnabled();
    return static_cast<int>(m_loops.size());
}

Adesk::Int32 AcDbHatch::loopTypeAt(int loopIndex) const {
    assertReadEnabled();
    // There is no error status to return, so a bad index looks the same as a loop of type
    // kDefault. Check against numLoops first where that matters.
    if (loopIndex < 0 || loopIndex >= numLoops()) return kDefault;
    return m_loops[loopIndex].type;
}

Acad::ErrorStatus AcDbHatch::insertLoopAt(int loopIndex, Adesk::Int32 loopType,
                                          const AcGePoint2dArray& vertices,
                                          const AcGeDoubleArray& bulges) {
    // An index equal to the number of loops is allowed and means append, which is how appendLoop
    // uses this method.
    if (loopIndex < 0 || loopIndex > static_cast<int>(m_loops.size())) return Acad::eInvalidIndex;
    // Two vertices are enough, since with bulges they can enclose an area. Bulges come as one per
    // vertex or not at all.
    if (vertices.length() < 2 || (!bulges.isEmpty() && bulges.length() != vertices.length()))
        return Acad::eInvalidInput;
    for (int i = 0; i < bulges.length(); ++i)
        if (!std::isfinite(bulges[i])) return Acad::eInvalidInput;
    assertWriteEnabled();
    Loop loop;
    // The flag is set whatever the caller passed, so that the type agrees with the way the loop is
    // stored.
    loop.type = loopType | kPolyline;
    loop.isPolyline = true;
    loop.vertices.assign(vertices.begin(), vertices.end());
    // Missing bulges are filled with zeros, because filing and transforms index bulges by vertex
    // and count on equal lengths.
    if (bulges.isEmpty())
        loop.bulges.assign(vertices.length(), 0.0);
    else
        loop.bulges.assign(bulges.begin(), bulges.end());
    m_loops.insert(m_loops.begin() + loopIndex, loop);
    loopsChanged();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::appendLoop(Adesk::Int32 loopType, const AcGePoint2dArray& vertices,
                                        const AcGeDoubleArray& bulges) {
    return insertLoopAt(static_cast<int>(m_loops.size()), loopType, vertices, bulges);
}

Acad::ErrorStatus AcDbHatch::appendLoop(Adesk::Int32 loopType,
                                        const std::vector<AcDbHatchEdge>& edges) {
    if (edges.empty()) return Acad::eInvalidInput;
    // Each edge is tested by itself; whether the edges meet end to end is left to the caller.
    for (const AcDbHatchEdge& e : edges)
        if (!validEdge(e)) return Acad::eInvalidInput;
    assertWriteEnabled();
    Loop loop;
    // Clears a polyline flag the caller may have passed, since this loop is stored as edges.
    loop.type = loopType & ~kPolyline;
    loop.edges = edges;
    m_loops.push_back(loop);
    loopsChanged();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::appendLoop(Adesk::Int32 loopType, const AcDbObjectIdArray& dbObjIds) {
    if (dbObjIds.isEmpty()) return Acad::eInvalidInput;
    // Brings world geometry into the hatch plane. The two helpers below keep x and y and drop the
    // height over the plane.
    const AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(m_normal);
    auto plane = [&](const AcGePoint3d& p) {
        const AcGePoint3d q = toPlane * p;
        return AcGePoint2d(q.x, q.y);
    };
    auto planeVec = [&](const AcGeVector3d& v) {
        const AcGeVector3d q = toPlane * v;
        return AcGeVector2d(q.x, q.y);
    };
    // Built aside and added after the last object has been read, so an early return leaves the
    // hatch as it was.
    Loop loop;
    loop.type = loopType;
    std::vector<AcDbHatchEdge> edges;
    for (int i = 0; i < dbObjIds.length(); ++i) {
        AcDbEntity* ent = nullptr;
        Acad::ErrorStatus es = acdbOpenObject(ent, dbObjIds[i], AcDb::kForRead);
        if (es != Acad::eOk) return es;
        bool known = true;
        if (AcDbPolyline* pl = AcDbPolyline::cast(ent)) {
            // An object whose normal points the other way is seen from behind in the hatch plane.
            // Its arcs then turn the other way, so the bulges change sign.
            const bool same = pl->normal().dotProduct(m_normal) > 0;
            std::vector<AcGePoint2d> pts;
            std::vector<double> bulges;
            for (unsigned k = 0; k < pl->numVerts(); ++k) {
                AcGePoint3d p;
                double b = 0;
                if (pl->getPointAt(k, p) != Acad::eOk || pl->getBulgeAt(k, b) != Acad::eOk)
                    continue;
                pts.push_back(plane(p));
                bulges.push_back(same ? b : -b);
            }
            // A polyline on its own keeps its vertex form and counts as closed. Together with
            // other objects it has to be cut into edges, since a loop holds one form or the other.
            if (dbObjIds.length() == 1 && pts.size() >= 2) {
                loop.isPolyline = true;
                loop.type |= kPolyline;
                loop.vertices = pts;
                loop.bulges = bulges;
            } else {
                std::vector<Piece> pieces;
                piecesOf(true, pts, bulges, {}, pieces);
                // piecesOf adds a piece from the last vertex back to the first, which an open
                // polyline does not have.
                if (!pl->isClosed() && !pieces.empty()) pieces.pop_back();
                for (const Piece& pc : pieces) {
                    if (pc.straight) {
                        edges.push_back(AcDbHatchEdge::line(pc.a, pc.b));
                    } else {
                        // For an arc piece m is (r, 0), so its length is the radius. The end angle
                        // is start plus signed sweep, and the sign becomes the direction flag,
                        // from which signedSweep finds the same sweep again.
                        const double r = pc.m.length();
                        edges.push_back(
                            AcDbHatchEdge::arc(pc.c, r, pc.t0, pc.t0 + pc.sweep, pc.sweep > 0));
                    }
                }
            }
        } else if (AcDbCircle* c = AcDbCircle::cast(ent)) {
            // A full circle covers the same curve in either direction, so its normal is not asked
            // for.
            edges.push_back(
                AcDbHatchEdge::arc(plane(c->center()), c->radius(), 0.0, dbent::kTwoPi, true));
        } else if (AcDbArc* a = AcDbArc::cast(ent)) {
            // The arc's own angles count from the x axis of its own plane, which may differ from
            // the hatch's. Projecting the end points and measuring from the projected centre gives
            // angles in the hatch plane.
            AcGePoint3d p0, p1;
            a->getStartPoint(p0);
            a->getEndPoint(p1);
            const AcGePoint2d c2 = plane(a->center());
            const bool ccw = a->normal().dotProduct(m_normal) > 0;
            edges.push_back(AcDbHatchEdge::arc(c2, a->radius(), (plane(p0) - c2).angle(),
                                               (plane(p1) - c2).angle(), ccw));
        } else if (AcDbEllipse* el = AcDbEllipse::cast(ent)) {
            AcDbHatchEdge e;
            e.type = AcDbHatchEdge::kEllArc;
            e.center = plane(el->center());
            e.majorAxis = planeVec(el->majorAxis());
            e.minorRatio = el->radiusRatio();
            e.isCounterClockwise = el->normal().dotProduct(m_normal) > 0;
            // Seen from behind, the minor axis points the other way while the major one stays,
            // which is the same as negating the parameter. A range from 0 to 1 becomes 0 to -1,
            // run clockwise.
            e.startAngle = e.isCounterClockwise ? el->startParam() : -el->startParam();
            e.endAngle = e.isCounterClockwise ? el->endParam() : -el->endParam();
            edges.push_back(e);
        } else if (AcDbLine* l = AcDbLine::cast(ent)) {
            edges.push_back(AcDbHatchEdge::line(plane(l->startPoint()), plane(l->endPoint())));
        } else {
            known = false;
        }
        // Closed before the type is judged, so an object of an unsupported type is not left open
        // by the return below.
        ent->close();
        if (!known) return Acad::eInvalidInput;
    }
    // Objects can be read and still give no edge, such as a polyline without vertices; an empty
    // loop is not stored.
    if (!loop.isPolyline) {
        if (edges.empty()) return Acad::eInvalidInput;
        loop.type &= ~kPolyline;
        loop.edges = edges;
    }
    assertWriteEnabled();
    // The ids are kept in the order given, whether or not the hatch is associative at this moment.
    loop.sources.assign(dbObjIds.begin(), dbObjIds.end());
    m_loops.push_back(loop);
    loopsChanged();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::removeLoopAt(int loopIndex) {
    if (loopIndex < 0 || loopIndex >= static_cast<int>(m_loops.size())) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_loops.erase(m_loops.begin() + loopIndex);
    loopsChanged();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getLoopAt(int loopIndex, Adesk::Int32& loopType,
                                       AcGePoint2dArray& vertices, AcGeDoubleArray& bulges) const {
    assertReadEnabled();
    if (loopIndex < 0 || loopIndex >= static_cast<int>(m_loops.size())) return Acad::eInvalidIndex;
    const Loop& loop = m_loops[loopIndex];
    if (!loop.isPolyline) return Acad::eNotApplicable;
    // The copies are finished before the caller's arguments are touched, so a refused call leaves
    // them alone.
    AcGePoint2dArray v;
    AcGeDoubleArray b;
    for (const AcGePoint2d& p : loop.vertices) v.append(p);
    for (double x : loop.bulges) b.append(x);
    loopType = loop.type;
    vertices = v;
    bulges = b;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getLoopAt(int loopIndex, Adesk::Int32& loopType,
                                       std::vector<AcDbHatchEdge>& edges) const {
    assertReadEnabled();
    if (loopIndex < 0 || loopIndex >= static_cast<int>(m_loops.size())) return Acad::eInvalidIndex;
    const Loop& loop = m_loops[loopIndex];
    if (loop.isPolyline) return Acad::eNotApplicable;
    loopType = loop.type;
    edges = loop.edges;
    return Acad::eOk;
}

bool AcDbHatch::associative() const {
    assertReadEnabled();
    return m_associative;
}

Acad::ErrorStatus AcDbHatch::setAssociative(bool isAssociative) {
    assertWriteEnabled();
    m_associative = isAssociative;
    // Turning this off forgets the source objects of every loop. Turning it on again does not
    // bring them back; they must be given anew through setAssocObjIdsAt.
    if (!isAssociative)
        for (Loop& l : m_loops) l.sources.clear();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getAssocObjIds(AcDbObjectIdArray& dbIds) const {
    assertReadEnabled();
    // Adds to what the array already holds, loop by loop. An object used by two loops appears
    // twice.
    for (const Loop& l : m_loops)
        for (const AcDbObjectId& id : l.sources) dbIds.append(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getAssocObjIdsAt(int loopIndex, AcDbObjectIdArray& dbIds) const {
    assertReadEnabled();
    if (loopIndex < 0 || loopIndex >= static_cast<int>(m_loops.size())) return Acad::eInvalidIndex;
    for (const AcDbObjectId& id : m_loops[loopIndex].sources) dbIds.append(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setAssocObjIdsAt(int loopIndex, const AcDbObjectIdArray& dbIds) {
    if (loopIndex < 0 || loopIndex >= static_cast<int>(m_loops.size())) return Acad::eInvalidIndex;
    assertWriteEnabled();
    // Replaces the ids of this loop and leaves its geometry alone, which is why the cached
    // outlines may stay.
    m_loops[loopIndex].sources.assign(dbIds.begin(), dbIds.end());
    return Acad::eOk;
}

AcDbHatch::HatchPatternType AcDbHatch::patternType() const {
    assertReadEnabled();
    return m_patternType;
}

const ACHAR* AcDbHatch::patternName() const {
    assertReadEnabled();
    // Points into the hatch's own string, so it holds until the name is next changed; copy it to
    // keep it longer.
    return m_patternName.c_str();
}

Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType patType, const ACHAR* patName) {
    // The name must not be empty. dwgInFields refuses an empty one too.
    if (patName == nullptr || *patName == 0) return Acad::eInvalidInput;
    if (patType < kUserDefined || patType > kCustomDefined) return Acad::eInvalidInput;
    assertWriteEnabled();
    // The definition lines are not touched; they change through clearPatternDefinitions and
    // appendPatternDefinition.
    m_patternType = patType;
    m_patternName = patName;
    return Acad::eOk;
}

bool AcDbHatch::isSolidFill() const {
    assertReadEnabled();
    // The length test makes the five lookups below valid and rules out longer names: "Solid"
    // matches and "SOLID2" does not.
    if (m_patternName.size() != 5) return false;
    for (size_t i = 0; i < 5; ++i)
        if (towupper(m_patternName[i]) != L"SOLID"[i]) return false;
    return true;
}

double AcDbHatch::patternAngle() const {
    assertReadEnabled();
    return m_patternAngle;
}

Acad::ErrorStatus AcDbHatch::setPatternAngle(double angle) {
    if (!std::isfinite(angle)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_patternAngle = dbent::normalizeAngle(angle);
    return Acad::eOk;
}

double AcDbHatch::patternScale() const {
    assertReadEnabled();
    return m_patternScale;
}

Acad::ErrorStatus AcDbHatch::setPatternScale(double scale) {
    // Zero is refused along with negative values, and the comparison turns NaN away as well.
    if (!(std::isfinite(scale) && scale > 0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_patternScale = scale;
    return Acad::eOk;
}

double AcDbHatch::patternSpace() const {
    assertReadEnabled();
    return m_patternSpace;
}

Acad::ErrorStatus AcDbHatch::setPatternSpace(double space) {
    if (!(std::isfinite(space) && space > 0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_patternSpace = space;
    return Acad::eOk;
}

bool AcDbHatch::patternDouble() const {
    assertReadEnabled();
    return m_patternDouble;
}

Acad::ErrorStatus AcDbHatch::setPatternDouble(bool isDouble) {
    assertWriteEnabled();
    m_patternDouble = isDouble;
    return Acad::eOk;
}

AcDbHatch::HatchStyle AcDbHatch::hatchStyle() const {
    assertReadEnabled();
    return m_style;
}

Acad::ErrorStatus AcDbHatch::setHatchStyle(HatchStyle style) {
    if (style < kNormal || style > kIgnore) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_style = style;
    return Acad::eOk;
}

int AcDbHatch::numPatternDefinitions() const {
    assertReadEnabled();
    return static_cast<int>(m_patternLines.size());
}

Acad::ErrorStatus AcDbHatch::getPatternDefinitionAt(int index, double& angle, double& baseX,
                                                    double& baseY, double& offsetX, double& offsetY,
                                                    AcGeDoubleArray& dashes) const {
    assertReadEnabled();
    if (index < 0 || index >= static_cast<int>(m_patternLines.size())) return Acad::eInvalidIndex;
    const PatternLine& p = m_patternLines[index];
    angle = p.angle;
    baseX = p.baseX;
    baseY = p.baseY;
    offsetX = p.offsetX;
    offsetY = p.offsetY;
    AcGeDoubleArray d;
    for (double x : p.dashes) d.append(x);
    dashes = d;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::appendPatternDefinition(double angle, double baseX, double baseY,
                                                     double offsetX, double offsetY,
                                                     const AcGeDoubleArray& dashes) {
    assertWriteEnabled();
    // The braces fill the fields by position, so their order must follow the declaration of
    // PatternLine.
    PatternLine p{angle, baseX, baseY, offsetX, offsetY, {}};
    p.dashes.assign(dashes.begin(), dashes.end());
    m_patternLines.push_back(p);
    return Acad::eOk;
}

void AcDbHatch::clearPatternDefinitions() {
    assertWriteEnabled();
    m_patternLines.clear();
}

int AcDbHatch::numSeedPoints() const {
    assertReadEnabled();
    return static_cast<int>(m_seeds.size());
}

const AcGePoint2d& AcDbHatch::getSeedPointAt(int index) const {
    assertReadEnabled();
    // The method returns a reference, so a bad index needs a point that outlives the call. A
    // reference to a real seed holds until the list next changes, for instance through
    // appendSeedPoint.
    static const AcGePoint2d none;
    return index >= 0 && index < static_cast<int>(m_seeds.size()) ? m_seeds[index] : none;
}

Acad::ErrorStatus AcDbHatch::appendSeedPoint(const AcGePoint2d& point) {
    assertWriteEnabled();
    m_seeds.push_back(point);
    return Acad::eOk;
}

std::vector<AcGePoint2d> AcDbHatch::outline(const Loop& loop) {
    std::vector<Piece> pieces;
    piecesOf(loop.isPolyline, loop.vertices, loop.bulges, loop.edges, pieces);
    std::vector<AcGePoint2d> out;
    for (const Piece& pc : pieces) {
        if (pc.straight) {
            // Where two pieces meet, the shared point goes in once; it is added again when the
            // pieces do not join.
            if (out.empty() || !(out.back() == pc.a)) out.push_back(pc.a);
            out.push_back(pc.b);
            continue;
        }
        // Steps of at most 5 degrees. A sweep of 0.5 is about 5.7 such steps, so it is cut into 6
        // and gives 7 points. A negative sweep is counted by its size, and the points still follow
        // its direction.
        int n = static_cast<int>(std::ceil(std::fabs(pc.sweep) / (dbent::kPi / 36.0)));
        if (n < 1) n = 1;
        for (int i = 0; i <= n; ++i) {
            const AcGePoint2d p = pc.at(pc.t0 + pc.sweep * i / n);
            if (i == 0 && !out.empty() && out.back() == p) continue;
            out.push_back(p);
        }
    }
    // The ring is stored open. Users either wrap round to the first point or add it again
    // themselves.
    if (out.size() > 1 && out.front() == out.back()) out.pop_back();
    return out;
}

double AcDbHatch::signedArea(const Loop& loop) {
    // Green's theorem piece by piece: exact for segments, circular and elliptical arcs.
    std::vector<Piece> pieces;
    piecesOf(loop.isPolyline, loop.vertices, loop.bulges, loop.edges, pieces);
    double twice = 0;
    for (const Piece& pc : pieces) {
        if (pc.straight) {
            // Twice the signed area of the triangle from the origin to this segment, positive when
            // it runs counter-clockwise. Over a closed loop the parts outside cancel.
            twice += pc.a.x * pc.b.y - pc.b.x * pc.a.y;
            continue;
        }
        const AcGePoint2d p0 = pc.at(pc.t0), p1 = pc.at(pc.t0 + pc.sweep);
        // The integral of x dy - y dx along the conic: the centre's share depends on the end
        // points alone, and the axes add their cross product times the sweep. A full circle of
        // radius 2 about (3,0) has equal ends, so twice is 4 * 2 pi and the area about 12.57.
        twice += pc.c.x * (p1.y - p0.y) - pc.c.y * (p1.x - p0.x) + cross2(pc.m, pc.n) * pc.sweep;
    }
    return twice / 2.0;
}

Acad::ErrorStatus AcDbHatch::evaluateHatch(bool) {
    assertWriteEnabled();
    if (m_loops.empty()) return Acad::eAmbiguousInput;
    // Catches loops that enclose nothing, such as two vertices without bulges, whose two segments
    // cancel exactly.
    for (const Loop& l : m_loops)
        if (std::fabs(signedArea(l)) < 1e-20) return Acad::eDegenerateGeometry;
    return Acad::eOk;
}

static bool insidePolygon(const AcGePoint2d& p, const std::vector<AcGePoint2d>& poly) {
    bool inside = false;
    // Even-odd test with a ray towards +x; j trails i by one and starts at the last point to take
    // in the closing side. An empty polygon skips the loop, so the wrapped value of j is not used.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const AcGePoint2d& a = poly[i];
        const AcGePoint2d& b = poly[j];
        // One end counts as above and the other as not above, so a vertex at the height of p is
        // not counted twice. It also leaves out level sides, whose b.y - a.y would be a division
        // by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// How many other loops hold each loop (by its first point).
static std::vector<int> nestingDepths(const std::vector<std::vector<AcGePoint2d>>& outlines) {
    std::vector<int> depth(outlines.size(), 0);
    for (size_t i = 0; i < outlines.size(); ++i) {
        // Testing a single point is enough as long as loops do not cross. Three squares inside one
        // another get the depths 0, 1 and 2.
        if (outlines[i].empty()) continue;
        for (size_t j = 0; j < outlines.size(); ++j)
            if (j != i && outlines[j].size() >= 3 && insidePolygon(outlines[i][0], outlines[j]))
                ++depth[i];
    }
    return depth;
}

// Whether a loop at this depth counts under the style: filled (+1), a hole (-1) or not (0).
static int roleOf(AcDbHatch::HatchStyle style, int depth) {
    // Under the remaining style roles alternate by depth: 1, -1, 1 and so on. kOuter stops after
    // the first holes, and kIgnore keeps the outermost loops alone.
    if (style == AcDbHatch::kIgnore && depth > 0) return 0;
    if (style == AcDbHatch::kOuter && depth > 1) return 0;
    return depth % 2 == 0 ? 1 : -1;
}

Acad::ErrorStatus AcDbHatch::getArea(double& area) const {
    assertReadEnabled();
    if (m_loops.empty()) return Acad::eAmbiguousInput;
    // This call must come before m_depths is read, since it brings both caches up to date.
    const std::vector<std::vector<AcGePoint2d>>& outlines = loopOutlines();
    const std::vector<int>& depth = m_depths;
    double sum = 0;
    // Outlines decide the roles, but the area comes from the exact pieces. Its size is taken
    // because loops may run either way. Squares of side 10, 4 and 2 inside one another give 100 -
    // 16 + 4 = 88 under kNormal, 84 under kOuter and 100 under kIgnore.
    for (size_t i = 0; i < m_loops.size(); ++i)
        if (!outlines[i].empty())
            sum += roleOf(m_style, depth[i]) * std::fabs(signedArea(m_loops[i]));
    area = std::fabs(sum);
    return Acad::eOk;
}

const std::vector<std::vector<AcGePoint2d>>& AcDbHatch::loopOutlines() const {
    // Outlines and depths are filled together and share this one flag. The returned reference
    // shows the cache itself, so do not hold it across a change of loops.
    if (!m_outlinesKnown) {
        m_outlines.clear();
        for (const Loop& l : m_loops) m_outlines.push_back(outline(l));
        m_depths = nestingDepths(m_outlines);
        m_outlinesKnown = true;
    }
    return m_outlines;
}

void AcDbHatch::loopsChanged() {
    // Called by each method that adds, removes, reads in or transforms loops. Without it, area and
    // drawing would go on using the old outlines.
    m_outlinesKnown = false;
    m_outlines.clear();
    m_depths.clear();
}

AcGePoint3d AcDbHatch::toWorld(const AcGeMatrix3d& planeToWorld, const AcGePoint2d& p) const {
    // The caller passes the matrix so that it is built once for many points. It must belong to the
    // normal that m_elevation goes with.
    return planeToWorld * AcGePoint3d(p.x, p.y, m_elevation);
}

void AcDbHatch::fileOutLoop(AcDbDwgFiler* f, const Loop& loop) {
    f->writeInt32(loop.type);
    f->writeBool(loop.isPolyline);
    if (loop.isPolyline) {
        f->writeInt32(static_cast<Adesk::Int32>(loop.vertices.size()));
        // Vertex and bulge go out in pairs under a single count, which relies on the two lists
        // being equally long.
        for (size_t i = 0; i < loop.vertices.size(); ++i) {
            f->writePoint2d(loop.vertices[i]);
            f->writeDouble(loop.bulges[i]);
        }
    } else {
        f->writeInt32(static_cast<Adesk::Int32>(loop.edges.size()));
        for (const AcDbHatchEdge& e : loop.edges) {
            // The type goes first, because it tells fileInLoop which fields follow.
            f->writeInt16(static_cast<Adesk::Int16>(e.type));
            if (e.type == AcDbHatchEdge::kLine) {
                f->writePoint2d(e.start);
                f->writePoint2d(e.end);
                continue;
            }
            f->writePoint2d(e.center);
            if (e.type == AcDbHatchEdge::kCirArc) {
                f->writeDouble(e.radius);
            } else {
                f->writeVector2d(e.majorAxis);
                f->writeDouble(e.minorRatio);
            }
            f->writeDouble(e.startAngle);
            f->writeDouble(e.endAngle);
            f->writeBool(e.isCounterClockwise);
        }
    }
    f->writeInt32(static_cast<Adesk::Int32>(loop.sources.size()));
    // Soft pointers refer to the boundary objects without owning them.
    for (const AcDbObjectId& id : loop.sources) f->writeSoftPointerId(id);
}

bool AcDbHatch::fileInLoop(AcDbDwgFiler* f, Loop& loop) {
    Adesk::Int32 count = 0;
    f->readInt32(&loop.type);
    f->readBool(&loop.isPolyline);
    // The count comes from the data, so no storage is set aside for it; the lists grow item by
    // item, and a failed read ends the loop.
    if (f->readInt32(&count) != Acad::eOk || count < 0) return false;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        if (loop.isPolyline) {
            AcGePoint2d p;
            double b = 0;
            f->readPoint2d(&p);
            if (f->readDouble(&b) != Acad::eOk) return false;
            loop.vertices.push_back(p);
            loop.bulges.push_back(b);
            continue;
        }
        AcDbHatchEdge e;
        Adesk::Int16 type = 0;
        if (f->readInt16(&type) != Acad::eOk) return false;
        // Checked before the cast, as the value decides which fields are read next. The range test
        // relies on the three edge types being numbered in a row.
        if (type < AcDbHatchEdge::kLine || type > AcDbHatchEdge::kEllArc) return false;
        e.type = static_cast<AcDbHatchEdge::Type>(type);
        if (e.type == AcDbHatchEdge::kLine) {
            f->readPoint2d(&e.start);
            f->readPoint2d(&e.end);
        } else {
            f->readPoint2d(&e.center);
            if (e.type == AcDbHatchEdge::kCirArc) {
                f->readDouble(&e.radius);
            } else {
                f->readVector2d(&e.majorAxis);
                f->readDouble(&e.minorRatio);
            }
            f->readDouble(&e.startAngle);
            f->readDouble(&e.endAngle);
            f->readBool(&e.isCounterClockwise);
        }
        // Edges from a file must pass the same test as those given to appendLoop, so later code
        // can count on a usable radius, axis and ratio.
        if (f->filerStatus() != Acad::eOk || !validEdge(e)) return false;
        loop.edges.push_back(e);
    }
    if (f->readInt32(&count) != Acad::eOk || count < 0) return false;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcDbSoftPointerId id;
        if (f->readSoftPointerId(&id) != Acad::eOk) return false;
        loop.sources.push_back(id);
    }
    return f->filerStatus() == Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::dwgOutFields(AcDbDwgFiler* filer) const {
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The order from here on is the file layout, and dwgInFields follows it step by step. Lists
    // are preceded by their length.
    filer->writeDouble(m_elevation);
    filer->writeVector3d(m_normal);
    filer->writeInt32(static_cast<Adesk::Int32>(m_loops.size()));
    for (const Loop& l : m_loops) fileOutLoop(filer, l);
    filer->writeBool(m_associative);
    filer->writeInt16(static_cast<Adesk::Int16>(m_patternType));
    filer->writeString(m_patternName.c_str());
    filer->writeDouble(m_patternAngle);
    filer->writeDouble(m_patternScale);
    filer->writeDouble(m_patternSpace);
    filer->writeBool(m_patternDouble);
    filer->writeInt16(static_cast<Adesk::Int16>(m_style));
    filer->writeInt32(static_cast<Adesk::Int32>(m_patternLines.size()));
    for (const PatternLine& p : m_patternLines) {
        filer->writeDouble(p.angle);
        filer->writeDouble(p.baseX);
        filer->writeDouble(p.baseY);
        filer->writeDouble(p.offsetX);
        filer->writeDouble(p.offsetY);
        filer->writeInt32(static_cast<Adesk::Int32>(p.dashes.size()));
        for (double d : p.dashes) filer->writeDouble(d);
    }
    filer->writeInt32(static_cast<Adesk::Int32>(m_seeds.size()));
    for (const AcGePoint2d& s : m_seeds) filer->writePoint2d(s);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbHatch::dwgInFields(AcDbDwgFiler* filer) {
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    // Keeps an error the filer already reports and sets one where the data could be read but makes
    // no sense, so the answer is not eOk in either case.
    auto fail = [filer]() {
        if (filer->filerStatus() == Acad::eOk)
            filer->setFilerStatus(Acad::eDwgObjectImproperlyRead);
        return filer->filerStatus();
    };
    double elevation = 0;
    AcGeVector3d normal;
    Adesk::Int32 count = 0;
    filer->readDouble(&elevation);
    filer->readVector3d(&normal);
    if (filer->readInt32(&count) != Acad::eOk || count < 0) return fail();
    // Every count ends at the first item the data does not hold.
    std::vector<Loop> loops;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        Loop l;
        if (!fileInLoop(filer, l)) return fail();
        loops.push_back(l);
    }
    bool associative = false, isDouble = false;
    Adesk::Int16 patType = 0, style = 0;
    AcString name;
    double angle = 0, scale = 0, space = 0;
    filer->readBool(&associative);
    filer->readInt16(&patType);
    filer->readString(name);
    filer->readDouble(&angle);
    filer->readDouble(&scale);
    filer->readDouble(&space);
    filer->readBool(&isDouble);
    filer->readInt16(&style);
    if (filer->readInt32(&count) != Acad::eOk || count < 0) return fail();
    std::vector<PatternLine> lines;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        PatternLine p;
        Adesk::Int32 dashes = 0;
        filer->readDouble(&p.angle);
        filer->readDouble(&p.baseX);
        filer->readDouble(&p.baseY);
        filer->readDouble(&p.offsetX);
        filer->readDouble(&p.offsetY);
        if (filer->readInt32(&dashes) != Acad::eOk || dashes < 0) return fail();
        for (Adesk::Int32 k = 0; k < dashes; ++k) {
            double d = 0;
            if (filer->readDouble(&d) != Acad::eOk) return fail();
            p.dashes.push_back(d);
        }
        lines.push_back(p);
    }
    if (filer->readInt32(&count) != Acad::eOk || count < 0) return fail();
    std::vector<AcGePoint2d> seeds;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcGePoint2d s;
        if (filer->readPoint2d(&s) != Acad::eOk) return fail();
        seeds.push_back(s);
    }
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // The enum values are tested while still plain integers, ahead of the casts below.
    if (patType < kUserDefined || patType > kCustomDefined || style < kNormal || style > kIgnore ||
        name.isEmpty())
        return fail();
    // No refusal comes after this point. Until here everything went into locals, so bad data
    // leaves the hatch's own fields unchanged.
    m_elevation = elevation;
    m_normal = dbent::safeNormal(normal);
    m_loops.swap(loops);
    // The cached outlines still describe the loops that were swapped out.
    loopsChanged();
    m_associative = associative;
    m_patternType = static_cast<HatchPatternType>(patType);
    m_patternName = name.str();
    m_patternAngle = angle;
    m_patternScale = scale;
    m_patternSpace = space;
    m_patternDouble = isDouble;
    m_style = static_cast<HatchStyle>(style);
    m_patternLines.swap(lines);
    m_seeds.swap(seeds);
    return Acad::eOk;
}

static double polygonArea(const std::vector<AcGePoint2d>& p) {
    double twice = 0;
    // Signed area of the outline as a plain polygon. Drawing needs it just for the direction,
    // positive meaning counter-clockwise. With no points the loop does not run, so the modulo by
    // zero is not reached.
    for (size_t i = 0; i < p.size(); ++i) {
        const AcGePoint2d& a = p[i];
        const AcGePoint2d& b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

Adesk::Boolean AcDbHatch::subWorldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    const std::vector<std::vector<AcGePoint2d>>& outlines = loopOutlines();
    // The plane's matrix once for every point of every loop.
    const AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(m_normal);
    auto world = [this, &toW](const std::vector<AcGePoint2d>& pts2) {
        std::vector<AcGePoint3d> pts;
        pts.reserve(pts2.size() + 1);
        for (const AcGePoint2d& p : pts2) pts.push_back(toWorld(toW, p));
        return pts;
    };
    if (!isSolidFill()) {
        for (const std::vector<AcGePoint2d>& o : outlines) {
            if (o.size() < 2) continue;
            std::vector<AcGePoint3d> pts = world(o);
            // A polyline does not close itself, and the outline leaves out the repeated first
            // point.
            pts.push_back(pts.front());
            mode->geometry().polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data(),
                                      &m_normal);
        }
        return true;
    }
    AcGiSubEntityTraits& traits = mode->subEntityTraits();
    // The fill type belongs to the drawing context, not to this hatch, so it is remembered here
    // and put back after the last polygon.
    const AcGiFillType before = traits.fillType();
    traits.setFillType(kAcGiFillAlways);
    const std::vector<int>& depth = m_depths;
    for (size_t i = 0; i < outlines.size(); ++i) {
        // Loops with the role of a hole are drawn as part of the loop around them, and ignored
        // ones are left out.
        if (outlines[i].size() < 2 || roleOf(m_style, depth[i]) != 1) continue;
        // One polygon per filled loop, its holes joined to it by slits there and back, so
        // that a single polygon shows them as holes: the loop counter-clockwise, the holes
        // clockwise.
        std::vector<AcGePoint2d> ring = outlines[i];
        if (polygonArea(ring) < 0) std::reverse(ring.begin(), ring.end());
        const AcGePoint2d anchor = ring.front();
        for (size_t j = 0; j < outlines.size(); ++j) {
            // Takes holes exactly one level deeper. What lies deeper still is an island inside a
            // hole and gets its own polygon.
            if (j == i || depth[j] != depth[i] + 1 || roleOf(m_style, depth[j]) != -1) continue;
            // The depth alone does not tell whose hole it is: two separate filled loops may each
            // have holes at this depth.
            if (outlines[j].size() < 3 || !insidePolygon(outlines[j][0], outlines[i])) continue;
            std::vector<AcGePoint2d> hole = outlines[j];
            if (polygonArea(hole) > 0) std::reverse(hole.begin(), hole.end());
            // From the anchor across to the hole, round it, and back to the hole's first point;
            // the next anchor makes the way back. A ring A B C D with a hole e f g becomes A B C D
            // A e f g e A.
            ring.push_back(anchor);
            ring.insert(ring.end(), hole.begin(), hole.end());
            ring.push_back(hole.front());
        }
        // Completes the last slit. A ring that took in no hole has kept its size and needs no
        // extra point.
        if (ring.size() != outlines[i].size()) ring.push_back(anchor);
        const std::vector<AcGePoint3d> pts = world(ring);
        mode->geometry().polygon(static_cast<Adesk::UInt32>(pts.size()), pts.data());
    }
    traits.setFillType(before);
    return true;
}

Acad::ErrorStatus AcDbHatch::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    dbent::PlaneMap map;
    if (dbent::mapPlane(xform, m_normal, map) != Acad::eOk) return Acad::eInvalidInput;
    // A bulge or a circular edge cannot describe a stretched arc, so loops with curved pieces are
    // refused and straight ones may pass. The test runs over every loop before the first is
    // changed.
    if (!map.uniform) {
        for (const Loop& l : m_loops) {
            std::vector<Piece> pieces;
            piecesOf(l.isPolyline, l.vertices, l.bulges, l.edges, pieces);
            for (const Piece& pc : pieces)
                if (!pc.straight) return Acad::eCannotScaleNonUniformly;
        }
    }
    // Two planes are in play: points leave through the old normal's plane and come back in the new
    // one. Both matrices are therefore made before m_normal changes.
    const AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(map.normal);
    const AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(m_normal);
    // From plane to world, through the transform, and into the new plane. toWorld reads
    // m_elevation, so that field must keep its old value until the last point is mapped.
    auto mapPoint = [&](const AcGePoint2d& p) {
        const AcGePoint3d q = toPlane * (xform * toWorld(toW, p));
        return AcGePoint2d(q.x, q.y);
    };
    auto mapVector = [&](const AcGeVector2d& v) {
        const AcGeVector3d q = toPlane * (xform * (toW * AcGeVector3d(v.x, v.y, 0)));
        return AcGeVector2d(q.x, q.y);
    };
    // The points of a plane share one height, so mapping the plane's origin is enough to find the
    // new elevation.
    const double elevation = (toPlane * (xform * toWorld(toW, AcGePoint2d(0, 0)))).z;
    for (Loop& l : m_loops) {
        for (size_t i = 0; i < l.vertices.size(); ++i) {
            l.vertices[i] = mapPoint(l.vertices[i]);
            // A mirrored loop turns the other way, so its arcs must bend to the other side of
            // their chords.
            if (map.mirrored) l.bulges[i] = -l.bulges[i];
        }
        for (AcDbHatchEdge& e : l.edges) {
            if (e.type == AcDbHatchEdge::kLine) {
                e.start = mapPoint(e.start);
                e.end = mapPoint(e.end);
            } else if (e.type == AcDbHatchEdge::kCirArc) {
                const AcGePoint2d c = mapPoint(e.center);
                // The directions to the arc's ends are mapped as vectors, so a move does not
                // disturb them; angle() ignores their length, which leaves the scale to the
                // radius.
                const AcGeVector2d v0 =
                    mapVector(AcGeVector2d(std::cos(e.startAngle), std::sin(e.startAngle)));
                const AcGeVector2d v1 =
                    mapVector(AcGeVector2d(std::cos(e.endAngle), std::sin(e.endAngle)));
                // Taken before the angles are overwritten. The two ends of a full circle map to
                // the same direction, so the full turn has to be remembered and added back as 2
                // pi.
                const double full =
                    std::fabs(signedSweep(e.startAngle, e.endAngle, e.isCounterClockwise));
                e.center = c;
                e.radius *= map.scale;
                e.startAngle = v0.angle();
                e.endAngle = full >= dbent::kTwoPi ? e.startAngle + dbent::kTwoPi : v1.angle();
                if (map.mirrored) e.isCounterClockwise = !e.isCounterClockwise;
            } else {
                e.center = mapPoint(e.center);
                e.majorAxis = mapVector(e.majorAxis);
                // The parameters count from the major axis, which has been mapped already, so a
                // turn needs no correction. A mirror reverses the counting: 0.5 to 2 becomes -0.5
                // to -2, run the other way.
                if (map.mirrored) {
                    e.startAngle = -e.startAngle;
                    e.endAngle = -e.endAngle;
                    e.isCounterClockwise = !e.isCounterClockwise;
                }
            }
        }
    }
    // Seed points are plane coordinates like the vertices and would be left behind in the old
    // plane.
    for (AcGePoint2d& s : m_seeds) s = mapPoint(s);
    m_patternAngle = dbent::normalizeAngle(m_patternAngle + mapVector(AcGeVector2d(1, 0)).angle());
    m_patternScale *= map.scale;
    loopsChanged();
    // Elevation and normal come last, since the helpers above work with the old plane.
    m_elevation = elevation;
    m_normal = map.normal;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    AcDbExtents e;
    const AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(m_normal);
    // The z is 0 and not the elevation, because these are directions from the centre, and toWorld
    // has already lifted the centre.
    auto vec = [&](const AcGeVector2d& v) { return toW * AcGeVector3d(v.x, v.y, 0); };
    for (const Loop& l : m_loops) {
        std::vector<Piece> pieces;
        piecesOf(l.isPolyline, l.vertices, l.bulges, l.edges, pieces);
        for (const Piece& pc : pieces) {
            if (pc.straight) {
                e.addPoint(toWorld(toW, pc.a));
                e.addPoint(toWorld(toW, pc.b));
            } else {
                // addConicExtents gets a start and a sweep that is not negative, so a clockwise
                // piece is entered from its far end. A start of pi with sweep -pi/2 becomes pi/2
                // with sweep pi/2, the same arc.
                const double t0 = pc.sweep >= 0 ? pc.t0 : pc.t0 + pc.sweep;
                dbent::addConicExtents(e, toWorld(toW, pc.c), vec(pc.m), vec(pc.n), t0,
                                       std::fabs(pc.sweep));
            }
        }
    }
    // A hatch without loops has added no point. The caller's extents are then left as they were.
    if (!e.isValidExtents()) return Acad::eInvalidExtents;
    extents = e;
    return Acad::eOk;
}
