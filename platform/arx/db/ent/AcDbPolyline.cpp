// Lightweight polylines: vertices, filing, drawing, transforms, explode, extents and area.
#include "AcDbPolyline.h"

#include <cmath>

#include "AcDbArc.h"
#include "AcDbLine.h"
#include "AcRxClass.h"
#include "DbEntGeom.h"

// Keeps a polyline as flat 2D vertices with one elevation and one normal, and turns them into
// world geometry on demand through toWorld. A vertex carries the bulge and widths of the segment
// that leaves it, so the drawing, exploding and extents code walks numSegments() and pairs vertex
// i with (i + 1) % n. In that walk dbent::bulgeArc decides whether a segment is an arc or a line.
// Plain edits change the plane data, while subTransformBy replaces vertices, elevation and normal
// together. Setters that return an error test their input before assertWriteEnabled, so a refused
// value changes nothing.
ACRX_DXF_DEFINE_MEMBERS(AcDbPolyline, AcDbCurve, 0, 0, 0, LWPOLYLINE, AcDb)

AcDbPolyline::AcDbPolyline() = default;
// Reserves room and adds no vertices: numVerts() stays 0 until addVertexAt is called.
AcDbPolyline::AcDbPolyline(unsigned int num_verts) { m_vertices.reserve(num_verts); }
AcDbPolyline::~AcDbPolyline() = default;

unsigned int AcDbPolyline::numVerts() const {
    assertReadEnabled();
    return static_cast<unsigned>(m_vertices.size());
}

// Inserting shifts the later vertices up by one and leaves their bulges and widths with them. The
// vertex before the new one keeps its bulge, which now shapes the shorter segment that ends at pt.
Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& pt, double bulge,
                                            double startWidth, double endWidth) {
    // With 3 vertices, index 3 appends and index 4 is refused.
    if (index > m_vertices.size()) return Acad::eInvalidIndex;
    if (!std::isfinite(bulge) || !std::isfinite(pt.x) || !std::isfinite(pt.y))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    Vertex v;
    v.pt = pt;
    v.bulge = bulge;
    // The constant width is copied in now, not looked up later, so a vertex keeps it until
    // setConstantWidth or setWidthsAt writes over it. Start and end are resolved separately, so
    // one may be given and the other defaulted.
    v.startWidth = startWidth < 0 ? m_constantWidth : startWidth;
    v.endWidth = endWidth < 0 ? m_constantWidth : endWidth;
    m_vertices.insert(m_vertices.begin() + index, v);
    return Acad::eOk;
}

// The segment that left the removed vertex goes with it. The previous vertex keeps its bulge and
// widths, which now apply to the segment reaching the next remaining vertex.
Acad::ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index) {
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_vertices.erase(m_vertices.begin() + index);
    return Acad::eOk;
}

// It can shorten the list but does not lengthen it: with 5 vertices and reuse set, 3 keeps the
// first three and 8 leaves all five. The closed flag, widths, elevation and normal are untouched.
Acad::ErrorStatus AcDbPolyline::reset(Adesk::Boolean reuse, unsigned int numVerts) {
    assertWriteEnabled();
    if (!reuse)
        m_vertices.clear();
    else if (numVerts < m_vertices.size())
        m_vertices.resize(numVerts);
    return Acad::eOk;
}

AcGePoint3d AcDbPolyline::toWorld(const AcGePoint2d& p) const {
    return toWorld(AcGeMatrix3d::planeToWorld(m_normal), p);
}

// The elevation serves as the z coordinate in plane axes, so the matrix places the point and lifts
// it along the normal in one step. It reads m_elevation, so that member must still hold the value
// that belongs to planeToWorld.
AcGePoint3d AcDbPolyline::toWorld(const AcGeMatrix3d& planeToWorld, const AcGePoint2d& p) const {
    return planeToWorld * AcGePoint3d(p.x, p.y, m_elevation);
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& pt) const {
    assertReadEnabled();
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    pt = toWorld(m_vertices[index].pt);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint2d& pt) const {
    assertReadEnabled();
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    pt = m_vertices[index].pt;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setPointAt(unsigned int index, const AcGePoint2d& pt) {
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_vertices[index].pt = pt;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const {
    assertReadEnabled();
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    bulge = m_vertices[index].bulge;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int index, double bulge) {
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    if (!std::isfinite(bulge)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_vertices[index].bulge = bulge;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned int index, double& startWidth,
                                            double& endWidth) const {
    assertReadEnabled();
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    startWidth = m_vertices[index].startWidth;
    endWidth = m_vertices[index].endWidth;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned int index, double startWidth,
                                            double endWidth) {
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    // Written as a negated >= so that NaN, which fails every comparison, is refused along with
    // negative widths.
    if (!(startWidth >= 0) || !(endWidth >= 0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_vertices[index].startWidth = startWidth;
    m_vertices[index].endWidth = endWidth;
    return Acad::eOk;
}

bool AcDbPolyline::hasBulges() const {
    assertReadEnabled();
    for (const Vertex& v : m_vertices)
        if (v.bulge != 0) return true;
    return false;
}

bool AcDbPolyline::hasWidth() const {
    assertReadEnabled();
    for (const Vertex& v : m_vertices)
        if (v.startWidth != 0 || v.endWidth != 0) return true;
    return false;
}

Adesk::Boolean AcDbPolyline::isClosed() const {
    assertReadEnabled();
    return m_closed;
}

void AcDbPolyline::setClosed(Adesk::Boolean closed) {
    assertWriteEnabled();
    m_closed = closed;
}

Adesk::Boolean AcDbPolyline::hasPlinegen() const {
    assertReadEnabled();
    return m_plinegen;
}

void AcDbPolyline::setPlinegen(Adesk::Boolean plinegen) {
    assertWriteEnabled();
    m_plinegen = plinegen;
}

// Compares the stored widths exactly with m_constantWidth. With no vertices the loop finds no
// difference and the constant width is returned.
Acad::ErrorStatus AcDbPolyline::getConstantWidth(double& width) const {
    assertReadEnabled();
    for (const Vertex& v : m_vertices)
        if (v.startWidth != m_constantWidth || v.endWidth != m_constantWidth)
            return Acad::eNotApplicable;
    width = m_constantWidth;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setConstantWidth(double width) {
    if (!(width >= 0) || !std::isfinite(width)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_constantWidth = width;
    // Vertices hold their own widths, so the new value has to be written into each one as well as
    // kept for vertices added later.
    for (Vertex& v : m_vertices) v.startWidth = v.endWidth = width;
    return Acad::eOk;
}

double AcDbPolyline::elevation() const {
    assertReadEnabled();
    return m_elevation;
}

void AcDbPolyline::setElevation(double elevation) {
    assertWriteEnabled();
    // There is no status to return, so a NaN or infinite elevation is dropped and the old one
    // stays.
    if (std::isfinite(elevation)) m_elevation = elevation;
}

double AcDbPolyline::thickness() const {
    assertReadEnabled();
    return m_thickness;
}

Acad::ErrorStatus AcDbPolyline::setThickness(double thickness) {
    if (!std::isfinite(thickness)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Acad::eOk;
}

AcGeVector3d AcDbPolyline::normal() const {
    assertReadEnabled();
    return m_normal;
}

// The 2D points and the elevation are kept as they are, so a new normal swings the polyline to
// another plane in world space. Use subTransformBy to carry the world shape along instead.
Acad::ErrorStatus AcDbPolyline::setNormal(const AcGeVector3d& normal) {
    // Refuses a vector too short to give a direction, and NaN too, since the comparison is then
    // false.
    if (!(normal.length() > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = dbent::safeNormal(normal);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getStartPoint(AcGePoint3d& point) const {
    // An empty polyline has no vertex 0, and its index error is reported to curve callers as
    // degenerate geometry.
    return getPointAt(0, point) == Acad::eOk ? Acad::eOk : Acad::eDegenerateGeometry;
}

Acad::ErrorStatus AcDbPolyline::getEndPoint(AcGePoint3d& point) const {
    const unsigned n = numVerts();
    if (n == 0) return Acad::eDegenerateGeometry;
    // A closed polyline ends where it starts, so its end point is vertex 0 and not the last
    // vertex.
    return getPointAt(m_closed ? 0 : n - 1, point);
}

// Four vertices give 3 segments when open and 4 when closed, the last one running from vertex 3
// back to vertex 0. Fewer than two vertices give none, even when closed, which keeps the % n loops
// from pairing a vertex with itself.
unsigned AcDbPolyline::numSegments() const {
    const unsigned n = static_cast<unsigned>(m_vertices.size());
    if (n < 2) return 0;
    return m_closed ? n : n - 1;
}

// Adds signed half cross products around the ring, then the area between each arc and its chord.
// The unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 0.5 + 0.5 + 0 = 1. An empty polyline skips
// the loop, so % n is not reached and the area is 0.
Acad::ErrorStatus AcDbPolyline::getArea(double& area) const {
    assertReadEnabled();
    const unsigned n = static_cast<unsigned>(m_vertices.size());
    double sum = 0;
    for (unsigned i = 0; i < n; ++i) {
        const AcGePoint2d& a = m_vertices[i].pt;
        const AcGePoint2d& b = m_vertices[(i + 1) % n].pt;
        sum += (a.x * b.y - b.x * a.y) / 2.0;
        // The closing chord of an open polyline counts in the line above, but it is not a real
        // segment, so the last vertex's bulge is left out unless the polyline is closed.
        if (i + 1 < n || m_closed) sum += dbent::bulgeSegmentArea(a, b, m_vertices[i].bulge);
    }
    // Clockwise vertices give a negative sum. The sign is dropped last, because the arc parts have
    // to be combined with the chord parts while both are still signed.
    area = std::fabs(sum);
    return Acad::eOk;
}

// The order of these writes is the file layout: dwgInFields reads the same items in the same
// order, so a change here needs the matching change there.
Acad::ErrorStatus AcDbPolyline::dwgOutFields(AcDbDwgFiler* filer) const {
    Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(static_cast<Adesk::Int32>(m_vertices.size()));
    for (const Vertex& v : m_vertices) {
        filer->writePoint2d(v.pt);
        filer->writeDouble(v.bulge);
        filer->writeDouble(v.startWidth);
        filer->writeDouble(v.endWidth);
    }
    filer->writeBool(m_closed);
    filer->writeBool(m_plinegen);
    filer->writeDouble(m_constantWidth);
    filer->writeDouble(m_elevation);
    filer->writeDouble(m_thickness);
    filer->writeVector3d(m_normal);
    return filer->filerStatus();
}

// Reads into locals and assigns the members once the filer reports success, so a failed read
// leaves this class's own fields as they were. The base class part has been read by then.
Acad::ErrorStatus AcDbPolyline::dwgInFields(AcDbDwgFiler* filer) {
    Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 count = 0;
    if (filer->readInt32(&count) != Acad::eOk) return filer->filerStatus();
    if (count < 0) {
        filer->setFilerStatus(Acad::eDwgObjectImproperlyRead);
        return filer->filerStatus();
    }
    // A corrupt count ends at the first item the data does not hold.
    std::vector<Vertex> vertices;
    // The count is not used to reserve memory, so a huge value costs nothing before the data runs
    // out.
    for (Adesk::Int32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        Vertex v;
        filer->readPoint2d(&v.pt);
        filer->readDouble(&v.bulge);
        filer->readDouble(&v.startWidth);
        filer->readDouble(&v.endWidth);
        // A vertex whose reads were cut short is not kept.
        if (filer->filerStatus() == Acad::eOk) vertices.push_back(v);
    }
    bool closed = false, plinegen = false;
    double width = 0, elevation = 0, thickness = 0;
    AcGeVector3d normal;
    filer->readBool(&closed);
    filer->readBool(&plinegen);
    filer->readDouble(&width);
    filer->readDouble(&elevation);
    filer->readDouble(&thickness);
    filer->readVector3d(&normal);
    // One test covers the whole group of reads above, and it must stay ahead of the first member
    // assignment.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_vertices.swap(vertices);
    m_closed = closed;
    m_plinegen = plinegen;
    m_constantWidth = width;
    m_elevation = elevation;
    m_thickness = thickness;
    m_normal = dbent::safeNormal(normal);
    return Acad::eOk;
}

// Gathers consecutive straight segments into one run and sends it when an arc or the end is
// reached. For line, arc, line over vertices 0 to 3, it draws the run 0-1, then the arc 1-2, then
// the run 2-3.
Adesk::Boolean AcDbPolyline::subWorldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    const unsigned n = static_cast<unsigned>(m_vertices.size());
    if (n == 0) return true;
    const AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(m_normal);
    AcGeVector3d x, y;
    dbent::ocsAxes(m_normal, x, y);
    std::vector<AcGePoint3d> run;
    auto flush = [&]() {
        if (run.size() >= 2)
            mode->geometry().polyline(static_cast<Adesk::UInt32>(run.size()), run.data(),
                                      &m_normal);
        run.clear();
    };
    // A single vertex has no segments and the loop below would draw nothing, so it is drawn as a
    // polyline of zero length.
    if (n == 1) {
        const AcGePoint3d p = toWorld(toW, m_vertices[0].pt);
        const AcGePoint3d pts[2] = {p, p};
        mode->geometry().polyline(2, pts, &m_normal);
        return true;
    }
    for (unsigned i = 0; i < numSegments(); ++i) {
        const Vertex& a = m_vertices[i];
        const Vertex& b = m_vertices[(i + 1) % n];
        AcGePoint2d c;
        double r = 0, a0 = 0, sweep = 0;
        if (dbent::bulgeArc(a.pt, b.pt, a.bulge, c, r, a0, sweep)) {
            flush();
            // Drawn counter-clockwise from whichever end starts the counter-clockwise sweep.
            const double start = sweep > 0 ? a0 : a0 + sweep;
            // The centre comes back in plane coordinates and needs the elevation and the matrix.
            // The start direction is built from the plane's world axes, because the angle is
            // measured in the plane. An arc from 90 degrees with sweep -90 is drawn from 0 through
            // 90.
            const AcGePoint3d cw = toW * AcGePoint3d(c.x, c.y, m_elevation);
            mode->geometry().circularArc(cw, r, m_normal, x * std::cos(start) + y * std::sin(start),
                                         std::fabs(sweep));
        } else {
            // The first segment of a run supplies both ends. Later ones add just their end, since
            // their start is already the last point of the run.
            if (run.empty()) run.push_back(toWorld(toW, a.pt));
            run.push_back(toWorld(toW, b.pt));
        }
    }
    flush();
    return true;
}

// Maps each vertex to world, through xform, and into the axes of the new plane. The tests come
// before any member is written, and the results are built in locals, so a refusal leaves the
// polyline unchanged.
Acad::ErrorStatus AcDbPolyline::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    dbent::PlaneMap map;
    if (dbent::mapPlane(xform, m_normal, map) != Acad::eOk) return Acad::eInvalidInput;
    const unsigned segs = numSegments();
    // A non-uniform map would turn a circular arc into an ellipse, which a bulge cannot express.
    // The loop stops at numSegments(), so the last vertex of an open polyline does not block the
    // transform: its bulge shapes no segment.
    for (unsigned i = 0; i < segs; ++i)
        if (m_vertices[i].bulge != 0 && !map.uniform) return Acad::eCannotScaleNonUniformly;
    const AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(map.normal);
    const AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(m_normal);
    std::vector<Vertex> out = m_vertices;
    double elevation = m_elevation;
    // Without vertices there is no point to take the new elevation from, so the plane's own origin
    // at the old elevation is carried through instead.
    if (out.empty()) {
        elevation = (toPlane * (xform * toWorld(toW, AcGePoint2d(0, 0)))).z;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        // toWorld still reads the old m_elevation here, which is why the new elevation waits in a
        // local until the loop is done.
        const AcGePoint3d p = toPlane * (xform * toWorld(toW, m_vertices[i].pt));
        out[i].pt.set(p.x, p.y);
        // The vertices share one plane, so the first one's height above the new plane's origin
        // serves for them all.
        if (i == 0) elevation = p.z;
        // Mirroring reverses the turning direction, so a bulge of 1 becomes -1.
        if (map.mirrored) out[i].bulge = -out[i].bulge;
        out[i].startWidth *= map.scale;
        out[i].endWidth *= map.scale;
    }
    m_vertices.swap(out);
    m_elevation = elevation;
    // Scaled by the same factor as the vertex widths, so getConstantWidth still finds them equal
    // afterwards.
    m_constantWidth *= map.scale;
    m_thickness *= map.normalScale;
    m_normal = map.normal;
    return Acad::eOk;
}

// Appends newly allocated entities, which pass to the caller through entitySet. Fewer than two
// vertices append nothing and still return eOk. The vertex widths are not handed to the pieces.
Acad::ErrorStatus AcDbPolyline::subExplode(AcDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    const unsigned n = static_cast<unsigned>(m_vertices.size());
    const AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(m_normal);
    for (unsigned i = 0; i < numSegments(); ++i) {
        const Vertex& a = m_vertices[i];
        const Vertex& b = m_vertices[(i + 1) % n];
        AcGePoint2d c;
        double r = 0, a0 = 0, sweep = 0;
        AcDbCurve* piece = nullptr;
        if (dbent::bulgeArc(a.pt, b.pt, a.bulge, c, r, a0, sweep)) {
            // The arc runs counter-clockwise from start, so a clockwise segment is entered from
            // its far end: a0 of 90 degrees and sweep -90 become an arc from 0 to 90.
            const double start = sweep > 0 ? a0 : a0 + sweep;
            auto* arc = new AcDbArc(toW * AcGePoint3d(c.x, c.y, m_elevation), m_normal, r, start,
                                    start + std::fabs(sweep));
            // The polyline's own thickness, normal and properties: a piece always takes them.
            (void)arc->setThickness(m_thickness);
            piece = arc;
        } else {
            auto* line = new AcDbLine(toWorld(toW, a.pt), toWorld(toW, b.pt));
            (void)line->setNormal(m_normal);
            (void)line->setThickness(m_thickness);
            piece = line;
        }
        (void)piece->setPropertiesFrom(this);
        entitySet.append(piece);
    }
    return Acad::eOk;
}

// Vertices alone are not enough, since an arc can swell past its chord. From (0,0) to (2,0) with
// bulge 1, the half circle dips to (1,-1), and addConicExtents brings that in.
Acad::ErrorStatus AcDbPolyline::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    const unsigned n = static_cast<unsigned>(m_vertices.size());
    if (n == 0) return Acad::eInvalidExtents;
    AcDbExtents e;
    AcGeVector3d x, y;
    dbent::ocsAxes(m_normal, x, y);
    const AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(m_normal);
    for (const Vertex& v : m_vertices) e.addPoint(toWorld(toW, v.pt));
    for (unsigned i = 0; i < numSegments(); ++i) {
        AcGePoint2d c;
        double r = 0, a0 = 0, sweep = 0;
        if (dbent::bulgeArc(m_vertices[i].pt, m_vertices[(i + 1) % n].pt, m_vertices[i].bulge, c, r,
                            a0, sweep)) {
            const double start = sweep > 0 ? a0 : a0 + sweep;
            dbent::addConicExtents(e, toW * AcGePoint3d(c.x, c.y, m_elevation), x * r, y * r, start,
                                   std::fabs(sweep));
        }
    }
    // Thickness sweeps the shape along the normal, so the box is joined with a copy moved by that
    // distance. A negative thickness works the same way in the other direction.
    if (m_thickness != 0) {
        AcDbExtents top = e;
        top.transformBy(AcGeMatrix3d::translation(m_normal * m_thickness));
        e.addExt(top);
    }
    extents = e;
    return Acad::eOk;
}

// Grips are appended in vertex order, so a grip's index is its vertex index. subMoveGripPointsAt
// relies on this.
Acad::ErrorStatus AcDbPolyline::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                                 AcDbIntArray&) const {
    assertReadEnabled();
    const AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(m_normal);
    for (const Vertex& v : m_vertices) gripPoints.append(toWorld(toW, v.pt));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                    const AcGeVector3d& offset) {
    assertWriteEnabled();
    AcGeVector3d x, y;
    dbent::ocsAxes(m_normal, x, y);
    // Keeps the part of the offset that lies in the plane. Movement along the normal is dropped,
    // because a single vertex cannot leave the shared elevation.
    const AcGeVector2d d(offset.dotProduct(x), offset.dotProduct(y));
    for (int i = 0; i < indices.length(); ++i) {
        const int g = indices[i];
        // Indices outside the vertex list are skipped without an error.
        if (g >= 0 && static_cast<size_t>(g) < m_vertices.size()) m_vertices[g].pt += d;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker,
                                                  const AcGePoint3d&, const AcGePoint3d&,
                                                  const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                                  AcDbIntArray&) const {
    assertReadEnabled();
    // Vertices are offered for end point snaps; other modes add nothing and still return eOk.
    if (osnapMode == AcDb::kOsModeEnd) {
        const AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(m_normal);
        for (const Vertex& v : m_vertices) snapPoints.append(toWorld(toW, v.pt));
    }
    return Acad::eOk;
}
