// The old POLYLINE record with its VERTEX records. A 2D polyline is read as a lightweight
// polyline (AcDbPolyline), which is what saving writes; 3D polylines and meshes are refused.
#include "DxfEntityCodec.h"

namespace dxf {

namespace {

// Reads a POLYLINE header and its VERTEX records through two code tables into PolylineData and
// VertexData. checkPolyline turns away the kinds named by these flag bits. For the others
// polylineFromData, which needs the vertices already gathered in the header's data, rewrites
// everything as LwPolylineData and hands it to the lightweight codec, so the object is built in
// one place only. The two write functions put out the same two records.
const int k3dOrMesh = 8 | 16 | 64;
// Not to be mixed up with the 16 in k3dOrMesh: that one is tested against the polyline's flags,
// this one against a vertex's.
const int kSplineFrame = 16;  // of a vertex: a control point, not on the curve

// Of the header's point only z has a meaning, the height of the whole polyline; x and y are
// dropped.
bool elevation(Cursor& c, void* d) {
    P3 pt;
    if (!c.point(pt)) return false;
    static_cast<PolylineData*>(d)->elevation = pt.z;
    return true;
}

const CodeTable kPolylineCodes(nullptr, {{66, skip},
                                         {10, elevation},
                                         {39, readReal<&PolylineData::thickness>},
                                         {70, readInt<&PolylineData::flags>},
                                         {40, readReal<&PolylineData::startWidth>},
                                         {41, readReal<&PolylineData::endWidth>},
                                         {210, readPoint<&PolylineData::normal>},
                                         {71, skip},
                                         {72, skip},
                                         {73, skip},
                                         {74, skip},
                                         {75, skip}});

// Notes that the width was given at all, because a written 0 must not be taken for a missing
// width.
template <double VertexData::*M, bool VertexData::*Has>
bool width(Cursor& c, void* d) {
    auto* v = static_cast<VertexData*>(d);
    v->*M = c.p().real;
    v->*Has = true;
    return c.next();
}

const CodeTable kVertexCodes(nullptr,
                             {{10, readPoint<&VertexData::position>},
                              {40, width<&VertexData::startWidth, &VertexData::hasStartWidth>},
                              {41, width<&VertexData::endWidth, &VertexData::hasEndWidth>},
                              {42, readReal<&VertexData::bulge>},
                              {70, readInt<&VertexData::flags>},
                              {50, skip},
                              {71, skip},
                              {72, skip},
                              {73, skip},
                              {74, skip},
                              {91, skip}});

bool checkPolyline(Cursor& c, const EntityData& e) {
    const int flags = e.as<PolylineData>().flags;
    // Flags 9 share bit 8 with the mask and are refused; 129, closed with a running linetype,
    // shares none and passes.
    if (!(flags & k3dOrMesh)) return true;
    // Moves past the rest of the record, so none of its pairs are left to read after the failure.
    c.i = c.end;
    return c.fail(L"a 3D polyline or a mesh (POLYLINE flags " + std::to_wstring(flags) +
                  L"), which this reader does not keep");
}

void writePolyline(Writer& w, const EntityData& e) {
    const PolylineData& d = e.as<PolylineData>();
    w.raw(100, "AcDb2dPolyline");
    // Says that VERTEX records follow.
    w.integer(66, 1);
    // The counterpart of elevation: only z carries a value.
    w.point(10, 0, 0, d.elevation);
    if (d.thickness != 0) w.real(39, d.thickness);
    w.integer(70, d.flags);
    if (d.startWidth != 0) w.real(40, d.startWidth);
    if (d.endWidth != 0) w.real(41, d.endWidth);
    writeNormal(w, d.normal);
}

void writeVertex(Writer& w, const EntityData& e) {
    const VertexData& d = e.as<VertexData>();
    w.raw(100, "AcDbVertex");
    w.raw(100, "AcDb2dVertex");
    w.point(10, d.position.x, d.position.y, d.position.z);
    // Depends on the flag and not on the value, so a width of 0 that overrides the polyline's is
    // written too.
    if (d.hasStartWidth) w.real(40, d.startWidth);
    if (d.hasEndWidth) w.real(41, d.endWidth);
    if (d.bulge != 0) w.real(42, d.bulge);
    w.integer(70, d.flags);
}

// The vertices are the followers', gathered by the reader; the rest is the lightweight
// polyline's.
AcDbEntity* polylineFromData(const EntityData& e, const MapContext& ctx) {
    const PolylineData& d = e.as<PolylineData>();
    EntityData lightweight;
    LwPolylineData& l = lightweight.make<LwPolylineData>(EntityData::kLwPolyline);
    for (const VertexData& v : d.vertices) {
        // A spline's control points are left out; as vertices they would pull the outline off the
        // curve.
        if (v.flags & kSplineFrame) continue;
        Vertex x;
        x.x = v.position.x, x.y = v.position.y, x.bulge = v.bulge;
        // The vertex's own width wins over the header's: with a header width of 0.5, a vertex
        // giving 0 gets 0 and one giving nothing gets 0.5.
        x.startWidth = v.hasStartWidth ? v.startWidth : d.startWidth;
        x.endWidth = v.hasEndWidth ? v.endWidth : d.endWidth;
        l.vertices.push_back(x);
    }
    // Keeps closed and linetype bits only, so 133 becomes 129: the lightweight polyline has no
    // bits for curve fitting.
    l.flags = d.flags & (1 | 128);
    l.elevation = d.elevation;
    l.thickness = d.thickness;
    l.normal = d.normal;
    // The lookup result is used at once, so the lightweight codec must be among those codecOfKind
    // knows.
    return codecOfKind(EntityData::kLwPolyline)->fromData(lightweight, ctx);
}

}  // namespace

// Has no class and no toData, so no object is turned into this record. It does carry a check,
// which the codecs without one leave null.
extern const EntityCodec kPolylineCodec{
    "POLYLINE",
    EntityData::kPolyline,
    {&kPolylineCodes, nullptr},
    startAs<PolylineData>,
    writePolyline,
    nullptr,
    nullptr,
    polylineFromData,
    checkPolyline,
};
// Has no fromData either: a vertex becomes an object only as part of its polyline.
extern const EntityCodec kVertexCodec{
    "VERTEX",
    EntityData::kVertex,
    {&kVertexCodes, nullptr},
    startAs<VertexData>,
    writeVertex,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace dxf
