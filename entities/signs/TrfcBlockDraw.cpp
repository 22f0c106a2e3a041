// How a library block shows itself: drawing and explode in the grey, white and outline colour
// modes, transform, extents, the bounding box and the grip drags.
#include <cmath>

#include "DrawingUtils.h"
#include "GripAppData.h"
#include "GripRecord.h"
#include "TrfcBlock.h"
#include "TrfcBlockPieces.h"

namespace {
// The pieces that the outline mode and a drag keep: exactly these classes, not derived ones.
bool isOutlinePiece(const AcDbEntity* entity) {
    const AcRxClass* cls = entity->isA();
    return cls == AcDbCircle::desc() || cls == AcDbPolyline::desc() || cls == AcDbLine::desc() ||
           cls == AcDbArc::desc() || cls == AcDbEllipse::desc();
}

// One piece of the taken-apart block: coloured by the modes (or as it is), and left out of a
// drag and of the outline mode unless it is an outline piece.
void drawPiece(AcGiWorldDraw* draw, AcDbEntity* piece, bool coloured, bool outlineOnly) {
    if (piece->isA() == AcDbAttributeDefinition::desc()) return;
    if (coloured) draw->subEntityTraits().setColor(piece->colorIndex());
    if (!outlineOnly || isOutlinePiece(piece)) draw->geometry().draw(piece);
    restoreTraits(draw);
}

// What stands for a visible attribute, coloured as the mode asks: a copy of a multi-line one's
// multi-line text (its single-line string would show its lines run together, at the wrong
// place), a plain text for any other; null for an invisible one. The caller deletes it.
AcDbEntity* attributeShape(const AcDbAttribute* attribute, bool grey, bool white) {
    if (attribute->isInvisible()) return nullptr;
    AcDbEntity* shape = attribute->getMTextAttribute();
    if (shape == nullptr)
        shape = new AcDbText(attribute->position(), attribute->textStringConst(),
                             attribute->textStyle(), attribute->height(), attribute->rotation());
    copyDisplayProperties(attribute, shape);
    trfcApplyColourModes(shape, grey, white);
    return shape;
}

void deletePieces(AcDbVoidPtrArray& pieces) {
    for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcDbEntity*>(pieces[i]);
    pieces.setLogicalLength(0);
}
}  // namespace

Adesk::Boolean TrfcBlock::subWorldDraw(AcGiWorldDraw* draw) {
    return subWorldDraw(draw, false, false, false);
}

Adesk::Boolean TrfcBlock::subWorldDraw(AcGiWorldDraw* draw, bool grey, bool white, bool other) {
    assertReadEnabled();
    saveTraits(draw);
    const bool dragging = draw->isDragging();
    const bool referenceDraws = !dragging && !grey && !white && !other;
    if (referenceDraws) {
        draw->geometry().draw(&m_blockRef);
        restoreTraits(draw);
    } else {
        const bool coloured = grey || white || other, outlineOnly = dragging || other;
        // The definition's shared pieces under the block's transform show what its transformed
        // copies would; a stretched or mirrored block still takes copies of its own.
        const AcGeMatrix3d xf = m_blockRef.blockTransform();
        const std::vector<AcDbEntity*>* shared =
            trfcDrawsSharedPieces(xf)
                ? trfcSharedBlockPieces(m_blockRef.blockTableRecord(), grey, white)
                : nullptr;
        if (shared != nullptr) {
            draw->geometry().pushModelTransform(xf);
            for (AcDbEntity* piece : *shared) drawPiece(draw, piece, coloured, outlineOnly);
            draw->geometry().popModelTransform();
        } else {
            AcDbVoidPtrArray pieces;
            // A block that cannot be taken apart draws the pieces it gave, or nothing.
            (void)m_blockRef.explode(pieces);
            for (int i = 0; i < pieces.length(); ++i) {
                auto* piece = static_cast<AcDbEntity*>(pieces[i]);
                trfcApplyColourModes(piece, grey, white);
                drawPiece(draw, piece, coloured, outlineOnly);
            }
            deletePieces(pieces);
        }
    }

    for (const AcDbAttribute* attribute : m_attributes) {
        // A reference shows the value of a constant definition itself; drawn again it would
        // stand twice in the plain mode.
        if (referenceDraws && attribute->isConstant()) continue;
        saveTraits(draw);
        if (AcDbEntity* shape = attributeShape(attribute, grey, white)) {
            setTraitsFromEntity(attribute, draw);
            draw->geometry().draw(shape);
            delete shape;
        }
        restoreTraits(draw);
    }
    restoreTraits(draw);
    return Adesk::kTrue;
}

Acad::ErrorStatus TrfcBlock::subExplode(AcDbVoidPtrArray& entities) const {
    return PlusExplode(entities, false, false, false);
}

Acad::ErrorStatus TrfcBlock::PlusExplode(AcDbVoidPtrArray& entities, bool grey, bool white,
                                         bool other) const {
    assertReadEnabled();
    AcDbVoidPtrArray pieces;
    const Acad::ErrorStatus es = m_blockRef.explode(pieces);
    if (es != Acad::eOk) {
        for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcDbEntity*>(pieces[i]);
        return es;
    }
    for (int i = 0; i < pieces.length(); ++i) {
        auto* piece = static_cast<AcDbEntity*>(pieces[i]);
        bool keep = AcDbAttributeDefinition::cast(piece) == nullptr;
        if (keep) {
            trfcApplyColourModes(piece, grey, white);
            if (piece->isA() == AcDbHatch::desc())
                (void)static_cast<AcDbHatch*>(piece)->setAssociative(false);  // always taken
            keep = !other || isOutlinePiece(piece);
        }
        if (keep)
            entities.append(piece);
        else
            delete piece;
    }
    for (const AcDbAttribute* attribute : m_attributes)
        if (AcDbEntity* shape = attributeShape(attribute, grey, white)) entities.append(shape);
    return Acad::eOk;
}

Acad::ErrorStatus TrfcBlock::subTransformBy(const AcGeMatrix3d& xform) {
    return PlusTransformBy(xform);
}

Acad::ErrorStatus TrfcBlock::PlusTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    const double oldScale = m_blockRef.scaleFactors().sx;
    // A transform that the reference refuses (a skew) changes nothing at all.
    const Acad::ErrorStatus es = m_blockRef.transformBy(xform);
    if (es != Acad::eOk) return es;
    m_topPoint.transformBy(xform);
    m_upVector.transformBy(xform);
    // A scaling transform scales the measures with the reference, and the up vector stays a
    // unit vector, so that the next setScaleFactor and the stacking see the drawn size.
    const double ratio = std::fabs(m_blockRef.scaleFactors().sx / oldScale);
    m_width *= ratio;
    m_height *= ratio;
    if (!m_upVector.isZeroLength()) m_upVector.normalize();
    Acad::ErrorStatus attributes = Acad::eOk;
    for (AcDbAttribute* attribute : m_attributes) {
        const Acad::ErrorStatus es = attribute->transformBy(xform);
        if (attributes == Acad::eOk) attributes = es;
    }
    return attributes;
}

Acad::ErrorStatus TrfcBlock::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    return m_blockRef.getGeomExtents(extents);
}

Acad::ErrorStatus TrfcBlock::getBoundingBox(AcGePoint3dArray& points) const {
    assertReadEnabled();
    const AcGePoint3d base = m_blockRef.position();
    const AcGeVector3d side = m_upVector.perpVector() * (m_width / 2.0);
    const AcGeVector3d up = m_upVector * m_height;
    points.append(base + side);
    points.append(base - side);
    points.append(base - side + up);
    points.append(base + side + up);
    return Acad::eOk;
}

Acad::ErrorStatus TrfcBlock::subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                                 const AcGeVector3d& offsetVector,
                                                 const int bitflags) {
    assertWriteEnabled();
    m_modifiedFlag = true;
    if (gripAppDataAt(gripAppData, 0) == nullptr) return Acad::eOk;
    const GripAppData* data = gripAppDataAt(gripAppData, 0);
    if (data->m_name == kTrfcBlockGripMove) {
        offset(offsetVector);
    } else if (data->m_name == kTrfcBlockGripRotate) {
        const AcGePoint3d base = m_blockRef.position();
        const AcGePoint3d target = m_topPoint + offsetVector;
        if (target != base) rotateBy(m_upVector.angleTo(target - base, AcGeVector3d::kZAxis));
    }
    return Acad::eOk;
}

Acad::ErrorStatus TrfcBlock::subGetGripPoints(AcDbGripDataPtrArray& grips, const double, const int,
                                              const AcGeVector3d&, const int) const {
    assertReadEnabled();
    const AcGePoint3d base = m_blockRef.position();
    grips.append(new GripRecord(base, new GripAppData(kTrfcBlockGripMove)));

    auto* turn = new GripRecord(m_topPoint, new GripAppData(kTrfcBlockGripRotate, -m_upVector));
    turn->setWorldDraw(blockGripWorldDraw);
    grips.append(turn);

    auto* edit =
        new GripRecord(base + (m_topPoint - base) / 2.0, new GripAppData(kTrfcBlockGripEdit));
    edit->setHotGripFunc(blockHotGrip);
    edit->disableRubberBandLine(true);
    edit->setWorldDraw(blockGripWorldDraw);
    grips.append(edit);
    return Acad::eOk;
}

bool blockGripWorldDraw(AcDbGripData* grip, AcGiWorldDraw* draw, const AcDbObjectId&,
                        AcDbGripOperations::DrawType type, AcGePoint3d*, double gripSize) {
    const GripAppData* data = gripAppDataOf(grip);
    if (data == nullptr) return false;
    if (data->m_name == kTrfcBlockGripRotate)
        drawGripDirectionGlyph(draw, type, grip->gripPoint(), data->m_vector, gripSize);
    else if (data->m_name == kTrfcBlockGripEdit)
        drawGripEditGlyph(draw, type, grip->gripPoint(), gripSize);
    return true;
}

AcDbGripOperations::ReturnValue blockHotGrip(AcDbGripData* grip, const AcDbObjectId& entityId,
                                             int) {
    // Only blocks that stand in the drawing by themselves (road markings) have a dialog.
    TrfcBlock* block = nullptr;
    if (acdbOpenObject(block, entityId, AcDb::kForWrite) != Acad::eOk)
        return AcDbGripOperations::eGripHotToWarm;
    const GripAppData* data = gripAppDataOf(grip);
    if (data != nullptr && data->m_name == kTrfcBlockGripEdit) block->editProperties();
    block->recordGraphicsModified();
    block->close();
    return AcDbGripOperations::eGripHotToWarm;
}
