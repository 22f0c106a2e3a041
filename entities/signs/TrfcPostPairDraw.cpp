// How a post pair shows itself: drawing by input step and during grip drags, the track line,
// explode into plain entities, the editor's transforms and the extents.
#include <cmath>

#include "DocSettings.h"
#include "DrawingUtils.h"
#include "SettingsKeys.h"
#include "TrfcPostPair.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
const AcGeVector3d kZ = AcGeVector3d::kZAxis;

// The vector comes in by value, so rotateBy turns a copy and the caller's vector stays as it was.
// Positive angles run counter-clockwise seen from +Z.
AcGeVector3d turned(AcGeVector3d v, double angle) { return v.rotateBy(angle, kZ); }

// A null grip matches no name, so m_hotGrip can be passed without a check when nothing is being
// dragged.
bool named(const GripAppData* grip, const wchar_t* name) {
    return grip != nullptr && grip->m_name == name;
}

bool namedAny(const GripAppData* grip, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names)
        if (named(grip, name)) return true;
    return false;
}

void segment(AcGiWorldDraw* draw, const AcGePoint3d& from, const AcGePoint3d& to) {
    const AcGePoint3d points[2] = {from, to};
    draw->geometry().polyline(2, points);
}
}  // namespace

void drawTrackLine(AcGiWorldDraw* draw, int type, const AcGePoint3d& from, const AcGePoint3d& to,
                   double arrowSize) {
    // Types 1 and 2 draw both passes in colour 0. Other types, such as the 0 that subWorldDraw
    // passes, put colour 50 under colour 8.
    const bool lit = type == 1 || type == 2;
    const Adesk::UInt16 c1 = lit ? 0 : 50, c2 = lit ? 0 : 8;
    const AcGeVector3d dir = (to - from).normal();
    const AcGeVector3d perp = dir.perpVector();
    AcGiSubEntityTraits& traits = draw->subEntityTraits();
    traits.setColor(c1);
    traits.setThickness(1.0);
    segment(draw, from, to);
    traits.setColor(c2);
    AcDbObjectId linetype;
    // When the linetype cannot be loaded the second pass keeps the current one, and the line still
    // appears.
    if (loadLinetype(L"ACAD_ISO03W100", linetype) == Acad::eOk) traits.setLineType(linetype);
    traits.setLineTypeScale(0.02);
    segment(draw, from, to);
    // The linetype goes back to Continuous so that the arrowhead's outline is not dashed.
    if (loadLinetype(L"Continuous", linetype) == Acad::eOk) traits.setLineType(linetype);
    traits.setColor(c1);
    if (arrowSize <= 0) return;
    // The head surrounds `to`: with an arrow size of 10 the tip lies 18 beyond it, and the two
    // rear corners lie 7 behind it and 8 to either side.
    const AcGePoint3d head[3] = {to + dir * (1.8 * arrowSize),
                                 to + perp * (0.8 * arrowSize) - dir * (0.7 * arrowSize),
                                 to - perp * (0.8 * arrowSize) - dir * (0.7 * arrowSize)};
    traits.setFillType(kAcGiFillAlways);
    traits.setThickness(3.0);
    // The filled head in the first colour comes before the unfilled outline in the second, so the
    // outline stays visible on top.
    draw->geometry().polygon(3, head);
    traits.setColor(c2);
    traits.setFillType(kAcGiFillNever);
    draw->geometry().polygon(3, head);
}

std::vector<std::pair<AcGePoint3d, AcGePoint3d>> TrfcPostPair::spanLines() const {
    // The lines start at the rim of a standing post but run right to the point of an absent one.
    // With a radius of 1, A at (0,0) and B at (10,0), the beam runs from (1,0) to (9,0), or on to
    // (10,0) when the post at B is absent.
    const double r = radius();
    if (m_pairType == kTrfcPairPortal || m_pairType == kTrfcPairLongReach) {
        const AcGeVector3d u = (m_ptB - m_ptA).normal();
        const AcGePoint3d p = isMissing(0) ? m_ptA : m_ptA + u * r;
        const AcGePoint3d q = isMissing(1) ? m_ptB : m_ptB - u * r;
        return {{p, q}};
    }
    if (m_pairType != kTrfcPairConsole) return {};
    // The console's root is B only when the post at A is absent; otherwise it is A.
    const AcGePoint3d root = isMissing(0) ? m_ptB : m_ptA;
    const AcGePoint3d tip = isMissing(0) ? m_ptA : m_ptB;
    const AcGeVector3d u = (tip - root).normal(), w = (root - tip).normal();
    // The end bar is as long as the radius and centred on the tip. With the root at (0,0), the tip
    // at (10,0) and a radius of 1, it runs from (10,0.5) to (10,-0.5).
    const AcGePoint3d barLeft = tip + turned(w, -kPi / 2) * (r / 2);
    const AcGePoint3d barRight = tip + turned(w, kPi / 2) * (r / 2);
    // Turning by 30 degrees puts the arm's start on the rim at half a radius beside the axis,
    // since sin 30 is 1/2. That equals the bar end's offset, so both arms run parallel to the
    // span.
    return {{root + turned(u, kPi / 6) * r, barLeft},
            {barLeft, barRight},
            {root + turned(u, -kPi / 6) * r, barRight}};
}

Adesk::Boolean TrfcPostPair::subWorldDraw(AcGiWorldDraw* draw) {
    assertReadEnabled();
    saveTraits(draw);
    // While a new chain is being dragged in, a triangle with sides of m_baseSize marks the
    // insertion point, its tip on the span and its base towards the drag point.
    if (named(m_hotGrip, kPairGripAdd)) {
        const AcGeVector3d d = (m_addPoint - m_addDragPoint).normal();
        const AcGePoint3d arrow[3] = {m_addPoint - turned(d, -kPi / 6) * m_baseSize, m_addPoint,
                                      m_addPoint - turned(d, kPi / 6) * m_baseSize};
        draw->subEntityTraits().setColor(255);
        draw->geometry().polygon(3, arrow);
        restoreTraits(draw);
    }
    const bool trackDrag =
        namedAny(m_hotGrip, {kPairGripTrack1, kPairGripTrack2, kPairGripTrackInit});
    if (trackDrag) {
        const AcGePoint3d m = m_ptA + (m_ptB - m_ptA) / 2.0;
        drawTrackLine(draw, 0, m, m + m_trackVector, 0.0);
        drawTrackLine(draw, 0, m, m - m_trackVector, 0.0);
        // drawTrackLine leaves its own traits set, so they are restored before the posts are
        // drawn.
        restoreTraits(draw);
    }
    // With no hot grip the whole pair shows. Drags of the track, a post or an annotation also show
    // the posts and the span, while chain drags leave them out.
    const bool posts = m_hotGrip == nullptr || trackDrag ||
                       namedAny(m_hotGrip, {kPairGripPost1, kPairGripPost2, kPairGripAnnotation1,
                                            kPairGripAnnotation2});
    if (posts) {
        // The input step reveals the pair as it is placed: 1 shows the post at A, 2 adds the post
        // at B and the span, 3 adds the annotations.
        if (m_inputStep >= 1) {
            if (!isMissing(0)) m_postBlocks[0]->worldDraw(draw);
            restoreTraits(draw);
        }
        if (m_inputStep >= 2) {
            if (!isMissing(1)) m_postBlocks[1]->worldDraw(draw);
            restoreTraits(draw);
            for (const auto& line : spanLines()) segment(draw, line.first, line.second);
        }
        if (m_inputStep >= kTrfcPairStepTrack) {
            for (int post = 0; post < 2; ++post) {
                if (isMissing(post) || annotationText(post).IsEmpty()) continue;
                AcGiSubEntityTraits& traits = draw->subEntityTraits();
                // The line settings are read at each draw, so a changed setting shows at the next
                // redraw.
                traits.setColor(static_cast<Adesk::UInt16>(getDocInt(DOC_ANNO_LINE_COLOR)));
                traits.setLineWeight(
                    static_cast<AcDb::LineWeight>(getDocInt(DOC_ANNO_LINE_WEIGHT)));
                AcDbObjectId linetype;
                if (loadLinetype(getDocString(DOC_ANNO_LINE_TYPE).GetString(), linetype) ==
                    Acad::eOk)
                    traits.setLineType(linetype);
                const AcGePoint3d p = annotationPoint(post);
                segment(draw, annotationAnchorPoint(post), p);
                segment(draw, p, p + annotationTextOffset(post));
                // The text entity belongs to this scope and is freed after drawing; in subExplode
                // the same call's result goes to the output array instead.
                std::unique_ptr<AcDbText> text(shownAnnotationText(post));
                setTraitsFromEntity(text.get(), draw);
                draw->geometry().draw(text.get());
                restoreTraits(draw);
            }
        }
    }
    // Dragging a post or the track can move or turn all chains, so they are all drawn. For other
    // hot grips only the chain whose index the grip carries is drawn.
    const bool allChains =
        namedAny(m_hotGrip, {kPairGripTrack1, kPairGripTrack2, kPairGripPost1, kPairGripPost2});
    for (int i = 0; i < chainCount(); ++i) {
        if (m_hotGrip != nullptr && !allChains && m_hotGrip->m_index != i) continue;
        m_chains[static_cast<size_t>(i)]->worldDraw(draw);
    }
    // True tells the graphics system that no separate drawing per viewport is needed.
    return Adesk::kTrue;
}

// The pieces do not depend on the input step or the hot grip. The new entities pass to the caller
// through the array.
Acad::ErrorStatus TrfcPostPair::subExplode(AcDbVoidPtrArray& entities) const {
    assertReadEnabled();
    for (int post = 0; post < 2; ++post) {
        if (isMissing(post)) continue;
        m_postBlocks[index(post)]->explode(entities);
        if (annotationText(post).IsEmpty()) continue;
        const AcGePoint3d p = annotationPoint(post);
        trfcAppendAnnotationLines(this, annotationAnchorPoint(post), p,
                                  p + annotationTextOffset(post), entities);
        entities.append(shownAnnotationText(post));
    }
    for (const auto& span : spanLines()) {
        auto* line = new AcDbLine(span.first, span.second);
        copyDisplayProperties(this, line);
        entities.append(line);
    }
    for (const auto& chain : m_chains) chain->explode(entities);
    AcString ownLinetype;
    this->linetype(ownLinetype);
    // This comes after the last append because it works on the whole array, including the pieces
    // that the blocks and chains added.
    applyByBlockProperties(entities, layerId(), color(), lineWeight(), ownLinetype.kACharPtr());
    return Acad::eOk;
}

Acad::ErrorStatus TrfcPostPair::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    TrfcScalable::subTransformBy(xform);
    for (AcGePoint3d* p : {&m_ptA, &m_ptB, &m_ptC, &m_ptD}) p->transformBy(xform);
    // A vector takes the rotation and scale of the matrix but not its translation. Under uniform
    // scaling it therefore keeps its proportion to the distance AB.
    m_trackVector.transformBy(xform);
    for (int post = 0; post < 2; ++post)
        if (!isMissing(post)) m_postBlocks[index(post)]->transformBy(xform);
    for (const auto& chain : m_chains) chain->transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus TrfcPostPair::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    // The box holds A, B and both post blocks whichever way the pair stands; the span, the
    // annotations and the chains do not widen it.
    extents = AcDbExtents();
    extents.addPoint(m_ptA);
    extents.addPoint(m_ptB);
    for (const auto& block : m_postBlocks) {
        AcDbExtents box;
        // A block without extents is skipped; A and B already keep the box from being empty.
        if (block->getGeomExtents(box) != Acad::eOk) continue;
        extents.addPoint(box.minPoint());
        extents.addPoint(box.maxPoint());
    }
    return Acad::eOk;
}
