// Library blocks: measurement of upright and hanging blocks, the placement setters with the
// top point and the attributes in step, attribute texts and user parameters.
#include <cmath>
#include <memory>

#include "AcEdHost.h"
#include "ClassTable.h"
#include "SignsTestSupport.h"
#include "TrfcBlock.h"
#include "TrfcBlockChain.h"
#include "TrfcLamp.h"
#include "TrfcTable.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// Returns the first attribute whose tag matches exactly, upper and lower case being different, so
// "NAME" never finds "name". No match gives null, and the callers here dereference the result at
// once, so they may ask only for tags the block has.
const AcDbAttribute* attributeTagged(const TrfcBlock& block, const wchar_t* tag) {
    for (int i = 0; i < block.attributeCount(); ++i)
        if (wcscmp(block.attributeAt(i)->tagConst(), tag) == 0) return block.attributeAt(i);
    return nullptr;
}
}  // namespace

TEST_F(SignsTest, Measure_UprightHangingAndTheLimit) {
    // The width, height and direction are the expected results after scaling. Direction is 1 for
    // an upright block and -1 for a hanging one.
    struct Row {
        const char* name;
        std::vector<AcDbEntity*> entities;
        double scale;
        double width, height;
        int direction;
    };
    std::vector<Row> rows;
    // Width is (1 - -1) * 3 = 6 and height is the top of the line, 4 * 3 = 12.
    rows.push_back({"upright 2 x 4 at scale 3",
                    {new AcDbLine(AcGePoint3d(-1, 0, 0), AcGePoint3d(1, 4, 0))},
                    3.0,
                    6.0,
                    12.0,
                    1});
    rows.push_back({"hanging 1 x 2: the height is -min.y",
                    {new AcDbLine(AcGePoint3d(-0.5, -2, 0), AcGePoint3d(0.5, 0, 0))},
                    1.0,
                    1.0,
                    2.0,
                    -1});
    // Height runs from the insertion point to the far end, not over the line's own extent: 3 * 2 =
    // 6, where the extent alone would give 2 * 2 = 4.
    rows.push_back({"wholly below the insertion point",
                    {new AcDbLine(AcGePoint3d(0, -3, 0), AcGePoint3d(2, -1, 0))},
                    2.0,
                    4.0,
                    6.0,
                    -1});
    // A top at the limit counts as upright, and the height is then only the part above the
    // insertion point. The full unit below it is not measured.
    rows.push_back({"reaching exactly 0.0001 stays upright",
                    {new AcDbLine(AcGePoint3d(0, -1, 0), AcGePoint3d(1, 0.0001, 0))},
                    1.0,
                    1.0,
                    0.0001,
                    1});
    int n = 0;
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The running number gives M0, M1 and so on, so each row gets a block definition of its
        // own.
        const std::wstring name = L"M" + std::to_wstring(n++);
        // A position off the origin and a quarter turn make the checks of the up vector and the
        // top point depend on both placement values.
        TrfcBlock block(descriptorOf(makeBlock(name.c_str(), row.entities)), AcGePoint3d(5, 5, 0),
                        kPi / 2, row.scale);
        EXPECT_NEAR(block.width(), row.width, 1e-9);
        EXPECT_NEAR(block.height(), row.height, 1e-9);
        EXPECT_EQ(block.direction(), row.direction);
        // Turned a quarter to the left, up is -X for an upright block and +X for a hanging one.
        EXPECT_TRUE(vectorNear(AcGeVector3d(-row.direction, 0, 0), block.upVector()));
        // The top is the insertion point plus the height along the up vector: the first row gives
        // (5 - 12, 5) = (-7, 5), the second, hanging, (5 + 2, 5) = (7, 5).
        EXPECT_TRUE(pointNear(AcGePoint3d(5 - row.direction * row.height, 5, 0), block.topPoint()));
        EXPECT_NEAR(block.scaleFactor(), row.scale, 1e-12);
        // The constructor's scale is the base scale. The unique factor is separate and starts at
        // 1, so the two multiplied still give the row's scale.
        EXPECT_DOUBLE_EQ(block.uniqueScaleFactor(), 1.0);
        EXPECT_TRUE(block.modifiedFlag());
    }
}

// Attributes must come out in the order of their definitions in the block record, because other
// code can reach them by index as well as by tag.
TEST_F(SignsTest, Construct_AttributesFromTheDefinitionsInOrder) {
    const AcDbObjectId id = uprightBlock();
    TrfcBlock block(descriptorOf(id), AcGePoint3d(10, 0, 0), 0.0, 2.0);
    ASSERT_EQ(block.attributeCount(), 3);
    // The first and last tags differ only in case and must remain two separate attributes.
    const wchar_t* tags[] = {L"NAME", L"CODE", L"name"};
    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(record, id, AcDb::kForRead));
    // The ids are copied out so that the record can be closed before the comparisons and is not
    // left open if one of them fails.
    const std::vector<AcDbObjectId> entities = record->entityIds();
    record->close();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(block.attributeAt(i)->tagConst(), tags[i]);
        // Entity 0 of the record is passed over: attribute 0 pairs with entity 1, attribute 2 with
        // entity 3.
        EXPECT_EQ(block.attributeDefinitionIdAt(i), entities[static_cast<size_t>(i) + 1]);
    }
    // Fitted under the block transform: (0, 1) of the block at (10, 0) scaled by 2.
    EXPECT_TRUE(pointNear(AcGePoint3d(10, 2, 0), block.attributeAt(0)->position()));
    EXPECT_NEAR(block.attributeAt(0)->height(), 1.0, 1e-12);
    EXPECT_STREQ(block.attributeAt(0)->textStringConst(), L"Alpha");
    EXPECT_TRUE(block.attributeAt(1)->isInvisible());
    EXPECT_FALSE(block.hasMTextAttribute());
    // The attributes live in memory with the block and have not been added to a drawing, so they
    // have no database.
    EXPECT_TRUE(block.attributeAt(0)->database() == nullptr);
}

// The steps build on one another: each expectation starts from the position, rotation and scale
// left by the calls before it. At scale 1 the block is 4 high and NAME sits 1 above the insertion
// point.
TEST_F(SignsTest, Setters_TopPointAndAttributesFollowMovesTurnsAndScales) {
    TrfcBlock block(descriptorOf(uprightBlock()), AcGePoint3d(0, 0, 0), 0.0, 1.0);
    block.setAttributeText(L"NAME", L"Kept");

    block.setPosition(AcGePoint3d(3, 4, 0));
    EXPECT_TRUE(pointNear(AcGePoint3d(3, 8, 0), block.topPoint()));
    EXPECT_TRUE(pointNear(AcGePoint3d(3, 5, 0), attributeTagged(block, L"NAME")->position()));
    // The centroid lies halfway up the block: 4 + 4 / 2 = 6.
    EXPECT_TRUE(pointNear(AcGePoint3d(3, 6, 0), block.centroid()));

    block.setRotation(kPi / 2);
    // Up is now -X, so the top goes to (3 - 4, 4) and NAME to (3 - 1, 4), while the insertion
    // point stays at (3, 4).
    EXPECT_TRUE(pointNear(AcGePoint3d(-1, 4, 0), block.topPoint()));
    EXPECT_TRUE(pointNear(AcGePoint3d(2, 4, 0), attributeTagged(block, L"NAME")->position()));
    EXPECT_NEAR(attributeTagged(block, L"NAME")->rotation(), kPi / 2, 1e-12);

    // Unlike setRotation, this adds to the present angle: pi/2 - pi/2 = 0.
    block.rotateBy(-kPi / 2);
    EXPECT_NEAR(block.rotation(), 0.0, 1e-12);
    block.setScaleFactor(2.0);
    EXPECT_NEAR(block.height(), 8.0, 1e-12);
    // Doubling works outwards from the insertion point: the top is at 4 + 4 * 2 = 12 and NAME at 4
    // + 1 * 2 = 6.
    EXPECT_TRUE(pointNear(AcGePoint3d(3, 12, 0), block.topPoint()));
    EXPECT_TRUE(pointNear(AcGePoint3d(3, 6, 0), attributeTagged(block, L"NAME")->position()));
    EXPECT_NEAR(attributeTagged(block, L"NAME")->height(), 1.0, 1e-12);
    // Refitting changes the placement and size of an attribute but must not put back the default
    // text of its definition.
    EXPECT_STREQ(attributeTagged(block, L"NAME")->textStringConst(), L"Kept");
}

TEST_F(SignsTest, UniqueScale_MultipliesTheBaseScaleAndComesBack) {
    TrfcBlock block(descriptorOf(uprightBlock()), AcGePoint3d(0, 0, 0), 0.0, 1.5);
    block.setUniqueScaleFactor(2.0);
    // Effective scale is base times unique, 1.5 * 2 = 3, and the 2 x 4 block measures 6 x 12.
    EXPECT_NEAR(block.scaleFactor(), 3.0, 1e-12);
    EXPECT_NEAR(block.width(), 6.0, 1e-12);
    EXPECT_NEAR(block.height(), 12.0, 1e-12);
    // Only the base is replaced here. The unique factor of 2 stays in force, so the effective
    // scale is 4 * 2 = 8 and the height 4 * 8 = 32.
    block.setScaleFactor(4.0);
    EXPECT_NEAR(block.scaleFactor(), 8.0, 1e-12);
    EXPECT_NEAR(block.height(), 32.0, 1e-12);
    // Going back to a unique factor of 1 must leave exactly the base of 4, with nothing of the
    // earlier factor left in the measures.
    block.setUniqueScaleFactor(1.0);
    EXPECT_NEAR(block.scaleFactor(), 4.0, 1e-12);
    EXPECT_NEAR(block.width(), 8.0, 1e-12);
    EXPECT_NEAR(block.height(), 16.0, 1e-12);
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 16, 0), block.topPoint()));

    // The same factor again changes nothing but still refits the attributes.
    block.setAttributeText(0, L"Moved by hand");
    block.setScaleFactor(4.0);
    EXPECT_NEAR(block.height(), 16.0, 1e-12);
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 4, 0), block.attributeAt(0)->position()));
}

TEST_F(SignsTest, ScalesNotAboveZero_AreRefusedWithoutBreakingTheMeasures) {
    TrfcBlock block(descriptorOf(uprightBlock()), AcGePoint3d(0, 0, 0), 0.0, 2.0);
    // NaN belongs with zero and the negatives because every ordered comparison with it is false: a
    // guard written as "refuse if <= 0" would let it through.
    for (double refused : {0.0, -2.0, std::nan("")}) {
        SCOPED_TRACE(refused);
        block.setUniqueScaleFactor(refused);
        EXPECT_DOUBLE_EQ(block.uniqueScaleFactor(), 1.0);
        EXPECT_NEAR(block.scaleFactor(), 2.0, 1e-12);
    }
    block.setScaleFactor(0.0);
    EXPECT_NEAR(block.scaleFactor(), 2.0, 1e-12);
    EXPECT_NEAR(block.height(), 8.0, 1e-12);
    // A valid scale after the refusals shows that no zero or NaN got into the stored measures,
    // where it would spoil this result: 4 * 1 = 4.
    block.setScaleFactor(1.0);
    EXPECT_NEAR(block.height(), 4.0, 1e-12);
    EXPECT_TRUE(std::isfinite(block.width()));
}

TEST_F(SignsTest, AttributeText_ByTagIsCaseSensitive) {
    TrfcBlock block(descriptorOf(uprightBlock()), AcGePoint3d(0, 0, 0), 0.0, 1.0);
    block.setAttributeText(L"NAME", L"\u0150rs\u00e9g");
    EXPECT_STREQ(block.attributeAt(0)->textStringConst(), L"\u0150rs\u00e9g");
    // Attribute 2 has the tag "name", so setting NAME must leave its text alone.
    EXPECT_STREQ(block.attributeAt(2)->textStringConst(), L"beta");
    // An unknown tag and an index past the three attributes are both ignored without an error.
    block.setAttributeText(L"NOPE", L"x");
    block.setAttributeText(7, L"out of range");
    EXPECT_STREQ(block.attributeAt(1)->textStringConst(), L"T03");
}

TEST_F(SignsTest, UserParams_OneEntryPerKeyInWcscmpOrder) {
    TrfcBlock block;
    // A missing key gives an empty string and not null, so callers can use the result directly.
    EXPECT_STREQ(block.getUserParam(L"missing"), L"");
    block.setUserParam(L"b", L"1");
    block.setUserParam(L"B", L"2");
    block.setUserParam(L"a", L"3");
    // Setting an existing key replaces its value, so four calls leave three entries.
    block.setUserParam(L"b", L"4");
    std::vector<std::wstring> keys;
    for (const auto& p : block.userParams()) keys.push_back(p.first.GetString());
    // The order is by character code, which puts the capital B before both small letters.
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"B", L"a", L"b"}));
    EXPECT_STREQ(block.getUserParam(L"b"), L"4");
}

// A block made without a descriptor has no definition and no attributes, yet its flags and factors
// must already hold usable values.
TEST_F(SignsTest, DefaultBlock_HasDefinedValues) {
    TrfcBlock block;
    EXPECT_TRUE(block.modifiedFlag());
    EXPECT_EQ(block.externalId(), 0u);
    EXPECT_EQ(block.direction(), 1);
    EXPECT_DOUBLE_EQ(block.uniqueScaleFactor(), 1.0);
    EXPECT_TRUE(block.blockReference().blockTableRecord().isNull());
    EXPECT_TRUE(block.descriptor().libraryPath.IsEmpty());
    EXPECT_EQ(block.attributeCount(), 0);
}

// A constructor cannot return a status, so a failed open is reported only in the command-line
// text, which this test searches.
TEST_F(SignsTest, BlockThatCannotBeOpened_IsSaid) {
    struct Row {
        const char* name;
        AcDb::OpenMode hold;  // kForNotify: erased instead of held
        const wchar_t* said;
    };
    const Row rows[] = {
        {"an erased block", AcDb::kForNotify, L"Test\\B.dwg (eWasErased)"},
        {"a block held open for write", AcDb::kForWrite, L"Test\\B.dwg (eWasOpenForWrite)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AcDbObjectId id = uprightBlock();
        AcDbObject* held = nullptr;
        ASSERT_EQ(acdbOpenObject(held, id, AcDb::kForWrite), Acad::eOk);
        // The erased row closes the object before the block is built. Left open for write, it
        // would fail with the other row's status instead.
        if (row.hold == AcDb::kForNotify) {
            EXPECT_EQ(held->erase(), Acad::eOk);
            held->close();
            held = nullptr;
        }
        // Cleared just before the constructor runs, so a message from setup or from the previous
        // row cannot satisfy the search.
        acedHostClearTranscript();
        TrfcBlock block(descriptorOf(id), AcGePoint3d(0, 0, 0), 0.0, 1.0);
        // Released only after the constructor has tried to open the block, and before the next row
        // begins.
        if (held) held->close();
        EXPECT_NE(acedHostTranscript().find(row.said), std::wstring::npos) << acedHostTranscript();
    }
}

// Drawing files identify custom objects by these registered strings, so a changed character, even
// a space or quote in the application text, can keep existing drawings from finding their class.
TEST(SignsClasses, Registration_AsTheDrawingFilesNameThem) {
    const std::wstring web = customClassWebAddress();
    struct Row {
        AcRxClass* cls;
        const wchar_t* name;
        const wchar_t* parent;
        const wchar_t* dxfName;
        std::wstring appName;
    };
    // Tables and lamps both derive from the typed block, which derives from the plain block, while
    // the chain comes straight from the entity class. Only the plain block has a DXF name unlike
    // its class name.
    const Row rows[] = {
        {TrfcBlock::desc(), L"TrfcBlock", L"AcDbEntity", L"Morvane Blokk",
         L"KERBLINEARXAPP \"|Product Desc:     Traffic Block Custom Entity, abstract class\" "
         L"|Company: Brantovia Ltd \"|WEB Address:      " +
             web + L"\""},
        {TrfcTypedBlock::desc(), L"TrfcTypedBlock", L"TrfcBlock", L"TrfcTypedBlock",
         L"KERBLINEARXAPP |Product Desc: Traffic Post Table Custom Entity |Company: Brantovia "
         L"Ltd |WEB Address: " +
             web},
        {TrfcTable::desc(), L"TrfcTable", L"TrfcTypedBlock", L"TrfcTable",
         L"KERBLINEARXAPP |Product Desc: Traffic Post Table Custom Entity |Company: Brantovia "
         L"Ltd |WEB Address: " +
             web},
        {TrfcLamp::desc(), L"TrfcLamp", L"TrfcTypedBlock", L"TrfcLamp",
         L"KERBLINEARXAPP |Product Desc: Traffic Lamp Custom Entity |Company: Brantovia Ltd "
         L"|WEB Address: " +
             web},
        {TrfcBlockChain::desc(), L"TrfcBlockChain", L"AcDbEntity", L"TrfcBlockChain",
         L"KERBLINEARXAPP |Product Desc: Traffic Block Chain Custom Entity |Company: "
         L"Brantovia Ltd |WEB Address: " +
             web},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name);
        ASSERT_NE(row.cls, nullptr);
        EXPECT_STREQ(row.cls->name(), row.name);
        EXPECT_STREQ(row.cls->myParent()->name(), row.parent);
        EXPECT_STREQ(row.cls->dxfName(), row.dxfName);
        EXPECT_EQ(std::wstring(row.cls->appName()), row.appName);
        int dwg = 0, maintenance = 0;
        ASSERT_EQ(Acad::eOk, row.cls->getClassVersion(dwg, maintenance));
        EXPECT_EQ(dwg, 31);
        EXPECT_EQ(maintenance, 125);
        EXPECT_EQ(row.cls->proxyFlags(), 0);
        // The caller owns what create() returns, so the pointer is held for deletion. Every class,
        // the one described as abstract included, must make an instance of exactly its own class.
        std::unique_ptr<AcRxObject> made(row.cls->create());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->isA(), row.cls);
    }
}
