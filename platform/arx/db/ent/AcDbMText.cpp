// Multi-line text: contents, the layout model, filing, drawing, transforms and extents.
#include "AcDbMText.h"

#include <cmath>

#include "AcDbText.h"
#include "AcRxClass.h"
#include "AdsResbuf.h"
#include "DbEntGeom.h"

// Stores multi-line text as raw contents with formatting codes and works out everything visible
// from them on demand. plainLines strips the codes, layout measures the resulting lines and places
// each baseline, and drawing, extents and actualWidth all build on that result. Layout relies on
// the normal and the direction being perpendicular unit vectors, which is why setting either one
// takes the other into account. Reading from a filer assigns members directly, so it repeats the
// setters' range checks itself.
ACRX_DXF_DEFINE_MEMBERS(AcDbMText, AcDbEntity, 0, 0, 0, MTEXT, AcDb)

namespace {
bool positive(double v) { return std::isfinite(v) && v > 0; }

// Splits the contents into plain lines: "\P" ends a line, "\\", "\{", "\}" give the
// character, "\~" a space, "\S a^b;" gives "a/b", codes ending in ";" and the two-letter
// toggles are dropped, and so are grouping braces.
std::vector<std::wstring> plainLines(const std::wstring& s) {
    // Begins with one empty line, so the result is never empty. layout and actualHeight depend on
    // this: they subtract one from an unsigned line count.
    std::vector<std::wstring> out(1);
    for (size_t i = 0; i < s.size(); ++i) {
        const wchar_t c = s[i];
        // Only bare braces get here. An escaped brace is consumed together with its backslash
        // further down.
        if (c == L'{' || c == L'}') continue;
        if (c == L'\n') {
            out.emplace_back();
            continue;
        }
        // A backslash that is the very last character has no code after it and is kept as text.
        if (c != L'\\' || i + 1 >= s.size()) {
            out.back() += c;
            continue;
        }
        // Moves onto the code letter, so the loop's own increment then passes it: "A\Pb" gives the
        // lines "A" and "b".
        const wchar_t code = s[++i];
        switch (code) {
            case L'P':
                out.emplace_back();
                break;
            case L'\\':
            case L'{':
            case L'}':
                out.back() += code;
                break;
            case L'~':
                out.back() += L' ';
                break;
            case L'S': {
                size_t end = s.find(L';', i + 1);
                // An unterminated stack takes the rest of the contents as its text.
                if (end == std::wstring::npos) end = s.size();
                for (size_t k = i + 1; k < end; ++k) {
                    const wchar_t ch = s[k];
                    // Both separators come out as a slash, so "\S1^2;" and "\S1#2;" each give
                    // "1/2".
                    out.back() += (ch == L'^' || ch == L'#') ? L'/' : ch;
                }
                i = end;
                break;
            }
            // These toggles carry no semicolon. Left to the default case, they would swallow the
            // text up to the next one.
            case L'L':
            case L'l':
            case L'O':
            case L'o':
            case L'K':
            case L'k':
                break;
            // Codes with a value are skipped through their semicolon, so "\H2.5;abc" leaves "abc".
            // With no semicolon ahead, the rest of the contents is dropped.
            default: {
                const size_t end = s.find(L';', i + 1);
                i = end == std::wstring::npos ? s.size() : end;
                break;
            }
        }
    }
    return out;
}
}  // namespace

AcDbMText::AcDbMText() = default;
AcDbMText::~AcDbMText() = default;

AcGePoint3d AcDbMText::location() const {
    assertReadEnabled();
    return m_location;
}

Acad::ErrorStatus AcDbMText::setLocation(const AcGePoint3d& point) {
    assertWriteEnabled();
    m_location = point;
    return Acad::eOk;
}

AcGeVector3d AcDbMText::normal() const {
    assertReadEnabled();
    return m_normal;
}

Acad::ErrorStatus AcDbMText::setNormal(const AcGeVector3d& normal) {
    if (!(normal.length() > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    // The angle has to be measured before m_normal is replaced. It is then laid out again on the
    // new plane's axes, so the text keeps its rotation while its plane changes.
    const double angle = dbent::angleInPlane(m_direction, m_normal);
    m_normal = dbent::safeNormal(normal);
    AcGeVector3d x, y;
    dbent::ocsAxes(m_normal, x, y);
    m_direction = x * std::cos(angle) + y * std::sin(angle);
    return Acad::eOk;
}

AcGeVector3d AcDbMText::direction() const {
    assertReadEnabled();
    return m_direction;
}

Acad::ErrorStatus AcDbMText::setDirection(const AcGeVector3d& direction) {
    // Takes away the part along the normal. With normal Z, (3,0,4) becomes (3,0,0) and is stored
    // as (1,0,0); a vector parallel to the normal leaves nothing and is refused.
    const AcGeVector3d inPlane = direction - m_normal * direction.dotProduct(m_normal);
    if (!(inPlane.length() > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_direction = inPlane.normal();
    return Acad::eOk;
}

double AcDbMText::rotation() const {
    assertReadEnabled();
    return dbent::angleInPlane(m_direction, m_normal);
}

Acad::ErrorStatus AcDbMText::setRotation(double angle) {
    if (!std::isfinite(angle)) return Acad::eInvalidInput;
    assertWriteEnabled();
    AcGeVector3d x, y;
    // The axes depend on the normal alone, so the angle is absolute and not added to the current
    // rotation.
    dbent::ocsAxes(m_normal, x, y);
    m_direction = x * std::cos(angle) + y * std::sin(angle);
    return Acad::eOk;
}

double AcDbMText::width() const {
    assertReadEnabled();
    return m_width;
}

Acad::ErrorStatus AcDbMText::setWidth(double width) {
    // Zero is accepted because layout reads it as having no fixed width.
    if (!std::isfinite(width) || width < 0) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_width = width;
    return Acad::eOk;
}

double AcDbMText::textHeight() const {
    assertReadEnabled();
    return m_height;
}

Acad::ErrorStatus AcDbMText::setTextHeight(double height) {
    if (!positive(height)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_height = height;
    return Acad::eOk;
}

AcDbMText::AttachmentPoint AcDbMText::attachment() const {
    assertReadEnabled();
    return m_attachment;
}

Acad::ErrorStatus AcDbMText::setAttachment(AttachmentPoint attachment) {
    // layout splits this number into a row and a column, so a value outside 1 to 9 would place the
    // block off its location.
    if (attachment < kTopLeft || attachment > kBottomRight) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_attachment = attachment;
    return Acad::eOk;
}

AcDbMText::FlowDirection AcDbMText::flowDirection() const {
    assertReadEnabled();
    return m_flow;
}

Acad::ErrorStatus AcDbMText::setFlowDirection(FlowDirection direction) {
    if (direction < kLtoR || direction > kByStyle) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_flow = direction;
    return Acad::eOk;
}

double AcDbMText::lineSpacingFactor() const {
    assertReadEnabled();
    return m_lineSpacing;
}

Acad::ErrorStatus AcDbMText::setLineSpacingFactor(double factor) {
    // The negated range test refuses NaN along with values out of range.
    if (!(factor >= 0.25 && factor <= 4.0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_lineSpacing = factor;
    return Acad::eOk;
}

AcDbObjectId AcDbMText::textStyle() const {
    assertReadEnabled();
    return m_style;
}

Acad::ErrorStatus AcDbMText::setTextStyle(AcDbObjectId style) {
    assertWriteEnabled();
    m_style = style;
    return Acad::eOk;
}

ACHAR* AcDbMText::contents() const {
    assertReadEnabled();
    return acutNewString(m_contents.c_str());
}

// Points into the text's own string, so the pointer must not be used after the contents change or
// the object is destroyed.
const ACHAR* AcDbMText::contentsConst() const {
    assertReadEnabled();
    return m_contents.c_str();
}

int AcDbMText::setContents(const ACHAR* text) {
    assertWriteEnabled();
    // Null clears the contents. The count returned includes the formatting codes.
    m_contents = text ? text : L"";
    return static_cast<int>(m_contents.size());
}

std::vector<std::wstring> AcDbMText::lines() const {
    assertReadEnabled();
    return plainLines(m_contents);
}

ACHAR* AcDbMText::text() const {
    std::wstring joined;
    const std::vector<std::wstring> all = lines();
    for (size_t i = 0; i < all.size(); ++i) {
        // Goes before each line but the first, so no break trails the last one.
        if (i) joined += L"\r\n";
        joined += all[i];
    }
    return acutNewString(joined.c_str());
}

std::vector<AcDbMText::Line> AcDbMText::layout() const {
    const std::vector<std::wstring> plain = plainLines(m_contents);
    std::vector<Line> out;
    double widest = 0;
    for (const std::wstring& t : plain) {
        Line l;
        l.text = t;
        l.width = acdbTextModelWidth(t.c_str(), m_height, 1.0);
        if (l.width > widest) widest = l.width;
        out.push_back(l);
    }
    const double boxWidth = m_width > 0 ? m_width : widest;
    // Distance between baselines: height 3 with factor 1 gives 5, so three lines make a box 3 + 5
    // x 2 = 13 high.
    const double pitch = 5.0 / 3.0 * m_height * m_lineSpacing;
    const double boxHeight = m_height + pitch * (out.size() - 1);
    // Turns the attachment into column and row, each 0 to 2: kMiddleRight is 6, so column 5 % 3 =
    // 2 and row 5 / 3 = 1.
    const int col = (m_attachment - 1) % 3, row = (m_attachment - 1) / 3;
    // Column 0, 1 or 2 moves the left edge back by none, half or all of the box width, putting the
    // attachment point on the location. The row does the same for the top edge.
    const double left = -boxWidth * col / 2.0;
    const double top = boxHeight * row / 2.0;
    // The order of the product matters: Z x X gives Y, which points up for unrotated text.
    const AcGeVector3d up = m_normal.crossProduct(m_direction);
    for (size_t i = 0; i < out.size(); ++i) {
        // The column also aligns each line within the box. For column 1, box width 10 and line
        // width 4, left is -5 and half the slack is 3, so x is -2.
        const double x = left + (boxWidth - out[i].width) * col / 2.0;
        // A baseline lies one height below its line's top. For the 13-high box in the bottom row,
        // the third baseline is at 13 - 3 - 10 = 0, level with the location.
        const double y = top - m_height - pitch * i;
        out[i].baseStart = m_location + m_direction * x + up * y;
    }
    return out;
}

double AcDbMText::actualWidth() const {
    assertReadEnabled();
    double widest = 0;
    // Measures the text itself, so a fixed reference width has no effect on the result.
    for (const Line& l : layout()) widest = l.width > widest ? l.width : widest;
    return widest;
}

double AcDbMText::actualHeight() const {
    assertReadEnabled();
    const size_t n = plainLines(m_contents).size();
    // Same formula as the box height in layout; the two must be changed together.
    return m_height + 5.0 / 3.0 * m_height * m_lineSpacing * (n - 1);
}

Acad::ErrorStatus AcDbMText::dwgOutFields(AcDbDwgFiler* filer) const {
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // Fields are written without names, so this order and these types must match dwgInFields.
    filer->writePoint3d(m_location);
    filer->writeVector3d(m_normal);
    filer->writeVector3d(m_direction);
    filer->writeDouble(m_width);
    filer->writeDouble(m_height);
    filer->writeInt16(static_cast<Adesk::Int16>(m_attachment));
    filer->writeInt16(static_cast<Adesk::Int16>(m_flow));
    filer->writeDouble(m_lineSpacing);
    filer->writeString(m_contents.c_str());
    filer->writeHardPointerId(m_style);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbMText::dwgInFields(AcDbDwgFiler* filer) {
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    AcGePoint3d location;
    AcGeVector3d normal, direction;
    double width = 0, height = 0, spacing = 0;
    Adesk::Int16 attachment = 0, flow = 0;
    AcString contents;
    AcDbHardPointerId style;
    filer->readPoint3d(&location);
    filer->readVector3d(&normal);
    filer->readVector3d(&direction);
    filer->readDouble(&width);
    filer->readDouble(&height);
    filer->readInt16(&attachment);
    filer->readInt16(&flow);
    filer->readDouble(&spacing);
    filer->readString(contents);
    filer->readHardPointerId(&style);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // These limits guard values that bypass the setters. The failure is also put on the filer, so
    // whoever holds it sees the bad record too.
    if (!positive(height) || !(width >= 0) || attachment < kTopLeft || attachment > kBottomRight ||
        flow < kLtoR || flow > kByStyle || !(spacing >= 0.25 && spacing <= 4.0) ||
        !(direction.length() > 1e-12)) {
        filer->setFilerStatus(Acad::eDwgObjectImproperlyRead);
        return filer->filerStatus();
    }
    // Nothing of the text's own is assigned until every check has passed, so a rejected record
    // leaves these members unchanged.
    m_location = location;
    m_normal = dbent::safeNormal(normal);
    m_direction = direction.normal();
    m_width = width;
    m_height = height;
    m_attachment = static_cast<AttachmentPoint>(attachment);
    m_flow = static_cast<FlowDirection>(flow);
    m_lineSpacing = spacing;
    m_contents = contents.str();
    m_style = style;
    return Acad::eOk;
}

Adesk::Boolean AcDbMText::subWorldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    // Empty lines produce no primitive, yet layout has already counted them, so the lines below
    // keep their distance.
    for (const Line& l : layout())
        if (!l.text.empty())
            mode->geometry().text(l.baseStart, m_normal, m_direction, m_height, 1.0, 0.0,
                                  l.text.c_str());
    return true;
}

Acad::ErrorStatus AcDbMText::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    dbent::PlaneMap map;
    // Both refusals come before the first assignment, so a transform is never half applied.
    if (dbent::mapPlane(xform, m_normal, map) != Acad::eOk) return Acad::eInvalidInput;
    if (!map.uniform) return Acad::eCannotScaleNonUniformly;
    m_location = xform * m_location;
    // Brought back to unit length, because height and width take up the scale below; otherwise
    // line offsets would be scaled twice.
    m_direction = (xform * m_direction).normal();
    m_normal = map.normal;
    m_height *= map.scale;
    // A width of 0 stays 0 and so keeps its meaning. The line spacing factor is a ratio to the
    // height and needs no scaling.
    m_width *= map.scale;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    AcDbExtents e;
    // Added first so that text without any measurable line still has a one-point box.
    e.addPoint(m_location);
    const AcGeVector3d up = m_normal.crossProduct(m_direction);
    for (const Line& l : layout()) {
        if (l.width <= 0) continue;
        // All four corners are needed, since rotated text is not aligned with the world axes.
        e.addPoint(l.baseStart);
        e.addPoint(l.baseStart + m_direction * l.width);
        e.addPoint(l.baseStart + up * m_height);
        e.addPoint(l.baseStart + m_direction * l.width + up * m_height);
    }
    extents = e;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                              AcDbIntArray&) const {
    assertReadEnabled();
    gripPoints.append(m_location);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                 const AcGeVector3d& offset) {
    assertWriteEnabled();
    // The location is the sole grip, and moving it carries the whole block, as layout starts from
    // it.
    for (int i = 0; i < indices.length(); ++i)
        if (indices[i] == 0) m_location += offset;
    return Acad::eOk;
}
