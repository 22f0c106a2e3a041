// The definition of an attribute inside a block: a text whose string is the default value,
// with the tag, the prompt, the flags and, for a multi-line definition, its multi-line text.
#pragma once
#include "AcDbText.h"
#include "DbEntAttribute.h"

class AcDbAttributeDefinition : public AcDbText {
public:
    ACRX_DECLARE_MEMBERS(AcDbAttributeDefinition);
    AcDbAttributeDefinition();
    AcDbAttributeDefinition(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag,
                            const ACHAR* prompt, AcDbObjectId style = AcDbObjectId::kNull);
    ~AcDbAttributeDefinition() override;

    // Copies that the caller frees (acutDelString).
    ACHAR* tag() const;
    const ACHAR* tagConst() const;
    // Not empty and without blanks (eInvalidInput otherwise).
    [[nodiscard]] Acad::ErrorStatus setTag(const ACHAR* tag);
    ACHAR* prompt() const;
    const ACHAR* promptConst() const;
    [[nodiscard]] Acad::ErrorStatus setPrompt(const ACHAR* prompt);

    bool isInvisible() const;
    [[nodiscard]] Acad::ErrorStatus setInvisible(bool invisible);
    bool isConstant() const;
    [[nodiscard]] Acad::ErrorStatus setConstant(bool constant);
    bool isVerifiable() const;
    [[nodiscard]] Acad::ErrorStatus setVerifiable(bool verifiable);
    bool isPreset() const;
    [[nodiscard]] Acad::ErrorStatus setPreset(bool preset);
    Adesk::UInt16 fieldLength() const;
    [[nodiscard]] Acad::ErrorStatus setFieldLength(Adesk::UInt16 length);
    bool lockPositionInBlock() const;
    [[nodiscard]] Acad::ErrorStatus setLockPositionInBlock(bool lock);

    bool isMTextAttributeDefinition() const;
    // A new free-standing copy that the caller deletes; null for a single-line definition.
    AcDbMText* getMTextAttributeDefinition() const;
    // Copies the multi-line text (the definition becomes multi-line); null is refused.
    [[nodiscard]] Acad::ErrorStatus setMTextAttributeDefinition(AcDbMText* pMText);
    // true: a multi-line text made from the single-line text; false: back to single-line.
    [[nodiscard]] Acad::ErrorStatus convertIntoMTextAttributeDefinition(Adesk::Boolean val = true);
    // Places the multi-line text at the definition's position again.
    [[nodiscard]] Acad::ErrorStatus updateMTextAttributeDefinition();

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

    const dbent::AttributeFields& attributeFields() const { return m_fields; }

protected:
    // A definition shows its tag, as the editor shows it outside an insert.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* mode) override;
    [[nodiscard]] Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    [[nodiscard]] Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    dbent::AttributeFields m_fields;
    std::wstring m_prompt;
};
