// Conformance of symbol tables: lookup by name, erased records, iterators (order, skipping,
// erasure during iteration), anonymous blocks, entity iterators, registered applications and
// linetypes read from .LIN files.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DbTestClasses.h"

namespace {

// Exercises the tables and block records of a fresh default database that SetUp makes for each
// test. The helpers open, change and close objects by id, so that a test can open the same objects
// again in whatever mode it needs. Objects accepted by a table or a block belong to the database
// and are closed; refused ones still belong to the test and are deleted. The linetype tests build
// on the same fixture and add a .LIN file on disk. Tests that change the working database or the
// support path put it back, since the host services outlive the fixture.
class DbTableTest : public ::testing::Test {
protected:
    void SetUp() override { db.reset(new AcDbDatabase(true)); }

    // Uses EXPECT and not ASSERT because a fatal googletest assertion can stand only in a function
    // that returns void. The record is closed, not deleted, since the table owns it after add().
    AcDbObjectId addLayer(const wchar_t* name) {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(Acad::eOk, db->getLayerTable(table, AcDb::kForWrite));
        auto* rec = new AcDbLayerTableRecord;
        EXPECT_EQ(Acad::eOk, rec->setName(name));
        AcDbObjectId id;
        EXPECT_EQ(Acad::eOk, table->add(id, rec));
        rec->close();
        table->close();
        return id;
    }
    // Works for layers and entities alike, as it opens by id. Erasing only marks the object, so
    // the id stays usable for later lookups. A failed ASSERT leaves this helper only, not the
    // calling test.
    void erase(AcDbObjectId id) {
        AcDbObject* obj = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(obj, id, AcDb::kForWrite));
        ASSERT_EQ(Acad::eOk, obj->erase());
        obj->close();
    }
    // Gives the names in iteration order. The skipDeleted flag goes to newIterator() and to each
    // step() because both choose the record to stand on; passing it to one alone would mix the two
    // modes.
    std::vector<std::wstring> layerNames(bool skipDeleted) {
        std::vector<std::wstring> names;
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(Acad::eOk, db->getLayerTable(table));
        AcDbLayerTableIterator* it = nullptr;
        EXPECT_EQ(Acad::eOk, table->newIterator(it, true, skipDeleted));
        for (; !it->done(); it->step(true, skipDeleted)) {
            AcDbLayerTableRecord* rec = nullptr;
            // The last argument allows opening an erased record; without it layerNames(false)
            // would silently lose the erased names.
            if (it->getRecord(rec, AcDb::kForRead, true) != Acad::eOk) continue;
            names.push_back(rec->name());
            rec->close();
        }
        delete it;
        table->close();
        return names;
    }
    std::unique_ptr<AcDbDatabase> db;
};

TEST_F(DbTableTest, Lookup_IgnoresCaseAndSkipsErasedUnlessAsked) {
    const AcDbObjectId roads = addLayer(L"Útburkolat");
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(Acad::eOk, db->getLayerTable(table));
    AcDbObjectId id;
    EXPECT_EQ(Acad::eOk, table->getAt(L"ÚTBURKOLAT", id));
    EXPECT_EQ(roads, id);
    table->close();

    erase(roads);
    ASSERT_EQ(Acad::eOk, db->getLayerTable(table));
    // Starts as null so that the check after the failed lookup shows that getAt() put no id there.
    AcDbObjectId found = AcDbObjectId::kNull;
    EXPECT_EQ(Acad::eKeyNotFound, table->getAt(L"Útburkolat", found));
    EXPECT_TRUE(found.isNull());
    // The third argument lets the lookup see erased records, which returns the very id that was
    // erased.
    EXPECT_EQ(Acad::eOk, table->getAt(L"Útburkolat", found, true));
    EXPECT_EQ(roads, found);
    EXPECT_FALSE(table->has(L"Útburkolat"));
    table->close();

    // The name of an erased record may be used again; the live record wins.
    const AcDbObjectId again = addLayer(L"Útburkolat");
    ASSERT_EQ(Acad::eOk, db->getLayerTable(table));
    // Asks for erased records on purpose: two records now carry the name, and the answer must be
    // the new one, not the first entered.
    EXPECT_EQ(Acad::eOk, table->getAt(L"Útburkolat", found, true));
    EXPECT_EQ(again, found);
    table->close();
}

TEST_F(DbTableTest, Add_RefusesDuplicatesBadNamesAndClosedTables) {
    addLayer(L"Jelek");
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(Acad::eOk, db->getLayerTable(table, AcDb::kForWrite));
    struct Row {
        const wchar_t* name;
        Acad::ErrorStatus expected;
    } rows[] = {{L"jelek", Acad::eDuplicateRecordName},
                {L"a<b", Acad::eInvalidSymbolTableName},
                {L"", Acad::eInvalidSymbolTableName},
                {L"Új réteg", Acad::eOk}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(row.name)));
        // Each row needs a new record because ownership depends on the outcome: an added record
        // passes to the table and is closed, a refused one is deleted below.
        auto* rec = new AcDbLayerTableRecord;
        // A bad name is refused by the record already; the table refuses the nameless record.
        EXPECT_EQ(row.expected == Acad::eInvalidSymbolTableName ? row.expected : Acad::eOk,
                  rec->setName(row.name));
        // Set to null explicitly, so that the check in the refused branch proves that add() wrote
        // no id.
        AcDbObjectId id = AcDbObjectId::kNull;
        EXPECT_EQ(row.expected, table->add(id, rec));
        if (row.expected == Acad::eOk) {
            rec->close();
        } else {
            EXPECT_TRUE(id.isNull());
            delete rec;
        }
    }
    table->close();
    ASSERT_EQ(Acad::eOk, db->getLayerTable(table, AcDb::kForRead));
    auto* rec = new AcDbLayerTableRecord;
    EXPECT_EQ(Acad::eOk, rec->setName(L"Más"));
    // The name is valid and free, so the open mode of the table is the only ground for refusal.
    // The record stays with the test, hence the delete.
    EXPECT_EQ(Acad::eNotOpenForWrite, table->add(rec));
    delete rec;
    table->close();
}

TEST_F(DbTableTest, Iterator_KeepsEntryOrderAndSkipsErased) {
    addLayer(L"C");
    const AcDbObjectId a = addLayer(L"A");
    addLayer(L"B");
    erase(a);
    // Layer 0 comes with the new drawing and so stands first. The rest follow in the order of
    // adding, C, A, B, not by alphabet, and the erased A keeps its place between the two when it
    // is asked for.
    EXPECT_EQ((std::vector<std::wstring>{L"0", L"C", L"B"}), layerNames(true));
    EXPECT_EQ((std::vector<std::wstring>{L"0", L"C", L"A", L"B"}), layerNames(false));
}

TEST_F(DbTableTest, Iterator_SurvivesErasureOfTheCurrentRecord) {
    addLayer(L"A");
    addLayer(L"B");
    addLayer(L"C");
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(Acad::eOk, db->getLayerTable(table));
    AcDbLayerTableIterator* it = nullptr;
    EXPECT_EQ(Acad::eOk, table->newIterator(it));
    std::vector<std::wstring> seen;
    // The walk erases the record it stands on before stepping. A step that lost its place would
    // miss a neighbour: erasing A could hide B, for example. All four names must turn up once, in
    // order.
    for (; !it->done(); it->step()) {
        AcDbLayerTableRecord* rec = nullptr;
        ASSERT_EQ(Acad::eOk, it->getRecord(rec, AcDb::kForWrite));
        seen.push_back(rec->name());
        // Layer 0 is left alone, so one live record remains for the check at the end.
        if (seen.back() != L"0") {
            EXPECT_EQ(Acad::eOk, rec->erase());
        }
        rec->close();
    }
    delete it;
    table->close();
    EXPECT_EQ((std::vector<std::wstring>{L"0", L"A", L"B", L"C"}), seen);
    EXPECT_EQ((std::vector<std::wstring>{L"0"}), layerNames(true));
}

TEST_F(DbTableTest, RecordRename_KeepsLookupRight) {
    const AcDbObjectId id = addLayer(L"Régi");
    addLayer(L"Foglalt");
    AcDbLayerTableRecord* rec = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(rec, id, AcDb::kForWrite));
    // The comparison ignores case, so FOGLALT collides with Foglalt. The refusal leaves the record
    // open and usable, and the next rename succeeds on it.
    EXPECT_EQ(Acad::eDuplicateRecordName, rec->setName(L"FOGLALT"));
    EXPECT_EQ(Acad::eOk, rec->setName(L"Új"));
    rec->close();
    AcDbLayerTable* table = nullptr;
    EXPECT_EQ(Acad::eOk, db->getLayerTable(table));
    // The record was renamed without the table being open for write, yet the table must forget the
    // old name and find the new one, again in either case.
    EXPECT_FALSE(table->has(L"Régi"));
    AcDbObjectId found;
    EXPECT_EQ(Acad::eOk, table->getAt(L"új", found));
    EXPECT_EQ(id, found);
    table->close();
}

TEST_F(DbTableTest, AnonymousBlocks_GetTheNextFreeName) {
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(Acad::eOk, db->getBlockTable(table, AcDb::kForWrite));
    std::vector<std::wstring> names;
    for (int i = 0; i < 3; ++i) {
        auto* rec = new AcDbBlockTableRecord;
        // The bare *U asks for an anonymous name; add() completes it. That is why the name is read
        // after add() and while the record is still open.
        EXPECT_EQ(Acad::eOk, rec->setName(L"*U"));
        ASSERT_EQ(Acad::eOk, table->add(rec));
        names.push_back(rec->name());
        EXPECT_TRUE(rec->isAnonymous());
        rec->close();
    }
    table->close();
    EXPECT_EQ(3u, names.size());
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    // A position of 0 means that the name begins with *U; the part added by the table follows it.
    for (const auto& n : names) EXPECT_EQ(0u, n.find(L"*U"));
}

TEST_F(DbTableTest, EntityIterator_KeepsAppendOrderAndSkipsErased) {
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(appendToModelSpace(db.get(), new DbPlainEntity));
    // Erased before the walk, so the iterator has to pass over ids[1] without being told to.
    erase(ids[1]);
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead));
    AcDbBlockTableRecordIterator* it = nullptr;
    EXPECT_EQ(Acad::eOk, ms->newIterator(it));
    std::vector<AcDbObjectId> seen;
    for (; !it->done(); it->step()) {
        AcDbEntity* ent = nullptr;
        // Entities can be opened for write although the block itself is open only for read.
        ASSERT_EQ(Acad::eOk, it->getEntity(ent, AcDb::kForWrite));
        seen.push_back(ent->objectId());
        EXPECT_EQ(Acad::eOk, ent->erase());  // erasing the current entity during the walk
        ent->close();
    }
    delete it;
    ms->close();
    // Five were appended and one erased beforehand, so four ids remain in append order. Erasing
    // each of them during the walk must not shorten the list.
    EXPECT_EQ((std::vector<AcDbObjectId>{ids[0], ids[2], ids[3], ids[4]}), seen);
}

TEST_F(DbTableTest, Append_GivesUnsetColoursTheCurrentColour) {
    AcCmColor green;
    EXPECT_EQ(Acad::eOk, green.setColorIndex(3));
    // Must come before the appends, because an entity takes the current colour at the moment it is
    // appended.
    ASSERT_EQ(Acad::eOk, db->setCecolor(green));
    auto* coloured = new DbPlainEntity;
    coloured->setColorIndex(5);
    const AcDbObjectId colouredId = appendToModelSpace(db.get(), coloured);
    const AcDbObjectId plainId = appendToModelSpace(db.get(), new DbPlainEntity);
    AcDbEntity* e = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(e, colouredId, AcDb::kForRead));
    EXPECT_EQ(5, e->colorIndex()) << "a colour set before appending stays";
    e->close();
    ASSERT_EQ(Acad::eOk, acdbOpenObject(e, plainId, AcDb::kForRead));
    EXPECT_EQ(3, e->colorIndex()) << "an unset colour takes CECOLOR";
    e->close();
}

TEST_F(DbTableTest, Append_SetsOwnerAndDefaultsAndRefusesWhatItCannotTake) {
    auto* ent = new DbPlainEntity;
    const AcDbObjectId id = appendToModelSpace(db.get(), ent);
    AcDbEntity* opened = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(opened, id, AcDb::kForRead));
    EXPECT_EQ(db->modelSpaceId(), opened->ownerId());
    // CECOLOR was not touched in this test, so the entity gets the ByLayer of a new drawing.
    EXPECT_TRUE(opened->color().isByLayer()) << "an unset colour became CECOLOR";
    EXPECT_EQ(db->layerZero(), opened->layerId());
    EXPECT_EQ(db->byLayerLinetype(), opened->linetypeId());
    // layer() returns a string that the caller owns, released with acutDelString() below.
    ACHAR* layer = opened->layer();
    EXPECT_STREQ(L"0", layer);
    acutDelString(layer);
    opened->close();

    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead));
    // A local object, so each append of it has to be refused: a database that accepted it would
    // own an entity on the stack.
    DbPlainEntity loose;
    EXPECT_EQ(Acad::eNotOpenForWrite, ms->appendAcDbEntity(&loose));
    // From here the block is open for write, so the next two refusals come from the entity
    // argument and not from the open mode.
    EXPECT_EQ(Acad::eOk, ms->upgradeOpen());
    // The pointer is still valid after the entity was closed, because the database keeps the
    // object alive.
    EXPECT_EQ(Acad::eAlreadyInDb, ms->appendAcDbEntity(ent));
    EXPECT_EQ(Acad::eNullEntityPointer, ms->appendAcDbEntity(nullptr));
    ms->close();
    AcDbBlockTableRecord loneBlock;
    // A block record outside a database cannot take entities, whatever the entity is.
    EXPECT_EQ(Acad::eNotInDatabase, loneBlock.appendAcDbEntity(&loose));
}

TEST_F(DbTableTest, RegApp_AddsOnceAndAnswersErrorWhenRegistered) {
    // acdbRegApp() has no database argument and works on the working one, which the fixture does
    // not set.
    EXPECT_EQ(RTERROR, acdbRegApp(L"MorvaneCWParams")) << "no working database";
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    EXPECT_EQ(RTNORM, acdbRegApp(L"MorvaneCWParams"));
    EXPECT_EQ(RTERROR, acdbRegApp(L"morvanecwparams")) << "already registered";
    EXPECT_EQ(RTERROR, acdbRegApp(L"bad|name"));
    AcDbRegAppTable* apps = nullptr;
    EXPECT_EQ(Acad::eOk, db->getRegAppTable(apps));
    EXPECT_TRUE(apps->has(L"MorvaneCWParams"));
    apps->close();
    // Has to be reset before the fixture destroys the database, or the host services would point
    // to a dead one. The checks above are EXPECTs, so a failure cannot skip this line.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

TEST_F(DbTableTest, Purge_KeepsOnlyWhatNothingRefersTo) {
    const AcDbObjectId used = addLayer(L"Használt");
    const AcDbObjectId unused = addLayer(L"Üres");
    auto* ent = new DbTestEntity;
    ent->setLayer(used);
    appendToModelSpace(db.get(), ent);
    AcDbObjectIdArray ids;
    for (const AcDbObjectId& id : {used, unused, db->layerZero(), db->modelSpaceId()})
        ids.append(id);
    // purge() narrows the array in place to the ids that may be erased. Of the four, the used
    // layer is held by the entity, and layer 0 and model space are kept too, which leaves one.
    ASSERT_EQ(Acad::eOk, db->purge(ids));
    ASSERT_EQ(1, ids.length());
    EXPECT_EQ(unused, ids[0]);
}

// A block that an Xrecord refers to with group 340 stays, as the block cache relies on.
TEST_F(DbTableTest, Purge_CountsXrecordPointers) {
    AcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(Acad::eOk, db->getBlockTable(blocks, AcDb::kForWrite));
    auto* block = new AcDbBlockTableRecord;
    EXPECT_EQ(Acad::eOk, block->setName(L"*U"));
    AcDbObjectId blockId;
    EXPECT_EQ(Acad::eOk, blocks->add(blockId, block));
    block->close();
    blocks->close();
    AcDbObjectIdArray ids;
    ids.append(blockId);
    // The same array goes through purge() twice: it must still hold the block now, so that its
    // absence later can come only from the Xrecord.
    EXPECT_EQ(Acad::eOk, db->purge(ids));
    EXPECT_EQ(1, ids.length()) << "nothing refers to it yet";

    AcDbDictionary* nod = nullptr;
    EXPECT_EQ(Acad::eOk, db->getNamedObjectsDictionary(nod, AcDb::kForWrite));
    auto* x = new AcDbXrecord;
    ads_name name;
    EXPECT_EQ(Acad::eOk, acdbGetAdsName(name, blockId));
    // Group 70 carries a plain integer and group 340 the block as an ads_name; the final 0 ends
    // the argument list.
    resbuf* chain = acutBuildList(70, 1, 340, name, 0);
    EXPECT_EQ(Acad::eOk, x->setFromRbChain(*chain));
    // The Xrecord has its own copy of the data, so the chain is released here, before the record
    // is used.
    acutRelRb(chain);
    AcDbObjectId xid;
    // Putting the Xrecord in the named objects dictionary makes it part of the database, where
    // purge() can find its pointer.
    EXPECT_EQ(Acad::eOk, nod->setAt(L"CACHE", x, xid));
    x->close();
    nod->close();
    EXPECT_EQ(Acad::eOk, db->purge(ids));
    EXPECT_EQ(0, ids.length());
}

// Gives each test a database and a small .LIN file with three linetypes: a simple one, one with
// embedded text, and one with a zero-length dash and an accented description in UTF-8.
class DbLinetypeFile : public DbTableTest {
protected:
    void SetUp() override {
        DbTableTest::SetUp();
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        // Tests run in parallel processes: each writes a file of its own.
        fileName = L"dbtest_vonal_" + std::to_wstring(GetCurrentProcessId()) + L".lin";
        // GetTempPathW() returns a folder that ends in a backslash, so the name can be joined
        // directly.
        path = std::wstring(dir) + fileName;
        // Binary mode keeps the CR LF pairs as written; text mode would turn each into CR CR LF.
        FILE* f = _wfopen(path.c_str(), L"wb");
        ASSERT_NE(nullptr, f);
        fputs(
            ";; test linetypes\r\n"
            "*DASHED,Dashed __ __ __\r\n"
            "A,.5,-.25\r\n"
            "*GAS_LINE,Gas line ----GAS----\r\n"
            "A,.5,-.2,[\"GAS\",STANDARD,S=.1,R=0.0,X=-0.1,Y=-.05],-.25\r\n"
            "*SZAGGATOTT,Szaggatott \xc3\xa1rok\r\n"
            "A,1.0,-0.5,0,-0.5\r\n",
            f);
        fclose(f);
    }
    void TearDown() override { DeleteFileW(path.c_str()); }
    std::wstring fileName;
    std::wstring path;
};

TEST_F(DbLinetypeFile, LoadsOneNamedLinetypeWithItsDashes) {
    // The length is the sum of the absolute dash values: GAS_LINE gives 0.5 + 0.2 + 0.25 = 0.95,
    // the bracketed text adding neither a dash nor length. In SZAGGATOTT the 0 counts as a dash
    // but adds nothing: four dashes, 1.0 + 0.5 + 0 + 0.5 = 2.0.
    struct Row {
        const wchar_t* name;
        const wchar_t* comments;
        std::vector<double> dashes;
        double length;
    } rows[] = {
        {L"DASHED", L"Dashed __ __ __", {0.5, -0.25}, 0.75},
        {L"gas_line", L"Gas line ----GAS----", {0.5, -0.2, -0.25}, 0.95},
        {L"SZAGGATOTT", L"Szaggatott árok", {1.0, -0.5, 0, -0.5}, 2.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(row.name)));
        ASSERT_EQ(Acad::eOk, db->loadLineTypeFile(row.name, path.c_str()));
        AcDbLinetypeTable* table = nullptr;
        EXPECT_EQ(Acad::eOk, db->getLinetypeTable(table));
        AcDbLinetypeTableRecord* rec = nullptr;
        ASSERT_EQ(Acad::eOk, table->getAt(row.name, rec, AcDb::kForRead));
        table->close();
        // The text belongs to the record, so it is not freed and has to be compared before the
        // record is closed.
        const ACHAR* comments = nullptr;
        EXPECT_EQ(Acad::eOk, rec->comments(comments));
        EXPECT_STREQ(row.comments, comments);
        ASSERT_EQ(static_cast<int>(row.dashes.size()), rec->numDashes());
        for (int i = 0; i < rec->numDashes(); ++i)
            EXPECT_DOUBLE_EQ(row.dashes[static_cast<size_t>(i)], rec->dashLengthAt(i));
        EXPECT_DOUBLE_EQ(row.length, rec->patternLength());
        rec->close();
    }
}

TEST_F(DbLinetypeFile, MissingNameFileOrDuplicate_FailWithTheirStatus) {
    EXPECT_EQ(Acad::eKeyNotFound, db->loadLineTypeFile(L"NOSUCH", path.c_str()));
    EXPECT_EQ(Acad::eFileNotFound, db->loadLineTypeFile(L"DASHED", L"Z:\\nincs\\ilyen.lin"));
    // The failed attempt before it must leave no DASHED behind, or this load would report a
    // duplicate. The last call then differs in case only and is refused.
    ASSERT_EQ(Acad::eOk, db->loadLineTypeFile(L"DASHED", path.c_str()));
    EXPECT_EQ(Acad::eDuplicateRecordName, db->loadLineTypeFile(L"dashed", path.c_str()));
}

TEST_F(DbLinetypeFile, BareName_IsFoundThroughTheSupportPath) {
    const size_t slash = path.find_last_of(L'\\');
    auto* services = acdbHostApplicationServices();
    // A copy, not a reference, so the setting can be put back after it is replaced. The services
    // are shared by the tests of the process.
    const auto saved = services->supportPath();
    services->setSupportPath({path.substr(0, slash)});
    // The asterisk loads all linetypes of the file. The check is not fatal, so the support path is
    // restored even if loading fails.
    EXPECT_EQ(Acad::eOk, db->loadLineTypeFile(L"*", fileName.c_str()));
    services->setSupportPath(saved);
    AcDbLinetypeTable* table = nullptr;
    EXPECT_EQ(Acad::eOk, db->getLinetypeTable(table));
    EXPECT_TRUE(table->has(L"DASHED"));
    EXPECT_TRUE(table->has(L"GAS_LINE"));
    EXPECT_TRUE(table->has(L"SZAGGATOTT"));
    table->close();
}

// Without ACADISO.LIN on the support path the standard linetypes still load, in millimetres.
TEST_F(DbTableTest, StandardLinFiles_HaveTheStandardLinetypesBuiltIn) {
    auto* services = acdbHostApplicationServices();
    const auto saved = services->supportPath();
    // With no folders to search, the names below cannot be found as files on the support path.
    services->setSupportPath({});
    EXPECT_EQ(Acad::eOk, db->loadLineTypeFile(L"ACAD_ISO03W100", L"ACADISO.LIN"));
    EXPECT_EQ(Acad::eOk, db->loadLineTypeFile(L"DASHED", L"acadiso.lin"));
    // The built-in answer still looks for the name: an unknown linetype is a missing key, not a
    // missing file.
    EXPECT_EQ(Acad::eKeyNotFound, db->loadLineTypeFile(L"NOSUCH", L"ACAD.LIN"));
    services->setSupportPath(saved);
    AcDbLinetypeTable* table = nullptr;
    EXPECT_EQ(Acad::eOk, db->getLinetypeTable(table));
    AcDbLinetypeTableRecord* rec = nullptr;
    ASSERT_EQ(Acad::eOk, table->getAt(L"ACAD_ISO03W100", rec, AcDb::kForRead));
    EXPECT_EQ(2, rec->numDashes());
    EXPECT_DOUBLE_EQ(12.0, rec->dashLengthAt(0));
    // Negative values are gaps, so the pattern is a 12 mm dash and an 18 mm space.
    EXPECT_DOUBLE_EQ(-18.0, rec->dashLengthAt(1));
    rec->close();
    ASSERT_EQ(Acad::eOk, table->getAt(L"DASHED", rec, AcDb::kForRead));
    // The half inch dash in millimetres, 0.5 * 25.4 = 12.7; a value of 0.5 would mean that the
    // inch definition was loaded.
    EXPECT_DOUBLE_EQ(12.7, rec->dashLengthAt(0));
    rec->close();
    table->close();
}

}  // namespace
