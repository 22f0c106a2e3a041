// The recording world drawing: each primitive becomes a record in world coordinates with the
// traits in force; nested drawables record through their own setAttributes and worldDraw.
#include "AcGiRecordingWorldDraw.h"

#include <cmath>
#include <cwchar>

#include "AcGeCircArc3d.h"
#include "AcGiDrawable.h"
#include "AcGiIdBridge.h"
#include "AcGiTextStyle.h"
#include "AcRxClass.h"

// Turns drawing calls into a flat list of records, one per primitive, with the traits, nesting
// depth and world position that held at the moment of the call. A drawable sets traits on the
// shared traits object and then calls the geometry, which multiplies its input by the top of the
// transform stack and appends to the world drawing's list. Later trait changes therefore touch
// only later records. Nested drawables run through the same three objects, so the geometry's draw
// saves and restores the traits around them. drawTopLevel puts the traits back to their defaults
// before each top-level drawable, while records pile up until they are cleared.
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiRecordingTraits, AcGiDrawableTraits)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiRecordingGeometry, AcGiWorldGeometry)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiRecordingWorldDraw, AcGiWorldDraw)

namespace {
// The constructor of this namespace-scope object runs during static initialization, so the three
// runtime classes are set up without the host having to call rxInit for them.
struct RecordingClasses {
    RecordingClasses() {
        AcGiRecordingTraits::rxInit();
        AcGiRecordingGeometry::rxInit();
        AcGiRecordingWorldDraw::rxInit();
    }
} recordingClasses;

constexpr double kTwoPi = 6.28318530717958647692;

// Holds an object id without needing its complete type: the bridge makes the kept object and also
// supplies the deleter, so the shared pointer can carry it as void. Without a bridge the result is
// null and info keeps the defaults its caller gave it.
std::shared_ptr<void> keepId(const AcDbObjectId& id, AcGiSymbolInfo* info) {
    const AcGiIdBridge* bridge = acgiIdBridge();
    if (bridge == nullptr) return nullptr;
    // A failed lookup may have filled info in part; resetting it keeps a name from being paired
    // with another symbol's key or colour.
    if (!bridge->describe(id, info)) *info = AcGiSymbolInfo();
    // The deleter runs when the last copy goes away. The geometry's draw relies on this: its saved
    // copy keeps the container's id alive while a nested drawable sets another.
    return std::shared_ptr<void>(bridge->keep(id), bridge->release);
}

// Turns the opaque pointer back into an id reference for layerId and lineTypeId. It returns a
// reference, so it has no value to hand back when there is no bridge and aborts instead.
const AcDbObjectId& keptId(const std::shared_ptr<void>& kept) {
    const AcGiIdBridge* bridge = acgiIdBridge();
    // Ids only come from a database, which registers the bridge when it loads.
    if (bridge == nullptr) acrx_abort(L"World drawing asked for an object id without a database");
    return bridge->get(kept.get());
}
}  // namespace

// Traits

void AcGiRecordingTraits::setColor(const Adesk::UInt16 color) {
    // The index is tried on a local colour first, so a rejected index leaves the colour in force
    // as it was.
    AcCmEntityColor c;
    if (c.setColorIndex(static_cast<Adesk::Int16>(color)) == Acad::eOk) m_traits.color = c;
}
void AcGiRecordingTraits::setTrueColor(const AcCmEntityColor& color) { m_traits.color = color; }
// Splits a layer into three parts that must change together: the kept id for layerId, the name and
// key that go into records, and the layer colour that shownRgb uses for by-layer.
void AcGiRecordingTraits::setLayer(const AcDbObjectId& layerId) {
    AcGiSymbolInfo info;
    m_layerId = keepId(layerId, &info);
    m_traits.layer = info.name;
    m_traits.layerKey = info.key;
    m_layerColor = info.color;
}
void AcGiRecordingTraits::setLineType(const AcDbObjectId& linetypeId) {
    AcGiSymbolInfo info;
    m_lineTypeId = keepId(linetypeId, &info);
    m_traits.lineType = info.name;
    m_traits.lineTypeKey = info.key;
}
void AcGiRecordingTraits::setSelectionMarker(const Adesk::LongPtr markerId) {
    m_traits.selectionMarker = markerId;
}
void AcGiRecordingTraits::setFillType(const AcGiFillType fillType) { m_traits.fillType = fillType; }
void AcGiRecordingTraits::setLineWeight(const AcDb::LineWeight lw) { m_traits.lineWeight = lw; }
void AcGiRecordingTraits::setLineTypeScale(double lineTypeScale) {
    m_traits.lineTypeScale = lineTypeScale;
}
void AcGiRecordingTraits::setThickness(double thickness) { m_traits.thickness = thickness; }

Adesk::UInt16 AcGiRecordingTraits::color() const {
    return static_cast<Adesk::UInt16>(m_traits.color.colorIndex());
}
AcCmEntityColor AcGiRecordingTraits::trueColor() const { return m_traits.color; }
const AcDbObjectId& AcGiRecordingTraits::layerId() const { return keptId(m_layerId); }
const AcDbObjectId& AcGiRecordingTraits::lineTypeId() const { return keptId(m_lineTypeId); }

// Drops the kept id and zeroes the key so that neither still points at a layer set earlier by id.
// The caller supplies the colour because there is no symbol to read it from; a null name is stored
// as an empty one.
void AcGiRecordingTraits::setLayerName(const ACHAR* name, const AcCmEntityColor& layerColor) {
    m_layerId.reset();
    m_traits.layer = name ? name : L"";
    m_traits.layerKey = 0;
    m_layerColor = layerColor;
}
void AcGiRecordingTraits::setLineTypeName(const ACHAR* name) {
    m_lineTypeId.reset();
    m_traits.lineType = name ? name : L"";
    m_traits.lineTypeKey = 0;
}

// Geometry

AcGiRecord& AcGiRecordingGeometry::add(AcGiRecord::Kind kind) const {
    // The drawing interface makes the primitive calls const, so the record is written through the
    // owner pointer rather than into this object.
    AcGiRecordingWorldDraw& wd = *m_owner;
    AcGiRecord r;
    r.kind = kind;
    r.depth = wd.m_depth;
    r.traits = wd.m_traits->m_traits;
    // The colour is resolved now because the layer colour and the by-block colour may differ by
    // the time the record is read.
    r.traits.shownRgb = wd.shownRgb();
    wd.m_records.push_back(std::move(r));
    // The reference points into the vector and holds only until the next record is added; callers
    // fill in the rest at once.
    return wd.m_records.back();
}

namespace {
// Gives a unit vector, or the fallback when v has no direction, for instance when a caller passes
// a zero normal. The fallback is returned as it is, so it must already have unit length.
AcGeVector3d unitOr(const AcGeVector3d& v, const AcGeVector3d& fallback) {
    const AcGeVector3d n = v.normal();
    return n.isZeroLength() ? fallback : n;
}

}  // namespace

// Shared by circles and arcs. The radius is multiplied by one number, so the record stays round
// under every transform: radius 2 under a uniform scale of 3 is recorded as 6.
AcGiRecord& AcGiRecordingGeometry::addRound(AcGiRecord::Kind kind, const AcGePoint3d& center,
                                            double radius, const AcGeVector3d& normal) const {
    const AcGeMatrix3d m = getModelToWorldTransform();
    AcGiRecord& r = add(kind);
    r.points.push_back(m * center);
    r.radius = radius * m.scale();
    r.normal = unitOr(m * normal, AcGeVector3d::kZAxis);
    r.hasNormal = true;
    return r;
}

// Does not check its input: callers have to rule out a null list before passing a count above
// zero.
AcGiRecord& AcGiRecordingGeometry::addPoints(AcGiRecord::Kind kind, Adesk::UInt32 count,
                                             const AcGePoint3d* points) const {
    const AcGeMatrix3d m = getModelToWorldTransform();
    AcGiRecord& r = add(kind);
    r.points.reserve(count);
    for (Adesk::UInt32 i = 0; i < count; ++i) r.points.push_back(m * points[i]);
    return r;
}

Adesk::Boolean AcGiRecordingGeometry::circle(const AcGePoint3d& center, const double radius,
                                             const AcGeVector3d& normal) const {
    addRound(AcGiRecord::kCircle, center, radius, normal);
    // A false result tells the drawable to carry on, which is why the primitive calls return it
    // even when they record nothing.
    return false;
}

Adesk::Boolean AcGiRecordingGeometry::circle(const AcGePoint3d& p1, const AcGePoint3d& p2,
                                             const AcGePoint3d& p3) const {
    AcGeCircArc3d through;
    // Three points that define no circle leave no record, unlike the three-point arc, which falls
    // back to a line.
    if (!through.set(p1, p2, p3)) return false;
    // Centre, radius and normal are still in model coordinates here; the other overload applies
    // the transform, once.
    return circle(through.center(), through.radius(), through.normal());
}

Adesk::Boolean AcGiRecordingGeometry::circularArc(const AcGePoint3d& center, const double radius,
                                                  const AcGeVector3d& normal,
                                                  const AcGeVector3d& startVector,
                                                  const double sweepAngle,
                                                  const AcGiArcType arcType) const {
    const AcGeMatrix3d m = getModelToWorldTransform();
    AcGiRecord& r = addRound(AcGiRecord::kCircularArc, center, radius, normal);
    // Has to follow addRound, which has already put the world normal in the record: the fallback
    // for a missing start direction is a vector perpendicular to that normal.
    r.startVector = unitOr(m * startVector, r.normal.perpVector().normal());
    // The angle is copied without the transform. It turns from startVector about the recorded
    // normal, and both of those are already in world coordinates.
    r.sweepAngle = sweepAngle;
    r.arcType = arcType;
    return false;
}

Adesk::Boolean AcGiRecordingGeometry::circularArc(const AcGePoint3d& start,
                                                  const AcGePoint3d& point, const AcGePoint3d& end,
                                                  const AcGiArcType arcType) const {
    AcGeCircArc3d through;
    if (!through.set(start, point, end)) {
        // Three points on a line: the arc has flattened into its chord.
        const AcGePoint3d pts[2] = {start, end};
        // The middle point is dropped, so the record is a two-point polyline and the arc type is
        // lost.
        return polyline(2, pts);
    }
    // A difference of zero is read as a full turn and recorded as 2 pi; passed on as 0 it would
    // describe an arc with no length.
    const double sweep = through.endAng() - through.startAng();
    return circularArc(through.center(), through.radius(), through.normal(), through.refVec(),
                       sweep == 0.0 ? kTwoPi : sweep, arcType);
}

Adesk::Boolean AcGiRecordingGeometry::polyline(const Adesk::UInt32 nbPoints,
                                               const AcGePoint3d* pVertexList,
                                               const AcGeVector3d* pNormal,
                                               Adesk::LongPtr lBaseSubEntMarker) const {
    // An empty list adds no record, so every recorded polyline has at least one vertex.
    if (nbPoints == 0 || pVertexList == nullptr) return false;
    const AcGeMatrix3d m = getModelToWorldTransform();
    AcGiRecord& r = addPoints(AcGiRecord::kPolyline, nbPoints, pVertexList);
    // Without a normal the record keeps the Z axis default and hasNormal stays false, which lets a
    // reader tell a given Z normal from none.
    if (pNormal != nullptr) {
        r.normal = unitOr(m * *pNormal, AcGeVector3d::kZAxis);
        r.hasNormal = true;
    }
    r.baseMarker = lBaseSubEntMarker;
    return false;
}

Adesk::Boolean AcGiRecordingGeometry::polygon(const Adesk::UInt32 nbPoints,
                                              const AcGePoint3d* pVertexList) const {
    if (nbPoints == 0 || pVertexList == nullptr) return false;
    // The first vertex is not repeated at the end; closing the outline is left to whoever reads
    // the record.
    addPoints(AcGiRecord::kPolygon, nbPoints, pVertexList);
    return false;
}

Adesk::Boolean AcGiRecordingGeometry::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                           const AcGeVector3d& direction, const double height,
                                           const double width, const double oblique,
                                           const ACHAR* pMsg) const {
    if (pMsg == nullptr) return false;
    const AcGeMatrix3d m = getModelToWorldTransform();
    AcGiRecord& r = add(AcGiRecord::kText);
    r.points.push_back(m * position);
    r.normal = unitOr(m * normal, AcGeVector3d::kZAxis);
    r.hasNormal = true;
    r.direction = unitOr(m * direction, AcGeVector3d::kXAxis);
    // Only the height follows the transform's scale. The width factor is a ratio and the oblique
    // an angle, so both are stored as given.
    r.height = height * m.scale();
    r.widthFactor = width;
    r.oblique = oblique;
    r.text = pMsg;
    return false;
}

Adesk::Boolean AcGiRecordingGeometry::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                           const AcGeVector3d& direction, const ACHAR* pMsg,
                                           const Adesk::Int32 length, const Adesk::Boolean raw,
                                           const AcGiTextStyle& style) const {
    if (pMsg == nullptr) return false;
    std::wstring msg(pMsg);
    // A negative length means the whole string, and a length beyond its end changes nothing;
    // "HELLO" with length 3 becomes "HEL". The string was read up to its terminator before this
    // cut, so it needs one even when a length is given.
    if (length >= 0 && static_cast<size_t>(length) < msg.size()) msg.resize(length);
    text(position, normal, direction, style.textSize(), style.xScale(), style.obliquingAngle(),
         msg.c_str());
    // The call above cannot return early, as c_str is never null, so the last record is this text.
    // The style name is added afterwards because the other overload has no parameter for it.
    m_owner->m_records.back().textStyle = style.styleName();
    return false;
}

Adesk::Boolean AcGiRecordingGeometry::xline(const AcGePoint3d& p1, const AcGePoint3d& p2) const {
    const AcGeMatrix3d m = getModelToWorldTransform();
    AcGiRecord& r = add(AcGiRecord::kXline);
    // Both defining points are kept rather than a direction, so the line's base survives; the
    // direction is their difference.
    r.points = {m * p1, m * p2};
    return false;
}

Adesk::Boolean AcGiRecordingGeometry::ray(const AcGePoint3d& p1, const AcGePoint3d& p2) const {
    const AcGeMatrix3d m = getModelToWorldTransform();
    AcGiRecord& r = add(AcGiRecord::kRay);
    r.points = {m * p1, m * p2};
    return false;
}

Adesk::Boolean AcGiRecordingGeometry::worldLine(const AcGePoint3d pnts[2]) const {
    if (pnts == nullptr) return false;
    AcGiRecord& r = add(AcGiRecord::kPolyline);
    // The points are already in world coordinates, so the transform stack is left out: after a
    // push that moves by (10,0,0), a line from the origin still starts at the origin.
    r.points = {pnts[0], pnts[1]};
    return false;
}

// Records a nested drawable into the same list, one level deeper. The nested drawable starts from
// the container's traits, not from defaults, and may change them freely because they are put back
// afterwards. The transform stack is not put back, so a nested drawable must pop what it pushes.
Adesk::Boolean AcGiRecordingGeometry::draw(AcGiDrawable* pDrawable) const {
    if (pDrawable == nullptr) return false;
    AcGiRecordingWorldDraw& wd = *m_owner;
    // The nested drawable's by-block colour is the colour its container draws with now.
    const Adesk::UInt32 outerRgb = wd.shownRgb();
    const AcGiRecordTraits savedTraits = wd.m_traits->m_traits;
    const AcCmEntityColor savedLayerColor = wd.m_traits->m_layerColor;
    // The ids are saved beside the trait values because they live outside AcGiRecordTraits;
    // copying the values alone would not bring them back.
    const std::shared_ptr<void> savedLayer = wd.m_traits->m_layerId;
    const std::shared_ptr<void> savedLineType = wd.m_traits->m_lineTypeId;
    const Adesk::UInt32 savedBlockRgb = wd.m_blockRgb;

    // Inside a container drawn in red, by-block now gives 0xFF0000. If the nested drawable is
    // itself by-block and draws another one, that red is passed on unchanged.
    wd.m_blockRgb = outerRgb;
    ++wd.m_depth;
    // Attributes come first, since worldDraw's primitives copy the traits that setAttributes has
    // just put in force.
    pDrawable->setAttributes(wd.m_traits.get());
    pDrawable->worldDraw(&wd);
    --wd.m_depth;

    // Traits set inside the nested drawing do not leak into the container's next primitives.
    wd.m_traits->m_traits = savedTraits;
    // Layer colour and ids go back together with the names; otherwise the next by-layer primitive
    // would carry the container's layer name with the nested layer's colour.
    wd.m_traits->m_layerColor = savedLayerColor;
    wd.m_traits->m_layerId = savedLayer;
    wd.m_traits->m_lineTypeId = savedLineType;
    wd.m_blockRgb = savedBlockRgb;
    return false;
}

// Each stack entry already includes all those below it, so the top alone is the whole transform;
// an empty stack means model and world are the same.
AcGeMatrix3d AcGiRecordingGeometry::getModelToWorldTransform() const {
    return m_transforms.empty() ? AcGeMatrix3d::kIdentity : m_transforms.back();
}
AcGeMatrix3d AcGiRecordingGeometry::getWorldToModelTransform() const {
    return getModelToWorldTransform().inverse();
}
Adesk::Boolean AcGiRecordingGeometry::pushModelTransform(const AcGeVector3d& normal) {
    return pushModelTransform(AcGeMatrix3d::planeToWorld(normal));
}
Adesk::Boolean AcGiRecordingGeometry::pushModelTransform(const AcGeMatrix3d& xMat) {
    // The new matrix goes on the right, so it acts on a point first. After pushing a move by
    // (10,0,0) and then a scale by 2, the point (1,0,0) becomes (2,0,0) and then (12,0,0); the
    // other order would give (22,0,0).
    m_transforms.push_back(getModelToWorldTransform() * xMat);
    return false;
}
Adesk::Boolean AcGiRecordingGeometry::popModelTransform() {
    // True reports a pop with no matching push; the stack stays empty and the identity stays in
    // force.
    if (m_transforms.empty()) return true;
    m_transforms.pop_back();
    return false;
}

// World draw

AcGiRecordingWorldDraw::AcGiRecordingWorldDraw()
    : m_traits(new AcGiRecordingTraits), m_geometry(new AcGiRecordingGeometry(this)) {
    // Outside a container there is no block colour to inherit, so by-block shows as colour index
    // 7.
    m_blockRgb = AcCmEntityColor::lookUpRGB(7);
}
AcGiRecordingWorldDraw::~AcGiRecordingWorldDraw() = default;

// Reduces the current colour to one RGB. By-block takes the container's shown colour and by-layer
// the layer's. A layer colour that is not a concrete one, such as by-layer itself, ends at index 7
// instead of being looked up again.
Adesk::UInt32 AcGiRecordingWorldDraw::shownRgb() const {
    const AcCmEntityColor& c = m_traits->m_traits.color;
    if (c.isByBlock()) return m_blockRgb;
    if (c.isByLayer()) {
        const AcCmEntityColor& lc = m_traits->m_layerColor;
        return (lc.isByColor() || lc.isByACI() || lc.isForeground())
                   ? lc.trueColor()
                   : AcCmEntityColor::lookUpRGB(7);
    }
    if (c.isNone()) return AcCmEntityColor::lookUpRGB(7);
    return c.trueColor();
}

AcGiSubEntityTraits& AcGiRecordingWorldDraw::subEntityTraits() const { return *m_traits; }
AcGiGeometry* AcGiRecordingWorldDraw::rawGeometry() const { return m_geometry.get(); }
AcGiWorldGeometry& AcGiRecordingWorldDraw::geometry() const { return *m_geometry; }

Adesk::Boolean AcGiRecordingWorldDraw::drawTopLevel(AcGiDrawable* pDrawable, bool skipInvisible) {
    if (pDrawable == nullptr) return true;
    // Everything left by the previous drawable is wiped, and so is any layer or linetype the host
    // set through traits() before this call. Records and the transform stack are left alone.
    m_traits->m_traits = AcGiRecordTraits();
    m_traits->m_layerColor = AcCmEntityColor(AcCmEntityColor::kForeground);
    m_traits->m_layerId.reset();
    m_traits->m_lineTypeId.reset();
    m_blockRgb = AcCmEntityColor::lookUpRGB(7);
    const Adesk::UInt32 flags = pDrawable->setAttributes(m_traits.get());
    // The flags are known only after setAttributes has run. The result is true because nothing was
    // drawn; the check covers this drawable only, not those it draws itself.
    if (skipInvisible && (flags & AcGiDrawable::kDrawableIsInvisible) != 0) return true;
    return pDrawable->worldDraw(this);
}
