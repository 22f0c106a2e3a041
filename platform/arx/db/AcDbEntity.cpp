// Entity properties, their filing, and the dispatch of the public operations to the sub- forms.
#include "AcDbEntity.h"

#include "AcDbBlockTable.h"
#include "AcDbDatabase.h"
#include "AcDbInternal.h"
#include "AcDbSymbolTables.h"
#include "AcRxClass.h"

// Keeps an entity's display properties valid between three ways in: the setters, the database
// defaults and the filer. A setter tests its value first and calls assertWriteEnabled only once
// the value is accepted, so a refused call neither needs write access nor changes the entity.
// Names are resolved to record ids, and the name setters then go through the id setters. The
// geometric calls go straight to virtual functions whose defaults here decline, do nothing or, for
// a transformed copy, file the entity through memory. Highlight calls from all entities end up in
// one shared list.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbEntity, AcDbObject)

namespace {
// The list is built on first use, so code running during static initialisation can already reach
// it. The default highlight functions append here and the two free functions below read and empty
// it.
std::vector<AcDbHighlightRecord>& highlightRecords() {
    static std::vector<AcDbHighlightRecord> records;
    return records;
}

// Peeking reads the record without opening it, so a layer or linetype that someone else holds open
// still gives its name. The result is a new string that the caller owns, or null when the id leads
// to no symbol table record.
ACHAR* recordName(AcDbObjectId id) {
    auto* rec = AcDbSymbolTableRecord::cast(AcDbInternal::peek(id));
    return rec ? acutNewString(rec->name()) : nullptr;
}

// Shared by the layer and linetype setters; TableT decides which kind of table tableId must lead
// to. The output id is assigned only on success, so on an error the caller's id keeps its old
// value.
template <class TableT>
Acad::ErrorStatus lookUp(AcDbDatabase* db, AcDbObjectId tableId, const ACHAR* name,
                         AcDbObjectId& id) {
    if (db == nullptr) return Acad::eNoDatabase;
    // A null and an empty name are both refused before the table is touched, so eKeyNotFound
    // always means a real name that the table lacks.
    if (name == nullptr || *name == 0) return Acad::eInvalidInput;
    auto* table = TableT::cast(AcDbInternal::peek(tableId));
    if (table == nullptr) return Acad::eNoDatabase;
    // Found without opening the table: the caller's own openings of it must not make a
    // property change fail.
    AcDbObjectId found = AcDbInternal::findRecord(table, name);
    if (found.isNull()) return Acad::eKeyNotFound;
    id = found;
    return Acad::eOk;
}
}  // namespace

// Gives the live list, not a snapshot: later highlight calls show up through the same reference,
// and the append may invalidate iterators already taken from it.
const std::vector<AcDbHighlightRecord>& acdbHighlightRecords() { return highlightRecords(); }
void acdbClearHighlightRecords() { highlightRecords().clear(); }

// As documented: colour 257 (none) and null layer and linetype until set or appended.
AcDbEntity::AcDbEntity() {
    (void)m_color.setColorMethod(AcCmEntityColor::kNone);  // a known method: never refused
}
AcDbEntity::~AcDbEntity() = default;

// The type of pEnt selects the class that the opened object must have, so an id of a non-entity
// object gives an error instead of a mistyped pointer.
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& pEnt, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErasedEntity) {
    return acdbOpenObject(pEnt, id, mode, openErasedEntity);
}

// ---- properties ----------------------------------------------------------------------------

AcCmColor AcDbEntity::color() const {
    assertReadEnabled();
    return m_color;
}

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color, bool) {
    assertWriteEnabled();
    m_color = color;
    return Acad::eOk;
}

Adesk::UInt16 AcDbEntity::colorIndex() const {
    assertReadEnabled();
    return m_color.colorIndex();
}

// The colour is built in a local first, so a refused index leaves the present colour alone. For
// example 256 (by layer) passes the first test, while 257 returns before the write check.
Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 color, bool) {
    if (color > 256) return Acad::eInvalidInput;
    AcCmColor c;
    if (c.setColorIndex(color) != Acad::eOk) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_color = c;
    return Acad::eOk;
}

AcCmEntityColor AcDbEntity::entityColor() const {
    assertReadEnabled();
    return m_color.entityColor();
}

ACHAR* AcDbEntity::layer() const {
    assertReadEnabled();
    return recordName(m_layer);
}

AcDbObjectId AcDbEntity::layerId() const {
    assertReadEnabled();
    return m_layer;
}

// Hands the found id to the virtual id form, so a class that overrides only that form also sees
// changes made by name.
Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* newVal, bool doSubents, bool allowHidden) {
    AcDbDatabase* db = databaseToUse();
    AcDbObjectId id;
    Acad::ErrorStatus es =
        lookUp<AcDbLayerTable>(db, db ? db->layerTableId() : AcDbObjectId(), newVal, id);
    if (es != Acad::eOk) return es;
    return setLayer(id, doSubents, allowHidden);
}

// The tests run from null id to wrong record type to foreign database, and each has its own error
// code.
Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId newVal, bool, bool) {
    if (newVal.isNull()) return Acad::eNullObjectId;
    if (AcDbLayerTableRecord::cast(AcDbInternal::peek(newVal)) == nullptr)
        return Acad::eWrongObjectType;
    // An entity in no database may take a layer from any database. If it later joins a different
    // one, applyDatabaseDefaultsWhereUnset replaces the foreign id.
    if (database() != nullptr && newVal.database() != database()) return Acad::eWrongDatabase;
    assertWriteEnabled();
    m_layer = newVal;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::layer(AcString& name) const {
    ACHAR* text = layer();
    // Null covers both an entity without a layer and an id that leads to no layer record.
    if (text == nullptr) return Acad::eNullObjectId;
    name = text;
    // The string object holds its own copy by now, so the temporary from layer() has to be freed
    // here or it would leak.
    acutDelString(text);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::linetype(AcString& name) const {
    ACHAR* text = linetype();
    if (text == nullptr) return Acad::eNullObjectId;
    name = text;
    acutDelString(text);
    return Acad::eOk;
}

ACHAR* AcDbEntity::linetype() const {
    assertReadEnabled();
    return recordName(m_linetype);
}

AcDbObjectId AcDbEntity::linetypeId() const {
    assertReadEnabled();
    return m_linetype;
}

Acad::ErrorStatus AcDbEntity::setLinetype(const ACHAR* newVal, bool doSubents) {
    AcDbDatabase* db = databaseToUse();
    AcDbObjectId id;
    Acad::ErrorStatus es =
        lookUp<AcDbLinetypeTable>(db, db ? db->linetypeTableId() : AcDbObjectId(), newVal, id);
    if (es != Acad::eOk) return es;
    return setLinetype(id, doSubents);
}

// Same order of tests as the id form of setLayer, with a linetype record required instead.
Acad::ErrorStatus AcDbEntity::setLinetype(AcDbObjectId newVal, bool) {
    if (newVal.isNull()) return Acad::eNullObjectId;
    if (AcDbLinetypeTableRecord::cast(AcDbInternal::peek(newVal)) == nullptr)
        return Acad::eWrongObjectType;
    if (database() != nullptr && newVal.database() != database()) return Acad::eWrongDatabase;
    assertWriteEnabled();
    m_linetype = newVal;
    return Acad::eOk;
}

double AcDbEntity::linetypeScale() const {
    assertReadEnabled();
    return m_linetypeScale;
}

Acad::ErrorStatus AcDbEntity::setLinetypeScale(double newval, bool) {
    // Written as a negated comparison so that NaN is refused along with 0 and negative values;
    // newval <= 0 would let NaN through.
    if (!(newval > 0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_linetypeScale = newval;
    return Acad::eOk;
}

AcDb::LineWeight AcDbEntity::lineWeight() const {
    assertReadEnabled();
    return m_lineWeight;
}

Acad::ErrorStatus AcDbEntity::setLineWeight(AcDb::LineWeight newVal, bool) {
    // Only the two ends are tested. The negative special values, such as by layer, lie inside the
    // range, so the lower end is kLnWtByLwDefault and not zero.
    if (newVal < AcDb::kLnWtByLwDefault || newVal > AcDb::kLnWt211) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_lineWeight = newVal;
    return Acad::eOk;
}

AcDb::Visibility AcDbEntity::visibility() const {
    assertReadEnabled();
    return m_visibility;
}

Acad::ErrorStatus AcDbEntity::setVisibility(AcDb::Visibility newVal, bool) {
    if (newVal != AcDb::kVisible && newVal != AcDb::kInvisible) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_visibility = newVal;
    return Acad::eOk;
}

// Works through the virtual setters, so overrides take part and the write check happens there. A
// null layer or linetype in the source means unset and leaves this entity's own value in place.
Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* pEntity, bool doSubents) {
    if (pEntity == nullptr) return Acad::eNullEntityPointer;
    pEntity->assertReadEnabled();
    setColor(pEntity->m_color, doSubents);
    // Ids of another database cannot be taken over; the names are looked up instead.
    if (!pEntity->m_layer.isNull()) {
        // Ids can be shared when both entities are in the same database, or when this one is in
        // none and so accepts any. Otherwise the name is searched in this entity's database, and a
        // name missing there leaves the layer as it was.
        if (database() == nullptr || pEntity->m_layer.database() == database())
            setLayer(pEntity->m_layer, doSubents);
        else if (ACHAR* name = pEntity->layer()) {
            setLayer(name, doSubents);
            acutDelString(name);
        }
    }
    if (!pEntity->m_linetype.isNull()) {
        if (database() == nullptr || pEntity->m_linetype.database() == database())
            setLinetype(pEntity->m_linetype, doSubents);
        else if (ACHAR* name = pEntity->linetype()) {
            setLinetype(name, doSubents);
            acutDelString(name);
        }
    }
    setLinetypeScale(pEntity->m_linetypeScale, doSubents);
    setLineWeight(pEntity->m_lineWeight, doSubents);
    setVisibility(pEntity->m_visibility, doSubents);
    return Acad::eOk;
}

void AcDbEntity::setDatabaseDefaults() { setDatabaseDefaults(databaseToUse()); }

// Overwrites the values whether or not they were set before, unlike
// applyDatabaseDefaultsWhereUnset. Visibility has no database default here and stays as it is. A
// null database is a silent no-op.
void AcDbEntity::setDatabaseDefaults(AcDbDatabase* pDb) {
    if (pDb == nullptr) return;
    assertWriteEnabled();
    m_color = pDb->cecolor();
    if (!pDb->clayer().isNull()) m_layer = pDb->clayer();
    if (!pDb->celtype().isNull()) m_linetype = pDb->celtype();
    // Keeps the rule that the scale is above zero: a stored default of 0 or less becomes 1.0.
    m_linetypeScale = pDb->celtscale() > 0 ? pDb->celtscale() : 1.0;
    m_lineWeight = static_cast<AcDb::LineWeight>(pDb->celweight());
}

// Fills gaps only. The constructor's colour 257 is replaced by the current colour, whereas an
// explicit 256 (by layer) is kept. The caller must pass a non-null db, and the members are written
// without a write check.
void AcDbEntity::applyDatabaseDefaultsWhereUnset(AcDbDatabase* db) {
    if (m_color.isNone()) m_color = db->cecolor();
    // Ids of another database would dangle here; they give way to the defaults too.
    if (m_layer.isNull() || m_layer.database() != db) {
        m_layer = db->clayer();
        // Second fallback for a database without a current layer, so the entity gets layer zero;
        // the linetype below falls back to by-layer in the same way.
        if (m_layer.isNull()) m_layer = db->layerZero();
    }
    if (m_linetype.isNull() || m_linetype.database() != db) {
        m_linetype = db->celtype();
        if (m_linetype.isNull()) m_linetype = db->byLayerLinetype();
    }
}

// ---- dispatch ------------------------------------------------------------------------------

Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d& xform) {
    return subTransformBy(xform);
}
Acad::ErrorStatus AcDbEntity::getTransformedCopy(const AcGeMatrix3d& xform,
                                                 AcDbEntity*& pEnt) const {
    return subGetTransformedCopy(xform, pEnt);
}
Acad::ErrorStatus AcDbEntity::explode(AcDbVoidPtrArray& entitySet) const {
    return subExplode(entitySet);
}
Acad::ErrorStatus AcDbEntity::getGeomExtents(AcDbExtents& extents) const {
    return subGetGeomExtents(extents);
}
Acad::ErrorStatus AcDbEntity::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                            AcDbIntArray& geomIds) const {
    return subGetGripPoints(gripPoints, osnapModes, geomIds);
}
Acad::ErrorStatus AcDbEntity::getGripPoints(AcDbGripDataPtrArray& grips,
                                            const double curViewUnitSize, const int gripSize,
                                            const AcGeVector3d& curViewDir,
                                            const int bitflags) const {
    return subGetGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitflags);
}
Acad::ErrorStatus AcDbEntity::moveGripPointsAt(const AcDbIntArray& indices,
                                               const AcGeVector3d& offset) {
    return subMoveGripPointsAt(indices, offset);
}
Acad::ErrorStatus AcDbEntity::moveGripPointsAt(const AcDbVoidPtrArray& gripAppData,
                                               const AcGeVector3d& offset, const int bitflags) {
    return subMoveGripPointsAt(gripAppData, offset, bitflags);
}
Acad::ErrorStatus AcDbEntity::getStretchPoints(AcGePoint3dArray& stretchPoints) const {
    return subGetStretchPoints(stretchPoints);
}
Acad::ErrorStatus AcDbEntity::moveStretchPointsAt(const AcDbIntArray& indices,
                                                  const AcGeVector3d& offset) {
    return subMoveStretchPointsAt(indices, offset);
}
Acad::ErrorStatus AcDbEntity::getOsnapPoints(
    AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark, const AcGePoint3d& pickPoint,
    const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
    AcDbIntArray& geomIds) const {
    return subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform,
                             snapPoints, geomIds);
}
Acad::ErrorStatus AcDbEntity::highlight() const { return subHighlight(); }
Acad::ErrorStatus AcDbEntity::unhighlight() const { return subUnhighlight(); }
void AcDbEntity::list() const { subList(); }

void AcDbEntity::recordGraphicsModified(bool setModified) { setGraphicsModified(setModified); }
void AcDbEntity::gripStatus(const AcDb::GripStat status) { subGripStatus(status); }
void AcDbEntity::subGripStatus(const AcDb::GripStat) {}

// ---- defaults of the sub- operations -------------------------------------------------------

Adesk::Boolean AcDbEntity::subWorldDraw(AcGiWorldDraw*) { return true; }
void AcDbEntity::subViewportDraw(AcGiViewportDraw*) {}

// Null traits are allowed and still give the flags. A null layer or linetype is left out, so the
// traits keep whatever they held before.
Adesk::UInt32 AcDbEntity::subSetAttributes(AcGiDrawableTraits* traits) {
    if (traits != nullptr) {
        traits->setTrueColor(m_color.entityColor());
        if (!m_layer.isNull()) traits->setLayer(m_layer);
        if (!m_linetype.isNull()) traits->setLineType(m_linetype);
        traits->setLineWeight(m_lineWeight);
        traits->setLineTypeScale(m_linetypeScale);
    }
    Adesk::UInt32 flags = kDrawableIsAnEntity;
    // Invisibility is reported through the flag alone; the traits are filled in just the same.
    if (m_visibility == AcDb::kInvisible) flags |= kDrawableIsInvisible;
    return flags;
}
Acad::ErrorStatus AcDbEntity::subTransformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbEntity::subGetTransformedCopy(const AcGeMatrix3d& xform,
                                                    AcDbEntity*& pEnt) const {
    // A copy through the in-memory filer, then the copy's own transform.
    const AcRxClass* c = isA();
    // isA() gives the runtime class, so the copy has the derived type and not just the base. A
    // class that cannot be created yields null here, which becomes eNotApplicable.
    AcDbEntity* copy = c ? AcDbEntity::cast(c->create()) : nullptr;
    if (copy == nullptr) return Acad::eNotApplicable;
    AcDbDeepCloneFiler filer;
    Acad::ErrorStatus es = dwgOut(&filer);
    if (es == Acad::eOk) {
        // Writing left the filer at its end; without going back to the start, dwgIn would find
        // nothing to read.
        filer.seek(0, AcDb::kSeekFromStart);
        es = copy->dwgIn(&filer);
    }
    // Goes through the copy's own subTransformBy. A class that does not override it therefore gets
    // eNotApplicable, and the finished copy is thrown away.
    if (es == Acad::eOk) es = copy->transformBy(xform);
    if (es != Acad::eOk) {
        delete copy;
        return es;
    }
    // Set only on full success, so pEnt is untouched after any error. From here on the caller owns
    // the copy.
    pEnt = copy;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::subExplode(AcDbVoidPtrArray&) const { return Acad::eNotApplicable; }
// An error rather than eOk, because the extents are left untouched and the caller must not read
// them as a result.
Acad::ErrorStatus AcDbEntity::subGetGeomExtents(AcDbExtents&) const {
    return Acad::eInvalidExtents;
}
Acad::ErrorStatus AcDbEntity::subGetGripPoints(AcGePoint3dArray&, AcDbIntArray&,
                                               AcDbIntArray&) const {
    return Acad::eOk;
}
// Unlike the older form, which reports success with no points, this one says that it is not
// implemented, so a caller can tell that it should use the older form. The matching move function
// answers likewise.
Acad::ErrorStatus AcDbEntity::subGetGripPoints(AcDbGripDataPtrArray&, const double, const int,
                                               const AcGeVector3d&, const int) const {
    return Acad::eNotImplementedYet;
}
Acad::ErrorStatus AcDbEntity::subMoveGripPointsAt(const AcDbIntArray&, const AcGeVector3d&) {
    return Acad::eOk;
}
Acad::ErrorStatus AcDbEntity::subMoveGripPointsAt(const AcDbVoidPtrArray&, const AcGeVector3d&,
                                                  const int) {
    return Acad::eNotImplementedYet;
}
Acad::ErrorStatus AcDbEntity::subGetStretchPoints(AcGePoint3dArray&) const { return Acad::eOk; }
Acad::ErrorStatus AcDbEntity::subMoveStretchPointsAt(const AcDbIntArray&, const AcGeVector3d&) {
    return Acad::eOk;
}
Acad::ErrorStatus AcDbEntity::subGetOsnapPoints(AcDb::OsnapMode, Adesk::GsMarker,
                                                const AcGePoint3d&, const AcGePoint3d&,
                                                const AcGeMatrix3d&, AcGePoint3dArray&,
                                                AcDbIntArray&) const {
    return Acad::eOk;
}

// Each call appends a record, even when the entity is already highlighted; the records are a
// history and not a current state.
Acad::ErrorStatus AcDbEntity::subHighlight() const {
    highlightRecords().push_back({objectId(), this, true});
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::subUnhighlight() const {
    highlightRecords().push_back({objectId(), this, false});
    return Acad::eOk;
}

void AcDbEntity::subList() const {}

// ---- filing --------------------------------------------------------------------------------

Acad::ErrorStatus AcDbEntity::dwgOutFields(AcDbDwgFiler* f) const {
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(f);
    if (es != Acad::eOk) return es;
    f->writeUInt32(m_color.color());
    f->writeHardPointerId(m_layer);
    f->writeHardPointerId(m_linetype);
    f->writeDouble(m_linetypeScale);
    f->writeInt16(static_cast<Adesk::Int16>(m_lineWeight));
    f->writeInt16(static_cast<Adesk::Int16>(m_visibility));
    return f->filerStatus();
}

// Reads into locals and assigns members only after the filer reports success, so a read that fails
// partway leaves this class's properties as they were. The base class part has been read by then.
Acad::ErrorStatus AcDbEntity::dwgInFields(AcDbDwgFiler* f) {
    Acad::ErrorStatus es = AcDbObject::dwgInFields(f);
    if (es != Acad::eOk) return es;
    // The locals start from the present values, so each has a defined content whatever the filer
    // does.
    Adesk::UInt32 color = m_color.color();
    AcDbHardPointerId layer = m_layer, linetype = m_linetype;
    double scale = m_linetypeScale;
    Adesk::Int16 weight = static_cast<Adesk::Int16>(m_lineWeight);
    Adesk::Int16 visibility = static_cast<Adesk::Int16>(m_visibility);
    f->readUInt32(&color);
    f->readHardPointerId(&layer);
    f->readHardPointerId(&linetype);
    f->readDouble(&scale);
    f->readInt16(&weight);
    f->readInt16(&visibility);
    if (f->filerStatus() != Acad::eOk) return f->filerStatus();
    AcCmColor c;
    // Filed values do not pass the setters, so their limits are applied again from here on. An
    // unusable value is skipped without an error: a filed scale of 0 leaves an existing 1.0 in
    // place.
    if (c.setColor(color) == Acad::eOk) m_color = c;
    m_layer = layer;
    m_linetype = linetype;
    if (scale > 0) m_linetypeScale = scale;
    if (weight >= AcDb::kLnWtByLwDefault && weight <= AcDb::kLnWt211)
        m_lineWeight = static_cast<AcDb::LineWeight>(weight);
    // Any number other than kInvisible is read as visible, so an unknown value cannot hide the
    // entity.
    m_visibility = visibility == AcDb::kInvisible ? AcDb::kInvisible : AcDb::kVisible;
    return Acad::eOk;
}
