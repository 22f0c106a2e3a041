// The six grip glyphs: filled polygons or a circle in the glyph colour, some outlined.
#include "GripAppData.h"

#include <cmath>

namespace {
// Draws grip markers by working out shapes from the grip point and a size g, then sending them to
// the draw's traits and geometry. The polygon glyphs go through fill and outline; the circle sets
// its traits itself. The two vector glyphs first get a unit direction from directionOf and then
// place arrowheads with it, so they stop early on a zero vector. Colours come either from the
// editor's grip variables or from fixed numbers, chosen by draw type. Nothing is remembered
// between calls, and the traits keep the last colour and fill type set.
constexpr double kPi = 3.14159265358979323846;
constexpr Adesk::UInt16 kHoverOrHotColor = 0;
constexpr Adesk::UInt16 kPlusColor = 92;
constexpr Adesk::UInt16 kRedColor = 1;
constexpr Adesk::UInt16 kDarkOutline = 9;
constexpr Adesk::UInt16 kArrowOutline = 8;
// 0.56 pi is 100.8 degrees. Applied to the reversed vector in both senses, it puts the two heads
// 79.2 degrees either side of the vector, so both lean slightly forward.
constexpr double kDirectionTurn = 0.56 * kPi;

const AcGeVector3d kX(1, 0, 0);
const AcGeVector3d kY(0, 1, 0);

// Falls back to colour 7 when the variable can't be read or doesn't hold a short, so callers need
// no error path.
Adesk::UInt16 sysVarColor(const wchar_t* name) {
    resbuf value{};
    if (acedGetVar(name, &value) != RTNORM || value.restype != RTSHORT) return 7;
    return static_cast<Adesk::UInt16>(value.resval.rint);
}

// GRIPHOVER, GRIPHOT or GRIPCOLOR, read at every drawing.
Adesk::UInt16 gripVarColor(int drawType) {
    if (drawType == kGripHover) return sysVarColor(L"GRIPHOVER");
    if (drawType == kGripHot) return sysVarColor(L"GRIPHOT");
    return sysVarColor(L"GRIPCOLOR");
}

// Hover and hot share one colour here; warm grips and drag images both keep the glyph's own
// colour.
Adesk::UInt16 fixedColor(int drawType, Adesk::UInt16 atRest) {
    return drawType == kGripHover || drawType == kGripHot ? kHoverOrHotColor : atRest;
}

// The traits apply to geometry drawn after them, so they must be set before the polygon call.
void fill(AcGiWorldDraw* draw, Adesk::UInt16 color, int n, const AcGePoint3d* points) {
    draw->subEntityTraits().setColor(color);
    draw->subEntityTraits().setFillType(kAcGiFillAlways);
    draw->geometry().polygon(n, points);
}

// The fill type has to be reset: after fill it is still kAcGiFillAlways, and the outline colour
// would cover the whole shape. Call it after fill so that the edge lies on top.
void outline(AcGiWorldDraw* draw, Adesk::UInt16 color, int n, const AcGePoint3d* points) {
    draw->subEntityTraits().setColor(color);
    draw->subEntityTraits().setFillType(kAcGiFillNever);
    draw->geometry().polygon(n, points);
}

// An arrowhead standing 0.35 g from the point along d, 1.7 g long and 2 g wide.
void arrowhead(AcGiWorldDraw* draw, int drawType, const AcGePoint3d& p, const AcGeVector3d& d,
               double g, Adesk::UInt16 color) {
    // d must be of unit length, or the head is stretched. With p at the origin, d = (1, 0) and g =
    // 1, the base is at x = 0.35 with corners at y = 1 and y = -1, and the tip is at x = 2.05.
    const AcGePoint3d c = p + d * (0.35 * g);
    // rotateBy turns the vector it is called on, hence the copy of d.
    const AcGeVector3d e = AcGeVector3d(d).rotateBy(kPi / 2, AcGeVector3d::kZAxis);
    const AcGePoint3d triangle[3] = {c + d * (1.7 * g), c + e * g, c - e * g};
    fill(draw, color, 3, triangle);
    if (drawType == kGripWarm) outline(draw, kArrowOutline, 3, triangle);
}

// On a zero vector the output is left untouched, so callers must test the result before using it.
bool directionOf(const AcGeVector3d& vector, AcGeVector3d* unit) {
    if (vector.isZeroLength()) return false;
    *unit = vector.normal();
    return true;
}
}  // namespace

void drawGripPlusGlyph(AcGiWorldDraw* draw, int drawType, AcGePoint3d p, double g) {
    // The plus is three squares of side a across, 2.3 g in total. For g = 3, a is 2.3, h is 1.15
    // and w is 3.45, which gives a span of 6.9.
    const double a = 2.3 * g / 3.0;
    const double h = a / 2, w = 3 * a / 2;
    // The corners run clockwise round the outline from the inner upper right one; another order
    // would make the edges cross.
    const AcGePoint3d plus[12] = {
        p + AcGeVector3d(h, h, 0),   p + AcGeVector3d(w, h, 0),   p + AcGeVector3d(w, -h, 0),
        p + AcGeVector3d(h, -h, 0),  p + AcGeVector3d(h, -w, 0),  p + AcGeVector3d(-h, -w, 0),
        p + AcGeVector3d(-h, -h, 0), p + AcGeVector3d(-w, -h, 0), p + AcGeVector3d(-w, h, 0),
        p + AcGeVector3d(-h, h, 0),  p + AcGeVector3d(-h, w, 0),  p + AcGeVector3d(h, w, 0)};
    fill(draw, fixedColor(drawType, kPlusColor), 12, plus);
}

void drawGripCircleGlyph(AcGiWorldDraw* draw, int drawType, AcGePoint3d p, double g) {
    // Unlike the plus, the circle follows the user's grip colours; a drag image gets GRIPCOLOR
    // like a warm grip.
    draw->subEntityTraits().setColor(gripVarColor(drawType));
    draw->subEntityTraits().setFillType(kAcGiFillAlways);
    draw->geometry().circle(p, g, AcGeVector3d::kZAxis);
}

void drawGripTriangleGlyph(AcGiWorldDraw* draw, int drawType, AcGePoint3d p, double g) {
    const double s = 2.3 * g;
    const Adesk::UInt16 color = fixedColor(drawType, kRedColor);
    // Both triangles point to negative X and meet at p. For g = 1, s is 2.3: the first has its
    // upright edge at x = 0 and its tip at x = -1.61, the second its edge at x = 1.61 and its tip
    // at p.
    const AcGePoint3d first[3] = {p - kY * (0.5 * s), p + kY * (0.5 * s), p - kX * (0.7 * s)};
    const AcGePoint3d second[3] = {p + kX * (0.7 * s) - kY * (0.5 * s),
                                   p + kX * (0.7 * s) + kY * (0.5 * s), p};
    fill(draw, color, 3, first);
    outline(draw, kDarkOutline, 3, first);
    fill(draw, color, 3, second);
    outline(draw, kDarkOutline, 3, second);
}

void drawGripDirectionGlyph(AcGiWorldDraw* draw, int drawType, AcGePoint3d p, AcGeVector3d vector,
                            double g) {
    AcGeVector3d u;
    if (!directionOf(vector, &u)) return;
    const Adesk::UInt16 color = gripVarColor(drawType);
    // For a vector along X, -u stands at 180 degrees, so the heads point to 280.8 and 79.2
    // degrees.
    for (double turn : {kDirectionTurn, -kDirectionTurn})
        arrowhead(draw, drawType, p, (-u).rotateBy(turn, AcGeVector3d::kZAxis), g, color);
}

void drawGripArrowGlyph(AcGiWorldDraw* draw, int drawType, AcGePoint3d p, AcGeVector3d vector,
                        double g) {
    AcGeVector3d u;
    if (!directionOf(vector, &u)) return;
    const Adesk::UInt16 color = gripVarColor(drawType);
    // The two heads point away from each other with 0.7 g free between their bases, 4.1 g from tip
    // to tip.
    arrowhead(draw, drawType, p, -u, g, color);
    arrowhead(draw, drawType, p, u, g, color);
}

void drawGripEditGlyph(AcGiWorldDraw* draw, int drawType, AcGePoint3d p, double g) {
    const double s = 2.3 * g;
    const Adesk::UInt16 color = fixedColor(drawType, kRedColor);
    // For g = 1 the bar spans x = -1.15 to -0.46 and the triangle x = 0 to 1.61, both 2.3 high,
    // which leaves a gap of 0.46 between them.
    const AcGePoint3d bar[4] = {
        p - kX * (0.2 * s) - kY * (0.5 * s), p - kX * (0.5 * s) - kY * (0.5 * s),
        p - kX * (0.5 * s) + kY * (0.5 * s), p - kX * (0.2 * s) + kY * (0.5 * s)};
    const AcGePoint3d triangle[3] = {p - kY * (0.5 * s), p + kY * (0.5 * s), p + kX * (0.7 * s)};
    fill(draw, color, 4, bar);
    outline(draw, kDarkOutline, 4, bar);
    fill(draw, color, 3, triangle);
    outline(draw, kDarkOutline, 3, triangle);
}
