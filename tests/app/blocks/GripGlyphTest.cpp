// The six grip glyphs against the recorded world drawing: figures, colours by draw type,
// outlines, and the record's constructors.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "GripAppData.h"
#include "GripRecord.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// Figures are built around P with size g. P lies off the origin, so a glyph drawn at (0, 0)
// instead of at its grip point would miss every expected coordinate.
const AcGePoint3d P(10, 20, 0);
constexpr double g = 2.0;

AcGePoint3d at(double dx, double dy) { return P + AcGeVector3d(dx, dy, 0); }

// Colour and fill are both set here because EveryGlyph_EveryDrawType dereferences them on the last
// expected record to check the traits left behind.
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
    // d is the unit direction and e is d turned 90 degrees counterclockwise. The base centre c
    // lies 0.35 g beyond P and the tip 1.7 g beyond c. With g = 2 and angle 0 the points are the
    // tip (14.1, 20), then (10.7, 22) and (10.7, 18). The tip comes first, then the corner on the
    // side of e.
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
        // A failed assertion returns from this helper, not from the test that called it, and
        // leaves the later variables of the list unset.
        ASSERT_EQ(acedSetVar(name, &rb), RTNORM);
    }
}

// One drawing and the records it has to leave, in drawing order. An empty expected list states
// that nothing is drawn.
struct GlyphCase {
    const char* name;
    std::function<void(AcGiWorldDraw*)> draw;
    std::vector<AcGiExpected> expected;
};

void checkCases(const std::vector<GlyphCase>& cases) {
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so the records of one case do not run into the next.
        AcGiRecordingWorldDraw draw;
        c.draw(&draw);
        std::string report;
        // The expected points come from cosines and products that may round differently from the
        // glyph's own arithmetic, hence the tolerance of 1e-9.
        EXPECT_TRUE(acgiCompareRecords(draw.records(), c.expected, &report, 1e-9)) << report;
    }
}

// Three different values, none of them a fixed glyph or outline colour of the tables below (0, 1,
// 8, 9, 92), so a colour taken from the wrong source shows up.
constexpr short kVarColor = 150, kVarHover = 11, kVarHot = 12;

class GripGlyphTest : public testing::Test {
protected:
    void SetUp() override { setGripVars(kVarColor, kVarHover, kVarHot); }
    // A test may change the variables, as the circle test does with 66, 77 and 88. They are put
    // back here so that the change does not reach later tests.
    void TearDown() override { setGripVars(kVarColor, kVarHover, kVarHot); }
};

// kNineAlways adds an outline in colour 9 after each filled figure in all four draw types.
// kEightWhenWarm adds one in colour 8 for kGripWarm alone, so a two-figure glyph leaves four
// records when warm and two otherwise.
enum class Outline { kNone, kNineAlways, kEightWhenWarm };
struct GlyphRow {
    const char* name;
    std::function<void(AcGiWorldDraw*, int type)> draw;
    std::vector<std::vector<AcGePoint3d>> figures;  // none: the circle of radius g
    // Indexed directly by the draw type, so the order must follow the values from kGripWarm to
    // kGripDragImage.
    Adesk::UInt16 color[4];                         // by draw type: warm, hover, hot, drag
    Outline outline;
};
}  // namespace

// Every glyph in every draw type: figures in order, each filled in the glyph colour, then
// outlined where the glyph has an outline; the last colour and fill stay set.
TEST_F(GripGlyphTest, EveryGlyph_EveryDrawType) {
    // With g = 2: a = 1.533 is the width of an arm of the plus, h = 0.767 half of that, w = 2.3
    // the reach from P to the end of an arm, and s = 4.6 the height of the triangle and edit
    // figures. The plus is 2w = 4.6 across, the same as s.
    const double a = 2.3 * g / 3, h = a / 2, w = 1.5 * a, s = 2.3 * g;
    // The twelve corners run clockwise from the inner corner at the upper right.
    const std::vector<AcGePoint3d> plus = {at(h, h),  at(w, h),   at(w, -h),  at(h, -h),
                                           at(h, -w), at(-h, -w), at(-h, -h), at(-w, -h),
                                           at(-w, h), at(-h, h),  at(-h, w),  at(h, w)};
    // Both triangles point towards -X and meet at P: this one has its base through P and its tip
    // 0.7 s = 3.22 to the left, the next one has its tip at P and its base 3.22 to the right.
    const std::vector<AcGePoint3d> left = {at(0, -0.5 * s), at(0, 0.5 * s), at(-0.7 * s, 0)};
    const std::vector<AcGePoint3d> right = {at(0.7 * s, -0.5 * s), at(0.7 * s, 0.5 * s), P};
    // The bar is 0.3 s = 1.38 wide and ends 0.2 s = 0.92 left of P, where the base of the pointer
    // stands. That gap keeps the two figures apart.
    const std::vector<AcGePoint3d> bar = {at(-0.2 * s, -0.5 * s), at(-0.5 * s, -0.5 * s),
                                          at(-0.5 * s, 0.5 * s), at(-0.2 * s, 0.5 * s)};
    const std::vector<AcGePoint3d> pointer = {at(0, -0.5 * s), at(0, 0.5 * s), at(0.7 * s, 0)};
    const double deg = kPi / 180;
    // With (0,-1,0), as a block's rotation grip passes it: heads at 190.8 and -10.8 degrees,
    // left and right of the point. Not a unit vector: it is normalised.
    const AcGeVector3d south(0, -3, 0);
    // Plus, triangles and edit have fixed colours; circle, direction and arrow take theirs from
    // the grip variables, and a drag image is coloured like a warm grip. The direction heads are
    // the reversed vector turned by +100.8 and then -100.8 degrees: south reversed is 90, which
    // gives 190.8 and -10.8.
    const GlyphRow rows[] = {
        {"plus",
         [](AcGiWorldDraw* d, int t) { drawGripPlusGlyph(d, t, P, g); },
         {plus},
         {92, 0, 0, 92},
         Outline::kNone},
        {"circle",
         [](AcGiWorldDraw* d, int t) { drawGripCircleGlyph(d, t, P, g); },
         {},
         {kVarColor, kVarHover, kVarHot, kVarColor},
         Outline::kNone},
        {"triangles",
         [](AcGiWorldDraw* d, int t) { drawGripTriangleGlyph(d, t, P, g); },
         {left, right},
         {1, 0, 0, 1},
         Outline::kNineAlways},
        {"direction",
         [&](AcGiWorldDraw* d, int t) { drawGripDirectionGlyph(d, t, P, south, g); },
         {arrowhead(190.8 * deg), arrowhead(-10.8 * deg)},
         {kVarColor, kVarHover, kVarHot, kVarColor},
         Outline::kEightWhenWarm},
        {"arrow, -vector first",
         [&](AcGiWorldDraw* d, int t) { drawGripArrowGlyph(d, t, P, south, g); },
         {arrowhead(90 * deg), arrowhead(-90 * deg)},
         {kVarColor, kVarHover, kVarHot, kVarColor},
         Outline::kEightWhenWarm},
        {"edit",
         [](AcGiWorldDraw* d, int t) { drawGripEditGlyph(d, t, P, g); },
         {bar, pointer},
         {1, 0, 0, 1},
         Outline::kNineAlways},
    };
    const char* const typeNames[4] = {"warm", "hover", "hot", "drag image"};
    for (const GlyphRow& row : rows) {
        for (int type = kGripWarm; type <= kGripDragImage; ++type) {
            SCOPED_TRACE(std::string(row.name) + ", " + typeNames[type]);
            std::vector<AcGiExpected> expected;
            // A row without figures stands for the circle, which is one record with a centre and a
            // radius instead of a polygon.
            if (row.figures.empty()) {
                AcGiExpected circle;
                circle.kind = AcGiRecord::kCircle;
                circle.points = {P};
                circle.radius = g;
                circle.colorIndex = row.color[type];
                circle.fill = kAcGiFillAlways;
                expected.push_back(circle);
            }
            // Fill and outline alternate figure by figure. Warm triangles give left filled, left
            // outlined, right filled, right outlined, not both fills first.
            for (const auto& figure : row.figures) {
                expected.push_back(filled(figure, row.color[type]));
                if (row.outline == Outline::kNineAlways) expected.push_back(outlined(figure, 9));
                if (row.outline == Outline::kEightWhenWarm && type == kGripWarm)
                    expected.push_back(outlined(figure, 8));
            }
            AcGiRecordingWorldDraw draw;
            row.draw(&draw, type);
            std::string report;
            EXPECT_TRUE(acgiCompareRecords(draw.records(), expected, &report, 1e-9)) << report;
            // A warm direction glyph ends with colour 8 and no fill, a hot one with the glyph
            // colour and fill. back() is valid because each row expects at least one record.
            EXPECT_EQ(draw.subEntityTraits().color(), *expected.back().colorIndex);
            EXPECT_EQ(draw.subEntityTraits().fillType(), *expected.back().fill);
        }
    }
}

TEST_F(GripGlyphTest, Circle_HalfSizeAndVariablesReadAtEveryDrawing) {
    auto circle = [](double radius, Adesk::UInt16 color) {
        AcGiExpected e;
        e.kind = AcGiRecord::kCircle;
        e.points = {P};
        e.radius = radius;
        e.colorIndex = color;
        return e;
    };
    // A crossing stripe grip draws it at half the grip size.
    checkCases({{"half size",
                 [](AcGiWorldDraw* d) { drawGripCircleGlyph(d, kGripWarm, P, g / 2); },
                 {circle(g / 2, kVarColor)}}});
    // The circle has already been drawn with the fixture's values, so a colour kept from an
    // earlier drawing would give 150 here instead of 66.
    setGripVars(66, 77, 88);
    checkCases({
        {"changed GRIPCOLOR",
         [](AcGiWorldDraw* d) { drawGripCircleGlyph(d, kGripWarm, P, g); },
         {circle(g, 66)}},
        {"changed GRIPHOVER",
         [](AcGiWorldDraw* d) { drawGripCircleGlyph(d, kGripHover, P, g); },
         {circle(g, 77)}},
        {"changed GRIPHOT",
         [](AcGiWorldDraw* d) { drawGripArrowGlyph(d, kGripHot, P, AcGeVector3d(1, 0, 0), g); },
         {filled(arrowhead(kPi), 88), filled(arrowhead(0), 88)}},
    });
}

TEST_F(GripGlyphTest, DirectionOfAnotherVector_HeadsAlmostAcrossIt) {
    // Each head points 79.2 degrees away from +u: for +X at +-79.2 degrees, +100.8 turn first.
    const AcGeVector3d east(1, 0, 0);
    const double deg = kPi / 180;
    checkCases({{"direction along +X",
                 [&](AcGiWorldDraw* d) { drawGripDirectionGlyph(d, kGripHot, P, east, g); },
                 {filled(arrowhead(-79.2 * deg), kVarHot), filled(arrowhead(79.2 * deg), kVarHot)}},
                {"zero vector draws nothing",
                 [&](AcGiWorldDraw* d) {
                     // Both glyphs draw into the same recorder, so the empty expectation covers
                     // them together. A zero vector has no direction to normalise.
                     drawGripArrowGlyph(d, kGripWarm, P, AcGeVector3d::kIdentity, g);
                     drawGripDirectionGlyph(d, kGripWarm, P, AcGeVector3d::kIdentity, g);
                 },
                 {}}});
}

// What a constructor is not given becomes the origin, the zero vector or index -1.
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
    // The table holds the origin for the "point" row, and this puts in the point its constructor
    // was given. The index relies on that row staying second.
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
// Takes the position from the grip itself and the draw type and size from the caller, so the
// record needs no glyph data of its own.
bool drawEditGrip(AcDbGripData* grip, AcGiWorldDraw* draw, const AcDbObjectId&,
                  AcDbGripOperations::DrawType type, AcGePoint3d*, double size) {
    drawGripEditGlyph(draw, type, grip->gripPoint(), size);
    return true;
}
}  // namespace

TEST(GripRecordBinding, RecordCarriesItsDataAndDrawsThroughTheCallback) {
    AcDbGripDataPtrArray grips;
    grips.append(new GripRecord(P, new GripAppData(L"gripTables", 2)));
    // A record may carry no data; gripAppDataOf then gives null, as it does for a null grip.
    grips.append(new GripRecord(P, nullptr));
    grips[0]->setWorldDraw(&drawEditGrip);

    const GripAppData* data = gripAppDataOf(grips[0]);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_name.str(), L"gripTables");
    EXPECT_EQ(data->m_index, 2);
    EXPECT_EQ(gripAppDataOf(grips[1]), nullptr);
    EXPECT_EQ(gripAppDataOf(nullptr), nullptr);

    // The array holds the bare pointer while the record stays its owner. It has one entry, so
    // index 1 is past the end and -1 before the start, and both give null.
    AcDbVoidPtrArray appData;
    appData.append(grips[0]->appData());
    EXPECT_EQ(gripAppDataAt(appData, 0), data);
    EXPECT_EQ(gripAppDataAt(appData, 1), nullptr);
    EXPECT_EQ(gripAppDataAt(appData, -1), nullptr);

    AcGiRecordingWorldDraw draw;
    EXPECT_TRUE(grips[0]->worldDraw()(grips[0], &draw, AcDbObjectId(), AcDbGripOperations::kHotGrip,
                                      nullptr, g));
    // Bar and pointer, each filled and then outlined, make four records. The first is the bar's
    // fill, in colour 0 because the grip is hot.
    ASSERT_EQ(draw.records().size(), 4u);
    EXPECT_EQ(draw.records()[0].traits.color.colorIndex(), 0);

    // The editor deletes its grip records through the base class; each frees its own data.
    for (int i = 0; i < grips.length(); ++i) delete grips[i];
}
