// What each standard entity draws, recorded by the recording world drawing and compared with
// an expected table; and an SVG picture of a drawing made of them.
#include <algorithm>
#include <cmath>

#include "DbEntTestSupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Fills in the kind and the points of an expected record. Tests set further values such as radius,
// text or depth on the returned row.
AcGiExpected row(AcGiRecord::Kind kind, std::vector<AcGePoint3d> pts = {}) {
    AcGiExpected e;
    e.kind = kind;
    e.points = std::move(pts);
    return e;
}

// Every call uses a new recorder, so records of separate draws do not mix. The result is returned
// by value and can outlive both the recorder and the entity.
std::vector<AcGiRecord> draw(AcDbEntity* e, bool dragging = false) {
    AcGiRecordingWorldDraw wd;
    wd.setDragging(dragging);
    wd.drawTopLevel(e);
    return wd.records();
}

TEST(DbEntDraw, EachStandardEntity) {
    AcDbPolyline pl;
    EXPECT_EQ(Acad::eOk, pl.addVertexAt(0, AcGePoint2d(0, 0)));
    // A bulge is the tangent of a quarter of the arc's angle, so 1.0 means a half circle. Over the
    // chord from (2, 0) to (4, 0) that gives the centre (3, 0), the radius 1 and a sweep of pi.
    EXPECT_EQ(Acad::eOk, pl.addVertexAt(1, AcGePoint2d(2, 0), 1.0));
    EXPECT_EQ(Acad::eOk, pl.addVertexAt(2, AcGePoint2d(4, 0)));
    EXPECT_EQ(Acad::eOk, pl.addVertexAt(3, AcGePoint2d(4, 3)));
    AcGiExpected plArc = row(AcGiRecord::kCircularArc, {AcGePoint3d(3, 0, 0)});
    plArc.radius = 1.0;
    plArc.sweepAngle = kPi;

    AcDbHatch hatch;
    AcGePoint2dArray tri;
    tri.append(AcGePoint2d(0, 0));
    tri.append(AcGePoint2d(1, 0));
    tri.append(AcGePoint2d(0, 1));
    // The empty bulge list stands for straight sides. No pattern is set, and such a hatch is
    // expected as a filled polygon whose first point is not repeated at the end.
    EXPECT_EQ(Acad::eOk, hatch.appendLoop(AcDbHatch::kExternal, tri, {}));
    AcGiExpected filled = row(AcGiRecord::kPolygon, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    filled.fill = kAcGiFillAlways;

    AcDbHatch pattern;
    // With a named pattern the loop is drawn as an unfilled outline. A polyline does not close by
    // itself, so the expected points end with the first one again.
    EXPECT_EQ(Acad::eOk, pattern.setPattern(AcDbHatch::kPreDefined, L"ANSI31"));
    EXPECT_EQ(Acad::eOk, pattern.appendLoop(AcDbHatch::kExternal, tri, {}));
    AcGiExpected outline = row(AcGiRecord::kPolyline, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}});
    outline.fill = kAcGiFillNever;

    AcDbText text(AcGePoint3d(1, 2, 0), L"Fő utca", AcDbObjectId::kNull, 1.5);
    AcGiExpected textRow = row(AcGiRecord::kText, {AcGePoint3d(1, 2, 0)});
    textRow.text = L"Fő utca";
    textRow.height = 1.5;

    AcDbMText mtext;
    // \P is the paragraph break of multi-line text, so two records are expected from this one
    // entity.
    mtext.setContents(L"egy\\Pkettő");
    EXPECT_EQ(Acad::eOk, mtext.setTextHeight(1.0));
    // The location is the top of the text, so the first baseline lies one text height below it, at
    // -1. The next line follows 5/3 of the height lower, at about -2.667.
    AcGiExpected line1 = row(AcGiRecord::kText, {AcGePoint3d(0, -1, 0)});
    line1.text = L"egy";
    AcGiExpected line2 = row(AcGiRecord::kText, {AcGePoint3d(0, -1 - 5.0 / 3.0, 0)});
    line2.text = L"kettő";

    // A definition drawn by itself shows its tag, SZAM, and not its default value of 50. The
    // attribute built next from the same strings shows the value instead.
    AcDbAttributeDefinition def(AcGePoint3d(0, 0, 0), L"50", L"SZAM", L"Szám");
    AcGiExpected tagRow = row(AcGiRecord::kText);
    tagRow.text = L"SZAM";
    AcDbAttribute visible(AcGePoint3d(0, 0, 0), L"50", L"SZAM");
    AcGiExpected valueRow = row(AcGiRecord::kText);
    valueRow.text = L"50";
    AcDbAttribute hidden(AcGePoint3d(0, 0, 0), L"50", L"SZAM");
    EXPECT_EQ(Acad::eOk, hidden.setInvisible(true));

    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0));
    AcDbCircle circle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 2.0);
    AcGiExpected circleRow = row(AcGiRecord::kCircle, {AcGePoint3d(1, 1, 0)});
    circleRow.radius = 2.0;
    AcDbArc arc(AcGePoint3d(0, 0, 0), 1.0, kPi / 2, kPi);
    AcGiExpected arcRow = row(AcGiRecord::kCircularArc, {AcGePoint3d(0, 0, 0)});
    // The sweep is the difference of the two angles, pi - pi/2, and not the end angle.
    arcRow.sweepAngle = kPi / 2;

    // The rows hold plain pointers to the locals above, which therefore have to stay alive until
    // the loop has finished. An empty list of records means that the entity must draw nothing.
    const struct {
        const char* name;
        AcDbEntity* entity;
        std::vector<AcGiExpected> expected;
    } rows[] = {
        {"line", &line, {row(AcGiRecord::kPolyline, {{0, 0, 0}, {3, 4, 0}})}},
        {"circle", &circle, {circleRow}},
        {"arc", &arc, {arcRow}},
        {"polyline: straight runs and the bulged segment",
         &pl,
         {row(AcGiRecord::kPolyline, {{0, 0, 0}, {2, 0, 0}}), plArc,
          row(AcGiRecord::kPolyline, {{4, 0, 0}, {4, 3, 0}})}},
        {"solid hatch", &hatch, {filled}},
        {"pattern hatch shows its loop", &pattern, {outline}},
        {"text", &text, {textRow}},
        {"multi-line text, line by line", &mtext, {line1, line2}},
        {"attribute definition shows its tag", &def, {tagRow}},
        {"attribute shows its value", &visible, {valueRow}},
        {"invisible attribute", &hidden, {}},
    };
    for (const auto& r : rows) {
        // The trace adds the row's name to a failure, which would otherwise point to the same line
        // for the whole table.
        SCOPED_TRACE(r.name);
        std::string report;
        EXPECT_TRUE(acgiCompareRecords(draw(r.entity), r.expected, &report)) << report;
    }
}

TEST(DbEntDraw, EllipseIsAClosedChainOnTheCurve) {
    AcDbEllipse e(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5);
    const std::vector<AcGiRecord> recs = draw(&e);
    ASSERT_EQ(1u, recs.size());
    ASSERT_EQ(AcGiRecord::kPolyline, recs[0].kind);
    // The lower limit on the number of points keeps the chain fine enough to look like a curve.
    // Testing just that the points lie on the ellipse would also accept a coarse polygon.
    ASSERT_GE(recs[0].points.size(), 72u);
    EXPECT_TRUE(pointNear(recs[0].points.front(), recs[0].points.back(), 1e-12));
    // The half axes are 2 and 2 * 0.5 = 1, so a point on the curve satisfies x²/4 + y² = 1.
    for (const AcGePoint3d& p : recs[0].points) EXPECT_NEAR(1.0, p.x * p.x / 4 + p.y * p.y, 1e-12);
}

// A separate name is needed because googletest does not allow TEST and TEST_F cases in one suite,
// and these cases need a database for their blocks and styles.
class DbEntDrawInDatabase : public DbEntDatabaseTest {};

TEST_F(DbEntDrawInDatabase, BlockReference_DrawsItsBlockUnderTheTransformThenItsAttributes) {
    auto* def = new AcDbAttributeDefinition(AcGePoint3d(0, -1, 0), L"50", L"SZAM", L"");
    auto* red = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    // A colour of its own lets the test see that a block entity keeps it when drawn through the
    // reference.
    red->setColorIndex(1);
    const AcDbObjectId id = makeBlock(
        L"SIGN", {red, new AcDbCircle(AcGePoint3d(0, 1, 0), AcGeVector3d::kZAxis, 0.5), def});
    AcDbBlockReference ref(AcGePoint3d(10, 0, 0), id);
    // Together with the scale of 2 this takes (x, y) to (10 - 2y, 2x). The line's end (1, 0) comes
    // to (10, 2), and the circle's centre (0, 1) to (8, 0) with radius 1.
    EXPECT_EQ(Acad::eOk, ref.setRotation(kPi / 2));
    EXPECT_EQ(Acad::eOk, ref.setScaleFactors(AcGeScale3d(2, 2, 2)));
    EXPECT_EQ(Acad::eOk,
              ref.appendAttribute(new AcDbAttribute(AcGePoint3d(12, 0, 0), L"70", L"SZAM")));
    AcGiExpected l = row(AcGiRecord::kPolyline, {{10, 0, 0}, {10, 2, 0}});
    // Depth 1 marks a record drawn from inside the reference. The attribute carries the same depth
    // as the block's own entities.
    l.depth = 1;
    l.colorIndex = 1;
    AcGiExpected c = row(AcGiRecord::kCircle, {AcGePoint3d(8, 0, 0)});
    c.radius = 1.0;
    c.depth = 1;
    AcGiExpected a = row(AcGiRecord::kText, {AcGePoint3d(12, 0, 0)});
    a.text = L"70";
    a.depth = 1;
    std::string report;
    // Three rows for four objects: the attribute definition in the block is left out, and the
    // attribute's text comes last.
    EXPECT_TRUE(acgiCompareRecords(draw(&ref), {l, c, a}, &report)) << report;

    // Stretched, the circle is drawn as the ellipse it has become.
    EXPECT_EQ(Acad::eOk, ref.setRotation(0));
    EXPECT_EQ(Acad::eOk, ref.setScaleFactors(AcGeScale3d(3, 1, 1)));
    const std::vector<AcGiRecord> recs = draw(&ref);
    ASSERT_EQ(3u, recs.size());
    EXPECT_EQ(AcGiRecord::kPolyline, recs[1].kind);
    for (const AcGePoint3d& p : recs[1].points) {
        // The circle's centre (0, 1) now lies at (10, 1), and its radius of 0.5 has become half
        // axes of 1.5 and 0.5. Dividing by them brings the points back onto a unit circle.
        const double x = (p.x - 10) / 1.5, y = (p.y - 1) / 0.5;
        EXPECT_NEAR(1.0, x * x + y * y, 1e-9);
    }
}

TEST_F(DbEntDrawInDatabase, PictureOfAPlan) {
    const AcDbObjectId sign = makeBlock(
        L"TABLA", {new AcDbCircle(AcGePoint3d(0, 0.3, 0), AcGeVector3d::kZAxis, 0.3),
                   new AcDbText(AcGePoint3d(-0.16, 0.2, 0), L"50", AcDbObjectId::kNull, 0.2)});
    // Collects the records of four separate draws into one picture. The references inside the loop
    // are gone by the time the SVG is written, and the records do not depend on them.
    std::vector<AcGiRecord> all;
    for (int i = 0; i < 3; ++i) {
        AcDbBlockReference ref(AcGePoint3d(2.0 * i, 0, 0), sign);
        EXPECT_EQ(Acad::eOk, ref.setRotation(i * 0.25));
        const std::vector<AcGiRecord> recs = draw(&ref);
        all.insert(all.end(), recs.begin(), recs.end());
    }
    AcDbHatch hatch;
    AcGePoint2dArray pts;
    pts.append(AcGePoint2d(-1, -1));
    pts.append(AcGePoint2d(5, -1));
    pts.append(AcGePoint2d(5, -0.5));
    pts.append(AcGePoint2d(-1, -0.5));
    EXPECT_EQ(Acad::eOk, hatch.appendLoop(AcDbHatch::kExternal, pts, {}));
    const std::vector<AcGiRecord> recs = draw(&hatch);
    all.insert(all.end(), recs.begin(), recs.end());
    std::string svg;
    ASSERT_EQ(Acad::eOk, acgiRecordsToSvg(all, &svg));
    // The picture is checked loosely, for one circle element and one text with its content, so
    // that changes of layout or number format in the SVG do not break the test.
    EXPECT_NE(std::string::npos, svg.find("<circle"));
    EXPECT_NE(std::string::npos, svg.find(">50</text>"));
}

}  // namespace

namespace {

TEST_F(DbEntDrawInDatabase, ConstantAttributeDefinition_ShowsItsValueInAnInsert) {
    auto* constant = new AcDbAttributeDefinition(AcGePoint3d(1, 0, 0), L"30", L"KONST", L"");
    // A constant definition has no attribute on the reference to show its value, so the insert
    // draws the definition's own text, 30, moved with the block from (1, 0) to (1, 5).
    EXPECT_EQ(Acad::eOk, constant->setConstant(true));
    auto* hiddenConstant =
        new AcDbAttributeDefinition(AcGePoint3d(2, 0, 0), L"40", L"REJTETT", L"");
    EXPECT_EQ(Acad::eOk, hiddenConstant->setConstant(true));
    // Invisibility outweighs being constant. This second value must be missing from the drawing
    // and from the extents, which it would otherwise widen from x = 5 to x = 6.
    EXPECT_EQ(Acad::eOk, hiddenConstant->setInvisible(true));
    const AcDbObjectId id = makeBlock(L"KONSTANS", {constant, hiddenConstant});
    AcDbBlockReference ref(AcGePoint3d(0, 5, 0), id);
    AcGiExpected value = row(AcGiRecord::kText, {AcGePoint3d(1, 5, 0)});
    value.text = L"30";
    std::string report;
    EXPECT_TRUE(acgiCompareRecords(draw(&ref), {value}, &report)) << report;
    // The extents are those of the value too: two characters of the default height.
    AcDbExtents ext;
    ASSERT_EQ(Acad::eOk, ref.getGeomExtents(ext));
    EXPECT_TRUE(
        extentsNear(AcGePoint3d(1, 5, 0), AcGePoint3d(1 + 2 * 0.8 * 2.5, 7.5, 0), ext, 1e-12));
}

}  // namespace

namespace {

TEST_F(DbEntDrawInDatabase, StyledText_CarriesItsStyleNameToTheDrawing) {
    // The style is given by id, while the record is expected to carry its name. The drawing
    // therefore has to look the style up in the database.
    AcDbText text(AcGePoint3d(0, 0, 0), L"Fő utca", db->textstyle(), 1.5);
    EXPECT_EQ(Acad::eOk, text.setWidthFactor(0.7));
    const std::vector<AcGiRecord> recs = draw(&text);
    ASSERT_EQ(1u, recs.size());
    EXPECT_EQ(L"Standard", recs[0].textStyle);
    EXPECT_EQ(1.5, recs[0].height);
    EXPECT_EQ(0.7, recs[0].widthFactor);
}

}  // namespace

namespace {

TEST(DbEntDraw, SolidHatchWithAHole_IsOnePolygonWhoseAreaLeavesTheHoleOut) {
    AcDbHatch hatch;
    EXPECT_EQ(Acad::eOk, hatch.appendLoop(AcDbHatch::kExternal, rectangle(0, 0, 10, 10), {}));
    // The hole covers 2 by 2, so the filled area is 100 - 4 = 96.
    AcGePoint2dArray hole = rectangle(2, 2, 4, 4);
    hole.reverse();  // either winding is taken
    EXPECT_EQ(Acad::eOk, hatch.appendLoop(AcDbHatch::kDefault, hole, {}));
    const std::vector<AcGiRecord> recs = draw(&hatch);
    ASSERT_EQ(1u, recs.size());
    EXPECT_EQ(AcGiRecord::kPolygon, recs[0].kind);
    EXPECT_EQ(kAcGiFillAlways, recs[0].traits.fillType);
    double twice = 0;
    const std::vector<AcGePoint3d>& p = recs[0].points;
    // This is the shoelace sum, with the modulo joining the last point to the first. Parts wound
    // the opposite way count as negative, so 96 comes out if the hole runs against the outline;
    // wound the same way it would give 104.
    for (size_t i = 0; i < p.size(); ++i) {
        const AcGePoint3d& a = p[i];
        const AcGePoint3d& b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    EXPECT_NEAR(96.0, twice / 2, 1e-12);
}

// A hatch keeps its outlines between draws: whatever changes its loops is drawn afterwards.
TEST(DbEntDraw, SolidHatch_DrawnAgainAfterItsLoopsChange) {
    AcDbHatch hatch;
    EXPECT_EQ(Acad::eOk, hatch.appendLoop(AcDbHatch::kExternal, rectangle(0, 0, 10, 10), {}));
    // This first draw is needed for the test to mean something: it makes the hatch build and keep
    // its outlines, which the move must then make obsolete.
    ASSERT_EQ(1u, draw(&hatch).size());
    EXPECT_EQ(Acad::eOk, hatch.transformBy(AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0))));
    std::vector<AcGiRecord> recs = draw(&hatch);
    ASSERT_EQ(1u, recs.size());
    double lowX = 1e9;
    for (const AcGePoint3d& q : recs[0].points) lowX = std::min(lowX, q.x);
    EXPECT_NEAR(5.0, lowX, 1e-12);

    // The new rectangle lies apart from the first, so it is a second filled area and not a hole,
    // and two polygons are expected.
    EXPECT_EQ(Acad::eOk, hatch.appendLoop(AcDbHatch::kExternal, rectangle(20, 0, 21, 1), {}));
    EXPECT_EQ(2u, draw(&hatch).size());
    EXPECT_EQ(Acad::eOk, hatch.removeLoopAt(0));
    recs = draw(&hatch);
    ASSERT_EQ(1u, recs.size());
    // The removed loop covered x from 5 to 15 after the move, so a point below 20 would show that
    // the old outline was still being drawn.
    for (const AcGePoint3d& q : recs[0].points) EXPECT_GE(q.x, 20.0 - 1e-12);

    // A copy read through a filer outlines its own loops, not the ones it replaced.
    AcDbHatch other;
    EXPECT_EQ(Acad::eOk, other.appendLoop(AcDbHatch::kExternal, rectangle(0, 0, 1, 1), {}));
    // The target is drawn before it is read into, so that it too holds an outline of old loops
    // that the read has to discard.
    ASSERT_EQ(1u, draw(&other).size());
    AcDbMemoryFiler filer;
    EXPECT_EQ(Acad::eOk, hatch.dwgOutFields(&filer));
    // After writing, the filer stands at the end of its items and must be set back before the same
    // data can be read.
    EXPECT_EQ(Acad::eOk, filer.seek(0, AcDb::kSeekFromStart));
    EXPECT_EQ(Acad::eOk, other.dwgInFields(&filer));
    recs = draw(&other);
    ASSERT_EQ(1u, recs.size());
    for (const AcGePoint3d& q : recs[0].points) EXPECT_GE(q.x, 20.0 - 1e-12);
}

}  // namespace

// Drawing looks up the entity's layer and linetype records; that must not count as touching
// records nobody opened, nor fail when a caller holds the layer open for write.
TEST_F(DbEntDrawInDatabase, LayerRecords_AreReadWithoutOpenViolations) {
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    // The line is not added to the database but takes its defaults from it, which gives it a real
    // layer id for the drawing to look up.
    line.setDatabaseDefaults(db.get());
    const AcDbObjectId layerId = line.layerId();
    const int before = acdbAssertViolations();
    EXPECT_EQ(1u, draw(&line).size());
    // Opening the layer for write shuts out an ordinary open for read. The second draw must still
    // find the layer's name, which is checked as "0".
    AcDbObject* layer = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(layer, layerId, AcDb::kForWrite));
    const std::vector<AcGiRecord> recs = draw(&line);
    // Closed before the assertion, because a failing ASSERT leaves the function at once and would
    // leave the layer open.
    layer->close();
    ASSERT_EQ(1u, recs.size());
    EXPECT_EQ(L"0", recs[0].traits.layer);
    EXPECT_EQ(before, acdbAssertViolations());
}
