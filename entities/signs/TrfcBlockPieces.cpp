// The shared pieces of library blocks in the grey and white modes: a drawing shows thousands of
// tables made of a handful of definitions, and exploding each table at every draw (a copy of
// each piece, its transform, an arc's outline anew) was most of a regeneration.
#include "TrfcBlockPieces.h"

#include <array>
#include <unordered_map>

#include "DrawingUtils.h"

void trfcApplyColourModes(AcDbEntity* entity, bool grey, bool white) {
    if (grey) entity->setColor(greyColorOf(entity));
    if (white) entity->setColor(colorByEntityKind(entity));
}

namespace {
void deleteAll(std::vector<AcDbEntity*>& pieces) {
    for (AcDbEntity* piece : pieces) delete piece;
    pieces.clear();
}

// Copies of the definition's entities but its attribute definitions, which blocks never draw;
// false when the definition or a copy cannot be made.
bool copyDefinition(AcDbObjectId blockId, bool grey, bool white, std::vector<AcDbEntity*>& out) {
    AcDbBlockTableRecord* btr = nullptr;
    if (acdbOpenObject(btr, blockId, AcDb::kForRead) != Acad::eOk) return false;
    AcDbBlockTableRecordIterator* it = nullptr;
    bool ok = btr->newIterator(it) == Acad::eOk;
    for (; ok && !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        // What cannot be opened the explode leaves out as well.
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
        if (entity->isA() != AcDbAttributeDefinition::desc()) {
            AcDbEntity* copy = AcDbEntity::cast(entity->clone());
            ok = copy != nullptr;
            if (ok) {
                trfcApplyColourModes(copy, grey, white);
                out.push_back(copy);
            }
        }
        entity->close();
    }
    delete it;
    btr->close();
    if (!ok) deleteAll(out);
    return ok;
}

class PieceCache : public AcDbDatabaseReactor {
public:
    ~PieceCache() override {
        for (auto& drawing : m_drawings) {
            drawing.first->removeReactor(this);
            for (auto& block : drawing.second) dropBlock(block.second);
        }
    }

    const std::vector<AcDbEntity*>* pieces(AcDbObjectId blockId, bool grey, bool white) {
        AcDbDatabase* db = blockId.database();
        if (db == nullptr) return nullptr;
        auto drawing = m_drawings.find(db);
        if (drawing == m_drawings.end()) {
            db->addReactor(this);
            drawing = m_drawings.emplace(db, Blocks()).first;
        }
        Slot& slot = drawing->second[blockId.asOldId()][(grey ? 2 : 0) + (white ? 1 : 0)];
        if (!slot.made) {
            if (!copyDefinition(blockId, grey, white, slot.pieces)) return nullptr;
            slot.made = true;
        }
        return &slot.pieces;
    }

    void objectAppended(const AcDbDatabase* db, const AcDbObject* obj) override {
        concerns(db, obj);
    }
    void objectModified(const AcDbDatabase* db, const AcDbObject* obj) override {
        concerns(db, obj);
    }
    void objectErased(const AcDbDatabase* db, const AcDbObject* obj, Adesk::Boolean) override {
        concerns(db, obj);
    }
    void goodbye(const AcDbDatabase* db) override {
        auto drawing = m_drawings.find(db);
        if (drawing == m_drawings.end()) return;
        for (auto& block : drawing->second) dropBlock(block.second);
        m_drawings.erase(drawing);
    }

private:
    struct Slot {
        bool made = false;
        std::vector<AcDbEntity*> pieces;
    };
    using Slots = std::array<Slot, 4>;  // by grey and white
    using Blocks = std::unordered_map<Adesk::IntDbId, Slots>;

    static void dropBlock(Slots& slots) {
        for (Slot& slot : slots) {
            deleteAll(slot.pieces);
            slot.made = false;
        }
    }

    // A definition changed itself or through one of its entities: its pieces are made anew.
    void concerns(const AcDbDatabase* db, const AcDbObject* obj) {
        auto drawing = m_drawings.find(db);
        if (drawing == m_drawings.end() || drawing->second.empty()) return;
        for (const AcDbObjectId& id : {obj->objectId(), obj->ownerId()}) {
            auto block = drawing->second.find(id.asOldId());
            if (block == drawing->second.end()) continue;
            dropBlock(block->second);
            drawing->second.erase(block);
        }
    }

    std::unordered_map<const AcDbDatabase*, Blocks> m_drawings;
};

PieceCache& cache() {
    static PieceCache instance;
    return instance;
}
}  // namespace

const std::vector<AcDbEntity*>* trfcSharedBlockPieces(AcDbObjectId blockId, bool grey, bool white) {
    if (blockId.isNull()) return nullptr;
    return cache().pieces(blockId, grey, white);
}

bool trfcDrawsSharedPieces(const AcGeMatrix3d& blockTransform) {
    return blockTransform.isUniScaledOrtho() && blockTransform.det() > 0.0;
}
