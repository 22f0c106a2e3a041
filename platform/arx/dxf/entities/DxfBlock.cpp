// The records around a block's content and a sequence's followers: BLOCK, ENDBLK, SEQEND. They
// map to no entity: the reader and writer make them from the block table records.
#include "DxfEntityCodec.h"

namespace dxf {

namespace {

const CodeTable kBlockCodes(nullptr, {{2, readText<&BlockData::name>},
                                      {3, skip},  // the name again
                                      {70, readInt<&BlockData::flags>},
                                      {10, readPoint<&BlockData::position>},
                                      {1, skip},  // an external reference path: not kept
                                      {4, readText<&BlockData::description>}});

void* startNone(EntityData& e) {
    e.part.emplace<std::monostate>();
    return nullptr;
}

void writeBlock(Writer& w, const EntityData& e) {
    const BlockData& d = e.as<BlockData>();
    w.raw(100, "AcDbBlockBegin");
    w.text(2, d.name);
    w.integer(70, d.flags);
    w.point(10, d.position.x, d.position.y, d.position.z);
    w.text(3, d.name);
    w.raw(1, "");
    if (!d.description.empty()) w.text(4, d.description);
}

void writeBlockEnd(Writer& w, const EntityData&) { w.raw(100, "AcDbBlockEnd"); }

}  // namespace

extern const EntityCodec kBlockCodec{
    "BLOCK",
    EntityData::kBlockBegin,
    {&kBlockCodes, nullptr},
    startAs<BlockData>,
    writeBlock,
    nullptr,
    nullptr,
    nullptr,
};
extern const EntityCodec kBlockEndCodec{
    "ENDBLK", EntityData::kBlockEnd, {nullptr, nullptr}, startNone, writeBlockEnd, nullptr, nullptr,
    nullptr,
};
extern const EntityCodec kSeqEndCodec{
    "SEQEND", EntityData::kSeqEnd, {nullptr, nullptr}, startNone, nullptr, nullptr, nullptr,
    nullptr,
};

}  // namespace dxf
