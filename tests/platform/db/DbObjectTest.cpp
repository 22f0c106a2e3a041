// Conformance of object ids, handles and the open protocol: modes, conflicts, erased objects,
// objects in no database, and lookup by handle.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DbTestClasses.h"

namespace {

// Gives each test a full drawing with one plain entity in model space, known by its id. Most tests
// open that entity through its id, check the status that comes back and close it again, because
// the openings are counted on the object itself and one left over would change the result of the
// next. Output pointers are often preset to made-up addresses, so a write on failure can be seen.
// The tests without the fixture cover objects outside a database, the text of handles, adding
// objects under given handles, and what becomes of ids and the working database after a delete.
class DbObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.reset(new AcDbDatabase(true));
        id = appendToModelSpace(db.get(), new DbPlainEntity);
        // A fatal failure in SetUp keeps the test body from running, so no test starts with a null
        // id.
        ASSERT_FALSE(id.isNull());
    }
    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId id;
};

TEST_F(DbObjectTest, OpenConflicts_FollowTheModeTable) {
    struct Row {
        const char* name;
        AcDb::OpenMode first;
        AcDb::OpenMode second;
        Acad::ErrorStatus expected;
    } rows[] = {
        {"read while read", AcDb::kForRead, AcDb::kForRead, Acad::eOk},
        {"write while read", AcDb::kForRead, AcDb::kForWrite, Acad::eWasOpenForRead},
        {"notify while read", AcDb::kForRead, AcDb::kForNotify, Acad::eOk},
        {"read while write", AcDb::kForWrite, AcDb::kForRead, Acad::eWasOpenForWrite},
        {"write while write", AcDb::kForWrite, AcDb::kForWrite, Acad::eWasOpenForWrite},
        {"notify while write", AcDb::kForWrite, AcDb::kForNotify, Acad::eOk},
        {"read while notify", AcDb::kForNotify, AcDb::kForRead, Acad::eWasOpenForNotify},
        {"write while notify", AcDb::kForNotify, AcDb::kForWrite, Acad::eWasOpenForNotify},
        {"notify while notify", AcDb::kForNotify, AcDb::kForNotify, Acad::eWasOpenForNotify},
    };
    // The rows share one object, so each must leave it fully closed or the next row starts from
    // the wrong mode.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AcDbObject* first = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(first, id, row.first));
        // A made-up address that is only compared, never followed; it shows whether a refused
        // opening wrote to its output.
        AcDbObject* second = reinterpret_cast<AcDbObject*>(0x1234);
        EXPECT_EQ(row.expected, acdbOpenObject(second, id, row.second));
        if (row.expected == Acad::eOk) {
            // Both openings give the same object in memory, not a copy for each, so each one needs
            // its own close.
            EXPECT_EQ(first, second);
            EXPECT_EQ(Acad::eOk, second->close());
        } else {
            EXPECT_EQ(reinterpret_cast<AcDbObject*>(0x1234), second) << "output written on failure";
        }
        EXPECT_EQ(Acad::eOk, first->close());
        EXPECT_FALSE(first->isReadEnabled()) << "every opening was closed";
    }
}

TEST_F(DbObjectTest, Readers_AreLimitedTo256) {
    std::vector<AcDbObject*> readers;
    AcDbObject* obj = nullptr;
    // The bound of 300 ends the loop even if no limit were enforced. As it is, 256 openings
    // succeed and the 257th ends it.
    while (readers.size() < 300 && acdbOpenObject(obj, id, AcDb::kForRead) == Acad::eOk)
        readers.push_back(obj);
    EXPECT_EQ(256u, readers.size());
    // The loop only saw that an opening failed; this one checks the reason.
    EXPECT_EQ(Acad::eAtMaxReaders, acdbOpenObject(obj, id, AcDb::kForRead));
    // Write access needs a sole reader, so with 256 of them the upgrade is refused and the readers
    // stay as they were.
    EXPECT_EQ(Acad::eHadMultipleReaders, readers.front()->upgradeOpen());
    // The entries are all the same pointer; each close takes away one reader, so 256 closes bring
    // the count to zero.
    for (AcDbObject* r : readers) EXPECT_EQ(Acad::eOk, r->close());
    EXPECT_EQ(Acad::eNotOpenForRead, readers.front()->close()) << "one close too many";
}

TEST_F(DbObjectTest, ErasedObject_OpensOnlyWhenAskedForErased) {
    AcDbObject* obj = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(obj, id, AcDb::kForWrite));
    ASSERT_EQ(Acad::eOk, obj->erase());
    EXPECT_EQ(Acad::eWasErased, obj->erase()) << "erasing twice";
    obj->close();
    // The erased state can be asked of the id itself, with the object closed.
    EXPECT_TRUE(id.isErased());

    AcDbObject* again = nullptr;
    EXPECT_EQ(Acad::eWasErased, acdbOpenObject(again, id, AcDb::kForRead));
    EXPECT_EQ(nullptr, again);
    // The last argument lets erased objects through. The mode is for write because taking back the
    // erasure is itself a change.
    ASSERT_EQ(Acad::eOk, acdbOpenObject(again, id, AcDb::kForWrite, true));
    EXPECT_TRUE(again->isErased());
    // Passing false brings the object back; doing so to an object that is not erased is an error,
    // just as erasing twice is.
    EXPECT_EQ(Acad::eOk, again->erase(false));
    EXPECT_EQ(Acad::eWasNotErased, again->erase(false));
    again->close();
    EXPECT_FALSE(id.isErased());
    ASSERT_EQ(Acad::eOk, acdbOpenObject(again, id, AcDb::kForRead));
    again->close();
}

TEST_F(DbObjectTest, EraseRequiresWriteAccess) {
    AcDbObject* obj = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(obj, id, AcDb::kForRead));
    EXPECT_EQ(Acad::eNotOpenForWrite, obj->erase());
    // The upgrade succeeds here because this is the only reader, and the same pointer may then be
    // used for writing.
    EXPECT_EQ(Acad::eOk, obj->upgradeOpen());
    EXPECT_EQ(Acad::eOk, obj->erase());
    obj->close();
}

TEST_F(DbObjectTest, BadIds_FailWithoutTouchingTheOutput) {
    AcDbObject* obj = reinterpret_cast<AcDbObject*>(0x99);
    EXPECT_EQ(Acad::eNullObjectId, acdbOpenObject(obj, AcDbObjectId(), AcDb::kForRead));
    AcDbObjectId forward;
    // Passing true reserves an id for a handle that has no object yet. Such an id is not null, but
    // it is not valid until an object is added under the handle.
    ASSERT_EQ(Acad::eOk, db->getAcDbObjectId(forward, true, AcDbHandle(0x7777)));
    EXPECT_FALSE(forward.isValid());
    EXPECT_NE(Acad::eOk, acdbOpenObject(obj, forward, AcDb::kForRead));
    // Neither the null id nor the reserved one may have changed the preset address.
    EXPECT_EQ(reinterpret_cast<AcDbObject*>(0x99), obj);
}

TEST_F(DbObjectTest, TypedOpen_RefusesAnotherClassAndLeavesItClosed) {
    AcDbBlockTableRecord* btr = nullptr;
    // Opened for write on purpose: if the refused call left the object open, the opening below
    // would fail with eWasOpenForWrite.
    EXPECT_EQ(Acad::eNotThatKindOfClass, acdbOpenObject(btr, id, AcDb::kForWrite));
    EXPECT_EQ(nullptr, btr);
    AcDbEntity* ent = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(ent, id, AcDb::kForWrite)) << "the refused open was closed";
    ent->close();
}

TEST(DbObjectNotInDatabase, PassesAssertsUnopened) {
    // The count of violations runs on across tests, so only the difference from this point means
    // anything.
    const int before = acdbAssertViolations();
    DbTestEntity ent;
    EXPECT_TRUE(ent.isReadEnabled());
    EXPECT_TRUE(ent.isWriteEnabled());
    ent.assertReadEnabled();
    ent.assertWriteEnabled();
    EXPECT_EQ(Acad::eOk, ent.setColorIndex(3));
    EXPECT_EQ(3, ent.colorIndex());
    EXPECT_EQ(Acad::eOk, ent.close()) << "closing an object in no database does nothing";
    EXPECT_EQ(before, acdbAssertViolations());
    EXPECT_TRUE(ent.objectId().isNull());
    EXPECT_TRUE(ent.handle().isNull());
    EXPECT_EQ(nullptr, ent.database());
}

TEST_F(DbObjectTest, CopyThroughAFilerOfAnOpenObject_PassesAssertsUnopened) {
    // The copy is made from an object open for read in the drawing; it takes none of that
    // state and is changed without being opened.
    AcDbObject* source = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(source, id, AcDb::kForRead));
    AcDbMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(Acad::eOk, source->dwgOut(&filer));
    // Writing leaves the filer at its end; without going back to the start, dwgIn would not read
    // what was just written.
    EXPECT_EQ(Acad::eOk, filer.seek(0, AcDb::kSeekFromStart));
    // The class of the source makes the new object, so the copy has the same class. No database
    // owns it, hence the unique_ptr.
    std::unique_ptr<DbPlainEntity> copy(DbPlainEntity::cast(source->isA()->create()));
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(Acad::eOk, copy->dwgIn(&filer));
    // The source is closed before the checks, so the access the copy reports cannot come from the
    // source being open.
    source->close();
    const int before = acdbAssertViolations();
    EXPECT_TRUE(copy->isWriteEnabled());
    copy->assertReadEnabled();
    copy->assertWriteEnabled();
    EXPECT_EQ(Acad::eOk, copy->setColorIndex(5));
    EXPECT_EQ(5, copy->colorIndex());
    EXPECT_EQ(before, acdbAssertViolations());
    EXPECT_EQ(nullptr, copy->database());
}

TEST_F(DbObjectTest, ResidentObjectNotOpen_IsAViolation) {
    AcDbObject* obj = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(obj, id, AcDb::kForRead));
    obj->close();
    const int before = acdbAssertViolations();
    // The database keeps the object in memory after the close, so the pointer can still be used,
    // but without an opening it gives no access. A failed assert is counted and the program goes
    // on, which lets the test look for exactly one more.
    obj->assertWriteEnabled();
    EXPECT_EQ(before + 1, acdbAssertViolations());
}

TEST_F(DbObjectTest, Handles_PrintAsHexAndFindTheirObject) {
    AcDbObject* obj = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(obj, id, AcDb::kForRead));
    AcDbHandle h;
    obj->getAcDbHandle(h);
    obj->close();
    EXPECT_FALSE(h.isNull());
    // A 64-bit handle takes at most 16 hex digits and a terminator, 17 places, so 20 are enough.
    ACHAR text[20];
    ASSERT_TRUE(h.getIntoAsciiBuffer(text, 20));
    wchar_t expected[20];
    // Capital digits with no leading zeros and no prefix are the form expected of a handle.
    swprintf(expected, 20, L"%llX", static_cast<unsigned long long>(h.value()));
    EXPECT_STREQ(expected, text);
    EXPECT_EQ(h, AcDbHandle(text));
    AcDbObjectId found;
    ASSERT_EQ(Acad::eOk, db->getAcDbObjectId(found, false, AcDbHandle(text)));
    EXPECT_EQ(id, found);
    EXPECT_EQ(Acad::eUnknownHandle, db->getAcDbObjectId(found, false, AcDbHandle(0xFFFFFF)));
    // Still the id from the successful lookup above.
    EXPECT_EQ(id, found) << "left alone on failure";
}

TEST(DbHandle, TextForms) {
    // Digits are read in either case, up to the full 64 bits. Text that is not hex gives 0, the
    // null handle, with no error, so a caller cannot tell it from the text 0.
    struct Row {
        const wchar_t* text;
        Adesk::UInt64 value;
    } rows[] = {{L"0", 0},   {L"1F", 0x1F}, {L"1f", 0x1F}, {L"FFFFFFFFFFFFFFFF", ~0ull},
                {L"xyz", 0}, {L"", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(row.text)));
        EXPECT_EQ(row.value, AcDbHandle(row.text).value());
    }
    ACHAR small[3] = {L'?', L'?', 0};
    // 0x1234 needs four digits and a terminator, 5 places where there are 3. The call refuses and
    // writes no part of the text.
    EXPECT_FALSE(AcDbHandle(0x1234).getIntoAsciiBuffer(small, 3));
    EXPECT_EQ(L'?', small[0]);
    // An exact fit: three digits and the terminator.
    ACHAR buf[4];
    ASSERT_TRUE(AcDbHandle(0xABC).getIntoAsciiBuffer(buf, 4));
    EXPECT_STREQ(L"ABC", buf);
}

TEST(DbReader, AddWithHandle_RestoresHandlesAndForwardReferences) {
    AcDbDatabase db(false);
    AcDbObjectId forward;
    ASSERT_EQ(Acad::eOk, db.getAcDbObjectId(forward, true, AcDbHandle(0x2A)));
    auto* ent = new DbPlainEntity;
    AcDbObjectId id;
    ASSERT_EQ(Acad::eOk, db.addAcDbObject(id, ent, AcDbHandle(0x2A)));
    EXPECT_EQ(forward, id) << "the forward reference now leads to the object";
    EXPECT_TRUE(ent->isWriteEnabled());
    ent->close();
    // Adding under a given handle moves the next free handle past it, to 0x2B or higher, so that
    // later objects cannot collide with it.
    EXPECT_GT(db.handseed().value(), 0x2Aull);
    auto* other = new DbPlainEntity;
    EXPECT_EQ(Acad::eHandleInUse, db.addAcDbObject(id, other, AcDbHandle(0x2A)));
    // The refused call above did not take the object, so the same pointer can be added again, this
    // time with a handle chosen by the database.
    ASSERT_EQ(Acad::eOk, db.addAcDbObject(id, other));
    EXPECT_GT(id.handle().value(), 0x2Aull);
    other->close();
    EXPECT_EQ(Acad::eInvalidInput, db.setHandseed(AcDbHandle(0x10))) << "below a handle in use";
    ASSERT_EQ(Acad::eOk, db.setHandseed(AcDbHandle(0x100)));
    EXPECT_EQ(0x100ull, db.handseed().value());
}

TEST(DbDatabase, NewDrawing_HasTheDefaultContent) {
    AcDbDatabase db(true);
    EXPECT_FALSE(db.modelSpaceId().isNull());
    EXPECT_FALSE(db.paperSpaceId().isNull());
    EXPECT_EQ(db.modelSpaceId(), db.currentSpaceId());
    EXPECT_EQ(db.layerZero(), db.clayer());
    EXPECT_FALSE(db.byLayerLinetype().isNull());
    EXPECT_FALSE(db.byBlockLinetype().isNull());
    EXPECT_FALSE(db.continuousLinetype().isNull());
    AcDbRegAppTable* apps = nullptr;
    ASSERT_EQ(Acad::eOk, db.getRegAppTable(apps));
    EXPECT_TRUE(apps->has(L"ACAD"));
    apps->close();

    AcDbDatabase empty(false);
    EXPECT_TRUE(empty.modelSpaceId().isNull());
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(Acad::eOk, empty.getBlockTable(blocks, AcDb::kForWrite))
        << "tables exist to be filled";
    blocks->close();
}

TEST(DbDatabase, StaleIds_OfADeletedDatabaseOpenToAnError) {
    auto* db = new AcDbDatabase(true);
    // The id is kept past the life of its database. Asking it afterwards must still give an
    // answer: not valid and in no database.
    const AcDbObjectId id = appendToModelSpace(db, new DbPlainEntity);
    delete db;
    EXPECT_FALSE(id.isValid());
    EXPECT_EQ(nullptr, id.database());
    AcDbObject* obj = reinterpret_cast<AcDbObject*>(0x55);
    EXPECT_NE(Acad::eOk, acdbOpenObject(obj, id, AcDb::kForRead));
    EXPECT_EQ(reinterpret_cast<AcDbObject*>(0x55), obj);
}

TEST(DbDatabase, WorkingDatabase_IsForgottenWhenDeleted) {
    auto* db = new AcDbDatabase(true);
    acdbHostApplicationServices()->setWorkingDatabase(db);
    EXPECT_EQ(db, acdbHostApplicationServices()->workingDatabase());
    delete db;
    // Were the pointer not cleared, later users of the working database would reach a deleted one.
    EXPECT_EQ(nullptr, acdbHostApplicationServices()->workingDatabase());
}

}  // namespace
