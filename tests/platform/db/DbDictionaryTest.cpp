// Conformance of dictionaries, Xrecords and extended data: the named-object dictionary,
// replacing entries, result-buffer chains by group code, and extended data kept in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DbTestClasses.h"

namespace {

class DbDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.reset(new AcDbDatabase(true));
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    // The working database is cleared while db still exists. The database itself goes later, when
    // the fixture's unique_ptr is destroyed, so the host never points at a deleted one.
    void TearDown() override { acdbHostApplicationServices()->setWorkingDatabase(nullptr); }

    // The module's per-drawing settings dictionary, created on first use.
    AcDbDictionary* openDocData() {
        // Both branches leave the returned dictionary open for write, and the caller must close
        // it. The named-object dictionary is closed here in either case, so a test holds just the
        // one it works on.
        AcDbDictionary* nod = nullptr;
        EXPECT_EQ(Acad::eOk, db->getNamedObjectsDictionary(nod, AcDb::kForWrite));
        AcDbObject* obj = nullptr;
        AcDbDictionary* dict = nullptr;
        if (nod->getAt(L"TRFC_DOC_DATA", obj, AcDb::kForWrite) == Acad::eOk) {
            dict = AcDbDictionary::cast(obj);
        } else {
            // setAt hands the new dictionary to the database but leaves it open, which is why it
            // can be returned without opening it again.
            dict = new AcDbDictionary;
            AcDbObjectId id;
            EXPECT_EQ(Acad::eOk, nod->setAt(L"TRFC_DOC_DATA", dict, id));
        }
        nod->close();
        return dict;
    }
    std::unique_ptr<AcDbDatabase> db;
};

TEST_F(DbDictionaryTest, SetAt_ReplacingAnEntryErasesTheReplacedObject) {
    AcDbDictionary* dict = openDocData();
    auto* first = new AcDbXrecord;
    AcDbObjectId firstId, secondId;
    ASSERT_EQ(Acad::eOk, dict->setAt(L"DOC_CURRENT_SCALE", first, firstId));
    first->close();
    auto* second = new AcDbXrecord;
    // The same key in lower case has to hit the existing entry. If keys were compared by exact
    // case there would be two entries, and the count of 1 and the erased first object below would
    // both fail.
    ASSERT_EQ(Acad::eOk, dict->setAt(L"doc_current_scale", second, secondId));
    second->close();
    EXPECT_TRUE(firstId.isErased());
    EXPECT_FALSE(secondId.isErased());
    AcDbObjectId found;
    EXPECT_EQ(Acad::eOk, dict->getAt(L"DOC_CURRENT_SCALE", found));
    EXPECT_EQ(secondId, found);
    EXPECT_EQ(1u, dict->numEntries());
    AcDbObject* obj = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(obj, secondId, AcDb::kForRead));
    // The replacing object must also be owned by the dictionary, not merely listed in it.
    EXPECT_EQ(dict->objectId(), obj->ownerId());
    obj->close();
    dict->close();
}

TEST_F(DbDictionaryTest, ErasedEntries_LeaveTheDictionaryAndIterationIsSorted) {
    AcDbDictionary* dict = openDocData();
    std::vector<AcDbObjectId> ids;
    // The keys go in as B, C, A, so an iterator that followed insertion order could not give the
    // sorted result. In ids, index 1 is DOC_C and index 2 is DOC_A.
    for (const wchar_t* key : {L"DOC_B", L"DOC_C", L"DOC_A"}) {
        auto* x = new AcDbXrecord;
        AcDbObjectId id;
        ASSERT_EQ(Acad::eOk, dict->setAt(key, x, id));
        x->close();
        ids.push_back(id);
    }
    AcDbObject* obj = nullptr;
    // The erase goes through the object and not through the dictionary, which is open all the
    // while and must stop showing the entry without being told.
    ASSERT_EQ(Acad::eOk, acdbOpenObject(obj, ids[1], AcDb::kForWrite));
    EXPECT_EQ(Acad::eOk, obj->erase());
    obj->close();
    AcDbObjectId found = AcDbObjectId::kNull;
    EXPECT_EQ(Acad::eKeyNotFound, dict->getAt(L"DOC_C", found));
    EXPECT_TRUE(found.isNull());
    std::vector<std::wstring> keys;
    // The iterator belongs to the caller and is deleted after the walk.
    AcDbDictionaryIterator* it = dict->newIterator();
    for (; !it->done(); it->next()) keys.push_back(it->name());
    delete it;
    EXPECT_EQ((std::vector<std::wstring>{L"DOC_A", L"DOC_B"}), keys);
    // The last argument allows an erased object to be opened; without it this id could not be
    // opened to be unerased.
    ASSERT_EQ(Acad::eOk, acdbOpenObject(obj, ids[1], AcDb::kForWrite, true));
    EXPECT_EQ(Acad::eOk, obj->erase(false));
    obj->close();
    EXPECT_FALSE(dict->has(L"DOC_C")) << "unerasing does not bring the entry back";
    EXPECT_FALSE(dict->has(ids[1]));
    AcString name;
    EXPECT_EQ(Acad::eOk, dict->nameAt(ids[2], name));
    EXPECT_STREQ(L"DOC_A", name.kACharPtr());
    dict->close();
}

TEST_F(DbDictionaryTest, StarKeys_MakeAnonymousEntries) {
    AcDbDictionary* dict = openDocData();
    AcString first, second;
    // Both records go in under the same key "*". If the star were kept as a plain name, the second
    // would replace the first and the count would be 1; instead each gets a name of its own that
    // begins with *A.
    for (AcString* name : {&first, &second}) {
        auto* x = new AcDbXrecord;
        AcDbObjectId id;
        ASSERT_EQ(Acad::eOk, dict->setAt(L"*", x, id));
        x->close();
        ASSERT_EQ(Acad::eOk, dict->nameAt(id, *name));
    }
    EXPECT_EQ(0, wcsncmp(L"*A", first.kACharPtr(), 2));
    EXPECT_NE(first, second);
    EXPECT_EQ(2u, dict->numEntries());
    dict->close();
}

TEST_F(DbDictionaryTest, SetAt_NeedsADatabaseAndWriteAccess) {
    // The dictionary and the record live on the stack, so both setAt calls have to fail: a success
    // would give the database an object that dies with this function. The null id at the end shows
    // that neither call took the record in.
    AcDbDictionary loose;
    AcDbXrecord x;
    AcDbObjectId id;
    EXPECT_EQ(Acad::eNoDatabase, loose.setAt(L"K", &x, id));
    AcDbDictionary* nod = nullptr;
    // Opened for read on purpose, so that the refusal comes from the open mode and not from a
    // missing database.
    ASSERT_EQ(Acad::eOk, db->getNamedObjectsDictionary(nod, AcDb::kForRead));
    EXPECT_EQ(Acad::eNotOpenForWrite, nod->setAt(L"K", &x, id));
    nod->close();
    EXPECT_TRUE(x.objectId().isNull());
}

TEST_F(DbDictionaryTest, Remove_HandsTheObjectBack) {
    AcDbDictionary* dict = openDocData();
    auto* x = new AcDbXrecord;
    AcDbObjectId id, removed;
    EXPECT_EQ(Acad::eOk, dict->setAt(L"K", x, id));
    x->close();
    // Removing takes away the entry alone. The lower-case key finds "K", the id comes back through
    // the second argument, and the object stays unerased; a second removal then finds no key.
    EXPECT_EQ(Acad::eOk, dict->remove(L"k", removed));
    EXPECT_EQ(id, removed);
    EXPECT_FALSE(dict->has(L"K"));
    EXPECT_FALSE(id.isErased());
    EXPECT_EQ(Acad::eKeyNotFound, dict->remove(L"K"));
    dict->close();
}

TEST_F(DbDictionaryTest, Xrecord_KeepsTheChainByGroupCode) {
    const AcDbObjectId block = db->modelSpaceId();
    ads_name blockName;
    // A chain holds object references as ads_name, so the id is converted before it can follow
    // code 340 and is converted back after the read.
    ASSERT_EQ(Acad::eOk, acdbGetAdsName(blockName, block));
    // acutBuildList takes pairs of code and value until the closing 0 and reads each value by the
    // type its code implies, so the literals must match: a double after 40, an integer after 90.
    // The 50000 is above 32767 and would not fit the 16-bit value of code 70.
    resbuf* chain = acutBuildList(70, 1, 340, blockName, 1, L"Oszlopok\\Jelzőoszlop.dwg", 40,
                                  0.0025, 90, 50000, 0);
    ASSERT_NE(nullptr, chain);
    AcDbXrecord x;
    ASSERT_EQ(Acad::eOk, x.setFromRbChain(*chain));
    // The record keeps its own copy of the values, so the chain is released before anything is
    // read back.
    acutRelRb(chain);

    // Read back through a copy, as a drawing read would.
    AcDbDeepCloneFiler filer;
    ASSERT_EQ(Acad::eOk, x.dwgOutFields(&filer));
    // Writing leaves the cursor behind the last item, so the filer is rewound before the copy
    // reads from it.
    EXPECT_EQ(Acad::eOk, filer.seek(0, AcDb::kSeekFromStart));
    AcDbXrecord copy;
    ASSERT_EQ(Acad::eOk, copy.dwgInFields(&filer));
    resbuf* back = nullptr;
    ASSERT_EQ(Acad::eOk, copy.rbChain(&back));
    // The codes stand in the order in which they were built. The walk takes one node for each row
    // and must then be at the end, so a lost, added or reordered item shows.
    struct Row {
        short code;
    } rows[] = {{70}, {340}, {1}, {40}, {90}};
    resbuf* rb = back;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        ASSERT_NE(nullptr, rb);
        EXPECT_EQ(row.code, rb->restype);
        rb = rb->rbnext;
    }
    EXPECT_EQ(nullptr, rb);
    EXPECT_EQ(1, back->resval.rint);
    AcDbObjectId fromChain;
    ASSERT_EQ(Acad::eOk, acdbGetObjectId(fromChain, back->rbnext->resval.rlname));
    EXPECT_EQ(block, fromChain);
    EXPECT_STREQ(L"Oszlopok\\Jelzőoszlop.dwg", back->rbnext->rbnext->resval.rstring);
    // Compared exactly and not within a tolerance, since the double passes through the filer
    // without being turned into text.
    EXPECT_EQ(0.0025, back->rbnext->rbnext->rbnext->resval.rreal);
    EXPECT_EQ(50000, back->rbnext->rbnext->rbnext->rbnext->resval.rlong);
    acutRelRb(back);
}

TEST_F(DbDictionaryTest, Xrecord_RefusesCodesWithoutAValueAndKeepsItsData) {
    AcDbXrecord x;
    resbuf* good = acutBuildList(1, L"kept", 0);
    ASSERT_EQ(Acad::eOk, x.setFromRbChain(*good));
    acutRelRb(good);
    // RTSTR is a result type and not a group code, so the node has a readable string but no code
    // to store it under.
    resbuf* bad = acutNewRb(RTSTR);
    bad->resval.rstring = acutNewString(L"no group code");
    EXPECT_EQ(Acad::eInvalidResBuf, x.setFromRbChain(*bad));
    acutRelRb(bad);
    resbuf* back = nullptr;
    // The refused chain must leave the earlier one whole, so the record still gives back "kept".
    EXPECT_EQ(Acad::eOk, x.rbChain(&back));
    ASSERT_NE(nullptr, back);
    EXPECT_STREQ(L"kept", back->resval.rstring);
    acutRelRb(back);
}

// A count that the remaining items cannot hold ends the read with an error; nothing changes.
TEST_F(DbDictionaryTest, CorruptCounts_EndTheReadAndKeepTheData) {
    AcDbXrecord x;
    resbuf* kept = acutBuildList(1, L"kept", 0);
    EXPECT_EQ(Acad::eOk, x.setFromRbChain(*kept));
    acutRelRb(kept);
    // The first item is the count and claims 1,000,000,000 values, but just two items follow it,
    // 70 and 5. The read has to run out and report the end of the file, with the old chain still
    // in place.
    std::vector<AcDbFilerItem> items(3);
    items[0].type = AcDbFilerItem::kInt32;
    items[0].integer = 1000000000;
    items[1].type = AcDbFilerItem::kInt16;
    items[1].integer = 70;
    items[2].type = AcDbFilerItem::kInt16;
    items[2].integer = 5;
    AcDbMemoryFiler f(items, AcDb::kFileFiler);
    EXPECT_EQ(Acad::eEndOfFile, x.dwgInFields(&f));
    resbuf* back = nullptr;
    EXPECT_EQ(Acad::eOk, x.rbChain(&back));
    ASSERT_NE(nullptr, back);
    EXPECT_STREQ(L"kept", back->resval.rstring);
    acutRelRb(back);

    AcDbDictionary dict;
    // A negative count is wrong by itself, whatever follows it, so it is reported as improperly
    // read and not as the end of the file.
    items[0].integer = -1;
    AcDbMemoryFiler negative(items, AcDb::kFileFiler);
    EXPECT_EQ(Acad::eDwgObjectImproperlyRead, dict.dwgInFields(&negative));
    items[0].integer = 1000000000;
    AcDbMemoryFiler huge(items, AcDb::kFileFiler);
    // Any error will do for the huge count; what matters is that the dictionary is still empty
    // afterwards.
    EXPECT_NE(Acad::eOk, dict.dwgInFields(&huge));
    EXPECT_EQ(0u, dict.numEntries());
}

// Adds to the base fixture three registered applications and one entity in model space, held open
// for write throughout the test. The registration has to come before any setXData, which refuses
// unknown names.
class DbXDataTest : public DbDictionaryTest {
protected:
    void SetUp() override {
        DbDictionaryTest::SetUp();
        for (const wchar_t* app : {L"MorvaneCrosswalk", L"MorvaneCWParams", L"OTHER"})
            acdbRegApp(app);
        id = appendToModelSpace(db.get(), new DbPlainEntity);
        ASSERT_EQ(Acad::eOk, acdbOpenObject(ent, id, AcDb::kForWrite));
    }
    void TearDown() override {
        // The entity is closed before the base class clears the working database, and while the
        // drawing that holds it still exists.
        ent->close();
        DbDictionaryTest::TearDown();
    }
    // Code 1001 opens each application's section, so collecting those strings gives the order of
    // the sections. xData() hands out a chain that the caller must release; an entity without data
    // gives an empty list.
    std::vector<std::wstring> appOrder() {
        std::vector<std::wstring> names;
        resbuf* all = ent->xData();
        for (resbuf* rb = all; rb; rb = rb->rbnext)
            if (rb->restype == 1001) names.push_back(rb->resval.rstring);
        acutRelRb(all);
        return names;
    }
    AcDbObjectId id;
    AcDbEntity* ent = nullptr;
};

TEST_F(DbXDataTest, Applications_KeepTheOrderTheyWereFirstSetIn) {
    resbuf* a = acutBuildList(1001, L"OTHER", 1070, 5, 0);
    ads_point where = {1, 2, 0};
    // One chain can carry several applications: the second 1001 ends the first section, so this
    // call adds two places after OTHER.
    resbuf* b = acutBuildList(1001, L"MorvaneCrosswalk", 1000, L"7", 1000, L"1", 1001,
                              L"MorvaneCWParams", 1040, 12.0, 1010, where, 0);
    ASSERT_EQ(Acad::eOk, ent->setXData(a));
    ASSERT_EQ(Acad::eOk, ent->setXData(b));
    EXPECT_EQ((std::vector<std::wstring>{L"OTHER", L"MorvaneCrosswalk", L"MorvaneCWParams"}),
              appOrder());

    // Replacing one application's data keeps its place and the others' data.
    resbuf* c = acutBuildList(1001, L"OTHER", 1070, 6, 0);
    ASSERT_EQ(Acad::eOk, ent->setXData(c));
    EXPECT_EQ((std::vector<std::wstring>{L"OTHER", L"MorvaneCrosswalk", L"MorvaneCWParams"}),
              appOrder());
    // The name is given in lower case and still finds OTHER. The result holds two nodes, the 1001
    // name and the 1070 value, now 6 in place of 5.
    resbuf* other = ent->xData(L"other");
    ASSERT_NE(nullptr, other);
    ASSERT_NE(nullptr, other->rbnext);
    EXPECT_EQ(6, other->rbnext->resval.rint);
    EXPECT_EQ(nullptr, other->rbnext->rbnext);
    acutRelRb(other);

    // An application named without data loses its data.
    resbuf* d = acutBuildList(1001, L"OTHER", 0);
    ASSERT_EQ(Acad::eOk, ent->setXData(d));
    EXPECT_EQ((std::vector<std::wstring>{L"MorvaneCrosswalk", L"MorvaneCWParams"}), appOrder());
    // setXData took copies, so the four chains still belong to the test and are released here.
    for (resbuf* r : {a, b, c, d}) acutRelRb(r);
}

TEST_F(DbXDataTest, RefusedChains_ChangeNothing) {
    resbuf* good = acutBuildList(1001, L"OTHER", 1070, 5, 0);
    ASSERT_EQ(Acad::eOk, ent->setXData(good));
    struct Row {
        const char* name;
        resbuf* chain;
        Acad::ErrorStatus expected;
    } rows[] = {
        {"unregistered application", acutBuildList(1001, L"NOBODY", 1070, 1, 0),
         Acad::eRegappIdNotFound},
        {"code outside extended data", acutBuildList(1001, L"OTHER", 70, 1, 0),
         Acad::eInvalidResBuf},
        {"no application first", acutBuildList(1070, 1, 0), Acad::eInvalidResBuf},
        {"second application unregistered",
         acutBuildList(1001, L"OTHER", 1070, 9, 1001, L"NOBODY", 1070, 1, 0),
         Acad::eRegappIdNotFound},
    };
    // The entity holds 1070 = 5 before each row. The last row starts with a valid section that
    // would set 9 and fails at its second one, so finding 5 shows that a chain is checked to its
    // end before anything is stored.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(nullptr, row.chain);
        EXPECT_EQ(row.expected, ent->setXData(row.chain));
        acutRelRb(row.chain);
        resbuf* now = ent->xData();
        ASSERT_NE(nullptr, now);
        ASSERT_NE(nullptr, now->rbnext);
        EXPECT_EQ(5, now->rbnext->resval.rint);
        EXPECT_EQ(nullptr, now->rbnext->rbnext);
        acutRelRb(now);
    }
    acutRelRb(good);
}

TEST(DbResbuf, DuplicateCopiesTextsAndChunks) {
    // The zero in the middle would end a string copy after 'x'; finding 'y' at index 2 shows that
    // the chunk is copied by its length.
    char bytes[3] = {'x', 0, 'y'};
    resbuf* rb = acutBuildList(RTSTR, L"szöveg", RTSHORT, 12, RTREAL, 2.5, 0);
    ASSERT_NE(nullptr, rb);
    resbuf* chunk = acutNewRb(1004);
    chunk->resval.rbinary.clen = 3;
    // The bytes go into a block of their own and not into the local array, since the chain owns
    // its buffers and acutRelRb frees them.
    chunk->resval.rbinary.buf = static_cast<char*>(malloc(3));
    memcpy(chunk->resval.rbinary.buf, bytes, 3);
    // Hooked on behind the third node, so the order is string, short, real, chunk.
    rb->rbnext->rbnext->rbnext = chunk;
    resbuf* copy = acutDuplicateRb(rb);
    ASSERT_NE(nullptr, copy);
    // Different pointers with equal text mean a deep copy, which is what lets both chains be
    // released separately below.
    EXPECT_NE(rb->resval.rstring, copy->resval.rstring);
    EXPECT_STREQ(L"szöveg", copy->resval.rstring);
    EXPECT_EQ(12, copy->rbnext->resval.rint);
    EXPECT_EQ(2.5, copy->rbnext->rbnext->resval.rreal);
    const resbuf* c = copy->rbnext->rbnext->rbnext;
    ASSERT_NE(nullptr, c);
    ASSERT_EQ(3, c->resval.rbinary.clen);
    EXPECT_NE(chunk->resval.rbinary.buf, c->resval.rbinary.buf);
    EXPECT_EQ('y', c->resval.rbinary.buf[2]);
    EXPECT_EQ(nullptr, c->rbnext);
    acutRelRb(rb);
    acutRelRb(copy);
    EXPECT_EQ(nullptr, acutDuplicateRb(nullptr));
}

}  // namespace
