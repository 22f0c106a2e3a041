// Where a database keeps its stubs: the store, the handle index against an ordered map doing
// the same inserts and erases, the handle operations of the database that rest on them, and
// the pools of object memory.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "AcDbHandleIndex.h"
#include "DbTestClasses.h"
#include "db.h"

TEST(DbHandleIndex, AgreesWithAMapThroughInsertsErasesAndGrowth) {
    AcDbHandleIndex index;
    std::map<Adesk::UInt64, AcDbStub*> model;
    std::vector<AcDbStub> stubs(4096);
    std::mt19937_64 random(7);
    // Dense handles as a file gives them, scattered ones, and a stride of a power of two that
    // piles handles onto the same slots; a small range makes erased and re-added handles
    // common, so that runs of neighbours are shifted back again and again.
    auto pick = [&]() -> Adesk::UInt64 {
        switch (random() % 6) {
            case 0:
                return random() | 1;
            case 1:
                return (1 + random() % 2000) << 16;
            default:
                return 1 + random() % 3000;
        }
    };
    for (int step = 0; step < 60000; ++step) {
        Adesk::UInt64 h = pick();
        if (random() % 3 == 0) {
            index.erase(h);
            model.erase(h);
        } else {
            bool isNew = false;
            AcDbStub*& place = index.place(h, isNew);
            EXPECT_EQ(isNew, model.count(h) == 0) << "handle " << h;
            if (isNew) place = &stubs[step % stubs.size()];
            model[h] = place;
        }
        ASSERT_EQ(model.size(), index.size()) << "after step " << step;
        Adesk::UInt64 probe = pick();
        auto m = model.find(probe);
        ASSERT_EQ(m == model.end() ? nullptr : m->second, index.find(probe)) << "handle " << probe;
    }
    for (const auto& [h, stub] : model) ASSERT_EQ(stub, index.find(h)) << "handle " << h;
    EXPECT_EQ(nullptr, index.find(0));
    for (const auto& [h, stub] : model) index.erase(h);
    EXPECT_EQ(0u, index.size());
    EXPECT_EQ(nullptr, index.find(1));
}

TEST(DbReader, ChangedHandles_AreFoundUnderTheNewOneAndBoundTheNextFreeHandle) {
    AcDbDatabase db(false);
    auto* ent = new DbPlainEntity;
    AcDbObjectId id;
    ASSERT_EQ(Acad::eOk, db.addAcDbObject(id, ent, AcDbHandle(0x500)));
    ent->close();
    AcDbObjectId forward;
    ASSERT_EQ(Acad::eOk, db.getAcDbObjectId(forward, true, AcDbHandle(0x20)));
    ASSERT_EQ(Acad::eOk, db.changeObjectHandle(id, AcDbHandle(0x20)));
    AcDbObjectId found;
    ASSERT_EQ(Acad::eOk, db.getAcDbObjectId(found, false, AcDbHandle(0x20)));
    EXPECT_EQ(id, found);
    EXPECT_EQ(Acad::eUnknownHandle, db.getAcDbObjectId(found, false, AcDbHandle(0x500)));
    // The next free handle may come down to just above the highest handle still in use.
    EXPECT_EQ(Acad::eInvalidInput, db.setHandseed(AcDbHandle(0x20)));
    ASSERT_EQ(Acad::eOk, db.setHandseed(AcDbHandle(0x30)));
    EXPECT_EQ(0x30ull, db.handseed().value());
    AcDbObjectId next;
    auto* other = new DbPlainEntity;
    ASSERT_EQ(Acad::eOk, db.addAcDbObject(next, other));
    EXPECT_EQ(0x30ull, next.handle().value());
    other->close();
}

TEST(DbStubStore, StubsKeepTheirPlaceAndComeBackInOrder) {
    AcDbStubStore store;
    std::vector<AcDbStub*> added;
    for (Adesk::UInt64 h = 1; h <= 100000; ++h) {
        AcDbStub& s = store.add();
        s.handle = h;
        added.push_back(&s);
    }
    size_t i = 0;
    for (AcDbStub& s : store) {
        ASSERT_LT(i, added.size());
        EXPECT_EQ(added[i], &s) << "stub " << i << " moved";
        EXPECT_EQ(i + 1, s.handle);
        ++i;
    }
    EXPECT_EQ(added.size(), i);
    AcDbStubStore moved(std::move(store));
    EXPECT_EQ(added.front(), &*moved.begin()) << "a moved store keeps its stubs where they are";
    AcDbStubStore empty;
    EXPECT_FALSE(empty.begin() != empty.end());
}

namespace {
// An object far larger than the pools' blocks.
class DbLargeEntity : public DbPlainEntity {
public:
    double values[400] = {};
};
}  // namespace

TEST(DbObjectMemory, FreedObjectsAreTakenAgainAndSizesKeptApart) {
    std::vector<AcDbEntity*> plain, large;
    std::set<void*> freed;
    for (int i = 0; i < 3000; ++i) plain.push_back(new DbPlainEntity);
    for (AcDbEntity* e : plain) freed.insert(e), delete e;
    plain.clear();
    // Objects of two sizes made in turn: the small take the freed places, none overlaps.
    for (int i = 0; i < 3000; ++i) {
        auto* p = new DbPlainEntity;
        EXPECT_TRUE(freed.count(p)) << "object " << i << " is not in freed memory";
        p->setColorIndex(static_cast<Adesk::UInt16>(1 + i % 200));
        plain.push_back(p);
        auto* l = new DbLargeEntity;
        l->values[399] = i;
        large.push_back(l);
    }
    for (int i = 0; i < 3000; ++i) {
        EXPECT_EQ(1 + i % 200, plain[i]->colorIndex());
        EXPECT_EQ(i, static_cast<DbLargeEntity*>(large[i])->values[399]);
    }
    for (AcDbEntity* e : plain) delete e;
    for (AcDbEntity* e : large) delete e;
}
