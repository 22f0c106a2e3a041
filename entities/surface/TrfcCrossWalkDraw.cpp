// How a crossing shows itself: the drawing (preview while placed, stripes by state with their
// areas and the small corrections of bent stripes once placed), the explode, the transform, the
// extents, the grips with their drags and the grip callbacks.
#include <cmath>

#include "BlockLoader.h"
#include "DrawingUtils.h"
#include "GripRecord.h"
#include "TrfcCrossWalk.h"

namespace {
// Turns a crossing's points and vectors into stripes that are drawn, exploded and dragged by
// grips. Drawing, exploding and previewing share one path: a layout gives the stripe count and
// steps, then each stripe gets four corners. Once the crossing is placed, a draw also refills the
// stored corners, axis ends and areas, and the per-stripe grips are built from those, so they show
// the state of the last draw. Drags change either the defining points or the corner offsets, and
// the end of a drag asks for a new draw.
constexpr double kPi = 3.14159265358979323846;
constexpr double kOrientationTolerance = 1e-13;
// Corner pushes of stripes whose corners the per-stripe grips brought together.
constexpr double kCornerApartLimit = 0.0007;
constexpr double kCornerPairLimit = 0.0006;
constexpr double kShortPushLimit = 0.0002;
constexpr double kCollapseLimit = 0.002;
constexpr double kSpreadLength = 0.001;
constexpr double kPlaceGripBack = 0.25;

bool closeInXY(const AcGePoint3d& a, const AcGePoint3d& b, double limit) {
    return std::fabs(a.x - b.x) < limit && std::fabs(a.y - b.y) < limit;
}

// Where the line through p along u meets the line through q along v, in XY (Z 0); false for
// parallel lines.
bool intersectXY(const AcGePoint3d& p, const AcGeVector3d& u, const AcGePoint3d& q,
                 const AcGeVector3d& v, AcGePoint3d& at) {
    // Cross product of the two directions; near zero means parallel. The output point is then left
    // untouched, and drawStripe relies on that for its fallback.
    const double det = u.x * v.y - u.y * v.x;
    if (std::fabs(det) < 1e-15) return false;
    // With p (0,0), u (1,0), q (3,2) and v (0,1), det is 1 and t is 3, so the lines meet at (3,0).
    const double t = ((q.x - p.x) * v.y - (q.y - p.y) * v.x) / det;
    at.set(p.x + u.x * t, p.y + u.y * t, 0.0);
    return true;
}

// The caller owns the result: drawStripe deletes it after drawing, while subExplode hands it on
// with the other pieces.
AcDbHatch* newStripeHatch(const AcDbEntity* owner) {
    auto* hatch = new AcDbHatch();
    // Fixed values that a new hatch always takes.
    (void)hatch->setNormal(AcGeVector3d::kZAxis);
    (void)hatch->setElevation(0.0);
    (void)hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    (void)hatch->setAssociative(true);
    (void)hatch->setHatchStyle(AcDbHatch::kNormal);
    hatch->setLayer(owner->layerId(), true);
    return hatch;
}

// Expects an outline that already closes, with point 4 equal to point 0. The zero bulges make each
// edge straight.
void appendLoop(AcDbHatch* hatch, const AcGePoint3d points[5]) {
    AcGePoint2dArray loop;
    AcGeDoubleArray bulges;
    for (int i = 0; i < 5; ++i) {
        loop.append(AcGePoint2d(points[i].x, points[i].y));
        bulges.append(0.0);
    }
    // A stripe too small to be a loop leaves the hatch empty: it then draws nothing.
    if (hatch->appendLoop(AcDbHatch::kExternal, loop, bulges) == Acad::eOk)
        (void)hatch->evaluateHatch();
}

// The corners as drawn: a stripe whose long edges cross has corners 0 and 1 exchanged, one
// whose near and far edges cross corners 1 and 2; point 4 closes the outline.
void untwist(const AcGePoint3d corners[4], AcGePoint3d points[5]) {
    // Both tests read the corners as given, before an exchange. Corners (0,0), (1,0), (0,4), (1,4)
    // have long edges crossing at (0.5,2); exchanging the first two gives the plain 1 by 4
    // rectangle.
    const bool longEdgesCross = segmentsIntersect(corners[0], corners[3], corners[1], corners[2]);
    const bool endEdgesCross = segmentsIntersect(corners[0], corners[1], corners[2], corners[3]);
    for (int i = 0; i < 4; ++i) points[i] = corners[i];
    points[4] = corners[0];
    if (longEdgesCross) {
        points[0] = corners[1];
        points[1] = corners[0];
        points[4] = points[0];
    }
    // Point 0 is not touched here, so the closing point needs no update, unlike in the exchange
    // above.
    if (endEdgesCross) {
        points[1] = corners[2];
        points[2] = corners[1];
    }
}
}  // namespace

// Gives the turn from p0 over p1 to p2: 1 counter-clockwise, -1 clockwise. On one line it tells
// where p2 lies, which lets segmentsIntersect handle touching segments. With p0 (0,0) and p1
// (2,0), p2 at (-1,0) gives -1, at (1,0) gives 0, and at (2,0) or (3,0) gives 1. Equal p0 and p1
// give 1.
int ccwOrientation(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2) {
    const double d1x = p1.x - p0.x, d1y = p1.y - p0.y;
    const double d2x = p2.x - p0.x, d2y = p2.y - p0.y;
    const double c = d1x * d2y - d1y * d2x;
    if (c > kOrientationTolerance) return 1;
    if (c < -kOrientationTolerance) return -1;
    if (d1x * d2x < -kOrientationTolerance || d1y * d2y < -kOrientationTolerance) return -1;
    if (d2x * d2x + d2y * d2y + kOrientationTolerance > d1x * d1x + d1y * d1y) return 1;
    return 0;
}

// Each segment's ends must lie on opposite sides of the other segment, or one end on it, for both
// products to be zero or less. Opposite sides of a rectangle fail, because both ends of one lie on
// the same side of the other and the product is 1.
bool segmentsIntersect(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                       const AcGePoint3d& d) {
    return ccwOrientation(a, b, c) * ccwOrientation(a, b, d) <= 0 &&
           ccwOrientation(c, d, a) * ccwOrientation(c, d, b) <= 0;
}

// Works in three stages: nothing below step 2, bare outlines until the crossing is placed, then
// the full drawing that also refreshes the stored measures. Every exit restores the traits saved
// at the start.
Adesk::Boolean TrfcCrossWalk::subWorldDraw(AcGiWorldDraw* draw) {
    assertReadEnabled();
    saveTraits(draw);
    if (m_inputStep < 2) {
        restoreTraits(draw);
        return Adesk::kTrue;
    }
    // Place and skew get defined values before the layout runs: the start point and a right angle.
    if (m_inputStep == 2) {
        m_place = m_start;
        m_skew = kPi / 2;
    }
    // From step 5 on the layout follows the place point, and the base it settles on is written
    // back to m_place. The place grip and the strike therefore sit where the stripes begin. Before
    // that step m_place is left alone.
    const bool followPlace = m_inputStep >= 5;
    const Layout stripes = layout(followPlace);
    m_halfStep = stripes.stepLength / 2.0;
    if (followPlace) m_place = stripes.base;

    // The preview draws the corners without untwisting and leaves the stored corners, axes and
    // areas as they were.
    if (m_inputStep < kCrossWalkPlaced) {
        for (int i = 0; i < stripes.count; ++i) {
            AcGePoint3d points[5];
            stripeCorners(stripes, i, points);
            points[4] = points[0];
            draw->geometry().polyline(5, points);
        }
        restoreTraits(draw);
        return Adesk::kTrue;
    }

    // The lists are emptied because drawStripe appends to them; otherwise each redraw would add a
    // second set. Areas are zeroed in every slot, so stripes that no longer exist after a
    // shortening do not count in the total.
    m_complete = true;
    m_corners.setLogicalLength(0);
    m_axes.setLogicalLength(0);
    std::fill(std::begin(m_areas), std::end(m_areas), 0.0);
    m_totalArea = 0.0;
    for (int i = 0; i < stripes.count; ++i) drawStripe(draw, stripes, i);

    if (m_data.m_state == kCrossWalkRemoved) {
        // The crossing's own place and measures; a null symbol (said by the loader) or a
        // zero size leaves the strike as it was.
        if (!m_strike) {
            (void)m_strikeRef.setBlockTableRecord(getSystemBlock(kSystemTableEliminate));
            // Later redraws skip the symbol lookup. Drawing a stripe as existing or planned clears
            // the flag, so a crossing that becomes removed again looks the symbol up anew.
            m_strike = true;
        }
        (void)m_strikeRef.setLayer(layerId(), true);
        (void)m_strikeRef.setPosition(m_place + m_side / 2.0);
        (void)m_strikeRef.setRotation(m_rotation);
        (void)m_strikeRef.setScaleFactors(AcGeScale3d(m_width, m_place.distanceTo(m_end), 1.0));
        draw->geometry().draw(&m_strikeRef);
    }
    // Summed only after all stripes are drawn, since drawStripe fills the slots. A stripe whose
    // hatch gave no area adds 0.
    for (double area : m_areas) m_totalArea += area;
    restoreTraits(draw);
    return Adesk::kTrue;
}

// Draws one stripe and stores its area, axis ends and corners for the grips. The index goes
// straight into m_areas and, times four, into m_offsets, so the layout's count must fit both.
void TrfcCrossWalk::drawStripe(AcGiWorldDraw* draw, const Layout& stripes, int i) {
    restoreTraits(draw);
    AcDbHatch* hatch = newStripeHatch(this);
    restoreTraits(draw);

    AcGePoint3d corners[4];
    stripeCorners(stripes, i, corners);

    // The pushes take effect at the next drawing; this pass keeps the corners as computed.
    AcGeVector3d* offsets = &m_offsets[4 * i];
    // Each stripe owns four consecutive offsets; stripe 2 uses 8 to 11. When the near and far ends
    // of a long edge meet, the far corner is pushed along the side, which restores some length to
    // the edge.
    const AcGeVector3d u7 = m_side.normal() * kCornerApartLimit;
    if (closeInXY(corners[0], corners[3], kCornerApartLimit)) offsets[3] += u7;
    if (closeInXY(corners[1], corners[2], kCornerApartLimit)) offsets[2] += u7;
    int first = -1;
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) {
            if (a == b || !closeInXY(corners[a], corners[b], kCornerPairLimit)) continue;
            const AcGeVector3d apart = corners[b] - corners[a];
            // Corners closer than 0.0002 give no dependable direction, so the side's direction is
            // used with 0.0006 instead. Corners 0.0004 apart in X give a push of 0.0007 along X.
            const AcGeVector3d push = apart.length() >= kShortPushLimit
                                          ? apart.normal() * kCornerApartLimit
                                          : m_side.normal() * kCornerPairLimit;
            if (first < 0) {
                offsets[b] += push;
                first = b;
            }
            // The loops meet each close pair twice, as 0,1 and then as 1,0. Skipping pairs that
            // start from the first pushed corner keeps its partner from being pushed as well.
            if (a != first) offsets[b] += push;
        }
    }
    double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const AcGePoint3d& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // A stripe shrunk to almost a point is opened in four directions, a quarter turn apart. With
    // the side along +Y and an equally long direction along +X, corner 0 goes up right, 1 up left,
    // 2 down left and 3 down right, each by 0.001.
    if (maxX - minX < kCollapseLimit && maxY - minY < kCollapseLimit) {
        AcGeVector3d spread = (m_side + m_direction).normal() * kSpreadLength;
        for (int c = 0; c < 4; ++c) {
            offsets[c] += spread;
            spread.rotateBy(kPi / 2, AcGeVector3d::kZAxis);
        }
    }

    // The stripe's centre line through the middle of its nominal near edge, along the side.
    const AcGePoint3d middle =
        stripes.base + stripes.step * (2.0 * i) + m_direction.normal() * m_halfStep;
    const AcGePoint3d nearMid((corners[0].x + corners[1].x) / 2, (corners[0].y + corners[1].y) / 2,
                              0.0);
    const AcGePoint3d farMid((corners[2].x + corners[3].x) / 2, (corners[2].y + corners[3].y) / 2,
                             0.0);
    // The edge midpoints stay as the axis ends if side and direction are parallel. Otherwise each
    // is slid along the direction onto the nominal centre line: with that line at X 2.5 and the
    // side along Y, a midpoint at (2.8,0) becomes (2.5,0).
    AcGePoint3d axisNear = nearMid, axisFar = farMid;
    intersectXY(middle, m_side, nearMid, m_direction, axisNear);
    intersectXY(middle, m_side, farMid, m_direction, axisFar);
    // The append order is what grip indices count on: two axis ends and four corners per stripe,
    // near before far. subMoveGripPointsAt turns these indices back into offset slots.
    m_axes.append(axisNear);
    m_axes.append(axisFar);
    for (const AcGePoint3d& c : corners) m_corners.append(c);

    AcGePoint3d points[5];
    untwist(corners, points);
    // The hatch is filled even when only an outline is drawn, because the area is measured from
    // it.
    appendLoop(hatch, points);
    double area = 0.0;
    if (hatch->getArea(area) == Acad::eOk) m_areas[i] = area;

    saveTraits(draw);
    // The removed state leaves m_strike alone, so the symbol found earlier is kept. A state
    // outside the three draws no stripe, though its area and corners have been stored.
    switch (m_data.m_state) {
        case kCrossWalkExisting:
            draw->geometry().polyline(5, points);
            m_strike = false;
            break;
        case kCrossWalkPlanned:
            draw->geometry().draw(hatch);
            m_strike = false;
            break;
        case kCrossWalkRemoved:
            draw->geometry().polyline(5, points);
            break;
        default:
            break;
    }
    restoreTraits(draw);
    // The hatch was never added to a database, so it is freed here, after the geometry call has
    // used it.
    delete hatch;
}

// Untwists first, so a stripe with crossed edges is measured by the outline that is drawn. An
// outline that cannot form a loop counts as 0.
double TrfcCrossWalk::paintedArea(const AcGePoint3d corners[4]) {
    AcGePoint3d points[5];
    untwist(corners, points);
    AcDbHatch hatch;
    appendLoop(&hatch, points);
    double area = 0.0;
    return hatch.getArea(area) == Acad::eOk ? area : 0.0;
}

// Makes one piece per stripe from the same untwisted corners as the drawing: a polyline for
// existing or removed, a solid hatch for planned. Other states yield no pieces, and the strike
// symbol is not among them.
Acad::ErrorStatus TrfcCrossWalk::subExplode(AcDbVoidPtrArray& entities) const {
    assertReadEnabled();
    const Layout stripes = layout(true);
    AcDbVoidPtrArray made;
    for (int i = 0; i < stripes.count; ++i) {
        AcGePoint3d corners[4], points[5];
        stripeCorners(stripes, i, corners);
        untwist(corners, points);
        if (m_data.m_state == kCrossWalkExisting || m_data.m_state == kCrossWalkRemoved) {
            auto* outline = new AcDbPolyline();
            outline->setLayer(layerId(), true);
            outline->setElevation(0.0);
            (void)outline->setNormal(AcGeVector3d::kZAxis);  // a unit normal: always taken
            // The fifth vertex repeats the first, which closes the outline visibly without the
            // polyline's closed flag.
            for (unsigned v = 0; v < 5; ++v)
                (void)outline->addVertexAt(v, AcGePoint2d(points[v].x, points[v].y));
            made.append(outline);
        } else if (m_data.m_state == kCrossWalkPlanned) {
            AcDbHatch* hatch = newStripeHatch(this);
            appendLoop(hatch, points);
            copyDisplayProperties(this, hatch);
            made.append(hatch);
        }
    }
    AcString linetypeName;
    // Without a linetype of its own the pieces keep theirs.
    if (linetype(linetypeName) != Acad::eOk) linetypeName = L"";
    // Applied to the separate list, so entities already in the caller's array keep their
    // properties.
    applyByBlockProperties(made, layerId(), color(), lineWeight(), linetypeName.kACharPtr());
    for (int i = 0; i < made.length(); ++i) entities.append(made[i]);
    return Acad::eOk;
}

// Points take the whole matrix, vectors only its linear part, so a plain move leaves direction,
// side and offsets unchanged. The rotation is updated last because it must see the transformed
// vectors. Stored corners and axes wait for the next draw.
Acad::ErrorStatus TrfcCrossWalk::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    // The base entity has nothing of its own to transform (it answers eNotApplicable).
    (void)AcDbEntity::subTransformBy(xform);
    for (AcGePoint3d* p : {&m_start, &m_end, &m_angle, &m_widthPoint, &m_place})
        p->transformBy(xform);
    m_direction.transformBy(xform);
    m_side.transformBy(xform);
    for (AcGeVector3d& offset : m_offsets) offset.transformBy(xform);
    updateRotation();
    return Acad::eOk;
}

Acad::ErrorStatus TrfcCrossWalk::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    // The end may lie left of or below the start, so each axis is sorted: start (5,1) and end
    // (2,6) give (2,1) to (5,6).
    return extents.set(
        AcGePoint3d(std::min(m_start.x, m_end.x), std::min(m_start.y, m_end.y), 0.0),
        AcGePoint3d(std::max(m_start.x, m_end.x), std::max(m_start.y, m_end.y), 0.0));
}

Acad::ErrorStatus TrfcCrossWalk::subGetOsnapPoints(AcDb::OsnapMode mode, int, const AcGePoint3d&,
                                                   const AcGePoint3d&, const AcGeMatrix3d&,
                                                   AcGePoint3dArray& snapPoints,
                                                   AcDbIntArray&) const {
    assertReadEnabled();
    // End snap offers the width point and centre snap the start; other modes add nothing and still
    // answer eOk.
    if (mode == AcDb::kOsModeEnd) snapPoints.append(m_widthPoint);
    if (mode == AcDb::kOsModeCen) snapPoints.append(m_start);
    return Acad::eOk;
}

// --- Grips.

Acad::ErrorStatus TrfcCrossWalk::subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                  AcDbIntArray& osnapModes,
                                                  AcDbIntArray& geomIds) const {
    assertReadEnabled();
    return AcDbEntity::subGetGripPoints(gripPoints, osnapModes, geomIds);
}

Acad::ErrorStatus TrfcCrossWalk::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                     const AcGeVector3d& offset) {
    assertWriteEnabled();
    return AcDbEntity::subMoveGripPointsAt(indices, offset);
}

Acad::ErrorStatus TrfcCrossWalk::subGetGripPoints(AcDbGripDataPtrArray& grips, const double,
                                                  const int, const AcGeVector3d&, const int) const {
    assertReadEnabled();
    auto add = [&grips](const AcGePoint3d& at, GripAppData* data, bool drawn) {
        auto* grip = new GripRecord(at, data);
        grip->setGripOpStatFunc(crossWalkGripOpStatus);
        if (drawn) grip->setWorldDraw(crossWalkGripWorldDraw);
        grips.append(grip);
        return grip;
    };
    // The loop index goes into the grip data, since a drag later needs it to find the offsets.
    // Before the first full draw these lists may be empty and then give no grips.
    if (m_perStripeGrips) {
        for (int i = 0; i < m_corners.length(); ++i)
            add(m_corners[i], new GripAppData(kCrossWalkGripCorner, m_corners[i], m_side, i), true);
        for (int i = 0; i < m_axes.length(); ++i)
            add(m_axes[i], new GripAppData(kCrossWalkGripAxis, m_axes[i], m_side, i), true);
    }
    add(m_start, new GripAppData(kCrossWalkGripMove), false);
    // Set back 0.25 against the direction, so this grip does not cover the move grip when the
    // place equals the start.
    add(m_place - m_direction.normal() * kPlaceGripBack,
        new GripAppData(kCrossWalkGripPlace, m_direction), true);
    add(m_end, new GripAppData(kCrossWalkGripEnd), false);
    // Dragging the side grip turns the side, so its arrow points a quarter turn from it.
    AcGeVector3d across = m_side;
    across.rotateBy(kPi / 2, AcGeVector3d::kZAxis);
    add(m_angle - m_side / 2.0, new GripAppData(kCrossWalkGripSide, across), true);
    add(m_widthPoint, new GripAppData(kCrossWalkGripWidth, m_side), true);
    AcDbGripData* edit =
        add(m_start + m_direction / 2.0 + m_side / 2.0, new GripAppData(kCrossWalkGripEdit), true);
    // This grip is clicked, not dragged: crossWalkHotGrip opens the properties and does its own
    // clean-up, so no status callback is needed.
    edit->setGripOpStatFunc(nullptr);
    edit->setHotGripFunc(crossWalkHotGrip);
    return Acad::eOk;
}

Acad::ErrorStatus TrfcCrossWalk::subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                                     const AcGeVector3d& offset, const int) {
    if (offset.isZeroLength()) return Acad::eOk;
    assertWriteEnabled();
    m_modified = true;
    // Only the first grip's data is read, so a drag of several grips acts through that one.
    const GripAppData* data = gripAppDataAt(gripAppData, 0);
    if (data == nullptr) return Acad::eOk;
    // Kept for the length of the drag; crossWalkGripOpStatus clears it at the end or on abort.
    m_draggedGrip = data;
    const AcGePoint3d g = data->m_point;
    const int i = data->m_index;
    const CString& name = data->m_name;

    if (name == kCrossWalkGripCorner) {
        if (i >= 0 && i < kCrossWalkSlots) m_offsets[i] += offset;
    } else if (name == kCrossWalkGripAxis) {
        // Axis ends pair up with corner offsets: axis index 5 is the far end of stripe 2 and moves
        // offsets 10 and 11, its far corners.
        const int a = 2 * i, b = 2 * i + 1;
        if (i < 0 || b >= kCrossWalkSlots) return Acad::eOk;
        const AcGeVector3d along = m_side.normal();
        // Without a side there is no direction to project on.
        if (along.isZeroLength()) return Acad::eOk;
        // Projects onto the line through the grip along the side, so an axis drag lengthens or
        // shortens the stripe but never shifts it sideways.
        auto onLine = [&](const AcGePoint3d& p) { return g + along * (p - g).dotProduct(along); };
        const AcGeVector3d v = onLine(g + offset) - g;
        const AcGePoint3d fa = onLine(g - m_offsets[a]);
        const AcGePoint3d fb = onLine(g - m_offsets[b]);
        const AcGePoint3d mean((fa.x + fb.x) / 2, (fa.y + fb.y) / 2, 0.0);
        // Both corners get the drag plus the mean of their old offsets along the side, which
        // levels them. With the side along Y, old offsets (0,1) and (0.5,3) and a drag of (1,5),
        // the mean is 2 and both become (0,7).
        m_offsets[a] = m_offsets[b] = v + (g - mean);
    } else if (name == kCrossWalkGripMove) {
        // Moving all five points together keeps the direction, side and offsets valid as they are.
        for (AcGePoint3d* p : {&m_start, &m_end, &m_angle, &m_widthPoint, &m_place}) *p += offset;
    } else if (name == kCrossWalkGripEnd) {
        setEndPoint(m_end + offset);
        setAnglePoint(m_angle);
        // Set after the setters, so the next draw takes the full path and not the preview.
        m_inputStep = kCrossWalkPlaced;
    } else if (name == kCrossWalkGripSide) {
        // The dragged middle of the side gives only a new direction; the length is kept. From
        // start (0,0) with side (0,4), a drag of (2,0) reaches (2,2) and puts the angle point near
        // (2.83,2.83).
        const AcGePoint3d dragged = m_start + m_side / 2.0 + offset;
        const AcGeVector3d towards = (dragged - m_start).normal();
        if (!towards.isZeroLength()) setAnglePoint(m_start + towards * m_side.length());
        m_inputStep = kCrossWalkPlaced;
    } else if (name == kCrossWalkGripWidth) {
        moveWidthGrip(offset);
    } else if (name == kCrossWalkGripPlace) {
        // The next draw replaces this point with the base the layout finds.
        setPlacePoint(m_place + offset);
    }
    return Acad::eOk;
}

// The width follows the dragged width point's distance from the kerb line, measured across
// the direction.
void TrfcCrossWalk::moveWidthGrip(const AcGeVector3d& offset) {
    m_end = m_start + m_direction;
    m_side = m_angle - m_start;
    // Without a direction or side there is no angle to measure and no line to project on.
    if (m_direction.isZeroLength() || m_side.isZeroLength()) return;
    m_skew = m_direction.angleTo(m_side);
    const AcGeVector3d unit = m_direction.normal();
    // Foot of the angle point on the line through the start. With start (0,0), direction (10,0)
    // and angle point (3,4), the foot is (3,0) and the normal (0,1); a width point moved to (1,6)
    // then gives 6 across.
    const AcGePoint3d foot = m_start + unit * (m_angle - m_start).dotProduct(unit);
    const AcGeVector3d normal = (m_angle - foot).normal();
    if (normal.isZeroLength()) return;
    const AcGePoint3d moved = m_widthPoint + offset;
    const double across = (moved - foot).dotProduct(normal);
    // A width point dragged onto or over the kerb line leaves no crossing: the width stays.
    if (across <= AcGeContext::gTol.equalPoint()) return;
    // Rebuilt square to the start, so only the distance counts and sideways movement of the drag
    // is dropped.
    setWidthPoint(m_start + normal * across);
}

bool crossWalkGripWorldDraw(AcDbGripData* grip, AcGiWorldDraw* draw, const AcDbObjectId&,
                            AcDbGripOperations::DrawType type, AcGePoint3d*, double gripSize) {
    const GripAppData* data = gripAppDataOf(grip);
    if (data == nullptr) return true;
    const AcGePoint3d at = grip->gripPoint();
    const CString& name = data->m_name;
    // Per-stripe glyphs are drawn at half size; a stripe carries six of them, four corners and two
    // axis ends.
    if (name == kCrossWalkGripCorner)
        drawGripCircleGlyph(draw, type, at, gripSize / 2.0);
    else if (name == kCrossWalkGripAxis)
        drawGripArrowGlyph(draw, type, at, data->m_vector, gripSize / 2.0);
    else if (name == kCrossWalkGripPlace || name == kCrossWalkGripSide ||
             name == kCrossWalkGripWidth)
        drawGripArrowGlyph(draw, type, at, data->m_vector, gripSize);
    else if (name == kCrossWalkGripEdit)
        drawGripEditGlyph(draw, type, at, gripSize);
    return true;
}

void crossWalkGripOpStatus(AcDbGripData* grip, const AcDbObjectId& entityId,
                           AcDbGripOperations::GripStatus status) {
    // Other status reports come while the drag is still running and must leave the dragged grip
    // set.
    if (status != AcDbGripOperations::kGripEnd && status != AcDbGripOperations::kGripAbort) return;
    if (gripAppDataOf(grip) == nullptr) return;
    TrfcCrossWalk* crossing = nullptr;
    if (acdbOpenObject(crossing, entityId, AcDb::kForWrite) != Acad::eOk) return;
    crossing->clearDraggedGrip();
    // The redraw also rebuilds the stored corners and axes from which new per-stripe grips are
    // made.
    crossing->recordGraphicsModified();
    crossing->close();
}

AcDbGripOperations::ReturnValue crossWalkHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId,
                                                 int) {
    TrfcCrossWalk* crossing = nullptr;
    if (acdbOpenObject(crossing, entityId, AcDb::kForWrite) != Acad::eOk)
        return AcDbGripOperations::eGripHotToWarm;
    // Cleared before the properties open, so no earlier drag is still on record. The crossing
    // stays open for write until the edit is done.
    crossing->clearDraggedGrip();
    const GripAppData* data = gripAppDataOf(grip);
    if (data != nullptr && data->m_name == kCrossWalkGripEdit) crossing->editProperties();
    crossing->recordGraphicsModified();
    crossing->close();
    return AcDbGripOperations::eGripHotToWarm;
}
