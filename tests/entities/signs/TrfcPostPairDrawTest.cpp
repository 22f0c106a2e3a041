// Post-pair drawing by input step, pair type and absent post, what shows while each kind of
// grip is dragged, explode, the editor's transforms and the extents, against the recorded world
// drawing; a pair with both posts on one point; and a picture of a portal, a long-reach portal
// and a console in each state for a person to look at.
#include <cmath>

#include "DocSettings.h"
#include "PairTestSupport.h"
#include "SettingsKeys.h"
#include "TrfcTypedBlock.h"

namespace {
// A span between the posts as point pairs. Each pair becomes one segment, and both the start and
// end points are written in drawing order.
typedef std::vector<std::pair<AcGePoint3d, AcGePoint3d>> Lines;

// The tests build a pair with known geometry, put together the list of primitives it should
// produce and compare it with what the recording world draw captured. Post blocks and chains are
// expected to draw as they do alone, through drawnBy(), so the figures written out here cover what
// the pair itself adds: the span, the annotations, the arrowhead and the track lines. annotation()
// depends on the settings made in SetUp().
class PairDrawTest : public PairTest {
protected:
    void SetUp() override {
        PairTest::SetUp();
        // Line colour 3 and text colour 5 differ on purpose, so an annotation drawn with the two
        // settings swapped fails the comparison. annotation() repeats these values and the weight
        // 35 (kLnWt035), so a change here must be made there and in the explode test too.
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_ANNO_LINE_COLOR, 3));
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_ANNO_COLOR, 5));
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_ANNO_LINE_WEIGHT, 35));
    }
    // Posts at (0, 0) and (10, 0), the track up, annotations 21 beyond each post, a table
    // chain on the track's side and a lamp chain on the other.
    std::unique_ptr<TrfcPostPair> pair(int type, int missing, const wchar_t* text) {
        // The type goes in at construction, while the absent post is set last, on a pair that
        // already has both posts and both texts. missing counts from 1, with 0 for none; post
        // indexes count from 0.
        std::unique_ptr<TrfcPostPair> p = equippedPair({0, 0, 0}, {10, 0, 0}, {5, 5, 0}, type);
        p->setAnnotationText(0, text);
        p->setAnnotationText(1, text);
        p->setMissingPost(missing);
        return p;
    }
    // The leader, the underline and the text of post i's annotation as drawn.
    void annotation(const TrfcPostPair& p, int post, std::vector<AcGiExpected>& out) {
        // The anchor, text offset and text point come from the pair's own getters, so this checks
        // that the drawing agrees with them and not where they lie. The leader carries the weight
        // from the settings; the underline gets the colour alone.
        const AcGePoint3d c = p.annotationPoint(post);
        AcGiExpected leader = segment(p.annotationAnchorPoint(post), c);
        leader.colorIndex = 3;
        leader.lineWeight = AcDb::kLnWt035;
        AcGiExpected shelf = segment(c, c + p.annotationTextOffset(post));
        shelf.colorIndex = 3;
        AcGiExpected text;
        text.kind = AcGiRecord::kText;
        text.points = {p.annotationTextPoint(post)};
        text.text = std::wstring(p.annotationText(post).GetString());
        text.height = 2.5;
        text.colorIndex = 5;
        out.insert(out.end(), {leader, shelf, text});
    }
};

// Cosine and sine of 30 degrees. The post circle has radius 1 here, so a console's two legs leave
// it at (0.866, 0.5) and (0.866, -0.5) from the centre.
const double kC = std::cos(kPi / 6), kS = 0.5;
// A console from A: the upper leg to B, the closing edge of length 1 at x = 10, then the lower
// leg. The far end stands on B itself, not on its circle.
const Lines kConsoleFromA = {
    {{kC, kS, 0}, {10, 0.5, 0}}, {{10, 0.5, 0}, {10, -0.5, 0}}, {{kC, -kS, 0}, {10, -0.5, 0}}};
// The same shape turned half round about (5, 0), which is why the lower leg comes first: (0.866,
// 0.5) becomes (9.134, -0.5), and the closing edge runs upwards at x = 0.
const Lines kConsoleFromB = {{{10 - kC, -kS, 0}, {0, -0.5, 0}},
                             {{0, -0.5, 0}, {0, 0.5, 0}},
                             {{10 - kC, kS, 0}, {0, 0.5, 0}}};

// A NaN compares unequal to everything, itself included, so a plain comparison of points is a poor
// way to look for one; each coordinate is tested with isnan. Records without points pass.
bool hasNaN(const std::vector<AcGiRecord>& records) {
    for (const AcGiRecord& r : records)
        for (const AcGePoint3d& p : r.points)
            if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) return true;
    return false;
}
}  // namespace

TEST_F(PairDrawTest, Draw_ByInputStepTypeAndAbsentPost) {
    // missing is 0 for both posts present, otherwise the number of the absent post, 1 or 2. span
    // holds the lines expected between the posts and is empty where the step or the type gives
    // none.
    struct Row {
        const char* name;
        int step, type, missing;
        const wchar_t* text;
        Lines span;
    };
    // Where a post is present the portal beam stops at its circle, at x = 1 or x = 9; where it is
    // absent the beam runs on to the post point, 0 or 10. A console changes its growing end only
    // when post 1 is absent.
    const Row rows[] = {
        {"step 0: the chains only", 0, kTrfcPairPortal, 0, L"P", {}},
        {"step 1: post 1", 1, kTrfcPairPortal, 0, L"P", {}},
        {"step 2: a portal's beam from circle to circle",
         2,
         kTrfcPairPortal,
         0,
         L"P",
         {{{1, 0, 0}, {9, 0, 0}}}},
        {"step 3: the annotations", 3, kTrfcPairPortal, 0, L"P", {{{1, 0, 0}, {9, 0, 0}}}},
        {"no text: no annotation", 3, kTrfcPairPortal, 0, L"", {{{1, 0, 0}, {9, 0, 0}}}},
        {"a portal without post 2: the beam ends at B",
         3,
         kTrfcPairPortal,
         2,
         L"P",
         {{{1, 0, 0}, {10, 0, 0}}}},
        {"a long-reach portal without post 1",
         3,
         kTrfcPairLongReach,
         1,
         L"P",
         {{{0, 0, 0}, {9, 0, 0}}}},
        {"a console grows from A", 3, kTrfcPairConsole, 0, L"P", kConsoleFromA},
        {"a console without post 2 grows from A", 3, kTrfcPairConsole, 2, L"P", kConsoleFromA},
        {"a console without post 1 grows from B", 3, kTrfcPairConsole, 1, L"P", kConsoleFromB},
        {"an unknown type: nothing between", 3, 7, 0, L"P", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrfcPostPair> p = pair(row.type, row.missing, row.text);
        p->setInputStep(row.step);
        // The expectation is built in the order posts, span, annotations, chains. For the portal
        // without post 2 that gives block 0, the segment (1, 0) to (10, 0), the annotation of post
        // 0 and both chains.
        std::vector<AcGiExpected> expected;
        // Post 1 appears from step 1 and post 2 from step 2, unless absent. The chains have no
        // such condition and are expected even at step 0.
        if (row.step >= 1 && row.missing != 1) drawnBy(p->postBlock(0), expected);
        if (row.step >= 2 && row.missing != 2) drawnBy(p->postBlock(1), expected);
        for (const auto& line : row.span) expected.push_back(segment(line.first, line.second));
        // Both posts get the same text in pair(), so testing the row's text once covers both. An
        // empty text takes away the leader and the underline as well as the lettering.
        if (row.step >= 3 && row.text[0] != 0)
            for (int post = 0; post < 2; ++post)
                if (row.missing != post + 1) annotation(*p, post, expected);
        drawnBy(p->chainAt(0), expected);
        drawnBy(p->chainAt(1), expected);
        AcGiRecordingWorldDraw wd;
        EXPECT_TRUE(p->worldDraw(&wd));
        std::string report;
        EXPECT_TRUE(acgiCompareRecords(wd.records(), expected, &report)) << report;
    }
}

TEST_F(PairDrawTest, Draw_WhatShowsWhileAGripIsDragged) {
    // index names the chain a grip belongs to and is -1 for grips of the pair itself. posts stands
    // for both post blocks, the beam and both annotations together, since these rows show or hide
    // them as one.
    struct Row {
        const char* name;
        const wchar_t* grip;
        int index;
        bool arrow, track, posts;
        std::vector<int> chains;
    };
    const Row rows[] = {
        {"the add grip: the arrowhead alone", kPairGripAdd, -1, true, false, false, {}},
        {"a chain's grip: that chain alone", L"gripLampPos", 1, false, false, false, {1}},
        {"an annotation grip: no chain", kPairGripAnnotation1, -1, false, false, true, {}},
        {"a post grip: everything", kPairGripPost2, -1, false, false, true, {0, 1}},
        {"a track grip: the track line too", kPairGripTrack1, -1, false, true, true, {0, 1}},
        {"placing the track: no chain", kPairGripTrackInit, -1, false, true, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // pair() leaves the input step alone, yet the rows with posts expect annotations, which
        // need step 3 in the test above. A helper that built pairs at an earlier step would break
        // these rows.
        std::unique_ptr<TrfcPostPair> p = pair(kTrfcPairPortal, 0, L"P");
        GripAppData grip(row.grip, AcGePoint3d(5, 0, 0), AcGeVector3d::kIdentity, row.index);
        p->setHotGrip(&grip);
        // The first point is the foot on AB, where the arrow's tip and the track lines start. The
        // second lies 4 below it, on the side where the arrowhead is expected. They are set for
        // every row, so the rows without an arrow also show that the points alone draw nothing.
        p->setAddPoints({5, 0, 0}, {5, -4, 0});
        std::vector<AcGiExpected> expected;
        if (row.arrow) {
            // An arrow of apex angle 60 degrees, 2 long, its tip on AB, pointing at AB.
            AcGiExpected arrow;
            arrow.kind = AcGiRecord::kPolygon;
            // The corners come to (4, -1.732), (5, 0) and (6, -1.732): an equilateral triangle of
            // side 2, so the 2 is the length of a side and the height is 1.732.
            arrow.points = {{5 - 2 * kS, -2 * kC, 0}, {5, 0, 0}, {5 + 2 * kS, -2 * kC, 0}};
            arrow.colorIndex = 255;
            expected.push_back(arrow);
        }
        if (row.track) {
            // The track line is expected on both sides of AB, 4 up and 4 down from the foot,
            // although the track itself lies on one side.
            for (const AcGePoint3d& end : {AcGePoint3d(5, 4, 0), AcGePoint3d(5, -4, 0)}) {
                // The dashed line copies the solid one before either gets a colour, so both cover
                // the same segment. Two ends with two lines each make four records.
                AcGiExpected solid = segment({5, 0, 0}, end), dashed = solid;
                solid.colorIndex = 50;
                dashed.colorIndex = 8;
                dashed.lineType = L"ACAD_ISO03W100";
                dashed.lineTypeScale = 0.02;
                expected.insert(expected.end(), {solid, dashed});
            }
        }
        if (row.posts) {
            drawnBy(p->postBlock(0), expected);
            drawnBy(p->postBlock(1), expected);
            expected.push_back(segment({1, 0, 0}, {9, 0, 0}));
            annotation(*p, 0, expected);
            annotation(*p, 1, expected);
        }
        for (int i : row.chains) drawnBy(p->chainAt(i), expected);
        AcGiRecordingWorldDraw wd;
        p->worldDraw(&wd);
        std::string report;
        EXPECT_TRUE(acgiCompareRecords(wd.records(), expected, &report)) << report;
        // grip is declared after the pair and so is destroyed before it. Clearing the hot grip
        // keeps the pair from being torn down with the address of a dead object.
        p->setHotGrip(nullptr);
    }
}

TEST_F(PairDrawTest, Explode_PostsAnnotationsSpanAndChainsInOrder) {
    struct Row {
        const char* name;
        int type, missing;
        Lines span;
    };
    // One post is absent in both rows, so exactly one annotation is expected among the parts. A
    // row with both posts present would need the fixed 3 in the count below changed.
    const Row rows[] = {
        {"a portal without post 2", kTrfcPairPortal, 2, {{{1, 0, 0}, {10, 0, 0}}}},
        {"a console without post 1", kTrfcPairConsole, 1, kConsoleFromB},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrfcPostPair> p = pair(row.type, row.missing, L"P");
        // Explode ignores the input step.
        p->setInputStep(0);
        AcDbVoidPtrArray parts;
        ASSERT_EQ(Acad::eOk, p->explode(parts));
        // Index of the post that is present: 1 when post 1 is absent, otherwise 0.
        const int present = row.missing == 1 ? 1 : 0;
        // The present block and the chains are exploded on their own to learn how many entities
        // they contribute, so the test does not depend on the contents of the library drawings.
        AcDbVoidPtrArray block, chains;
        p->postBlock(present)->explode(block);
        p->chainAt(0)->explode(chains);
        p->chainAt(1)->explode(chains);
        // The 3 stands for leader, underline and text. This must be an ASSERT, because the
        // indexing below would run past the array if parts were short.
        ASSERT_EQ(parts.length(),
                  block.length() + 3 + static_cast<int>(row.span.size()) + chains.length());
        // The block's entities come first, so the annotation starts right behind them: leader at
        // at, text at at + 2.
        int at = block.length();
        auto* leader = static_cast<AcDbLine*>(parts[at]);
        EXPECT_TRUE(pointNear(p->annotationAnchorPoint(present), leader->startPoint()));
        EXPECT_EQ(leader->colorIndex(), 3);
        EXPECT_EQ(leader->lineWeight(), AcDb::kLnWt035);
        // The array holds void pointers, so the element goes back to AcDbEntity first; the class
        // cast then yields null for another kind of entity, which the next check catches before
        // the pointer is used.
        auto* text = AcDbText::cast(static_cast<AcDbEntity*>(parts[at + 2]));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(pointNear(p->annotationTextPoint(present), text->position()));
        EXPECT_EQ(text->colorIndex(), 5);
        // Steps over the annotation to the span. The portal row then reads one line, (1, 0) to
        // (10, 0), and the console row three, in the order of kConsoleFromB.
        at += 3;
        for (const auto& expected : row.span) {
            auto* line = AcDbLine::cast(static_cast<AcDbEntity*>(parts[at++]));
            ASSERT_NE(line, nullptr);
            EXPECT_TRUE(pointNear(expected.first, line->startPoint()));
            EXPECT_TRUE(pointNear(expected.second, line->endPoint()));
        }
        // explode() hands its new entities to the caller, and they belong to no database, so all
        // three lists must be deleted here.
        for (AcDbVoidPtrArray* list : {&parts, &block, &chains})
            for (int i = 0; i < list->length(); ++i) delete static_cast<AcDbEntity*>((*list)[i]);
    }
}

TEST_F(PairDrawTest, Transform_AnAbsentPostsBlockStaysAndTheScalesAreForgotten) {
    std::unique_ptr<TrfcPostPair> p = pair(kTrfcPairPortal, 2, L"P");
    // Two scale switches leave two stored snapshots. The size check makes sure there is something
    // to forget, otherwise the empty() test after the transform would prove nothing.
    switchPairScale(*p, 500);
    switchPairScale(*p, 1000);
    ASSERT_EQ(p->snapshotScales().size(), 2u);
    // Taken by value before the transform, as the position the absent post's block has to keep.
    const AcGePoint3d block2 = p->postBlock(1)->position();
    AcGeMatrix3d turn = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
    // The product applies the turn first and the move second, so (x, y) goes to (5 - y, 5 + x): B
    // at (10, 0) lands on (5, 15), and the annotation point at (-21, 0) on (5, -16).
    ASSERT_EQ(Acad::eOk, p->transformBy(AcGeMatrix3d::translation({5, 5, 0}) * turn));
    EXPECT_TRUE(pointNear(AcGePoint3d(5, 5, 0), p->ptA()));
    EXPECT_TRUE(pointNear(AcGePoint3d(5, 15, 0), p->ptB()));
    EXPECT_TRUE(pointNear(AcGePoint3d(5, -16, 0), p->ptC()));
    EXPECT_TRUE(pointNear(AcGePoint3d(5, 36, 0), p->ptD()));
    // The track is a vector, so it turns but does not move: (0, 4) becomes (-4, 0).
    EXPECT_TRUE(vectorNear(AcGeVector3d(-4, 0, 0), p->trackVector()));
    EXPECT_NEAR(p->trackRotation(), kPi / 2, 1e-12);
    EXPECT_TRUE(pointNear(AcGePoint3d(5, 5, 0), p->postBlock(0)->position()));
    EXPECT_TRUE(pointNear(block2, p->postBlock(1)->position())) << "the absent post's block";
    EXPECT_TRUE(pointNear(AcGePoint3d(5, 8, 0), p->chainAt(0)->position()));
    EXPECT_TRUE(p->snapshotScales().empty());
    EXPECT_DOUBLE_EQ(p->baseSize(), 2.0);
}

TEST_F(PairDrawTest, Extents_BothPostsWhicheverWayThePairStands) {
    // B lies lower than A, so the two corners of the box mix coordinates of both posts. Swapping
    // the posts must give the same box, which fails if A is taken for the lower left corner.
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "B left of A" : "B right of A");
        const AcGePoint3d a(0, 0, 0), b(10, -3, 0);
        std::unique_ptr<TrfcPostPair> p = placedPair(reversed ? b : a, reversed ? a : b, {5, 5, 0},
                                                     kTrfcPairPortal, L"P1", L"P2");
        p->setMissingPost(1);
        AcDbExtents expected;
        expected.addPoint(a);
        expected.addPoint(b);
        // Both blocks count here although post 1 is set as absent: the extents differ in this from
        // the drawing, which leaves that block out.
        for (int post = 0; post < 2; ++post) {
            AcDbExtents block;
            ASSERT_EQ(Acad::eOk, p->postBlock(post)->getGeomExtents(block));
            expected.addPoint(block.minPoint());
            expected.addPoint(block.maxPoint());
        }
        AcDbExtents extents;
        ASSERT_EQ(Acad::eOk, p->getGeomExtents(extents));
        EXPECT_TRUE(pointNear(expected.minPoint(), extents.minPoint()));
        EXPECT_TRUE(pointNear(expected.maxPoint(), extents.maxPoint()));
        EXPECT_LT(extents.minPoint().x, 0.0) << "the post symbol widens the box";
        EXPECT_GT(extents.minPoint().x, -21.0) << "the annotations do not";
    }
}

TEST_F(PairDrawTest, BothPostsOnOnePoint_DrawAndFileWithoutNaN) {
    // With A and B on one point the line AB has no direction, so normalising it would divide by
    // zero. The NaN would then spread into the beam, the track and the filed data.
    std::unique_ptr<TrfcPostPair> p =
        placedPair({3, 3, 0}, {3, 3, 0}, {3, 9, 0}, kTrfcPairPortal, L"P1", L"P2");
    for (int type : {kTrfcPairPortal, kTrfcPairConsole}) {
        SCOPED_TRACE(type);
        p->setPairType(type);
        AcGiRecordingWorldDraw wd;
        p->worldDraw(&wd);
        // An empty drawing would pass the NaN check without testing anything, so something has to
        // be drawn first.
        EXPECT_FALSE(wd.records().empty());
        EXPECT_FALSE(hasNaN(wd.records()));
        for (const AcDbFilerItem& item : filedItems(p.get()))
            EXPECT_FALSE(std::isnan(item.real[0]) || std::isnan(item.real[1]) ||
                         std::isnan(item.real[2]));
        // The filed data is read back into a fresh pair, which shows that the degenerate pair can
        // also be loaded; its track vector is expected to be zero.
        TrfcPostPair copy;
        ASSERT_EQ(Acad::eOk, readItems(&copy, filedItems(p.get()), AcDb::kCopyFiler));
        EXPECT_TRUE(vectorNear(AcGeVector3d(0, 0, 0), copy.trackVector()));
    }
}

TEST_F(PairDrawTest, Picture_PortalLongReachAndConsoleInEachState) {
    // These replace the 3 and 5 set in SetUp() for this picture alone.
    ASSERT_EQ(Acad::eOk, setDocInt(DOC_ANNO_LINE_COLOR, 256));
    ASSERT_EQ(Acad::eOk, setDocInt(DOC_ANNO_COLOR, 256));
    struct Layout {
        int type, missing;
        const wchar_t* text1;
        const wchar_t* text2;
    };
    const Layout layouts[] = {{kTrfcPairPortal, 0, L"P-1", L"P-2"},
                              {kTrfcPairLongReach, 2, L"N-1", L"-"},
                              {kTrfcPairConsole, 0, L"K-1", L"K-2"},
                              {kTrfcPairConsole, 1, L"-", L"K-3"}};
    AcGiRecordingWorldDraw wd;
    for (int state = 0; state < 3; ++state) {
        for (int l = 0; l < 4; ++l) {
            // Columns stand 44 apart and rows 26, going down: layout 2 in state 1 starts at (88,
            // -26). Each pair is 24 wide with annotations 2 beyond its posts, which leaves room
            // between neighbours.
            const AcGeVector3d at(l * 44.0, -state * 26.0, 0);
            const Layout& layout = layouts[l];
            std::unique_ptr<TrfcPostPair> p =
                placedPair(AcGePoint3d(0, 0, 0) + at, AcGePoint3d(24, 0, 0) + at,
                           AcGePoint3d(12, 20, 0) + at, layout.type, layout.text1, layout.text2);
            // The annotations close beside their posts, below the span.
            p->setAnnotationPoint(AcGePoint3d(-2, -5, 0) + at, 0);
            p->setAnnotationPoint(AcGePoint3d(26, -5, 0) + at, 1);
            p->setMissingPost(layout.missing);
            p->setPostState(0, state);
            p->setPostState(1, state);
            const wchar_t* tables[] = {
                L"Tilalmi t\u00e1bl\u00e1k\\T01 Behajtani tilos.dwg",
                L"Tilalmi t\u00e1bl\u00e1k\\T03 Sebess\u00e9gkorl\u00e1toz\u00e1s.dwg"};
            // addLampChain() returns the index of the new chain, which chainAt() turns into the
            // pointer. The chain stands above the beam, so its tables are appended upwards.
            TrfcBlockChain* chain = p->chainAt(
                p->addLampChain(AcGePoint3d(20, 10, 0) + at, AcGePoint3d(14, 0, 0) + at));
            for (const wchar_t* file : tables) {
                TrfcBlock* t = table(file);
                // The same number sets the state of the posts and of the tables, so a row of the
                // picture shows one state throughout.
                TrfcTypedBlock::cast(t)->setType(static_cast<TRFC_BLOCK_TYPE>(state));
                t->setAttributeText(L"SEBESSEG", L"60");
                EXPECT_EQ(Acad::eOk, chain->appendBlockUpward(t));
            }
            chain = p->chainAt(
                p->addLampChain(AcGePoint3d(12, -10, 0) + at, AcGePoint3d(16, 0, 0) + at));
            EXPECT_EQ(Acad::eOk, chain->appendBlockDownward(lamp()));
            // One recorder collects all twelve pairs. Each pair is destroyed at the end of its
            // pass, so it must be drawn before that.
            wd.drawTopLevel(p.get());
        }
    }
    writePicture(wd.records(), L"post_pairs_states");
}
