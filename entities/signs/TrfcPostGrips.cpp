// The post's grips: where each stands and what it carries, the drag that dispatches to the
// grip edits, the edits themselves (moves and turns over every stored scale, the others on the
// current scale only), the three grip callbacks and the object snaps.
#include <algorithm>
#include <cmath>

#include "DocSettings.h"
#include "GripRecord.h"
#include "SettingsKeys.h"
#include "TrfcPost.h"

namespace {
bool isNamed(const GripAppData* grip, const wchar_t* name) {
    return grip != nullptr && grip->m_name == name;
}

// The flags decide which callbacks a grip gets. Grips with a hot function act on a click through
// postHotGrip, those with a status function take part in a drag that postGripOpStatus ends, and
// drawn ones get their glyph from postGripWorldDraw.
GripRecord* addGrip(AcDbGripDataPtrArray& grips, const AcGePoint3d& point, GripAppData* data,
                    bool hot, bool status, bool drawn, bool noRubberBand, bool noKeywords) {
    auto* grip = new GripRecord(point, data);
    if (hot) grip->setHotGripFunc(postHotGrip);
    if (status) grip->setGripOpStatFunc(postGripOpStatus);
    if (drawn) grip->setWorldDraw(postGripWorldDraw);
    grip->disableRubberBandLine(noRubberBand);
    grip->disableModeKeywords(noKeywords);
    grips.append(grip);
    return grip;
}
}  // namespace

Acad::ErrorStatus TrfcPost::subGetGripPoints(AcDbGripDataPtrArray& grips, const double, const int,
                                             const AcGeVector3d&, const int) const {
    assertReadEnabled();
    // One step of 1.2 base sizes along AB, used to set the click grips beside the point they
    // belong to, so that they do not cover its drag grip.
    const AcGeVector3d v = (m_ptB - m_ptA).normal() * (m_baseSize * 1.2);
    const bool tables = m_tableChain.size() > 0;
    addGrip(grips, m_ptA, new GripAppData(kPostGripMove), false, true, false, false, false);
    if (!m_postText.text.IsEmpty()) {
        addGrip(grips, m_ptE, new GripAppData(kPostGripAnnotation), false, true, false, false,
                false);
        addGrip(grips, m_ptE - v, new GripAppData(kPostGripResetAnnotation), true, false, true,
                true, true);
    }
    // Without tables there is no leader to edit, so the grips on B, C, D and the table top are
    // left out. A straight leader also drops the AB length and bend grips.
    if (tables) {
        addGrip(grips, m_ptB, new GripAppData(kPostGripRotate, -m_abVector), false, true, true,
                false, false);
        if (m_bendFlag) {
            addGrip(grips, m_ptB + (m_ptC - m_ptB) / 2.0,
                    new GripAppData(kPostGripABLength, m_abVector), false, true, true, false,
                    false);
            addGrip(grips, m_ptC, new GripAppData(kPostGripBend), false, true, false, false, false);
        }
        addGrip(grips, m_ptD, new GripAppData(kPostGripTables), false, true, false, false, false);
        addGrip(grips, m_tableChain.ptTop(), new GripAppData(kPostGripEditTables), true, false,
                true, true, true);
    }
    addGrip(grips, (tables ? m_ptB : m_ptA) + v, new GripAppData(kPostGripProperties), true, false,
            true, true, false);
    // The grip's own starting point is stored in its data, because the drag gets only an offset
    // and must add it to a fixed base to find the cursor.
    addGrip(grips, m_ptA - v, new GripAppData(kPostGripAddLamp, m_ptA - v), false, true, true, true,
            true);
    for (int i = 0; i < lampChainCount(); ++i) {
        const TrfcBlockChain& chain = *m_lampChains[static_cast<size_t>(i)];
        const AcGePoint3d top = chain.ptTop(), bottom = chain.ptBottom();
        // The turn grip lies 0.3 base sizes beyond the bottom end of the chain, on the line from
        // top to bottom. The index stored with it lets the drag find its chain again.
        const AcGePoint3d turn = bottom + (bottom - top).normal() * (m_baseSize * 0.3);
        addGrip(grips, turn, new GripAppData(kPostGripLampRotate, turn, chain.direction(), i),
                false, true, true, true, false);
        // The edit grip takes the side of the chain position chosen by whether anything hangs on
        // the down side: against AB when downSize is 0, along AB otherwise.
        const AcGePoint3d edit =
            chain.downSize() == 0 ? chain.position() - v : chain.position() + v;
        addGrip(grips, edit, new GripAppData(kPostGripLampEdit, i), true, false, true, true, false);
    }
    return Acad::eOk;
}

// Dispatches one drag step by the name of the first grip in the selection. That grip is also kept
// as m_hotGrip, which tells subWorldDraw what to hide or add during the drag; postGripOpStatus
// clears it at the end. A zero offset returns before the object is marked as modified.
Acad::ErrorStatus TrfcPost::subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                                const AcGeVector3d& offset, const int) {
    if (offset.isZeroLength()) return Acad::eOk;
    assertWriteEnabled();
    m_modified = true;
    const GripAppData* grip = gripAppDataAt(gripAppData, 0);
    m_hotGrip = grip;
    if (grip == nullptr) return Acad::eOk;
    const CString& name = grip->m_name;
    if (name == kPostGripMove) {
        moveInAllScales(offset);
    } else if (name == kPostGripRotate) {
        // The turn is the angle at A from the old B to the dragged B, measured counterclockwise. A
        // cursor exactly on A gives no direction and is ignored.
        const AcGeVector3d w0 = m_ptB - m_ptA, w1 = m_ptB + offset - m_ptA;
        if (m_ptB + offset != m_ptA) rotateInAllScales(w0.angleTo(w1, AcGeVector3d::kZAxis));
    } else if (name == kPostGripABLength) {
        // The part of the offset along AB when the offset is split along AB and BC.
        const AcGeVector3d normal = m_abVector.perpVector();
        // The offset is written as along + t * BC, and t follows from the components across AB.
        // With AB = (0,10), BC = (5,5) and offset (5,10), t is 1, along is (0,5) and the new
        // length is 15.
        const AcGeVector3d bc = m_ptC - m_ptB;
        const double across = bc.dotProduct(normal);
        const AcGeVector3d unitAB = m_abVector.normal();
        // Without a bend to project along, the part of the offset along AB.
        const AcGeVector3d along = std::fabs(across) > 1e-12
                                       ? offset - bc * (offset.dotProduct(normal) / across)
                                       : unitAB * offset.dotProduct(unitAB);
        // A length has no sign, so a drag back past A would grow AB again. With AB = (0,10) and
        // along = (0,-25) the sum has length 15, but along is longer than both AB and the sum, so
        // the minimum is taken. A forward drag of 25 gives 35 and passes.
        const AcGeVector3d ab = m_ptB - m_ptA;
        double length = (ab + along).length();
        if (along.length() > ab.length() && along.length() > length)
            length = getDocLength(DOC_POST_MIN_AB, kUnitWcs);
        setABLength(length);
    } else if (name == kPostGripBend) {
        moveBendPoint(offset);
    } else if (name == kPostGripTables) {
        moveTablesPoint(offset);
    } else if (name == kPostGripAnnotation) {
        moveAnnotationPoint(offset);
    } else if (name == kPostGripAddLamp) {
        // Only the cursor position is recorded here. The lamp is added when the drag ends, in
        // postGripOpStatus.
        m_addDragPoint = grip->m_point + offset;
    } else if (name == kPostGripLampRotate) {
        dragLampChain(*grip, offset);
    }
    return Acad::eOk;
}

// Swings a lamp chain around A to face the cursor. The stored vector is the chain's direction when
// the grip was made and points towards A, so its negative is the outward side that is turned onto
// the cursor. The chain is then put on the post circle at that angle, whatever the cursor's
// distance from A.
void TrfcPost::dragLampChain(const GripAppData& grip, const AcGeVector3d& offset) {
    TrfcBlockChain* chain = lampChainAt(grip.m_index);
    const AcGeVector3d w = grip.m_point + offset - m_ptA;
    if (chain == nullptr || w.isZeroLength()) return;
    chain->rotateBy((-grip.m_vector).angleTo(w, AcGeVector3d::kZAxis));
    chain->setPosition(m_ptA + w.normal() * radius());
}

// --- grip edits

void TrfcPost::offsetPoints(const AcGeVector3d& offset) {
    assertWriteEnabled();
    for (AcGePoint3d* p : {&m_ptA, &m_ptB, &m_ptC, &m_ptD, &m_ptE}) *p += offset;
}

void TrfcPost::rotatePoints(double angle) {
    assertWriteEnabled();
    const AcGeVector3d z = AcGeVector3d::kZAxis;
    // The segments are taken before any point is rewritten, because the chain is rebuilt from A
    // outwards and each new point rests on the one before. E hangs on A directly, not on the
    // leader.
    AcGeVector3d ab = m_ptB - m_ptA, bc = m_ptC - m_ptB, cd = m_ptD - m_ptC, ae = m_ptE - m_ptA;
    m_abVector.rotateBy(angle, z);
    m_ptB = m_ptA + ab.rotateBy(angle, z);
    m_ptC = m_ptB + bc.rotateBy(angle, z);
    m_ptD = m_ptC + cd.rotateBy(angle, z);
    m_ptE = m_ptA + ae.rotateBy(angle, z);
    m_rotation += angle;
}

// Moves the stored points of the other scales first and the current scale last. The last setScale
// puts the current points back, and only then do the tables, post block and lamps move, once,
// since they are not moved per scale.
void TrfcPost::moveInAllScales(const AcGeVector3d& offset) {
    assertWriteEnabled();
    const int current = getDocInt(DOC_CURRENT_SCALE);
    for (int scale : snapshotScales()) {
        // The current scale is skipped here because it gets its offset after the loop; otherwise
        // it would move twice.
        if (scale == current) continue;
        setScale(scale);
        offsetPoints(offset);
    }
    setScale(current);
    offsetPoints(offset);
    m_tableChain.offset(offset);
    m_postBlock->setPosition(m_ptA);
    for (const auto& chain : m_lampChains) chain->offset(offset);
}

// Follows the same order as moveInAllScales: other scales first, current scale last, then the
// parts that stand on the current points.
void TrfcPost::rotateInAllScales(double angle) {
    assertWriteEnabled();
    if (angle == 0.0) return;
    const int current = getDocInt(DOC_CURRENT_SCALE);
    for (int scale : snapshotScales()) {
        if (scale == current) continue;
        setScale(scale);
        rotatePoints(angle);
    }
    setScale(current);
    rotatePoints(angle);
    // Lamps turn with the post only when m_followRotation is set. After the turn they are put back
    // on the post circle, on the side opposite to their direction, which points at A.
    if (m_followRotation) {
        for (const auto& chain : m_lampChains) {
            chain->rotateBy(angle);
            chain->setPosition(m_ptA - chain->direction().normal() * radius());
        }
    }
    m_tableChain.repos(m_ptD, m_rotation);
    m_postBlock->setRotation(m_rotation);
}

// Lengthens or shortens AB with B and C moving together, so BC keeps its shape, while D stays
// where it is if it can. Lengths below the minimum are raised to it.
void TrfcPost::setABLength(double length) {
    assertWriteEnabled();
    const double minAB = getDocLength(DOC_POST_MIN_AB, kUnitWcs);
    const double minCD = getDocLength(DOC_POST_MIN_CD, kUnitWcs);
    length = std::max(length, minAB);
    const AcGeVector3d ab = m_ptB - m_ptA;
    const AcGeVector3d v = ab.normal() * length - ab;
    m_ptB += v;
    m_ptC += v;
    m_abVector = m_ptB - m_ptA;
    const AcGeVector3d cd = m_ptD - m_ptC;
    // D gives way when C has passed it or come closer than the minimum. If the minimum is 3, C
    // moves from (5,12) to (5,18) and D is at (5,20), then CD is only 2 long and D goes to (5,21),
    // taking the tables along.
    if (cd.dotProduct(m_abVector) < 0 || cd.length() < minCD) {
        m_ptD = m_ptC + m_abVector.normal() * minCD;
        m_tableChain.setPosition(m_ptD);
    }
    const double abLength = (m_ptB - m_ptA).length();
    const double sum = abLength + (m_ptD - m_ptC).length();
    // The share of AB in AB + CD is kept up to date with the new lengths. For AB = 16 and CD = 3
    // it is 16 / 19, about 0.84.
    if (sum > 0.0) m_abShare = abLength / sum;
}

// Decides between a bent and a straight leader by how far the dragged C lies from the line through
// A and B. At a distance up to the post radius C snaps onto B and the bend is gone; beyond it C
// and D both take the offset. CD keeps its length and direction in either case.
void TrfcPost::moveBendPoint(const AcGeVector3d& offset) {
    assertWriteEnabled();
    const AcGePoint3d d0 = m_ptD;
    const AcGeVector3d cd = m_ptD - m_ptC;
    const AcGePoint3d moved = m_ptC + offset;
    const AcGeVector3d along = (m_ptB - m_ptA).normal();
    const AcGeVector3d w = moved - m_ptA;
    // Removing the part of w along AB leaves the part square to it. With A at (0,0), AB pointing
    // up and C dragged to (1.5,12), the distance is 1.5, so a radius of 2 straightens the leader.
    const double distance = (w - along * w.dotProduct(along)).length();
    if (radius() >= distance) {
        m_bendFlag = false;
        m_ptC = m_ptB;
        m_ptD = m_ptC + cd;
        m_alpha = getDocReal(DOC_POST_ALPHA0);
    } else {
        m_bendFlag = true;
        m_ptC += offset;
        m_ptD += offset;
        m_alpha = m_abVector.angleTo(m_ptC - m_ptB);
    }
    // The tables move by what D really moved, which differs from the drag offset when C has
    // snapped onto B.
    m_tableChain.offset(m_ptD - d0);
}

void TrfcPost::moveTablesPoint(const AcGeVector3d& offset) { setTablesPoint(m_ptD + offset, true); }

void TrfcPost::moveAnnotationPoint(const AcGeVector3d& offset) {
    setAnnotationPoint(m_ptE + offset);
}

Acad::ErrorStatus TrfcPost::subGetOsnapPoints(AcDb::OsnapMode mode, int, const AcGePoint3d&,
                                              const AcGePoint3d&, const AcGeMatrix3d&,
                                              AcGePoint3dArray& snapPoints, AcDbIntArray&) const {
    assertReadEnabled();
    if (mode == AcDb::kOsModeEnd) snapPoints.append(m_ptD);
    if (mode == AcDb::kOsModeCen) snapPoints.append(m_ptA);
    return Acad::eOk;
}

// --- grip callbacks

AcDbGripOperations::ReturnValue postHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId, int) {
    const GripAppData* data = gripAppDataOf(grip);
    TrfcPost* post = nullptr;
    if (acdbOpenObject(post, entityId, AcDb::kForWrite) != Acad::eOk)
        return AcDbGripOperations::eGripHotToWarm;
    post->setHotGrip(nullptr);
    if (isNamed(data, kPostGripEditTables))
        post->editTables();
    else if (isNamed(data, kPostGripLampEdit))
        post->editLampChain(data->m_index);
    else if (isNamed(data, kPostGripProperties))
        post->editProperties();
    else if (isNamed(data, kPostGripResetAnnotation))
        post->resetAnnotationPoint();
    post->recordGraphicsModified(true);
    post->close();
    return AcDbGripOperations::eGripHotToWarm;
}

void postGripOpStatus(AcDbGripData* grip, const AcDbObjectId& entityId,
                      AcDbGripOperations::GripStatus status) {
    const GripAppData* data = gripAppDataOf(grip);
    if (data == nullptr) return;
    // Other status changes need no work; only the end or the abort of a drag has a hot grip to
    // clear.
    if (status != AcDbGripOperations::kGripEnd && status != AcDbGripOperations::kGripAbort) return;
    TrfcPost* post = nullptr;
    if (acdbOpenObject(post, entityId, AcDb::kForWrite) != Acad::eOk) return;
    post->setHotGrip(nullptr);
    // A finished drag adds the lamp, an aborted one only clears the drag state and redraws. The
    // name comes from the grip's own data, so clearing the hot grip first does not lose it.
    if (status == AcDbGripOperations::kGripEnd && isNamed(data, kPostGripAddLamp))
        post->addLampChainAndEdit();
    post->recordGraphicsModified(true);
    post->close();
}

// Picks a glyph by grip name. The direction and arrow glyphs also need the vector stored when the
// grip was made.
bool postGripWorldDraw(AcDbGripData* grip, AcGiWorldDraw* draw, const AcDbObjectId&,
                       AcDbGripOperations::DrawType type, AcGePoint3d*, double gripSize) {
    const GripAppData* data = gripAppDataOf(grip);
    if (data == nullptr) return true;
    const CString& name = data->m_name;
    const AcGePoint3d at = grip->gripPoint();
    if (name == kPostGripAddLamp)
        drawGripPlusGlyph(draw, type, at, gripSize);
    else if (name == kPostGripResetAnnotation)
        drawGripTriangleGlyph(draw, type, at, gripSize);
    else if (name == kPostGripLampRotate || name == kPostGripRotate)
        drawGripDirectionGlyph(draw, type, at, data->m_vector, gripSize);
    else if (name == kPostGripABLength)
        drawGripArrowGlyph(draw, type, at, data->m_vector, gripSize);
    else if (name == kPostGripLampEdit || name == kPostGripEditTables ||
             name == kPostGripProperties)
        drawGripEditGlyph(draw, type, at, gripSize);
    return true;
}
