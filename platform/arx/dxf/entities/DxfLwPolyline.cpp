// LWPOLYLINE records and AcDbPolyline: each group 10 starts a vertex, the widths and bulge
// after it belong to it.
#include <algorithm>

#include "AcDbPolyline.h"
#include "DxfEntityCodec.h"

namespace dxf {

namespace {

// Carries LWPOLYLINE records to and from lightweight polylines through an LwPolylineData. Reading
// depends on order: vertex adds a vertex to the list and ofVertex then changes the last one added,
// so write puts each point before its widths and bulge. Widths exist both for the whole polyline
// and for each vertex, and fromData applies the constant one after the vertices.
bool reserve(Cursor& c, void* d) {
    // The count is only a hint and is held between 0 and 1048576, so a bad one cannot ask for a
    // huge block of memory: -5 reserves nothing. Further vertices still make the list grow.
    static_cast<LwPolylineData*>(d)->vertices.reserve(
        static_cast<size_t>(std::max<int64_t>(0, std::min<int64_t>(c.p().integer, 1 << 20))));
    return c.next();
}

bool vertex(Cursor& c, void* d) {
    P3 pt;
    // A point that cannot be read leaves the list as it was. Its z is not kept, since the height
    // comes from group 38.
    if (!c.point(pt)) return false;
    Vertex v;
    v.x = pt.x, v.y = pt.y;
    static_cast<LwPolylineData*>(d)->vertices.push_back(v);
    return true;
}

// Stores a value in the newest vertex. With a null M it only steps over the value, but still
// demands that a vertex came first.
template <double Vertex::*M>
bool ofVertex(Cursor& c, void* d) {
    std::vector<Vertex>& vertices = static_cast<LwPolylineData*>(d)->vertices;
    if (vertices.empty()) return c.fail(L"a polyline vertex value before any vertex");
    // Has to be if constexpr, so that no code is made that goes through a null member pointer.
    if constexpr (M != nullptr) vertices.back().*M = c.p().real;
    return c.next();
}

const CodeTable kCodes(nullptr, {{90, reserve},
                                 {70, readInt<&LwPolylineData::flags>},
                                 {43, readReal<&LwPolylineData::constWidth>},
                                 {38, readReal<&LwPolylineData::elevation>},
                                 {39, readReal<&LwPolylineData::thickness>},
                                 {210, readPoint<&LwPolylineData::normal>},
                                 {10, vertex},
                                 {40, ofVertex<&Vertex::startWidth>},
                                 {41, ofVertex<&Vertex::endWidth>},
                                 {42, ofVertex<&Vertex::bulge>},
                                 {91, ofVertex<nullptr>}});

void write(Writer& w, const EntityData& e) {
    const LwPolylineData& d = e.as<LwPolylineData>();
    w.raw(100, "AcDbPolyline");
    // Taken from the list itself, so the count matches the points written below.
    w.integer(90, static_cast<int64_t>(d.vertices.size()));
    w.integer(70, d.flags);
    if (d.constWidth != 0) w.real(43, d.constWidth);
    if (d.elevation != 0) w.real(38, d.elevation);
    if (d.thickness != 0) w.real(39, d.thickness);
    for (const Vertex& v : d.vertices) {
        w.point2d(10, v.x, v.y);
        if (v.startWidth != 0) w.real(40, v.startWidth);
        if (v.endWidth != 0) w.real(41, v.endWidth);
        if (v.bulge != 0) w.real(42, v.bulge);
    }
    writeNormal(w, d.normal);
}

bool toData(const AcDbEntity* ent, EntityData& e, const MapContext&) {
    const AcDbPolyline* l = static_cast<const AcDbPolyline*>(ent);
    LwPolylineData& d = e.make<LwPolylineData>(EntityData::kLwPolyline);
    // Bit 1 is closed and bit 128 is the linetype running on through the vertices; a polyline with
    // both gives 129.
    d.flags = (l->isClosed() ? 1 : 0) | (l->hasPlinegen() ? 128 : 0);
    double width = 0;
    // The call fails when the widths differ. Then constWidth keeps its initial value and the
    // vertex widths carry the shape.
    if (l->getConstantWidth(width) == Acad::eOk) d.constWidth = width;
    d.elevation = l->elevation();
    d.thickness = l->thickness();
    d.normal = p3(l->normal());
    for (unsigned i = 0; i < l->numVerts(); ++i) {
        Vertex v;
        AcGePoint2d pt;
        // A vertex below numVerts always answers.
        if (l->getPointAt(i, pt) != Acad::eOk || l->getBulgeAt(i, v.bulge) != Acad::eOk ||
            l->getWidthsAt(i, v.startWidth, v.endWidth) != Acad::eOk)
            return false;
        v.x = pt.x, v.y = pt.y;
        d.vertices.push_back(v);
    }
    return true;
}

AcDbEntity* fromData(const EntityData& e, const MapContext&) {
    const LwPolylineData& d = e.as<LwPolylineData>();
    auto* l = new AcDbPolyline;
    FirstFailure f;
    unsigned i = 0;
    // The index grows with each call, so every vertex goes in at the end and the order of the list
    // is kept.
    for (const Vertex& v : d.vertices)
        f << l->addVertexAt(i++, AcGePoint2d(v.x, v.y), v.bulge, v.startWidth, v.endWidth);
    l->setClosed((d.flags & 1) != 0);
    l->setPlinegen((d.flags & 128) != 0);
    // Sets the width of all vertices present, so it must follow the loop. Zero is passed over
    // because it would wipe out the widths just given to single vertices.
    if (d.constWidth != 0) f << l->setConstantWidth(d.constWidth);
    l->setElevation(d.elevation);
    f << l->setThickness(d.thickness);
    f << l->setNormal(vector3d(d.normal));
    return madeIf(l, f);
}

}  // namespace

extern const EntityCodec kLwPolylineCodec{
    "LWPOLYLINE",
    EntityData::kLwPolyline,
    {&kCodes, nullptr},
    startAs<LwPolylineData>,
    write,
    classOf<AcDbPolyline>,
    toData,
    fromData,
};

}  // namespace dxf
