// How a post shows itself: drawing by input step and during grip drags, explode into plain
// entities, the editor's transforms and the extents.
#include <cmath>

#include "DocSettings.h"
#include "DrawingUtils.h"
#include "SettingsKeys.h"
#include "TrfcPost.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// A null grip, which means that no grip is being dragged, matches no name, so callers need no null
// test of their own.
bool named(const GripAppData* grip, const wchar_t* name) {
    return grip != nullptr && grip->m_name == name;
}

void segment(AcGiWorldDraw* draw, const AcGePoint3d& from, const AcGePoint3d& to) {
    const AcGePoint3d points[2] = {from, to};
    draw->geometry().polyline(2, points);
}

}  // namespace

// Draws in order: the marker of a lamp being added, then the leader, annotation, post block and
// tables unless a lamp drag is on, and the lamp chains last in either case. The traits saved at
// the start are restored between parts, so that one part's colour or line type does not leak into
// the next.
Adesk::Boolean TrfcPost::subWorldDraw(AcGiWorldDraw* draw) {
    assertReadEnabled();
    saveTraits(draw);
    const double r = radius();
    if (named(m_hotGrip, kPostGripAddLamp)) {
        const AcGeVector3d u = (m_ptA - m_addDragPoint).normal();
        // p0 is the point of the post circle towards the drag point, and an equilateral triangle
        // opens from it towards the cursor. With A at (0,0), r = 1 and the drag point at (10,0), u
        // is (-1,0), p0 is (1,0) and the other two corners are about (2.73,-1) and (2.73,1).
        const AcGePoint3d p0 = m_ptA - u * r;
        AcGeVector3d left = u, right = u;
        left.rotateBy(-kPi / 6, AcGeVector3d::kZAxis);
        right.rotateBy(kPi / 6, AcGeVector3d::kZAxis);
        const AcGePoint3d triangle[3] = {p0 - left * (2 * r), p0, p0 - right * (2 * r)};
        draw->subEntityTraits().setColor(255);
        draw->geometry().polygon(3, triangle);
        restoreTraits(draw);
    }
    if (!named(m_hotGrip, kPostGripAddLamp) && !named(m_hotGrip, kPostGripLampRotate)) {
        // During placement a leg is drawn once the input step says that its end point is known: AB
        // from step 2, BC from 3, CD from 4. A placed post shows its leader only while it carries
        // tables.
        if (m_tableChain.size() > 0 || m_inputStep < kTrfcPostStepPlaced) {
            if (m_inputStep >= 2) segment(draw, m_ptA + (m_ptB - m_ptA).normal() * r, m_ptB);
            if (m_inputStep >= 3) segment(draw, m_ptB, m_ptC);
            if (m_inputStep >= 4) segment(draw, m_ptC, m_ptD);
            restoreTraits(draw);
        }
        if (m_inputStep >= 1 && !m_postText.text.IsEmpty()) {
            restoreTraits(draw);
            AcGiSubEntityTraits& traits = draw->subEntityTraits();
            traits.setColor(static_cast<Adesk::UInt16>(getDocInt(DOC_ANNO_LINE_COLOR)));
            traits.setLineWeight(static_cast<AcDb::LineWeight>(getDocInt(DOC_ANNO_LINE_WEIGHT)));
            AcDbObjectId linetype;
            // If the line type cannot be loaded, the one restored just above stays in force.
            if (loadLinetype(getDocString(DOC_ANNO_LINE_TYPE).GetString(), linetype) == Acad::eOk)
                traits.setLineType(linetype);
            segment(draw, annotationAnchorPoint(), m_ptE);
            segment(draw, m_ptE, m_ptE + annotationTextOffset());
            // The text is a temporary built for this one draw, so it must be freed here.
            std::unique_ptr<AcDbText> text(shownAnnotationText());
            setTraitsFromEntity(text.get(), draw);
            draw->geometry().draw(text.get());
            restoreTraits(draw);
        }
        m_postBlock->worldDraw(draw);
        m_tableChain.worldDraw(draw);
    }
    for (const auto& chain : m_lampChains) chain->worldDraw(draw);
    return Adesk::kTrue;
}

Acad::ErrorStatus TrfcPost::subExplode(AcDbVoidPtrArray& entities) const {
    assertReadEnabled();
    // A part that cannot explode leaves its pieces out; the others still come out.
    static_cast<void>(m_postBlock->explode(entities));
    const AcGePoint3d leader[4] = {m_ptA + (m_ptB - m_ptA).normal() * radius(), m_ptB, m_ptC,
                                   m_ptD};
    for (int i = 0; i < 3; ++i) {
        auto* line = new AcDbLine(leader[i], leader[i + 1]);
        copyDisplayProperties(this, line);
        entities.append(line);
    }
    if (!m_postText.text.IsEmpty()) {
        trfcAppendAnnotationLines(this, annotationAnchorPoint(), m_ptE,
                                  m_ptE + annotationTextOffset(), entities);
        entities.append(shownAnnotationText());
    }
    static_cast<void>(m_tableChain.explode(entities));
    for (const auto& chain : m_lampChains) static_cast<void>(chain->explode(entities));
    // This pass comes last because it works on everything the parts have appended. A line type
    // name that cannot be read is passed on as null.
    AcString ownLinetype;
    const bool named = linetype(ownLinetype) == Acad::eOk;
    applyByBlockProperties(entities, layerId(), color(), lineWeight(),
                           named ? ownLinetype.kACharPtr() : nullptr);
    return Acad::eOk;
}

// Returns a new text that the caller owns: subWorldDraw frees it after drawing, subExplode hands
// it on in the entity array.
AcDbText* TrfcPost::shownAnnotationText() const {
    AcDbText* text = newAnnotationText(annotationTextPoint(), m_rotation);
    text->setColor(colorWithIndex(text, static_cast<Adesk::UInt16>(getDocInt(DOC_ANNO_COLOR))),
                   true);
    return text;
}

Acad::ErrorStatus TrfcPost::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    TrfcScalable::subTransformBy(xform);
    for (AcGePoint3d* p : {&m_ptA, &m_ptB, &m_ptC, &m_ptD, &m_ptE}) p->transformBy(xform);
    const bool blockFollowed = m_postBlock->transformBy(xform) == Acad::eOk;
    m_abVector.transformBy(xform);
    // The rotation is derived again from the transformed AB vector, as the signed turn from the Y
    // axis to AB. If AB points along +X, the angle to Y is 90 degrees and the rotation becomes
    // -90.
    m_rotation = -m_abVector.angleTo(AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    // A skew that the post block refuses: the block still stands at A with the rotation.
    if (!blockFollowed) {
        m_postBlock->setPosition(m_ptA);
        m_postBlock->setRotation(m_rotation);
    }
    // Chains restack at their transformed place; they refuse nothing.
    static_cast<void>(m_tableChain.transformBy(xform));
    for (const auto& chain : m_lampChains) static_cast<void>(chain->transformBy(xform));
    return Acad::eOk;
}

Acad::ErrorStatus TrfcPost::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    // The box spans A and the table top whichever way the tables stand, and the post block.
    extents = AcDbExtents();
    extents.addPoint(m_ptA);
    extents.addPoint(m_tableChain.ptTop());
    AcDbExtents block;
    // A post block without extents is left out, and the box of A and the table top still counts as
    // a result.
    if (m_postBlock->getGeomExtents(block) == Acad::eOk) {
        extents.addPoint(block.minPoint());
        extents.addPoint(block.maxPoint());
    }
    return Acad::eOk;
}

void trfcAppendAnnotationLines(const AcDbEntity* owner, const AcGePoint3d& anchor,
                               const AcGePoint3d& point, const AcGePoint3d& end,
                               AcDbVoidPtrArray& entities) {
    const AcGePoint3d shelf[3] = {anchor, point, end};
    const CString linetype = getDocString(DOC_ANNO_LINE_TYPE);
    for (int i = 0; i < 2; ++i) {
        auto* line = new AcDbLine(shelf[i], shelf[i + 1]);
        // The owner's properties go on first, so that the annotation colour, weight and line type
        // set below override them. In the other order the owner's values would win.
        copyDisplayProperties(owner, line);
        line->setColor(
            colorWithIndex(line, static_cast<Adesk::UInt16>(getDocInt(DOC_ANNO_LINE_COLOR))), true);
        line->setLineWeight(static_cast<AcDb::LineWeight>(getDocInt(DOC_ANNO_LINE_WEIGHT)), true);
        line->setLinetype(linetype.GetString(), true);
        entities.append(line);
    }
}
