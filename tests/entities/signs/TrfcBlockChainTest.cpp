// Block chains: the stacking rule after every operation that restacks, with the sizes of each
// chain type at 1 : 1000; moves that carry supplementary plates with their main tables; the
// supplementary marks; the state change with scripted answers; and who deletes the blocks.
#include <cmath>
#include <functional>
#include <memory>

#include "AcEdHost.h"
#include "ChainTestSupport.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "SettingsKeys.h"
#include "TrfcStateChangeData.h"

namespace {
// Serves the half turn of the down list, the quarter-turn rows and the 2 * kPi period used when
// angles are compared.
constexpr double kPi = 3.14159265358979323846;
// Height of a test plate at scale 1, so a block's height is twice its scale: 5 gives 10, 4 gives
// 8.
constexpr double kPlateHeight = 2.0;

// The places the stacking rule gives: the up list along the rotation's direction, the down
// list against it, each block on the top point of the one before.
std::vector<Place> stacked(const AcGePoint3d& position, double rotation,
                           const std::vector<double>& upScales,
                           const std::vector<double>& downScales) {
    // Rotation 0 points along +Y. The turn is counter-clockwise about Z, so a quarter turn makes
    // the up list grow along -X.
    AcGeVector3d dir = AcGeVector3d::kYAxis;
    dir.rotateBy(rotation, AcGeVector3d::kZAxis);
    std::vector<Place> places;
    AcGePoint3d at = position;
    // From (10, 20) at rotation 0 the scales {5, 4, 5} give tops at y 30, 38 and 48. Each top
    // becomes the insertion point of the next block.
    for (double s : upScales) {
        const AcGePoint3d top = at + dir * (kPlateHeight * s);
        places.push_back({at, top, rotation, s});
        at = top;
    }
    // The down list starts again from the chain position, not from the end of the up list. From
    // (10, 20) the scales {5, 4} reach y 10 and then 2.
    at = position;
    for (double s : downScales) {
        const AcGePoint3d top = at - dir * (kPlateHeight * s);
        // A down block is turned half round against the chain, so its own top points away from the
        // chain position just as an up block's does.
        places.push_back({at, top, rotation + kPi, s});
        at = top;
    }
    // Up places come first and down places follow, which is the order of the chain indices. The
    // checks of ptTop and ptBottom rely on it when they pick a place by index or take the last
    // one.
    return places;
}
}  // namespace

// Sizes at 1 : 1000: tables 4 existing and 5 planned, lamps 3 existing and 2 planned.
TEST_F(ChainTest, Stacking_AfterEveryOperationThatRestacks) {
    // Each row runs one operation on a freshly built chain of five blocks and states the position,
    // rotation and scales the chain must then have. The places themselves are computed by
    // stacked(), so a row needs no coordinates for single blocks.
    struct Row {
        const char* name;
        TRFC_BLOCK_CHAIN_TYPE type;
        // Returns void because the ASSERT macros used in some rows can only leave a void function.
        // A failed ASSERT there ends the lambda, not the row, so the checks after it still run.
        std::function<void(ChainTest&, TrfcBlockChain&)> act;
        AcGePoint3d position;
        double rotation;
        std::vector<double> up, down;
    };
    // Every chain starts here, and rows whose operation does not move the chain expect this point
    // back.
    const AcGePoint3d p(10, 20, 0);
    // In the rows that take an index, 0 to 2 are the tables of the up list and 3 and 4 the lamps
    // of the down list.
    const Row rows[] = {
        {"appended: a table chain sizes lamps as tables",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain&) {},
         p,
         0.0,
         {5, 4, 5},
         {5, 4}},
        {"a lamp chain sizes every block as a lamp",
         kTrfcChainPostLamps,
         [](ChainTest&, TrfcBlockChain&) {},
         p,
         0.0,
         {2, 3, 2},
         {2, 3}},
        {"a post-pair chain sizes every block as a lamp",
         kTrfcChainPostPair,
         [](ChainTest&, TrfcBlockChain&) {},
         p,
         0.0,
         {2, 3, 2},
         {2, 3}},
        {"setPosition",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) { c.setPosition(AcGePoint3d(-3, 4, 0)); },
         AcGePoint3d(-3, 4, 0),
         0.0,
         {5, 4, 5},
         {5, 4}},
        {"setRotation a quarter",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) { c.setRotation(kPi / 2); },
         p,
         kPi / 2,
         {5, 4, 5},
         {5, 4}},
        {"rotateBy a quarter twice",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) {
             // Two relative turns must add up to a half turn. Had rotateBy replaced the rotation
             // as setRotation does, the chain would end at a quarter.
             c.rotateBy(kPi / 2);
             c.rotateBy(kPi / 2);
         },
         p,
         kPi,
         {5, 4, 5},
         {5, 4}},
        {"repos",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) { c.repos(AcGePoint3d(1, 2, 0), 1.5 * kPi); },
         AcGePoint3d(1, 2, 0),
         1.5 * kPi,
         {5, 4, 5},
         {5, 4}},
        {"offset",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) { c.offset(AcGeVector3d(1, 1, 0)); },
         AcGePoint3d(11, 21, 0),
         0.0,
         {5, 4, 5},
         {5, 4}},
        {"a translation",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) {
             // The translation moves the chain position from (10, 20) to (15, 20), and the blocks
             // must follow it.
             EXPECT_EQ(Acad::eOk, c.transformBy(AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0))));
         },
         AcGePoint3d(15, 20, 0),
         0.0,
         {5, 4, 5},
         {5, 4}},
        {"a rotation about the origin turns the stack",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) {
             // A quarter turn about the origin takes (x, y) to (-y, x), so (10, 20) lands on (-20,
             // 10). The chain must also add the quarter to its own rotation, or the blocks would
             // stack along the old direction.
             EXPECT_EQ(Acad::eOk,
                       c.transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis)));
         },
         AcGePoint3d(-20, 10, 0),
         kPi / 2,
         {5, 4, 5},
         {5, 4}},
        {"a scaling moves the stack and keeps the block sizes",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) {
             // The position doubles from (10, 20) to (20, 40), but the expected scales remain 5,
             // 4, 5. The matrix must therefore not reach the block sizes, and the stack is laid
             // out again from the new position.
             EXPECT_EQ(Acad::eOk, c.transformBy(AcGeMatrix3d::scaling(2.0)));
         },
         AcGePoint3d(20, 40, 0),
         0.0,
         {5, 4, 5},
         {5, 4}},
        {"regen after the existing table size changed",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) {
             // At 1 : 1000 a setting of 0.006 gives scale 6 where 0.004 gave 4. Only the existing
             // blocks grow, the lamp included, because this chain sizes lamps as tables, and every
             // block beyond a grown one shifts outward.
             ASSERT_EQ(Acad::eOk, setDocReal(DOC_EXISTING_TABLE_D, 0.006));
             c.regen();
         },
         p,
         0.0,
         {5, 6, 5},
         {5, 6}},
        {"regen at a scale of 0 divides nothing: the sizes stay",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) {
             // A drawing scale of 0 gives no usable size, so regen has to leave the blocks at the
             // scales they already have instead of collapsing the stack.
             ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, 0));
             c.regen();
         },
         p,
         0.0,
         {5, 4, 5},
         {5, 4}},
        {"setBlockType of the first table",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) { EXPECT_EQ(0, c.setBlockType(0, kTrfcBlockExisting)); },
         p,
         0.0,
         {4, 4, 5},
         {5, 4}},
        {"setBlockType of a lamp restacks only its list",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) { EXPECT_EQ(0, c.setBlockType(3, kTrfcBlockExisting)); },
         p,
         0.0,
         {5, 4, 5},
         {4, 4}},
        {"setBlockUniqueScale",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) { EXPECT_EQ(0, c.setBlockUniqueScale(1, 2.0)); },
         p,
         0.0,
         {5, 8, 5},
         {5, 4}},
        {"a unique scale of 0 is refused",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) { EXPECT_EQ(0, c.setBlockUniqueScale(1, 0.0)); },
         p,
         0.0,
         {5, 4, 5},
         {5, 4}},
        {"deleteBlock of a table",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) { EXPECT_EQ(0, c.deleteBlock(1)); },
         p,
         0.0,
         {5, 5},
         {5, 4}},
        {"deleteBlock of the first lamp",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) { EXPECT_EQ(0, c.deleteBlock(3)); },
         p,
         0.0,
         {5, 4, 5},
         {4}},
        {"indices outside the chain change nothing",
         kTrfcChainPostTables,
         [](ChainTest&, TrfcBlockChain& c) {
             // Five blocks make 0 to 4 the valid indices, so 5 is the first one past the end and
             // -1 the first one below. The changing calls report eInvalidIndex, while both ways of
             // reading a block return null.
             EXPECT_EQ(Acad::eInvalidIndex, c.deleteBlock(5));
             EXPECT_EQ(Acad::eInvalidIndex, c.deleteBlock(-1));
             EXPECT_EQ(Acad::eInvalidIndex, c.setBlockType(-1, kTrfcBlockExisting));
             EXPECT_EQ(Acad::eInvalidIndex, c.setBlockUniqueScale(5, 2.0));
             EXPECT_EQ(nullptr, c.getAt(5));
             EXPECT_EQ(nullptr, c[-1]);
         },
         p,
         0.0,
         {5, 4, 5},
         {5, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The settings outlive a row, and two rows change them. Without this reset the rows after
        // them would start with an existing table of 0.006 or with a drawing scale of 0.
        ASSERT_EQ(Acad::eOk, setDocReal(DOC_EXISTING_TABLE_D, 0.004));
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, 1000));
        TrfcBlockChain chain(p, 0.0, row.type);
        // Planned, existing, planned gives the scales 5, 4, 5 in a table chain and 2, 3, 2 in a
        // lamp chain. The 0 compared with is the value of Acad::eOk.
        ASSERT_EQ(0, chain.appendBlockUpward(table(kTrfcBlockPlanned)));
        ASSERT_EQ(0, chain.appendBlockUpward(table(kTrfcBlockExisting)));
        ASSERT_EQ(0, chain.appendBlockUpward(table(kTrfcBlockPlanned)));
        // The lamps are appended planned first, so the planned one hangs directly at the chain
        // position with index 3 and the existing one below it has index 4.
        ASSERT_EQ(0, chain.appendBlockDownward(lamp(kTrfcBlockPlanned)));
        ASSERT_EQ(0, chain.appendBlockDownward(lamp(kTrfcBlockExisting)));
        row.act(*this, chain);
        const std::vector<Place> expected = stacked(row.position, row.rotation, row.up, row.down);
        EXPECT_EQ("", comparePlaces(expected, placesOf(chain)));
        // The remainder folds the difference into the range from -pi to pi, so a chain that
        // reports -pi / 2 for an expected 1.5 pi still passes.
        EXPECT_NEAR(std::remainder(chain.rotation() - row.rotation, 2 * kPi), 0.0, 1e-9);
        EXPECT_TRUE(pointNear(row.position, chain.position()));
        // The top of the chain is the top of the last up block. With no up block it falls back to
        // the position, and the test guards the index so that it never becomes -1.
        EXPECT_TRUE(pointNear(chain.upSize() ? expected[chain.upSize() - 1].top : row.position,
                              chain.ptTop()));
        // The last expected place belongs to the down list only when that list has blocks.
        // Otherwise it would be an up block, hence the fallback to the position.
        EXPECT_TRUE(
            pointNear(chain.downSize() ? expected.back().top : row.position, chain.ptBottom()));
    }
}

// Covers the edges of appending: a chain without blocks, a null block, a block that is refused,
// and the extents once both lists are filled.
TEST_F(ChainTest, Append_EmptyChainsAndRefusedBlocks) {
    TrfcBlockChain empty(AcGePoint3d(3, 4, 0), 0.5, kTrfcChainPostLamps);
    EXPECT_EQ(empty.size(), 0);
    // With nothing stacked, both ends of the chain coincide with its position.
    EXPECT_TRUE(pointNear(AcGePoint3d(3, 4, 0), empty.ptTop()));
    EXPECT_TRUE(pointNear(AcGePoint3d(3, 4, 0), empty.ptBottom()));
    EXPECT_NEAR(empty.rotation(), 0.5, 1e-12);
    AcDbExtents extents;
    // An empty chain has nothing to measure and must say so with a status, not with an empty or
    // stale box.
    EXPECT_EQ(Acad::eInvalidExtents, empty.getGeomExtents(extents));

    TrfcBlockChain defaults;
    EXPECT_EQ(defaults.chainType(), kTrfcChainPostTables);
    EXPECT_TRUE(vectorNear(AcGeVector3d::kYAxis, defaults.direction()));
    EXPECT_EQ(Acad::eNullObjectPointer, defaults.appendBlockUpward(nullptr));

    // A block with a multi-line attribute stays with the caller.
    auto* definition = new AcDbAttributeDefinition(AcGePoint3d(0, 1, 0), L"a\\Pb", L"M", L"?");
    // The conversion has to come before makeBlock, so that the block is built with a definition
    // that is already multi-line.
    ASSERT_EQ(Acad::eOk, definition->convertIntoMTextAttributeDefinition());
    // The smart pointer keeps ownership because a refused block is not taken over. If the chain
    // kept it in spite of the error, the table would be deleted twice.
    std::unique_ptr<TrfcTable> many(new TrfcTable(descriptorOf(makeBlock(L"MTEXT", {definition}))));
    ASSERT_TRUE(many->hasMTextAttribute());
    // The transcript grows over the whole run. Remembering its length limits the search below to
    // text written by the two refused calls.
    const size_t before = acedHostTranscript().size();
    EXPECT_EQ(Acad::eNotApplicable, defaults.appendBlockUpward(many.get()));
    EXPECT_EQ(Acad::eNotApplicable, defaults.appendBlockDownward(many.get()));
    EXPECT_EQ(defaults.size(), 0);
    // The accented letters are written as escapes, so the match does not depend on the encoding of
    // the source. Finding the message once is enough, although two calls were refused.
    EXPECT_NE(acedHostTranscript().find(L"T\u00f6bbsoros attrib\u00fatumdefin\u00edci\u00f3t "
                                        L"tartalmaz\u00f3 blokkot nem lehet besz\u00farni!",
                                        before),
              std::wstring::npos);

    // Extents: the blocks of both lists together.
    TrfcBlockChain chain(AcGePoint3d(0, 0, 0), 0.0, kTrfcChainPostTables);
    // Both blocks get scale 4 and are 8 high, one rising to y 8 and one hanging to y -8. The plate
    // reaches 1 to each side at scale 1, hence x from -4 to 4.
    chain.appendBlockUpward(table(kTrfcBlockExisting));
    chain.appendBlockDownward(lamp(kTrfcBlockExisting));
    ASSERT_EQ(Acad::eOk, chain.getGeomExtents(extents));
    EXPECT_TRUE(pointNear(AcGePoint3d(-4, -8, 0), extents.minPoint()));
    EXPECT_TRUE(pointNear(AcGePoint3d(4, 8, 0), extents.maxPoint()));
}

namespace {
// An up list from the bottom: a letter is a table (its library path), a lower-case letter a
// supplementary plate, "*" a lamp.
struct Stack {
    std::wstring blocks;
};

// Reads the up list only, from the bottom. Tables are told apart by the first character of their
// library path, so that path must not be empty.
std::wstring orderOf(const TrfcBlockChain& chain) {
    std::wstring order;
    for (int i = 0; i < chain.upSize(); ++i) {
        const TrfcBlock* b = chain.getAt(i);
        order += TrfcLamp::cast(b) ? L'*' : b->descriptor().libraryPath[0];
    }
    return order;
}

// Lists, for each up block, the index of the main table it belongs to, or -1 for a main table. A
// lamp gets -9, a value that can be confused neither with -1 nor with a real index.
std::vector<int> complementaryIndices(const TrfcBlockChain& chain) {
    std::vector<int> indices;
    for (int i = 0; i < chain.upSize(); ++i) {
        const TrfcTable* t = TrfcTable::cast(chain.getAt(i));
        indices.push_back(t ? t->complementaryIndex() : -9);
    }
    return indices;
}
}  // namespace

TEST_F(ChainTest, Moves_CarryPlatesWithTheirMainTables) {
    enum Op { kDown, kUp, kMark, kUnmark, kReset };
    struct Row {
        const char* name;
        const wchar_t* stack;
        Op op;
        // Index in the whole chain: the letters of the stack come first and the two lamps of the
        // down list follow. For a stack of three letters the lamps are 3 and 4.
        int index;
        Acad::ErrorStatus status;
        const wchar_t* order;      // the up list afterwards
        int newIndex;              // -1: not written
        std::vector<int> indices;  // complementary indices afterwards (-9: not a table)
    };
    // In "AbB" plate b belongs to the B above it. Moving B down takes b along past A, which gives
    // "bBA" with B at index 1 and b pointing at 1. Moving b alone down gives "bAB", where the
    // nearest main table above it is now A, also at 1.
    const Row rows[] = {
        {"a main table passes its neighbour's group",
         L"AbB",
         kDown,
         2,
         Acad::eOk,
         L"bBA",
         1,
         {1, -1, -1}},
        {"moving up carries the group above", L"AbB", kUp, 0, Acad::eOk, L"bBA", 2, {1, -1, -1}},
        {"a plate moves alone and belongs anew",
         L"AbB",
         kDown,
         1,
         Acad::eOk,
         L"bAB",
         0,
         {1, -1, -1}},
        {"a plate with no main table above becomes one",
         L"AbB",
         kUp,
         1,
         Acad::eOk,
         L"ABb",
         2,
         {-1, -1, -1}},
        {"a table and its plate pass the table below; the lamp under it stays",
         L"*AcB",
         kDown,
         3,
         Acad::eOk,
         L"*cBA",
         2,
         {-9, 2, -1, -1}},
        {"the bottom block cannot move down",
         L"AbB",
         kDown,
         0,
         Acad::eInvalidIndex,
         L"AbB",
         -1,
         {-1, 2, -1}},
        {"a group that reaches the bottom cannot move down",
         L"abB",
         kDown,
         2,
         Acad::eInvalidIndex,
         L"abB",
         -1,
         {2, 2, -1}},
        {"the top block cannot move up",
         L"AbB",
         kUp,
         2,
         Acad::eInvalidIndex,
         L"AbB",
         -1,
         {-1, 2, -1}},
        {"the first lamp cannot move up",
         L"AbB",
         kUp,
         3,
         Acad::eInvalidIndex,
         L"AbB",
         -1,
         {-1, 2, -1}},
        {"the last lamp cannot move down",
         L"AbB",
         kDown,
         4,
         Acad::eInvalidIndex,
         L"AbB",
         -1,
         {-1, 2, -1}},
        {"a negative index moves nothing down",
         L"AbB",
         kDown,
         -1,
         Acad::eInvalidIndex,
         L"AbB",
         -1,
         {-1, 2, -1}},
        {"a negative index moves nothing up",
         L"AbB",
         kUp,
         -1,
         Acad::eInvalidIndex,
         L"AbB",
         -1,
         {-1, 2, -1}},
        {"an index beyond the chain", L"AbB", kUp, 9, Acad::eInvalidIndex, L"AbB", -1, {-1, 2, -1}},
        {"reset: a plate points at the nearest main table above, one without becomes main",
         L"aBc",
         kReset,
         0,
         Acad::eOk,
         L"aBc",
         -1,
         {1, -1, -1}},
        {"a main table marked keeps its own index",
         L"ABC",
         kMark,
         1,
         Acad::eOk,
         L"ABC",
         -1,
         {-1, 1, -1}},
        {"a plate marked again takes the first block above that is none",
         L"AbcD",
         kMark,
         1,
         Acad::eOk,
         L"AbcD",
         -1,
         {-1, 3, 3, -1}},
        {"unmarked", L"AbB", kUnmark, 1, Acad::eOk, L"AbB", -1, {-1, -1, -1}},
        {"the top table has nothing to belong to",
         L"AB",
         kMark,
         1,
         Acad::eInvalidIndex,
         L"AB",
         -1,
         {-1, -1}},
        {"only plates above up to the top",
         L"Abc",
         kMark,
         0,
         Acad::eInvalidIndex,
         L"Abc",
         -1,
         {-1, 0, 0}},
        {"a lamp of the up list is no table",
         L"*A",
         kMark,
         0,
         Acad::eInvalidIndex,
         L"*A",
         -1,
         {-9, -1}},
        {"a down-list index", L"AB", kMark, 2, Acad::eInvalidIndex, L"AB", -1, {-1, -1}},
        {"a negative index", L"AB", kUnmark, -1, Acad::eInvalidIndex, L"AB", -1, {-1, -1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrfcBlockChain chain(AcGePoint3d(0, 0, 0), 0.0, kTrfcChainPostTables);
        stackUp(chain, row.stack);
        // Two lamps are needed to test both ends of the chain: the first may not move up into the
        // up list and the last may not move down out of the chain.
        chain.appendBlockDownward(lamp(kTrfcBlockExisting));
        chain.appendBlockDownward(lamp(kTrfcBlockPlanned));
        // Kept to prove that a refused operation leaves every block of both lists exactly where it
        // was.
        const std::vector<Place> before = placesOf(chain);
        // The start value shows whether the call wrote its result. A refused move has to leave it
        // at -1.
        int newIndex = -1;
        Acad::ErrorStatus es = Acad::eOk;
        switch (row.op) {
            case kDown:
                es = chain.moveDnBlock(row.index, &newIndex);
                break;
            case kUp:
                es = chain.moveUpBlock(row.index, &newIndex);
                break;
            case kMark:
                es = chain.setComplementary(row.index, true);
                break;
            case kUnmark:
                es = chain.setComplementary(row.index, false);
                break;
            case kReset:
                // Works on the whole chain and ignores row.index. In "aBc" plate a gets index 1
                // for B, while c has no table above it and becomes a main table with -1.
                es = chain.resetComplIndices();
                break;
        }
        EXPECT_EQ(es, row.status);
        EXPECT_EQ(orderOf(chain), row.order);
        EXPECT_EQ(newIndex, row.newIndex);
        EXPECT_EQ(complementaryIndices(chain), row.indices);
        // After a refusal the complete list of places is compared. After a success the blocks may
        // stand anywhere, so only the joints between neighbours are checked.
        if (es != Acad::eOk) {
            EXPECT_EQ("", comparePlaces(before, placesOf(chain)));
        } else {
            // Whatever moved, the stack stands by the rule again.
            const std::vector<Place> now = placesOf(chain);
            // Starts at 1 because each block is compared with the one below it. The down list is
            // outside this loop.
            for (int i = 1; i < chain.upSize(); ++i)
                EXPECT_TRUE(pointNear(now[i - 1].top, now[i].at)) << "block " << i;
        }
    }
}

// The lamps have indices 1 to 3 and reach from y 0 to -6, from -6 to -10 and from -10 to -16.
// Swapping the first two must exchange only those.
TEST_F(ChainTest, DownList_SwapsTwoLampsAndMovesNothingElse) {
    TrfcBlockChain chain(AcGePoint3d(0, 0, 0), 0.0, kTrfcChainPostLamps);
    chain.appendBlockUpward(table(kTrfcBlockExisting));
    chain.appendBlockDownward(lamp(kTrfcBlockExisting));  // 6 high
    chain.appendBlockDownward(lamp(kTrfcBlockPlanned));   // 4 high
    chain.appendBlockDownward(lamp(kTrfcBlockExisting));
    // The pointers are kept to show that the move exchanges the same two objects in the list and
    // does not replace them by copies.
    TrfcBlock* upper = chain.getAt(1);
    TrfcBlock* lower = chain.getAt(2);
    int n = -1;
    // In the down list, up means toward the chain position and therefore to a lower index, from 2
    // to 1.
    ASSERT_EQ(Acad::eOk, chain.moveUpBlock(2, &n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(chain.getAt(1), lower);
    EXPECT_EQ(chain.getAt(2), upper);
    const std::vector<Place> places = placesOf(chain);
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 0, 0), places[1].at));
    EXPECT_TRUE(pointNear(AcGePoint3d(0, -4, 0), places[2].at));
    // The third lamp keeps its place until the next restack.
    EXPECT_TRUE(pointNear(AcGePoint3d(0, -10, 0), places[3].at));
    // The swapped pair now stands at 0 and -4 and still ends at -10, since 4 + 6 equals 6 + 4.
    // That is why the third lamp can be left alone without a gap or an overlap.
    EXPECT_TRUE(pointNear(AcGePoint3d(0, -10, 0), places[2].top));
    // The opposite move takes index 1 back to 2 and restores the first order.
    ASSERT_EQ(Acad::eOk, chain.moveDnBlock(1, &n));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(chain.getAt(1), upper);
    // A full restack must agree with the places the swap left behind.
    chain.regen();
    EXPECT_TRUE(pointNear(AcGePoint3d(0, -10, 0), placesOf(chain)[3].at));
}

namespace {
// Puts scripted dialogs and saved options around each state-change test, because both are shared
// state that would otherwise leak into other tests.
class ChainStateTest : public ChainTest {
protected:
    void SetUp() override {
        ChainTest::SetUp();
        m_saved = stateChangeOptions();
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        // Drops highlight records left by earlier tests, since the tests compare the number of
        // records exactly.
        acdbClearHighlightRecords();
    }
    void TearDown() override {
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        // Runs even when an ASSERT has ended the test early, so the options of the last row never
        // stay in force.
        replaceStateChangeOptions(m_saved);
        ChainTest::TearDown();
    }
    // Copy of the shared options as they were before the test, put back in TearDown.
    TrfcStateChangeData m_saved;
};

// Reads both lists in chain order. The result of the cast is used unchecked, so every block must
// be a TrfcTypedBlock. In the rows below 0 is existing, 1 planned, 2 to be removed and 3 covered.
std::vector<int> statesOf(const TrfcBlockChain& chain) {
    std::vector<int> states;
    for (int i = 0; i < chain.size(); ++i)
        states.push_back(TrfcTypedBlock::cast(chain.getAt(i))->type());
    return states;
}
}  // namespace

TEST_F(ChainStateTest, StateChanges_OneTransitionAPassDeletionsAfterIt) {
    struct Row {
        const char* name;
        TrfcStateChangeData options;
        // One answer per expected question. Rows that must not ask leave the list empty.
        std::vector<int> answers;  // message-box answers, in order
        std::vector<int> states;   // of the blocks left, chain order
        int asked;
    };
    // Sets only the table options. The expected states show that in a chain of tables they govern
    // the lamps of the down list as well.
    auto opts = [](bool planned, bool removed, bool deleted, bool covered, bool uncover,
                   bool confirm) {
        TrfcStateChangeData o;
        o.tablePlannedToExisting = planned;
        o.tableExistingToRemoved = removed;
        o.tableRemovedToDeleted = deleted;
        o.tableExistingToCovered = covered;
        o.tableCoveredToExisting = uncover;
        o.confirmDelete = confirm;
        return o;
    };
    // Up: planned, existing, to be removed, covered, to be removed; down: to be removed,
    // existing.
    const Row rows[] = {
        {"nothing chosen changes nothing", opts(0, 0, 0, 0, 0, 1), {}, {1, 0, 2, 3, 2, 2, 0}, 0},
        {"planned becomes existing and goes no further",
         opts(1, 1, 0, 0, 0, 1),
         {},
         {0, 2, 2, 3, 2, 2, 2},
         0},
        {"existing to removed and covered ends covered",
         opts(0, 1, 0, 1, 0, 1),
         {},
         {1, 3, 2, 3, 2, 2, 3},
         0},
        {"covered becomes existing", opts(0, 0, 0, 0, 1, 1), {}, {1, 0, 2, 0, 2, 2, 0}, 0},
        {"deleted without asking, from both lists", opts(0, 0, 1, 0, 0, 0), {}, {1, 0, 3, 0}, 0},
        {"asked for each: Cancel keeps the block",
         opts(0, 0, 1, 0, 0, 1),
         {IDOK, IDCANCEL, IDOK},
         {1, 0, 3, 2, 0},
         3},
        {"what becomes to be removed in a pass stays in it",
         opts(0, 1, 1, 0, 0, 0),
         {},
         {1, 2, 3, 2},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        replaceStateChangeOptions(row.options);
        // Throws away the log of the previous row, so the questions counted below belong to this
        // row alone.
        DialogDriver::takeLog();
        // The answers must be waiting before stateChanges runs, because it asks its questions
        // during the call.
        for (int answer : row.answers) DialogDriver::queueMessageBoxAnswer(answer);
        TrfcBlockChain chain(AcGePoint3d(0, 0, 0), 0.0, kTrfcChainPostTables);
        for (TRFC_BLOCK_TYPE s : {kTrfcBlockPlanned, kTrfcBlockExisting, kTrfcBlockEliminate,
                                  kTrfcBlockCovered, kTrfcBlockEliminate})
            chain.appendBlockUpward(table(s));
        chain.appendBlockDownward(lamp(kTrfcBlockEliminate));
        chain.appendBlockDownward(lamp(kTrfcBlockExisting));
        // Each row counts its highlights from zero; records of the row before would break the
        // exact count.
        acdbClearHighlightRecords();
        ASSERT_EQ(Acad::eOk, chain.stateChanges());
        EXPECT_EQ(statesOf(chain), row.states);
        // Counts the log lines that hold the question. Find returns -1 for a line without it, and
        // such a line is skipped.
        int asked = 0;
        for (const CString& line : DialogDriver::takeLog()) {
            if (line.Find(L"Biztosan t\u00f6r\u00f6lni akarja a kiemelt t\u00e1bl\u00e1t?") < 0)
                continue;
            // The same log line must also carry the title of the message box.
            EXPECT_NE(line.Find(L"Morvane - T\u00f6rl\u00e9s meger\u0151s\u00edt\u00e9se"), -1)
                << line.GetString();
            ++asked;
        }
        EXPECT_EQ(asked, row.asked);
        // Each question highlights its block and takes the highlight away after the answer.
        ASSERT_EQ(acdbHighlightRecords().size(), static_cast<size_t>(2 * row.asked));
        // Even records switch the highlight on and odd ones off. A block left highlighted while
        // the next question is asked would break this alternation.
        for (size_t i = 0; i < acdbHighlightRecords().size(); ++i)
            EXPECT_EQ(acdbHighlightRecords()[i].highlighted, i % 2 == 0);
        // The chain stands by the rule after its deletions.
        const std::vector<Place> places = placesOf(chain);
        for (int i = 1; i < chain.upSize(); ++i)
            EXPECT_TRUE(pointNear(places[i - 1].top, places[i].at)) << "block " << i;
    }
}

TEST_F(ChainTest, Ownership_TheChainDeletesWhatItHolds) {
    // The counter is static and shared by all probe tables, so it is set to zero before counting.
    ProbeTable::s_live = 0;
    {
        // The inner scope makes the chain's destructor run before the last check of the counter.
        TrfcBlockChain chain;
        for (int i = 0; i < 4; ++i) chain.appendBlockUpward(new ProbeTable(plate()));
        chain.appendBlockDownward(new ProbeTable(plate()));
        EXPECT_EQ(ProbeTable::s_live, 5);
        // Removing a block from the chain must also delete the object, which takes the count from
        // 5 to 4.
        chain.deleteBlock(1);
        EXPECT_EQ(ProbeTable::s_live, 4);
        // Marks one block for the deletion step, so stateChanges must delete exactly this one and
        // bring the count from 4 to 3.
        chain.setBlockType(0, kTrfcBlockEliminate);
        TrfcStateChangeData options;
        options.tableRemovedToDeleted = 1;
        // No question may be asked here, because this fixture does not script the dialogs.
        options.confirmDelete = 0;
        // ChainTest does not restore the options as ChainStateTest does, so this test does it by
        // hand. No assertion stands between replacing and restoring them, so nothing can skip the
        // restore.
        const TrfcStateChangeData saved = stateChangeOptions();
        replaceStateChangeOptions(options);
        chain.stateChanges();
        replaceStateChangeOptions(saved);
        EXPECT_EQ(ProbeTable::s_live, 3);
        // Deletes the blocks of both lists at once. The chain stays usable, and the block appended
        // next is left for the destructor.
        chain.clear();
        EXPECT_EQ(ProbeTable::s_live, 0);
        EXPECT_EQ(chain.size(), 0);
        chain.appendBlockUpward(new ProbeTable(plate()));
    }
    EXPECT_EQ(ProbeTable::s_live, 0) << "the destructor deletes the rest";
}

// Going up the stack, the letters of the main tables may stay equal or move toward A, as in "CCA".
// In "CzA" the plate is passed over. In "C*D" the lamp does not separate the tables, so D above C
// is out of order.
TEST_F(ChainTest, CheckTableOrder_MainTablesFromTheBottomUp) {
    struct Row {
        const wchar_t* stack;
        bool inOrder;
    };
    const Row rows[] = {{L"CBA", true}, {L"CCA", true},  {L"ACB", false},
                        {L"CzA", true}, {L"C*D", false}, {L"", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << CW2A(row.stack).str());
        TrfcBlockChain chain;
        stackUp(chain, row.stack);
        // Starts with the opposite of the expected result, so a call that never writes its output
        // fails the row.
        bool inOrder = !row.inOrder;
        // The order is reported through the pointer. A wrong order is a normal result, and the
        // status is eOk for it too.
        ASSERT_EQ(Acad::eOk, chain.checkTableOrder(&inOrder));
        EXPECT_EQ(inOrder, row.inOrder);
    }
}
