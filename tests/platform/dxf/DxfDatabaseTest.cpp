// Drawing files through readDwgFile and saveAs: round trips of everything the database keeps,
// custom objects by their filed items, proxies of unknown classes, and clean failures.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "AcDbInternal.h"
#include "AcDbProxyEntity.h"
#include "AcDbText.h"
#include "DxfFile.h"
#include "DxfTestEntity.h"
#include "DxfTestFiles.h"
#include "db.h"
#include "dbent.h"
#include "dxf.h"

namespace {

// The folder name holds a letter outside ASCII, so each test that uses it also checks that such a
// path gets through reading and saving. A folder left from an earlier run makes the creation fail,
// which does no harm and is ignored.
std::wstring tempDir() {
    wchar_t buf[MAX_PATH];
    GetTempPathW(MAX_PATH, buf);
    std::wstring dir = std::wstring(buf) + L"dxf_database_test_\u0171";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

void writeText(const std::wstring& path, const std::string& text) {
    ASSERT_TRUE(writeFileText(path, text));
}

// The entity must be a new one from the heap: appending hands it to the database. It is closed on
// return, so the caller's pointer must not be used any more and the object is reached again
// through the id.
AcDbObjectId addToModelSpace(AcDbDatabase* db, AcDbEntity* ent) {
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(ms->appendAcDbEntity(id, ent), Acad::eOk);
    ent->close();
    ms->close();
    return id;
}

// The database is returned even when the read failed. A caller that passes no status notices a
// failure only by what is missing from the result.
std::unique_ptr<AcDbDatabase> readBack(const std::wstring& path,
                                       Acad::ErrorStatus* status = nullptr) {
    auto db = std::make_unique<AcDbDatabase>(false, true);
    Acad::ErrorStatus es = db->readDwgFile(path.c_str());
    if (status) *status = es;
    return db;
}

class DxfDatabase : public ::testing::Test {
protected:
    // Runs once before the first test. The classes have to be registered before the hierarchy is
    // built, and before any file is read: a class unknown to the reader comes back as a proxy.
    static void SetUpTestSuite() {
        DxfTestEntity::rxInit();
        DxfTestObject::rxInit();
        acrxBuildClassHierarchy();
    }
    std::wstring path(const wchar_t* name) { return tempDir() + L"\\" + name; }
};

TEST_F(DxfDatabase, CustomEntity_EveryItemTypeSurvivesWithItsTypes) {
    AcDbDatabase db;
    AcDbObjectId layer0 = db.layerZero();
    auto* e = new DxfTestEntity;
    e->fillEveryItemType(layer0);
    AcDbObjectId id = addToModelSpace(&db, e);
    std::vector<DxfTestItem> before = dxfTestItemsOf(id);
    // Guards the comparison below, which two empty lists would also pass.
    ASSERT_GT(before.size(), 20u);
    // The name ends in .dwg, yet the saved content is text in DXF groups, as the searches at the
    // end of the test show.
    std::wstring file = path(L"custom.dwg");
    ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();

    Acad::ErrorStatus es;
    auto back = readBack(file, &es);
    ASSERT_EQ(es, Acad::eOk) << acdbDrawingFileErrorMessage();
    std::vector<AcDbObjectId> ids = modelSpace(back.get());
    ASSERT_EQ(ids.size(), 1u);
    // The exact class is compared, since a proxy would also count as one entity in model space.
    EXPECT_EQ(ids[0].objectClass(), DxfTestEntity::desc());
    // Handles survive the round trip. Ids belong to one database, so objects of two drawings can
    // be matched only by handle.
    EXPECT_EQ(ids[0].handle(), id.handle());
    EXPECT_TRUE(dxfTestItemsOf(ids[0]) == before);
    // The class is written under its DXF name and found by its class name.
    std::string text = fileText(file);
    EXPECT_NE(text.find("\n0\nDxf Teszt Entitás\n"), std::string::npos);
    EXPECT_NE(text.find("\n100\nDxfTestEntity\n"), std::string::npos);
}

TEST_F(DxfDatabase, ReferenceToALaterAttribute_LeadsToTheAttributeRead) {
    // A custom entity ahead of a block reference refers to one of its attributes: the reader
    // meets the reference before the attribute, and the id it made must become the attribute's.
    AcDbDatabase db;
    auto* custom = new DxfTestEntity;
    // Appended before the block reference so that it is also written before it. The order is what
    // makes the reference a forward one.
    AcDbObjectId customId = addToModelSpace(&db, custom);
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db.getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord;
    EXPECT_EQ(Acad::eOk, block->setName(L"TABLA"));
    AcDbObjectId blockId;
    ASSERT_EQ(table->add(blockId, block), Acad::eOk);
    block->close();
    table->close();
    auto* ref = new AcDbBlockReference(AcGePoint3d(1, 2, 0), blockId);
    AcDbObjectId refId = addToModelSpace(&db, ref);
    // addToModelSpace closed the reference, so it is opened again. It must already be in the
    // database for the attribute to get an id.
    ASSERT_EQ(acdbOpenObject(ref, refId, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId attributeId;
    auto* att = new AcDbAttribute(AcGePoint3d(1, 2, 0), L"30", L"SZAM", db.textstyle());
    ASSERT_EQ(ref->appendAttribute(attributeId, att), Acad::eOk);
    att->close();
    ref->close();
    ASSERT_EQ(acdbOpenObject(custom, customId, AcDb::kForWrite), Acad::eOk);
    // Filled only now, because the attribute's id did not exist when the entity was appended.
    custom->fillEveryItemType(attributeId);
    custom->close();
    std::wstring file = path(L"forward.dxf");
    ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();

    Acad::ErrorStatus es;
    auto back = readBack(file, &es);
    ASSERT_EQ(es, Acad::eOk) << acdbDrawingFileErrorMessage();
    AcDbObjectId readCustom, readAttribute;
    ASSERT_EQ(back->getAcDbObjectId(readCustom, false, customId.handle()), Acad::eOk);
    ASSERT_EQ(back->getAcDbObjectId(readAttribute, false, attributeId.handle()), Acad::eOk);
    // peek looks at the object behind the id without opening it. A null result would mean an id
    // that was made for the handle but never got its object.
    EXPECT_TRUE(AcDbAttribute::cast(AcDbInternal::peek(readAttribute)) != nullptr);
    AcDbObject* obj = nullptr;
    ASSERT_EQ(acdbOpenObject(obj, readCustom, AcDb::kForRead), Acad::eOk);
    // The items are collected in memory as for a file, so that the ids inside the entity can be
    // examined one by one.
    AcDbMemoryFiler filer(AcDb::kFileFiler);
    obj->dwgOutFields(&filer);
    obj->close();
    // The entity's own four id items (the entity part files the layer and the others).
    int ids = 0;
    for (const AcDbFilerItem& it : filer.items()) {
        // Selects by handle and then compares the id. Two ids may carry the same handle when the
        // one made at the forward reference was never joined to the attribute, and that is the
        // failure looked for.
        if (!it.isId() || it.id.handle() != attributeId.handle()) continue;
        ++ids;
        EXPECT_EQ(it.id, readAttribute) << "item type " << it.type;
        EXPECT_TRUE(it.id.isValid());
    }
    // Without the count the test would pass if the entity had lost its references and the loop had
    // found nothing to compare.
    EXPECT_EQ(ids, 4);
}

TEST_F(DxfDatabase, SaveTwice_SameBytes_AndSavingWhatWasReadToo) {
    AcDbDatabase db;
    auto* e = new DxfTestEntity;
    e->fillEveryItemType(db.layerZero());
    addToModelSpace(&db, e);
    std::wstring a = path(L"twice_a.dxf"), b = path(L"twice_b.dxf"), c = path(L"twice_c.dxf");
    ASSERT_EQ(db.saveAs(a.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
    ASSERT_EQ(db.saveAs(b.c_str()), Acad::eOk);
    // Two saves of one unchanged drawing must agree, so nothing that varies from save to save,
    // such as a time or an address, may get into the file.
    EXPECT_TRUE(sameText(fileText(a), fileText(b)));
    auto back = readBack(a);
    ASSERT_EQ(back->saveAs(c.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
    // The same must hold after reading: handles, order and number formats all have to come back
    // exactly for the bytes to match.
    EXPECT_TRUE(sameText(fileText(a), fileText(c)));
}

TEST_F(DxfDatabase, NamedObjects_DictionariesXrecordsXDataScalesHeader) {
    AcDbDatabase db;
    AcDbRegAppTable* apps = nullptr;
    ASSERT_EQ(db.getRegAppTable(apps, AcDb::kForWrite), Acad::eOk);
    auto* app = new AcDbRegAppTableRecord;
    // The application is registered before extended data is attached under its name further down.
    EXPECT_EQ(Acad::eOk, app->setName(L"MorvaneCrosswalk"));
    ASSERT_EQ(apps->add(app), Acad::eOk);
    app->close();
    apps->close();
    EXPECT_EQ(Acad::eOk, db.setMeasurement(AcDb::kMetric));
    EXPECT_EQ(Acad::eOk, db.setLtscale(2.5));
    AcDbAnnotationScale scale;
    EXPECT_EQ(Acad::eOk, scale.setName(L"1:500"));
    EXPECT_EQ(Acad::eOk, scale.setPaperUnits(1));
    // One paper unit for 0.5 drawing units. The values differ from the plain 1:1 so that a default
    // put in their place would be noticed below.
    EXPECT_EQ(Acad::eOk, scale.setDrawingUnits(0.5));
    AcDbObjectContextCollection* scales =
        db.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
    ASSERT_EQ(scales->addContext(&scale), Acad::eOk);
    ASSERT_EQ(scales->setCurrentContext(&scale), Acad::eOk);

    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* cache = new AcDbDictionary;
    AcDbObjectId cacheId;
    // setAt hands the new dictionary to its parent and leaves it open, so entries can be added at
    // once. The objects are closed from the inside out at the end of the block.
    ASSERT_EQ(nod->setAt(L"TRFC_BLOCK_TEMPLATE", cache, cacheId), Acad::eOk);
    auto* xrec = new AcDbXrecord;
    AcDbObjectId xrecId;
    ASSERT_EQ(cache->setAt(L"Oszlopok_Jelzőoszlop.dwg", xrec, xrecId), Acad::eOk);
    ads_name ms;
    // Group 340 takes an ads_name and not an object id, hence the conversion. On reading, this
    // pointer has to lead to the model space of the new database.
    EXPECT_EQ(Acad::eOk, acdbGetAdsName(ms, db.modelSpaceId()));
    // The final 0 ends the argument list. Without it the function would go on reading arguments
    // that were never passed.
    resbuf* data = acutBuildList(70, 1, 340, ms, 1, L"Oszlopok\\Jelzőoszlop.dwg", 1,
                                 L"1234 26/12/27 12:00:00", 40, 0.125, 0);
    ASSERT_EQ(xrec->setFromRbChain(*data), Acad::eOk);
    // The xrecord has its own copy by now, so the chain is released here.
    acutRelRb(data);
    auto* obj = new DxfTestObject;
    // The quotes and the line break matter: a value takes one line in the file, so a break written
    // as it is would split the text and shift all the pairs after it.
    obj->setText(L"belső \"érték\"\n2. sor");
    AcDbObjectId objId;
    ASSERT_EQ(cache->setAt(L"CUSTOM", obj, objId), Acad::eOk);
    obj->close();
    xrec->close();
    cache->close();
    nod->close();

    auto* line = new DxfTestEntity;
    line->fillEveryItemType(db.layerZero());
    // The list opens with the application name, as extended data must. The temporary vector lives
    // until the end of this statement, which is long enough because the point is copied into the
    // chain during the call.
    resbuf* xd = acutBuildList(1001, L"MorvaneCrosswalk", 1000, L"zebra", 1070, 3, 1040, 2.5, 1010,
                               std::vector<double>{1, 2, 3}.data(), 1005, L"1C", 0);
    ASSERT_EQ(line->setXData(xd), Acad::eOk);
    acutRelRb(xd);
    AcDbObjectId lineId = addToModelSpace(&db, line);

    std::wstring file = path(L"objects.dwg");
    ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
    Acad::ErrorStatus es;
    auto back = readBack(file, &es);
    ASSERT_EQ(es, Acad::eOk) << acdbDrawingFileErrorMessage();

    EXPECT_EQ(back->measurement(), AcDb::kMetric);
    EXPECT_EQ(back->ltscale(), 2.5);
    // The current scale comes back as an object the caller owns, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<AcDbAnnotationScale> current(back->cannoscale());
    ASSERT_TRUE(current);
    AcString name;
    current->getName(name);
    EXPECT_EQ(name, L"1:500");
    double drawing = 0;
    EXPECT_EQ(Acad::eOk, current->getDrawingUnits(drawing));
    EXPECT_EQ(drawing, 0.5);

    AcDbDictionary* bnod = nullptr;
    ASSERT_EQ(back->getNamedObjectsDictionary(bnod, AcDb::kForRead), Acad::eOk);
    AcDbObjectId bcache;
    ASSERT_EQ(bnod->getAt(L"TRFC_BLOCK_TEMPLATE", bcache), Acad::eOk);
    bnod->close();
    // The dictionary must keep its handle and not just its name, since other records refer to it
    // by handle.
    EXPECT_EQ(bcache.handle(), cacheId.handle());
    AcDbDictionary* bc = nullptr;
    ASSERT_EQ(acdbOpenObject(bc, bcache, AcDb::kForRead), Acad::eOk);
    AcDbObjectId bx, bo;
    EXPECT_EQ(bc->getAt(L"Oszlopok_Jelzőoszlop.dwg", bx), Acad::eOk);
    EXPECT_EQ(bc->getAt(L"CUSTOM", bo), Acad::eOk);
    bc->close();
    AcDbXrecord* bxr = nullptr;
    ASSERT_EQ(acdbOpenObject(bxr, bx, AcDb::kForRead), Acad::eOk);
    resbuf* chain = nullptr;
    EXPECT_EQ(Acad::eOk, bxr->rbChain(&chain));
    // Closed before the assertions that follow, which could otherwise leave the test with the
    // xrecord open. The chain stays valid because it belongs to the caller.
    bxr->close();
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->restype, 70);
    EXPECT_EQ(chain->resval.rint, 1);
    resbuf* rb340 = chain->rbnext;
    ASSERT_NE(rb340, nullptr);
    AcDbObjectId ref;
    EXPECT_EQ(Acad::eOk, acdbGetObjectId(ref, rb340->resval.rlname));
    // The pointer was written as a handle and has to become an id of the new database, not one of
    // the drawing it was saved from.
    EXPECT_EQ(ref, back->modelSpaceId());
    ASSERT_NE(rb340->rbnext, nullptr);
    // The backslash in the path must come back single: an escape added for the file has to be
    // taken off again.
    EXPECT_STREQ(rb340->rbnext->resval.rstring, L"Oszlopok\\Jelzőoszlop.dwg");
    acutRelRb(chain);
    EXPECT_TRUE(dxfTestItemsOf(bo) == dxfTestItemsOf(objId));

    std::vector<AcDbObjectId> ids = modelSpace(back.get());
    ASSERT_EQ(ids.size(), 1u);
    AcDbObject* bl = nullptr;
    ASSERT_EQ(acdbOpenObject(bl, ids[0], AcDb::kForRead), Acad::eOk);
    resbuf* bxd = bl->xData(L"MorvaneCrosswalk");
    bl->close();
    ASSERT_NE(bxd, nullptr);
    int n = 0;
    for (resbuf* rb = bxd; rb; rb = rb->rbnext) ++n;
    // The application name and the five values after it: 1000, 1070, 1040, 1010 and 1005. The
    // point of group 1010 is a single item, although the file holds three numbers for it.
    EXPECT_EQ(n, 6);
    EXPECT_STREQ(bxd->rbnext->resval.rstring, L"zebra");
    resbuf* last = bxd;
    while (last->rbnext) last = last->rbnext;
    EXPECT_EQ(last->restype, 1005);
    // A handle in extended data stays a string. It is neither looked up nor changed, even if no
    // object has it.
    EXPECT_STREQ(last->resval.rstring, L"1C");
    acutRelRb(bxd);
    // The entity's own items are compared too, so extended data that ran into them would show.
    EXPECT_TRUE(dxfTestItemsOf(ids[0]) == dxfTestItemsOf(lineId));
}

TEST_F(DxfDatabase, UnregisteredClass_KeptAsProxyAndWrittenBackUnchanged) {
    AcDbDatabase db;
    auto* e = new DxfTestEntity;
    e->fillEveryItemType(db.layerZero());
    addToModelSpace(&db, e);
    std::wstring first = path(L"proxy_a.dxf"), second = path(L"proxy_b.dxf");
    ASSERT_EQ(db.saveAs(first.c_str()), Acad::eOk);
    // The class disappears (its module unloaded), then the drawing is read and saved.
    std::string text = fileText(first);
    std::string renamed = text;
    // Each search starts again from the beginning. The loop ends because the new name does not
    // contain the old one. The names are both 13 characters long, so the rest of the text does not
    // move.
    for (size_t at; (at = renamed.find("DxfTestEntity")) != std::string::npos;)
        renamed.replace(at, 13, "DxfGoneEntity");
    writeText(first, renamed);
    Acad::ErrorStatus es;
    auto back = readBack(first, &es);
    ASSERT_EQ(es, Acad::eOk) << acdbDrawingFileErrorMessage();
    std::vector<AcDbObjectId> ids = modelSpace(back.get());
    ASSERT_EQ(ids.size(), 1u);
    // One entity of the proxy class shows that the unknown record was neither dropped nor turned
    // into another class.
    EXPECT_EQ(ids[0].objectClass(), AcDbProxyEntity::desc());
    ASSERT_EQ(back->saveAs(second.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
    // Compared with the renamed text, so the proxy must write back the missing class's name and
    // its items exactly as they stood in the file.
    EXPECT_TRUE(sameText(fileText(second), renamed));
}

TEST_F(DxfDatabase, CorruptFiles_CleanStatusAndNothingRead) {
    AcDbDatabase db;
    auto* e = new DxfTestEntity;
    e->fillEveryItemType(db.layerZero());
    addToModelSpace(&db, e);
    std::wstring good = path(L"good.dxf");
    ASSERT_EQ(db.saveAs(good.c_str()), Acad::eOk);
    const std::string text = fileText(good);
    // Works on a copy and changes the first occurrence only. A text that is not found fails the
    // test, since otherwise the case would read an undamaged file.
    auto replaced = [&](const std::string& what, const std::string& with) {
        std::string t = text;
        size_t at = t.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        if (at != std::string::npos) t.replace(at, what.size(), with);
        return t;
    };
    struct Case {
        const char* name;
        std::string content;
        Acad::ErrorStatus status;
    };
    // The binary case gives its length of 11 because zero bytes would end the string early.
    // Cutting 6 characters removes exactly the closing "0", "EOF" and their line breaks. Adding 3
    // to the position of the last ENDSEC keeps the code 0 without its value. In the last case the
    // LTYPE table takes handle 1, which another object has, and the inserted 999 turns the old
    // handle into a comment.
    const Case cases[] = {
        {"binary drawing", std::string("AC1032\0\0\0\x1f\x8b", 11), Acad::eInvalidDwgVersion},
        {"truncated in the middle", text.substr(0, text.size() / 2), Acad::eEndOfFile},
        {"truncated before EOF", text.substr(0, text.size() - 6), Acad::eEndOfFile},
        {"truncated after a code", text.substr(0, text.rfind("\n0\nENDSEC") + 3), Acad::eEndOfFile},
        {"empty", "", Acad::eEndOfFile},
        {"code that is text", replaced("\n100\nAcDbEntity\n", "\nabc\nAcDbEntity\n"),
         Acad::eInvalidDxfCode},
        {"unknown code in a known record",
         replaced("\n100\nAcDbLayerTableRecord\n", "\n100\nAcDbLayerTableRecord\n41\n1.0\n"),
         Acad::eInvalidDxfCode},
        {"bad number", replaced("$LTSCALE\n40\n1.0", "$LTSCALE\n40\n1.0x"), Acad::eInvalidDxfCode},
        {"wrong item code in a custom entity",
         replaced("\n100\nDxfTestEntity\n", "\n100\nDxfTestEntity\n42\n1.0\n"),
         Acad::eInvalidDxfCode},
        {"section never ends",
         replaced("0\nENDSEC\n0\nSECTION\n2\nOBJECTS", "0\nSECTION\n2\nOBJECTS"),
         Acad::eBadDxfSequence},
        {"insert of an undefined block",
         replaced("\n0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n",
                  "\n0\nINSERT\n8\n0\n100\nAcDbBlockReference\n2\n"
                  "NINCS\n10\n0\n20\n0\n0\nENDSEC\n0\nSECTION\n2\n"
                  "OBJECTS\n"),
         Acad::eBadDxfSequence},
        {"two objects, one handle", replaced("\n2\nLTYPE\n5\n", "\n2\nLTYPE\n5\n1\n999\n"),
         Acad::eBadDxfSequence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring bad = path(L"corrupt.dxf");
        writeText(bad, c.content);
        // A new database for each case, so that nothing from the previous failure can affect the
        // count.
        AcDbDatabase target(false, true);
        size_t before = target.numberOfObjects();
        EXPECT_EQ(target.readDwgFile(bad.c_str()), c.status) << acdbDrawingFileErrorMessage();
        EXPECT_EQ(target.numberOfObjects(), before);
        EXPECT_NE(std::wstring(acdbDrawingFileErrorMessage()).find(L"corrupt.dxf"),
                  std::wstring::npos);
    }
}

TEST_F(DxfDatabase, ExtendedDataThatTheObjectRefuses_FailsTheRead) {
    AcDbDatabase db;
    addToModelSpace(&db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    const std::wstring file = path(L"xdata.dxf");
    ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk);
    std::string text = fileText(file);
    // Extended data must open with its application's name.
    const std::string end = "\n0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n";
    // The text marks the end of the section just before OBJECTS. What is inserted there belongs to
    // the last entity, which is the line.
    const size_t at = text.find(end);
    ASSERT_NE(at, std::string::npos);
    text.insert(at, "\n1000\nalone");
    writeText(file, text);
    AcDbDatabase target(false, true);
    // Refused while the file is checked, before anything is built, with the line to look at.
    EXPECT_NE(target.readDwgFile(file.c_str()), Acad::eOk);
    EXPECT_NE(std::wstring(acdbDrawingFileErrorMessage())
                  .find(L"does not begin with its application"),
              std::wstring::npos)
        << acdbDrawingFileErrorMessage();
}

TEST_F(DxfDatabase, ScatteredHandles_KeptAndRepeatedOnesRefused) {
    // Handles far apart (not every writer counts up from 1): the reader keeps them, gives new
    // objects handles above all of them, and still finds one given twice.
    AcDbDatabase db;
    for (int i = 0; i < 3; ++i)
        addToModelSpace(&db, new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0)));
    std::wstring file = path(L"scattered.dxf");
    ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk);
    std::string text = fileText(file);
    std::vector<size_t> handleAt;
    // The search text is 8 characters long, so adding 8 gives the first digit of the handle.
    // Searching on from at + 1 finds the next line.
    for (size_t at = text.find("\nLINE\n5\n"); at != std::string::npos;
         at = text.find("\nLINE\n5\n", at + 1))
        handleAt.push_back(at + 8);
    ASSERT_EQ(handleAt.size(), 3u);
    auto withHandles = [&](const char* first, const char* last) {
        std::string t = text;
        // From the end, so that the earlier positions stay right.
        size_t lastEnd = t.find('\n', handleAt[2]);
        t.replace(handleAt[2], lastEnd - handleAt[2], last);
        size_t firstEnd = t.find('\n', handleAt[0]);
        t.replace(handleAt[0], firstEnd - handleAt[0], first);
        return t;
    };
    // The larger handle comes first and the middle line keeps its small one, so a reader that
    // expects rising or closely packed handles would fail.
    writeText(file, withHandles("7FFFFFFF0000", "3FFFFFFFFFF0"));
    AcDbDatabase scattered(false, true);
    ASSERT_EQ(scattered.readDwgFile(file.c_str()), Acad::eOk) << acdbDrawingFileErrorMessage();
    AcDbObjectId farId;
    ASSERT_EQ(scattered.getAcDbObjectId(farId, false, AcDbHandle(0x7FFFFFFF0000ull)), Acad::eOk);
    // The handle must lead to the line itself and not to an empty id made for the number.
    EXPECT_TRUE(AcDbLine::cast(AcDbInternal::peek(farId)) != nullptr);
    // The next free handle has to be above the highest one read, or a new object could be given a
    // handle that is taken.
    EXPECT_GT(scattered.handseed().value(), 0x7FFFFFFF0000ull);
    std::wstring again = path(L"scattered_again.dxf");
    ASSERT_EQ(scattered.saveAs(again.c_str()), Acad::eOk);
    // Saving keeps the handles of the file and does not number the objects again.
    EXPECT_NE(fileText(again).find("\n5\n3FFFFFFFFFF0\n"), std::string::npos);

    writeText(file, withHandles("7FFFFFFF0000", "7FFFFFFF0000"));
    AcDbDatabase twice(false, true);
    EXPECT_EQ(twice.readDwgFile(file.c_str()), Acad::eBadDxfSequence);
    EXPECT_NE(std::wstring(acdbDrawingFileErrorMessage()).find(L"second object"),
              std::wstring::npos)
        << acdbDrawingFileErrorMessage();
    // Compared with a new database made the same way: the refused file left nothing behind, though
    // the lines before the repeated handle were in order.
    EXPECT_EQ(twice.numberOfObjects(), AcDbDatabase(false, true).numberOfObjects());
}

TEST_F(DxfDatabase, ReadAfterALargerDrawing_SeesOnlyItsOwnContent) {
    // Reading and saving take the buffers of the one before again.
    AcDbDatabase large, small;
    // Many more records than the small drawing has, so that leftovers in a reused buffer would
    // reach well past the small file's end.
    for (int i = 0; i < 2000; ++i)
        addToModelSpace(&large, new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0)));
    addToModelSpace(&small, new AcDbCircle(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, 3));
    std::wstring largeFile = path(L"large.dxf"), smallFile = path(L"small.dxf"),
                 again = path(L"small_again.dxf");
    ASSERT_EQ(large.saveAs(largeFile.c_str()), Acad::eOk);
    ASSERT_EQ(small.saveAs(smallFile.c_str()), Acad::eOk);
    auto first = readBack(largeFile);
    // Makes sure that the large file really was read first. The test depends on this order.
    ASSERT_EQ(modelSpace(first.get()).size(), 2000u);
    auto second = readBack(smallFile);
    std::vector<AcDbObjectId> ids = modelSpace(second.get());
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].objectClass(), AcDbCircle::desc());
    ASSERT_EQ(second->saveAs(again.c_str()), Acad::eOk);
    // Objects left from the large drawing could also be outside model space, so the whole saved
    // file is compared as well.
    EXPECT_TRUE(sameText(fileText(smallFile), fileText(again)));
}

TEST_F(DxfDatabase, ReadIntoDefaultDrawing_Refused_AndMissingFile) {
    AcDbDatabase db;
    std::wstring file = path(L"plain.dxf");
    ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk);
    AcDbDatabase full;
    size_t before = full.numberOfObjects();
    // A database made with the default arguments already has its tables and model space, and the
    // file would bring its own. The read is refused before anything is added.
    EXPECT_EQ(full.readDwgFile(file.c_str()), Acad::eInvalidInput);
    EXPECT_EQ(full.numberOfObjects(), before);
    AcDbDatabase empty(false, true);
    // Read into an empty database, so the status can come only from the missing file and not from
    // the refusal above.
    EXPECT_EQ(empty.readDwgFile(path(L"nincs ilyen.dwg").c_str()), Acad::eFileNotFound);
}

TEST_F(DxfDatabase, FailedSave_OldFileStays) {
    AcDbDatabase db;
    std::wstring file = path(L"keep.dxf");
    // Not a drawing at all, just a text that is easy to recognise afterwards. The save has to
    // replace the file without reading it.
    writeText(file, "old content");
    auto* e = new DxfTestEntity;
    e->fillEveryItemType(db.layerZero());
    // Makes the entity fail while it writes its fields, so the save breaks off after it has begun
    // and not at the start.
    e->setFailOut(true);
    addToModelSpace(&db, e);
    EXPECT_NE(db.saveAs(file.c_str()), Acad::eOk);
    // The old content survives only if the new one is completed elsewhere before it takes the
    // file's place.
    EXPECT_EQ(fileText(file), "old content");
    // The message names the class whose object failed, which is what leads a user to the module at
    // fault.
    EXPECT_NE(std::wstring(acdbDrawingFileErrorMessage()).find(L"DxfTestEntity"),
              std::wstring::npos);
}

}  // namespace

namespace {

// A centred text as ezdxf writes it: the alignment point in both the position and group 11.
TEST_F(DxfDatabase, JustifiedText_IsPlacedByItsAlignmentPoint) {
    Acad::ErrorStatus es = Acad::eOk;
    // The wide empty string in front makes the joined literal wide even if the macro holds a
    // narrow one.
    auto db = readBack(L"" DXF_DRAWINGS_DIR L"\\T\u00e1bla_sebess\u00e9g.dwg", &es);
    ASSERT_EQ(Acad::eOk, es) << acdbDrawingFileErrorMessage();
    int found = 0;
    for (AcDbObjectId id : modelSpace(db.get())) {
        AcDbText* text = nullptr;
        // Opening an entity of another class as a text fails, and that is how the other entities
        // of the drawing are passed over.
        if (acdbOpenObject(text, id, AcDb::kForRead) != Acad::eOk) continue;
        // The exact class is required because attribute definitions derive from AcDbText and would
        // open here too.
        if (text->isA() == AcDbText::desc() && std::wstring(text->textStringConst()) == L"50") {
            ++found;
            EXPECT_EQ(AcDb::kTextCenter, text->horizontalMode());
            EXPECT_EQ(AcDb::kTextVertMid, text->verticalMode());
            EXPECT_EQ(AcGePoint3d(0, 0.3, 0), text->alignmentPoint());
            AcDbExtents ext;
            ASSERT_EQ(Acad::eOk, text->getGeomExtents(ext));
            // The middle of the box must lie on the alignment point's x of 0, although the file
            // gives that same point as the position.
            EXPECT_NEAR(0.0, (ext.minPoint().x + ext.maxPoint().x) / 2, 1e-9);
            // A position left of 0 shows that it was worked out again on reading. Taken from the
            // file as it stood, it would be 0 and the text would start at its own centre.
            EXPECT_LT(text->position().x, 0.0);
        }
        text->close();
    }
    // Exactly one such text is expected. Without the count the test would pass when no text
    // matched.
    EXPECT_EQ(1, found);
}

}  // namespace
