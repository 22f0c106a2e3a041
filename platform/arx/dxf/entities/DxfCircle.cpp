// CIRCLE and ARC records, AcDbCircle and AcDbArc.
#include "AcDbArc.h"
#include "AcDbCircle.h"
#include "DxfEntityCodec.h"

namespace dxf {

namespace {

// Moves circles and arcs between DXF pairs, CircleData and the database classes. Both kinds share
// CircleData, write and this table, so a change to one of these reaches both records. On saving, a
// toData function fills CircleData and sets its kind, then write puts out the pairs; on reading,
// the tables fill CircleData and a fromData function builds the entity from it.
const CodeTable kCircleCodes(nullptr, {{10, readPoint<&CircleData::center>},
                                       {210, readPoint<&CircleData::normal>},
                                       {39, readReal<&CircleData::thickness>},
                                       {40, readReal<&CircleData::radius>}});
const CodeTable kArcCodes(nullptr, {{50, readAngle<&CircleData::startAngle>},
                                    {51, readAngle<&CircleData::endAngle>}});

void write(Writer& w, const EntityData& e) {
    const CircleData& d = e.as<CircleData>();
    w.raw(100, "AcDbCircle");
    if (d.thickness != 0) w.real(39, d.thickness);
    w.point(10, d.center.x, d.center.y, d.center.z);
    w.real(40, d.radius);
    writeNormal(w, d.normal);
    // The kind is all that tells an arc from a circle here: an arc repeats the whole circle part
    // and adds its own subclass. Angles are radians in CircleData and degrees in the file, so a
    // quarter arc from 0 to pi/2 gives 50 as 0.0 and 51 as 90.0.
    if (e.kind == EntityData::kArc) {
        w.raw(100, "AcDbArc");
        w.angle(50, d.startAngle);
        w.angle(51, d.endAngle);
    }
}

bool circleToData(const AcDbEntity* ent, EntityData& e, const MapContext&) {
    const AcDbCircle* c = static_cast<const AcDbCircle*>(ent);
    CircleData& d = e.make<CircleData>(EntityData::kCircle);
    d.center = p3(c->center());
    d.radius = c->radius();
    d.thickness = c->thickness();
    d.normal = p3(c->normal());
    return true;
}

AcDbEntity* circleFromData(const EntityData& e, const MapContext&) {
    const CircleData& d = e.as<CircleData>();
    auto* c = new AcDbCircle;
    // No setter's failure stops the ones after it; the statuses are gathered and judged once, in
    // madeIf.
    FirstFailure f;
    f << c->setCenter(point3d(d.center));
    f << c->setRadius(d.radius);
    f << c->setThickness(d.thickness);
    f << c->setNormal(vector3d(d.normal));
    return madeIf(c, f);
}

bool arcToData(const AcDbEntity* ent, EntityData& e, const MapContext&) {
    const AcDbArc* a = static_cast<const AcDbArc*>(ent);
    CircleData& d = e.make<CircleData>(EntityData::kArc);
    d.center = p3(a->center());
    d.radius = a->radius();
    d.startAngle = a->startAngle();
    d.endAngle = a->endAngle();
    d.thickness = a->thickness();
    d.normal = p3(a->normal());
    return true;
}

AcDbEntity* arcFromData(const EntityData& e, const MapContext&) {
    const CircleData& d = e.as<CircleData>();
    auto* a = new AcDbArc;
    FirstFailure f;
    f << a->setNormal(vector3d(d.normal));
    f << a->setCenter(point3d(d.center));
    f << a->setRadius(d.radius);
    f << a->setStartAngle(d.startAngle);
    f << a->setEndAngle(d.endAngle);
    f << a->setThickness(d.thickness);
    return madeIf(a, f);
}

}  // namespace

extern const EntityCodec kCircleCodec{
    "CIRCLE",
    EntityData::kCircle,
    {&kCircleCodes, nullptr},
    startAs<CircleData>,
    write,
    classOf<AcDbCircle>,
    circleToData,
    circleFromData,
};
// An arc needs both tables: centre, radius, normal and thickness come from the circle's, the two
// angles from its own.
extern const EntityCodec kArcCodec{
    "ARC",
    EntityData::kArc,
    {&kCircleCodes, &kArcCodes},
    startAs<CircleData>,
    write,
    classOf<AcDbArc>,
    arcToData,
    arcFromData,
};

}  // namespace dxf
