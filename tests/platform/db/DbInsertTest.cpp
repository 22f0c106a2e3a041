// Conformance of inserting a side database's model space as a block: a new "*U" block with
// copies of the entities, the records they refer to brought along by name, the source kept.
#include <gtest/gtest.h>

#include <memory>

#include "DbTestClasses.h"

namespace {

// Builds two full drawings for each test, a side one with a red layer and two entities in model
// space and a target one with only its default content. The tests insert the side drawing into the
// target as a block, open that block and follow the ids of the copies: owner, layer, hard pointer
// and owned object must all lead into the target. Ids carry their database, so a link left
// pointing at the source shows up as the wrong database or id. Objects are closed once they have
// been looked at or changed, since one left open for write would refuse a later opening for read.
class DbInsertTest : public ::testing::Test {
protected:
    void SetUp() override {
        side.reset(new AcDbDatabase(true));
        target.reset(new AcDbDatabase(true));
        AcDbLayerTable* layers = nullptr;
        EXPECT_EQ(Acad::eOk, side->getLayerTable(layers, AcDb::kForWrite));
        auto* rec = new AcDbLayerTableRecord;
        EXPECT_EQ(Acad::eOk, rec->setName(L"Szimbólum"));
        AcCmColor red;
        EXPECT_EQ(Acad::eOk, red.setColorIndex(1));
        rec->setColor(red);
        EXPECT_EQ(Acad::eOk, layers->add(sideLayer, rec));
        rec->close();
        layers->close();
        auto* ent = new DbTestEntity;
        ent->p3.set(1, 2, 3);
        ent->setLayer(sideLayer);
        // The entity points at the space that holds it, so a test can tell an id translated to the
        // new block from one copied over as it was.
        ent->hardPointer = side->modelSpaceId();
        // This entity goes in first and the plain one second; the tests rely on that order when
        // they take the first entity of the block as its copy.
        sideEntity = appendToModelSpace(side.get(), ent);
        appendToModelSpace(side.get(), new DbPlainEntity);
    }
    std::unique_ptr<AcDbDatabase> side, target;
    AcDbObjectId sideLayer, sideEntity;
};

TEST_F(DbInsertTest, AnonymousBlock_HoldsCopiesThatReferToTheTarget) {
    AcDbObjectId blockId;
    ASSERT_EQ(Acad::eOk, target->insert(blockId, L"*U", side.get()));
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(block, blockId, AcDb::kForRead));
    EXPECT_TRUE(block->isAnonymous());
    AcDbBlockTableRecordIterator* it = nullptr;
    EXPECT_EQ(Acad::eOk, block->newIterator(it));
    std::vector<AcDbObjectId> ids;
    for (; !it->done(); it->step()) {
        AcDbObjectId id;
        EXPECT_EQ(Acad::eOk, it->getEntityId(id));
        ids.push_back(id);
    }
    // The iterator was handed over by newIterator and is deleted by the caller.
    delete it;
    block->close();
    // Stops the test here if an entity is lacking, before ids[0] is read.
    ASSERT_EQ(2u, ids.size());
    DbTestEntity* copy = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(copy, ids[0], AcDb::kForRead));
    EXPECT_EQ(target.get(), copy->database());
    EXPECT_EQ(blockId, copy->ownerId());
    EXPECT_EQ(AcGePoint3d(1, 2, 3), copy->p3);
    EXPECT_EQ(blockId, copy->hardPointer) << "the source's model space became the new block";
    EXPECT_EQ(target.get(), copy->layerId().database());
    ACHAR* layer = copy->layer();
    EXPECT_STREQ(L"Szimbólum", layer);
    // layer() hands out a string that the caller releases.
    acutDelString(layer);
    AcDbLayerTableRecord* rec = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(rec, copy->layerId(), AcDb::kForRead));
    EXPECT_EQ(1, rec->color().colorIndex()) << "the record came with its fields";
    rec->close();
    copy->close();

    // The source is untouched.
    DbTestEntity* original = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(original, sideEntity, AcDb::kForRead));
    EXPECT_EQ(side.get(), original->database());
    EXPECT_EQ(sideLayer, original->layerId());
    original->close();
}

TEST_F(DbInsertTest, ExistingRecordsAreUsedAndEachInsertMakesANewBlock) {
    AcDbObjectId first, second;
    ASSERT_EQ(Acad::eOk, target->insert(first, L"*U", side.get()));
    ASSERT_EQ(Acad::eOk, target->insert(second, L"*U", side.get()));
    EXPECT_NE(first, second);
    AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(Acad::eOk, target->getLayerTable(layers));
    int count = 0;
    // The list of ids may hold erased records, so only live ones are counted. A second copy of the
    // layer made by the second insert would give 3.
    for (const auto& id : layers->entryIds())
        if (!id.isErased()) ++count;
    layers->close();
    EXPECT_EQ(2, count) << "layer 0 and one copy of Szimbólum";
}

TEST_F(DbInsertTest, NamedBlockAndRefusals) {
    AcDbObjectId id = AcDbObjectId::kNull;
    ASSERT_EQ(Acad::eOk, target->insert(id, L"Jelzőtábla", side.get()));
    AcDbObjectId again = AcDbObjectId::kNull;
    // The name differs from the one above only in the case of its first letter, so block names are
    // matched without regard to case.
    EXPECT_EQ(Acad::eDuplicateRecordName, target->insert(again, L"jelzőtábla", side.get()));
    EXPECT_EQ(Acad::eSelfReference, target->insert(again, L"*U", target.get()));
    EXPECT_EQ(Acad::eNullObjectPointer, target->insert(again, L"*U", nullptr));
    AcDbDatabase empty(false);
    // A database made with false has no model space, so there is nothing to copy from.
    EXPECT_EQ(Acad::eKeyNotFound, target->insert(again, L"*U", &empty));
    // All four refused calls were given this same id, so one check shows that none of them wrote
    // to it.
    EXPECT_TRUE(again.isNull());
}

// An entity that owns another object (as a block reference owns its attributes) brings a copy of
// it, owned by the entity's copy.
TEST_F(DbInsertTest, OwnedObjects_AreCopiedWithTheirOwner) {
    DbTestEntity* ent = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(ent, sideEntity, AcDb::kForWrite));
    auto* owned = new DbPlainEntity;
    owned->setColorIndex(6);
    AcDbObjectId ownedId;
    ASSERT_EQ(Acad::eOk, side->addAcDbObject(ownedId, owned));
    // Ownership is recorded at both ends: here the owned object names its owner, and below
    // hardOwner of the entity names the owned object. The copy must have both links redone.
    owned->setOwnerId(sideEntity);
    owned->close();
    ent->hardOwner = ownedId;
    ent->close();

    AcDbObjectId blockId;
    ASSERT_EQ(Acad::eOk, target->insert(blockId, L"*U", side.get()));
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(block, blockId, AcDb::kForRead));
    // The first entity of the block is the copy of sideEntity, the one that owns the other object.
    const AcDbObjectId copyId = block->entityIds().front();
    block->close();
    DbTestEntity* copy = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(copy, copyId, AcDb::kForRead));
    const AcDbObjectId ownedCopy = copy->hardOwner;
    copy->close();
    ASSERT_FALSE(ownedCopy.isNull());
    EXPECT_EQ(target.get(), ownedCopy.database());
    AcDbEntity* o = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(o, ownedCopy, AcDb::kForRead));
    // The link back must name the copy of the entity in the block, not the entity in the side
    // database.
    EXPECT_EQ(copyId, o->ownerId());
    EXPECT_EQ(6, o->colorIndex());
    o->close();
}

TEST_F(DbInsertTest, ErasedSourceEntities_StayBehind) {
    AcDbObject* obj = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(obj, sideEntity, AcDb::kForWrite));
    EXPECT_EQ(Acad::eOk, obj->erase());
    obj->close();
    AcDbObjectId blockId;
    ASSERT_EQ(Acad::eOk, target->insert(blockId, L"*U", side.get()));
    AcDbBlockTableRecord* block = nullptr;
    EXPECT_EQ(Acad::eOk, acdbOpenObject(block, blockId, AcDb::kForRead));
    // The side drawing had two entities and one is erased, so 1 copy is left.
    EXPECT_EQ(1u, block->entityIds().size());
    block->close();
}

}  // namespace
