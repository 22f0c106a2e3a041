// LINE records and AcDbLine.
#include "AcDbLine.h"
#include "DxfEntityCodec.h"

namespace dxf {

namespace {

// Carries LINE records to and from lines through a LineData: kCodes fills it and fromData builds
// the line from it, while toData fills it from a line and write puts it out. kLineCodec binds the
// four together.
const CodeTable kCodes(nullptr, {{10, readPoint<&LineData::start>},
                                 {11, readPoint<&LineData::end>},
                                 {210, readPoint<&LineData::normal>},
                                 {39, readReal<&LineData::thickness>}});

void write(Writer& w, const EntityData& e) {
    const LineData& d = e.as<LineData>();
    w.raw(100, "AcDbLine");
    // Zero is the DXF default, so a flat line has no group 39.
    if (d.thickness != 0) w.real(39, d.thickness);
    w.point(10, d.start.x, d.start.y, d.start.z);
    w.point(11, d.end.x, d.end.y, d.end.z);
    writeNormal(w, d.normal);
}

bool toData(const AcDbEntity* ent, EntityData& e, const MapContext&) {
    const AcDbLine* l = static_cast<const AcDbLine*>(ent);
    LineData& d = e.make<LineData>(EntityData::kLine);
    d.start = p3(l->startPoint());
    d.end = p3(l->endPoint());
    d.thickness = l->thickness();
    d.normal = p3(l->normal());
    return true;
}

AcDbEntity* fromData(const EntityData& e, const MapContext&) {
    const LineData& d = e.as<LineData>();
    auto* l = new AcDbLine(point3d(d.start), point3d(d.end));
    // Gathers the setters' statuses, so that madeIf can decide on the result from the first one
    // that failed.
    FirstFailure f;
    f << l->setThickness(d.thickness);
    f << l->setNormal(vector3d(d.normal));
    return madeIf(l, f);
}

}  // namespace

extern const EntityCodec kLineCodec{
    "LINE", EntityData::kLine, {&kCodes, nullptr}, startAs<LineData>, write, classOf<AcDbLine>,
    toData, fromData,
};

}  // namespace dxf
