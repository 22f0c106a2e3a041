// Attribute definitions: tag, prompt, flags, multi-line text, filing and drawing.
#include "AcDbAttributeDefinition.h"

#include "AcRxClass.h"
#include "AdsResbuf.h"

// Keeps the template from which a block reference's attributes are made: a default text in
// AcDbText, the tag, flags and optional multi-line text in m_fields, and a prompt of its own.
// attributeFields hands m_fields to AcDbAttribute, which copies them, so a later change here does
// not reach attributes already made. A definition shows and measures its tag, not its default
// text. Filing runs from the text part through the fields to the prompt, and reading follows the
// same order.
ACRX_DXF_DEFINE_MEMBERS(AcDbAttributeDefinition, AcDbText, 0, 0, 0, ATTDEF, AcDb)

AcDbAttributeDefinition::AcDbAttributeDefinition() = default;
// A null prompt becomes an empty one. A tag that validTag refuses is left out without notice, so
// code that needs to know should call setTag and look at its status.
AcDbAttributeDefinition::AcDbAttributeDefinition(const AcGePoint3d& position, const ACHAR* text,
                                                 const ACHAR* tag, const ACHAR* prompt,
                                                 AcDbObjectId style)
    : AcDbText(position, text, style), m_prompt(prompt ? prompt : L"") {
    if (dbent::validTag(tag)) m_fields.tag = tag;
}
AcDbAttributeDefinition::~AcDbAttributeDefinition() = default;

ACHAR* AcDbAttributeDefinition::tag() const { return acutNewString(tagConst()); }

const ACHAR* AcDbAttributeDefinition::tagConst() const {
    assertReadEnabled();
    return m_fields.tag.c_str();
}

// The tag is tested before write access is asserted, so a refused one leaves the old tag in place.
Acad::ErrorStatus AcDbAttributeDefinition::setTag(const ACHAR* tag) {
    if (!dbent::validTag(tag)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_fields.tag = tag;
    return Acad::eOk;
}

// Makes a new string on each call, which the caller must free; promptConst avoids the copy, but
// its pointer goes stale when the prompt is set or read from a filer.
ACHAR* AcDbAttributeDefinition::prompt() const { return acutNewString(promptConst()); }

const ACHAR* AcDbAttributeDefinition::promptConst() const {
    assertReadEnabled();
    return m_prompt.c_str();
}

Acad::ErrorStatus AcDbAttributeDefinition::setPrompt(const ACHAR* prompt) {
    assertWriteEnabled();
    // Null clears the prompt; unlike a tag, a prompt may be empty and is not checked.
    m_prompt = prompt ? prompt : L"";
    return Acad::eOk;
}

bool AcDbAttributeDefinition::isInvisible() const {
    assertReadEnabled();
    return m_fields.invisible;
}

Acad::ErrorStatus AcDbAttributeDefinition::setInvisible(bool invisible) {
    assertWriteEnabled();
    m_fields.invisible = invisible;
    return Acad::eOk;
}

bool AcDbAttributeDefinition::isConstant() const {
    assertReadEnabled();
    return m_fields.constant;
}

// Stores the flag and nothing else: the text and the other flags stay as they are. An attribute
// gets the new value when it is next fitted from this definition.
Acad::ErrorStatus AcDbAttributeDefinition::setConstant(bool constant) {
    assertWriteEnabled();
    m_fields.constant = constant;
    return Acad::eOk;
}

bool AcDbAttributeDefinition::isVerifiable() const {
    assertReadEnabled();
    return m_fields.verifiable;
}

Acad::ErrorStatus AcDbAttributeDefinition::setVerifiable(bool verifiable) {
    assertWriteEnabled();
    m_fields.verifiable = verifiable;
    return Acad::eOk;
}

bool AcDbAttributeDefinition::isPreset() const {
    assertReadEnabled();
    return m_fields.preset;
}

Acad::ErrorStatus AcDbAttributeDefinition::setPreset(bool preset) {
    assertWriteEnabled();
    m_fields.preset = preset;
    return Acad::eOk;
}

Adesk::UInt16 AcDbAttributeDefinition::fieldLength() const {
    assertReadEnabled();
    return m_fields.fieldLength;
}

Acad::ErrorStatus AcDbAttributeDefinition::setFieldLength(Adesk::UInt16 length) {
    assertWriteEnabled();
    m_fields.fieldLength = length;
    return Acad::eOk;
}

bool AcDbAttributeDefinition::lockPositionInBlock() const {
    assertReadEnabled();
    return m_fields.lockPosition;
}

Acad::ErrorStatus AcDbAttributeDefinition::setLockPositionInBlock(bool lock) {
    assertWriteEnabled();
    m_fields.lockPosition = lock;
    return Acad::eOk;
}

bool AcDbAttributeDefinition::isMTextAttributeDefinition() const {
    assertReadEnabled();
    return m_fields.mtext != nullptr;
}

AcDbMText* AcDbAttributeDefinition::getMTextAttributeDefinition() const {
    assertReadEnabled();
    // Hands out a copy, so edits to it have no effect here until it is passed to
    // setMTextAttributeDefinition.
    return dbent::copyMText(m_fields.mtext.get());
}

Acad::ErrorStatus AcDbAttributeDefinition::setMTextAttributeDefinition(AcDbMText* pMText) {
    assertWriteEnabled();
    return m_fields.setMText(pMText);
}

Acad::ErrorStatus AcDbAttributeDefinition::convertIntoMTextAttributeDefinition(Adesk::Boolean val) {
    assertWriteEnabled();
    // Passes the current default text as the source for the conversion, and a function that makes
    // multi-line text at this text's placement.
    return m_fields.convertMText(val, textStringConst(),
                                 [this](const ACHAR* c) { return newMTextInPlace(c); });
}

Acad::ErrorStatus AcDbAttributeDefinition::updateMTextAttributeDefinition() {
    assertWriteEnabled();
    return m_fields.updateMText([this](const ACHAR* c) { return newMTextInPlace(c); });
}

Acad::ErrorStatus AcDbAttributeDefinition::dwgOutFields(AcDbDwgFiler* filer) const {
    Acad::ErrorStatus es = AcDbText::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    m_fields.fileOut(filer);
    // The prompt comes last, after the fields that attributes file as well; dwgInFields relies on
    // this order.
    filer->writeString(m_prompt.c_str());
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbAttributeDefinition::dwgInFields(AcDbDwgFiler* filer) {
    // The text part is put back when the attribute part cannot be read.
    AcDbAttributeDefinition saved;
    saved.copyTextFrom(*this);
    Acad::ErrorStatus es = AcDbText::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    dbent::AttributeFields fields;
    AcString prompt;
    // The prompt is read only if the fields were. If either fails, the text part is put back,
    // while m_fields and m_prompt have not been touched, so the definition keeps its former
    // content.
    if (fields.fileIn(filer) != Acad::eOk || filer->readString(prompt) != Acad::eOk) {
        copyTextFrom(saved);
        return filer->filerStatus();
    }
    // Both reads have succeeded by now, so the fields and the prompt change together.
    m_fields = std::move(fields);
    m_prompt = prompt.str();
    return Acad::eOk;
}

Adesk::Boolean AcDbAttributeDefinition::subWorldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    // Shows the tag in the text's style and place, where an attribute shows its value. Neither the
    // invisible flag nor the multi-line text is consulted, so a definition flagged invisible is
    // still drawn.
    drawText(mode, m_fields.tag.c_str());
    return true;
}

Acad::ErrorStatus AcDbAttributeDefinition::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    // Multi-line text is passed along although it is not drawn here, so that it stays in step with
    // the text and is in place when an attribute is fitted from it.
    return transformWith(xform, m_fields.mtext.get());
}

Acad::ErrorStatus AcDbAttributeDefinition::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    // Measures the same string that subWorldDraw draws; if one is changed to another string, the
    // other must follow or the box will not fit the picture.
    textExtents(extents, m_fields.tag.c_str());
    return Acad::eOk;
}
