// The six grip glyphs against the recorded world drawing: figures, colours by draw type,
// outlines, and the record's constructors.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "GripAppData.h"
#include "GripRecord.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
const AcGePoint3d P(10, 20, 0);
constexpr double g = 2.0;

AcGePoint3d at(double dx, double dy) { return P + AcGeVector3d(dx, dy, 0); }

AcGiExpected filled(std::vector<AcGePoint3d> points, Adesk::UInt16 color) {
    AcGiExpected e;
    e.kind = AcGiRecord::kPolygon;
    e.points = std::move(points);
    e.colorIndex = color;
    e.fill = kAcGiFillAlways;
    return e;
}
AcGiExpected outlined(std::vector<AcGePoint3d> points, Adesk::UInt16 color) {
    AcGiExpected e = filled(std::move(points), color);
    e.fill = kAcGiFillNever;
    return e;
}

// The arrowhead at P pointing along the angle, as the direction and arrow glyphs draw it.
std::vector<AcGePoint3d> arrowhead(double angle) {
    const AcGeVector3d d(std::cos(angle), std::sin(angle), 0);
    const AcGeVector3d e(-d.y, d.x, 0);
    const AcGePoint3d c = P + d * (0.35 * g);
    return {c + d * (1.7 * g), c + e * g, c - e * g};
}

void setGripVars(short color, short hover, short hot) {
    for (auto [name, value] : {std::pair<const wchar_t*, short>{L"GRIPCOLOR", color},
                               {L"GRIPHOVER", hover},
                               {L"GRIPHOT", hot}}) {
        resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = value;
        ASSERT_EQ(acedSetVar(name, &rb), RTNORM);
    }
}

struct GlyphCase {
    const char* name;
    std::function<void(AcGiWorldDraw*)> draw;
    std::vector<AcGiExpected> expected;
};

void checkCases(const std::vector<GlyphCase>& cases) {
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE(c.name);
        AcGiRecordingWorldDraw draw;
        c.draw(&draw);
        std::string report;
        EXPECT_TRUE(acgiCompareRecords(draw.records(), c.expected, &report, 1e-9)) << report;
    }
}

class GripGlyphTest : public testing::Test {
protected:
    void SetUp() override { setGripVars(150, 11, 12); }
    void TearDown() override { setGripVars(150, 11, 12); }
};
}  // namespace

TEST_F(GripGlyphTest, Plus_ColourByDrawType) {
    const double a = 2.3 * g / 3, h = a / 2, w = 1.5 * a;
    const std::vector<AcGePoint3d> plus = {at(h, h),  at(w, h),   at(w, -h),  at(h, -h),
                                           at(h, -w), at(-h, -w), at(-h, -h), at(-w, -h),
                                           at(-w, h), at(-h, h),  at(-h, w),  at(h, w)};
    std::vector<GlyphCase> cases;
    for (auto [type, color] : {std::pair<int, Adesk::UInt16>{kGripWarm, 92},
                               {kGripHover, 0},
                               {kGripHot, 0},
                               {kGripDragImage, 92}})
        cases.push_back({"plus",
                         [type = type](AcGiWorldDraw* d) { drawGripPlusGlyph(d, type, P, g); },
                         {filled(plus, color)}});
    checkCases(cases);
}

TEST_F(GripGlyphTest, Circle_ColoursFromTheSystemVariables) {
    setGripVars(33, 44, 55);
    auto circle = [](double radius, Adesk::UInt16 color) {
        AcGiExpected e;
        e.kind = AcGiRecord::kCircle;
        e.points = {P};
        e.radius = radius;
        e.colorIndex = color;
        e.fill = kAcGiFillAlways;
        return e;
    };
    checkCases({
        {"warm: GRIPCOLOR",
         [](AcGiWorldDraw* d) { drawGripCircleGlyph(d, kGripWarm, P, g); },
         {circle(g, 33)}},
        {"hover: GRIPHOVER",
         [](AcGiWorldDraw* d) { drawGripCircleGlyph(d, kGripHover, P, g); },
         {circle(g, 44)}},
        {"hot: GRIPHOT",
         [](AcGiWorldDraw* d) { drawGripCircleGlyph(d, kGripHot, P, g); },
         {circle(g, 55)}},
        {"half size",
         [](AcGiWorldDraw* d) { drawGripCircleGlyph(d, kGripWarm, P, g / 2); },
         {circle(g / 2, 33)}},
    });
    // Read at every drawing, not once.
    setGripVars(66, 44, 55);
    checkCases({{"changed GRIPCOLOR",
                 [](AcGiWorldDraw* d) { drawGripCircleGlyph(d, kGripWarm, P, g); },
                 {circle(g, 66)}}});
}

TEST_F(GripGlyphTest, TrianglesAndEdit_OutlinedInNine) {
    const double s = 2.3 * g;
    const std::vector<AcGePoint3d> left = {at(0, -0.5 * s), at(0, 0.5 * s), at(-0.7 * s, 0)};
    const std::vector<AcGePoint3d> right = {at(0.7 * s, -0.5 * s), at(0.7 * s, 0.5 * s), P};
    const std::vector<AcGePoint3d> bar = {at(-0.2 * s, -0.5 * s), at(-0.5 * s, -0.5 * s),
                                          at(-0.5 * s, 0.5 * s), at(-0.2 * s, 0.5 * s)};
    const std::vector<AcGePoint3d> pointer = {at(0, -0.5 * s), at(0, 0.5 * s), at(0.7 * s, 0)};
    checkCases({
        {"triangles warm",
         [](AcGiWorldDraw* d) { drawGripTriangleGlyph(d, kGripWarm, P, g); },
         {filled(left, 1), outlined(left, 9), filled(right, 1), outlined(right, 9)}},
        {"triangles hot",
         [](AcGiWorldDraw* d) { drawGripTriangleGlyph(d, kGripHot, P, g); },
         {filled(left, 0), outlined(left, 9), filled(right, 0), outlined(right, 9)}},
        {"edit warm",
         [](AcGiWorldDraw* d) { drawGripEditGlyph(d, kGripWarm, P, g); },
         {filled(bar, 1), outlined(bar, 9), filled(pointer, 1), outlined(pointer, 9)}},
        {"edit hover",
         [](AcGiWorldDraw* d) { drawGripEditGlyph(d, kGripHover, P, g); },
         {filled(bar, 0), outlined(bar, 9), filled(pointer, 0), outlined(pointer, 9)}},
        {"edit drag image",
         [](AcGiWorldDraw* d) { drawGripEditGlyph(d, kGripDragImage, P, g); },
         {filled(bar, 1), outlined(bar, 9), filled(pointer, 1), outlined(pointer, 9)}},
    });
}

TEST_F(GripGlyphTest, DirectionAndArrow_OutlinedWhenWarmOnly) {
    const double deg = kPi / 180;
    // With (0,-1,0), as a block's rotation grip passes it: heads at 190.8 and -10.8 degrees.
    const auto left = arrowhead(190.8 * deg), right = arrowhead(-10.8 * deg);
    const auto down = arrowhead(-90 * deg), up = arrowhead(90 * deg);
    const AcGeVector3d south(0, -3, 0);  // not a unit vector: normalised
    checkCases({
        {"direction warm",
         [&](AcGiWorldDraw* d) { drawGripDirectionGlyph(d, kGripWarm, P, south, g); },
         {filled(left, 150), outlined(left, 8), filled(right, 150), outlined(right, 8)}},
        {"direction hover",
         [&](AcGiWorldDraw* d) { drawGripDirectionGlyph(d, kGripHover, P, south, g); },
         {filled(left, 11), filled(right, 11)}},
        {"direction drag image",
         [&](AcGiWorldDraw* d) { drawGripDirectionGlyph(d, kGripDragImage, P, south, g); },
         {filled(left, 150), filled(right, 150)}},
        {"arrow warm: -vector first",
         [&](AcGiWorldDraw* d) { drawGripArrowGlyph(d, kGripWarm, P, south, g); },
         {filled(up, 150), outlined(up, 8), filled(down, 150), outlined(down, 8)}},
        {"arrow hot",
         [&](AcGiWorldDraw* d) { drawGripArrowGlyph(d, kGripHot, P, south, g); },
         {filled(up, 12), filled(down, 12)}},
        {"zero vector draws nothing (D6)",
         [&](AcGiWorldDraw* d) {
             drawGripArrowGlyph(d, kGripWarm, P, AcGeVector3d::kIdentity, g);
             drawGripDirectionGlyph(d, kGripWarm, P, AcGeVector3d::kIdentity, g);
         },
         {}},
    });
}

TEST(GripAppDataRecord, Constructors_FillWhatIsNotGiven) {
    const AcGePoint3d p(1, 2, 3);
    const AcGeVector3d v(0, 1, 0);
    struct Row {
        const char* name;
        GripAppData data;
        AcGePoint3d point;
        AcGeVector3d vector;
        int index;
    } rows[] = {
        {"all four", GripAppData(L"grip1", p, v, 4), p, v, 4},
        {"point", GripAppData(L"grip1", p), AcGePoint3d::kOrigin, AcGeVector3d::kIdentity, -1},
        {"vector", GripAppData(L"grip1", v), AcGePoint3d::kOrigin, v, -1},
        {"index", GripAppData(L"grip1", 7), AcGePoint3d::kOrigin, AcGeVector3d::kIdentity, 7},
        {"name only", GripAppData(L"grip1"), AcGePoint3d::kOrigin, AcGeVector3d::kIdentity, -1},
    };
    rows[1].point = p;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.data.m_name.str(), L"grip1");
        EXPECT_EQ(row.data.m_point, row.point);
        EXPECT_EQ(row.data.m_vector, row.vector);
        EXPECT_EQ(row.data.m_index, row.index);
    }
}

namespace {
bool drawEditGrip(AcDbGripData* grip, AcGiWorldDraw* draw, const AcDbObjectId&,
                  AcDbGripOperations::DrawType type, AcGePoint3d*, double size) {
    drawGripEditGlyph(draw, type, grip->gripPoint(), size);
    return true;
}
}  // namespace

TEST(GripRecordBinding, RecordCarriesItsDataAndDrawsThroughTheCallback) {
    AcDbGripDataPtrArray grips;
    grips.append(new GripRecord(P, new GripAppData(L"gripTables", 2)));
    grips.append(new GripRecord(P, nullptr));
    grips[0]->setWorldDraw(&drawEditGrip);

    const GripAppData* data = gripAppDataOf(grips[0]);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_name.str(), L"gripTables");
    EXPECT_EQ(data->m_index, 2);
    EXPECT_EQ(gripAppDataOf(grips[1]), nullptr);
    EXPECT_EQ(gripAppDataOf(nullptr), nullptr);

    AcDbVoidPtrArray appData;
    appData.append(grips[0]->appData());
    EXPECT_EQ(gripAppDataAt(appData, 0), data);
    EXPECT_EQ(gripAppDataAt(appData, 1), nullptr);
    EXPECT_EQ(gripAppDataAt(appData, -1), nullptr);

    AcGiRecordingWorldDraw draw;
    EXPECT_TRUE(grips[0]->worldDraw()(grips[0], &draw, AcDbObjectId(), AcDbGripOperations::kHotGrip,
                                      nullptr, g));
    ASSERT_EQ(draw.records().size(), 4u);
    EXPECT_EQ(draw.records()[0].traits.color.colorIndex(), 0);

    // The editor deletes its grip records through the base class; each frees its own data.
    for (int i = 0; i < grips.length(); ++i) delete grips[i];
}
