// The crossing's stripe layout with exact numbers, and its five placement setters at every
// stage, coinciding points and a side without skew included.
#include <cmath>

#include "DocSettings.h"
#include "SettingsKeys.h"
#include "SurfaceTestSupport.h"

namespace {
// Checks the stripe layout and the five placement setters against hand-worked numbers. The layout
// divides the length by the step, takes the whole steps, raises an odd count to even and makes
// half of them stripes. The setters follow the order of input, start, end, angle, width and place,
// and each moves the input step on by one stage. Two rules hold throughout: the side's length
// times the sine of the skew equals the width, and a point that would give no usable direction
// leaves the old values.
constexpr double kPi = 3.14159265358979323846;
const double kSin60 = std::sin(kPi / 3);

class CrossWalkLayoutTest : public SignsTest {};
}  // namespace

TEST_F(CrossWalkLayoutTest, Layout_StripeCountsAndPlaces) {
    struct Row {
        const char* name;
        double length;
        bool cyclePath;
        double placeX;
        int stripes;
        double firstX;    // corner 0 of the first stripe
        double lastEndX;  // corner 1 of the last stripe
    };
    // For 6.5 the count is 13, raised to 14, so 7 stripes and the last runs from 6.0 to 6.5. For
    // 6.4 the 12.8 steps are cut to 12. In the cycle path row plain truncation would give 30 steps
    // and 15 stripes, so the layout must allow for rounding. At the limit of 120 the last stripe
    // starts at 119.
    const Row rows[] = {
        {"6.0 long: 12 steps, 6 stripes ending 0.5 before the end", 6.0, false, 0, 6, 0, 5.5},
        {"6.5 long: 13 steps raised to 14, the last stripe ends at the end", 6.5, false, 0, 7, 0,
         6.5},
        {"6.4 long: 12 steps, 6 stripes", 6.4, false, 0, 6, 0, 5.5},
        {"cycle path 1.0 long: 3 steps raised to 4, 2 stripes of 0.3", 1.0, true, 0, 2, 0, 0.9},
        {"cycle path 31 steps that divide to 30.999...: 16 stripes", 31 * 0.3, true, 0, 16, 0,
         31 * 0.3},
        {"a very long crossing stops at 120 stripes", 1000.0, false, 0, 120, 0, 119.5},
        {"place point inside: stripes from there, fewer of them", 6.0, false, 1.0, 5, 1.0, 5.5},
        {"place point before the start: from the start", 6.0, false, -2.0, 6, 0, 5.5},
        {"place point the length beyond the end: from the start", 6.0, false, 12.0, 6, 0, 5.5},
        {"place point beyond the end by less: base at the end, no stripe", 6.0, false, 7.0, 0, 0,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CrossingPlan plan;
        plan.end.set(row.length, 0, 0);
        plan.cyclePath = row.cyclePath;
        plan.place.set(row.placeX, 0, 0);
        TrfcCrossWalk* c = placeCrossing(plan);
        // This has to stop the test on a mismatch, since the corner indices below are worked out
        // from the expected count.
        ASSERT_EQ(stripeCount(*c), row.stripes);
        const double w = row.cyclePath ? 0.3 : 0.5;
        EXPECT_DOUBLE_EQ(c->halfStep(), w / 2);
        if (row.stripes > 0) {
            EXPECT_TRUE(pointNear({row.firstX, 0, 0}, c->stripeCorners()[0]));
            // 4 * n - 3 is corner 1 of the last stripe: for 6 stripes it is 21, which is 4 * 5 +
            // 1.
            EXPECT_TRUE(pointNear({row.lastEndX, 0, 0}, c->stripeCorners()[4 * row.stripes - 3]));
            EXPECT_TRUE(pointNear({row.firstX, 3, 0}, c->stripeCorners()[3]));
        }
        delete c;
    }
}

TEST_F(CrossWalkLayoutTest, Layout_SkewedStepAndAnExactCount) {
    CrossingPlan plan;
    plan.angle.set(std::cos(kPi / 3), kSin60, 0);
    TrfcCrossWalk* probe = placeCrossing(plan);
    // The skew is read back and not taken as pi/3, so that the step worked out below rounds the
    // same way as the crossing's own.
    const double skew = probe->skewAngle();
    EXPECT_NEAR(skew, kPi / 3, 1e-12);
    EXPECT_NEAR(probe->sideVector().length(), 3.0 / kSin60, 1e-12);
    EXPECT_NEAR(2 * probe->halfStep(), 0.5 / kSin60, 1e-12);
    delete probe;

    // Seven whole steps divide to 6.999...: still seven, raised to eight, four stripes.
    const double step = 0.5 / std::sin(skew);
    plan.end.set(7 * step, 0, 0);
    // Guards the test itself: if the division came out as 7, the rounding would not be tried. Cut
    // to 6 steps the layout would have 3 stripes, not 4.
    ASSERT_EQ(static_cast<int>(plan.end.x / step), 6) << "the length must show the rounding";
    TrfcCrossWalk* c = placeCrossing(plan);
    EXPECT_NEAR(c->skewAngle(), skew, 1e-15);
    EXPECT_EQ(stripeCount(*c), 4);
    // Corner 13 is corner 1 of stripe 3, which ends after 3 * 2 + 1 = 7 steps, right at the end
    // point.
    EXPECT_TRUE(pointNear({7 * step, 0, 0}, c->stripeCorners()[13], 1e-9));
    delete c;
}

TEST_F(CrossWalkLayoutTest, Setters_EachStage) {
    auto* c = new TrfcCrossWalk();
    EXPECT_EQ(c->inputStep(), 0);
    EXPECT_DOUBLE_EQ(c->stripeWidthCopy1(), 0.5);
    EXPECT_DOUBLE_EQ(c->skewAngle(), kPi / 2);
    EXPECT_DOUBLE_EQ(c->crossingWidth(), 3.0);

    // Must be set before the start point, as that setter is where the crossing picks up the
    // drawing's default state.
    EXPECT_EQ(Acad::eOk, setDocInt(DOC_CROSSWALK_DEFAULT_TYPE, 1));
    c->setStartPoint({1, 1, 0});
    EXPECT_EQ(c->state(), kCrossWalkPlanned) << "the drawing's default state";
    EXPECT_EQ(c->inputStep(), 1);

    // The end is 0.2 from the start, less than one stripe, so it moves out along the same
    // direction to 0.5.
    c->setEndPoint({1.2, 1, 0});
    EXPECT_TRUE(pointNear({1.5, 1, 0}, c->endPoint())) << "stretched to the stripe width";
    c->setEndPoint({7, 1, 0});
    EXPECT_TRUE(pointNear({7, 1, 0}, c->endPoint()));
    EXPECT_TRUE(vectorNear({6, 0, 0}, c->direction()));
    EXPECT_TRUE(vectorNear({0, 3, 0}, c->sideVector())) << "the side starts on the left";
    EXPECT_TRUE(pointNear({1, 4, 0}, c->anglePoint()));
    EXPECT_TRUE(pointNear({1, 4, 0}, c->widthPoint()));
    EXPECT_TRUE(pointNear({1, 1, 0}, c->placePoint()));
    // The rotation lags the kerb direction by a quarter turn, so a crossing running along x has
    // -pi/2.
    EXPECT_NEAR(c->rotation(), -kPi / 2, 1e-12);
    EXPECT_EQ(c->inputStep(), 2);

    struct Row {
        const char* name;
        AcGePoint3d point;
        AcGePoint3d end;
    };
    // With the side at (0, 3) from the start (1, 1), the half-side point is (1, 2.5). These three
    // coincide with points the crossing already uses, and the end stays where it was.
    const Row refused[] = {
        {"on the half-side point", {1, 2.5, 0}, {7, 1, 0}},
        {"on the start point", {1, 1, 0}, {7, 1, 0}},
        {"on the angle point", {1, 4, 0}, {7, 1, 0}},
    };
    for (const Row& row : refused) {
        SCOPED_TRACE(row.name);
        c->setEndPoint(row.point);
        EXPECT_TRUE(pointNear(row.end, c->endPoint()));
    }

    // The point is one unit from the start, but just its direction counts: the stored angle point
    // is moved out to a side of 3 / sin(pi/3) = 3.464.
    const AcGePoint3d skewed(1 + std::cos(kPi / 3), 1 + kSin60, 0);
    c->setAnglePoint(skewed);
    EXPECT_NEAR(c->skewAngle(), kPi / 3, 1e-12);
    EXPECT_DOUBLE_EQ(c->crossingWidth(), 3.0);
    EXPECT_NEAR(c->sideVector().length() * std::sin(c->skewAngle()), 3.0, 1e-12);
    EXPECT_TRUE(pointNear(c->startPoint() + c->sideVector(), c->anglePoint()));
    EXPECT_EQ(c->inputStep(), 3);

    // A side along the kerb line has no skew: the previous angle point stays.
    const AcGePoint3d before = c->anglePoint();
    // The points lie ahead of the start, behind it and on the end. The sine of the skew would be
    // zero or nearly so, and dividing the width by it would give an endless side.
    for (const AcGePoint3d& p : {AcGePoint3d(4, 1, 0), AcGePoint3d(-3, 1, 0), c->endPoint()}) {
        c->setAnglePoint(p);
        EXPECT_TRUE(pointNear(before, c->anglePoint()));
        EXPECT_NEAR(c->skewAngle(), kPi / 3, 1e-12);
        EXPECT_TRUE(std::isfinite(c->sideVector().length()));
    }

    // The point lies on the kerb line, 4 from the start, and that distance becomes the width at
    // this stage of the input.
    c->setWidthPoint({5, 1, 0});
    EXPECT_DOUBLE_EQ(c->crossingWidth(), 4.0);
    EXPECT_NEAR(c->sideVector().length(), 4.0 / kSin60, 1e-12);
    EXPECT_TRUE(pointNear(c->anglePoint(), c->widthPoint()));
    EXPECT_EQ(c->inputStep(), 4);
    // Taken as a width point, the angle point would give its own distance from the start, 4 /
    // sin(pi/3) = 4.619.
    c->setWidthPoint(c->anglePoint());
    EXPECT_DOUBLE_EQ(c->crossingWidth(), 4.0) << "a width point on the angle point is ignored";

    c->setPlacePoint({3, 5, 0});
    EXPECT_TRUE(pointNear({3, 1, 0}, c->placePoint())) << "projected onto the kerb line";
    EXPECT_EQ(c->inputStep(), 5);
    delete c;
}

TEST_F(CrossWalkLayoutTest, Setters_CompleteCrossingKeepsItsSideAndWidth) {
    CrossingPlan plan;
    plan.angle.set(1, 3, 0);
    plan.width = 4.0;
    TrfcCrossWalk* c = placeCrossing(plan);
    AcGiRecordingWorldDraw wd;
    // Drawn once first, because the setters are tried here on a complete crossing.
    wd.drawTopLevel(c);
    ASSERT_TRUE(c->isComplete());
    const double skew = c->skewAngle();
    // On a first placement the end point sets the side square to the kerb; on a complete crossing
    // the skew has to survive the change.
    c->setEndPoint({10, 0, 0});
    EXPECT_NEAR(c->skewAngle(), skew, 1e-12);
    EXPECT_DOUBLE_EQ(c->crossingWidth(), 4.0);
    EXPECT_TRUE(pointNear(c->anglePoint(), c->widthPoint()));
    // The width is measured at the width point, across the kerb line.
    c->setAnglePoint({-1, 3, 0});
    // The new side leans back past the perpendicular, to about 108 degrees. The sine stays
    // positive at 0.949, so the side becomes 4.216 long and the width is still 4.
    EXPECT_NEAR(c->crossingWidth(), 4.0, 1e-12);
    EXPECT_NEAR(c->sideVector().length() * std::sin(c->skewAngle()), 4.0, 1e-12);
    delete c;
}
