// Sign-post geometry with exact numbers: the placement setters (minimum lengths, the bend
// towards the side of D, straightening within the base circle), the annotation point, side
// and text, lamp chains, the AB length, the bend point and new scales, at 1 : 1000 and again
// at 1 : 500 through the per-scale snapshots.
#include <cmath>

#include "DocSettings.h"
#include "PostTestSupport.h"
#include "SettingsKeys.h"

namespace {
// Adds nothing to PostTest. The scale and the default bend angle are document settings here, so a
// test sets them before it creates the post they should apply to.
class PostGeometryTest : public PostTest {};

// Placement of A at the origin, then B, then D: r is 1, AB at least 5 and CD at least 3 at
// 1 : 1000, and half of each at 1 : 500.
struct PlaceRow {
    const char* name;
    int scale;
    // Default bend angle between AB and BC, written to the document before the post is created;
    // kPi / 2 sends the bend straight sideways.
    double alpha;
    AcGePoint3d b, d;
    // Where the points end up after the corrections. Without a bend C coincides with B.
    AcGePoint3d wantB, wantC, wantD;
    bool bend;
    // Compared as a plain number, not modulo a full turn. The placement setter counts clockwise
    // from +Y as negative, so AB along -X has to give -3 * kPi / 2; kPi / 2 would fail.
    double rotation;
};
}  // namespace

// With D at a distance s beside the line AB, the bend runs s / tan(alpha) along AB before it meets
// the parallel through D. For s = 3 that is 0 at 90 degrees, so C is (3, 10), and 3 at 45 degrees,
// so C is (3, 13). An angle of 0 runs along AB and never gets there, hence the straight post.
TEST_F(PostGeometryTest, Placement_BendMinimumLengthsAndRotation) {
    const double q = kPi / 4;
    // The limits shrink with the scale. An offset of 0.7 is inside the circle of radius 1 and D
    // snaps to the line, but outside the radius of 0.5 at 1:500, where it bends. With C at y = 13,
    // a D at y = 14 is pushed to 13 + 3 = 16, or to 13 + 1.5 = 14.5 at 1:500. On the straight line
    // C is B, so a D at y = 5 goes to 10 + 3 = 13.
    const PlaceRow rows[] = {
        {"on the line beyond B: straight",
         1000,
         kPi / 2,
         {0, 10, 0},
         {0, 20, 0},
         {0, 10, 0},
         {0, 10, 0},
         {0, 20, 0},
         false,
         0.0},
        {"on the line behind B: pushed to CD beyond C",
         1000,
         kPi / 2,
         {0, 10, 0},
         {0, 5, 0},
         {0, 10, 0},
         {0, 10, 0},
         {0, 13, 0},
         false,
         0.0},
        {"within the base circle of the line: onto it",
         1000,
         kPi / 2,
         {0, 10, 0},
         {0.7, 20, 0},
         {0, 10, 0},
         {0, 10, 0},
         {0, 20, 0},
         false,
         0.0},
        {"at 1:500 the same point lies outside the smaller circle",
         500,
         kPi / 2,
         {0, 10, 0},
         {0.7, 20, 0},
         {0, 10, 0},
         {0.7, 10, 0},
         {0.7, 20, 0},
         true,
         0.0},
        {"right of AB: the bend turns right",
         1000,
         kPi / 2,
         {0, 10, 0},
         {3, 20, 0},
         {0, 10, 0},
         {3, 10, 0},
         {3, 20, 0},
         true,
         0.0},
        {"left of AB: the bend turns left",
         1000,
         kPi / 2,
         {0, 10, 0},
         {-3, 20, 0},
         {0, 10, 0},
         {-3, 10, 0},
         {-3, 20, 0},
         true,
         0.0},
        {"a bend of 45 degrees reaches the parallel through D",
         1000,
         q,
         {0, 10, 0},
         {3, 20, 0},
         {0, 10, 0},
         {3, 13, 0},
         {3, 20, 0},
         true,
         0.0},
        {"D too close to C is pushed to CD",
         1000,
         q,
         {0, 10, 0},
         {3, 14, 0},
         {0, 10, 0},
         {3, 13, 0},
         {3, 16, 0},
         true,
         0.0},
        {"at 1:500 CD may be 1.5",
         500,
         q,
         {0, 10, 0},
         {3, 14, 0},
         {0, 10, 0},
         {3, 13, 0},
         {3, 14.5, 0},
         true,
         0.0},
        {"a default bend of 0 reaches no parallel: drawn straight",
         1000,
         0.0,
         {0, 10, 0},
         {3, 20, 0},
         {0, 10, 0},
         {0, 10, 0},
         {0, 20, 0},
         false,
         0.0},
        {"a short AB is lengthened to 5",
         1000,
         kPi / 2,
         {0, 2, 0},
         {0, 20, 0},
         {0, 5, 0},
         {0, 5, 0},
         {0, 20, 0},
         false,
         0.0},
        {"at 1:500 to 2.5",
         500,
         kPi / 2,
         {0, 2, 0},
         {0, 20, 0},
         {0, 2.5, 0},
         {0, 2.5, 0},
         {0, 20, 0},
         false,
         0.0},
        {"AB along +X turns +Y a quarter clockwise",
         1000,
         kPi / 2,
         {10, 0, 0},
         {20, 0, 0},
         {10, 0, 0},
         {10, 0, 0},
         {20, 0, 0},
         false,
         -kPi / 2},
        {"AB along -X: three quarters",
         1000,
         kPi / 2,
         {-10, 0, 0},
         {-20, 0, 0},
         {-10, 0, 0},
         {-10, 0, 0},
         {-20, 0, 0},
         false,
         -3 * kPi / 2},
    };
    for (const PlaceRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Written before the post is constructed, since the expected limits and the bend come from
        // these two values.
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, row.scale));
        ASSERT_EQ(Acad::eOk, setDocReal(DOC_POST_ALPHA0, row.alpha));
        TrfcPost post;
        EXPECT_EQ(post.inputStep(), 0);
        post.setInsertionPoint(AcGePoint3d::kOrigin);
        EXPECT_EQ(post.inputStep(), 1);
        post.setRotationPoint(row.b);
        EXPECT_EQ(post.inputStep(), 2);
        // The flag true asks for C and D to be worked out from the rules; with false D is stored
        // as given.
        post.setTablesPoint(row.d, true);
        // The step goes from 2 to 4 because 3 belongs to setBendPoint(), which this order of calls
        // leaves out.
        EXPECT_EQ(post.inputStep(), 4);
        EXPECT_TRUE(pointNear(row.wantB, post.ptB()));
        // The vector runs from A to the corrected B, so a B entered at distance 2 gives length 5.
        // It keeps its full length here, whereas a post from placed() has it normalised.
        EXPECT_TRUE(vectorNear(row.wantB - AcGePoint3d::kOrigin, post.abVector()));
        EXPECT_TRUE(pointNear(row.wantC, post.ptC()));
        EXPECT_TRUE(pointNear(row.wantD, post.ptD()));
        EXPECT_EQ(post.bendFlag(), row.bend);
        EXPECT_NEAR(post.rotation(), row.rotation, 1e-12);
        EXPECT_DOUBLE_EQ(post.alpha(), row.alpha) << "alpha keeps its value and sign";
        // The table chain hangs on D, so it must stand at the corrected D, not at the point passed
        // in.
        EXPECT_TRUE(pointNear(row.wantD, post.tableChain().position()));
    }
}

TEST_F(PostGeometryTest, Setters_RaiseTheStepAndRefuseWhatHasNoDirection) {
    TrfcPost post;
    // A lies off the origin, so a setter that mistook absolute coordinates for offsets from A
    // would show.
    post.setInsertionPoint(AcGePoint3d(1, 1, 0));
    post.setRotationPoint(AcGePoint3d(1, 1, 0));
    EXPECT_EQ(post.inputStep(), 1) << "B on A gives no direction: refused";
    // The refused call must leave the vector as it was, at zero length, and not store half a
    // result.
    EXPECT_TRUE(post.abVector().isZeroLength());
    post.setRotationPoint(AcGePoint3d(1, 11, 0));
    // A bend point on B is accepted, unlike B on A: it means a straight post and still raises the
    // step to 3.
    post.setBendPoint(AcGePoint3d(1, 11, 0));
    EXPECT_FALSE(post.bendFlag());
    EXPECT_EQ(post.inputStep(), 3);
    // Here the angle follows from the point. Seen from B it lies 3 sideways and 3 along AB, so
    // alpha becomes atan2(3, 3), which replaces the default.
    post.setBendPoint(AcGePoint3d(4, 14, 0));
    EXPECT_TRUE(post.bendFlag());
    EXPECT_NEAR(post.alpha(), kPi / 4, 1e-12);
    post.setTablesPoint(AcGePoint3d(4, 40, 0), false);
    EXPECT_TRUE(pointNear(AcGePoint3d(4, 40, 0), post.ptD())) << "no recompute: D as given";
    // Without the recompute C stays at the bend point set by hand.
    EXPECT_TRUE(pointNear(AcGePoint3d(4, 14, 0), post.ptC()));
    post.setInsertionPoint(AcGePoint3d(1, 1, 0));
    EXPECT_EQ(post.inputStep(), 4) << "never lowered";
}

TEST_F(PostGeometryTest, Annotation_PointSideAnchorAndText) {
    struct Row {
        const char* name;
        int scale;
        AcGePoint3d d;
        const wchar_t* text;
        // E stands beside A, the anchor is the point of the base circle towards E, and the text
        // point is the left end of the text. On the left side that end lies a whole text width
        // before E: -21 - 6 = -27.
        AcGePoint3d e, anchor, textPoint;
        // Runs from E along the text, so its sign gives the side and its length the width. At
        // 1:500 the height is 1.25 and the width 3 x 0.8 x 1.25 = 3.
        AcGeVector3d offset;
        bool right;
    };
    // "ABC" at the height 2.5 is 3 x 0.8 x 2.5 = 6 wide; k = 20 + 1 at 1:1000, 10 + 1 at 1:500.
    const Row rows[] = {
        {"tables on the right: E on the right",
         1000,
         {3, 20, 0},
         L"ABC",
         {21, 0, 0},
         {1, 0, 0},
         {21, 0.5, 0},
         {6, 0, 0},
         true},
        {"tables on the left: E on the left, the text ends at E",
         1000,
         {-3, 20, 0},
         L"ABC",
         {-21, 0, 0},
         {-1, 0, 0},
         {-27, 0.5, 0},
         {-6, 0, 0},
         false},
        {"tables on the line count as left",
         1000,
         {0, 20, 0},
         L"ABC",
         {-21, 0, 0},
         {-1, 0, 0},
         {-27, 0.5, 0},
         {-6, 0, 0},
         false},
        {"at 1:500",
         500,
         {3, 20, 0},
         L"ABC",
         {5.5, 0, 0},
         {0.5, 0, 0},
         {5.5, 0.25, 0},
         {3, 0, 0},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, row.scale));
        std::unique_ptr<TrfcPost> post = placed(AcGePoint3d::kOrigin, {0, 10, 0}, row.d, row.text);
        EXPECT_TRUE(vectorNear(AcGeVector3d(0, 1, 0), post->abVector())) << "normalised";
        EXPECT_TRUE(pointNear(row.e, post->ptE()));
        EXPECT_EQ(post->isAnnotationOnRight(), row.right);
        EXPECT_TRUE(pointNear(row.anchor, post->annotationAnchorPoint()));
        EXPECT_TRUE(vectorNear(row.offset, post->annotationTextOffset()));
        EXPECT_TRUE(pointNear(row.textPoint, post->annotationTextPoint()));
    }

    // The last row left the drawing at 1:500. There (0.3, 0.4), at distance 0.5 from A, would
    // already lie on the circle; with radius 1 it lies inside and is pushed out to twice the
    // distance.
    ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, 1000));
    std::unique_ptr<TrfcPost> post = placed(AcGePoint3d::kOrigin, {0, 10, 0}, {3, 20, 0});
    post->setAnnotationPoint(AcGePoint3d(0.3, 0.4, 0));
    EXPECT_TRUE(pointNear(AcGePoint3d(0.6, 0.8, 0), post->ptE())) << "onto the base circle";
    // A point outside the circle is kept. The side now follows E itself, since the tables of this
    // post are still on the right.
    post->setAnnotationPoint(AcGePoint3d(-9, 2, 0));
    EXPECT_TRUE(pointNear(AcGePoint3d(-9, 2, 0), post->ptE()));
    EXPECT_FALSE(post->isAnnotationOnRight());
}

// A chain stands at A plus the radius times the unit vector to the given point, so the distance of
// that point does not count: (3, 4) has length 5 and gives (0.6, 0.8).
TEST_F(PostGeometryTest, LampChains_StandOnTheBaseCircleFacingA) {
    struct Row {
        const char* name;
        int scale;
        AcGePoint3d towards, position;
        // The angle of the direction towards A less a quarter turn, written as plus 1.5 * kPi to
        // avoid negative values. From the left the direction is +X, angle 0, which gives 3 * kPi /
        // 2; from below it is +Y and the sum is a full turn, so 0.
        double rotation;
    };
    const Row rows[] = {
        {"to the left", 1000, {-10, 0, 0}, {-1, 0, 0}, 3 * kPi / 2},
        {"below", 1000, {0, -7, 0}, {0, -1, 0}, 0.0},
        {"to the upper right", 1000, {3, 4, 0}, {0.6, 0.8, 0}, std::atan2(-0.8, -0.6) + 1.5 * kPi},
        {"at 1:500 on the smaller circle", 500, {-10, 0, 0}, {-0.5, 0, 0}, 3 * kPi / 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, row.scale));
        std::unique_ptr<TrfcPost> post = placed(AcGePoint3d::kOrigin, {0, 10, 0}, {3, 20, 0});
        EXPECT_EQ(post->addLampChain(row.towards), 0);
        // A second chain on the same spot is accepted and not merged. The return value is the
        // index of the new chain, which the checks below use.
        EXPECT_EQ(post->addLampChain(row.towards), 1);
        const TrfcBlockChain* chain = post->lampChainAt(1);
        ASSERT_NE(chain, nullptr);
        EXPECT_TRUE(pointNear(row.position, chain->position()));
        const AcGeVector3d facing = (AcGePoint3d::kOrigin - row.position).normal();
        EXPECT_TRUE(vectorNear(facing, chain->direction()));
        // The expected value is reduced to one turn, the chain's own is not, so rotation() has to
        // stay within a turn by itself.
        EXPECT_NEAR(chain->rotation(), std::fmod(row.rotation, 2 * kPi), 1e-9);
    }
}

TEST_F(PostGeometryTest, Edits_ABLengthAndBendPoint) {
    struct Row {
        const char* name;
        int scale;
        // The rows that move the bend hold -1 here, which selects the other call in the loop.
        double length;            // setABLength when >= 0
        AcGeVector3d bendOffset;  // else moveBendPoint
        AcGePoint3d b, c, d;
        bool bend;
        // The share is AB / (AB + CD) after setABLength(): 20 / (20 + 3) in the first row, 5 / (5
        // + 12) in the second. Moving the bend leaves it at 0.5, although AB 10 and CD 7 would
        // give 10 / 17.
        double alpha, share;
    };
    // The post: A (0,0), B (0,10), a 45-degree bend to C (3,13), D (3,20).
    const double q = kPi / 4;
    // A longer AB shifts C by the same amount, and D moves only when CD would fall below its
    // minimum: C at y = 23 pushes D from 20 to 26. Moving the bend shifts D with C. An offset of
    // -2.5 leaves C 0.5 beside the line, within the band of 1, so C drops onto B and D stands 7
    // beyond it. At 1:500 the band is 0.5 and C at 0.6 stays bent, with alpha = atan2(0.6, 3).
    const Row rows[] = {
        {"longer AB: C follows B, D pushed past C",
         1000,
         20,
         {},
         {0, 20, 0},
         {3, 23, 0},
         {3, 26, 0},
         true,
         q,
         20.0 / 23.0},
        {"shorter than the minimum: exactly 5",
         1000,
         2,
         {},
         {0, 5, 0},
         {3, 8, 0},
         {3, 20, 0},
         true,
         q,
         5.0 / 17.0},
        {"at 1:500 the minimum is 2.5",
         500,
         1,
         {},
         {0, 2.5, 0},
         {3, 5.5, 0},
         {3, 20, 0},
         true,
         q,
         2.5 / 17.0},
        {"the bend into the band of the line: straight, CD kept",
         1000,
         -1,
         {-2.5, 0, 0},
         {0, 10, 0},
         {0, 10, 0},
         {0, 17, 0},
         false,
         kPi / 2,
         0.5},
        {"at 1:500 the band is narrower: still bent",
         500,
         -1,
         {-2.4, 0, 0},
         {0, 10, 0},
         {0.6, 13, 0},
         {0.6, 20, 0},
         true,
         std::atan2(0.6, 3),
         0.5},
        {"the bend moved outwards: C and D follow",
         1000,
         -1,
         {2, 1, 0},
         {0, 10, 0},
         {5, 14, 0},
         {5, 21, 0},
         true,
         std::atan2(5, 4),
         0.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Acad::eOk, setDocReal(DOC_POST_ALPHA0, q));
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, row.scale));
        TrfcPost post;
        post.setInsertionPoint(AcGePoint3d::kOrigin);
        post.setRotationPoint(AcGePoint3d(0, 10, 0));
        // D is placed under the 1:1000 limits in every row, so all of them start from the same
        // layout; the row's own scale returns before the edit.
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, 1000));
        post.setTablesPoint(AcGePoint3d(3, 20, 0), true);
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, row.scale));
        // Changed after the placement, so that the default differs from the post's 45 degrees. The
        // straightened row can then show that alpha falls back to the default instead of keeping
        // its old value.
        ASSERT_EQ(Acad::eOk, setDocReal(DOC_POST_ALPHA0, kPi / 2));
        // The expected values below are worked out from this start, so a wrong start stops the
        // test.
        ASSERT_TRUE(pointNear(AcGePoint3d(3, 13, 0), post.ptC()));
        if (row.length >= 0)
            post.setABLength(row.length);
        else
            post.moveBendPoint(row.bendOffset);
        EXPECT_TRUE(pointNear(row.b, post.ptB()));
        EXPECT_TRUE(pointNear(row.c, post.ptC()));
        EXPECT_TRUE(pointNear(row.d, post.ptD()));
        EXPECT_TRUE(pointNear(row.d, post.tableChain().position()));
        EXPECT_EQ(post.bendFlag(), row.bend);
        EXPECT_NEAR(post.alpha(), row.alpha, 1e-12);
        EXPECT_NEAR(post.abShare(), row.share, 1e-12);
    }
}

// A stands at (100, 100), so scaling about A can be told from scaling about the origin.
TEST_F(PostGeometryTest, Scales_DeriveAndRestoreEachLayout) {
    std::unique_ptr<TrfcPost> post =
        placed(AcGePoint3d(100, 100, 0), {100, 110, 0}, {103, 120, 0}, L"ABC");
    post->addLampChain(AcGePoint3d(90, 100, 0));
    const AcGePoint3d e1000 = post->ptE();
    // 1000 to 500 halves every distance from A, the AB vector too; rotation and alpha stay.
    switchScale(*post, 500);
    EXPECT_TRUE(pointNear(AcGePoint3d(100, 100, 0), post->ptA()));
    EXPECT_TRUE(pointNear(AcGePoint3d(100, 105, 0), post->ptB()));
    EXPECT_TRUE(pointNear(AcGePoint3d(101.5, 105, 0), post->ptC()));
    EXPECT_TRUE(pointNear(AcGePoint3d(101.5, 110, 0), post->ptD()));
    // Half of 21. A post placed new at 1:500 has E at 5.5, so this tells a derived layout from a
    // fresh one.
    EXPECT_TRUE(pointNear(AcGePoint3d(110.5, 100, 0), post->ptE()));
    EXPECT_TRUE(vectorNear(AcGeVector3d(0, 0.5, 0), post->abVector()));
    EXPECT_DOUBLE_EQ(post->baseSize(), 1.0);
    EXPECT_DOUBLE_EQ(post->annoHeight(), 1.25);
    EXPECT_TRUE(pointNear(AcGePoint3d(101.5, 110, 0), post->tableChain().position()));
    EXPECT_TRUE(pointNear(AcGePoint3d(99.5, 100, 0), post->lampChainAt(0)->position()));

    // Edited at 500, left, and found again; 1000 comes back as it was left.
    post->setTablesPoint(AcGePoint3d(95, 115, 0), true);
    // Kept as read and not as numbers: what counts is that the same points return, whatever the
    // edit made of them.
    const AcGePoint3d d500 = post->ptD(), c500 = post->ptC();
    switchScale(*post, 1000);
    // The stored layout comes back. Deriving it again from the edited one would double the
    // distances from A and put D at (90, 130).
    EXPECT_TRUE(pointNear(AcGePoint3d(103, 120, 0), post->ptD()));
    EXPECT_TRUE(pointNear(AcGePoint3d(103, 110, 0), post->ptC()));
    EXPECT_TRUE(pointNear(e1000, post->ptE()));
    EXPECT_TRUE(pointNear(AcGePoint3d(99, 100, 0), post->lampChainAt(0)->position()));
    // The second visit must find the edit, not halve the 1:1000 layout once more.
    switchScale(*post, 500);
    EXPECT_TRUE(pointNear(d500, post->ptD()));
    EXPECT_TRUE(pointNear(c500, post->ptC()));

    // No factor without two scales above 0: the layout is kept.
    const AcGePoint3d b = post->ptB();
    // A factor made with a 0 would either be undefined or draw all the points together onto A.
    post->createNewScale(0, 1000);
    EXPECT_TRUE(pointNear(b, post->ptB()));
}
