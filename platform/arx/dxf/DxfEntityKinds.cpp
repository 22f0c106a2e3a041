// The kinds of entity record, each a unit of its own under entities/, and the mapping between
// the database's entities and their records through them.
#include "AcDbDatabase.h"
#include "DxfEntityCodec.h"

namespace dxf {

extern const EntityCodec kLineCodec, kCircleCodec, kArcCodec, kEllipseCodec, kLwPolylineCodec,
    kTextCodec, kAttDefCodec, kAttribCodec, kInsertCodec, kHatchCodec, kBlockCodec, kBlockEndCodec,
    kSeqEndCodec, kMTextCodec, kPolylineCodec, kVertexCodec;

namespace {

// In the order of EntityData::Kind; the commonest types first, as they are looked up in turn.
const EntityCodec* const kCodecs[] = {
    &kLineCodec,       &kCircleCodec, &kArcCodec,      &kEllipseCodec,
    &kLwPolylineCodec, &kTextCodec,   &kAttDefCodec,   &kAttribCodec,
    &kInsertCodec,     &kHatchCodec,  &kBlockCodec,    &kBlockEndCodec,
    &kSeqEndCodec,     &kMTextCodec,  &kPolylineCodec, &kVertexCodec};
static_assert(sizeof kCodecs / sizeof kCodecs[0] == EntityData::kOther, "a codec for every kind");

}  // namespace

const EntityCodec* codecOfType(std::string_view type) {
    for (const EntityCodec* c : kCodecs)
        if (c->type == type) return c;
    return nullptr;
}

const EntityCodec* codecOfKind(EntityData::Kind kind) {
    return kind >= 0 && kind < EntityData::kOther ? kCodecs[kind] : nullptr;
}

const EntityCodec* codecOfClass(const AcRxClass* cls) {
    for (const EntityCodec* c : kCodecs)
        if (c->cls && c->cls() == cls) return c;
    return nullptr;
}

std::wstring styleName(AcDbObjectId id, const MapContext& ctx) {
    std::wstring n = id.isNull() ? std::wstring() : ctx.nameOf(id);
    return n.empty() ? L"Standard" : n;
}

bool entityToData(const AcDbEntity* ent, EntityData& e, const MapContext& ctx) {
    const EntityCodec* c = codecOfClass(ent->isA());
    return c && c->toData && c->toData(ent, e, ctx);
}

AcDbEntity* entityFromData(const EntityData& e, const MapContext& ctx) {
    const EntityCodec* c = codecOfKind(e.kind);
    return c && c->fromData ? c->fromData(e, ctx) : nullptr;
}

}  // namespace dxf
