// Recorded primitives drawn with GDI: the same shapes, colours, fills and weights as the SVG
// pictures of a drawing, mapped onto a device by the view's matrix.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "AcGsManager.h"

namespace {

// Turns a list of recorded primitives into GDI calls on a device context. acgsDrawRecords walks
// the records in order, so later ones paint over earlier ones; Mapper carries world points to
// pixels, roundPoints first flattens circles and arcs into world points, and drawPoints or
// drawText puts the result on the device. drawPoints relies on the pen, brush and text colour that
// the loop has already selected. The context's state is saved before the loop and restored after
// it.
constexpr double kPi = 3.14159265358979323846;
// Capital height of common sans-serif faces, as a fraction of the em (as the SVG pictures).
constexpr double kCapHeight = 0.72;

// Keeps a reference to the matrix, so it must not outlive it. The matrix gives y upwards from the
// bottom edge while GDI counts rows down from the top, hence height - y: with height 600, a device
// y of 100 lands on row 500.
struct Mapper {
    const AcGeMatrix3d& m;
    int height;
    POINT operator()(const AcGePoint3d& p) const {
        AcGePoint3d d = p;
        d.transformBy(m);
        return POINT{static_cast<LONG>(std::lround(clampCoord(d.x))),
                     static_cast<LONG>(std::lround(clampCoord(height - d.y)))};
    }
    // GDI takes 27-bit coordinates; far points are drawn towards the same direction.
    static double clampCoord(double v) {
        // NaN and infinity must go before lround, which has no defined result for them.
        if (!std::isfinite(v)) return 0;
        return std::max(-1.0e7, std::min(1.0e7, v));
    }
};

// One pixel for each 25 units of line weight, rounded and at least 1: 60 gives 2, while 25 and
// anything below it, negative values included, give 1.
int penWidth(const AcGiRecord& r) {
    const int lw = r.traits.lineWeight;
    return lw > 25 ? static_cast<int>(std::lround(lw / 25.0)) : 1;
}

// shownRgb has red in its high byte and COLORREF has it in the low one, so the bytes are taken
// apart and put together again: 0xFF8000 becomes 0x0080FF.
COLORREF colour(const AcGiRecord& r) {
    const Adesk::UInt32 c = r.traits.shownRgb;
    return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// Points of a circle or arc in world coordinates, so that any view direction maps them.
std::vector<AcGePoint3d> roundPoints(const AcGiRecord& r, double pixelsPerUnit) {
    std::vector<AcGePoint3d> pts;
    if (r.points.empty()) return pts;
    const bool full = r.kind == AcGiRecord::kCircle || std::fabs(r.sweepAngle) >= 2 * kPi - 1e-12;
    const double sweep = full ? 2 * kPi : r.sweepAngle;
    // A circle looks the same from any starting point, so any vector perpendicular to its normal
    // will do; an arc must begin at its own start vector.
    AcGeVector3d start = r.kind == AcGiRecord::kCircle ? r.normal.perpVector() : r.startVector;
    if (start.isZeroLength()) start = AcGeVector3d::kXAxis;
    start = start.normal() * std::fabs(r.radius);
    const AcGeVector3d axis = r.normal.isZeroLength() ? AcGeVector3d::kZAxis : r.normal;
    const double pixels = std::fabs(r.radius) * pixelsPerUnit * std::fabs(sweep);
    // One chord for about every 3 pixels of arc length, held between 8 and 720. A full circle of
    // radius 10 at 5 pixels per unit is 314 pixels long and gets 104 chords.
    const int steps = std::max(8, std::min(720, static_cast<int>(pixels / 3)));
    // Both ends are included, so there are steps + 1 points. Each point is turned from the start
    // vector, not from the previous point, so rounding does not add up.
    for (int i = 0; i <= steps; ++i) {
        AcGeVector3d v = start;
        v.rotateBy(sweep * i / steps, axis);
        pts.push_back(r.points[0] + v);
    }
    // With the centre as the last point, closing the outline draws both radii of the sector.
    if (!full && r.arcType == kAcGiArcSector) pts.push_back(r.points[0]);
    return pts;
}

// Filled wins over closed, because Polygon closes the outline itself and paints both border and
// inside. Polyline leaves the outline open, so a closed ring repeats its first point. Two points
// are drawn as a plain line whatever the flags say.
void drawPoints(HDC dc, const std::vector<POINT>& pts, bool closed, bool filled) {
    if (pts.empty()) return;
    if (filled && pts.size() >= 3) {
        ::Polygon(dc, pts.data(), static_cast<int>(pts.size()));
    } else if (closed && pts.size() >= 3) {
        std::vector<POINT> ring = pts;
        ring.push_back(pts.front());
        ::Polyline(dc, ring.data(), static_cast<int>(ring.size()));
    } else if (pts.size() == 1) {
        ::SetPixel(dc, pts[0].x, pts[0].y, ::GetTextColor(dc));
    } else {
        ::Polyline(dc, pts.data(), static_cast<int>(pts.size()));
    }
}

void drawText(HDC dc, const AcGiRecord& r, const Mapper& map, double pixelsPerUnit) {
    if (r.points.empty() || r.text.empty()) return;
    // The record's height is taken as the capital height, and the font needs the em: height 7.2 at
    // 10 pixels per unit gives an em of 100 pixels.
    const double em = r.height / kCapHeight * pixelsPerUnit;
    // Written with a negation so that NaN is turned away too.
    if (!(em >= 1.0) || em > 4000) return;
    const POINT p = map(r.points[0]);
    const POINT q = map(r.points[0] + r.direction.normal());
    // The baseline is measured after mapping, so a turned camera turns the text as well. Rows grow
    // downwards but GDI angles run anticlockwise, hence the minus sign.
    const double angle = std::atan2(-(q.y - p.y), q.x - p.x);
    LOGFONTW lf{};
    // A negative height asks GDI for the em height instead of the cell height. The angles below
    // are in tenths of a degree: a quarter turn is 900.
    lf.lfHeight = -static_cast<LONG>(std::lround(em));
    lf.lfEscapement = lf.lfOrientation = static_cast<LONG>(std::lround(angle * 1800 / kPi));
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    wcscpy(lf.lfFaceName, L"Arial");
    HFONT font = ::CreateFontIndirectW(&lf);
    HGDIOBJ old = ::SelectObject(dc, font);
    // lfWidth is an absolute width, so the font is made once at its natural width, measured, and
    // made again: an average of 20 with factor 0.8 gives 16. The result is kept at 1 or more
    // because 0 means the natural width.
    if (r.widthFactor > 0 && std::fabs(r.widthFactor - 1.0) > 1e-6) {
        TEXTMETRICW tm{};
        ::GetTextMetricsW(dc, &tm);
        lf.lfWidth = std::max<LONG>(1, std::lround(tm.tmAveCharWidth * r.widthFactor));
        ::SelectObject(dc, old);
        ::DeleteObject(font);
        font = ::CreateFontIndirectW(&lf);
        old = ::SelectObject(dc, font);
    }
    ::SetTextColor(dc, colour(r));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    ::TextOutW(dc, p.x, p.y, r.text.c_str(), static_cast<int>(r.text.size()));
    ::SelectObject(dc, old);
    ::DeleteObject(font);
}

}  // namespace

void acgsDrawRecords(HDC dc, const std::vector<AcGiRecord>& records,
                     const AcGeMatrix3d& worldToDevice, int width, int height) {
    const Mapper map{worldToDevice, height};
    // The length of the mapped X axis stands for the scale in all directions, which holds for a
    // matrix that scales evenly.
    const double pixelsPerUnit = worldToDevice.getCsXAxis().length();
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, 0, 0, width, height);
    for (const AcGiRecord& r : records) {
        const COLORREF c = colour(r);
        HPEN pen = ::CreatePen(PS_SOLID, penWidth(r), c);
        HBRUSH brush = ::CreateSolidBrush(c);
        // The old objects are kept so that they can be selected again at the end of the pass; GDI
        // does not delete a pen or brush that is still selected.
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        ::SetTextColor(dc, c);
        const bool filled = r.traits.fillType == kAcGiFillAlways;
        std::vector<POINT> pts;
        switch (r.kind) {
            case AcGiRecord::kPolyline:
                for (const AcGePoint3d& p : r.points) pts.push_back(map(p));
                drawPoints(dc, pts, false, false);
                break;
            case AcGiRecord::kPolygon:
                for (const AcGePoint3d& p : r.points) pts.push_back(map(p));
                drawPoints(dc, pts, true, filled);
                break;
            case AcGiRecord::kCircle:
            case AcGiRecord::kCircularArc: {
                for (const AcGePoint3d& p : roundPoints(r, pixelsPerUnit)) pts.push_back(map(p));
                // A simple arc stays open and is not filled even when its fill type asks for it;
                // the other arc types are closed.
                const bool closed = r.kind == AcGiRecord::kCircle || r.arcType != kAcGiArcSimple;
                drawPoints(dc, pts, closed, filled && closed);
                break;
            }
            case AcGiRecord::kText:
                drawText(dc, r, map, pixelsPerUnit);
                break;
            case AcGiRecord::kXline:
            case AcGiRecord::kRay: {
                if (r.points.size() < 2) break;
                AcGeVector3d d = r.points[1] - r.points[0];
                if (d.isZeroLength()) break;
                d.normalize();
                // Far enough to cross the device, in world units: 800 by 600 pixels at 2 pixels
                // per unit gives 2800. The tiny lower bound avoids a division by zero.
                const double reach = 4.0 * (width + height) / std::max(pixelsPerUnit, 1e-300);
                const AcGePoint3d from =
                    r.kind == AcGiRecord::kXline ? r.points[0] - d * reach : r.points[0];
                pts = {map(from), map(r.points[0] + d * reach)};
                drawPoints(dc, pts, false, false);
                break;
            }
        }
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(pen);
        ::DeleteObject(brush);
    }
    ::RestoreDC(dc, saved);
}
