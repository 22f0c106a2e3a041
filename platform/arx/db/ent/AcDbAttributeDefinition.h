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
    Acad::ErrorStatus setTag(const ACHAR* tag);
    ACHAR* prompt() const;
    const ACHAR* promptConst() const;
    Acad::ErrorStatus setPrompt(const ACHAR* prompt);

    bool isInvisible() const;
    Acad::ErrorStatus setInvisible(bool invisible);
    bool isConstant() const;
    Acad::ErrorStatus setConstant(bool constant);
    bool isVerifiable() const;
    Acad::ErrorStatus setVerifiable(bool verifiable);
    bool isPreset() const;
    Acad::ErrorStatus setPreset(bool preset);
    Adesk::UInt16 fieldLength() const;
    Acad::ErrorStatus setFieldLength(Adesk::UInt16 length);
    bool lockPositionInBlock() const;
    Acad::ErrorStatus setLockPositionInBlock(bool lock);

    bool isMTextAttributeDefinition() const;
    // A new free-standing copy that the caller deletes; null for a single-line definition.
    AcDbMText* getMTextAttributeDefinition() const;
    // Copies the multi-line text (the definition becomes multi-line); null is refused.
    Acad::ErrorStatus setMTextAttributeDefinition(AcDbMText* pMText);
    // true: a multi-line text made from the single-line text; false: back to single-line.
    Acad::ErrorStatus convertIntoMTextAttributeDefinition(Adesk::Boolean val = true);
    // Places the multi-line text at the definition's position again.
    Acad::ErrorStatus updateMTextAttributeDefinition();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

    const dbent::AttributeFields& attributeFields() const { return m_fields; }

protected:
    // A definition shows its tag, as the editor shows it outside an insert.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* mode) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    dbent::AttributeFields m_fields;
    std::wstring m_prompt;
};
