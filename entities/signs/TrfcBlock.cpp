// The library-block wrapper: construction from a descriptor, measurement, the placement
// setters that keep the top point and the attributes in step, and its inline record.
#include "TrfcBlock.h"

#include <cmath>

#include "ClassAppName.h"

// The block classes word their application texts each their own way; files keep them.
std::wstring trfcBlockAppName() {
    return std::wstring(
               L"KERBLINEARXAPP \"|Product Desc:     Traffic Block Custom Entity, "
               L"abstract class\" |Company: Brantovia Ltd \"|WEB Address:      ") +
           customClassWebAddress() + L"\"";
}

std::wstring trfcTypedBlockAppName(const wchar_t* description) {
    return std::wstring(L"KERBLINEARXAPP |Product Desc: ") + description +
           L" |Company: Brantovia Ltd |WEB Address: " + customClassWebAddress();
}

ACRX_DXF_DEFINE_MEMBERS_TEXT(TrfcBlock, AcDbEntity, 31, 125, 0, L"Morvane Blokk",
                             trfcBlockAppName().c_str());

CString trfcAttributeShownText(const AcDbAttribute* attribute) {
    if (AcDbMText* mtext = attribute->getMTextAttribute()) {
        const CString lines = mtext->contentsConst();
        delete mtext;
        return lines;
    }
    return attribute->textStringConst();
}

namespace {
AcGeVector3d upVectorOf(double rotation, Adesk::Int16 direction) {
    AcGeVector3d up = AcGeVector3d::kYAxis;
    up.rotateBy(rotation, AcGeVector3d::kZAxis);
    return up * static_cast<double>(direction);
}

AcDbDatabase* workingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

// A multi-line attribute shows and files its multi-line text, so a new text goes there too;
// a single-line one has none.
void setMultiLineText(AcDbAttribute* attribute, const ACHAR* text) {
    AcDbMText* mtext = attribute->getMTextAttribute();
    if (mtext == nullptr) return;
    mtext->setContents(text);
    (void)attribute->setMTextAttribute(mtext);
    delete mtext;
}

// Fits the attribute from its definition under the transform, keeping the text it had (the
// lines of a multi-line one too) when a text is given.
void fitAttribute(AcDbAttribute* attribute, const AcDbAttributeDefinition* definition,
                  const AcGeMatrix3d& xform, const ACHAR* text) {
    // Lines it holds already are its own; lines it gets from the definition only now are not.
    const bool hadLines = text != nullptr && attribute->isMTextAttribute();
    const CString lines = hadLines ? trfcAttributeShownText(attribute) : CString();
    // An attribute that cannot be fitted so keeps where and what it was: drawing goes on.
    (void)attribute->setAttributeFromBlock(definition, xform);
    if (text != nullptr) {
        // A record brings the text alone. A multi-line attribute's edits set its text and its
        // lines alike, so a text other than the definition's own is an edit its lines show;
        // the definition's own text keeps the definition's lines (its line breaks included).
        const bool edited = !hadLines && wcscmp(attribute->textStringConst(), text) != 0;
        (void)attribute->setTextString(text);
        if (hadLines)
            setMultiLineText(attribute, lines);
        else if (edited)
            setMultiLineText(attribute, text);
    }
    (void)attribute->adjustAlignment(workingDatabase());
}

}  // namespace

TrfcBlock::TrfcBlock() = default;

TrfcBlock::TrfcBlock(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position,
                     double rotation, double scale) {
    init(descriptor, position, rotation, scale);
}

TrfcBlock::~TrfcBlock() { clearAttributes(); }

void TrfcBlock::clearAttributes() {
    for (AcDbAttribute* attribute : m_attributes) delete attribute;
    m_attributes.clear();
    m_attributeDefIds.clear();
}

const AcDbAttribute* TrfcBlock::attributeAt(int index) const {
    if (index < 0 || index >= attributeCount()) return nullptr;
    return m_attributes[static_cast<size_t>(index)];
}

AcDbObjectId TrfcBlock::attributeDefinitionIdAt(int index) const {
    if (index < 0 || index >= attributeCount()) return AcDbObjectId();
    return m_attributeDefIds[static_cast<size_t>(index)];
}

void TrfcBlock::init(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position,
                     double rotation, double scale) {
    assertWriteEnabled();
    clearAttributes();
    m_descriptor = descriptor;

    // The block is measured unmoved; a null block is said below and measures nothing.
    (void)m_blockRef.setBlockTableRecord(descriptor.blockId);
    (void)m_blockRef.setPosition(AcGePoint3d::kOrigin);
    (void)m_blockRef.setScaleFactors(AcGeScale3d(1.0, 1.0, 1.0));
    (void)m_blockRef.setRotation(0.0);
    AcDbExtents extents;
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    if (m_blockRef.getGeomExtents(extents) == Acad::eOk) {
        minX = extents.minPoint().x;
        maxX = extents.maxPoint().x;
        minY = extents.minPoint().y;
        maxY = extents.maxPoint().y;
    }
    m_width = maxX - minX;
    m_height = maxY;
    m_direction = 1;
    if (m_height < kTrfcBlockHangingLimit) {
        m_height = -minY;
        m_direction = -1;
    }

    // A point or angle that is not finite is refused: the sign then stays at the origin, unturned.
    (void)m_blockRef.setPosition(position);
    (void)m_blockRef.setRotation(rotation);
    m_upVector = upVectorOf(rotation, m_direction);
    // A zero scale is refused by the reference; the measures then stay those of scale 1, so
    // that they keep describing what is drawn.
    if (m_blockRef.setScaleFactors(AcGeScale3d(scale, scale, scale)) == Acad::eOk) {
        m_height *= scale;
        m_width *= scale;
    }
    m_topPoint = position + m_upVector * m_height;

    AcDbBlockTableRecord* record = nullptr;
    const Acad::ErrorStatus opened = acdbOpenObject(record, descriptor.blockId, AcDb::kForRead);
    if (opened != Acad::eOk) {
        // Without its block the sign has no size and draws nothing. A null block the loader
        // has explained already.
        if (!descriptor.blockId.isNull())
            acutPrintf(L"A jel blokkja nem nyithat\u00f3 meg: %ls (%ls)\n",
                       descriptor.libraryPath.GetString(), acadErrorStatusText(opened));
        return;
    }
    AcDbBlockTableRecordIterator* it = nullptr;
    if (record->newIterator(it) == Acad::eOk) {
        const AcGeMatrix3d xform = m_blockRef.blockTransform();
        for (it->start(); !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
            if (const AcDbAttributeDefinition* definition = AcDbAttributeDefinition::cast(entity)) {
                auto* attribute = new AcDbAttribute();
                // Properties and visibility of the definition, which an attribute always takes.
                (void)attribute->setPropertiesFrom(definition);
                fitAttribute(attribute, definition, xform, nullptr);
                (void)attribute->setInvisible(definition->isInvisible());
                m_attributes.push_back(attribute);
                m_attributeDefIds.push_back(definition->objectId());
            }
            entity->close();
        }
        delete it;
    }
    record->close();
}

bool TrfcBlock::hasMTextAttribute() const {
    assertReadEnabled();
    for (const AcDbAttribute* attribute : m_attributes)
        if (attribute->isMTextAttribute()) return true;
    return false;
}

AcGePoint3d TrfcBlock::position() const {
    assertReadEnabled();
    return m_blockRef.position();
}

AcGePoint3d TrfcBlock::centroid() const {
    assertReadEnabled();
    return m_blockRef.position() + m_upVector * (m_height / 2.0);
}

double TrfcBlock::rotation() const {
    assertReadEnabled();
    return m_blockRef.rotation();
}

double TrfcBlock::scaleFactor() const {
    assertReadEnabled();
    return m_blockRef.scaleFactors().sx;
}

void TrfcBlock::setRotation(double angle) {
    assertWriteEnabled();
    // An angle that is not finite changes nothing.
    if (m_blockRef.setRotation(angle) != Acad::eOk) return;
    m_upVector = upVectorOf(angle, m_direction);
    m_topPoint = m_blockRef.position() + m_upVector * m_height;
    regen();
}

void TrfcBlock::rotateBy(double angle) { setRotation(rotation() + angle); }

void TrfcBlock::setPosition(const AcGePoint3d& point) { offset(point - position()); }

void TrfcBlock::offset(const AcGeVector3d& vector) {
    assertWriteEnabled();
    // An offset that is not finite changes nothing.
    if (m_blockRef.setPosition(m_blockRef.position() + vector) != Acad::eOk) return;
    m_topPoint += vector;
    regen();
}

void TrfcBlock::setScaleFactor(double factor) {
    assertWriteEnabled();
    const double wanted = factor * m_uniqueScale;
    const double old = m_blockRef.scaleFactors().sx;
    // The reference refuses a zero factor and never holds one, so old is never zero.
    if (wanted != old &&
        m_blockRef.setScaleFactors(AcGeScale3d(wanted, wanted, wanted)) == Acad::eOk) {
        m_width *= wanted / old;
        m_height *= wanted / old;
        m_topPoint = m_blockRef.position() + m_upVector * m_height;
    }
    regen();
}

double TrfcBlock::uniqueScaleFactor() const {
    assertReadEnabled();
    return m_uniqueScale;
}

void TrfcBlock::setUniqueScaleFactor(double factor) {
    assertWriteEnabled();
    const double old = m_uniqueScale;
    // The next change divides by this one: only a factor above 0 is taken.
    if (factor != old && factor > 0.0 && std::isfinite(factor)) {
        const double scale = m_blockRef.scaleFactors().sx * factor / old;
        if (m_blockRef.setScaleFactors(AcGeScale3d(scale, scale, scale)) == Acad::eOk) {
            m_uniqueScale = factor;
            m_width *= factor / old;
            m_height *= factor / old;
            m_topPoint = m_blockRef.position() + m_upVector * m_height;
        }
    }
    regen();
}

void TrfcBlock::setAttributeText(int index, const ACHAR* text) {
    assertWriteEnabled();
    if (index < 0 || index >= attributeCount()) return;
    AcDbAttribute* attribute = m_attributes[static_cast<size_t>(index)];
    // The text it holds already leaves a multi-line attribute's lines as they are: the
    // definition's own single-line text (which the import brings back) keeps its line breaks.
    const bool same = text != nullptr && wcscmp(attribute->textStringConst(), text) == 0;
    if (attribute->setTextString(text) != Acad::eOk) return;
    if (!same) setMultiLineText(attribute, text);
    // Unaligned, the text still stands at its position.
    (void)attribute->adjustAlignment(workingDatabase());
}

void TrfcBlock::setAttributeText(const ACHAR* tag, const ACHAR* text) {
    if (tag == nullptr) return;
    for (int i = 0; i < attributeCount(); ++i) {
        const ACHAR* own = m_attributes[static_cast<size_t>(i)]->tagConst();
        if (own != nullptr && wcscmp(own, tag) == 0) setAttributeText(i, text);
    }
}

void TrfcBlock::setUserParam(const ACHAR* key, const ACHAR* value) {
    assertWriteEnabled();
    m_userParams[CString(key ? key : L"")] = CString(value ? value : L"");
}

const ACHAR* TrfcBlock::getUserParam(const ACHAR* key) const {
    assertReadEnabled();
    auto it = m_userParams.find(CString(key ? key : L""));
    return it == m_userParams.end() ? L"" : it->second.GetString();
}

void TrfcBlock::refitAttributes() {
    const AcGeMatrix3d xform = m_blockRef.blockTransform();
    for (size_t i = 0; i < m_attributes.size(); ++i) {
        AcDbAttributeDefinition* definition = nullptr;
        if (acdbOpenObject(definition, m_attributeDefIds[i], AcDb::kForRead) != Acad::eOk) continue;
        AcDbAttribute* attribute = m_attributes[i];
        const CString text = attribute->textStringConst();
        fitAttribute(attribute, definition, xform, text);
        definition->close();
    }
}

void TrfcBlock::regen() {
    assertWriteEnabled();
    refitAttributes();
}

const TrfcRecordPart<TrfcBlock>& TrfcBlock::recordPart() {
    using B = TrfcBlock;
    static const TrfcRecordField<B> fields[] = {
        {L"block reference", AcDbFilerItem::kNone, 1,
         // The filer keeps the first failure, and the record's writer answers it.
         [](const B& b, AcDbDwgFiler* f) { (void)b.m_blockRef.dwgOutFields(f); },
         [](B& b, AcDbDwgFiler* f) { return b.m_blockRef.dwgInFields(f); }, nullptr},
        // Position, rotation and scale repeat what the reference's own fields hold.
        {L"position", AcDbFilerItem::kPoint3d, 1,
         [](const B& b, AcDbDwgFiler* f) { f->writePoint3d(b.m_blockRef.position()); },
         [](B& b, AcDbDwgFiler* f) {
             AcGePoint3d point;
             Acad::ErrorStatus es = f->readPoint3d(&point);
             if (es == Acad::eOk) es = b.m_blockRef.setPosition(point);
             return es;
         },
         nullptr},
        {L"rotation", AcDbFilerItem::kDouble, 1,
         [](const B& b, AcDbDwgFiler* f) { f->writeDouble(b.m_blockRef.rotation()); },
         [](B& b, AcDbDwgFiler* f) {
             double angle = 0.0;
             Acad::ErrorStatus es = f->readDouble(&angle);
             if (es == Acad::eOk) es = b.m_blockRef.setRotation(angle);
             return es;
         },
         nullptr},
        {L"scale factors", AcDbFilerItem::kScale3d, 1,
         [](const B& b, AcDbDwgFiler* f) { f->writeScale3d(b.m_blockRef.scaleFactors()); },
         [](B& b, AcDbDwgFiler* f) {
             AcGeScale3d scale(1.0, 1.0, 1.0);
             const Acad::ErrorStatus es = f->readScale3d(&scale);
             if (es != Acad::eOk) return es;
             // The reference never holds a scale it refuses: such a record is not one this
             // writes.
             return b.m_blockRef.setScaleFactors(scale);
         },
         nullptr},
        {L"block key", AcDbFilerItem::kString, 1,
         [](const B& b, AcDbDwgFiler* f) { TrfcFiled<CString>::write(f, b.m_descriptor.blockKey); },
         [](B& b, AcDbDwgFiler* f) {
             return TrfcFiled<CString>::read(f, &b.m_descriptor.blockKey);
         },
         nullptr},
        {L"library path", AcDbFilerItem::kString, 1,
         [](const B& b, AcDbDwgFiler* f) {
             TrfcFiled<CString>::write(f, b.m_descriptor.libraryPath);
         },
         [](B& b, AcDbDwgFiler* f) {
             return TrfcFiled<CString>::read(f, &b.m_descriptor.libraryPath);
         },
         nullptr},
        {L"stamp", AcDbFilerItem::kString, 1,
         [](const B& b, AcDbDwgFiler* f) {
             TrfcFiled<CString>::write(f, b.m_descriptor.sourceStamp);
         },
         [](B& b, AcDbDwgFiler* f) {
             return TrfcFiled<CString>::read(f, &b.m_descriptor.sourceStamp);
         },
         nullptr},
        trfcMember<&B::m_width>(L"width", 1),
        trfcMember<&B::m_height>(L"height", 1),
        {L"unique scale", AcDbFilerItem::kDouble, kTrfcBlockSinceUniqueScale,
         [](const B& b, AcDbDwgFiler* f) { f->writeDouble(b.m_uniqueScale); },
         [](B& b, AcDbDwgFiler* f) {
             double unique = 1.0;
             const Acad::ErrorStatus es = f->readDouble(&unique);
             // The next change divides by it: a record that holds no usable multiplier is
             // read as a block without one; its drawn scale is the reference's all the same.
             b.m_uniqueScale =
                 es == Acad::eOk && unique > 0.0 && std::isfinite(unique) ? unique : 1.0;
             return es;
         },
         [](B& b) { b.m_uniqueScale = 1.0; }},
        trfcMember<&B::m_direction>(L"direction", kTrfcBlockSinceDirection),
        trfcMember<&B::m_upVector>(L"up vector", 1),
        trfcMember<&B::m_topPoint>(L"top point", 1),
        {L"user parameters: count, then key and value of each in wcscmp order",
         AcDbFilerItem::kInt32, kTrfcBlockSinceUserParams,
         [](const B& b, AcDbDwgFiler* f) {
             trfcWriteCount(f, AcDbFilerItem::kInt32, b.m_userParams.size());
             for (const auto& param : b.m_userParams) {
                 f->writeString(param.first.GetString());
                 f->writeString(param.second.GetString());
             }
         },
         [](B& b, AcDbDwgFiler* f) {
             b.m_userParams.clear();
             Adesk::UInt32 count = 0;
             const Acad::ErrorStatus es = trfcReadCount(f, AcDbFilerItem::kInt32, 2, &count);
             if (es != Acad::eOk) return es;
             for (Adesk::UInt32 i = 0; i < count; ++i) {
                 AcString name, value;
                 f->readString(name);
                 f->readString(value);
                 if (f->filerStatus() != Acad::eOk) break;
                 b.m_userParams[CString(name.kACharPtr())] = CString(value.kACharPtr());
             }
             return f->filerStatus();
         },
         [](B& b) { b.m_userParams.clear(); }},
        {L"attributes: count, then definition id and text of each", AcDbFilerItem::kInt32, 1,
         [](const B& b, AcDbDwgFiler* f) {
             trfcWriteCount(f, AcDbFilerItem::kInt32, b.m_attributes.size());
             for (size_t i = 0; i < b.m_attributes.size(); ++i) {
                 f->writeHardPointerId(b.m_attributeDefIds[i]);
                 f->writeString(b.m_attributes[i]->textStringConst());
             }
         },
         [](B& b, AcDbDwgFiler* f) { return b.readAttributes(f); }, nullptr},
        trfcMember<&B::m_externalId>(L"external id", kTrfcBlockSinceExternalId),
    };
    static const TrfcRecordPart<B> part = trfcRecordPart(L"TrfcBlock", fields);
    return part;
}

Acad::ErrorStatus TrfcBlock::readAttributes(AcDbDwgFiler* filer) {
    clearAttributes();
    Adesk::UInt32 count = 0;
    const Acad::ErrorStatus es = trfcReadCount(filer, AcDbFilerItem::kInt32, 2, &count);
    if (es != Acad::eOk) return es;
    const AcGeMatrix3d xform = m_blockRef.blockTransform();
    for (Adesk::UInt32 i = 0; i < count; ++i) {
        AcDbHardPointerId definitionId;
        AcString text;
        filer->readHardPointerId(&definitionId);
        filer->readString(text);
        if (filer->filerStatus() != Acad::eOk) break;
        // An attribute whose definition cannot be opened keeps its text unfitted, so that the
        // attribute list and the definition list stay parallel.
        auto* attribute = new AcDbAttribute();
        AcDbAttributeDefinition* definition = nullptr;
        if (acdbOpenObject(definition, definitionId, AcDb::kForRead) == Acad::eOk) {
            (void)attribute->setPropertiesFrom(definition);  // always taken from a definition
            fitAttribute(attribute, definition, xform, text.kACharPtr());
            definition->close();
        } else if (attribute->setTextString(text.kACharPtr()) != Acad::eOk) {
            delete attribute;
            return Acad::eInvalidInput;
        }
        m_attributes.push_back(attribute);
        m_attributeDefIds.push_back(definitionId);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus TrfcBlock::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    return trfcWritePart(recordPart(), *this, filer);
}

Acad::ErrorStatus TrfcBlock::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    Adesk::UInt32 version = 0;
    const Acad::ErrorStatus es = trfcReadVersion(filer, &version);
    if (es != Acad::eOk) return es;
    m_modifiedFlag = filer->filerType() != AcDb::kFileFiler;
    return trfcReadFields(recordPart(), *this, filer, version);
}
