// SVG of recorded primitives. The drawing sits in a group flipped to world Y up; texts flip
// back so that they read upright.
#include "AcGiSvg.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Writes recorded primitives as an SVG text, and from that as an SVG or PNG file. One pass over
// the records finds the bounding box, which fixes the view, the stroke scale and how far endless
// lines are drawn; a second pass turns each record into one element, in recording order, so later
// records lie on top. Files are first written under a temporary name beside the target and then
// moved over it, so a failed run leaves an earlier file in place. The PNG path goes through an
// external converter and watches its output file to learn when it has finished.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// Capital height of common sans-serif faces, as a fraction of the em.
constexpr double kCapHeight = 0.72;

// Starts inside out, with the minimum above the maximum, so the first point sets all four limits
// and empty() needs no flag. A single point gives a box of zero size, which does not count as
// empty.
struct Box {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    void add(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    bool empty() const { return minX > maxX; }
};

// Writes ten significant digits, so 1/3 becomes 0.3333333333. Values below 1e-12 become 0, which
// removes rounding residue such as 6e-17 from a quarter turn.
std::string num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", std::fabs(v) < 1e-12 ? 0.0 : v);
    return buf;
}

std::string hex(Adesk::UInt32 rgb) {
    // Just fits '#', six digits and the terminator; the mask keeps a value with bits above the RGB
    // part from needing more.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return buf;
}

// Converts to UTF-8 first and escapes afterwards, so the result can stand in an element or a
// quoted attribute. Text that cannot be converted gives an empty string.
std::string xmlText(const std::wstring& w) {
    std::string u;
    if (!w.empty()) {
        // The first call only measures. The length is passed explicitly, so no terminator is
        // counted or written.
        const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()),
                                          nullptr, 0, nullptr, nullptr);
        u.resize(n > 0 ? n : 0);
        if (n > 0)
            WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &u[0], n,
                                nullptr, nullptr);
    }
    std::string s;
    // Going byte by byte works because every byte of a multi-byte UTF-8 character is 0x80 or above
    // and so never equals one of these marks. The unsigned cast below matters for the same bytes:
    // as signed values they would be negative and be dropped as control characters.
    for (char c : u) {
        switch (c) {
            case '<':
                s += "&lt;";
                break;
            case '>':
                s += "&gt;";
                break;
            case '&':
                s += "&amp;";
                break;
            case '"':
                s += "&quot;";
                break;
            default:
                // Control characters are not allowed in XML 1.0 text.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') s += c;
        }
    }
    return s;
}

// Turns the start vector about the arc's own normal, so the sense of rotation follows the normal.
// With radius 2, start along X and normal Z, a quarter turn gives the centre plus (0,2). The
// record must have its centre point.
AcGePoint3d arcPoint(const AcGiRecord& r, double angle) {
    AcGeVector3d v = r.startVector.normal() * r.radius;
    v.rotateBy(angle, r.normal);
    return r.points[0] + v;
}

// An estimate without font metrics: each character counts as 0.6 em. Five characters of height
// 0.72 have an em of 1 and so take 3 units at width factor 1.
double textAdvance(const AcGiRecord& r) {
    return r.height / kCapHeight * 0.6 * (r.widthFactor > 0 ? r.widthFactor : 1.0) *
           static_cast<double>(r.text.size());
}

void addToBox(const AcGiRecord& r, Box& box) {
    switch (r.kind) {
        case AcGiRecord::kCircle:
        case AcGiRecord::kCircularArc:
            if (!r.points.empty()) {
                // An arc counts as its whole circle, so the view may be larger than needed but
                // does not cut the arc off.
                box.add(r.points[0].x - r.radius, r.points[0].y - r.radius);
                box.add(r.points[0].x + r.radius, r.points[0].y + r.radius);
            }
            break;
        case AcGiRecord::kText:
            if (!r.points.empty()) {
                const AcGeVector3d d = r.direction.normal();
                const AcGeVector3d up = d.perpVector() * r.height;
                const AcGePoint3d p = r.points[0];
                const AcGePoint3d e = p + d * textAdvance(r);
                // All four corners are added because for rotated text the baseline ends alone
                // would miss part of the letters.
                for (const AcGePoint3d& q : {p, e, p + up, e + up}) box.add(q.x, q.y);
            }
            break;
        // Xlines and rays add only their two defining points; their drawn length depends on the
        // finished view and would otherwise enlarge it without limit.
        default:
            for (const AcGePoint3d& p : r.points) box.add(p.x, p.y);
    }
}

// Pictures are looked at, not plotted: weights up to 0.25 mm take the thin stroke, heavier ones
// grow in proportion. Widths are in drawing units (not every renderer knows non-scaling
// strokes).
struct Style {
    const AcGiSvgOptions& options;
    double unitsPerPixel;
};

std::string paint(const AcGiRecord& r, const Style& st, bool filled) {
    // Line weights are in hundredths of a millimetre, and the special ones such as by-layer are
    // negative, so those take the thin stroke as well. Weight 50 gives twice strokePixels; with
    // strokePixels 1 and 0.1 units per pixel the width is 0.2.
    const int lw = r.traits.lineWeight;
    const double px = st.options.strokePixels * (lw > 25 ? lw / 25.0 : 1.0);
    const std::string c = hex(r.traits.shownRgb);
    return " stroke=\"" + c + "\" stroke-width=\"" + num(px * st.unitsPerPixel) + "\" fill=\"" +
           (filled ? c : "none") + "\"";
}

// Z is left out, so the picture is the view straight down on the XY plane.
std::string pointList(const std::vector<AcGePoint3d>& pts) {
    std::string s;
    for (const AcGePoint3d& p : pts) s += (s.empty() ? "" : " ") + num(p.x) + "," + num(p.y);
    return s;
}

// Gives the SVG element for one record, or an empty string when the record has nothing to show,
// which the caller skips. Coordinates stay in world units with Y up, as the surrounding group does
// the flip. reach is the length that stands in for infinity.
std::string element(const AcGiRecord& r, const Style& o, double reach) {
    const bool filled = r.traits.fillType == kAcGiFillAlways;
    switch (r.kind) {
        case AcGiRecord::kPolyline:
            return "<polyline points=\"" + pointList(r.points) + "\"" + paint(r, o, false) + "/>";
        case AcGiRecord::kPolygon:
            return "<polygon points=\"" + pointList(r.points) + "\"" + paint(r, o, filled) + "/>";
        case AcGiRecord::kCircle:
            if (r.points.empty()) return std::string();
            return "<circle cx=\"" + num(r.points[0].x) + "\" cy=\"" + num(r.points[0].y) +
                   "\" r=\"" + num(std::fabs(r.radius)) + "\"" + paint(r, o, filled) + "/>";
        case AcGiRecord::kCircularArc: {
            if (r.points.empty()) return std::string();
            // More than one turn looks the same as one, so the size is capped at 2 pi; the sign is
            // put back further down.
            const double sweep = std::min(std::fabs(r.sweepAngle), kTwoPi);
            // A path arc whose ends coincide draws nothing in SVG, so a full turn has to be a
            // circle element. The small tolerance also catches a sweep that rounding left just
            // short of 2 pi.
            if (sweep >= kTwoPi - 1e-12) {
                // A simple arc is an open curve and stays unfilled even when it goes all the way
                // round, as it does in the path below.
                const bool closedFill = filled && r.arcType != kAcGiArcSimple;
                return "<circle cx=\"" + num(r.points[0].x) + "\" cy=\"" + num(r.points[0].y) +
                       "\" r=\"" + num(std::fabs(r.radius)) + "\"" + paint(r, o, closedFill) + "/>";
            }
            const double signedSweep = r.sweepAngle < 0 ? -sweep : sweep;
            const AcGePoint3d a = arcPoint(r, 0.0), b = arcPoint(r, signedSweep);
            // Counter-clockwise seen from +Z is the positive direction of the flipped group.
            const bool ccw = (r.normal.z >= 0) == (signedSweep >= 0);
            // The two flags pick one of the four arcs that join the end points: the longer one
            // when the sweep is above pi, and the turning direction. A quarter turn of radius 1
            // about the origin, from X with normal Z, gives "M 1 0 A 1 1 0 0 1 0 1".
            std::string d = "M " + num(a.x) + " " + num(a.y) + " A " + num(std::fabs(r.radius)) +
                            " " + num(std::fabs(r.radius)) + " 0 " + (sweep > kPi ? "1" : "0") +
                            " " + (ccw ? "1" : "0") + " " + num(b.x) + " " + num(b.y);
            bool closed = false;
            // A sector closes by way of the centre and a chord straight back to the start. A
            // simple arc stays open and is never filled, since SVG would fill the area up to an
            // implied chord.
            if (r.arcType == kAcGiArcSector) {
                d += " L " + num(r.points[0].x) + " " + num(r.points[0].y) + " Z";
                closed = true;
            } else if (r.arcType == kAcGiArcChord) {
                d += " Z";
                closed = true;
            }
            return "<path d=\"" + d + "\"" + paint(r, o, filled && closed) + "/>";
        }
        case AcGiRecord::kText: {
            if (r.points.empty() || r.text.empty()) return std::string();
            const double deg = std::atan2(r.direction.y, r.direction.x) * 180.0 / kPi;
            const double wf = r.widthFactor > 0 ? r.widthFactor : 1.0;
            // The editor's text height is that of capitals; an SVG font size is the em.
            const double em = r.height / kCapHeight;
            // Flipped back to y down, a slant to the right is a negative skew.
            const std::string skew =
                r.oblique != 0.0 ? " skewX(" + num(-r.oblique * 180.0 / kPi) + ")" : "";
            // SVG applies the list from right to left: slant, then width and flip, then rotation,
            // then the move to the text's position. The text itself therefore sits at 0,0;
            // coordinates there would be scaled and rotated too. An oblique of pi/12 becomes
            // skewX(-15).
            return "<text x=\"0\" y=\"0\" font-family=\"sans-serif\" font-size=\"" + num(em) +
                   "\" fill=\"" + hex(r.traits.shownRgb) + "\" transform=\"translate(" +
                   num(r.points[0].x) + " " + num(r.points[0].y) + ") rotate(" + num(deg) +
                   ") scale(" + num(wf) + " -1)" + skew + "\">" + xmlText(r.text) + "</text>";
        }
        case AcGiRecord::kXline:
        case AcGiRecord::kRay: {
            if (r.points.size() < 2) return std::string();
            const AcGeVector3d d = (r.points[1] - r.points[0]).normal();
            // Two equal points give no direction to extend along, so the line is left out.
            if (d.isZeroLength()) return std::string();
            // An xline runs reach units to both sides of its first point, a ray only forward from
            // it.
            const AcGePoint3d from =
                r.kind == AcGiRecord::kXline ? r.points[0] - d * reach : r.points[0];
            const AcGePoint3d to = r.points[0] + d * reach;
            return "<polyline points=\"" + pointList({from, to}) + "\"" + paint(r, o, false) + "/>";
        }
    }
    return std::string();
}

}  // namespace

Acad::ErrorStatus acgiRecordsToSvg(const std::vector<AcGiRecord>& records, std::string* svg,
                                   const AcGiSvgOptions& options) {
    // On invalid input the caller's string is left as it was; it is replaced only once the whole
    // text is ready.
    if (svg == nullptr || options.pixelWidth <= 0) return Acad::eInvalidInput;
    Box box;
    for (const AcGiRecord& r : records) addToBox(r, box);
    // With nothing to measure, the view becomes the unit square, so an empty list still gives a
    // valid picture of the background.
    if (box.empty()) box.add(0, 0), box.add(1, 1);
    // A drawing without width or height (one line along an axis) still gets a square view.
    double w = box.maxX - box.minX, h = box.maxY - box.minY;
    // Width is settled first because the height may fall back on it. A line from (0,0) to (10,0)
    // has w 10 and h 0, so h becomes 10; a single point gets 1 by 1. Without this the pixel height
    // and stroke scale would divide by zero.
    if (w <= 0) w = h > 0 ? h : 1;
    if (h <= 0) h = w;
    const double margin = std::max(w, h) * std::max(0.0, options.marginFraction);
    // Starting from the middle of the box keeps a widened side centred. For the line from (0,0) to
    // (10,0) with a margin fraction of 0.1, minX is -1 and minY is -6, and the view is 12 by 12.
    const double minX = (box.minX + box.maxX - w) / 2 - margin;
    const double minY = (box.minY + box.maxY - h) / 2 - margin;
    w += 2 * margin;
    h += 2 * margin;
    const int pw = options.pixelWidth;
    // The height follows from the view's proportions, and a very flat drawing still gets one row
    // of pixels.
    const int ph = std::max(1, static_cast<int>(std::lround(pw * h / w)));
    // The defining points lie inside the view, so no edge is farther from them than its diagonal;
    // four diagonals carry an endless line well past it.
    const double reach = 4.0 * std::hypot(w, h) + std::hypot(minX, minY);
    const Style style{options, w / pw};

    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The flip turns the world range minY to minY + h into -(minY + h) to -minY, so the viewBox
    // starts at the negated top edge: minY 2 and h 10 give -12.
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(pw) +
         "\" height=\"" + std::to_string(ph) + "\" viewBox=\"" + num(minX) + " " +
         num(-(minY + h)) + " " + num(w) + " " + num(h) + "\">\n";
    // Comes before the group so that it lies behind the drawing, and stands outside the flip, so
    // it uses the same corner as the viewBox.
    s += "<rect x=\"" + num(minX) + "\" y=\"" + num(-(minY + h)) + "\" width=\"" + num(w) +
         "\" height=\"" + num(h) + "\" fill=\"" + hex(options.background) + "\"/>\n";
    s += "<g transform=\"scale(1 -1)\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const AcGiRecord& r : records) {
        const std::string e = element(r, style, reach);
        if (!e.empty()) s += e + "\n";
    }
    s += "</g>\n</svg>\n";
    *svg = std::move(s);
    return Acad::eOk;
}

namespace {

// Succeeds only when all bytes are written and the file has closed without error; otherwise it
// removes what it wrote, so no partial file remains.
bool writeWhole(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    const BOOL closed = CloseHandle(f);
    if (ok && closed && written == bytes.size()) return true;
    DeleteFileW(path.c_str());
    return false;
}

// A whole PNG: its signature first and its IEND chunk last.
bool isCompletePng(const std::wstring& path) {
    // Sharing for writing lets this open succeed while the converter still has the file open,
    // since the file is polled during the conversion.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    unsigned char head[8] = {}, tail[12] = {};
    DWORD got = 0, gotTail = 0;
    LARGE_INTEGER size = {};
    // 20 bytes are the 8 of the head and the 12 of the tail; a shorter file fails before the seek
    // from its end. Once a step has failed the later ones are skipped, but the handle is closed
    // either way.
    bool ok = GetFileSizeEx(f, &size) && size.QuadPart >= 20 &&
              ReadFile(f, head, sizeof head, &got, nullptr) && got == sizeof head;
    LARGE_INTEGER back = {};
    back.QuadPart = -12;
    ok = ok && SetFilePointerEx(f, back, nullptr, FILE_END) &&
         ReadFile(f, tail, sizeof tail, &gotTail, nullptr) && gotTail == sizeof tail;
    CloseHandle(f);
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const unsigned char iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return ok && std::equal(head, head + 8, png) && std::equal(tail, tail + 12, iend);
}

// The Unix path of a Windows path under Wine; empty elsewhere.
std::string unixPath(const std::wstring& path) {
    typedef char*(CDECL * ToUnix)(LPCWSTR);
    HMODULE k32 = GetModuleHandleW(L"kernel32.dll");
    // Looked up at run time because only Wine exports this function; linking to it would keep the
    // program from loading elsewhere.
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(k32, "wine_get_unix_file_name")));
    if (toUnix == nullptr) return std::string();
    char* p = toUnix(path.c_str());
    if (p == nullptr) return std::string();
    std::string s(p);
    // The returned text was allocated on the process heap and belongs to the caller, so it is
    // copied into s and then freed here.
    HeapFree(GetProcessHeap(), 0, p);
    return s;
}

std::wstring widen(const std::string& s) {
    // A length of -1 makes the count include the terminator, hence n - 1 characters in the string.
    // The second call writes n characters, and its terminator falls on the null that already ends
    // the string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &w[0], n);
    return w;
}

// Runs the converter until its picture is complete. Under Wine a Unix program's process handle
// is signalled at once and carries no exit status, so the output itself is watched.
bool convert(const std::wstring& program, const std::wstring& commandLine,
             const std::wstring& output) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into its command line, so it gets a copy of its own rather than the
    // caller's constant string.
    std::wstring cmd = commandLine;
    if (!CreateProcessW(program.c_str(), &cmd[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Looks every 20 ms, up to 1500 times, which is about 30 seconds. A complete file at output
    // from an earlier run would count as success at once, so the caller has to remove it first.
    for (int waited = 0; waited < 30000; waited += 20) {
        if (isCompletePng(output)) return true;
        Sleep(20);
    }
    return false;
}

}  // namespace

// The temporary file lies in the target's own directory, so the move is a rename on one volume and
// a reader does not meet a half-written SVG.
Acad::ErrorStatus acgiWriteSvgFile(const std::vector<AcGiRecord>& records, const ACHAR* path,
                                   const AcGiSvgOptions& options) {
    if (path == nullptr || *path == 0) return Acad::eInvalidInput;
    std::string svg;
    const Acad::ErrorStatus es = acgiRecordsToSvg(records, &svg, options);
    if (es != Acad::eOk) return es;
    const std::wstring tmp = std::wstring(path) + L".tmp";
    if (!writeWhole(tmp, svg)) return Acad::eFileAccessErr;
    if (!MoveFileExW(tmp.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(tmp.c_str());
        return Acad::eFileAccessErr;
    }
    return Acad::eOk;
}

Acad::ErrorStatus acgiWritePngFile(const std::vector<AcGiRecord>& records, const ACHAR* path,
                                   const AcGiSvgOptions& options) {
    if (path == nullptr || *path == 0) return Acad::eInvalidInput;
    const std::wstring converter = L"/usr/bin/rsvg-convert";
    // Wine normally maps drive Z: to the Unix root. The test comes before anything is written, so
    // a system without the converter gets eNotAvailable and no stray files.
    if (GetFileAttributesW((L"Z:" + converter).c_str()) == INVALID_FILE_ATTRIBUTES)
        return Acad::eNotAvailable;
    std::string svg;
    Acad::ErrorStatus es = acgiRecordsToSvg(records, &svg, options);
    if (es != Acad::eOk) return es;
    const std::wstring svgTmp = std::wstring(path) + L".svg.tmp";
    const std::wstring pngTmp = std::wstring(path) + L".tmp";
    if (!writeWhole(svgTmp, svg)) return Acad::eFileAccessErr;
    // A picture left from an earlier run would pass the completeness check before the converter
    // had written anything.
    DeleteFileW(pngTmp.c_str());
    // The converter is a Unix program and cannot open Windows paths. Outside Wine both results are
    // empty and the call ends with eFileAccessErr.
    const std::string from = unixPath(svgTmp), to = unixPath(pngTmp);
    // Failure is assumed, and only the full chain below changes it: both paths known, the picture
    // complete, and the move done, in that order.
    es = Acad::eFileAccessErr;
    if (!from.empty() && !to.empty() &&
        convert(converter, L"rsvg-convert -o \"" + widen(to) + L"\" \"" + widen(from) + L"\"",
                pngTmp) &&
        MoveFileExW(pngTmp.c_str(), path, MOVEFILE_REPLACE_EXISTING))
        es = Acad::eOk;
    // The SVG was only an input and goes in both cases. After success the temporary PNG has
    // already become the target, so it needs removing only after a failure.
    DeleteFileW(svgTmp.c_str());
    if (es != Acad::eOk) DeleteFileW(pngTmp.c_str());
    return es;
}
