// The area polygon: the inside test on a table of points and the pick answered from a script.
#include <gtest/gtest.h>

#include "AcEdHost.h"
#include "AreaSelection.h"
#include "EditDriver.h"
#include "arx.h"

namespace {
// Repeats the first vertex at the end, the closed form that the picked polylines also have. It
// needs at least one vertex, since it reads list[0].
AcGePoint3dArray closedList(std::initializer_list<AcGePoint3d> vertices) {
    AcGePoint3dArray list;
    for (const AcGePoint3d& v : vertices) list.append(v);
    list.append(list[0]);
    return list;
}

const AcGePoint3d kP0(0, 0, 0), kP1(10, 0, 0), kP2(10, 10, 0), kP3(0, 10, 0);
}  // namespace

TEST(AreaSelection, InsideTestFollowsTheEdgeRules) {
    const AcGePoint3dArray ccw = closedList({kP0, kP1, kP2, kP3});
    // Two triangles meeting at (5,5): the left one counter-clockwise, the right one clockwise.
    const AcGePoint3dArray eight = closedList({AcGePoint3d(0, 0, 0), AcGePoint3d(10, 10, 0),
                                               AcGePoint3d(10, 0, 0), AcGePoint3d(0, 10, 0)});
    struct Row {
        const char* name;
        const AcGePoint3dArray* boundary;
        AcGePoint3d point;
        bool inside;
    };
    // The border counts as inside, yet a point 0.0001 beyond the right edge is already out, so any
    // tolerance has to be smaller than that. The loops of the eight run in opposite directions and
    // both count as inside, so the result cannot hang on the direction of the vertices. (5, 8)
    // lies between the loops: at x = 5 they meet in the single point (5, 5).
    const Row rows[] = {
        {"the middle", &ccw, {5, 5, 0}, true},
        {"right of it", &ccw, {15, 5, 0}, false},
        {"on the left edge", &ccw, {0, 5, 0}, true},
        {"on the right edge", &ccw, {10, 5, 0}, true},
        {"on the top edge", &ccw, {5, 10, 0}, true},
        {"on the bottom edge", &ccw, {5, 0, 0}, true},
        {"on a vertex", &ccw, {10, 10, 0}, true},
        {"just outside the right edge", &ccw, {10.0001, 5, 0}, false},
        {"on the top edge's line, beyond it", &ccw, {12, 10, 0}, false},
        {"z takes no part", &ccw, {5, 5, 1000}, true},
        {"the left loop of an eight", &eight, {2, 5, 0}, true},
        {"the right loop of an eight", &eight, {8, 5, 0}, true},
        {"above the eight's crossing", &eight, {5, 8, 0}, false},
        {"the eight's crossing itself", &eight, {5, 5, 0}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isInsideBoundary(row.point, *row.boundary), row.inside);
    }
    // An empty boundary contains nothing and must not be indexed.
    EXPECT_FALSE(isInsideBoundary(AcGePoint3d(5, 5, 0), AcGePoint3dArray()));
    AcGePoint3dArray one;
    one.append(kP0);
    EXPECT_FALSE(isInsideBoundary(kP0, one)) << "one vertex has no edge";

    // The rows on the square serve again for the list version: 10 points go in and the 7 inside
    // come out in their original order, the one at z = 1000 among them.
    AcGePoint3dArray points;
    for (const Row& row : rows)
        if (row.boundary == &ccw) points.append(row.point);
    const AcGePoint3dArray inside = pointsInsideBoundary(points, ccw);
    AcGePoint3dArray expected;
    for (const Row& row : rows)
        if (row.boundary == &ccw && row.inside) expected.append(row.point);
    // Lengths have to agree before the loop indexes both lists.
    ASSERT_EQ(inside.length(), expected.length());
    for (int i = 0; i < inside.length(); ++i) EXPECT_EQ(inside[i], expected[i]) << i;
}

TEST(AreaSelection, BoxOfTheVertices) {
    // The limits come from different vertices: -3 from the first, -2 and 7 from the second, 9 from
    // the third.
    const BoundaryBox box = boundaryBox(
        closedList({AcGePoint3d(-3, 4, 0), AcGePoint3d(7, -2, 0), AcGePoint3d(5, 9, 0)}));
    EXPECT_EQ(box.minX, -3);
    EXPECT_EQ(box.minY, -2);
    EXPECT_EQ(box.maxX, 7);
    EXPECT_EQ(box.maxY, 9);
    // With no vertices the starting limits remain, the minimum above the maximum, so such a box
    // contains no point.
    const BoundaryBox none = boundaryBox(AcGePoint3dArray());
    EXPECT_EQ(none.minX, 999999999.0);
    EXPECT_EQ(none.maxY, -999999999.0);
}

namespace {
// A drawing of the host with polylines and other curves to pick.
class AreaPick : public testing::Test {
protected:
    void SetUp() override {
        acedHostSetOutputSink([](const std::string&) {});
        previous = acdbHostApplicationServices()->workingDatabase();
        // Built with a default drawing, so it has a model space to add to, and tied to a document,
        // which the pick needs.
        db = new AcDbDatabase(true, false);
        acdbHostApplicationServices()->setWorkingDatabase(db);
        acedHostActivateDocument(db, L"Area.dwg");
    }
    void TearDown() override {
        // The document goes first, then the previous working database returns, and the drawing is
        // deleted once neither refers to it.
        acedHostCloseDocument(db);
        acdbHostApplicationServices()->setWorkingDatabase(previous);
        delete db;
    }
    AcDbObjectId add(AcDbEntity* entity) {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite));
        AcDbObjectId id;
        EXPECT_EQ(Acad::eOk, ms->appendAcDbEntity(id, entity));
        // Closed here, so callers go on with the id and not with the pointer they passed.
        entity->close();
        ms->close();
        return id;
    }
    // A rectangle polyline with its lower left corner at (x, 0), 10 wide and high.
    void addRectangle(double x, bool closed, bool lastOnFirst) {
        auto* pl = new AcDbPolyline();
        const AcGePoint2d corners[] = {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}};
        for (const AcGePoint2d& c : corners)
            EXPECT_EQ(pl->addVertexAt(pl->numVerts(), c), Acad::eOk);
        // A fifth vertex on top of the first closes the outline by position, whatever the closed
        // flag says.
        if (lastOnFirst) EXPECT_EQ(pl->addVertexAt(pl->numVerts(), corners[0]), Acad::eOk);
        pl->setClosed(closed);
        add(pl);
    }
    std::wstring pick(const std::wstring& answers) {
        // The selection has to run inside a command to take its answers from the script. The
        // command leaves its result in picked, while the text it printed is returned.
        acedHostRegisterCommand(L"AREAPICK", [&] { picked = selectBoundaryPolyline(); });
        return editRun(L"AREAPICK\n" + answers);
    }

    AcDbDatabase* db = nullptr;
    AcDbDatabase* previous = nullptr;
    AcGePoint3dArray picked;
};
}  // namespace

TEST_F(AreaPick, AnswersAsAPersonGivesThem) {
    addRectangle(0, true, false);
    addRectangle(100, false, false);
    addRectangle(200, false, true);
    add(new AcDbLine(AcGePoint3d(0, 50, 0), AcGePoint3d(10, 50, 0)));
    add(new AcDbCircle(AcGePoint3d(50, 50, 0), AcGeVector3d::kZAxis, 5));
    const std::wstring kMissed = L"\nSemmi nincs kivalasztva!\n";
    const std::wstring kNotPolyline = L"\nNem Polyline!\n";
    struct Row {
        const char* name;
        std::wstring answers;
        std::vector<std::wstring> messages;  // in their order
        int vertices;
        double firstX;
    };
    // Four corners and the repeated first one make 5 vertices, for the open rectangle too. If the
    // last vertex already lies on the first, it is still repeated, which gives 6. In the long row
    // (5, 50) hits the line and (55, 50) the circle of radius 5 about (50, 50); each wrong answer
    // leads to another prompt until the polyline is hit.
    const Row rows[] = {
        {"a closed rectangle", L"5,0\n", {}, 5, 0},
        {"an open one", L"105,0\n", {}, 5, 100},
        {"last vertex on the first", L"205,0\n", {}, 6, 200},
        {"a miss, Enter, a line, a circle, then the polyline",
         L"500,500\n\n5,50\n55,50\n5,0\n",
         {kMissed, kMissed, kNotPolyline, kNotPolyline},
         5,
         0},
        {"Escape",
         L"^C\n",
         {L"\nMegszak\u00edtva, export\u00e1l\u00e1s eg\u00e9sz rajzter\u00fcletr\u0151l! ",
          kMissed},
         0,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Emptied so that no vertices from the previous row can pass for this row's result.
        picked.setLogicalLength(0);
        const std::wstring out = pick(row.answers);
        size_t at = 0;
        for (const std::wstring& m : row.messages) {
            const size_t found = out.find(m, at);
            ASSERT_NE(found, std::wstring::npos) << out;
            // The search goes on behind the message just found, so a message listed twice has to
            // be printed twice, and in the listed order.
            at = found + m.size();
        }
        ASSERT_EQ(picked.length(), row.vertices) << out;
        if (row.vertices == 0) continue;
        EXPECT_EQ(picked[0], AcGePoint3d(row.firstX, 0, 0));
        EXPECT_EQ(picked.last(), picked[0]) << "closed by the first vertex";
        EXPECT_TRUE(isInsideBoundary(AcGePoint3d(row.firstX + 5, 5, 0), picked));
        EXPECT_FALSE(isInsideBoundary(AcGePoint3d(row.firstX + 15, 5, 0), picked));
        EXPECT_TRUE(isInsideBoundary(AcGePoint3d(row.firstX + 10, 5, 0), picked)) << "border";
    }
}
