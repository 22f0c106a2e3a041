// Transforms and extents of the curves: what each transform does, which ones a curve refuses
// (and that a refusal changes nothing), and extents that follow the curve, not its box.
#include <cmath>

#include "DbEntTestSupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Flips x and keeps y and z, so lengths survive but the sense of rotation reverses. The arc and
// bulge tests below depend on that reversal.
const AcGeMatrix3d kMirrorX = AcGeMatrix3d::scaling(AcGeScale3d(-1, 1, 1));

TEST(DbEntTransform, LineTurnsAndMoves) {
    AcDbLine line(AcGePoint3d(1, 0, 0), AcGePoint3d(2, 0, 0));
    // No centre is passed, so the turn is about the origin and both ends swing round it: (1, 0)
    // goes to (0, 1) and (2, 0) to (0, 2).
    ASSERT_EQ(Acad::eOk, line.transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis)));
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 1, 0), line.startPoint()));
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 2, 0), line.endPoint()));
}

// The refused calls are followed by exact comparisons of radius and end angle, because a refusal
// must not write to the curve at all. A value recomputed to within rounding would already be a
// change.
TEST(DbEntTransform, CircleAndArc_RefuseNonUniformScaling_AndStayAsTheyWere) {
    AcDbCircle circle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 1.0);
    AcDbArc arc(AcGePoint3d(1, 1, 0), 1.0, 0.0, kPi / 2);
    const AcGeMatrix3d stretch = AcGeMatrix3d::scaling(AcGeScale3d(2, 1, 1));
    EXPECT_EQ(Acad::eCannotScaleNonUniformly, circle.transformBy(stretch));
    EXPECT_EQ(Acad::eCannotScaleNonUniformly, arc.transformBy(stretch));
    EXPECT_EQ(1.0, circle.radius());
    EXPECT_TRUE(pointNear(AcGePoint3d(1, 1, 0), circle.center()));
    EXPECT_EQ(kPi / 2, arc.endAngle());
    // A scale along the normal alone keeps the circle a circle.
    EXPECT_EQ(Acad::eOk, circle.transformBy(AcGeMatrix3d::scaling(AcGeScale3d(3, 3, 1))));
    // The factors in the circle's plane are both 3, so radius 1 becomes 3. The refused stretch had
    // 2 and 1 in that plane, which would have made an ellipse.
    EXPECT_NEAR(3.0, circle.radius(), 1e-12);
}

// The arc runs counter-clockwise from (1, 0) to (0, 1). Mirrored, these points are (-1, 0) and (0,
// 1), and the path between them is clockwise. With the normal kept at +Z the arc must still run
// counter-clockwise, so its ends swap: it now starts at 90 degrees in (0, 1) and ends at 180
// degrees in (-1, 0).
TEST(DbEntTransform, MirroredArc_KeepsItsNormalAndRunsBetweenTheMirroredEnds) {
    AcDbArc arc(AcGePoint3d(0, 0, 0), 1.0, 0.0, kPi / 2);
    ASSERT_EQ(Acad::eOk, arc.transformBy(kMirrorX));
    // pointNear takes points only, so the normal is added to the origin to be compared as one.
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 0, 1), AcGePoint3d::kOrigin + arc.normal()));
    AcGePoint3d s, e;
    EXPECT_EQ(Acad::eOk, arc.getStartPoint(s));
    EXPECT_EQ(Acad::eOk, arc.getEndPoint(e));
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 1, 0), s));
    EXPECT_TRUE(pointNear(AcGePoint3d(-1, 0, 0), e));
    EXPECT_NEAR(kPi / 2, arc.totalAngle(), 1e-12);
}

TEST(DbEntTransform, Ellipse_TakesAnyStretch) {
    // A circle-shaped ellipse turned by 30 degrees, stretched along X: the result must pass
    // through the stretched points of the original.
    const AcGeVector3d major(std::cos(kPi / 6), std::sin(kPi / 6), 0);
    // The major axis has length 2 and the ratio is 0.5, so the minor axis has length 1.
    AcDbEllipse ellipse(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, major * 2.0, 0.5);
    const AcGeMatrix3d stretch = AcGeMatrix3d::scaling(AcGeScale3d(3, 1, 1));
    std::vector<AcGePoint3d> expected;
    // Read before the transform, since the expected points are built from the original axes and
    // transformBy replaces them.
    const AcGeVector3d minor = ellipse.minorAxis();
    // Eight parameters 45 degrees apart cover the whole curve, including the four axis ends.
    for (int i = 0; i < 8; ++i) {
        const double t = i * kPi / 4;
        expected.push_back(
            stretch * (AcGePoint3d(1, 2, 0) + major * 2.0 * std::cos(t) + minor * std::sin(t)));
    }
    ASSERT_EQ(Acad::eOk, ellipse.transformBy(stretch));
    EXPECT_LE(ellipse.radiusRatio(), 1.0);
    // Stretching the old axes one by one would fail here: (1.732, 1) becomes (5.196, 1) and (-0.5,
    // 0.866) becomes (-1.5, 0.866), whose dot product is about -6.9. The transform has to find a
    // new perpendicular pair.
    EXPECT_NEAR(0.0, ellipse.majorAxis().dotProduct(ellipse.minorAxis()), 1e-9);
    // Every stretched point lies on the new ellipse: its coordinates along the axes satisfy
    // (u/a)^2 + (v/b)^2 = 1.
    const double a = ellipse.majorAxis().length(), b = ellipse.minorAxis().length();
    for (const AcGePoint3d& p : expected) {
        const AcGeVector3d d = p - ellipse.center();
        // The axis vectors carry their lengths, so the dot product is divided by a to leave the
        // plain distance along the axis.
        const double u = d.dotProduct(ellipse.majorAxis()) / a;
        const double v = d.dotProduct(ellipse.minorAxis()) / b;
        EXPECT_NEAR(1.0, (u / a) * (u / a) + (v / b) * (v / b), 1e-9);
    }
}

TEST(DbEntTransform, PolylineWithBulges_MirrorsItsArcs_AndRefusesStretching) {
    AcDbPolyline pl;
    // A bulge is the tangent of a quarter of the arc's angle, so 1.0 is a semicircle. Positive
    // means counter-clockwise, which from (0, 0) to (2, 0) passes below the chord.
    EXPECT_EQ(Acad::eOk, pl.addVertexAt(0, AcGePoint2d(0, 0), 1.0));
    EXPECT_EQ(Acad::eOk, pl.addVertexAt(1, AcGePoint2d(2, 0)));
    AcDbExtents before;
    ASSERT_EQ(Acad::eOk, pl.getGeomExtents(before));
    EXPECT_EQ(Acad::eCannotScaleNonUniformly,
              pl.transformBy(AcGeMatrix3d::scaling(AcGeScale3d(2, 1, 1))));
    double bulge = 0;
    EXPECT_EQ(Acad::eOk, pl.getBulgeAt(0, bulge));
    EXPECT_EQ(1.0, bulge);
    ASSERT_EQ(Acad::eOk, pl.transformBy(kMirrorX));
    EXPECT_EQ(Acad::eOk, pl.getBulgeAt(0, bulge));
    // The vertices now run from (0, 0) to (-2, 0). With the bulge still at +1 the semicircle would
    // lie above the chord, so the sign must change along with the points.
    EXPECT_EQ(-1.0, bulge);
    AcDbExtents after;
    ASSERT_EQ(Acad::eOk, pl.getGeomExtents(after));
    // The semicircle below the chord stays below it.
    EXPECT_TRUE(extentsNear(AcGePoint3d(-2, -1, 0), AcGePoint3d(0, 0, 0), after));
    // Straight polylines take any stretch.
    AcDbPolyline square;
    EXPECT_EQ(Acad::eOk, square.addVertexAt(0, AcGePoint2d(0, 0)));
    EXPECT_EQ(Acad::eOk, square.addVertexAt(1, AcGePoint2d(1, 0)));
    EXPECT_EQ(Acad::eOk, square.addVertexAt(2, AcGePoint2d(1, 1)));
    square.setClosed(true);
    EXPECT_EQ(Acad::eOk, square.transformBy(AcGeMatrix3d::scaling(AcGeScale3d(2, 3, 1))));
    double area = 0;
    EXPECT_EQ(Acad::eOk, square.getArea(area));
    // The three vertices close to a triangle of area 0.5, and the scaling multiplies that by 2 *
    // 3.
    EXPECT_NEAR(3.0, area, 1e-12);
}

// One curve and the corners its extents must have. make returns a new entity that the caller has
// to delete.
struct ExtentsRow {
    const char* name;
    std::function<AcDbEntity*()> make;
    AcGePoint3d min, max;
};

TEST(DbEntExtents, FollowTheCurve) {
    // The arcs tell a tight box from that of the full circle. The quarter arc must not reach -2,
    // while the three-quarter arc passes 90, 180 and 270 degrees and touches three sides between
    // its ends. The arc from 270 to 90 degrees has an end angle below its start and must still
    // find (1, 0).
    const ExtentsRow rows[] = {
        {"quarter arc", [] { return new AcDbArc(AcGePoint3d(0, 0, 0), 2.0, 0, kPi / 2); },
         AcGePoint3d(0, 0, 0), AcGePoint3d(2, 2, 0)},
        {"three-quarter arc reaches three extremes",
         [] { return new AcDbArc(AcGePoint3d(0, 0, 0), 2.0, 0, 3 * kPi / 2); },
         AcGePoint3d(-2, -2, 0), AcGePoint3d(2, 2, 0)},
        {"arc across angle 0",
         [] { return new AcDbArc(AcGePoint3d(0, 0, 0), 1.0, 3 * kPi / 2, kPi / 2); },
         AcGePoint3d(0, -1, 0), AcGePoint3d(1, 1, 0)},
        {"circle standing in the YZ plane",
         [] { return new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, 1.0); },
         AcGePoint3d(0, -1, -1), AcGePoint3d(0, 1, 1)},
        {"ellipse",
         [] {
             return new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis,
                                    AcGeVector3d(2, 0, 0), 0.5);
         },
         AcGePoint3d(-2, -1, 0), AcGePoint3d(2, 1, 0)},
        {"half ellipse",
         [] {
             // The minor axis is the normal crossed with the major axis, halved: (-1, 0). From
             // parameter 0 to pi the curve goes from (0, 2) through (-1, 0) to (0, -2), so x never
             // becomes positive.
             return new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis,
                                    AcGeVector3d(0, 2, 0), 0.5, 0, kPi);
         },
         AcGePoint3d(-1, -2, 0), AcGePoint3d(0, 2, 0)},
        {"polyline with a semicircle below its chord",
         [] {
             auto* pl = new AcDbPolyline();
             EXPECT_EQ(Acad::eOk, pl->addVertexAt(0, AcGePoint2d(0, 0), 1.0));
             EXPECT_EQ(Acad::eOk, pl->addVertexAt(1, AcGePoint2d(2, 0)));
             return pl;
         },
         AcGePoint3d(0, -1, 0), AcGePoint3d(2, 0, 0)},
        {"polyline at an elevation",
         [] {
             auto* pl = new AcDbPolyline();
             EXPECT_EQ(Acad::eOk, pl->addVertexAt(0, AcGePoint2d(0, 0)));
             EXPECT_EQ(Acad::eOk, pl->addVertexAt(1, AcGePoint2d(3, 4)));
             // The vertices are 2D, so z comes from the elevation alone and both corners lie at 5.
             pl->setElevation(5);
             return pl;
         },
         AcGePoint3d(0, 0, 5), AcGePoint3d(3, 4, 5)},
    };
    for (const ExtentsRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Takes ownership at once, so the entity is freed even when the ASSERT below leaves the
        // test early.
        std::unique_ptr<AcDbEntity> e(row.make());
        AcDbExtents ext;
        ASSERT_EQ(Acad::eOk, e->getGeomExtents(ext));
        EXPECT_TRUE(extentsNear(row.min, row.max, ext));
    }
}

TEST(DbEntExtents, EmptyPolyline_HasNone_AndLeavesTheOutputAlone) {
    AcDbPolyline pl;
    // Filled with a recognisable box, so that a write by the failing call would show.
    AcDbExtents ext(AcGePoint3d(1, 1, 1), AcGePoint3d(2, 2, 2));
    EXPECT_EQ(Acad::eInvalidExtents, pl.getGeomExtents(ext));
    EXPECT_TRUE(extentsNear(AcGePoint3d(1, 1, 1), AcGePoint3d(2, 2, 2), ext));
}

TEST(DbEntPolyline, AreaCountsBulges_AndVertexAccessRefusesBadIndices) {
    AcDbPolyline pl;
    EXPECT_EQ(Acad::eOk,
              pl.addVertexAt(0, AcGePoint2d(0, 0), 1.0));  // semicircle below: outside the square
    EXPECT_EQ(Acad::eOk, pl.addVertexAt(1, AcGePoint2d(2, 0)));
    EXPECT_EQ(Acad::eOk, pl.addVertexAt(2, AcGePoint2d(2, 2)));
    EXPECT_EQ(Acad::eOk, pl.addVertexAt(3, AcGePoint2d(0, 2)));
    pl.setClosed(true);
    double area = 0;
    ASSERT_EQ(Acad::eOk, pl.getArea(area));
    // The square gives 4 and the semicircle of radius 1 adds pi / 2.
    EXPECT_NEAR(4 + kPi / 2, area, 1e-12);
    // With the sign reversed the same semicircle bows into the square, so its area is taken away
    // instead of added.
    EXPECT_EQ(Acad::eOk, pl.setBulgeAt(0, -1.0));
    EXPECT_EQ(Acad::eOk, pl.getArea(area));
    EXPECT_NEAR(4 - kPi / 2, area, 1e-12);

    AcGePoint3d p(7, 7, 7);
    double b = 9;
    // Valid indices are 0 to 3, so 4 is the first bad one. p and b hold odd values beforehand to
    // show that neither is written.
    EXPECT_EQ(Acad::eInvalidIndex, pl.getPointAt(4, p));
    EXPECT_EQ(Acad::eInvalidIndex, pl.getBulgeAt(4, b));
    EXPECT_EQ(Acad::eInvalidIndex, pl.addVertexAt(9, AcGePoint2d(1, 1)));
    EXPECT_TRUE(pointNear(AcGePoint3d(7, 7, 7), p));
    EXPECT_EQ(9, b);
    EXPECT_EQ(4u, pl.numVerts());
}

TEST(DbEntPolyline, WorldPointsFollowNormalAndElevation) {
    AcDbPolyline pl;
    EXPECT_EQ(Acad::eOk, pl.addVertexAt(0, AcGePoint2d(1, 2)));
    EXPECT_EQ(Acad::eOk, pl.setNormal(AcGeVector3d(0, 0, -1)));
    // The elevation is measured along the normal, so 3 along (0, 0, -1) gives z = -3.
    pl.setElevation(3);
    AcGePoint3d p;
    ASSERT_EQ(Acad::eOk, pl.getPointAt(0, p));
    // Seen from below, the plane's x axis points to -X: (1, 2) lies at (-1, 2, -3).
    EXPECT_TRUE(pointNear(AcGePoint3d(-1, 2, -3), p));
}

TEST(DbEntPolyline, ExplodesIntoLinesAndArcsWithItsProperties) {
    AcDbPolyline pl;
    EXPECT_EQ(Acad::eOk, pl.addVertexAt(0, AcGePoint2d(0, 0), 1.0));
    EXPECT_EQ(Acad::eOk, pl.addVertexAt(1, AcGePoint2d(2, 0)));
    EXPECT_EQ(Acad::eOk, pl.addVertexAt(2, AcGePoint2d(2, 2)));
    // Set before exploding, because the pieces are expected to carry the polyline's colour.
    EXPECT_EQ(Acad::eOk, pl.setColorIndex(5));
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(Acad::eOk, pl.explode(pieces));
    // The polyline is open, so three vertices make two segments, in vertex order: the bulged one
    // first, then the straight one.
    ASSERT_EQ(2, pieces.length());
    // The array holds untyped pointers, so each goes back to AcDbEntity first. The class cast then
    // gives null if the piece is of another kind.
    auto* arc = AcDbArc::cast(static_cast<AcDbEntity*>(pieces[0]));
    auto* line = AcDbLine::cast(static_cast<AcDbEntity*>(pieces[1]));
    ASSERT_NE(nullptr, arc);
    ASSERT_NE(nullptr, line);
    EXPECT_NEAR(1.0, arc->radius(), 1e-12);
    AcGePoint3d s, e;
    arc->getStartPoint(s);
    arc->getEndPoint(e);
    // Counter-clockwise from the start vertex round below the chord to the end vertex.
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 0, 0), s, 1e-12));
    EXPECT_TRUE(pointNear(AcGePoint3d(2, 0, 0), e, 1e-12));
    EXPECT_TRUE(pointNear(AcGePoint3d(2, 2, 0), line->endPoint()));
    EXPECT_EQ(5, arc->colorIndex());
    EXPECT_EQ(5, line->colorIndex());
    // explode hands over new objects that belong to no database, so the caller deletes them.
    for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcDbEntity*>(pieces[i]);
}

TEST(DbEntCurve, GripsMoveWhatTheyHold) {
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
    AcGePoint3dArray grips;
    AcDbIntArray modes, ids;
    ASSERT_EQ(Acad::eOk, line.getGripPoints(grips, modes, ids));
    // The grips are the start, the end and the midpoint, in that order. Index 1 therefore moves
    // the end alone, and the start must stay where it was.
    ASSERT_EQ(3, grips.length());
    EXPECT_TRUE(pointNear(AcGePoint3d(1, 0, 0), grips[2]));
    AcDbIntArray which;
    which.append(1);
    EXPECT_EQ(Acad::eOk, line.moveGripPointsAt(which, AcGeVector3d(0, 1, 0)));
    EXPECT_TRUE(pointNear(AcGePoint3d(2, 1, 0), line.endPoint()));
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 0, 0), line.startPoint()));
}

}  // namespace
