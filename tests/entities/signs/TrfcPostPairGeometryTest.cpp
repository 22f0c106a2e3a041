// Post-pair geometry with exact numbers: the track vector and rotation, the annotation points
// and their reset, the annotation text placement, new chains on either side of the track, the
// absent post, and the layouts of two scales through the snapshots.
#include <cmath>

#include "DocSettings.h"
#include "PairTestSupport.h"
#include "SettingsKeys.h"

namespace {
// Checks the exact geometry of a post pair by placing it from two post points and a track point,
// then comparing the points, vectors and angles it derives. The placement tests go through
// placedPair, while the default state and the absent-post rules are tested on a bare TrfcPostPair.
// The expected numbers rest on a base size of 2, so the base circle has radius 1 and C and D start
// 21 beyond their posts. The scale test sets the document scale before it places its pair, which
// halves the base size.
class PairGeometryTest : public PairTest {};
}  // namespace

// A new pair already has two separate post blocks, but at input step 0 it must draw nothing,
// although its base size and track vector are set.
TEST_F(PairGeometryTest, Construction_DefaultsAndNothingPlaced) {
    TrfcPostPair pair;
    EXPECT_EQ(pair.inputStep(), 0);
    EXPECT_EQ(pair.missingPost(), 0);
    EXPECT_EQ(pair.pairType(), kTrfcPairPortal);
    EXPECT_TRUE(vectorNear(AcGeVector3d(0, 1, 0), pair.trackVector()));
    EXPECT_TRUE(pair.followRotation());
    EXPECT_TRUE(pair.modifiedFlag());
    EXPECT_DOUBLE_EQ(pair.baseSize(), 2.0);
    EXPECT_DOUBLE_EQ(pair.annoHeight(), 2.5);
    EXPECT_EQ(pair.chainCount(), 0);
    ASSERT_NE(pair.postBlock(0), nullptr);
    ASSERT_NE(pair.postBlock(1), nullptr);
    EXPECT_NE(pair.postBlock(0), pair.postBlock(1));
    AcGiRecordingWorldDraw wd;
    pair.worldDraw(&wd);
    EXPECT_TRUE(wd.records().empty());
}

TEST_F(PairGeometryTest, Placement_TrackAnnotationPointsAndRotation) {
    // The rotation is measured counter-clockwise from the y axis: a track pointing up gives 0,
    // left gives a quarter turn, down a half turn.
    struct Row {
        const char* name;
        AcGePoint3d a, b, trackPoint;
        AcGeVector3d track;
        double rotation;
        AcGePoint3d c, d;
        bool abRightOfTrack;
    };
    // The track point only picks the side of AB; the length is 0.4 of AB. In the third row AB is
    // 20, so the track is 8 long although the point lies 31 below the line. C and D lie 21 beyond
    // A and B on the same line: 2 - 21 = -19 and 22 + 21 = 43.
    const Row rows[] = {
        {"across x, track up",
         {0, 0, 0},
         {10, 0, 0},
         {5, 5, 0},
         {0, 4, 0},
         0.0,
         {-21, 0, 0},
         {31, 0, 0},
         true},
        {"across y, track left",
         {0, 0, 0},
         {0, 10, 0},
         {-5, 5, 0},
         {-4, 0, 0},
         kPi / 2,
         {0, -21, 0},
         {0, 31, 0},
         true},
        {"across x, track down",
         {2, 1, 0},
         {22, 1, 0},
         {12, -30, 0},
         {0, -8, 0},
         kPi,
         {-19, 1, 0},
         {43, 1, 0},
         false},
        {"across y, track right",
         {0, 0, 0},
         {0, -5, 0},
         {7, -2.5, 0},
         {2, 0, 0},
         3 * kPi / 2,
         {0, 21, 0},
         {0, -26, 0},
         true},
        {"both posts on one point: a zero track",
         {3, 3, 0},
         {3, 3, 0},
         {3, 8, 0},
         {0, 0, 0},
         0.0,
         {3, 3, 0},
         {3, 3, 0},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrfcPostPair> pair =
            placedPair(row.a, row.b, row.trackPoint, kTrfcPairPortal);
        EXPECT_EQ(pair->inputStep(), 3);
        EXPECT_TRUE(vectorNear(row.track, pair->trackVector()));
        EXPECT_NEAR(pair->trackRotation(), row.rotation, 1e-12);
        EXPECT_TRUE(pointNear(row.c, pair->ptC()));
        EXPECT_TRUE(pointNear(row.d, pair->ptD()));
        // True when B lies to the right of A for someone looking along the track. In the third row
        // the track points down and B lies towards +x, which is on the left.
        EXPECT_EQ(pair->isABRightOfTrack(), row.abRightOfTrack);
        for (int post = 0; post < 2; ++post) {
            EXPECT_TRUE(pointNear(pair->postPoint(post), pair->postBlock(post)->position()));
            EXPECT_NEAR(pair->postBlock(post)->rotation(), row.rotation, 1e-12);
            EXPECT_DOUBLE_EQ(pair->postBlock(post)->scaleFactor(), 2.0);
            // In the last row C coincides with A, so the direction from post to annotation has no
            // length; the anchor must still be a number.
            EXPECT_FALSE(std::isnan(pair->annotationAnchorPoint(post).x));
        }
    }
    // The track from an angle takes 0.4 of AB as its length.
    std::unique_ptr<TrfcPostPair> pair =
        placedPair({0, 0, 0}, {10, 0, 0}, {5, 5, 0}, kTrfcPairPortal);
    // Turning (0, 4) a quarter turn to the left gives (-4, 0), and the post blocks must take the
    // new angle at once.
    pair->setTrackRotation(kPi / 2);
    EXPECT_TRUE(vectorNear(AcGeVector3d(-4, 0, 0), pair->trackVector()));
    EXPECT_NEAR(pair->postBlock(1)->rotation(), kPi / 2, 1e-12);
}

TEST_F(PairGeometryTest, Annotation_PointsInsideTheBaseCircleAndTheText) {
    std::unique_ptr<TrfcPostPair> pair =
        placedPair({0, 0, 0}, {10, 0, 0}, {5, 5, 0}, kTrfcPairPortal, L"P1", L"P22");
    // The point is 0.5 from A, inside the circle of radius 1, so it is pushed straight out to (1,
    // 0).
    pair->setAnnotationPoint({0.5, 0, 0}, 0);
    EXPECT_TRUE(pointNear(AcGePoint3d(1, 0, 0), pair->ptC())) << "onto the base circle";
    pair->setAnnotationPoint({10, -0.2, 0}, 1);
    EXPECT_TRUE(pointNear(AcGePoint3d(10, -1, 0), pair->ptD()));
    // At 8 from A the point lies outside the circle and is kept. The anchor is where the line from
    // A to C leaves the circle, here (0, -1).
    pair->setAnnotationPoint({0, -8, 0}, 0);
    EXPECT_TRUE(pointNear(AcGePoint3d(0, -8, 0), pair->ptC()));
    EXPECT_TRUE(pointNear(AcGePoint3d(0, -1, 0), pair->annotationAnchorPoint(0)));
    // The text checks below count on C and D being back at -21 and 31.
    pair->resetAnnotationPoint(0);
    pair->resetAnnotationPoint(1);

    // Post 1's text ends at C, post 2's starts at D; both a quarter base above the line.
    const double w1 = pair->annotationTextWidth(0), w2 = pair->annotationTextWidth(1);
    EXPECT_GT(w1, 0.0);
    EXPECT_GT(w2, w1) << "a longer text is wider";
    EXPECT_TRUE(vectorNear(AcGeVector3d(-w1, 0, 0), pair->annotationTextOffset(0)));
    EXPECT_TRUE(vectorNear(AcGeVector3d(w2, 0, 0), pair->annotationTextOffset(1)));
    // The text point is the left end of the text: for post 1 that is one text width before C, for
    // post 2 it is D itself. The height 0.5 is a quarter of the base size 2.
    EXPECT_TRUE(pointNear(AcGePoint3d(-21 - w1, 0.5, 0), pair->annotationTextPoint(0)));
    EXPECT_TRUE(pointNear(AcGePoint3d(31, 0.5, 0), pair->annotationTextPoint(1)));
}

// The side of the drag point decides the rotation; the position only says where on AB the chain
// stands. A drag from the track's side gives the track rotation plus a half turn, one from the
// other side the track rotation itself.
TEST_F(PairGeometryTest, NewChains_TurnedAwayFromTheTrackSide) {
    std::unique_ptr<TrfcPostPair> pair =
        placedPair({0, 0, 0}, {10, 0, 0}, {5, 5, 0}, kTrfcPairPortal);
    struct Row {
        const char* name;
        AcGePoint3d drag, position;
        double rotation;
    };
    const Row rows[] = {
        {"dragged from the track's side", {5, 3, 0}, {4, 0, 0}, kPi},
        {"dragged from the other side", {5, -3, 0}, {6, 0, 0}, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int i = pair->addLampChain(row.drag, row.position);
        TrfcBlockChain* chain = pair->chainAt(i);
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(chain->chainType(), kTrfcChainPostPair);
        EXPECT_TRUE(pointNear(row.position, chain->position()));
        EXPECT_NEAR(chain->rotation(), row.rotation, 1e-12);
    }
    EXPECT_EQ(pair->chainCount(), 2);
}

// The post argument counts from 0, while the missing post is stored as 0 for none, 1 or 2. With
// one post absent the other cannot be made absent too: the third row keeps both the number and the
// type. Making a post present clears the number whichever post is named, as the last row names
// post 0 while 2 is stored.
TEST_F(PairGeometryTest, SetPostMissing_ChangesTheTypeWithIt) {
    struct Row {
        const char* name;
        int missingBefore, typeBefore, post;
        bool absent;
        int missing, type;
    };
    const Row rows[] = {
        {"post 1 absent", 0, kTrfcPairPortal, 0, true, 1, kTrfcPairLongReach},
        {"post 2 absent", 0, kTrfcPairConsole, 1, true, 2, kTrfcPairLongReach},
        {"one absent already", 1, kTrfcPairConsole, 1, true, 1, kTrfcPairConsole},
        {"present again: a portal", 2, kTrfcPairConsole, 0, false, 0, kTrfcPairPortal},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrfcPostPair pair;
        pair.setMissingPost(row.missingBefore);
        pair.setPairType(row.typeBefore);
        pair.setPostMissing(row.post, row.absent);
        EXPECT_EQ(pair.missingPost(), row.missing);
        EXPECT_EQ(pair.pairType(), row.type);
    }
}

TEST_F(PairGeometryTest, Scales_AnnotationsMoveWithTheDenominatorPostsStay) {
    // Must come before the pair is placed, since the base size and the distances of C and D are
    // taken from the current scale.
    ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, 500));
    std::unique_ptr<TrfcPostPair> pair =
        placedPair({0, 0, 0}, {10, 0, 0}, {5, 5, 0}, kTrfcPairPortal);
    EXPECT_DOUBLE_EQ(pair->baseSize(), 1.0);
    EXPECT_TRUE(pointNear(AcGePoint3d(-5.5, 0, 0), pair->ptC()));
    EXPECT_TRUE(pointNear(AcGePoint3d(15.5, 0, 0), pair->ptD()));
    // The new layout is derived from the old one rather than placed afresh: 5.5 times 1000 / 500
    // gives 11, not the 21 of a pair first placed at 1 : 1000.
    switchPairScale(*pair, 1000);
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 0, 0), pair->ptA()));
    EXPECT_TRUE(pointNear(AcGePoint3d(10, 0, 0), pair->ptB()));
    EXPECT_TRUE(pointNear(AcGePoint3d(-11, 0, 0), pair->ptC())) << "AC doubled";
    EXPECT_TRUE(pointNear(AcGePoint3d(21, 0, 0), pair->ptD())) << "BD doubled";
    EXPECT_DOUBLE_EQ(pair->baseSize(), 2.0);
    EXPECT_DOUBLE_EQ(pair->postBlock(0)->scaleFactor(), 2.0);
    // Changes the 1 : 1000 layout only. The two switches that follow show that each scale keeps
    // its own annotation points.
    pair->setAnnotationPoint({-5, -5, 0}, 0);
    switchPairScale(*pair, 500);
    EXPECT_TRUE(pointNear(AcGePoint3d(-5.5, 0, 0), pair->ptC())) << "the 1 : 500 layout back";
    EXPECT_DOUBLE_EQ(pair->postBlock(1)->scaleFactor(), 1.0);
    switchPairScale(*pair, 1000);
    EXPECT_TRUE(pointNear(AcGePoint3d(-5, -5, 0), pair->ptC()));
    // No scale below 1 gives a factor: the layout is kept.
    pair->createNewScale(0, 1000);
    EXPECT_TRUE(pointNear(AcGePoint3d(-5, -5, 0), pair->ptC()));
}
