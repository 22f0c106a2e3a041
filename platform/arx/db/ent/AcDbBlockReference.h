// An insert of a block: the block table record, position, rotation about the normal, scale
// factors, and the attributes it owns. It works outside any database too (embedded in a custom
// entity): drawing, transform, extents, explode and filing need only its block table record,
// which lies in some database.
#pragma once
#include <vector>

#include "AcDbEntity.h"

class AcDbAttribute;
class AcDbObjectIterator;

class AcDbBlockReference : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbBlockReference);
    AcDbBlockReference();
    AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRec);
    ~AcDbBlockReference() override;

    AcDbObjectId blockTableRecord() const;
    [[nodiscard]] virtual Acad::ErrorStatus setBlockTableRecord(AcDbObjectId id);
    AcGePoint3d position() const;
    [[nodiscard]] virtual Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    AcGeScale3d scaleFactors() const;
    // No factor may be zero (eInvalidInput).
    [[nodiscard]] virtual Acad::ErrorStatus setScaleFactors(const AcGeScale3d& scale);
    double rotation() const;
    [[nodiscard]] virtual Acad::ErrorStatus setRotation(double newVal);
    AcGeVector3d normal() const;
    [[nodiscard]] virtual Acad::ErrorStatus setNormal(const AcGeVector3d& newVal);
    // position x plane of the normal x rotation x scale x (minus the block's base point).
    AcGeMatrix3d blockTransform() const;

    // The reference owns the attribute from then on. In a database the attribute joins it at
    // once and stays open for write (the caller closes it); outside one it is kept by the
    // reference, and joins the database when the reference, appended, is closed.
    // eAlreadyInDb for an attribute that is already in a database.
    [[nodiscard]] Acad::ErrorStatus appendAttribute(AcDbAttribute* pAttr);
    [[nodiscard]] Acad::ErrorStatus appendAttribute(AcDbObjectId& attId, AcDbAttribute* pAttr);
    // A new iterator that the caller deletes.
    AcDbObjectIterator* attributeIterator() const;
    int attributeCount() const;

    // The tightest box of the block's visible content under parentXform x blockTransform (each
    // entity's own extents after the transform, not a transformed box), and the visible
    // attributes; eInvalidExtents for an empty or missing block.
    [[nodiscard]] Acad::ErrorStatus geomExtentsBestFit(
        AcDbExtents& extents, const AcGeMatrix3d& parentXform = AcGeMatrix3d::kIdentity) const;

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    // The block's entities under the block transform (constant attribute definitions show
    // their value, the others nothing), then the attributes.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* mode) override;
    // eCannotScaleNonUniformly, and no change, when the result has skewed axes.
    [[nodiscard]] Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // New free-standing copies of the block's entities under the block transform, attribute
    // definitions included and attributes left out; circles and arcs that the transform
    // stretches become ellipses.
    [[nodiscard]] Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    [[nodiscard]] Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    [[nodiscard]] Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                     AcDbIntArray& osnapModes,
                                                     AcDbIntArray& geomIds) const override;
    [[nodiscard]] Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                                        const AcGeVector3d& offset) override;
    [[nodiscard]] Acad::ErrorStatus subGetOsnapPoints(
        AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark, const AcGePoint3d& pickPoint,
        const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
        AcDbIntArray& geomIds) const override;
    [[nodiscard]] Acad::ErrorStatus subClose() override;
    [[nodiscard]] Acad::ErrorStatus subErase(bool erasing) override;

private:
    struct Attr {
        AcDbObjectId id;                 // in the database
        AcDbAttribute* owned = nullptr;  // kept by the reference outside one
    };
    void clearOwned();
    // Calls f for every attribute this reference may act on, open as asked.
    template <class F>
    void forEachAttribute(AcDb::OpenMode mode, F f) const;

    AcDbHardPointerId m_block;
    AcGePoint3d m_position;
    double m_rotation = 0.0;
    AcGeScale3d m_scale;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    std::vector<Attr> m_attributes;
};

// Appends to the array a free-standing copy of the entity under the transform; a circle or arc
// that the transform stretches becomes an ellipse, and another entity that refuses it is
// exploded and its pieces are taken in turn. The status of the first piece that fails.
[[nodiscard]] Acad::ErrorStatus acdbAppendTransformedCopy(const AcDbEntity* pEnt,
                                                          const AcGeMatrix3d& xform,
                                                          AcDbVoidPtrArray& entitySet);
