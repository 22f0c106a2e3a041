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

const TrfcRecordField kTrfcBlockRecord[] = {
    {L"version", AcDbFilerItem::kUInt32, 0, false},
    {L"block reference", AcDbFilerItem::kNone, 1, false},
    {L"position", AcDbFilerItem::kPoint3d, 1, false},
    {L"rotation", AcDbFilerItem::kDouble, 1, false},
    {L"scale factors", AcDbFilerItem::kScale3d, 1, false},
    {L"block key", AcDbFilerItem::kString, 1, false},
    {L"library path", AcDbFilerItem::kString, 1, false},
    {L"stamp", AcDbFilerItem::kString, 1, false},
    {L"width", AcDbFilerItem::kDouble, 1, false},
    {L"height", AcDbFilerItem::kDouble, 1, false},
    {L"unique scale", AcDbFilerItem::kDouble, kTrfcBlockSinceUniqueScale, false},
    {L"direction", AcDbFilerItem::kInt16, kTrfcBlockSinceDirection, false},
    {L"up vector", AcDbFilerItem::kVector3d, 1, false},
    {L"top point", AcDbFilerItem::kPoint3d, 1, false},
    {L"user parameter count", AcDbFilerItem::kInt32, kTrfcBlockSinceUserParams, false},
    {L"user parameter key", AcDbFilerItem::kString, kTrfcBlockSinceUserParams, true},
    {L"user parameter value", AcDbFilerItem::kString, kTrfcBlockSinceUserParams, true},
    {L"attribute count", AcDbFilerItem::kInt32, 1, false},
    {L"attribute definition", AcDbFilerItem::kHardPointerId, 1, true},
    {L"attribute text", AcDbFilerItem::kString, 1, true},
    {L"external id", AcDbFilerItem::kUInt32, kTrfcBlockSinceExternalId, false},
};
const int kTrfcBlockRecordCount = sizeof(kTrfcBlockRecord) / sizeof(kTrfcBlockRecord[0]);

namespace {
AcGeVector3d upVectorOf(double rotation, Adesk::Int16 direction) {
    AcGeVector3d up = AcGeVector3d::kYAxis;
    up.rotateBy(rotation, AcGeVector3d::kZAxis);
    return up * static_cast<double>(direction);
}

AcDbDatabase* workingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

// Fits the attribute from its definition under the transform, keeping the text it had.
void fitAttribute(AcDbAttribute* attribute, const AcDbAttributeDefinition* definition,
                  const AcGeMatrix3d& xform, const ACHAR* text) {
    attribute->setAttributeFromBlock(definition, xform);
    if (text != nullptr) attribute->setTextString(text);
    attribute->adjustAlignment(workingDatabase());
}

// A count that the rest of the record cannot hold is corrupt: with the typed in-memory
// filer the remaining items tell; any other filer stops at its first failed read instead.
bool countFits(AcDbDwgFiler* filer, Adesk::Int32 count, size_t itemsPerEntry) {
    if (count < 0) return false;
    if (const AcDbMemoryFiler* memory = AcDbMemoryFiler::cast(filer)) {
        const size_t left = memory->items().size() - memory->position();
        return static_cast<size_t>(count) <= left / itemsPerEntry;
    }
    return true;
}

// Reads the count of a list whose entries take itemsPerEntry items; a failed read or a count
// that cannot fit leaves the filer's status set and false.
bool readCount(AcDbDwgFiler* filer, Adesk::Int32& count, size_t itemsPerEntry) {
    count = 0;
    filer->readInt32(&count);
    if (filer->filerStatus() != Acad::eOk) return false;
    if (!countFits(filer, count, itemsPerEntry)) {
        filer->setFilerStatus(Acad::eDwgObjectImproperlyRead);
        return false;
    }
    return true;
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

    m_blockRef.setBlockTableRecord(descriptor.blockId);
    m_blockRef.setPosition(AcGePoint3d::kOrigin);
    m_blockRef.setScaleFactors(AcGeScale3d(1.0, 1.0, 1.0));
    m_blockRef.setRotation(0.0);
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

    m_blockRef.setPosition(position);
    m_blockRef.setRotation(rotation);
    m_upVector = upVectorOf(rotation, m_direction);
    // A zero scale is refused by the reference; the measures then stay those of scale 1, so
    // that they keep describing what is drawn.
    if (m_blockRef.setScaleFactors(AcGeScale3d(scale, scale, scale)) == Acad::eOk) {
        m_height *= scale;
        m_width *= scale;
    }
    m_topPoint = position + m_upVector * m_height;

    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, descriptor.blockId, AcDb::kForRead) != Acad::eOk) return;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (record->newIterator(it) == Acad::eOk) {
        const AcGeMatrix3d xform = m_blockRef.blockTransform();
        for (it->start(); !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
            if (const AcDbAttributeDefinition* definition = AcDbAttributeDefinition::cast(entity)) {
                auto* attribute = new AcDbAttribute();
                attribute->setPropertiesFrom(definition);
                fitAttribute(attribute, definition, xform, nullptr);
                attribute->setInvisible(definition->isInvisible());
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
    m_blockRef.setRotation(angle);
    m_upVector = upVectorOf(angle, m_direction);
    m_topPoint = m_blockRef.position() + m_upVector * m_height;
    regen();
}

void TrfcBlock::rotateBy(double angle) { setRotation(rotation() + angle); }

void TrfcBlock::setPosition(const AcGePoint3d& point) { offset(point - position()); }

void TrfcBlock::offset(const AcGeVector3d& vector) {
    assertWriteEnabled();
    m_blockRef.setPosition(m_blockRef.position() + vector);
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
    attribute->setTextString(text);
    attribute->adjustAlignment(workingDatabase());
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

Acad::ErrorStatus TrfcBlock::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    filer->writeUInt32(kTrfcRecordVersion);
    m_blockRef.dwgOutFields(filer);
    filer->writePoint3d(m_blockRef.position());
    filer->writeDouble(m_blockRef.rotation());
    filer->writeScale3d(m_blockRef.scaleFactors());
    filer->writeString(m_descriptor.blockKey.GetString());
    filer->writeString(m_descriptor.libraryPath.GetString());
    filer->writeString(m_descriptor.sourceStamp.GetString());
    filer->writeDouble(m_width);
    filer->writeDouble(m_height);
    filer->writeDouble(m_uniqueScale);
    filer->writeInt16(m_direction);
    filer->writeVector3d(m_upVector);
    filer->writePoint3d(m_topPoint);
    filer->writeInt32(static_cast<Adesk::Int32>(m_userParams.size()));
    for (const auto& param : m_userParams) {
        filer->writeString(param.first.GetString());
        filer->writeString(param.second.GetString());
    }
    filer->writeInt32(static_cast<Adesk::Int32>(m_attributes.size()));
    for (size_t i = 0; i < m_attributes.size(); ++i) {
        filer->writeHardPointerId(m_attributeDefIds[i]);
        filer->writeString(m_attributes[i]->textStringConst());
    }
    filer->writeUInt32(m_externalId);
    return filer->filerStatus();
}

Acad::ErrorStatus TrfcBlock::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    Adesk::UInt32 version = 0;
    filer->readUInt32(&version);
    if (version > kTrfcRecordVersion) return Acad::eMakeMeProxy;
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_modifiedFlag = filer->filerType() != AcDb::kFileFiler;
    if (version == 0) return filer->filerStatus();

    // A part that refuses its record ends the read.
    const Acad::ErrorStatus es = m_blockRef.dwgInFields(filer);
    if (es != Acad::eOk) return es;
    AcGePoint3d position;
    double rotation = 0.0;
    AcGeScale3d scale(1.0, 1.0, 1.0);
    filer->readPoint3d(&position);
    filer->readDouble(&rotation);
    filer->readScale3d(&scale);
    m_blockRef.setPosition(position);
    m_blockRef.setRotation(rotation);
    m_blockRef.setScaleFactors(scale);

    AcString key, path, stamp;
    filer->readString(key);
    filer->readString(path);
    filer->readString(stamp);
    m_descriptor.blockKey = key.kACharPtr();
    m_descriptor.libraryPath = path.kACharPtr();
    m_descriptor.sourceStamp = stamp.kACharPtr();
    filer->readDouble(&m_width);
    filer->readDouble(&m_height);
    m_uniqueScale = 1.0;
    if (version >= kTrfcBlockSinceUniqueScale) {
        double unique = 1.0;
        filer->readDouble(&unique);
        // The next change divides by it: a record that holds no usable multiplier is
        // read as a block without one; its drawn scale is the reference's all the same.
        if (unique > 0.0 && std::isfinite(unique)) m_uniqueScale = unique;
    }
    if (version >= kTrfcBlockSinceDirection) filer->readInt16(&m_direction);
    filer->readVector3d(&m_upVector);
    filer->readPoint3d(&m_topPoint);

    m_userParams.clear();
    if (version >= kTrfcBlockSinceUserParams) {
        Adesk::Int32 count = 0;
        if (!readCount(filer, count, 2)) return filer->filerStatus();
        for (Adesk::Int32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
            AcString name, value;
            filer->readString(name);
            filer->readString(value);
            if (filer->filerStatus() == Acad::eOk)
                m_userParams[CString(name.kACharPtr())] = CString(value.kACharPtr());
        }
    }

    clearAttributes();
    Adesk::Int32 count = 0;
    if (!readCount(filer, count, 2)) return filer->filerStatus();
    const AcGeMatrix3d xform = m_blockRef.blockTransform();
    for (Adesk::Int32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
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
            attribute->setPropertiesFrom(definition);
            fitAttribute(attribute, definition, xform, text.kACharPtr());
            definition->close();
        } else {
            attribute->setTextString(text.kACharPtr());
        }
        m_attributes.push_back(attribute);
        m_attributeDefIds.push_back(definitionId);
    }

    if (version >= kTrfcBlockSinceExternalId) filer->readUInt32(&m_externalId);
    return filer->filerStatus();
}
