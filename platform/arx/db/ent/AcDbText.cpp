// Single-line text: the width model, justification, filing, drawing, transforms and extents.
#include "AcDbText.h"

#include <cmath>

#include "AcDbMText.h"
#include "AcDbSymbolTables.h"
#include "AcRxClass.h"
#include "AdsResbuf.h"
#include "DbEntGeom.h"

// Models one line of text by counting characters and multiplying by a fixed cell width, instead of
// measuring glyphs. That width drives both the box in textExtents and the placement in
// adjustAlignment. Two points matter: m_position is where the text is drawn from, and m_alignment
// is the anchor for justified text. The setters store their value and do not move the other point,
// so a caller who changes text, size or justification has to call adjustAlignment afterwards.
// transformText carries both points and re-derives height, width factor, obliquing and mirroring
// from the matrix.
ACRX_DXF_DEFINE_MEMBERS(AcDbText, AcDbEntity, 0, 0, 0, TEXT, AcDb)

int acdbTextCharCount(const ACHAR* text) {
    // Null counts as empty text, so the width model gives 0 for it.
    if (text == nullptr) return 0;
    int count = 0;
    for (const ACHAR* p = text; *p;) {
        // The tests run left to right, so p[2] is read only after two percent signs and is at
        // worst the terminator.
        if (p[0] == L'%' && p[1] == L'%' && p[2] != 0) {
            const ACHAR c = p[2];
            // Overline and underline switches take no room of their own: "%%uAB" counts as 2.
            if (c == L'o' || c == L'O' || c == L'u' || c == L'U') {
                p += 3;
                continue;
            }
            // These codes stand for one symbol each, so "45%%d" counts as 3. Other %% sequences
            // fall through and count character by character.
            if (c == L'd' || c == L'D' || c == L'p' || c == L'P' || c == L'c' || c == L'C' ||
                c == L'%') {
                ++count;
                p += 3;
                continue;
            }
        }
        // A surrogate pair is one character.
        if (*p >= 0xD800 && *p <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) ++p;
        ++count;
        ++p;
    }
    return count;
}

// For 4 characters at height 2 and width factor 0.5 the result is 4 cell widths. Obliquing is not
// included; textExtents adds the slant itself.
double acdbTextModelWidth(const ACHAR* text, double height, double widthFactor) {
    return acdbTextCharCount(text) * kAcDbTextCharWidth * height * widthFactor;
}

namespace {
// Refuses zero, negative, infinite and NaN values. Height and width factor must pass it, because
// adjustAlignment divides by one or the other.
bool positive(double v) { return std::isfinite(v) && v > 0; }
}  // namespace

AcDbText::AcDbText() = default;
// A constructor cannot return an error, so an unusable height becomes 2.5, an unusable rotation 0
// and null text an empty string. The alignment point starts at the position.
AcDbText::AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style,
                   double height, double rotation)
    : m_position(position),
      m_alignment(position),
      m_height(positive(height) ? height : 2.5),
      m_rotation(std::isfinite(rotation) ? rotation : 0.0),
      m_text(text ? text : L""),
      m_style(style) {}
AcDbText::~AcDbText() = default;

AcGePoint3d AcDbText::position() const {
    assertReadEnabled();
    return m_position;
}

Acad::ErrorStatus AcDbText::setPosition(const AcGePoint3d& position) {
    assertWriteEnabled();
    m_position = position;
    return Acad::eOk;
}

AcGePoint3d AcDbText::alignmentPoint() const {
    assertReadEnabled();
    return m_alignment;
}

// Stores the anchor without moving the text; adjustAlignment then works out the position from it.
Acad::ErrorStatus AcDbText::setAlignmentPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    m_alignment = point;
    return Acad::eOk;
}

Adesk::Boolean AcDbText::isDefaultAlignment() const {
    assertReadEnabled();
    return m_hmode == AcDb::kTextLeft && m_vmode == AcDb::kTextBase;
}

AcGeVector3d AcDbText::normal() const {
    assertReadEnabled();
    return m_normal;
}

Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& normal) {
    if (!(normal.length() > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = dbent::safeNormal(normal);
    return Acad::eOk;
}

double AcDbText::thickness() const {
    assertReadEnabled();
    return m_thickness;
}

Acad::ErrorStatus AcDbText::setThickness(double thickness) {
    if (!std::isfinite(thickness)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Acad::eOk;
}

double AcDbText::oblique() const {
    assertReadEnabled();
    return m_oblique;
}

Acad::ErrorStatus AcDbText::setOblique(double angle) {
    // Within 85 degrees either way, as the editor allows.
    if (!std::isfinite(angle) || std::fabs(angle) > 85.0 * dbent::kPi / 180.0 + 1e-12)
        return Acad::eInvalidInput;
    // The small tolerance in the test above lets 85 degrees through when rounding has pushed it
    // just over. transformText clamps its result to the same limit.
    assertWriteEnabled();
    m_oblique = angle;
    return Acad::eOk;
}

double AcDbText::rotation() const {
    assertReadEnabled();
    return m_rotation;
}

Acad::ErrorStatus AcDbText::setRotation(double angle) {
    if (!std::isfinite(angle)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_rotation = angle;
    return Acad::eOk;
}

double AcDbText::height() const {
    assertReadEnabled();
    return m_height;
}

Acad::ErrorStatus AcDbText::setHeight(double height) {
    if (!positive(height)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_height = height;
    return Acad::eOk;
}

double AcDbText::widthFactor() const {
    assertReadEnabled();
    return m_widthFactor;
}

Acad::ErrorStatus AcDbText::setWidthFactor(double factor) {
    if (!positive(factor)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_widthFactor = factor;
    return Acad::eOk;
}

Adesk::Boolean AcDbText::isMirroredInX() const {
    assertReadEnabled();
    return m_mirrorX;
}

Acad::ErrorStatus AcDbText::mirrorInX(Adesk::Boolean mirror) {
    assertWriteEnabled();
    m_mirrorX = mirror;
    return Acad::eOk;
}

Adesk::Boolean AcDbText::isMirroredInY() const {
    assertReadEnabled();
    return m_mirrorY;
}

Acad::ErrorStatus AcDbText::mirrorInY(Adesk::Boolean mirror) {
    assertWriteEnabled();
    m_mirrorY = mirror;
    return Acad::eOk;
}

// Returns a new copy, which the caller frees with acutDelString.
ACHAR* AcDbText::textString() const {
    assertReadEnabled();
    return acutNewString(m_text.c_str());
}

// Points into this object's own string, so it must not be freed, nor used after the text is
// changed.
const ACHAR* AcDbText::textStringConst() const {
    assertReadEnabled();
    return m_text.c_str();
}

Acad::ErrorStatus AcDbText::textString(AcString& text) const {
    assertReadEnabled();
    text = m_text.c_str();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setTextString(const ACHAR* text) {
    assertWriteEnabled();
    m_text = text ? text : L"";
    return Acad::eOk;
}

AcDbObjectId AcDbText::textStyle() const {
    assertReadEnabled();
    return m_style;
}

Acad::ErrorStatus AcDbText::setTextStyle(AcDbObjectId style) {
    assertWriteEnabled();
    m_style = style;
    return Acad::eOk;
}

AcDb::TextHorzMode AcDbText::horizontalMode() const {
    assertReadEnabled();
    return m_hmode;
}

Acad::ErrorStatus AcDbText::setHorizontalMode(AcDb::TextHorzMode mode) {
    // The cast-free range test relies on the modes running without gaps from kTextLeft to
    // kTextFit. dwgInFields applies the same bounds to filed values.
    if (mode < AcDb::kTextLeft || mode > AcDb::kTextFit) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_hmode = mode;
    return Acad::eOk;
}

AcDb::TextVertMode AcDbText::verticalMode() const {
    assertReadEnabled();
    return m_vmode;
}

Acad::ErrorStatus AcDbText::setVerticalMode(AcDb::TextVertMode mode) {
    if (mode < AcDb::kTextBase || mode > AcDb::kTextTop) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_vmode = mode;
    return Acad::eOk;
}

// Gives the unit vector along the baseline in world space. At rotation 0 it is the plane's x axis
// and at 90 degrees its y axis.
AcGeVector3d AcDbText::direction() const {
    AcGeVector3d x, y;
    dbent::ocsAxes(m_normal, x, y);
    return x * std::cos(m_rotation) + y * std::sin(m_rotation);
}

// Works out what the justification implies. Left/baseline text is placed by m_position, so nothing
// changes. Align and fit take the two points as the ends of the baseline and solve for a size; the
// other modes solve for m_position. Input that gives no usable result leaves the text as it was
// and still returns eOk.
Acad::ErrorStatus AcDbText::adjustAlignment(const AcDbDatabase*) {
    assertWriteEnabled();
    if (m_hmode == AcDb::kTextLeft && m_vmode == AcDb::kTextBase) return Acad::eOk;
    const int n = acdbTextCharCount(m_text.c_str());
    if (m_hmode == AcDb::kTextAlign || m_hmode == AcDb::kTextFit) {
        const AcGeVector3d base = m_alignment - m_position;
        // Removes the part of the span along the normal, since the text lies flat in its plane.
        // With a Z normal, a span of (3, 4, 5) counts as length 5.
        const AcGeVector3d inPlane = base - m_normal * base.dotProduct(m_normal);
        const double len = inPlane.length();
        // No characters or no length would make the division below meaningless.
        if (n == 0 || !(len > 1e-12)) return Acad::eOk;
        // Sizes beyond what a double holds leave the text as it was.
        const double size = len / (n * kAcDbTextCharWidth *
                                   (m_hmode == AcDb::kTextAlign ? m_widthFactor : m_height));
        if (!std::isfinite(size) || !(size > 0)) return Acad::eOk;
        // Rotation is written after the size has passed its test, so the two change together or
        // not at all.
        m_rotation = dbent::angleInPlane(inPlane, m_normal);
        (m_hmode == AcDb::kTextAlign ? m_height : m_widthFactor) = size;
        return Acad::eOk;
    }
    const double w = n * kAcDbTextCharWidth * m_height * m_widthFactor;
    // dx and dy are the anchor's offset from the drawing position, along the baseline and upwards.
    // Right/top text of width 10 and height 2, unrotated and anchored at (20, 5), has offsets 10
    // and 2 and lands at (10, 3).
    double dx = 0, dy = 0;
    switch (m_hmode) {
        case AcDb::kTextCenter:
        case AcDb::kTextMid:
            dx = w / 2;
            break;
        case AcDb::kTextRight:
            dx = w;
            break;
        default:
            break;
    }
    // This mode centres in both directions by itself, so the vertical mode is not consulted.
    if (m_hmode == AcDb::kTextMid) {
        dy = m_height / 2;
    } else {
        switch (m_vmode) {
            case AcDb::kTextBottom:
                // Negative because the anchor sits below the baseline, so the text is raised by
                // the descent.
                dy = -kAcDbTextDescent * m_height;
                break;
            case AcDb::kTextVertMid:
                dy = m_height / 2;
                break;
            case AcDb::kTextTop:
                dy = m_height;
                break;
            default:
                break;
        }
    }
    // Mirrored text runs the other way from its position, as in textExtents, so the offsets change
    // sign with it.
    if (m_mirrorX) dx = -dx;
    if (m_mirrorY) dy = -dy;
    const AcGeVector3d d = direction();
    const AcGeVector3d up = m_normal.crossProduct(d);
    const AcGePoint3d placed = m_alignment - d * dx - up * dy;
    // Overflow in the products can give an infinite or NaN point; the old position is then kept.
    if (std::isfinite(placed.x) && std::isfinite(placed.y) && std::isfinite(placed.z))
        m_position = placed;
    return Acad::eOk;
}

// Copies the same members that dwgOutFields files, so a new member has to be added in both places
// and in dwgInFields. Entity properties from the base class are not copied, and the access check
// is left to the caller.
void AcDbText::copyTextFrom(const AcDbText& o) {
    m_position = o.m_position;
    m_alignment = o.m_alignment;
    m_height = o.m_height;
    m_widthFactor = o.m_widthFactor;
    m_oblique = o.m_oblique;
    m_rotation = o.m_rotation;
    m_thickness = o.m_thickness;
    m_normal = o.m_normal;
    m_text = o.m_text;
    m_style = o.m_style;
    m_hmode = o.m_hmode;
    m_vmode = o.m_vmode;
    m_mirrorX = o.m_mirrorX;
    m_mirrorY = o.m_mirrorY;
}

// dwgInFields reads these items back in exactly this order. The style is filed as a hard pointer,
// which marks it as needed by this text.
Acad::ErrorStatus AcDbText::dwgOutFields(AcDbDwgFiler* filer) const {
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writePoint3d(m_position);
    filer->writePoint3d(m_alignment);
    filer->writeDouble(m_height);
    filer->writeDouble(m_widthFactor);
    filer->writeDouble(m_oblique);
    filer->writeDouble(m_rotation);
    filer->writeDouble(m_thickness);
    filer->writeVector3d(m_normal);
    filer->writeString(m_text.c_str());
    filer->writeHardPointerId(m_style);
    filer->writeInt16(static_cast<Adesk::Int16>(m_hmode));
    filer->writeInt16(static_cast<Adesk::Int16>(m_vmode));
    filer->writeBool(m_mirrorX);
    filer->writeBool(m_mirrorY);
    return filer->filerStatus();
}

// Everything is read into locals, checked, and then assigned, so bad data leaves this class's own
// members unchanged. The base class part has already been read at that point.
Acad::ErrorStatus AcDbText::dwgInFields(AcDbDwgFiler* filer) {
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    AcGePoint3d position, alignment;
    double height = 0, wf = 0, oblique = 0, rotation = 0, thickness = 0;
    AcGeVector3d normal;
    AcString text;
    AcDbHardPointerId style;
    Adesk::Int16 hmode = 0, vmode = 0;
    bool mx = false, my = false;
    filer->readPoint3d(&position);
    filer->readPoint3d(&alignment);
    filer->readDouble(&height);
    filer->readDouble(&wf);
    filer->readDouble(&oblique);
    filer->readDouble(&rotation);
    filer->readDouble(&thickness);
    filer->readVector3d(&normal);
    filer->readString(text);
    filer->readHardPointerId(&style);
    filer->readInt16(&hmode);
    filer->readInt16(&vmode);
    filer->readBool(&mx);
    filer->readBool(&my);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // Filed values must meet the rules of the setters, since they bypass them. The modes are
    // tested as plain integers before the casts below turn them into enum values.
    if (!positive(height) || !positive(wf) || !std::isfinite(oblique) || !std::isfinite(rotation) ||
        hmode < AcDb::kTextLeft || hmode > AcDb::kTextFit || vmode < AcDb::kTextBase ||
        vmode > AcDb::kTextTop) {
        filer->setFilerStatus(Acad::eDwgObjectImproperlyRead);
        return filer->filerStatus();
    }
    m_position = position;
    m_alignment = alignment;
    m_height = height;
    m_widthFactor = wf;
    m_oblique = oblique;
    m_rotation = rotation;
    m_thickness = thickness;
    m_normal = dbent::safeNormal(normal);
    m_text = text.str();
    m_style = style;
    m_hmode = static_cast<AcDb::TextHorzMode>(hmode);
    m_vmode = static_cast<AcDb::TextVertMode>(vmode);
    m_mirrorX = mx;
    m_mirrorY = my;
    return Acad::eOk;
}

// Draws the given string with this text's placement and size; null is drawn as an empty string.
// Without a style, or when its record cannot be opened, the simpler call with just the text's own
// values is used.
void AcDbText::drawText(AcGiWorldDraw* mode, const ACHAR* text) const {
    const ACHAR* msg = text ? text : L"";
    AcDbTextStyleTableRecord* rec = nullptr;
    if (m_style.isNull() || acdbOpenObject(rec, m_style, AcDb::kForRead) != Acad::eOk) {
        mode->geometry().text(m_position, m_normal, direction(), m_height, m_widthFactor, m_oblique,
                              msg);
        return;
    }
    // With its style the text carries the style's name and font to the drawing; the size,
    // width and obliquing stay the text's own.
    const ACHAR* name = nullptr;
    const ACHAR* file = nullptr;
    const ACHAR* bigFont = nullptr;
    // An open record always answers; what it cannot give stays null.
    (void)rec->getName(name);
    (void)rec->fileName(file);
    (void)rec->bigFontFileName(bigFont);
    AcGiTextStyle style(file, bigFont, m_height, m_widthFactor, m_oblique, 0.0, m_mirrorX,
                        m_mirrorY, false, false, false, name);
    ACHAR* typeface = nullptr;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    // A style may name a typeface instead of a font file, and it then replaces the file-based
    // font. The typeface string is allocated for the caller, hence the acutDelString.
    if (rec->font(typeface, bold, italic, charset, pitch) == Acad::eOk && typeface != nullptr) {
        style.setFont(typeface, bold, italic, charset, pitch);
        acutDelString(typeface);
    }
    // Pairs with the successful open above; the failure branch has returned already and has
    // nothing to close.
    rec->close();
    // A length of -1 means the string is null-terminated, and the false keeps %% codes
    // interpreted, in line with acdbTextCharCount.
    mode->geometry().text(m_position, m_normal, direction(), msg, -1, false, style);
}

Adesk::Boolean AcDbText::subWorldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    drawText(mode, m_text.c_str());
    return true;
}

// Builds the box from the four corners of the modelled text, baseline to full height. Text with no
// width gives a box of just the position.
void AcDbText::textExtents(AcDbExtents& extents, const ACHAR* text) const {
    const double w = acdbTextModelWidth(text, m_height, m_widthFactor);
    AcDbExtents e;
    e.addPoint(m_position);
    if (w > 0) {
        const AcGeVector3d d = direction();
        const AcGeVector3d up = m_normal.crossProduct(d);
        const double sx = m_mirrorX ? -1.0 : 1.0, sy = m_mirrorY ? -1.0 : 1.0;
        // A corner shifts sideways by its height times this value: at 45 degrees and height 2, the
        // top corners move by 2. The mirror sign is applied after the shift, so the slant is
        // mirrored too.
        const double shear = std::tan(m_oblique);
        const double corners[4][2] = {{0, 0}, {w, 0}, {w, m_height}, {0, m_height}};
        for (const auto& c : corners) {
            const double x = (c[0] + c[1] * shear) * sx, y = c[1] * sy;
            e.addPoint(m_position + d * x + up * y);
        }
    }
    extents = e;
}

Acad::ErrorStatus AcDbText::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    textExtents(extents, m_text.c_str());
    return Acad::eOk;
}

// Transforms the baseline and up directions and reads the new text values from their images. The
// failure returns come before the first member is written, so a refused matrix leaves the text
// unchanged. It makes no access check; subTransformBy does that for its callers.
Acad::ErrorStatus AcDbText::transformText(const AcGeMatrix3d& xform) {
    dbent::PlaneMap map;
    if (dbent::mapPlane(xform, m_normal, map) != Acad::eOk) return Acad::eInvalidInput;
    const AcGeVector3d d = direction();
    const AcGeVector3d up = m_normal.crossProduct(d);
    const AcGeVector3d d2 = xform * d;
    const AcGeVector3d u2 = xform * up;
    const double dl = d2.length();
    if (!(dl > 1e-12)) return Acad::eInvalidInput;
    const AcGeVector3d dn = d2 / dl;
    // The image of up need not stay perpendicular to the baseline. It is split into s across the
    // new baseline, which scales the height, and a along it, which is slant.
    const AcGeVector3d newUp = map.normal.crossProduct(dn);
    double s = u2.dotProduct(newUp);  // the height's new scale, negative when mirrored
    const double a = u2.dotProduct(dn);
    bool flip = false;
    // A negative s means the text now points the other way across its baseline. Height must stay
    // positive, so the sign is kept as a toggled Y mirror instead.
    if (s < 0) {
        flip = true;
        s = -s;
    }
    if (!(s > 1e-12)) return Acad::eInvalidInput;
    // The shear of the transform joins the text's own obliquing (see the width model).
    double ob = std::atan((std::tan(m_oblique) * dl + a) / s);
    const double limit = 85.0 * dbent::kPi / 180.0;
    if (ob > limit) ob = limit;
    if (ob < -limit) ob = -limit;
    m_position = xform * m_position;
    m_alignment = xform * m_alignment;
    m_normal = map.normal;
    m_rotation = dbent::angleInPlane(dn, map.normal);
    // Dividing by s cancels the height's growth, so the total width scales by dl. Doubling both
    // ways leaves the factor alone and doubles the height; doubling just along the baseline
    // doubles the factor and keeps the height.
    m_widthFactor *= dl / s;
    m_height *= s;
    m_oblique = ob;
    m_thickness *= map.normalScale;
    // Toggled, not set, so that mirroring twice restores the original state.
    if (flip) m_mirrorY = !m_mirrorY;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    return transformText(xform);
}

Acad::ErrorStatus AcDbText::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                             AcDbIntArray&) const {
    assertReadEnabled();
    gripPoints.append(m_position);
    // The second grip exists for justified text alone. The indices 0 and 1 are what
    // subMoveGripPointsAt tests for.
    if (!(m_hmode == AcDb::kTextLeft && m_vmode == AcDb::kTextBase)) gripPoints.append(m_alignment);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                const AcGeVector3d& offset) {
    assertWriteEnabled();
    for (int i = 0; i < indices.length(); ++i) {
        if (indices[i] == 0) {
            m_position += offset;
            // A justified text moves by its anchor.
            if (!(m_hmode == AcDb::kTextLeft && m_vmode == AcDb::kTextBase)) m_alignment += offset;
        } else if (indices[i] == 1) {
            // Moving the anchor re-places the text. For align and fit the start point stays, and
            // rotation and size follow the new baseline.
            m_alignment += offset;
            const Acad::ErrorStatus es = adjustAlignment();
            if (es != Acad::eOk) return es;
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker,
                                              const AcGePoint3d&, const AcGePoint3d&,
                                              const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                              AcDbIntArray&) const {
    assertReadEnabled();
    // Insertion snaps go to the point that really anchors the text: the position for
    // left/baseline, otherwise the alignment point.
    if (osnapMode == AcDb::kOsModeIns)
        snapPoints.append(isDefaultAlignment() ? m_position : m_alignment);
    return Acad::eOk;
}

// Transforms this text together with a multiline text. The transform is tried on a copy of mtext
// first, so a matrix that either of them refuses leaves both as they were. A null mtext reduces it
// to transformText.
Acad::ErrorStatus AcDbText::transformWith(const AcGeMatrix3d& xform, AcDbMText* mtext) {
    if (mtext == nullptr) return transformText(xform);
    AcDbMText moved;
    AcDbMemoryFiler filer(AcDb::kCopyFiler);
    Acad::ErrorStatus es = mtext->dwgOutFields(&filer);
    if (es != Acad::eOk) return es;
    // Writing leaves the filer at its end, so it is rewound before the same data is read into the
    // copy.
    filer.seek(0, AcDb::kSeekFromStart);
    es = moved.dwgInFields(&filer);
    if (es == Acad::eOk) es = moved.transformBy(xform);
    if (es != Acad::eOk) return es;
    // Comes after the copy has accepted the matrix and before mtext is overwritten.
    es = transformText(xform);
    if (es != Acad::eOk) return es;
    // Empties the filer, so the moved state is written from the start and not after the earlier
    // data. mtext then takes it in place, and pointers to it stay valid.
    filer.reset();
    es = moved.dwgOutFields(&filer);
    if (es != Acad::eOk) return es;
    filer.seek(0, AcDb::kSeekFromStart);
    return mtext->dwgInFields(&filer);
}

// Builds a new multiline text that covers the same spot; the caller owns it.
AcDbMText* AcDbText::newMTextInPlace(const ACHAR* contents) const {
    auto* m = new AcDbMText();
    // Text is placed by its baseline but the new object by its top left corner, so the location is
    // raised by one height. Unrotated text at (5, 1) with height 2 gives (5, 3).
    const AcGeVector3d d = direction();
    // The text's own values, which a multiline text always takes.
    (void)m->setNormal(m_normal);
    (void)m->setDirection(d);
    (void)m->setTextHeight(m_height);
    (void)m->setAttachment(AcDbMText::kTopLeft);
    (void)m->setLocation(m_position + m_normal.crossProduct(d) * m_height);
    (void)m->setTextStyle(m_style);
    m->setContents(contents);
    return m;
}
