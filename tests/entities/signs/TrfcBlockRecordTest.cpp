// Records of blocks, typed blocks, tables and lamps: round trips through every filer kind and
// through a drawing file, hand-made records of older versions, newer versions, truncated
// records and corrupt counts.
#include <cstdio>
#include <iterator>

#include "BlockLoader.h"
#include "SignsTestSupport.h"
#include "TrfcLamp.h"
#include "TrfcTable.h"

namespace {
// Which of the four classes a row builds, and in which state.
enum Kind { kBlock, kTyped, kTable, kLamp };

// An empty object as the target of a read. Its class has to match the one that wrote the record,
// because each class reads its own parts.
TrfcBlock* makeDefault(Kind kind) {
    switch (kind) {
        case kBlock:
            return new TrfcBlock();
        case kTyped:
            return new TrfcTypedBlock();
        case kTable:
            return new TrfcTable();
        case kLamp:
            return new TrfcLamp();
    }
    return nullptr;
}

struct ClassAndState {
    const char* name;
    Kind kind;
    // Passed to setType as a TRFC_BLOCK_TYPE: 0 existing, 1 planned, 2 to be removed, 3 covered;
    // the last two bring an overlay. A plain block has no state and ignores it.
    int state;
};
// The drawing file test appends the blocks in this order and matches what it reads back by index.
const ClassAndState kEveryClassAndState[] = {
    {"block", kBlock, 0},         {"typed existing", kTyped, 0},
    {"typed planned", kTyped, 1}, {"typed to be removed", kTyped, 2},
    {"typed covered", kTyped, 3}, {"table existing", kTable, 0},
    {"table planned", kTable, 1}, {"table to be removed", kTable, 2},
    {"table covered", kTable, 3}, {"lamp existing", kLamp, 0},
    {"lamp planned", kLamp, 1},   {"lamp to be removed", kLamp, 2},
    {"lamp covered", kLamp, 3},
};

class SignsRecordTest : public SignsTest {
protected:
    // A block of the kind in the state, with three attributes, parameters and an external id.
    TrfcBlock* build(Kind kind, int state) {
        const S_BLOCK_DESCRIPTOR d = descriptorOf(uprightBlock());
        TrfcBlock* block = nullptr;
        switch (kind) {
            case kBlock:
                block = new TrfcBlock(d, AcGePoint3d(1, 2, 0), 0.25, 2.0);
                break;
            case kTyped:
                block = new TrfcTypedBlock(d, AcGePoint3d(1, 2, 0), 0.25, 2.0, 3.0);
                break;
            case kTable:
                block = new TrfcTable(d, AcGePoint3d(1, 2, 0), 0.25);
                break;
            case kLamp:
                block = new TrfcLamp(d, AcGePoint3d(1, 2, 0), 0.25);
                break;
        }
        // The cast goes by the class at run time: tables and lamps pass as typed blocks too, while
        // a plain block gives null and is skipped.
        if (auto* typed = TrfcTypedBlock::cast(block))
            typed->setType(static_cast<TRFC_BLOCK_TYPE>(state));
        if (auto* table = TrfcTable::cast(block)) table->setComplementaryIndex(2);
        // 1.25 differs from the 1.0 that stands for no unique scale, so a lost field shows in a
        // comparison.
        block->setUniqueScaleFactor(1.25);
        // Keys go in out of order, z before A, so that a record in sorted order proves the
        // sorting; the accented letters check that texts survive filing.
        block->setUserParam(L"z\u0151", L"utols\u00f3");
        block->setUserParam(L"A", L"first");
        block->setAttributeText(L"NAME", L"T\u00e1bla");
        block->setExternalId(4242);
        // Not yet in any database: the caller owns it until an append hands it over.
        return block;
    }

    // A hand-made record of the version: two parameters, one attribute bound to NAME.
    HandBlockRecord oldRecord(AcDbObjectId block, Adesk::UInt32 version) {
        // The definition is found by its place in the library block: the second entity is the one
        // with the tag NAME.
        AcDbBlockTableRecord* record = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(record, block, AcDb::kForRead));
        HandBlockRecord hand;
        hand.version = version;
        hand.block = block;
        hand.params = {{L"K", L"V"}, {L"L", L"W"}};
        // The fatal checks of gtest need a void function, so a failed open is only noted above and
        // guarded here; the record then gets no attributes.
        if (record != nullptr) {
            hand.attributes = {{record->entityIds()[1], L"R\u00e9gi"}};
            record->close();
        }
        return hand;
    }
};
}  // namespace

// Each source is filed, read into an empty object of its class and filed again. Equal item lists
// cover every filed field, and the checks by value catch a mistake that writing and reading share.
TEST_F(SignsRecordTest, RoundTrip_EveryClassStateAndFilerKind) {
    const AcDb::FilerType filers[] = {AcDb::kFileFiler, AcDb::kCopyFiler, AcDb::kUndoFiler,
                                      AcDb::kDeepCloneFiler};
    for (const ClassAndState& row : kEveryClassAndState) {
        std::unique_ptr<TrfcBlock> source(build(row.kind, row.state));
        for (AcDb::FilerType type : filers) {
            SCOPED_TRACE(std::string(row.name) + ", filer kind " + std::to_string(type));
            const std::vector<AcDbFilerItem> items = filedItems(source.get(), type);
            std::unique_ptr<TrfcBlock> copy(makeDefault(row.kind));
            size_t consumed = 0;
            ASSERT_EQ(Acad::eOk, readItems(copy.get(), items, type, &consumed));
            EXPECT_EQ(consumed, items.size());
            // A read from a file gives an unmodified object; copy, undo and deep clone give one
            // with the flag raised.
            EXPECT_EQ(copy->modifiedFlag(), type != AcDb::kFileFiler);
            EXPECT_EQ("", compareItems(items, filedItems(copy.get(), type)));
            ASSERT_EQ(copy->attributeCount(), 3);
            EXPECT_STREQ(copy->attributeAt(0)->textStringConst(), L"T\u00e1bla");
            EXPECT_TRUE(
                pointNear(source->attributeAt(0)->position(), copy->attributeAt(0)->position()));
            EXPECT_STREQ(copy->getUserParam(L"z\u0151"), L"utols\u00f3");
            EXPECT_EQ(copy->externalId(), 4242u);
            if (auto* typed = TrfcTypedBlock::cast(copy.get())) {
                EXPECT_EQ(typed->type(), row.state);
                EXPECT_EQ(typed->hasOverlay(), row.state >= 2);
                EXPECT_EQ(typed->recordVersionRead(), kTrfcRecordVersion);
            }
            if (auto* table = TrfcTable::cast(copy.get())) {
                EXPECT_EQ(table->complementaryIndex(), 2);
            }
        }
    }
}

// Every record that this module writes, and the hand-made block records of every version, as
// committed in records.golden: a change of layout shows here first.
TEST_F(SignsRecordTest, RecordItems_AreTheCommittedOnes) {
    std::string actual =
        "# What the sign entities file, item by item (type, integer, reals, [text], bytes, #id "
        "handle); test RecordItems_AreTheCommittedOnes.\n";
    for (const ClassAndState& row : kEveryClassAndState) {
        std::unique_ptr<TrfcBlock> source(build(row.kind, row.state));
        actual += std::string("# ") + row.name + "\n" + itemsText(filedItems(source.get()));
    }
    const AcDbObjectId block = uprightBlock();
    for (Adesk::UInt32 version = 0; version <= kTrfcRecordVersion; ++version) {
        const HandBlockRecord hand = oldRecord(block, version);
        actual += "# hand-made block record of version " + std::to_string(version) + "\n" +
                  itemsText(handBlockRecord(hand));
    }
    const std::string expected = fixtureText("records.golden");
    // The new text is written out only on a difference, so that it can be compared with the golden
    // file or replace it after an intended change of layout.
    if (actual != expected) {
        std::FILE* f = std::fopen(MV_PICTURE_DIR "/records.actual", "wb");
        if (f != nullptr) {
            std::fwrite(actual.data(), 1, actual.size(), f);
            std::fclose(f);
        }
    }
    EXPECT_TRUE(actual == expected) << "the records differ from records.golden; what was "
                                       "written is in " MV_PICTURE_DIR "/records.actual";
}

namespace {
// Each field's first item has the declared type (a list's: its count); nested parts are free.
template <class T>
std::string declaredTypes(const TrfcRecordPart<T>& part, const T& object) {
    for (const TrfcRecordField<T>& field : part) {
        // A fresh filer for each field, so that item 0 is the field's own first item and not one
        // left by the field before.
        AcDbMemoryFiler filer;
        field.write(object, &filer);
        if (field.type == AcDbFilerItem::kNone) continue;
        // The test for an empty list comes first, because a field that wrote nothing has no item
        // 0; it counts as an error too. The first bad field ends the search.
        if (filer.items().empty() || filer.items()[0].type != field.type)
            return "field " + std::string(CW2A(field.name)) + " is not of its declared type";
    }
    return "";
}

// The record of the object with every part written at the version, as an older module wrote it.
std::vector<AcDbFilerItem> recordOfVersion(const TrfcBlock* block, Adesk::UInt32 version) {
    AcDbMemoryFiler filer(AcDb::kFileFiler);
    // Parts follow each other from the base class outward: block, typed block, then table or lamp.
    // The reader takes them in the same order, so a part written out of turn would be read as
    // another.
    trfcWritePart(TrfcBlock::recordPart(), *block, &filer, version);
    if (auto* typed = TrfcTypedBlock::cast(block)) {
        trfcWritePart(TrfcTypedBlock::recordPart(), *typed, &filer, version);
        // The parts of tables and lamps are missing from the oldest records: for versions 0 and 1
        // presentAfter is false and nothing is written, not even a version word.
        if (auto* table = TrfcTable::cast(block))
            if (TrfcTable::recordPart().presentAfter(version))
                trfcWritePart(TrfcTable::recordPart(), *table, &filer, version);
        if (auto* lamp = TrfcLamp::cast(block))
            if (TrfcLamp::recordPart().presentAfter(version))
                trfcWritePart(TrfcLamp::recordPart(), *lamp, &filer, version);
    }
    return filer.items();
}
}  // namespace

TEST_F(SignsRecordTest, Declarations_HoldTheirTypesAndReadBackEveryVersion) {
    for (Kind kind : {kBlock, kTyped, kTable, kLamp}) {
        std::unique_ptr<TrfcBlock> source(build(kind, 3));
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        EXPECT_EQ("", declaredTypes(TrfcBlock::recordPart(), *source));
        if (auto* typed = TrfcTypedBlock::cast(source.get())) {
            EXPECT_EQ("", declaredTypes(TrfcTypedBlock::recordPart(), *typed));
        }
        if (auto* table = TrfcTable::cast(source.get())) {
            EXPECT_EQ("", declaredTypes(TrfcTable::recordPart(), *table));
        }
        // Ties the declared parts to what the object files itself: at the current version both
        // ways must give the same items.
        EXPECT_EQ("", compareItems(filedItems(source.get(), AcDb::kFileFiler),
                                   recordOfVersion(source.get(), kTrfcRecordVersion)));
        for (Adesk::UInt32 version = 0; version <= kTrfcRecordVersion; ++version) {
            SCOPED_TRACE(testing::Message() << "version " << version);
            const std::vector<AcDbFilerItem> items = recordOfVersion(source.get(), version);
            std::unique_ptr<TrfcBlock> copy(makeDefault(kind));
            size_t consumed = 0;
            ASSERT_EQ(Acad::eOk, readItems(copy.get(), items, AcDb::kFileFiler, &consumed));
            EXPECT_EQ(consumed, items.size());
            // The copy is filed at the old version again, so fields that this version does not
            // hold stay out of the comparison. At version 3, for example, the external id is not
            // in the record and its loss in the copy is no difference.
            EXPECT_EQ("", compareItems(items, recordOfVersion(copy.get(), version)));
        }
    }
}

// The keys arrive beginning with z, A and a. wcscmp compares character codes, so A (65) comes
// before a (97) and both before z (122), whatever the locale; equal parameters thus give equal
// records in whatever order they were set.
TEST_F(SignsRecordTest, UserParams_AreWrittenInWcscmpOrder) {
    std::unique_ptr<TrfcBlock> block(build(kBlock, 0));
    block->setUserParam(L"a", L"x");
    const std::vector<AcDbFilerItem> items = filedItems(block.get());
    std::vector<std::wstring> texts;
    for (const AcDbFilerItem& it : items)
        if (it.type == AcDbFilerItem::kString) texts.push_back(it.text);
    // Three descriptor strings, then the parameters as key, value pairs.
    ASSERT_GE(texts.size(), 9u);
    EXPECT_EQ(texts[3], L"A");
    EXPECT_EQ(texts[5], L"a");
    EXPECT_EQ(texts[7], L"z\u0151");
}

TEST_F(SignsRecordTest, DrawingFile_KeepsEveryClassAndState) {
    const auto& rows = kEveryClassAndState;
    std::vector<std::vector<AcDbFilerItem>> written;
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite));
    for (const ClassAndState& row : rows) {
        std::unique_ptr<TrfcBlock> block(build(row.kind, row.state));
        written.push_back(filedItems(block.get()));
        ASSERT_EQ(Acad::eOk, ms->appendAcDbEntity(block.get()));
        // Only after a successful append does the database own the block: the pointer is released
        // and closed, not deleted. Had the append failed, unique_ptr would still delete it.
        block.release()->close();
    }
    ms->close();
    // Built without a default drawing, because its content comes from the file, and without a
    // document. It has to live until the last block opened from it is closed.
    AcDbDatabase reread(false, true);
    const std::vector<AcDbObjectId> ids = saveAndReopen(L"t\u00e1bl\u00e1k.dxf", reread);
    ASSERT_EQ(ids.size(), std::size(rows));
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        TrfcBlock* block = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(block, ids[i], AcDb::kForRead));
        // The most derived classes are asked first. A table or a lamp also passes as a typed
        // block, so testing for that earlier would hide them.
        const Kind kind = TrfcLamp::cast(block)         ? kLamp
                          : TrfcTable::cast(block)      ? kTable
                          : TrfcTypedBlock::cast(block) ? kTyped
                                                        : kBlock;
        EXPECT_EQ(kind, rows[i].kind) << "the class is kept";
        EXPECT_FALSE(block->modifiedFlag());
        // Every field as written; the block and the definitions are those of the drawing read
        // back, under the same handles.
        EXPECT_EQ("", compareItems(written[i], filedItems(block), kIdsByHandle));
        // Ids have to lead into the drawing read back; equal handles alone would not show one that
        // still points into the old database.
        EXPECT_EQ(block->blockReference().blockTableRecord().database(), &reread);
        EXPECT_EQ(block->attributeDefinitionIdAt(0).database(), &reread);
        EXPECT_STREQ(block->attributeAt(0)->textStringConst(), L"T\u00e1bla");
        if (auto* typed = TrfcTypedBlock::cast(block)) {
            EXPECT_EQ(typed->type(), rows[i].state);
            EXPECT_EQ(typed->hasOverlay(), rows[i].state >= 2);
        }
        block->close();
    }
}

TEST_F(SignsRecordTest, OlderBlockRecords_ReadAsTheirVersionHolds) {
    const AcDbObjectId block = uprightBlock();
    for (Adesk::UInt32 version = 0; version <= kTrfcRecordVersion; ++version) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        const HandBlockRecord hand = oldRecord(block, version);
        const std::vector<AcDbFilerItem> items = handBlockRecord(hand);
        TrfcBlock read;
        size_t consumed = 0;
        ASSERT_EQ(Acad::eOk, readItems(&read, items, AcDb::kFileFiler, &consumed));
        EXPECT_EQ(consumed, items.size());
        EXPECT_FALSE(read.modifiedFlag());
        if (version == 0) {
            EXPECT_TRUE(read.blockReference().blockTableRecord().isNull());
            EXPECT_TRUE(read.descriptor().libraryPath.IsEmpty());
            continue;
        }
        EXPECT_TRUE(pointNear(hand.position, read.position()));
        EXPECT_NEAR(read.rotation(), hand.rotation, 1e-12);
        EXPECT_STREQ(read.descriptor().libraryPath, L"Test\\B.dwg");
        EXPECT_NEAR(read.height(), hand.height, 1e-12);
        // Fields come in at a version of their own: direction at 2, parameters at 3, external id
        // at 4, unique scale at 6. Before that the object keeps its default. A version 3 record
        // thus gives direction -1 and two parameters, but external id 0 and unique scale 1.0.
        EXPECT_DOUBLE_EQ(read.uniqueScaleFactor(), version >= 6 ? 1.5 : 1.0);
        EXPECT_EQ(read.direction(), version >= 2 ? -1 : 1);
        EXPECT_EQ(read.userParams().size(), version >= 3 ? 2u : 0u);
        EXPECT_EQ(read.externalId(), version >= 4 ? 77u : 0u);
        ASSERT_EQ(read.attributeCount(), 1);
        EXPECT_STREQ(read.attributeAt(0)->textStringConst(), L"R\u00e9gi");
        EXPECT_STREQ(read.attributeAt(0)->tagConst(), L"NAME");
        // Fitted from the definition under the record's block transform.
        AcGeVector3d offset(0, 1, 0);
        // NAME lies one unit up the block, so the offset (0, 1) is turned by the record's rotation
        // and then scaled.
        offset.rotateBy(hand.rotation, AcGeVector3d::kZAxis);
        EXPECT_TRUE(
            pointNear(hand.position + offset * hand.scale, read.attributeAt(0)->position()));
    }
}

TEST_F(SignsRecordTest, NewerRecords_Give301AndChangeNothing) {
    struct Row {
        const char* name;
        Kind kind;
        // Which version word of the record becomes 8: 0 the block part, 1 the typed part,
        // 2 the table or lamp part.
        int part;
    };
    const Row rows[] = {
        {"block part of a block", kBlock, 0},
        {"block part of a table", kTable, 0},
        {"typed part of a typed block", kTyped, 1},
        {"typed part of a lamp", kLamp, 1},
        {"table part", kTable, 2},
        {"lamp part", kLamp, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Source and target differ in state, 2 against 0, and in the table index, 2 against 0, so
        // it shows which parts were read.
        std::unique_ptr<TrfcBlock> source(build(row.kind, 2));
        std::vector<AcDbFilerItem> items = filedItems(source.get());
        // Where each part's version word is: behind the parts that come before it.
        AcDbMemoryFiler front(AcDb::kCopyFiler);
        // The qualified call goes round the virtual one and files the block part alone, so the
        // number of items is the index of the typed part's version word. The next line does the
        // same with block and typed part for the third part's word.
        if (row.part == 1) source->TrfcBlock::dwgOutFields(&front);
        if (row.part == 2) TrfcTypedBlock::cast(source.get())->TrfcTypedBlock::dwgOutFields(&front);
        const size_t at = front.items().size();
        ASSERT_LT(at, items.size());
        ASSERT_EQ(items[at].type, AcDbFilerItem::kUInt32);
        items[at].integer = 8;

        std::unique_ptr<TrfcBlock> target(build(row.kind, 0));
        if (auto* table = TrfcTable::cast(target.get())) table->setComplementaryIndex(0);
        const std::vector<AcDbFilerItem> before = filedItems(target.get());
        size_t consumed = 0;
        EXPECT_EQ(Acad::eMakeMeProxy, readItems(target.get(), items, AcDb::kFileFiler, &consumed));
        // The read stops right behind the version word it cannot handle; nothing else of the newer
        // part is consumed.
        EXPECT_EQ(consumed, at + 1);
        // The parts before the newer one are read; the newer one and those after it are not.
        if (row.part == 0) {
            EXPECT_EQ("", compareItems(before, filedItems(target.get())));
        }
        auto* typed = TrfcTypedBlock::cast(target.get());
        if (row.part == 1) {
            EXPECT_EQ(typed->type(), kTrfcBlockExisting);
            EXPECT_FALSE(typed->hasOverlay());
        }
        if (row.part == 2) {
            EXPECT_EQ(typed->type(), kTrfcBlockEliminate);
        }
        if (auto* table = TrfcTable::cast(target.get())) {
            EXPECT_EQ(table->complementaryIndex(), 0);
        }
    }
}

TEST_F(SignsRecordTest, TruncatedRecords_GiveAnErrorAtEveryLength) {
    std::unique_ptr<TrfcBlock> source(build(kTable, 3));
    const std::vector<AcDbFilerItem> items = filedItems(source.get());
    // Every proper prefix is tried, from no items at all to one short of the whole record. A
    // covered table has the typed part with its overlay and a part of its own behind it, so cuts
    // fall into all three parts.
    for (size_t length = 0; length < items.size(); ++length) {
        SCOPED_TRACE(testing::Message() << length << " of " << items.size() << " items");
        std::vector<AcDbFilerItem> cut(items.begin(), items.begin() + length);
        TrfcTable target;
        EXPECT_NE(Acad::eOk, readItems(&target, cut, AcDb::kFileFiler));
    }
}

TEST_F(SignsRecordTest, CorruptCounts_EndTheReadWithAnError) {
    struct Row {
        const char* name;
        bool params;  // else the attribute count
        Adesk::Int32 count;
    };
    // Each count is negative or promises more entries than the record holds, which is two
    // attributes and no parameters. The reader has to fail instead of trusting the number.
    const Row rows[] = {
        {"a billion parameters", true, 1000000000},
        {"a negative parameter count", true, -1},
        {"one attribute more than held", false, 4},
        {"a negative attribute count", false, -5},
    };
    const AcDbObjectId block = uprightBlock();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HandBlockRecord hand;
        hand.block = block;
        hand.attributes = {{AcDbObjectId(), L"a"}, {AcDbObjectId(), L"b"}};
        std::vector<AcDbFilerItem> items = handBlockRecord(hand);
        // From the end: parameter count, attribute count, two entries, the external id.
        const size_t countAt = items.size() - (row.params ? 7 : 6);
        // An entry is an id and a text, so two of them and the external id take the last five
        // places: the attribute count is sixth from the end and the parameter count, with no
        // parameters behind it, seventh.
        ASSERT_EQ(items[countAt].type, AcDbFilerItem::kInt32);
        items[countAt].integer = row.count;
        // The external id is left out, so that the attribute entries end the record.
        items.pop_back();
        TrfcBlock read;
        EXPECT_NE(Acad::eOk, readItems(&read, items, AcDb::kFileFiler));
        EXPECT_LE(read.attributeCount(), 3);
    }
}

TEST_F(SignsRecordTest, AttributeWithoutDefinition_KeepsTheListsParallel) {
    HandBlockRecord hand;
    hand.block = uprightBlock();
    hand.attributes = {{AcDbObjectId(), L"orphan"}};
    TrfcBlock read;
    ASSERT_EQ(Acad::eOk, readItems(&read, handBlockRecord(hand), AcDb::kFileFiler));
    ASSERT_EQ(read.attributeCount(), 1);
    // The attribute is kept with a null id in its place. Dropping either one would make the same
    // index mean different attributes in the two lists.
    EXPECT_TRUE(read.attributeDefinitionIdAt(0).isNull());
    EXPECT_STREQ(read.attributeAt(0)->textStringConst(), L"orphan");
}

namespace {
// A typed block holding exactly the typed-part values of a hand-made record: covered, sizes 4
// and 5, and when asked an overlay filed somewhere else than on the block.
class HandTypedBlock : public TrfcTypedBlock {
public:
    // The members are set directly and not through setType, so a covered block can also be had
    // without an overlay.
    explicit HandTypedBlock(bool overlay) {
        m_hasOverlay = overlay;
        EXPECT_EQ(Acad::eOk, m_overlay.setBlockTableRecord(getSystemBlock(kSystemTableCovered)));
        // (99, 99) lies far from the block at (1, 2), so the test can tell an overlay laid on the
        // block from one left where it was filed.
        EXPECT_EQ(Acad::eOk, m_overlay.setPosition(AcGePoint3d(99, 99, 0)));
        m_type = kTrfcBlockCovered;
        m_existingScale = 4.0;
        m_plannedScale = 5.0;
    }
};
}  // namespace

TEST_F(SignsRecordTest, TypedParts_OfOlderVersions) {
    std::unique_ptr<TrfcBlock> plain(build(kBlock, 0));
    // The block part is in the current version in front of every row's older typed part. That
    // works because each part carries its own version word.
    const std::vector<AcDbFilerItem> blockPart = filedItems(plain.get());
    TrfcTable tableWithIndex;
    tableWithIndex.setComplementaryIndex(5);
    const TrfcLamp anyLamp;
    struct Row {
        const char* name;
        Adesk::UInt32 version;
        bool overlay;
    };
    const Row rows[] = {
        {"version 0: the version word only", 0, false},
        {"version 1 without overlay: the state follows the flag", 1, false},
        {"version 3 with its overlay's own fields, laid on the block when read", 3, true},
        {"version 5 without overlay", 5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool read = row.version >= 1;
        for (Kind kind : {kTyped, kTable, kLamp}) {
            AcDbMemoryFiler filer(AcDb::kFileFiler);
            trfcWritePart<TrfcTypedBlock>(TrfcTypedBlock::recordPart(), HandTypedBlock(row.overlay),
                                          &filer, row.version);
            if (kind == kTable && TrfcTable::recordPart().presentAfter(row.version))
                trfcWritePart(TrfcTable::recordPart(), tableWithIndex, &filer);
            if (kind == kLamp && TrfcLamp::recordPart().presentAfter(row.version))
                trfcWritePart(TrfcLamp::recordPart(), anyLamp, &filer);
            std::vector<AcDbFilerItem> record = blockPart;
            record.insert(record.end(), filer.items().begin(), filer.items().end());
            // State 1 and, for tables, index 2 from build() differ from the record's covered and
            // 5; each value found afterwards shows whether it was read or kept.
            std::unique_ptr<TrfcBlock> target(build(kind, 1));
            auto* typed = TrfcTypedBlock::cast(target.get());
            const double plannedBefore = typed->plannedScale();
            size_t consumed = 0;
            ASSERT_EQ(Acad::eOk, readItems(target.get(), record, AcDb::kFileFiler, &consumed));
            // Tables and lamps of typed-block versions 0 and 1 have no part of their own.
            EXPECT_EQ(consumed, record.size());
            EXPECT_EQ(typed->type(), read ? kTrfcBlockCovered : kTrfcBlockPlanned);
            EXPECT_DOUBLE_EQ(typed->plannedScale(), read ? 5.0 : plannedBefore);
            EXPECT_EQ(typed->hasOverlay(), row.overlay);
            if (row.overlay) {
                const AcDbBlockReference& o = typed->overlayReference();
                EXPECT_EQ(o.blockTableRecord(), getSystemBlock(kSystemTableCovered));
                EXPECT_TRUE(pointNear(typed->position(), o.position()));
                EXPECT_NEAR(o.rotation(), typed->rotation(), 1e-12);
                EXPECT_NEAR(o.scaleFactors().sy, typed->height(), 1e-12);
            }
            if (auto* table = TrfcTable::cast(target.get())) {
                // A row of version 0 or 1 carries no table part, so the target's 2 stays; versions
                // 3 and 5 bring the 5.
                EXPECT_EQ(table->complementaryIndex(), row.version >= 2 ? 5 : 2);
            }
        }
    }
}

TEST_F(SignsRecordTest, LampRecord_IsTheTypedRecordAndOneVersionWord) {
    std::unique_ptr<TrfcBlock> lamp(build(kLamp, 2));
    TrfcTypedBlock typed;
    std::vector<AcDbFilerItem> lampItems = filedItems(lamp.get());
    // A typed block reads the lamp's items up to its own last field and leaves the lamp's version
    // word unread. Filing it again and adding a 7 has to give the lamp's list.
    ASSERT_EQ(Acad::eOk, readItems(&typed, lampItems, AcDb::kCopyFiler));
    std::vector<AcDbFilerItem> expected = filedItems(&typed);
    expected.push_back(uint32Item(7));
    EXPECT_EQ("", compareItems(expected, lampItems));

    std::unique_ptr<TrfcBlock> table(build(kTable, 0));
    std::vector<AcDbFilerItem> tableItems = filedItems(table.get());
    ASSERT_GE(tableItems.size(), 2u);
    EXPECT_EQ(tableItems[tableItems.size() - 2].type, AcDbFilerItem::kUInt32);
    EXPECT_EQ(tableItems.back().type, AcDbFilerItem::kInt16);
    EXPECT_EQ(tableItems.back().integer, 2);
}

TEST_F(SignsRecordTest, ScaleThatTheReferenceRefuses_EndsTheRead) {
    HandBlockRecord hand;
    hand.block = uprightBlock();
    // The writer's reference never holds such a scale: the record's item is spoilt by hand.
    std::vector<AcDbFilerItem> items = handBlockRecord(hand);
    bool spoilt = false;
    for (AcDbFilerItem& it : items) {
        if (it.type != AcDbFilerItem::kScale3d) continue;
        // A zero scale on all three axes; only the first scale item is changed, which is enough to
        // make the read fail.
        it.real[0] = it.real[1] = it.real[2] = 0.0;
        spoilt = true;
        break;
    }
    ASSERT_TRUE(spoilt);
    TrfcBlock read;
    EXPECT_NE(Acad::eOk, readItems(&read, items, AcDb::kFileFiler));
}

TEST_F(SignsRecordTest, UnusableUniqueScale_ReadsAsNone) {
    for (double stored : {0.0, -1.0}) {
        SCOPED_TRACE(stored);
        HandBlockRecord hand;
        hand.block = uprightBlock();
        hand.uniqueScale = stored;
        TrfcBlock read;
        ASSERT_EQ(Acad::eOk, readItems(&read, handBlockRecord(hand), AcDb::kFileFiler));
        EXPECT_DOUBLE_EQ(read.uniqueScaleFactor(), 1.0);
        EXPECT_NEAR(read.scaleFactor(), hand.scale, 1e-12) << "drawn as the record holds it";
        read.setUniqueScaleFactor(2.0);
        // The new factor counts from the 1.0 and not from the stored 0 or -1, so 2.0 doubles scale
        // and height.
        EXPECT_NEAR(read.scaleFactor(), 2.0 * hand.scale, 1e-12);
        EXPECT_NEAR(read.height(), 2.0 * hand.height, 1e-12);
    }
}
