// ELLIPSE records and AcDbEllipse: the start and end are parameters, in radians.
#include "AcDbEllipse.h"
#include "DxfEntityCodec.h"

namespace dxf {

namespace {

// Moves ellipses between DXF pairs, EllipseData and AcDbEllipse. The shape is a centre, a major
// axis vector and the ratio of minor to major axis: an axis of (10, 0, 0) with ratio 0.5 has a
// minor half-axis 5 long. toData and write serve saving, the table and fromData serve reading.
const CodeTable kCodes(nullptr, {{10, readPoint<&EllipseData::center>},
                                 {11, readPoint<&EllipseData::majorAxis>},
                                 {210, readPoint<&EllipseData::normal>},
                                 {40, readReal<&EllipseData::ratio>},
                                 {41, readReal<&EllipseData::startParam>},
                                 {42, readReal<&EllipseData::endParam>}});

void write(Writer& w, const EntityData& e) {
    const EllipseData& d = e.as<EllipseData>();
    w.raw(100, "AcDbEllipse");
    w.point(10, d.center.x, d.center.y, d.center.z);
    w.point(11, d.majorAxis.x, d.majorAxis.y, d.majorAxis.z);
    writeNormal(w, d.normal);
    w.real(40, d.ratio);
    // Written with real and not angle, since these stay in radians in the file: a full ellipse
    // ends at 6.283185307179586, not at 360.
    w.real(41, d.startParam);
    w.real(42, d.endParam);
}

bool toData(const AcDbEntity* ent, EntityData& e, const MapContext&) {
    const AcDbEllipse* l = static_cast<const AcDbEllipse*>(ent);
    EllipseData& d = e.make<EllipseData>(EntityData::kEllipse);
    d.center = p3(l->center());
    d.majorAxis = p3(l->majorAxis());
    d.normal = p3(l->normal());
    d.ratio = l->radiusRatio();
    d.startParam = l->startParam();
    d.endParam = l->endParam();
    return true;
}

AcDbEntity* fromData(const EntityData& e, const MapContext&) {
    const EllipseData& d = e.as<EllipseData>();
    auto* l = new AcDbEllipse;
    // The geometry goes in with one call because the axes and the ratio depend on each other. When
    // it is refused, the new object has no other owner yet and is deleted here.
    if (l->set(point3d(d.center), vector3d(d.normal), vector3d(d.majorAxis), d.ratio) !=
        Acad::eOk) {
        delete l;
        return nullptr;
    }
    FirstFailure f;
    f << l->setStartParam(d.startParam);
    f << l->setEndParam(d.endParam);
    return madeIf(l, f);
}

}  // namespace

extern const EntityCodec kEllipseCodec{
    "ELLIPSE",
    EntityData::kEllipse,
    {&kCodes, nullptr},
    startAs<EllipseData>,
    write,
    classOf<AcDbEllipse>,
    toData,
    fromData,
};

}  // namespace dxf
