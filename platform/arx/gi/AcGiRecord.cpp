// Descriptions of recorded primitives and their comparison with an expected table.
#include "AcGiRecord.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Turns recorded primitives and expected rows into one-line texts and checks one list against the
// other. The comparison pairs the lists by position, tests each pair field by field with a
// tolerance, and builds a table of both descriptions as it goes. The table reaches the caller when
// something differs. Matching works on the original values and not on the printed text, so
// rounding in the output does not affect the result.
std::string utf8(const std::wstring& w) {
    if (w.empty()) return std::string();
    // The first call has no buffer and returns the number of bytes needed. Passing the explicit
    // length keeps a terminating zero out of the count, so the string gets its exact size.
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string s(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr,
                            nullptr);
    return s;
}

std::string num(double v) {
    char buf[32];
    // Tiny values print as 0, which hides rounding noise and a minus sign on zero. Six significant
    // digits remain, so 1234567 prints as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%.6g", std::fabs(v) < 5e-13 ? 0.0 : v);
    return buf;
}

std::string point(const AcGePoint3d& p) {
    // z is left out when it is exactly zero: (1,2,0) prints as (1,2), but a z of 1e-15 still
    // prints as a third 0.
    return "(" + num(p.x) + "," + num(p.y) + (p.z != 0.0 ? "," + num(p.z) : std::string()) + ")";
}

std::string points(const std::vector<AcGePoint3d>& pts) {
    std::string s;
    for (const AcGePoint3d& p : pts) s += point(p);
    return s;
}

// True colours print as hex, such as #FF8000, and the rest as an index, so by layer appears as
// 256.
std::string color(const AcCmEntityColor& c) {
    if (c.isByColor()) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(c.trueColor()));
        return buf;
    }
    return std::to_string(c.colorIndex());
}

const char* fill(AcGiFillType f) { return f == kAcGiFillAlways ? "always" : "never"; }

// The tolerance is absolute for values up to 1 and relative above that. With tol 1e-6, 1000 and
// 1000.0005 agree because the allowance there is about 0.001. A NaN on either side fails.
bool within(double a, double b, double tol) {
    return std::fabs(a - b) <= tol * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// Fields not set in the expected row are not tested, and an empty point list accepts any points.
// The kind must match in every case.
bool matches(const AcGiRecord& a, const AcGiExpected& e, double tol) {
    if (a.kind != e.kind) return false;
    if (!e.points.empty()) {
        // The counts are compared first so that the loop can index both lists. Points must also
        // come in the same order.
        if (e.points.size() != a.points.size()) return false;
        for (size_t i = 0; i < e.points.size(); ++i)
            if (!within(a.points[i].x, e.points[i].x, tol) ||
                !within(a.points[i].y, e.points[i].y, tol) ||
                !within(a.points[i].z, e.points[i].z, tol))
                return false;
    }
    const AcGiRecordTraits& t = a.traits;
    // A true colour is refused even if its nearest index fits: true red (255,0,0) also reports
    // index 1, yet it is not accepted as colour 1.
    if (e.colorIndex && (t.color.isByColor() || t.color.colorIndex() != *e.colorIndex))
        return false;
    if (e.trueColor && (!t.color.isByColor() || t.color.trueColor() != *e.trueColor)) return false;
    if (e.fill && t.fillType != *e.fill) return false;
    if (e.layer && t.layer != *e.layer) return false;
    if (e.lineType && t.lineType != *e.lineType) return false;
    if (e.lineTypeScale && !within(t.lineTypeScale, *e.lineTypeScale, tol)) return false;
    if (e.lineWeight && t.lineWeight != *e.lineWeight) return false;
    if (e.thickness && !within(t.thickness, *e.thickness, tol)) return false;
    if (e.radius && !within(a.radius, *e.radius, tol)) return false;
    if (e.sweepAngle && !within(a.sweepAngle, *e.sweepAngle, tol)) return false;
    if (e.text && a.text != *e.text) return false;
    if (e.height && !within(a.height, *e.height, tol)) return false;
    if (e.depth && a.depth != *e.depth) return false;
    return true;
}

}  // namespace

const char* acgiRecordKindName(AcGiRecord::Kind kind) {
    switch (kind) {
        case AcGiRecord::kPolyline:
            return "polyline";
        case AcGiRecord::kPolygon:
            return "polygon";
        case AcGiRecord::kCircle:
            return "circle";
        case AcGiRecord::kCircularArc:
            return "arc";
        case AcGiRecord::kText:
            return "text";
        case AcGiRecord::kXline:
            return "xline";
        case AcGiRecord::kRay:
            return "ray";
    }
    // Reached for a value outside the listed kinds, so a damaged record can still be described.
    return "?";
}

// Radius, sweep and text are printed for the kinds that use them. Empty layer and linetype names
// and a depth of 0 are left out to keep the line short.
std::string acgiDescribeRecord(const AcGiRecord& r) {
    const AcGiRecordTraits& t = r.traits;
    std::string s = acgiRecordKindName(r.kind);
    s += " " + points(r.points);
    if (r.kind == AcGiRecord::kCircle || r.kind == AcGiRecord::kCircularArc)
        s += " r=" + num(r.radius);
    if (r.kind == AcGiRecord::kCircularArc) s += " sweep=" + num(r.sweepAngle);
    if (r.kind == AcGiRecord::kText) s += " \"" + utf8(r.text) + "\" h=" + num(r.height);
    s += " color=" + color(t.color) + " fill=" + fill(t.fillType);
    if (!t.layer.empty()) s += " layer=" + utf8(t.layer);
    if (!t.lineType.empty()) s += " lt=" + utf8(t.lineType);
    s += " ltscale=" + num(t.lineTypeScale) + " lw=" + std::to_string(t.lineWeight);
    s += " thick=" + num(t.thickness);
    if (r.depth != 0) s += " depth=" + std::to_string(r.depth);
    return s;
}

// Prints the fields that are set, with the same labels as acgiDescribeRecord, so the two lines of
// a row can be compared by eye.
std::string acgiDescribeExpected(const AcGiExpected& e) {
    std::string s = acgiRecordKindName(e.kind);
    if (!e.points.empty()) s += " " + points(e.points);
    if (e.radius) s += " r=" + num(*e.radius);
    if (e.sweepAngle) s += " sweep=" + num(*e.sweepAngle);
    if (e.text) s += " \"" + utf8(*e.text) + "\"";
    if (e.height) s += " h=" + num(*e.height);
    if (e.colorIndex) s += " color=" + std::to_string(*e.colorIndex);
    if (e.trueColor) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(*e.trueColor));
        s += std::string(" color=") + buf;
    }
    if (e.fill) s += std::string(" fill=") + fill(*e.fill);
    if (e.layer) s += " layer=" + utf8(*e.layer);
    if (e.lineType) s += " lt=" + utf8(*e.lineType);
    if (e.lineTypeScale) s += " ltscale=" + num(*e.lineTypeScale);
    if (e.lineWeight) s += " lw=" + std::to_string(*e.lineWeight);
    if (e.thickness) s += " thick=" + num(*e.thickness);
    if (e.depth) s += " depth=" + std::to_string(*e.depth);
    return s;
}

bool acgiCompareRecords(const std::vector<AcGiRecord>& actual,
                        const std::vector<AcGiExpected>& expected, std::string* report,
                        double tol) {
    // Lists of different length can never be the same, but the loop still runs so that the table
    // shows every row.
    bool same = actual.size() == expected.size();
    const size_t rows = std::max(actual.size(), expected.size());
    std::string table;
    for (size_t i = 0; i < rows; ++i) {
        const bool both = i < actual.size() && i < expected.size();
        // The bounds test comes first and short-circuits, so matches is not called with a row that
        // one list lacks. Since pairing is by position, one extra primitive near the start can
        // mark all later rows as different.
        const bool ok = both && matches(actual[i], expected[i], tol);
        same = same && ok;
        table += (ok ? "   " : "!! ") + std::to_string(i) + "\n      expected: " +
                 (i < expected.size() ? acgiDescribeExpected(expected[i]) : "(nothing)") +
                 "\n      actual:   " +
                 (i < actual.size() ? acgiDescribeRecord(actual[i]) : "(nothing)") + "\n";
    }
    // The report is written on a mismatch alone; after a match the caller's string keeps its
    // previous content. A null report is allowed.
    if (!same && report != nullptr)
        *report = "drawn primitives differ (" + std::to_string(actual.size()) + " drawn, " +
                  std::to_string(expected.size()) + " expected):\n" + table;
    return same;
}
