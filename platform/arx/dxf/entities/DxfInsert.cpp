// INSERT records and AcDbBlockReference; its attributes follow it as ATTRIB records.
#include <algorithm>
#include <memory>

#include "AcDbAttribute.h"
#include "AcDbBlockReference.h"
#include "AcDbObjectIterator.h"
#include "DxfEntityCodec.h"

namespace dxf {

namespace {

// Carries INSERT records to and from block references by way of an InsertData kept in an
// EntityData. Reading starts the data, fills it through kCodes and lets fromData build the
// reference; saving runs toData, then write. kInsertCodec is the table entry that binds these
// steps to the record name and class. The attributes are not part of that data beyond a flag, so
// attributesOf and appendAttribute work on the reference itself.
template <double P3::*Axis>
bool scale(Cursor& c, void* d) {
    static_cast<InsertData*>(d)->scale.*Axis = c.p().real;
    return c.next();
}

// Each row ties a group code to the function that stores its value. The three scale factors need
// their own template because they sit in a point inside InsertData, which one member pointer
// cannot reach.
const CodeTable kCodes(nullptr, {{66, readFlag<&InsertData::attributesFollow>},
                                 {2, readText<&InsertData::name>},
                                 {10, readPoint<&InsertData::position>},
                                 {210, readPoint<&InsertData::normal>},
                                 {41, scale<&P3::x>},
                                 {42, scale<&P3::y>},
                                 {43, scale<&P3::z>},
                                 {50, readAngle<&InsertData::rotation>},
                                 {70, readInt<&InsertData::columns>},
                                 {71, readInt<&InsertData::rows>},
                                 {44, readReal<&InsertData::columnSpacing>},
                                 {45, readReal<&InsertData::rowSpacing>},
                                 {39, readReal<&InsertData::thickness>}});

void write(Writer& w, const EntityData& e) {
    const InsertData& d = e.as<InsertData>();
    w.raw(100, "AcDbBlockReference");
    // Group 66 announces the ATTRIB records after this one; toData does not set the flag itself.
    if (d.attributesFollow) w.integer(66, 1);
    w.text(2, d.name);
    w.point(10, d.position.x, d.position.y, d.position.z);
    // A missing factor means 1, so a scale of (2, 1, 1) writes group 41 alone.
    if (d.scale.x != 1) w.real(41, d.scale.x);
    if (d.scale.y != 1) w.real(42, d.scale.y);
    if (d.scale.z != 1) w.real(43, d.scale.z);
    if (d.rotation != 0) w.angle(50, d.rotation);
    writeNormal(w, d.normal);
}

bool toData(const AcDbEntity* ent, EntityData& e, const MapContext& ctx) {
    const AcDbBlockReference* r = static_cast<const AcDbBlockReference*>(ent);
    InsertData& d = e.make<InsertData>(EntityData::kInsert);
    // DXF refers to a block by name, so the record id is turned into one here and back in
    // fromData.
    d.name = ctx.nameOf(r->blockTableRecord());
    d.position = p3(r->position());
    AcGeScale3d s = r->scaleFactors();
    d.scale = {s.sx, s.sy, s.sz};
    d.rotation = r->rotation();
    d.normal = p3(r->normal());
    return true;
}

AcDbEntity* fromData(const EntityData& e, const MapContext& ctx) {
    const InsertData& d = e.as<InsertData>();
    auto* r = new AcDbBlockReference;
    AcDbObjectId block = ctx.blockNamed(d.name);
    // A name that gives a null id does not stop the insert: the reference is returned with no
    // block set.
    if (!block.isNull()) r->setBlockTableRecord(block);
    r->setNormal(vector3d(d.normal));
    r->setPosition(point3d(d.position));
    r->setScaleFactors(AcGeScale3d(d.scale.x, d.scale.y, d.scale.z));
    r->setRotation(d.rotation);
    return r;
}

}  // namespace

// A const at namespace scope is local to its file unless it is declared extern.
extern const EntityCodec kInsertCodec{
    "INSERT",
    EntityData::kInsert,
    {&kCodes, nullptr},
    startAs<InsertData>,
    write,
    classOf<AcDbBlockReference>,
    toData,
    fromData,
};

// Adds to ids without clearing it, and adds nothing for an entity that is not a block reference.
void attributesOf(const AcDbEntity* ent, std::vector<AcDbObjectId>& ids) {
    const AcDbBlockReference* r = AcDbBlockReference::cast(ent);
    if (!r) return;
    // The iterator belongs to the caller, hence the unique_ptr.
    std::unique_ptr<AcDbObjectIterator> it(r->attributeIterator());
    for (it->start(); !it->done(); it->step())
        if (!it->objectId().isNull()) ids.push_back(it->objectId());
}

Acad::ErrorStatus appendAttribute(AcDbEntity* reference, AcDbEntity* attribute, AcDbObjectId& id) {
    AcDbBlockReference* r = AcDbBlockReference::cast(reference);
    AcDbAttribute* a = AcDbAttribute::cast(attribute);
    // Both types are checked before anything changes, so on this error id and both objects are as
    // they were.
    if (!r || !a) return Acad::eWrongObjectType;
    return r->appendAttribute(id, a);
}

}  // namespace dxf
