// Sign-post drawing per input step, with and without tables and text, the drag images of the
// lamp grips, explode, the editor's transforms and the extents, against the recorded world
// drawing; and a picture of posts in each state for a person to look at.
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "PostTestSupport.h"
#include "SettingsKeys.h"
#include "TrfcTable.h"

namespace {
class PostDrawTest : public PostTest {
protected:
    // The base setup runs first, then the annotation settings are put on top. Line colour 3 and
    // text colour 5 differ so that the expected records show which setting was used for which
    // part.
    void SetUp() override {
        PostTest::SetUp();
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_ANNO_LINE_COLOR, 3));
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_ANNO_COLOR, 5));
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_ANNO_LINE_WEIGHT, 35));
    }
    // A post at the origin bent right to D (3, 20), its post block, a table, a lamp chain with
    // a lamp on the left and the annotation on the right.
    std::unique_ptr<TrfcPost> post(bool tables, const wchar_t* text) {
        std::unique_ptr<TrfcPost> p = placed(AcGePoint3d::kOrigin, {0, 10, 0}, {3, 20, 0}, text);
        p->setPostBlock(defaultPost());
        if (tables) {
            // EXPECT is used in this helper because the fatal ASSERT macros work only in functions
            // that return void.
            EXPECT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(table()));
        }
        p->addLampChain(AcGePoint3d(-10, 0, 0));
        EXPECT_EQ(Acad::eOk, p->lampChainAt(0)->appendBlockDownward(lamp()));
        return p;
    }
};

}  // namespace

TEST_F(PostDrawTest, Draw_FollowsTheInputStepTablesAndText) {
    // Segments counts the leader parts expected, from the post upwards. Annotation stands for its
    // three records together: anchor line, shelf and text.
    struct Row {
        const char* name;
        int step;
        bool tables;
        const wchar_t* text;
        int segments;
        bool annotation;
    };
    // Two rules meet in these rows. While placing, the step decides how much of the leader shows;
    // once placed, the leader needs at least one table. The annotation needs a text and a step of
    // 1 or more.
    const Row rows[] = {
        {"step 0: the post block and the chains", 0, true, L"ABC", 0, false},
        {"step 1: the annotation", 1, true, L"ABC", 0, true},
        {"step 2: the first segment", 2, true, L"ABC", 1, true},
        {"step 3: the bend", 3, true, L"ABC", 2, true},
        {"step 4: up to D", 4, true, L"ABC", 3, true},
        {"placed with tables", 5, true, L"ABC", 3, true},
        {"placed without tables: no leader", 5, false, L"ABC", 0, true},
        {"placing without tables shows the leader", 4, false, L"ABC", 3, true},
        {"no text: no annotation", 5, true, L"", 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrfcPost> p = post(row.tables, row.text);
        p->setInputStep(row.step);
        std::vector<AcGiExpected> expected;
        // The leader starts one unit above A and not at A itself, then goes up to B, across to
        // below D and up to D.
        const AcGePoint3d leader[] = {{0, 1, 0}, {0, 10, 0}, {3, 10, 0}, {3, 20, 0}};
        // Two segments, for instance, give (0, 1)-(0, 10) and (0, 10)-(3, 10), the bend without
        // its last rise to D.
        for (int i = 0; i < row.segments; ++i)
            expected.push_back(segment(leader[i], leader[i + 1]));
        if (row.annotation) {
            // E (21, 0) on the right, the shelf 6 long, the text at E + (0, 0.5).
            AcGiExpected anchor = segment({1, 0, 0}, {21, 0, 0});
            anchor.colorIndex = 3;
            anchor.lineWeight = AcDb::kLnWt035;
            AcGiExpected shelf = segment({21, 0, 0}, {27, 0, 0});
            shelf.colorIndex = 3;
            AcGiExpected text;
            text.kind = AcGiRecord::kText;
            text.points = {{21, 0.5, 0}};
            text.text = L"ABC";
            text.height = 2.5;
            text.colorIndex = 5;
            expected.insert(expected.end(), {anchor, shelf, text});
        }
        // The post block and the chains are expected to draw what they draw on their own, so their
        // geometry is not repeated here. In the rows without tables the table chain is empty.
        drawnBy(p->postBlock(), expected);
        drawnBy(&p->tableChain(), expected);
        drawnBy(p->lampChainAt(0), expected);
        AcGiRecordingWorldDraw wd;
        // In the AcGi protocol a true result means that the drawing is complete and no separate
        // viewport drawing is needed.
        EXPECT_TRUE(p->worldDraw(&wd));
        std::string report;
        EXPECT_TRUE(acgiCompareRecords(wd.records(), expected, &report)) << report;
    }
}

TEST_F(PostDrawTest, Draw_LampGripDragImages) {
    // The post has tables, text and a leader, so anything other than the lamps and the triangle
    // that appears in a drag image shows up as an extra record.
    std::unique_ptr<TrfcPost> p = post(true, L"ABC");
    p->setInputStep(kTrfcPostStepPlaced);
    struct Row {
        const char* name;
        const wchar_t* grip;
        bool triangle;
    };
    const Row rows[] = {
        {"add-lamp: the triangle towards the grip and the lamps", kPostGripAddLamp, true},
        {"lamp rotation: the lamps only", kPostGripLampRotate, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The grip lives on the stack of this loop pass while the post keeps a pointer to it, so
        // the hot grip has to be cleared before the pass ends.
        GripAppData grip(row.grip, AcGePoint3d(0, -10, 0));
        p->setHotGrip(&grip);
        AcDbVoidPtrArray data;
        data.append(&grip);
        // The add-lamp point follows the drag; the other grip turns nothing (index -1).
        ASSERT_EQ(Acad::eOk, p->moveGripPointsAt(data, AcGeVector3d(10, 0, 0), 0));
        std::vector<AcGiExpected> expected;
        if (row.triangle) {
            // u = unit(A - (10, -10)); p0 on the circle; the sides 2 long at 30 degrees.
            AcGeVector3d u = (AcGePoint3d::kOrigin - AcGePoint3d(10, -10, 0)).normal();
            // Here u is about (-0.707, 0.707), which puts p0 at (0.707, -0.707), one unit from A
            // on the side of the grip.
            const AcGePoint3d p0 = AcGePoint3d::kOrigin - u;
            AcGeVector3d l = u, r = u;
            l.rotateBy(-kPi / 6, AcGeVector3d::kZAxis);
            r.rotateBy(kPi / 6, AcGeVector3d::kZAxis);
            AcGiExpected tri;
            tri.kind = AcGiRecord::kPolygon;
            // p0 is the corner nearest A and the triangle widens towards the grip. Two sides of 2
            // with 60 degrees between them make it equilateral, its other corners near (1.225,
            // -2.639) and (2.639, -1.225).
            tri.points = {p0 - l * 2, p0, p0 - r * 2};
            tri.colorIndex = 255;
            expected.push_back(tri);
        }
        drawnBy(p->lampChainAt(0), expected, true);
        AcGiRecordingWorldDraw wd;
        // The dragging flag must be set before drawing, since the reduced image is expected only
        // during a drag.
        wd.setDragging(true);
        p->worldDraw(&wd);
        std::string report;
        EXPECT_TRUE(acgiCompareRecords(wd.records(), expected, &report)) << report;
        p->setHotGrip(nullptr);
    }
}

// Pieces come out in a fixed order: the post block's, the leader lines, the annotation if there is
// text, then the chains'. The checks find each piece by its offset in that order.
TEST_F(PostDrawTest, Explode_BlockLeaderAnnotationChainsInOrder) {
    for (bool withText : {true, false}) {
        SCOPED_TRACE(withText ? "with text" : "without text");
        // Placed without tables: not drawn, but the three leader lines still come out.
        std::unique_ptr<TrfcPost> p = post(false, withText ? L"ABC" : L"");
        p->setInputStep(kTrfcPostStepPlaced);
        // Colour 1 differs from both annotation colours, so the leader lines show that they take
        // the post's colour while the annotation keeps its settings.
        p->setColorIndex(1);
        AcDbVoidPtrArray pieces;
        ASSERT_EQ(Acad::eOk, p->explode(pieces));
        AcDbVoidPtrArray block, lamps;
        // Exploding the parts separately gives their piece counts, which fix the expected total
        // and the offset at which the post's own pieces start.
        ASSERT_EQ(Acad::eOk, p->postBlock()->explode(block));
        ASSERT_EQ(Acad::eOk, p->lampChainAt(0)->explode(lamps));
        const int own = 3 + (withText ? 3 : 0);
        // Fatal on a mismatch, because the indexing below relies on this length.
        ASSERT_EQ(pieces.length(), block.length() + own + lamps.length());
        const AcGePoint3d leader[] = {{0, 1, 0}, {0, 10, 0}, {3, 10, 0}, {3, 20, 0}};
        for (int i = 0; i < 3; ++i) {
            // The pieces are stored as untyped pointers. The cast gives null for an object of
            // another class, which the next check catches.
            auto* line = AcDbLine::cast(static_cast<AcRxObject*>(pieces[block.length() + i]));
            ASSERT_NE(line, nullptr);
            EXPECT_TRUE(pointNear(leader[i], line->startPoint()));
            EXPECT_TRUE(pointNear(leader[i + 1], line->endPoint()));
            EXPECT_EQ(line->colorIndex(), 1) << "the post's colour";
        }
        if (withText) {
            // Counted from the end of the block's pieces, 0 to 2 are the leader lines, 3 the
            // anchor line, 4 the shelf and 5 the text.
            auto* shelf = AcDbLine::cast(static_cast<AcRxObject*>(pieces[block.length() + 4]));
            ASSERT_NE(shelf, nullptr);
            EXPECT_TRUE(pointNear(AcGePoint3d(27, 0, 0), shelf->endPoint()));
            EXPECT_EQ(shelf->colorIndex(), 3);
            EXPECT_EQ(shelf->lineWeight(), AcDb::kLnWt035);
            auto* text = AcDbText::cast(static_cast<AcRxObject*>(pieces[block.length() + 5]));
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text->textStringConst(), L"ABC");
            EXPECT_EQ(text->colorIndex(), 5);
            EXPECT_TRUE(pointNear(AcGePoint3d(21, 0.5, 0), text->position()));
        }
        // Explode hands its new entities to the caller. The three lists come from separate calls
        // and hold different objects, so each one is deleted once.
        for (AcDbVoidPtrArray* list : {&pieces, &block, &lamps})
            for (int i = 0; i < list->length(); ++i) delete static_cast<AcDbEntity*>((*list)[i]);
    }
}

TEST_F(PostDrawTest, Transform_MovesTurnsAndMirrorsAndForgetsTheScales) {
    struct Row {
        const char* name;
        AcGeMatrix3d xform;
        AcGePoint3d b, d;
        double rotation;
    };
    // The quarter turn takes (3, 20) to (-20, 3). Its angle is compared as a plain number, so -3
    // pi/2 is required even though pi/2 points the same way. Mirroring changes the sign of x and
    // leaves the rotation at 0.
    const Row rows[] = {
        {"moved", AcGeMatrix3d::translation(AcGeVector3d(5, 5, 0)), {5, 15, 0}, {8, 25, 0}, 0.0},
        {"turned a quarter",
         AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin),
         {-10, 0, 0},
         {-20, 3, 0},
         -3 * kPi / 2},
        {"mirrored in the Y axis",
         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis)),
         {0, 10, 0},
         {-3, 20, 0},
         0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrfcPost> p = post(true, L"ABC");
        switchScale(*p, 500);
        switchScale(*p, 1000);
        // Without this check the later test for an empty list would also pass if no snapshot had
        // ever been taken.
        ASSERT_FALSE(p->snapshotScales().empty());
        ASSERT_EQ(Acad::eOk, p->transformBy(row.xform));
        // The snapshots date from before the transform, so they are dropped and not carried over
        // to the new place.
        EXPECT_TRUE(p->snapshotScales().empty());
        EXPECT_TRUE(pointNear(row.b, p->ptB()));
        EXPECT_TRUE(pointNear(row.d, p->ptD()));
        EXPECT_NEAR(p->rotation(), row.rotation, 1e-9);
        // The parts must move with the post: the table chain stands at D and the post block at A.
        EXPECT_TRUE(pointNear(row.d, p->tableChain().position()));
        EXPECT_TRUE(pointNear(p->ptA(), p->postBlock()->position()));
    }
}

TEST_F(PostDrawTest, Extents_SpanAAndTheTableTopWhereverTheyStand) {
    struct Row {
        const char* name;
        AcGePoint3d b, d;
    };
    // The second row turns the layout over, so the table top supplies the minimum instead of the
    // maximum. Extents that took the top to be above A would fail there.
    const Row rows[] = {{"tables up and right", {0, 10, 0}, {3, 20, 0}},
                        {"tables down and left", {0, -10, 0}, {-3, -20, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrfcPost> p = placed(AcGePoint3d::kOrigin, row.b, row.d);
        p->setPostBlock(defaultPost());
        ASSERT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(table()));
        AcDbExtents extents, block;
        ASSERT_EQ(Acad::eOk, p->getGeomExtents(extents));
        ASSERT_EQ(Acad::eOk, p->postBlock()->getGeomExtents(block));
        const AcGePoint3d top = p->tableChain().ptTop();
        // The expected box is the smallest one around A at the origin, the table top and the post
        // block's own box. B and D add no terms of their own.
        EXPECT_TRUE(pointNear(AcGePoint3d(std::min({0.0, top.x, block.minPoint().x}),
                                          std::min({0.0, top.y, block.minPoint().y}), 0),
                              extents.minPoint()));
        EXPECT_TRUE(pointNear(AcGePoint3d(std::max({0.0, top.x, block.maxPoint().x}),
                                          std::max({0.0, top.y, block.maxPoint().y}), 0),
                              extents.maxPoint()));
    }
}

// Nothing compares the image itself. The test fails only if building the posts or writing the
// files goes wrong.
TEST_F(PostDrawTest, Picture_PostsInEachStateWithBentAndStraightLeaders) {
    // These replace the colours set by the fixture for this test.
    ASSERT_EQ(Acad::eOk, setDocInt(DOC_ANNO_LINE_COLOR, 256));
    ASSERT_EQ(Acad::eOk, setDocInt(DOC_ANNO_COLOR, 256));
    struct Layout {
        AcGePoint3d b, d, e;  // e: the annotation point, or the origin for the default
        const wchar_t* text;
    };
    // Bent right with the annotation on the right, bent left with it on the left, straight
    // with the annotation moved to the other side of the tables.
    const Layout layouts[] = {{{0, 10, 0}, {6, 22, 0}, {}, L"O-12"},
                              {{0, 10, 0}, {-6, 22, 0}, {}, L"O-13 bal"},
                              {{0, 10, 0}, {0, 22, 0}, {-22, 4, 0}, L"O-14"},
                              {{0, 10, 0}, {0, 22, 0}, {22, -4, 0}, L"O-15 jobb"}};
    // One recorder collects all twelve posts, so they end up in a single picture.
    AcGiRecordingWorldDraw wd;
    for (int state = 0; state < 3; ++state) {
        for (int l = 0; l < 4; ++l) {
            // Layouts run to the right and states downwards: layout 3 in state 2 stands at (270,
            // -100).
            const AcGeVector3d at(l * 90.0, -state * 50.0, 0);
            const Layout& layout = layouts[l];
            std::unique_ptr<TrfcPost> p =
                placed(AcGePoint3d::kOrigin + at, layout.b + at, layout.d + at, layout.text);
            // The point is compared before the offset is added, so an origin in the table means
            // "use the default" for every post in the grid, not just the first.
            if (layout.e != AcGePoint3d::kOrigin) p->setAnnotationPoint(layout.e + at);
            p->setPostBlock(defaultPost());
            p->setState(state);
            const wchar_t* tables[] = {
                L"Tilalmi t\u00e1bl\u00e1k\\T01 Behajtani tilos.dwg",
                L"Tilalmi t\u00e1bl\u00e1k\\T03 Sebess\u00e9gkorl\u00e1toz\u00e1s.dwg"};
            for (const wchar_t* file : tables) {
                TrfcBlock* t = table(file);
                // The same number serves as post state and as table type, so values 0 to 2 must be
                // valid for both.
                TrfcTypedBlock::cast(t)->setType(static_cast<TRFC_BLOCK_TYPE>(state));
                // Both tables get the text. One whose block has no such tag ignores the call.
                t->setAttributeText(L"SEBESSEG", L"40");
                EXPECT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(t));
            }
            p->addLampChain(AcGePoint3d(-10, -3, 0) + at);
            EXPECT_EQ(Acad::eOk, p->lampChainAt(0)->appendBlockDownward(lamp()));
            p->setInputStep(kTrfcPostStepPlaced);
            // The post is destroyed at the end of this pass, while its records are used after the
            // loops.
            wd.drawTopLevel(p.get());
        }
    }
    const std::wstring dir = winePath(MV_PICTURE_DIR);
    // The result is not checked because the call also fails when the folder already exists. A
    // folder that is really missing shows up when the SVG cannot be written.
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring path = dir + L"\\posts_states";
    AcGiSvgOptions options;
    options.pixelWidth = 1400;
    EXPECT_EQ(Acad::eOk, acgiWriteSvgFile(wd.records(), (path + L".svg").c_str(), options));
    const Acad::ErrorStatus png = acgiWritePngFile(wd.records(), (path + L".png").c_str(), options);
    // The SVG must be written, but a PNG writer may be absent on a machine, so that one status is
    // accepted as well.
    EXPECT_TRUE(png == Acad::eOk || png == Acad::eNotAvailable);
}
