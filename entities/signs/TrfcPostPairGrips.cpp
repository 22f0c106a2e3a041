// The post pair's grips: where each stands and what it carries, the drag that dispatches to the
// grip edits, the edits themselves (on the current layout only), property editing on a copy,
// the three grip callbacks and the object snaps.
#include <memory>

#include "DrawingUtils.h"
#include "GripRecord.h"
#include "PropertyDialogs.h"
#include "TrfcPostPair.h"

namespace {
const AcGeVector3d kZ = AcGeVector3d::kZAxis;
constexpr double kPi = 3.14159265358979323846;

AcGeVector3d turned(AcGeVector3d v, double angle) { return v.rotateBy(angle, kZ); }

bool isNamed(const GripAppData* grip, const wchar_t* name) {
    return grip != nullptr && grip->m_name == name;
}

// A grip with the hot function acts on the click itself, while one with the status function is
// dragged and needs the call at the end of the drag. The new record passes to the caller in the
// array.
void addGrip(AcDbGripDataPtrArray& grips, const AcGePoint3d& point, GripAppData* data, bool hot,
             bool status, bool drawn, bool noRubberBand, bool noKeywords) {
    auto* grip = new GripRecord(point, data);
    if (hot) grip->setHotGripFunc(postPairHotGrip);
    if (status) grip->setGripOpStatFunc(postPairGripOpStatus);
    if (drawn) grip->setWorldDraw(postPairGripWorldDraw);
    grip->disableRubberBandLine(noRubberBand);
    grip->disableModeKeywords(noKeywords);
    grips.append(grip);
}

AcGePoint3d closestOnSegment(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b) {
    const AcGeVector3d ab = b - a;
    const double length2 = ab.lengthSqrd();
    // Coinciding end points would make the division below a division by zero.
    if (length2 == 0.0) return a;
    // Clamping keeps the result between the end points. For a = (0,0) and b = (10,0), p = (4,3)
    // gives 0.4 and the point (4,0), while p = (12,3) gives 1.2, cut to 1, and the point (10,0).
    const double t = std::min(1.0, std::max(0.0, (p - a).dotProduct(ab) / length2));
    return a + ab * t;
}

// Unlike closestOnSegment this line has no ends, and `along` may have any length above zero.
AcGePoint3d closestOnLine(const AcGePoint3d& p, const AcGePoint3d& a, const AcGeVector3d& along) {
    const AcGeVector3d u = along.normal();
    return a + u * (p - a).dotProduct(u);
}
}  // namespace

Acad::ErrorStatus TrfcPostPair::subGetGripPoints(AcDbGripDataPtrArray& grips, const double,
                                                 const int, const AcGeVector3d&, const int) const {
    assertReadEnabled();
    // The button grips stand 1.2 base sizes from their point, clear of the post's rim at half a
    // base size.
    const double s = 1.2 * m_baseSize;
    const AcGePoint3d m = m_ptA + (m_ptB - m_ptA) / 2.0;
    const AcGeVector3d track = m_trackVector.normal();
    // Grips that move something have the status function, because the drag sets m_hotGrip and its
    // end must clear it.
    addGrip(grips, m_ptA, new GripAppData(kPairGripPost1), false, true, false, false, false);
    addGrip(grips, m_ptB, new GripAppData(kPairGripPost2), false, true, false, false, false);
    if (!annotationText(0).IsEmpty()) {
        addGrip(grips, m_ptC, new GripAppData(kPairGripAnnotation1), false, true, false, false,
                false);
        // The reset grip works on a click and has no drag, so it takes the hot function and no
        // rubber band.
        addGrip(grips, m_ptC - track * s, new GripAppData(kPairGripReset1), true, false, true, true,
                true);
    }
    if (!annotationText(1).IsEmpty()) {
        addGrip(grips, m_ptD, new GripAppData(kPairGripAnnotation2), false, true, false, false,
                false);
        addGrip(grips, m_ptD - track * s, new GripAppData(kPairGripReset2), true, false, true, true,
                true);
    }
    // Both track grips carry the midpoint of AB, from which postPairGripWorldDraw draws their
    // lines.
    addGrip(grips, m + m_trackVector, new GripAppData(kPairGripTrack1, m), false, true, true, false,
            false);
    addGrip(grips, m - m_trackVector, new GripAppData(kPairGripTrack2, m), false, true, true, false,
            false);
    const AcGeVector3d ba = m_ptA - m_ptB, ab = m_ptB - m_ptA;
    // The add and property grips stand 45 degrees to either side of the span's outward direction.
    // With A at (0,0), B at (10,0) and a base size of 1, the add grips are at (-0.85,0.85) and
    // (10.85,-0.85), and the property grips at (-0.85,-0.85) and (10.85,0.85).
    const AcGePoint3d addA = m_ptA + turned(ba, -kPi / 4).normal() * s;
    const AcGePoint3d addB = m_ptB + turned(ab, -kPi / 4).normal() * s;
    // The add grip carries its own starting point, since the drag finds the new point as this
    // point plus the offset.
    addGrip(grips, addA, new GripAppData(kPairGripAdd, addA), false, true, true, true, false);
    addGrip(grips, addB, new GripAppData(kPairGripAdd, addB), false, true, true, true, false);
    addGrip(grips, m_ptA + turned(ba, kPi / 4).normal() * s, new GripAppData(kPairGripPropsA), true,
            false, true, true, false);
    addGrip(grips, m_ptB + turned(ab, kPi / 4).normal() * s, new GripAppData(kPairGripPropsB), true,
            false, true, true, false);
    const AcGeVector3d v = turned(ab, kPi / 4).normal() * s;
    for (int i = 0; i < chainCount(); ++i) {
        const TrfcBlockChain& chain = *m_chains[static_cast<size_t>(i)];
        const AcGePoint3d bottom = chain.ptBottom(), top = chain.ptTop();
        addGrip(grips, bottom, new GripAppData(kPairGripLampPos, i), false, true, false, true,
                false);
        // The turning grip lies one base size past the bottom, on the side away from the top. It
        // also carries the chain's present direction, which dragChainTurn needs as the start of
        // its angle.
        const AcGePoint3d turn = bottom + (bottom - top).normal() * m_baseSize;
        addGrip(grips, turn, new GripAppData(kPairGripLampRot, turn, chain.direction(), i), false,
                true, true, true, false);
        // The edit grip changes sides when the chain's down size is 0.
        const AcGePoint3d edit =
            chain.downSize() == 0 ? chain.position() - v : chain.position() + v;
        addGrip(grips, edit, new GripAppData(kPairGripLampEdit, i), true, false, true, true, false);
    }
    return Acad::eOk;
}

// Each drag step stores the hot grip, which makes subWorldDraw show only what the drag concerns,
// and then hands the offset to the edit that matches the grip's name. The state lasts until
// postPairGripOpStatus clears it.
Acad::ErrorStatus TrfcPostPair::subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                                    const AcGeVector3d& offset, const int) {
    assertWriteEnabled();
    m_modified = true;
    const GripAppData* grip = gripAppDataAt(gripAppData, 0);
    // This is set before the null check, so a call without grip data also clears an earlier hot
    // grip.
    m_hotGrip = grip;
    if (grip == nullptr) return Acad::eOk;
    const CString& name = grip->m_name;
    if (name == kPairGripPost1) {
        movePointA(offset);
    } else if (name == kPairGripPost2) {
        movePointB(offset);
    } else if (name == kPairGripAnnotation1) {
        moveAnnotationPoint(offset, 0);
    } else if (name == kPairGripAnnotation2) {
        moveAnnotationPoint(offset, 1);
    } else if (name == kPairGripTrack1) {
        // Only the direction of the dragged tip counts; the track keeps its length. A track of
        // (0,4) dragged by (-4,0) points to (-4,4), a turn of 45 degrees counter-clockwise.
        rotateTrack(m_trackVector.angleTo(m_trackVector + offset, kZ));
    } else if (name == kPairGripTrack2) {
        // The second grip sits at the opposite end, so its angle is measured from the reversed
        // vector, and the same turn then applies to the track.
        rotateTrack((-m_trackVector).angleTo(-m_trackVector + offset, kZ));
    } else if (name == kPairGripAdd) {
        // An add drag changes no chain. It records where the cursor is and the nearest point of
        // the span, and addLampChainAndEdit uses both after the drop.
        m_addDragPoint = grip->m_point + offset;
        m_addPoint = closestOnSegment(m_addDragPoint, m_ptA, m_ptB);
    } else if (name == kPairGripLampPos) {
        dragChainAlongSpan(*grip, offset);
    } else if (name == kPairGripLampRot) {
        dragChainTurn(*grip, offset);
    }
    return Acad::eOk;
}

void TrfcPostPair::dragChainAlongSpan(const GripAppData& grip, const AcGeVector3d& offset) {
    TrfcBlockChain* chain = chainAt(grip.m_index);
    if (chain == nullptr) return;
    // The offset slid along the chain's up direction onto the line across the span.
    const AcGeVector3d up = chain->ptTop() - chain->ptBottom();
    // The sign and length of the normal do not matter, because it appears in both the numerator
    // and the denominator below.
    const AcGeVector3d normal = (m_ptB - m_ptA).perpVector();
    AcGeVector3d along = offset;
    const double across = up.dotProduct(normal);
    // With a span along X, an up direction of (1,1) and an offset of (3,2), two times up is taken
    // away and (1,0) remains. A chain without length or parallel to the span has no such solution
    // and keeps the plain offset.
    if (!up.isZeroLength() && across != 0.0) along -= up * (offset.dotProduct(normal) / across);
    // The clamp stops the chain at A or B when the cursor goes past them.
    chain->setPosition(closestOnSegment(chain->position() + along, m_ptA, m_ptB));
}

void TrfcPostPair::dragChainTurn(const GripAppData& grip, const AcGeVector3d& offset) {
    TrfcBlockChain* chain = chainAt(grip.m_index);
    if (chain == nullptr) return;
    const AcGePoint3d position = chain->position();
    const AcGePoint3d p = grip.m_point + offset;
    // This is the foot of the cursor on the road line through the chain; its distance from the
    // cursor decides between free turning and snapping.
    const AcGePoint3d q = closestOnLine(p, position, m_trackVector);
    if ((p - q).length() >= radius()) {
        // The stored direction is reversed because the grip lies beyond the bottom of the chain.
        // The angle is the change from there to the cursor, so it is added to the present
        // rotation.
        chain->rotateBy((-grip.m_vector).angleTo(p - position, kZ));
    } else if (position != q) {
        // Near the road line the chain snaps to the road direction.
        chain->setRotation(AcGeVector3d::kYAxis.angleTo(position - q, kZ));
    }
}

// --- grip edits

void TrfcPostPair::movePost(int post, const AcGeVector3d& offset) {
    assertWriteEnabled();
    // The old ends are kept because repositionChains needs the span from before the move.
    const AcGePoint3d a0 = m_ptA, b0 = m_ptB;
    AcGePoint3d& moved = post == 0 ? m_ptA : m_ptB;
    AcGePoint3d& annotation = post == 0 ? m_ptC : m_ptD;
    const AcGePoint3d moved0 = moved, annotation0 = annotation;
    moved += offset;
    annotation += offset;
    // A span of zero length would have no direction for the chains and lines, so the post and its
    // annotation both go back. The steps below then run with an unchanged span.
    if ((m_ptB - m_ptA).length() == 0.0) {
        moved = moved0;
        annotation = annotation0;
    }
    m_postBlocks[index(post)]->setPosition(moved);
    // The track keeps its direction and takes 0.4 of the new distance between the posts: 10
    // between A and B gives a length of 4.
    m_trackVector = m_trackVector.normal() * ((m_ptB - m_ptA).length() * 0.4);
    // This has to precede trackRotation below, because it may turn the track vector.
    repositionChains(a0, b0, m_ptA, m_ptB);
    // A span turned without follow rotation turns the track: the symbols turn with it.
    const double rotation = trackRotation();
    for (const auto& block : m_postBlocks) block->setRotation(rotation);
}

void TrfcPostPair::movePointA(const AcGeVector3d& offset) { movePost(0, offset); }

void TrfcPostPair::movePointB(const AcGeVector3d& offset) { movePost(1, offset); }

void TrfcPostPair::moveAnnotationPoint(const AcGeVector3d& offset, int post) {
    setAnnotationPoint(annotationPoint(post) + offset, post);
}

// The angle is relative to the present direction. The chains turn along only when follow rotation
// is on, but the post symbols take the new track rotation in either case.
void TrfcPostPair::rotateTrack(double angle) {
    m_trackVector.rotateBy(angle, kZ);
    if (m_followRotation)
        for (const auto& chain : m_chains) chain->rotateBy(angle);
    const double rotation = trackRotation();
    for (const auto& block : m_postBlocks) block->setRotation(rotation);
}

void TrfcPostPair::repositionChains(const AcGePoint3d& oldA, const AcGePoint3d& oldB,
                                    const AcGePoint3d& newA, const AcGePoint3d& newB) {
    // With follow rotation on, the chains slide along the road direction onto the new span, and
    // neither they nor the track turn. With it off, the whole arrangement turns with the span.
    if (m_followRotation) {
        const AcGeVector3d span = newB - newA;
        for (const auto& chain : m_chains) {
            AcGePoint3d p = chain->position();
            // Where the road line through the chain meets the line AB, when they meet.
            const double cross = m_trackVector.x * span.y - m_trackVector.y * span.x;
            // A zero cross product means that the track runs parallel to the span and the lines do
            // not meet in one point; the chain then goes to the nearest point of the span.
            if (cross != 0.0) {
                const AcGeVector3d w = newA - p;
                // Take a chain at (5,0), a track of (0,4) and a new span from (0,0) to (10,10).
                // The cross product is -40, t is -50 / -40 = 1.25, and the chain moves by (0,5) to
                // (5,5). The track's length cancels out.
                const double t = (w.x * span.y - w.y * span.x) / cross;
                p += m_trackVector * t;
            }
            // The meeting point may lie past A or B, so it is brought back between the posts.
            chain->setPosition(closestOnSegment(p, newA, newB));
        }
        return;
    }
    const AcGeVector3d t0 = oldB - oldA, t1 = newB - newA;
    const double turn = t0.angleTo(t1, kZ);
    for (const auto& chain : m_chains) {
        // The chain keeps its share of the span: 3 from A on a span of 10 becomes 6 from A on a
        // span of 20. An old span of zero length puts it at A.
        const double f =
            t0.isZeroLength() ? 0.0 : (chain->position() - oldA).length() / t0.length();
        chain->setPosition(newA + t1.normal() * (f * t1.length()));
        chain->rotateBy(turn);
    }
    // Turning the track by the same angle keeps its angle to the span.
    m_trackVector.rotateBy(turn, kZ);
}

// --- property editing on a copy

void TrfcPostPair::editOnCopy(int tab, bool addChain) {
    // The dialog works on a copy, so a cancelled edit leaves this pair untouched and the copy is
    // simply freed.
    std::unique_ptr<TrfcPostPair> copy(TrfcPostPair::cast(cloneViaFiler(this)));
    if (copy == nullptr) return;
    // The chain is added to the copy only, so Cancel drops it as well. The passed tab is replaced
    // by the new chain's own tab.
    if (addChain) tab = 3 + copy->addLampChain(m_addDragPoint, m_addPoint);
    if (runPropertyDialog(copy.get(), tab) == IDOK) copyViaFiler(this, copy.get());
}

void TrfcPostPair::editProperties(int post) { editOnCopy(post + 1, false); }

void TrfcPostPair::editLampChain(int chain) { editOnCopy(chain + 3, false); }

bool TrfcPostPair::addLampChainAndEdit() {
    editOnCopy(0, true);
    return true;
}

// Modes other than end and centre add no points and still return eOk. Points already in the array
// stay there.
Acad::ErrorStatus TrfcPostPair::subGetOsnapPoints(AcDb::OsnapMode mode, int, const AcGePoint3d&,
                                                  const AcGePoint3d&, const AcGeMatrix3d&,
                                                  AcGePoint3dArray& snapPoints,
                                                  AcDbIntArray&) const {
    assertReadEnabled();
    if (mode == AcDb::kOsModeEnd)
        for (const auto& chain : m_chains) snapPoints.append(chain->position());
    if (mode == AcDb::kOsModeCen) {
        snapPoints.append(m_ptA);
        snapPoints.append(m_ptB);
    }
    return Acad::eOk;
}

// --- grip callbacks

AcDbGripOperations::ReturnValue postPairHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId,
                                                int) {
    const GripAppData* data = gripAppDataOf(grip);
    TrfcPostPair* pair = nullptr;
    // When the pair cannot be opened for writing, the click does nothing and the grip returns to
    // warm.
    if (acdbOpenObject(pair, entityId, AcDb::kForWrite) != Acad::eOk)
        return AcDbGripOperations::eGripHotToWarm;
    // The hot grip is cleared first so that the pair is drawn whole again after the click.
    pair->setHotGrip(nullptr);
    if (isNamed(data, kPairGripLampEdit))
        pair->editLampChain(data->m_index);
    else if (isNamed(data, kPairGripPropsA))
        pair->editProperties(0);
    else if (isNamed(data, kPairGripPropsB))
        pair->editProperties(1);
    else if (isNamed(data, kPairGripReset1))
        pair->resetAnnotationPoint(0);
    else if (isNamed(data, kPairGripReset2))
        pair->resetAnnotationPoint(1);
    // Marking the graphics as modified before closing makes the editor redraw the pair, including
    // after a cancelled dialog.
    pair->recordGraphicsModified(true);
    pair->close();
    return AcDbGripOperations::eGripHotToWarm;
}

void postPairGripOpStatus(AcDbGripData* grip, const AcDbObjectId& entityId,
                          AcDbGripOperations::GripStatus status) {
    const GripAppData* data = gripAppDataOf(grip);
    if (data == nullptr) return;
    // Other status calls arrive while the grip is still in use and must leave the drag state
    // alone.
    if (status != AcDbGripOperations::kGripEnd && status != AcDbGripOperations::kGripAbort) return;
    TrfcPostPair* pair = nullptr;
    if (acdbOpenObject(pair, entityId, AcDb::kForWrite) != Acad::eOk) return;
    pair->setHotGrip(nullptr);
    // Only a completed drop creates a chain. An aborted add drag goes no further than clearing the
    // hot grip.
    if (status == AcDbGripOperations::kGripEnd && isNamed(data, kPairGripAdd))
        pair->addLampChainAndEdit();
    pair->recordGraphicsModified(true);
    pair->close();
}

bool postPairGripWorldDraw(AcDbGripData* grip, AcGiWorldDraw* draw, const AcDbObjectId&,
                           AcDbGripOperations::DrawType type, AcGePoint3d*, double gripSize) {
    const GripAppData* data = gripAppDataOf(grip);
    if (data == nullptr) return true;
    const CString& name = data->m_name;
    const AcGePoint3d at = grip->gripPoint();
    if (name == kPairGripTrack1 || name == kPairGripTrack2)
        drawTrackLine(draw, type, data->m_point, at, gripSize);
    else if (name == kPairGripAdd)
        drawGripPlusGlyph(draw, type, at, gripSize);
    else if (name == kPairGripLampRot)
        drawGripDirectionGlyph(draw, type, at, data->m_vector, gripSize);
    else if (name == kPairGripLampEdit || name == kPairGripPropsA || name == kPairGripPropsB)
        drawGripEditGlyph(draw, type, at, gripSize);
    else if (name == kPairGripReset1 || name == kPairGripReset2)
        drawGripTriangleGlyph(draw, type, at, gripSize);
    return true;
}
