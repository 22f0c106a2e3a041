// The crossing against the recorded world drawing: nothing before the end point, the preview,
// stripes by state with their areas and lists, the corrections of bent and twisted stripes, the
// strike symbol; the explode by state, the transform, the extents and a picture.
#include <cmath>
#include <memory>

#include "SurfaceTestSupport.h"

namespace {
// Plays crossings into a recording world draw and compares the records, and the crossing's own
// lists and areas, with worked numbers. Drawing is not read-only: it can write corrected corner
// offsets back and move the place point, so the tests draw first and read the crossing afterwards.
// Corners are numbered through all stripes, four to a stripe: near edge 0 and 1, far edge 2 and 3,
// so corner 5 is corner 1 of stripe 1. Explode, transform and extents are checked on the object
// itself, and the last test writes several crossings into one picture.
constexpr double kPi = 3.14159265358979323846;

class CrossWalkDrawTest : public SignsTest {};

// The records are returned by value, since the recorder ends with this function. The check has to
// be an EXPECT: an ASSERT does not compile in a function that returns a value.
std::vector<AcGiRecord> drawn(TrfcCrossWalk* c) {
    AcGiRecordingWorldDraw wd;
    EXPECT_TRUE(wd.drawTopLevel(c));
    return wd.records();
}

// A negative depth counts records at every level; depth 0 counts those that the crossing draws
// directly, leaving out what nested entities draw.
int countOf(const std::vector<AcGiRecord>& records, AcGiRecord::Kind kind, int depth = -1) {
    int n = 0;
    for (const AcGiRecord& r : records)
        if (r.kind == kind && (depth < 0 || r.depth == depth)) ++n;
    return n;
}
}  // namespace

TEST_F(CrossWalkDrawTest, Draw_NothingBeforeTheEndPointThenAPreview) {
    auto c = std::make_unique<TrfcCrossWalk>();
    EXPECT_TRUE(drawn(c.get()).empty());
    c->setStartPoint({0, 0, 0});
    EXPECT_TRUE(drawn(c.get()).empty()) << "input step 1";
    c->setEndPoint({6, 0, 0});
    c->setPlacePoint({2, 0, 0});
    // Setting the place point moves the input on to step 5, so the step is put back to 2 by hand.
    // The drawing then has to discard the place point at x = 2 and lay out from the start.
    c->setInputStep(2);
    const std::vector<AcGiRecord> preview = drawn(c.get());
    EXPECT_TRUE(pointNear({0, 0, 0}, c->placePoint())) << "step 2 lays out from the start";
    EXPECT_DOUBLE_EQ(c->skewAngle(), kPi / 2);
    // 6.0 divided by the 0.5 step gives 12 steps, and every other one is a stripe. Each outline
    // has five points, the first corner being repeated to close it.
    ASSERT_EQ(preview.size(), 6u);
    for (const AcGiRecord& r : preview) {
        EXPECT_EQ(r.kind, AcGiRecord::kPolyline);
        EXPECT_EQ(r.points.size(), 5u);
    }
    EXPECT_EQ(c->stripeCorners().length(), 0) << "the preview fills no list";
    EXPECT_DOUBLE_EQ(c->totalArea(), 0.0);
    EXPECT_FALSE(c->isComplete());
}

TEST_F(CrossWalkDrawTest, Draw_StripesByStateWithTheirAreas) {
    struct Row {
        const char* name;
        Adesk::UInt32 state;
        double angleX;  // the angle point is (angleX, 3)
        int stripes;
        double area;
        int outlines, fills, strikeDrawn;
    };
    // A skewed stripe is a parallelogram: its edge on the kerb line grows to 0.5 / sin(pi/3) =
    // 0.577 while its height stays 3, which gives 1.732. The longer step also fits fewer times: 6
    // / 0.577 = 10.39, so 10 steps and 5 stripes.
    const double skewedArea = 1.5 / std::sin(kPi / 3);
    const Row rows[] = {
        {"existing: outlines", kCrossWalkExisting, 0, 6, 1.5, 6, 0, 0},
        {"planned: filled stripes", kCrossWalkPlanned, 0, 6, 1.5, 0, 6, 0},
        {"to be removed: outlines under the strike symbol", kCrossWalkRemoved, 0, 6, 1.5, 6, 0, 1},
        {"planned and skewed by pi/3", kCrossWalkPlanned, 3 / std::tan(kPi / 3), 5, skewedArea, 0,
         5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CrossingPlan plan;
        plan.angle.set(row.angleX, 3, 0);
        plan.state = row.state;
        std::unique_ptr<TrfcCrossWalk> c(placeCrossing(plan));
        const std::vector<AcGiRecord> records = drawn(c.get());
        EXPECT_TRUE(c->isComplete());
        EXPECT_EQ(countOf(records, AcGiRecord::kPolyline, 0), row.outlines);
        EXPECT_EQ(countOf(records, AcGiRecord::kPolygon), row.fills) << "one hatch per stripe";
        int nested = 0;
        // Polygons are left out because the stripe hatches are counted on their own above; the
        // other nested records stand for the strike symbol.
        for (const AcGiRecord& r : records) nested += r.depth > 0 && r.kind != AcGiRecord::kPolygon;
        EXPECT_EQ(nested > 0 ? 1 : 0, row.strikeDrawn) << "the strike symbol's own drawing";
        ASSERT_EQ(c->stripeCorners().length(), 4 * row.stripes);
        ASSERT_EQ(c->stripeAxes().length(), 2 * row.stripes);
        for (int i = 0; i < row.stripes; ++i) EXPECT_NEAR(c->stripeArea(i), row.area, 1e-9);
        // An index one past the last stripe gives zero area and is not an error.
        EXPECT_DOUBLE_EQ(c->stripeArea(row.stripes), 0.0);
        EXPECT_NEAR(c->totalArea(), row.stripes * row.area, 1e-9);
        // The axis of stripe 1 runs through the middle of its nominal near edge.
        const AcGePoint3d middle(5 * c->halfStep(), 0, 0);
        // Stripe 1 starts two steps, or four half steps, from the start, so its middle is at five
        // half steps: 5 * 0.25 = 1.25 without skew. Its two axis points are entries 2 and 3.
        EXPECT_TRUE(pointNear(middle, c->stripeAxes()[2]));
        EXPECT_TRUE(pointNear(middle + c->sideVector(), c->stripeAxes()[3]));
        if (row.state == kCrossWalkRemoved) {
            EXPECT_TRUE(c->strikeFlag());
            const AcDbBlockReference& strike = c->strikeReference();
            // The symbol sits halfway up the side at the start point. Turned by -pi/2, its y axis
            // runs along the kerb, so sy takes the length of 6 and sx the width of 3.
            EXPECT_TRUE(pointNear({0, 1.5, 0}, strike.position()));
            EXPECT_NEAR(strike.scaleFactors().sx, 3.0, 1e-12);
            EXPECT_NEAR(strike.scaleFactors().sy, 6.0, 1e-12);
            // The remainder accepts the same direction written as -pi/2 or as 3pi/2.
            EXPECT_NEAR(std::remainder(strike.rotation() + kPi / 2, 2 * kPi), 0.0, 1e-12);
        }
    }
}

TEST_F(CrossWalkDrawTest, Corrections_CornerDraggedOntoAnotherIsPushedApart) {
    std::unique_ptr<TrfcCrossWalk> c(placeCrossing(CrossingPlan()));
    // Corner 3 of stripe 0 (0, 3) dragged exactly onto corner 0 (0, 0).
    c->setCornerOffset(3, AcGeVector3d(0, -3, 0));
    drawn(c.get());
    EXPECT_TRUE(vectorNear({0, -3 + 0.0019, 0}, c->cornerOffset(3), 1e-12))
        << "0.0007 for the pair 0, 3 and twice 0.0006 for the first close pair";
    EXPECT_TRUE(vectorNear({0, 0, 0}, c->cornerOffset(0)));
    // The list holds the corner as laid before the correction, which went into the offset and
    // shows from the next drawing on.
    EXPECT_TRUE(pointNear({0, 0, 0}, c->stripeCorners()[3])) << "this pass keeps the corner";
    drawn(c.get());
    EXPECT_TRUE(vectorNear({0, -3 + 0.0019, 0}, c->cornerOffset(3), 1e-12))
        << "apart now: the next drawing changes nothing";
}

// The corners of stripe 1 are 4 to 7, laid at (1, 0), (1.5, 0), (1.5, 3) and (1, 3). Corner 4
// stays and the offsets bring the other three onto it.
TEST_F(CrossWalkDrawTest, Corrections_CollapsedStripeIsSpread) {
    std::unique_ptr<TrfcCrossWalk> c(placeCrossing(CrossingPlan()));
    // All four corners of stripe 1 onto one point (1, 0).
    c->setCornerOffset(5, AcGeVector3d(-0.5, 0, 0));
    c->setCornerOffset(6, AcGeVector3d(-0.5, -3, 0));
    c->setCornerOffset(7, AcGeVector3d(0, -3, 0));
    drawn(c.get());
    // The first drawing corrects the offsets and the second lays the corners with them, so the
    // list has to be read after both.
    drawn(c.get());
    AcGePoint3d corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = c->stripeCorners()[4 + i];
    // All six pairs are compared, so that pushing one pair apart cannot go unnoticed when it
    // closes another.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_GT(corners[i].distanceTo(corners[j]), 0.0005) << i << " " << j;
    EXPECT_TRUE(std::isfinite(c->stripeArea(1)));
}

TEST_F(CrossWalkDrawTest, Twisted_LongEdgesCrossingAreDrawnUncrossed) {
    CrossingPlan plan;
    plan.state = kCrossWalkExisting;
    std::unique_ptr<TrfcCrossWalk> c(placeCrossing(plan));
    // Corner 0 of stripe 0 pulled past corner 1: the long edges 0-3 and 1-2 cross.
    c->setCornerOffset(0, AcGeVector3d(1.0, 0, 0));
    // The uncrossing is for the drawn outline alone: the record has corners 0 and 1 exchanged,
    // while the corner list and the offset keep the order the user dragged.
    const std::vector<AcGiRecord> records = drawn(c.get());
    ASSERT_FALSE(records.empty());
    const AcGiRecord& first = records[0];
    ASSERT_EQ(first.points.size(), 5u);
    EXPECT_TRUE(pointNear({0.5, 0, 0}, first.points[0])) << "corners 0 and 1 exchanged";
    EXPECT_TRUE(pointNear({1.0, 0, 0}, first.points[1]));
    EXPECT_TRUE(pointNear({0.5, 0, 0}, first.points[4]));
    EXPECT_TRUE(pointNear({1.0, 0, 0}, c->stripeCorners()[0])) << "the list keeps them as laid";
    // As laid, the corners (1, 0), (0.5, 0), (0.5, 3), (0, 3) have a signed area of zero, the two
    // halves of the crossed shape cancelling out. A positive result shows that the area is not
    // simply summed from the list.
    EXPECT_GT(c->stripeArea(0), 0.0);
}

TEST_F(CrossWalkDrawTest, Explode_PolylinesOrSolidHatchesByState) {
    struct Row {
        const char* name;
        Adesk::UInt32 state;
        bool hatches;
    };
    const Row rows[] = {{"existing", kCrossWalkExisting, false},
                        {"planned", kCrossWalkPlanned, true},
                        {"to be removed: no strike symbol", kCrossWalkRemoved, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CrossingPlan plan;
        plan.state = row.state;
        std::unique_ptr<TrfcCrossWalk> c(placeCrossing(plan));
        // The array holds bare pointers that belong to the caller, hence the delete at the end of
        // the inner loop.
        AcDbVoidPtrArray pieces;
        ASSERT_EQ(Acad::eOk, c->explode(pieces));
        ASSERT_EQ(pieces.length(), 6);
        for (int i = 0; i < pieces.length(); ++i) {
            auto* entity = static_cast<AcDbEntity*>(pieces[i]);
            if (row.hatches) {
                auto* hatch = AcDbHatch::cast(entity);
                ASSERT_NE(hatch, nullptr);
                EXPECT_TRUE(hatch->isSolidFill());
                double area = 0;
                EXPECT_EQ(Acad::eOk, hatch->getArea(area));
                EXPECT_NEAR(area, 1.5, 1e-9);
            } else {
                auto* outline = AcDbPolyline::cast(entity);
                ASSERT_NE(outline, nullptr);
                EXPECT_EQ(outline->numVerts(), 5u);
                // The outline returns to its start by a fifth vertex equal to the first, not by
                // the closed flag.
                EXPECT_FALSE(outline->isClosed());
                AcGePoint3d p0, p4;
                EXPECT_EQ(Acad::eOk, outline->getPointAt(0, p0));
                EXPECT_EQ(Acad::eOk, outline->getPointAt(4, p4));
                // Stripe and gap are 0.5 each, so stripe i begins at x = i.
                EXPECT_TRUE(pointNear({1.0 * i, 0, 0}, p0));
                EXPECT_TRUE(pointNear(p0, p4));
            }
            delete entity;
        }
    }
}

TEST_F(CrossWalkDrawTest, TransformAndExtents) {
    CrossingPlan plan;
    plan.end.set(10, 0, 0);
    std::unique_ptr<TrfcCrossWalk> c(placeCrossing(plan));
    AcDbExtents box;
    ASSERT_EQ(Acad::eOk, c->getGeomExtents(box));
    EXPECT_TRUE(pointNear({0, 0, 0}, box.minPoint()));
    // The expected box runs from the start point to the end point; the side, 3 up from the kerb
    // line, adds nothing to it.
    EXPECT_TRUE(pointNear({10, 0, 0}, box.maxPoint()));
    EXPECT_NEAR(c->rotation(), -kPi / 2, 1e-12);
    // An offset is a vector, so it has to turn with the crossing: (1, 0) becomes (0, 1) under the
    // quarter turn, just as the side (0, 3) becomes (-3, 0).
    c->setCornerOffset(2, AcGeVector3d(1, 0, 0));
    ASSERT_EQ(Acad::eOk, c->transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis,
                                                               AcGePoint3d::kOrigin)));
    EXPECT_NEAR(c->rotation(), 0.0, 1e-12);
    EXPECT_TRUE(pointNear({0, 10, 0}, c->endPoint()));
    EXPECT_TRUE(vectorNear({-3, 0, 0}, c->sideVector()));
    EXPECT_TRUE(vectorNear({0, 1, 0}, c->cornerOffset(2)));
    EXPECT_DOUBLE_EQ(c->crossingWidth(), 3.0);
}

TEST_F(CrossWalkDrawTest, Picture_PlainSkewedCyclePathRemovedAndDraggedCorners) {
    AcGiRecordingWorldDraw wd;
    // The plan is taken by value, so the shift does not add up in the caller's copy. All four
    // points move together; moving one alone would change the skew or the place.
    auto add = [&wd](CrossingPlan plan, double x, bool bend) {
        plan.start.x += x;
        plan.end.x += x;
        plan.angle.x += x;
        plan.place.x += x;
        std::unique_ptr<TrfcCrossWalk> c(placeCrossing(plan));
        if (bend) {
            // These are corner 2 of stripe 0, corner 3 of stripe 1 and corner 1 of stripe 2, so
            // three neighbouring stripes are bent in different ways.
            c->setCornerOffset(2, AcGeVector3d(0.3, 0.6, 0));
            c->setCornerOffset(7, AcGeVector3d(-0.4, -0.5, 0));
            c->setCornerOffset(9, AcGeVector3d(0.2, -0.3, 0));
        }
        EXPECT_TRUE(wd.drawTopLevel(c.get()));
    };
    CrossingPlan plain;
    plain.state = kCrossWalkPlanned;
    // The crossings are 6 long and set 9 apart, which leaves room for the skewed one leaning 1.5
    // to the right.
    add(plain, 0, false);
    CrossingPlan skewed = plain;
    skewed.angle.set(1.5, 3, 0);
    add(skewed, 9, false);
    CrossingPlan cycle = plain;
    cycle.cyclePath = true;
    add(cycle, 18, false);
    CrossingPlan removed;
    removed.state = kCrossWalkRemoved;
    add(removed, 27, false);
    add(plain, 36, true);
    CrossingPlan existing;
    add(existing, 45, true);

    const std::wstring dir = winePath(MV_PICTURE_DIR);
    // The result is ignored because the call also fails when the directory already exists. If it
    // is really missing, writing the SVG fails below.
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring path = dir + L"\\crossings";
    AcGiSvgOptions options;
    options.background = 0x303030;
    EXPECT_EQ(Acad::eOk, acgiWriteSvgFile(wd.records(), (path + L".svg").c_str(), options));
    const Acad::ErrorStatus png = acgiWritePngFile(wd.records(), (path + L".png").c_str(), options);
    // The PNG writer may be unavailable on the running system, which is accepted; the SVG is
    // required.
    EXPECT_TRUE(png == Acad::eOk || png == Acad::eNotAvailable);
}
