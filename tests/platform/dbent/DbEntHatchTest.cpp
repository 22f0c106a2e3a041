// Hatches: loops of each form, exact areas with islands, associativity with the objects a
// loop came from, transforms and extents.
#include <cmath>

#include "DbEntTestSupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(DbEntHatch, AreaOfLoopsWithIslandsAndArcs) {
    // Each row builds its loops in a fresh hatch and gives the exact area they must enclose.
    const struct {
        const char* name;
        std::function<void(AcDbHatch&)> build;
        double area;
    } rows[] = {
        {"square",
         [](AcDbHatch& h) {
             // The empty braces pass no bulges, which makes all the edges straight.
             EXPECT_EQ(Acad::eOk, h.appendLoop(AcDbHatch::kExternal, rectangle(0, 0, 10, 10), {}));
         },
         100},
        {"square with a hole",
         [](AcDbHatch& h) {
             EXPECT_EQ(Acad::eOk, h.appendLoop(AcDbHatch::kExternal, rectangle(0, 0, 10, 10), {}));
             EXPECT_EQ(Acad::eOk, h.appendLoop(AcDbHatch::kDefault, rectangle(2, 2, 4, 4), {}));
         },
         96},
        {"island inside the hole counts again",
         [](AcDbHatch& h) {
             EXPECT_EQ(Acad::eOk, h.appendLoop(AcDbHatch::kExternal, rectangle(0, 0, 10, 10), {}));
             EXPECT_EQ(Acad::eOk, h.appendLoop(AcDbHatch::kDefault, rectangle(2, 2, 8, 8), {}));
             // The hole and the island carry the same kDefault flag, so the flag cannot decide
             // whether a loop adds or subtracts. Nesting does: 100 for the outer square, minus 36
             // one level in, plus 1 two levels in.
             EXPECT_EQ(Acad::eOk, h.appendLoop(AcDbHatch::kDefault, rectangle(4, 4, 5, 5), {}));
         },
         100 - 36 + 1},
        {"full circle edge is exact",
         [](AcDbHatch& h) {
             // A single arc edge over the full turn closes on itself and needs no other edge.
             // Radius 2 gives 4 * pi.
             EXPECT_EQ(Acad::eOk, h.appendLoop(AcDbHatch::kExternal,
                                               std::vector<AcDbHatchEdge>{AcDbHatchEdge::arc(
                                                   AcGePoint2d(3, 4), 2, 0, 2 * kPi, true)}));
         },
         4 * kPi},
        {"line and arc: a half disc",
         [](AcDbHatch& h) {
             // The line ends at (4.5, 0), where the arc starts at angle 0, and the arc ends at
             // (3.5, 0), where the line began. Half a disc of radius 0.5 has the area pi / 8.
             EXPECT_EQ(
                 Acad::eOk,
                 h.appendLoop(AcDbHatch::kExternal,
                              std::vector<AcDbHatchEdge>{
                                  AcDbHatchEdge::line(AcGePoint2d(3.5, 0), AcGePoint2d(4.5, 0)),
                                  AcDbHatchEdge::arc(AcGePoint2d(4, 0), 0.5, 0, kPi, true)}));
         },
         kPi / 8},
        {"polyline loop with a bulge",
         [](AcDbHatch& h) {
             // There is one bulge for each vertex, and each shapes the edge that leaves its
             // vertex. The first bows the bottom edge outwards by a semicircle of radius 1, which
             // adds pi / 2 to the square's 4.
             AcGeDoubleArray b;
             b.append(1.0);
             b.append(0.0);
             b.append(0.0);
             b.append(0.0);
             EXPECT_EQ(Acad::eOk, h.appendLoop(AcDbHatch::kExternal, rectangle(0, 0, 2, 2), b));
         },
         4 + kPi / 2},
        {"ellipse edge",
         [](AcDbHatch& h) {
             AcDbHatchEdge e;
             e.type = AcDbHatchEdge::kEllArc;
             e.majorAxis.set(3, 0);
             // The ratio is relative to the major axis: 3 * 0.5 gives the 1.5 in the expected
             // area.
             e.minorRatio = 0.5;
             e.endAngle = 2 * kPi;
             EXPECT_EQ(Acad::eOk,
                       h.appendLoop(AcDbHatch::kExternal, std::vector<AcDbHatchEdge>{e}));
         },
         kPi * 3 * 1.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AcDbHatch hatch;
        EXPECT_EQ(Acad::eOk, hatch.setPattern(AcDbHatch::kPreDefined, L"SOLID"));
        row.build(hatch);
        EXPECT_EQ(Acad::eOk, hatch.evaluateHatch());
        // No area is negative, so -1 cannot be mistaken for a result.
        double area = -1;
        ASSERT_EQ(Acad::eOk, hatch.getArea(area));
        // The tolerance grows with the area, since rounding does too. The 1 keeps it from
        // shrinking towards zero for small areas such as pi / 8.
        EXPECT_NEAR(row.area, area, 1e-12 * (1 + row.area));
    }
}

TEST(DbEntHatch, WithoutLoops_HasNoAreaAndLeavesTheOutputAlone) {
    AcDbHatch hatch;
    double area = -1;
    EXPECT_EQ(Acad::eAmbiguousInput, hatch.evaluateHatch());
    EXPECT_EQ(Acad::eAmbiguousInput, hatch.getArea(area));
    EXPECT_EQ(-1, area);
    // One point cannot bound anything, so the loop is refused when it is added.
    AcGePoint2dArray one;
    one.append(AcGePoint2d(0, 0));
    EXPECT_EQ(Acad::eInvalidInput, hatch.appendLoop(AcDbHatch::kExternal, one, {}));
    AcGeDoubleArray wrong;
    // One bulge for four vertices: a list that is not empty must match the number of points.
    wrong.append(0.0);
    EXPECT_EQ(Acad::eInvalidInput,
              hatch.appendLoop(AcDbHatch::kExternal, rectangle(0, 0, 1, 1), wrong));
    // The two refused loops must not have been stored, not even in part.
    EXPECT_EQ(0, hatch.numLoops());
    // A loop that encloses nothing is found by the evaluation.
    AcGePoint2dArray flat;
    // Two vertices are enough for appendLoop. With straight edges the loop runs out and back along
    // the same segment, so its area is zero and only evaluateHatch reports it.
    flat.append(AcGePoint2d(0, 0));
    flat.append(AcGePoint2d(1, 0));
    EXPECT_EQ(Acad::eOk, hatch.appendLoop(AcDbHatch::kExternal, flat, {}));
    EXPECT_EQ(Acad::eDegenerateGeometry, hatch.evaluateHatch());
}

TEST(DbEntHatch, LoopsComeBackInTheirOwnForm) {
    AcDbHatch hatch;
    EXPECT_EQ(Acad::eOk, hatch.appendLoop(AcDbHatch::kExternal, rectangle(0, 0, 1, 1), {}));
    EXPECT_EQ(Acad::eOk, hatch.appendLoop(AcDbHatch::kDefault,
                                          std::vector<AcDbHatchEdge>{AcDbHatchEdge::arc(
                                              AcGePoint2d(0.5, 0.5), 0.2, 0, 2 * kPi, true)}));
    Adesk::Int32 type = -1;
    AcGePoint2dArray pts;
    AcGeDoubleArray bulges;
    std::vector<AcDbHatchEdge> edges;
    ASSERT_EQ(Acad::eOk, hatch.getLoopAt(0, type, pts, bulges));
    // The loop was added as kExternal alone. The kPolyline bit comes from the form it was given
    // in.
    EXPECT_EQ(AcDbHatch::kExternal | AcDbHatch::kPolyline, type);
    EXPECT_EQ(4, pts.length());
    // No bulges were passed in, yet one for each vertex comes back, so callers can index both
    // arrays together.
    EXPECT_EQ(4, bulges.length());
    // The successful call above has written type, so it is reset. The next three calls ask for the
    // wrong form or a bad index, and none may touch it.
    type = -1;
    EXPECT_EQ(Acad::eNotApplicable, hatch.getLoopAt(0, type, edges));
    EXPECT_EQ(Acad::eNotApplicable, hatch.getLoopAt(1, type, pts, bulges));
    EXPECT_EQ(Acad::eInvalidIndex, hatch.getLoopAt(2, type, edges));
    EXPECT_EQ(-1, type);
    ASSERT_EQ(Acad::eOk, hatch.getLoopAt(1, type, edges));
    ASSERT_EQ(1u, edges.size());
    EXPECT_EQ(AcDbHatchEdge::kCirArc, edges[0].type);
}

TEST(DbEntHatch, SolidFillByPatternName) {
    AcDbHatch hatch;
    // A new hatch is solid before any pattern is set.
    EXPECT_TRUE(hatch.isSolidFill());
    EXPECT_EQ(Acad::eOk, hatch.setPattern(AcDbHatch::kPreDefined, L"ANSI31"));
    EXPECT_FALSE(hatch.isSolidFill());
    EXPECT_EQ(Acad::eOk, hatch.setPattern(AcDbHatch::kPreDefined, L"solid"));
    EXPECT_TRUE(hatch.isSolidFill());
    EXPECT_EQ(Acad::eInvalidInput, hatch.setPattern(AcDbHatch::kPreDefined, L""));
    // The name keeps the spelling last accepted, although the test for a solid fill ignores case.
    // The refused call just above has not replaced it.
    EXPECT_STREQ(L"solid", hatch.patternName());
}

TEST(DbEntHatch, TransformKeepsAreaByTheDeterminant_AndRefusesStretchedArcs) {
    AcDbHatch hatch;
    AcGeDoubleArray b;
    b.append(1.0);
    b.append(0.0);
    b.append(0.0);
    b.append(0.0);
    EXPECT_EQ(Acad::eOk, hatch.appendLoop(AcDbHatch::kExternal, rectangle(0, 0, 2, 2), b));
    double area = 0;
    EXPECT_EQ(Acad::eOk, hatch.getArea(area));
    // The factors differ in sign but not in size, so arcs stay circular and the transform is
    // accepted. The determinant in the plane is -9, and the area grows by its absolute value.
    ASSERT_EQ(Acad::eOk, hatch.transformBy(AcGeMatrix3d::scaling(AcGeScale3d(-3, 3, 1))));
    double mirrored = 0;
    EXPECT_EQ(Acad::eOk, hatch.getArea(mirrored));
    EXPECT_NEAR(9 * area, mirrored, 1e-9);
    AcDbExtents ext;
    ASSERT_EQ(Acad::eOk, hatch.getGeomExtents(ext));
    // The semicircle below the bottom edge reaches 3 below it after the scaling.
    EXPECT_TRUE(extentsNear(AcGePoint3d(-6, -3, 0), AcGePoint3d(0, 6, 0), ext, 1e-9));
    EXPECT_EQ(Acad::eCannotScaleNonUniformly,
              hatch.transformBy(AcGeMatrix3d::scaling(AcGeScale3d(2, 1, 1))));
    double still = 0;
    EXPECT_EQ(Acad::eOk, hatch.getArea(still));
    // The refused stretch must leave the loops as the mirror made them.
    EXPECT_NEAR(mirrored, still, 1e-12);
}

TEST(DbEntHatch, EdgeLoopsFollowTurnsAndMirrors) {
    // A half disc above the line from (3.5, 0) to (4.5, 0), and a half ellipse.
    AcDbHatch hatch;
    EXPECT_EQ(Acad::eOk,
              hatch.appendLoop(AcDbHatch::kExternal,
                               std::vector<AcDbHatchEdge>{
                                   AcDbHatchEdge::line(AcGePoint2d(3.5, 0), AcGePoint2d(4.5, 0)),
                                   AcDbHatchEdge::arc(AcGePoint2d(4, 0), 0.5, 0, kPi, true)}));
    // The upper half of an ellipse about (0, 10) with half-axes 2 and 1. It goes from (2, 10) over
    // (0, 11) to (-2, 10), and the line added with it leads back. Its area is pi * 2 * 1 / 2 = pi.
    AcDbHatchEdge half;
    half.type = AcDbHatchEdge::kEllArc;
    half.center.set(0, 10);
    half.majorAxis.set(2, 0);
    half.minorRatio = 0.5;
    half.startAngle = 0;
    half.endAngle = kPi;
    EXPECT_EQ(
        Acad::eOk,
        hatch.appendLoop(AcDbHatch::kExternal,
                         std::vector<AcDbHatchEdge>{
                             half, AcDbHatchEdge::line(AcGePoint2d(-2, 10), AcGePoint2d(2, 10))}));
    double area = 0;
    ASSERT_EQ(Acad::eOk, hatch.getArea(area));
    EXPECT_NEAR(kPi / 8 + kPi, area, 1e-12);
    // The rows act one after another on the same hatch, so their order matters. The mirror leaves
    // a box from (-2, -11) to (4.5, 0). The quarter turn then sends (x, y) to (-y, x), which gives
    // x from 0 to 11 and y from -2 to 4.5.
    const struct {
        const char* name;
        AcGeMatrix3d m;
        AcGePoint3d min, max;
    } rows[] = {
        {"mirror across the X axis", AcGeMatrix3d::scaling(AcGeScale3d(1, -1, 1)),
         AcGePoint3d(-2, -11, 0), AcGePoint3d(4.5, 0, 0)},
        {"quarter turn back", AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis),
         AcGePoint3d(0, -2, 0), AcGePoint3d(11, 4.5, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Acad::eOk, hatch.transformBy(row.m));
        double now = 0;
        EXPECT_EQ(Acad::eOk, hatch.getArea(now));
        // Both transforms keep lengths, so each step is compared with the area measured at the
        // start.
        EXPECT_NEAR(area, now, 1e-12);
        AcDbExtents ext;
        ASSERT_EQ(Acad::eOk, hatch.getGeomExtents(ext));
        EXPECT_TRUE(extentsNear(row.min, row.max, ext, 1e-12));
    }
}

// Adds nothing to the database fixture but a name of its own: GoogleTest does not let TEST and
// TEST_F share a suite name.
class DbEntHatchInDatabase : public DbEntDatabaseTest {};

TEST_F(DbEntHatchInDatabase, LoopFromObjects_IsAssociativeUntilTurnedOff) {
    auto* pl = new AcDbPolyline();
    const AcGePoint2dArray pts = rectangle(0, 0, 3, 0.5);
    for (int i = 0; i < pts.length(); ++i) EXPECT_EQ(Acad::eOk, pl->addVertexAt(i, pts[i]));
    pl->setClosed(true);
    // addToModelSpace closes the polyline, so from here on it is reached through its id. It must
    // be closed before the hatch can open it.
    const AcDbObjectId plId = addToModelSpace(pl);
    auto* circle = new AcDbCircle(AcGePoint3d(10, 0, 0), AcGeVector3d::kZAxis, 1.0);
    const AcDbObjectId circleId = addToModelSpace(circle);

    AcDbHatch hatch;
    EXPECT_EQ(Acad::eOk, hatch.setAssociative(true));
    AcDbObjectIdArray ids;
    ids.append(plId);
    ASSERT_EQ(Acad::eOk, hatch.appendLoop(AcDbHatch::kDefault, ids));
    AcDbObjectIdArray circleIds;
    circleIds.append(circleId);
    // A second call makes a second loop; ids passed together would describe one loop.
    ASSERT_EQ(Acad::eOk, hatch.appendLoop(AcDbHatch::kDefault, circleIds));
    double area = 0;
    ASSERT_EQ(Acad::eOk, hatch.getArea(area));
    // The rectangle gives 3 * 0.5 and the circle pi. The circle starts at x = 9, well clear of the
    // rectangle, so neither is an island and the areas add.
    EXPECT_NEAR(1.5 + kPi, area, 1e-12);
    AcDbObjectIdArray assoc;
    EXPECT_EQ(Acad::eOk, hatch.getAssocObjIds(assoc));
    ASSERT_EQ(2, assoc.length());
    EXPECT_EQ(plId, assoc[0]);
    EXPECT_EQ(circleId, assoc[1]);
    // The source objects were only read: they can be opened for write again.
    AcDbEntity* ent = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(ent, plId, AcDb::kForWrite));
    ent->close();

    EXPECT_EQ(Acad::eOk, hatch.setAssociative(false));
    // Emptied first, so that a length of 0 means the call reported no ids.
    assoc.removeAll();
    EXPECT_EQ(Acad::eOk, hatch.getAssocObjIds(assoc));
    EXPECT_EQ(0, assoc.length());
    // Turning associativity off drops the links to the source objects but keeps the loops already
    // taken from them.
    EXPECT_EQ(2, hatch.numLoops());
}

TEST_F(DbEntHatchInDatabase, LoopFromAnObjectItCannotUse_AddsNothing) {
    // A text has no boundary curve to take a loop from.
    const AcDbObjectId textId = addToModelSpace(new AcDbText(AcGePoint3d(0, 0, 0), L"x"));
    AcDbHatch hatch;
    AcDbObjectIdArray ids;
    ids.append(textId);
    EXPECT_EQ(Acad::eInvalidInput, hatch.appendLoop(AcDbHatch::kDefault, ids));
    ids.removeAll();
    ids.append(AcDbObjectId());
    // A null id only has to fail; which error it gives is left open.
    EXPECT_NE(Acad::eOk, hatch.appendLoop(AcDbHatch::kDefault, ids));
    EXPECT_EQ(0, hatch.numLoops());
}

}  // namespace
