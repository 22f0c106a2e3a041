// Attributes: tag, flags, multi-line text, fitting from the definition, filing and drawing.
#include "AcDbAttribute.h"

#include "AcDbAttributeDefinition.h"
#include "AcRxClass.h"
#include "AdsResbuf.h"

// Joins a single-line text, kept by AcDbText, with the tag, flags and optional multi-line text
// kept in m_fields. Where multi-line text is present it takes over drawing and extents, and
// transforms are given both so that they stay together. setAttributeFromBlock fills an attribute
// from its definition, and filing writes the text part before the fields. Operations that can fail
// half-way work on a spare copy or put the old text back.
ACRX_DXF_DEFINE_MEMBERS(AcDbAttribute, AcDbText, 0, 0, 0, ATTRIB, AcDb)

AcDbAttribute::AcDbAttribute() = default;
AcDbAttribute::AcDbAttribute(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag,
                             AcDbObjectId style)
    : AcDbText(position, text, style) {
    // An unusable tag is dropped silently, as a constructor cannot report it; setTag returns
    // eInvalidInput for the same tag.
    if (dbent::validTag(tag)) m_fields.tag = tag;
}
AcDbAttribute::~AcDbAttribute() = default;

// Returns a new string that the caller must free; tagConst gives a pointer into the attribute,
// valid until the tag changes.
ACHAR* AcDbAttribute::tag() const { return acutNewString(tagConst()); }

const ACHAR* AcDbAttribute::tagConst() const {
    assertReadEnabled();
    return m_fields.tag.c_str();
}

Acad::ErrorStatus AcDbAttribute::setTag(const ACHAR* tag) {
    if (!dbent::validTag(tag)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_fields.tag = tag;
    return Acad::eOk;
}

bool AcDbAttribute::isInvisible() const {
    assertReadEnabled();
    return m_fields.invisible;
}

Acad::ErrorStatus AcDbAttribute::setInvisible(bool invisible) {
    assertWriteEnabled();
    m_fields.invisible = invisible;
    return Acad::eOk;
}

// The constant, verifiable and preset flags have no setter here: they come with the definition in
// setAttributeFromBlock or from a filer.
bool AcDbAttribute::isConstant() const {
    assertReadEnabled();
    return m_fields.constant;
}

bool AcDbAttribute::isVerifiable() const {
    assertReadEnabled();
    return m_fields.verifiable;
}

bool AcDbAttribute::isPreset() const {
    assertReadEnabled();
    return m_fields.preset;
}

Adesk::UInt16 AcDbAttribute::fieldLength() const {
    assertReadEnabled();
    return m_fields.fieldLength;
}

Acad::ErrorStatus AcDbAttribute::setFieldLength(Adesk::UInt16 length) {
    assertWriteEnabled();
    m_fields.fieldLength = length;
    return Acad::eOk;
}

bool AcDbAttribute::lockPositionInBlock() const {
    assertReadEnabled();
    return m_fields.lockPosition;
}

Acad::ErrorStatus AcDbAttribute::setLockPositionInBlock(bool lock) {
    assertWriteEnabled();
    m_fields.lockPosition = lock;
    return Acad::eOk;
}

bool AcDbAttribute::isMTextAttribute() const {
    assertReadEnabled();
    return m_fields.mtext != nullptr;
}

AcDbMText* AcDbAttribute::getMTextAttribute() const {
    assertReadEnabled();
    return dbent::copyMText(m_fields.mtext.get());
}

Acad::ErrorStatus AcDbAttribute::setMTextAttribute(AcDbMText* pMText) {
    assertWriteEnabled();
    return m_fields.setMText(pMText);
}

Acad::ErrorStatus AcDbAttribute::convertIntoMTextAttribute(Adesk::Boolean val) {
    assertWriteEnabled();
    // The fields know nothing of the text's placement, so they are given a function that makes
    // multi-line text from a string through newMTextInPlace. It captures this and is meant for use
    // during the call.
    return m_fields.convertMText(val, textStringConst(),
                                 [this](const ACHAR* c) { return newMTextInPlace(c); });
}

Acad::ErrorStatus AcDbAttribute::updateMTextAttribute() {
    assertWriteEnabled();
    return m_fields.updateMText([this](const ACHAR* c) { return newMTextInPlace(c); });
}

Acad::ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcDbAttributeDefinition* pAttdef,
                                                       const AcGeMatrix3d& blkXform) {
    if (pAttdef == nullptr) return Acad::eNullObjectPointer;
    pAttdef->assertReadEnabled();
    assertWriteEnabled();
    // Fitted on a copy first, so that a refused transform leaves the attribute as it was.
    AcDbAttribute fitted;
    fitted.copyTextFrom(*pAttdef);
    fitted.m_fields = pAttdef->attributeFields();
    // The text and its multi-line text go through the same matrix in one call, so one status
    // covers both.
    Acad::ErrorStatus es = fitted.transformWith(blkXform, fitted.m_fields.mtext.get());
    if (es != Acad::eOk) return es;
    // Reached only when the transform was accepted. The tag and flags are replaced by the
    // definition's along with the text.
    copyTextFrom(fitted);
    m_fields = fitted.m_fields;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcGeMatrix3d& blkXform) {
    return transformBy(blkXform);
}

Acad::ErrorStatus AcDbAttribute::dwgOutFields(AcDbDwgFiler* filer) const {
    Acad::ErrorStatus es = AcDbText::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    m_fields.fileOut(filer);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbAttribute::dwgInFields(AcDbDwgFiler* filer) {
    // The text part is put back when the attribute part cannot be read.
    AcDbAttribute saved;
    saved.copyTextFrom(*this);
    Acad::ErrorStatus es = AcDbText::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    dbent::AttributeFields fields;
    // The fields are read into a local object, so m_fields needs no restoring here; only the text
    // part has been overwritten by now.
    if (fields.fileIn(filer) != Acad::eOk) {
        copyTextFrom(saved);
        return filer->filerStatus();
    }
    m_fields = std::move(fields);
    return Acad::eOk;
}

Adesk::Boolean AcDbAttribute::subWorldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    // Tested first, so that the flag hides multi-line text too. True tells the caller that drawing
    // is finished.
    if (m_fields.invisible) return true;
    if (m_fields.mtext) return m_fields.mtext->worldDraw(mode);
    drawText(mode, textStringConst());
    return true;
}

Acad::ErrorStatus AcDbAttribute::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    return transformWith(xform, m_fields.mtext.get());
}

// The invisible flag plays no part here: a hidden attribute still reports its extents.
Acad::ErrorStatus AcDbAttribute::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    if (m_fields.mtext) return m_fields.mtext->getGeomExtents(extents);
    textExtents(extents, textStringConst());
    return Acad::eOk;
}
