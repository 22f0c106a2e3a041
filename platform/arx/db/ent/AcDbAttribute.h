// An attribute of a block reference: a text with the tag of its definition, its flags and, for
// a multi-line attribute, its multi-line text; fitted from its definition under the
// reference's block transform.
#pragma once
#include "AcDbText.h"
#include "DbEntAttribute.h"

class AcDbAttributeDefinition;

class AcDbAttribute : public AcDbText {
public:
    ACRX_DECLARE_MEMBERS(AcDbAttribute);
    AcDbAttribute();
    AcDbAttribute(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag,
                  AcDbObjectId style = AcDbObjectId::kNull);
    ~AcDbAttribute() override;

    ACHAR* tag() const;
    const ACHAR* tagConst() const;
    [[nodiscard]] Acad::ErrorStatus setTag(const ACHAR* tag);
    bool isInvisible() const;
    [[nodiscard]] Acad::ErrorStatus setInvisible(bool invisible);
    bool isConstant() const;
    bool isVerifiable() const;
    bool isPreset() const;
    Adesk::UInt16 fieldLength() const;
    [[nodiscard]] Acad::ErrorStatus setFieldLength(Adesk::UInt16 length);
    bool lockPositionInBlock() const;
    [[nodiscard]] Acad::ErrorStatus setLockPositionInBlock(bool lock);

    bool isMTextAttribute() const;
    // A new free-standing copy that the caller deletes; null for a single-line attribute.
    AcDbMText* getMTextAttribute() const;
    [[nodiscard]] Acad::ErrorStatus setMTextAttribute(AcDbMText* pMText);
    [[nodiscard]] Acad::ErrorStatus convertIntoMTextAttribute(Adesk::Boolean val = true);
    [[nodiscard]] Acad::ErrorStatus updateMTextAttribute();

    // Takes the definition's text, placement, justification, style, tag, flags and multi-line
    // text (its string becomes the default value), then applies the block transform. The
    // entity properties (layer, colour...) are not touched: setPropertiesFrom does that.
    [[nodiscard]] Acad::ErrorStatus setAttributeFromBlock(const AcDbAttributeDefinition* pAttdef,
                                                          const AcGeMatrix3d& blkXform);
    // Applies the block transform to the attribute as it is.
    [[nodiscard]] Acad::ErrorStatus setAttributeFromBlock(const AcGeMatrix3d& blkXform);

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    // Nothing for an invisible attribute; the multi-line text for a multi-line one.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* mode) override;
    [[nodiscard]] Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    [[nodiscard]] Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    dbent::AttributeFields m_fields;
};
