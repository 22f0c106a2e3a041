// The crossing's construction, its five placement setters, the stripe layout, its record and
// its state: the planning state, the state-change step and the property editing on a copy.
#include "TrfcCrossWalk.h"

#include <algorithm>
#include <cmath>

#include "AppUtils.h"
#include "BlockLoader.h"
#include "ClassAppName.h"
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "PropertyDialogs.h"
#include "RecordFields.h"
#include "SettingsKeys.h"
#include "TrfcStateChangeData.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// Below this sine the skew gives no usable side length or stripe step.
constexpr double kMinSine = 1e-12;
// Lengths that hold an exact number of steps give that number despite rounding.
constexpr double kCountTolerance = 1e-9;

std::wstring crossWalkAppName() {
    return std::wstring(
               L"KERBLINEARXAPP | Product Desc : Traffic CrossWalk Custom Entity | Company : "
               L"Brantovia Ltd | WEB Address : ") +
           customClassWebAddress();
}

// Equality within the library's global point tolerance. The setters use it to ignore a point that
// falls on another construction point.
bool same(const AcGePoint3d& a, const AcGePoint3d& b) { return a.isEqualTo(b); }

// The foot of the perpendicular from p on the endless line, not limited to a segment. With origin
// (0,0) and direction +X, (3,4) gives (3,0) and (-2,4) gives (-2,0). Without a direction the
// answer is the origin.
AcGePoint3d closestOnLine(const AcGePoint3d& p, const AcGePoint3d& origin,
                          const AcGeVector3d& direction) {
    const AcGeVector3d unit = direction.normal();
    if (unit.isZeroLength()) return origin;
    return origin + unit * (p - origin).dotProduct(unit);
}
}  // namespace

ACRX_DXF_DEFINE_MEMBERS_TEXT(TrfcCrossWalk, AcDbEntity, 31, 125, 0,
                             L"Morvane Gyalog\u00e1tkel\u0151hely", crossWalkAppName().c_str());

// The skew starts at a right angle, whose sine is 1. The cycle path flag is set before
// stripeWidth() is called because that method reads it. The area array has no initialiser of its
// own, so it is cleared here.
TrfcCrossWalk::TrfcCrossWalk() : m_skew(kPi / 2) {
    m_onCyclePath = false;
    m_stripeWidth1 = stripeWidth();
    m_stripeWidth2 = stripeWidth();
    std::fill(std::begin(m_areas), std::end(m_areas), 0.0);
}

TrfcCrossWalk::TrfcCrossWalk(const S_BLOCK_DESCRIPTOR&, const AcGePoint3d&, double, double)
    : TrfcCrossWalk() {}

TrfcCrossWalk::~TrfcCrossWalk() = default;

double TrfcCrossWalk::stripeWidth() const {
    return m_onCyclePath ? kCrossWalkCycleStripeWidth : kCrossWalkStripeWidth;
}

// Stripe i uses slots 4*i to 4*i+3, so the 120 stripes allowed need 480 of the 500 slots. An index
// out of range is ignored without a message.
void TrfcCrossWalk::setCornerOffset(int i, const AcGeVector3d& offset) {
    assertWriteEnabled();
    if (i >= 0 && i < kCrossWalkSlots) m_offsets[i] = offset;
}

// Rotation 0 belongs to a direction along +Y. A direction along +X is a quarter turn clockwise
// from it and gives -pi/2. The angle is measured about +Z, so the result runs from 0 down towards
// -2 pi.
void TrfcCrossWalk::updateRotation() {
    if (m_direction.isZeroLength()) return;
    m_rotation = -m_direction.angleTo(AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
}

// The width is measured square to the kerb while the side runs along the skew, hence the division:
// width 3 at a skew of 30 degrees gives a side of 6. Only the length changes, and a sine near zero
// leaves the side as it was.
void TrfcCrossWalk::rescaleSide() {
    const double sine = std::sin(m_skew);
    if (sine < kMinSine) return;
    m_side = m_side.normal() * (m_width / sine);
}

void TrfcCrossWalk::setStartPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    m_start = point;
    // Follows the assignment of m_start, because setState() puts the strike symbol of a removed
    // crossing at that point.
    setState(static_cast<Adesk::UInt32>(getDocInt(DOC_CROSSWALK_DEFAULT_TYPE)));
    // The step only rises here and in the other setters, so moving a point of a crossing further
    // along does not throw it back to an earlier stage.
    m_inputStep = std::max(m_inputStep, 1);
}

void TrfcCrossWalk::setEndPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    // The middle of the near side counts as a construction point too. A point on any of these is
    // ignored and the rest runs on with the old end point.
    const AcGePoint3d halfSide = m_start + m_side / 2.0;
    if (!same(point, m_start) && !same(point, m_angle) && !same(point, m_widthPoint) &&
        !same(point, m_place) && !same(point, halfSide))
        m_end = point;
    m_direction = m_end - m_start;
    // A crossing without a direction has nothing to lay out along.
    if (m_direction.isZeroLength()) return;
    // The crossing is at least one stripe wide along its direction: with 0.5 stripes, an end point
    // 0.2 away is pushed out to 0.5 on the same line.
    if (m_direction.length() < stripeWidth()) {
        m_direction = m_direction.normal() * stripeWidth();
        m_end = m_start + m_direction;
    }
    // A complete crossing keeps its skew, its place point and the direction of its side; the angle
    // and width points are then put at the tip of the side. The rest of the method belongs to the
    // first placement and would reset these values.
    if (m_complete) {
        rescaleSide();
        m_angle = m_start + m_side;
        m_widthPoint = m_angle;
        return;
    }
    // The first layout is square, with the side to the left of the direction. The angle point set
    // from m_width serves only to give the side its direction; its length is then replaced by the
    // default width.
    AcGeVector3d left = m_direction;
    left.rotateBy(kPi / 2, AcGeVector3d::kZAxis);
    m_angle = m_start + left.normal() * m_width;
    m_widthPoint = m_angle;
    m_place = m_start;
    m_side = m_angle - m_start;
    m_skew = kPi / 2;
    m_side = m_side.normal() * kCrossWalkDefaultWidth;
    m_angle = m_start + m_side;
    m_widthPoint = m_angle;
    updateRotation();
    m_inputStep = std::max(m_inputStep, 2);
}

void TrfcCrossWalk::setAnglePoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    // A side along the direction would have no skew: such a point keeps the previous one.
    auto skewed = [this](const AcGePoint3d& p) {
        // Both tests are needed: the sine guards the divisions by sin(skew), while isParallelTo()
        // applies the library's own tolerance, which also covers a side pointing backwards.
        const AcGeVector3d side = p - m_start;
        return !side.isZeroLength() && !m_direction.isZeroLength() &&
               std::sin(m_direction.angleTo(side)) >= kMinSine && !side.isParallelTo(m_direction);
    };
    if (!same(point, m_start) && !same(point, m_end) && !same(point, m_widthPoint) &&
        !same(point, m_place) && skewed(point))
        m_angle = point;
    // The previous angle point may itself have become unusable, for instance after the direction
    // changed. Then nothing further is touched and the step does not advance.
    if (!skewed(m_angle)) return;
    m_side = m_angle - m_start;
    // Without a reference vector angleTo() answers 0 to pi, so the sine is not negative on either
    // side of the direction.
    m_skew = m_direction.angleTo(m_side);
    if (!m_complete) {
        m_width = kCrossWalkDefaultWidth;
    } else {
        // The width is taken square to the kerb line. For a start at (0,0), direction +X and width
        // point (1,4) the foot is (1,0) and the width 4.
        const AcGePoint3d foot = closestOnLine(m_widthPoint, m_start, m_direction);
        const double distance = m_widthPoint.distanceTo(foot);
        // A width point on the kerb line would make the crossing vanish: the width stays.
        if (distance > AcGeContext::gTol.equalPoint()) m_width = distance;
    }
    // Only the direction of the picked point counts, not its distance. With width 4 and a pick at
    // (3,3) the skew is 45 degrees, the side is 4 / 0.707 = 5.66 long, and the angle point moves
    // to (4,4).
    rescaleSide();
    m_angle = m_start + m_side;
    updateRotation();
    if (m_inputStep == kCrossWalkPlaced) m_widthPoint = m_angle;
    m_inputStep = std::max(m_inputStep, 3);
}

void TrfcCrossWalk::setWidthPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    // The straight distance to the start point becomes the width, whatever its direction. A point
    // on one of the others leaves the width alone, and the side is still rebuilt from it below.
    if (!same(point, m_start) && !same(point, m_end) && !same(point, m_angle) &&
        !same(point, m_place))
        m_width = point.distanceTo(m_start);
    rescaleSide();
    m_angle = m_start + m_side;
    m_widthPoint = m_angle;
    m_inputStep = std::max(m_inputStep, 4);
}

void TrfcCrossWalk::setPlacePoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    // The projection may fall before the start or beyond the end; layout() deals with that when it
    // chooses the base.
    m_place = closestOnLine(point, m_start, m_direction);
    m_inputStep = std::max(m_inputStep, 5);
}

TrfcCrossWalk::Layout TrfcCrossWalk::layout(bool followPlace) const {
    Layout out;
    out.base = m_start;
    const double sine = std::sin(m_skew);
    const double length = m_direction.length();
    // A degenerate crossing gives a layout with count 0, so callers loop over nothing and need no
    // test of their own.
    if (sine < kMinSine || m_direction.isZeroLength()) return out;
    // A skewed stripe takes up more of the kerb than its own width: 0.5 at 30 degrees gives a step
    // of 1.0.
    out.stepLength = stripeWidth() / sine;
    const AcGeVector3d unit = m_direction.normal();
    out.step = unit * out.stepLength;

    double offset = 0.0;
    if (followPlace) {
        const double a = m_place.distanceTo(m_start);
        const double b = m_place.distanceTo(m_end);
        // Being nearer to the end than the whole length tells that the place point lies on the
        // end's side of the start. One before the start fails this and the stripes begin at the
        // start. One just beyond the end is clamped to the length, which leaves no stripes.
        if (a > 0.0 && b < length) {
            offset = std::min(a, length);
            out.base = m_start + unit * offset;
        }
    }
    double steps = (length - offset) / out.stepLength;
    // The cap comes before the cast, so a very long crossing cannot overflow the int. The
    // tolerance keeps a quotient such as 13.9999999999 from being cut to 13.
    steps = std::min(steps * (1.0 + kCountTolerance), 4.0 * kCrossWalkMaxStripes);
    int k = steps > 0.0 ? static_cast<int>(steps) : 0;
    // Stripes and gaps alternate, beginning with a stripe, so an odd number of steps ends with a
    // stripe and needs rounding up. Length 10, offset 3 and step 0.5 give 14 steps and 7 stripes;
    // 7 steps would become 8 and give 4 stripes.
    if (k % 2 == 1) ++k;
    out.count = std::min(k / 2, kCrossWalkMaxStripes);
    return out;
}

void TrfcCrossWalk::stripeCorners(const Layout& layout, int i, AcGePoint3d corners[4]) const {
    // Each stripe is followed by a gap of equal size, hence two steps per index. The corners run
    // round the outline: along the near kerb, across, and back along the far one. The index is not
    // checked, so i must stay below the layout's count.
    const AcGePoint3d base = layout.base + layout.step * (2.0 * i);
    corners[0] = base + m_offsets[4 * i];
    corners[1] = base + layout.step + m_offsets[4 * i + 1];
    corners[2] = base + layout.step + m_side + m_offsets[4 * i + 2];
    corners[3] = base + m_side + m_offsets[4 * i + 3];
}

void TrfcCrossWalk::computeStripes() {
    assertWriteEnabled();
    const Layout stripes = layout(true);
    // Half of the step along the kerb, not of the stripe width; the two agree only in a square
    // crossing.
    m_halfStep = stripes.stepLength / 2.0;
    m_axes.setLogicalLength(0);
    const PaintedStripes painted = paint(stripes);
    m_corners = painted.corners;
    // Cleared first, so that slots behind the last stripe read 0 when the crossing now has fewer
    // stripes than before. The copy fits, since layout() allows at most 120.
    std::fill(std::begin(m_areas), std::end(m_areas), 0.0);
    std::copy(painted.areas.begin(), painted.areas.end(), std::begin(m_areas));
    m_totalArea = painted.total;
}

TrfcCrossWalk::PaintedStripes TrfcCrossWalk::paintedStripes() const {
    assertReadEnabled();
    // A placed crossing is laid out afresh without storing anything, so read access is enough. The
    // stored answer below carries all 500 area slots, unused ones included, so its number of areas
    // does not tell the number of stripes.
    if (m_inputStep >= kCrossWalkPlaced) return paint(layout(true));
    PaintedStripes stored;
    stored.corners = m_corners;
    stored.areas.assign(std::begin(m_areas), std::end(m_areas));
    stored.total = m_totalArea;
    return stored;
}

// Shared by computeStripes() and paintedStripes(), so stored and freshly computed values follow
// the same rule. Each stripe adds four corners and one area in the same order, which makes corner
// 4*i the first of stripe i.
TrfcCrossWalk::PaintedStripes TrfcCrossWalk::paint(const Layout& stripes) const {
    PaintedStripes out;
    for (int i = 0; i < stripes.count; ++i) {
        AcGePoint3d corners[4];
        stripeCorners(stripes, i, corners);
        for (const AcGePoint3d& corner : corners) out.corners.append(corner);
        out.areas.push_back(paintedArea(corners));
        out.total += out.areas.back();
    }
    return out;
}

// --- State.

void TrfcCrossWalk::setState(Adesk::UInt32 state) {
    assertWriteEnabled();
    // Setting the same state again does nothing, so it does not move the strike symbol of a
    // crossing already marked as removed.
    if (state == m_data.m_state) return;
    m_data.m_state = state;
    // A state outside the three known values is stored but leaves the strike flag as it stands.
    if (state == kCrossWalkExisting || state == kCrossWalkPlanned) {
        m_strike = false;
    } else if (state == kCrossWalkRemoved) {
        // The crossing's own place; a null symbol (said by the loader) draws nothing.
        (void)m_strikeRef.setBlockTableRecord(getSystemBlock(kSystemTableEliminate));
        (void)m_strikeRef.setPosition(m_start);
        (void)m_strikeRef.setRotation(m_rotation);
        m_strike = true;
    }
}

void TrfcCrossWalk::changeState() {
    assertWriteEnabled();
    const TrfcStateChangeData& options = stateChangeOptions();
    // The branches exclude one another, so a crossing takes one step per call: with all options
    // on, a planned one becomes existing and is not removed in the same pass.
    if (m_data.m_state == kCrossWalkPlanned && options.crossingPlannedToExisting) {
        setState(kCrossWalkExisting);
    } else if (m_data.m_state == kCrossWalkExisting && options.crossingExistingToRemoved) {
        setState(kCrossWalkRemoved);
    } else if (m_data.m_state == kCrossWalkRemoved && options.crossingRemovedToErased) {
        // Without confirmation the crossing is erased at once; otherwise only when the user
        // agrees.
        if (!options.confirmDelete) {
            eraseOrSay(this);
            return;
        }
        if (confirmErase(this,
                         L"Biztosan t\u00f6r\u00f6lni akarja a gyalog\u00e1tkel\u0151helyet?"))
            eraseOrSay(this);
    }
}

bool TrfcCrossWalk::editProperties() {
    assertWriteEnabled();
    return editPropertiesOnCopy(this, 0);
}

// --- The record.

namespace {
using C = TrfcCrossWalk;

TrfcRecordField<C> inputStepField() {
    return {L"input step",
            AcDbFilerItem::kUInt16,
            1,
            [](const C& c, AcDbDwgFiler* f) {
                // The step is an int in memory but 16 bits in the record, so it must stay within 0
                // to 65535 to come back unchanged.
                f->writeUInt16(static_cast<Adesk::UInt16>(c.inputStep()));
            },
            [](C& c, AcDbDwgFiler* f) {
                Adesk::UInt16 step = 0;
                const Acad::ErrorStatus es = f->readUInt16(&step);
                // Set only after a successful read, so a failed one leaves the old step in place.
                if (es == Acad::eOk) c.setInputStep(step);
                return es;
            },
            nullptr};
}
}  // namespace

// The defining points, vectors and measures, in the order both records file them.
#define TRFC_CROSSWALK_GEOMETRY_FIELDS                                                         \
    trfcMember<&C::m_start>(L"start point", 1), trfcMember<&C::m_end>(L"end point", 1),        \
        trfcMember<&C::m_angle>(L"angle point", 1),                                            \
        trfcMember<&C::m_widthPoint>(L"width point", 1),                                       \
        trfcMember<&C::m_place>(L"place point", 1),                                            \
        trfcMember<&C::m_direction>(L"direction vector", 1),                                   \
        trfcMember<&C::m_side>(L"side vector", 1), trfcMember<&C::m_rotation>(L"rotation", 1), \
        trfcMember<&C::m_reserved2>(L"reserved real 2", 1),                                    \
        trfcMember<&C::m_stripeWidth1>(L"stripe width copy 1", 1),                             \
        trfcMember<&C::m_stripeWidth2>(L"stripe width copy 2", 1),                             \
        trfcMember<&C::m_width>(L"crossing width", 1), trfcMember<&C::m_skew>(L"skew angle", 1)

const TrfcRecordPart<TrfcCrossWalk>& TrfcCrossWalk::recordPart() {
    // The entries stand in record order and serve both directions, so moving or inserting one
    // shifts what follows and makes existing records unreadable. The corner and axis lists are not
    // filed; the corners can be rebuilt with computeStripes() from the filed members.
    static const TrfcRecordField<C> fields[] = {
        inputStepField(),
        trfcMember<&C::m_onCyclePath>(L"on cycle path", 1),
        trfcMember<&C::m_complete>(L"complete", 1),
        trfcMember<&C::m_reserved1>(L"reserved real 1", 1),
        TRFC_CROSSWALK_GEOMETRY_FIELDS,
        trfcMember<&C::m_halfStep>(L"half step", 1),
        trfcMember<&C::m_reservedFlag>(L"reserved flag", 1),
        trfcMember<&C::m_totalArea>(L"total area", 1),
        trfcMember<&C::m_strike>(L"strike flag", 1),
        trfcMember<&C::m_externalId>(L"external id", 1),
        {L"state", AcDbFilerItem::kUInt16, 1,
         [](const C& c, AcDbDwgFiler* f) { c.m_data.dwgOutData(f); },
         [](C& c, AcDbDwgFiler* f) { return c.m_data.dwgInData(f); }, nullptr},
        {L"strike reference", AcDbFilerItem::kNone, 1,
         // The filer keeps the first failure, and the record's writer answers it.
         [](const C& c, AcDbDwgFiler* f) { (void)c.m_strikeRef.dwgOutFields(f); },
         [](C& c, AcDbDwgFiler* f) { return c.m_strikeRef.dwgInFields(f); }, nullptr},
        {L"corner offset and stripe area, 500 times", AcDbFilerItem::kNone, 1,
         [](const C& c, AcDbDwgFiler* f) {
             // All slots are written, whatever the number of stripes, so the reader needs no
             // count. Offset and area alternate slot by slot, and the reader has to keep that
             // pairing.
             for (int i = 0; i < kCrossWalkSlots; ++i) {
                 f->writeVector3d(c.m_offsets[i]);
                 f->writeDouble(c.m_areas[i]);
             }
         },
         [](C& c, AcDbDwgFiler* f) {
             // Stops at the first failure the filer reports; slots read before it keep their new
             // values.
             for (int i = 0; i < kCrossWalkSlots && f->filerStatus() == Acad::eOk; ++i) {
                 f->readVector3d(&c.m_offsets[i]);
                 f->readDouble(&c.m_areas[i]);
             }
             return f->filerStatus();
         },
         nullptr},
    };
    static const TrfcRecordPart<C> part = trfcRecordPart(L"TrfcCrossWalk", fields);
    return part;
}

// The short record that the crossing keeps beside its main one: what dwgOutScale writes, which
// dwgInScale reads back and copyFiler carries.
const TrfcRecordPart<TrfcCrossWalk>& TrfcCrossWalk::shortRecordPart() {
    // Compared with the main record this one leaves out the cycle path flag, the half step, the
    // state, the strike reference and the slots. After dwgInScale() those members therefore still
    // hold what they had before.
    static const TrfcRecordField<C> fields[] = {
        inputStepField(),
        trfcMember<&C::m_complete>(L"complete", 1),
        trfcMember<&C::m_reserved1>(L"reserved real 1", 1),
        TRFC_CROSSWALK_GEOMETRY_FIELDS,
        trfcMember<&C::m_reservedFlag>(L"reserved flag", 1),
        trfcMember<&C::m_totalArea>(L"total area", 1),
        trfcMember<&C::m_strike>(L"strike flag", 1),
        trfcMember<&C::m_externalId>(L"external id", 1),
    };
    static const TrfcRecordPart<C> part = trfcRecordPart(L"TrfcCrossWalk short", fields);
    return part;
}
#undef TRFC_CROSSWALK_GEOMETRY_FIELDS

Acad::ErrorStatus TrfcCrossWalk::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    // The base class's data comes first and dwgInFields() reads in the same order; a failure there
    // ends the record before any of the crossing's own fields.
    const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    return trfcWritePart(recordPart(), *this, filer);
}

Acad::ErrorStatus TrfcCrossWalk::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    // Reading from a drawing file clears the flag, while any other filer, such as undo or a copy,
    // sets it. This happens before the reads, so it holds even when one of them fails.
    m_modified = filer->filerType() != AcDb::kFileFiler;
    const Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    return trfcReadPart(recordPart(), *this, filer);
}

Acad::ErrorStatus TrfcCrossWalk::dwgOutScale(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    // No base class data goes before the short record, and dwgInScale() expects none.
    return trfcWritePart(shortRecordPart(), *this, filer);
}

Acad::ErrorStatus TrfcCrossWalk::dwgInScale(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    return trfcReadPart(shortRecordPart(), *this, filer);
}

Acad::ErrorStatus TrfcCrossWalk::copyFiler(AcDbDwgFiler* source, AcDbDwgFiler* target) const {
    // The values pass through a temporary crossing, so the crossing this is called on neither
    // supplies nor receives any.
    TrfcCrossWalk carrier;
    Adesk::UInt32 version = 0;
    const Acad::ErrorStatus es = trfcReadPart(shortRecordPart(), carrier, source, &version);
    if (es != Acad::eOk) {
        // For a record that answers eMakeMeProxy only the version number is passed on, and the
        // error is still returned to the caller.
        if (es == Acad::eMakeMeProxy) target->writeUInt32(version);
        return es;
    }
    // Written with the version that was read, so the copy keeps the version of its source.
    return trfcWritePart(shortRecordPart(), carrier, target, version);
}

void TrfcCrossWalk::createNewScale(int oldScale, int newScale) {
    assertWriteEnabled();
    // Scale 0 has no factor to scale by.
    if (oldScale == 0) return;
    // Converted before dividing, as whole numbers would cut 50 / 100 to 0. From 100 to 200 the
    // factor is 2.
    const double factor = static_cast<double>(newScale) / static_cast<double>(oldScale);
    // The start point is the fixed centre: with factor 2 an end point 10 away from it moves to 20
    // away. The direction is scaled alike, so it stays equal to end minus start.
    for (AcGePoint3d* p : {&m_end, &m_angle, &m_widthPoint, &m_place})
        *p = m_start + (*p - m_start) * factor;
    m_direction *= factor;
}

void TrfcCrossWalk::geometryChanged() { assertWriteEnabled(); }
