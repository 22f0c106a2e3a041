// Conformance of the typed in-memory filer and of whole-object copies through it: every item
// type round trips, a wrong type or a read past the end is an error that leaves the output
// alone and stays, and copies carry neither id, owner nor handle.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "DbTestClasses.h"

namespace {

// Signed fields get negative values and unsigned ones get values above the signed maximum of their
// width, such as 200 over 127 or 65000 over 32767. An item read with the wrong sign or cut to a
// smaller width then comes back different.
void fill(DbTestEntity& e, AcDbObjectId someId) {
    e.i8 = -8;
    e.u8 = 200;
    e.i16 = -32000;
    e.u16 = 65000;
    e.i32 = -2000000000;
    e.u32 = 4000000000u;
    e.i64 = -9000000000000000000ll;
    e.u64 = 18000000000000000000ull;
    e.flag = true;
    // In binary this sum is not the same double as 0.3, so any rounding on the way, such as
    // through short decimal text, would show in the exact comparison.
    e.real = 0.1 + 0.2;
    e.text = acutNewString(L"Jelzőoszlop árvíztűrő");
    e.name = L"Tükörfúrógép";
    e.p2.set(1.5, -2.5);
    e.p3.set(1, 2, 3);
    e.v2.set(0, 1);
    e.v3.set(0, 0, -1);
    e.scale.set(2, 3, 4);
    e.hardOwner = someId;
    e.softOwner = someId;
    e.hardPointer = someId;
    e.softPointer = someId;
    // The zero in the middle tells whether a chunk travels by its length or stops like a string.
    e.chunk = {'a', '\0', 'b'};
    e.handleItem = AcDbHandle(0xABCDEF0123ull);
    const unsigned char b[4] = {1, 2, 254, 255};
    std::memcpy(e.bytes, b, 4);
    e.setColorIndex(3);
    e.setLinetypeScale(2.5);
    e.setLineWeight(AcDb::kLnWt050);
    e.setVisibility(AcDb::kInvisible);
}

void expectSame(const DbTestEntity& a, const DbTestEntity& b) {
    EXPECT_EQ(a.i8, b.i8);
    EXPECT_EQ(a.u8, b.u8);
    EXPECT_EQ(a.i16, b.i16);
    EXPECT_EQ(a.u16, b.u16);
    EXPECT_EQ(a.i32, b.i32);
    EXPECT_EQ(a.u32, b.u32);
    EXPECT_EQ(a.i64, b.i64);
    EXPECT_EQ(a.u64, b.u64);
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.real, b.real) << "doubles travel exactly";
    // Checked first because the text comparison below needs a string. ASSERT leaves this helper
    // alone, not the test that called it.
    ASSERT_NE(nullptr, b.text);
    EXPECT_STREQ(a.text, b.text);
    EXPECT_NE(a.text, b.text) << "the pointer form hands out a copy";
    EXPECT_STREQ(a.name.kACharPtr(), b.name.kACharPtr());
    EXPECT_EQ(a.p2, b.p2);
    EXPECT_EQ(a.p3, b.p3);
    EXPECT_EQ(a.v2, b.v2);
    EXPECT_EQ(a.v3, b.v3);
    EXPECT_EQ(a.scale.sx, b.scale.sx);
    EXPECT_EQ(a.scale.sz, b.scale.sz);
    EXPECT_EQ(a.hardOwner, b.hardOwner);
    EXPECT_EQ(a.softOwner, b.softOwner);
    EXPECT_EQ(a.hardPointer, b.hardPointer);
    EXPECT_EQ(a.softPointer, b.softPointer);
    EXPECT_EQ(a.chunk, b.chunk);
    EXPECT_EQ(a.handleItem, b.handleItem);
    EXPECT_EQ(0, std::memcmp(a.bytes, b.bytes, 4));
    EXPECT_EQ(a.colorIndex(), b.colorIndex());
    EXPECT_EQ(a.linetypeScale(), b.linetypeScale());
    EXPECT_EQ(a.lineWeight(), b.lineWeight());
    EXPECT_EQ(a.visibility(), b.visibility());
}

TEST(DbFiler, EveryItemType_RoundTripsThroughTheMemoryFiler) {
    AcDbDatabase db(true);
    DbTestEntity source;
    fill(source, db.layerZero());
    AcDbDeepCloneFiler filer;
    EXPECT_EQ(AcDb::kDeepCloneFiler, filer.filerType());
    ASSERT_EQ(Acad::eOk, source.dwgOutFields(&filer));
    // The position counts items and not bytes, so after writing it equals the number of items.
    EXPECT_EQ(filer.tell(), static_cast<Adesk::Int64>(filer.items().size()));
    ASSERT_EQ(Acad::eOk, filer.seek(0, AcDb::kSeekFromStart));
    DbTestEntity copy;
    ASSERT_EQ(Acad::eOk, copy.dwgInFields(&filer));
    expectSame(source, copy);
    // The read has to use up what was written. An item left over would mean that the reading and
    // writing sides do not match.
    EXPECT_EQ(filer.tell(), static_cast<Adesk::Int64>(filer.items().size()));
}

TEST(DbFiler, ItemByItemCopy_IntoAnotherFiler) {
    DbTestEntity source;
    // Null references do here, so this test needs no database, and the null ids have to pass
    // through both filers like any others.
    fill(source, AcDbObjectId());
    AcDbMemoryFiler a(AcDb::kCopyFiler);
    source.dwgOutFields(&a);
    // The copy starts at the cursor, which writing left at the end, so the source is rewound
    // first; the target is rewound for the same reason before it is read.
    EXPECT_EQ(Acad::eOk, a.seek(0, AcDb::kSeekFromStart));
    AcDbDeepCloneFiler b;
    ASSERT_EQ(Acad::eOk, a.copyItemsTo(&b));
    ASSERT_EQ(a.items().size(), b.items().size());
    EXPECT_EQ(Acad::eOk, b.seek(0, AcDb::kSeekFromStart));
    DbTestEntity copy;
    ASSERT_EQ(Acad::eOk, copy.dwgInFields(&b));
    expectSame(source, copy);
}

TEST(DbFiler, WrongTypeOrPastTheEnd_SetsStatusAndLeavesOutputAlone) {
    struct Row {
        const char* name;
        bool writeInt16;  // else nothing is written
        Acad::ErrorStatus expected;
    } rows[] = {
        {"UInt16 read of an Int16 item", true, Acad::eDwgObjectImproperlyRead},
        {"read past the end", false, Acad::eEndOfFile},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, since the error from one read would stay and spoil the next.
        AcDbDeepCloneFiler f;
        // The 5 would fit into a UInt16 as well, so the error comes from the stored type and not
        // from the value.
        if (row.writeInt16) f.writeInt16(5);
        EXPECT_EQ(Acad::eOk, f.seek(0, AcDb::kSeekFromStart));
        Adesk::UInt16 out = 0xBEEF;
        EXPECT_EQ(row.expected, f.readUInt16(&out));
        EXPECT_EQ(0xBEEF, out);
        EXPECT_EQ(row.expected, f.filerStatus());
        EXPECT_EQ(0, f.tell()) << "the cursor stays";
    }
}

TEST(DbFiler, FirstError_StaysUntilReset) {
    AcDbDeepCloneFiler f;
    f.writeDouble(1.0);
    f.writeInt32(7);
    EXPECT_EQ(Acad::eOk, f.seek(0, AcDb::kSeekFromStart));
    Adesk::Int32 i = -1;
    // The item at the cursor is the double, so an Int32 read does not match, and the filer does
    // not skip ahead to the integer behind it.
    EXPECT_EQ(Acad::eDwgObjectImproperlyRead, f.readInt32(&i));
    double d = -1;
    EXPECT_EQ(Acad::eDwgObjectImproperlyRead, f.readDouble(&d)) << "a right read after an error";
    EXPECT_EQ(-1, d);
    f.setFilerStatus(Acad::eOk);
    EXPECT_EQ(Acad::eDwgObjectImproperlyRead, f.filerStatus()) << "eOk does not clear it";
    f.setFilerStatus(Acad::eEndOfFile);
    EXPECT_EQ(Acad::eDwgObjectImproperlyRead, f.filerStatus()) << "the first error is kept";
    EXPECT_EQ(Acad::eDwgObjectImproperlyRead, f.writeInt16(1)) << "writes stop too";
    EXPECT_EQ(2u, f.items().size());
    // The reset clears the status and leaves the cursor where it was, at 0 because the failed
    // reads did not move it, so both items can be read in order without a seek.
    f.resetFilerStatus();
    ASSERT_EQ(Acad::eOk, f.readDouble(&d));
    EXPECT_EQ(1.0, d);
    ASSERT_EQ(Acad::eOk, f.readInt32(&i));
    EXPECT_EQ(7, i);
}

TEST(DbFiler, SeekForms) {
    AcDbMemoryFiler f(AcDb::kUndoFiler);
    for (Adesk::Int16 v = 0; v < 5; ++v) f.writeInt16(v);
    // Each row starts where the one before it ended. With five items the moves are 0 to 1, 1 + 2 =
    // 3, 5 - 1 = 4, then 4 - 10 and 6 are out of range and stay at 4. Position 5, just behind the
    // last item, is allowed.
    struct Row {
        const char* name;
        Adesk::Int64 offset;
        int method;
        Acad::ErrorStatus expected;
        Adesk::Int64 position;  // after the call
    } rows[] = {
        {"start", 1, AcDb::kSeekFromStart, Acad::eOk, 1},
        {"current", 2, AcDb::kSeekFromCurrent, Acad::eOk, 3},
        {"end", -1, AcDb::kSeekFromEnd, Acad::eOk, 4},
        {"before the start", -10, AcDb::kSeekFromCurrent, Acad::eInvalidIndex, 4},
        {"beyond the end", 6, AcDb::kSeekFromStart, Acad::eInvalidIndex, 4},
        {"the end itself", 0, AcDb::kSeekFromEnd, Acad::eOk, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, f.seek(row.offset, row.method));
        EXPECT_EQ(row.position, f.tell());
    }
    EXPECT_EQ(Acad::eOk, f.seek(2, AcDb::kSeekFromStart));
    Adesk::Int16 v = -1;
    ASSERT_EQ(Acad::eOk, f.readInt16(&v));
    // The items hold their own index, so the value 2 shows which one was read after the seek to 2.
    EXPECT_EQ(2, v);
    EXPECT_EQ(Acad::eOk, f.filerStatus()) << "failed seeks do not set the status";
}

TEST(DbFiler, FilerFromItemList_ReadsWithTheChosenType) {
    std::vector<AcDbFilerItem> items(2);
    items[0].type = AcDbFilerItem::kUInt32;
    items[0].integer = 7;
    items[1].type = AcDbFilerItem::typeFromName(L"String");
    items[1].text = L"árvíz";
    // A filer built from a list starts at its first item, so it is read without a seek.
    AcDbMemoryFiler f(items, AcDb::kFileFiler);
    EXPECT_EQ(AcDb::kFileFiler, f.filerType());
    Adesk::UInt32 version = 0;
    AcString s;
    EXPECT_EQ(Acad::eOk, f.readUInt32(&version));
    EXPECT_EQ(Acad::eOk, f.readString(s));
    EXPECT_EQ(7u, version);
    EXPECT_STREQ(L"árvíz", s.kACharPtr());
    EXPECT_STREQ(L"String", AcDbFilerItem::typeName(AcDbFilerItem::kString));
    EXPECT_EQ(AcDbFilerItem::kNone, AcDbFilerItem::typeFromName(L"Nonsense"));
}

TEST(DbFiler, WriteAtCursor_ReplacesTheItemThere) {
    AcDbDeepCloneFiler f;
    f.writeInt16(1);
    f.writeInt16(2);
    EXPECT_EQ(Acad::eOk, f.seek(0, AcDb::kSeekFromStart));
    // With the cursor at 0 the write overwrites the first item, even with another type, and
    // neither inserts nor cuts off what follows: the count stays 2 and the second Int16 remains.
    f.writeDouble(9.0);
    EXPECT_EQ(2u, f.items().size());
    EXPECT_EQ(AcDbFilerItem::kDouble, f.items()[0].type);
    EXPECT_EQ(AcDbFilerItem::kInt16, f.items()[1].type);
}

// A copy made as the module's cloneViaFiler makes it: dwgOut, rewind, dwgIn into a new object
// of the class.
TEST(DbObjectCopy, CarriesFieldsAndXDataButNoIdentity) {
    AcDbDatabase db(true);
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    // Registered before the extended data is set, since setXData refuses an application it does
    // not know. The name goes into the working database, which is why that is set first.
    ASSERT_EQ(RTNORM, acdbRegApp(L"MorvaneCrosswalk"));
    auto* ent = new DbTestEntity;
    fill(*ent, db.layerZero());
    const AcDbObjectId id = appendToModelSpace(&db, ent);
    AcDbEntity* opened = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(opened, id, AcDb::kForWrite));
    resbuf* xd = acutBuildList(1001, L"MorvaneCrosswalk", 1000, L"12", 1040, 3.5, 0);
    ASSERT_EQ(Acad::eOk, opened->setXData(xd));
    acutRelRb(xd);
    // The writing was needed for the extended data alone; the copy below has to work from an
    // object open for read.
    EXPECT_EQ(Acad::eOk, opened->downgradeOpen());

    AcDbDeepCloneFiler filer;
    ASSERT_EQ(Acad::eOk, opened->dwgOut(&filer));
    EXPECT_EQ(Acad::eOk, filer.seek(0, AcDb::kSeekFromStart));
    // The new object is made from the runtime class of the opened one, so the code needs just an
    // AcDbEntity pointer to get a copy of the right class.
    std::unique_ptr<DbTestEntity> copy(DbTestEntity::cast(opened->isA()->create()));
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(Acad::eOk, copy->dwgIn(&filer));
    expectSame(*DbTestEntity::cast(opened), *copy);
    EXPECT_TRUE(copy->objectId().isNull());
    EXPECT_TRUE(copy->ownerId().isNull());
    EXPECT_TRUE(copy->handle().isNull());
    EXPECT_EQ(nullptr, copy->database());
    EXPECT_EQ(db.layerZero(), copy->layerId()) << "references stay";
    resbuf* back = copy->xData(L"MorvaneCrosswalk");
    ASSERT_NE(nullptr, back);
    ASSERT_NE(nullptr, back->rbnext);
    EXPECT_STREQ(L"12", back->rbnext->resval.rstring);
    acutRelRb(back);
    // The entity is closed and the working database cleared before db goes out of scope; the copy
    // belongs to no database and is freed by its unique_ptr.
    opened->close();
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

TEST(DbObjectCopy, TruncatedRecord_FailsWithTheFilerStatus) {
    DbTestEntity source;
    fill(source, AcDbObjectId());
    AcDbDeepCloneFiler full;
    EXPECT_EQ(Acad::eOk, source.dwgOut(&full));
    std::vector<AcDbFilerItem> items = full.items();
    // With the last three items gone, the early reads still succeed and a late one runs past the
    // end. The filer keeps that first error, and dwgIn must return it rather than report success
    // for a half-filled object.
    items.resize(items.size() - 3);
    AcDbDeepCloneFiler cut;
    cut.setItems(items);
    DbTestEntity copy;
    EXPECT_EQ(Acad::eEndOfFile, copy.dwgIn(&cut));
}

}  // namespace
