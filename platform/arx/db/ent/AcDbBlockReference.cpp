// Block references: the block transform, attributes, filing, drawing, transforms, explode and
// extents of the block's content.
#include "AcDbBlockReference.h"

#include <cmath>
#include <memory>

#include "AcDbArc.h"
#include "AcDbAttribute.h"
#include "AcDbAttributeDefinition.h"
#include "AcDbBlockTable.h"
#include "AcDbCircle.h"
#include "AcDbDatabase.h"
#include "AcDbEllipse.h"
#include "AcDbInternal.h"
#include "AcDbLine.h"
#include "AcDbObjectIterator.h"
#include "AcDbPolyline.h"
#include "AcRxClass.h"
#include "DbEntGeom.h"

// Places the content of a block by one matrix, built in blockTransform, and draws, explodes and
// measures that content through it. These three paths walk the block with forEachBlockEntity and
// hold a NestingGuard on a per-thread path, so that recursive blocks end. Where the matrix
// stretches, acdbAppendTransformedCopy supplies changed copies in place of the entities.
// Attributes are placed on their own, outside the block matrix, and each list entry is in one of
// two states: a pointer that the reference must delete, or the id of an object in the database.
// appendAttribute and dwgInFields choose the state, and subClose turns pointers into ids once the
// reference has a database.
ACRX_DXF_DEFINE_MEMBERS(AcDbBlockReference, AcDbEntity, 0, 0, 0, INSERT, AcDb)

namespace {
// The blocks being drawn or measured, outermost first. A block that inserts itself, directly
// or through others, is not entered again inside itself: otherwise two references to itself
// would already mean 2^depth copies.
constexpr int kMaxNesting = 32;
// Per thread, so that one thread drawing a block does not make another thread's visit to the same
// block look like a recursion. The entries below g_nesting are the valid ones.
thread_local AcDbObjectId g_path[kMaxNesting];
thread_local int g_nesting = 0;

// Enters a block for the lifetime of the guard. The caller must test ok and leave the block alone
// when it is false. With A and B on the path, an insert of A matches entry 0, so ok is false and
// nothing is pushed.
struct NestingGuard {
    bool ok;
    // The depth is tested before the path is written: at g_nesting 32 the guard refuses, so the
    // last index used is 31.
    explicit NestingGuard(AcDbObjectId block) : ok(g_nesting < kMaxNesting) {
        for (int i = 0; ok && i < g_nesting; ++i) ok = !(g_path[i] == block);
        if (ok) g_path[g_nesting++] = block;
    }
    ~NestingGuard() {
        // A refused guard pushed nothing; popping here regardless would drop the entry of the
        // enclosing block while it is still being visited.
        if (ok) --g_nesting;
    }
};

// Visits the live entities of a block, open for read, in order.
template <class F>
Acad::ErrorStatus forEachBlockEntity(AcDbObjectId blockId, F f) {
    // The callback returns false to stop the visit, and must not keep the entity, which is closed
    // right after. The status tells only whether the block could be opened and iterated; a caller
    // that cares about failures inside the callback records them itself, as subExplode does.
    AcDbBlockTableRecord* btr = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(btr, blockId, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    AcDbBlockTableRecordIterator* it = nullptr;
    es = btr->newIterator(it);
    if (es == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* ent = nullptr;
            // An entity that cannot be opened is passed over, so that it does not hide the rest of
            // the block.
            if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk) continue;
            const bool more = f(ent);
            ent->close();
            if (!more) break;
        }
        delete it;
    }
    btr->close();
    return es;
}

// Everything but an attribute definition is shown. A definition is shown when it is constant and
// not invisible; one that is not constant has its text supplied by the reference's own attributes.
bool shownInInsert(const AcDbEntity* ent) {
    const AcDbAttributeDefinition* def = AcDbAttributeDefinition::cast(ent);
    return def == nullptr || (def->isConstant() && !def->isInvisible());
}

// A constant attribute definition shows its value in an insert, not its tag: a temporary
// attribute stands in for it. Null for every other entity, which shows itself.
std::unique_ptr<AcDbAttribute> constantValueOf(const AcDbEntity* ent) {
    const AcDbAttributeDefinition* def = AcDbAttributeDefinition::cast(ent);
    if (def == nullptr || !def->isConstant()) return nullptr;
    std::unique_ptr<AcDbAttribute> attr(new AcDbAttribute());
    // The identity matrix leaves the attribute in block coordinates, like the entity it replaces,
    // so the caller applies the block transform to either one in the same way.
    if (attr->setAttributeFromBlock(def, AcGeMatrix3d::kIdentity) != Acad::eOk ||
        attr->setPropertiesFrom(def) != Acad::eOk)
        return nullptr;
    return attr;
}

// Entities that draw under a stretching transform exactly as their transformed copies would, so
// that no copy is made: lines, and polylines without arcs in the plane when the transform keeps
// that plane and its side.
bool drawsStretched(const AcDbEntity* ent, const AcGeMatrix3d& xf) {
    // isA compares the exact class: a class derived from the line or polyline may draw something
    // else and takes the copying path.
    if (ent->isA() == AcDbLine::desc()) return true;
    if (ent->isA() != AcDbPolyline::desc()) return false;
    const double(*m)[4] = xf.entry;
    // Z must not mix with X and Y, must keep its direction, and the XY part must not mirror. Scale
    // factors (2, 1, 1) without rotation give a determinant of 2 and pass; (-2, 1, 1) give -2 and
    // fail. The comparisons are exact because a near miss costs only a copy, not a wrong picture.
    const bool keepsPlane = m[2][0] == 0.0 && m[2][1] == 0.0 && m[0][2] == 0.0 && m[1][2] == 0.0 &&
                            m[2][2] > 0.0 && m[3][0] == 0.0 && m[3][1] == 0.0 && m[3][2] == 0.0 &&
                            m[3][3] == 1.0 && m[0][0] * m[1][1] - m[0][1] * m[1][0] > 0.0;
    const auto* pline = static_cast<const AcDbPolyline*>(ent);
    if (!keepsPlane || pline->normal() != AcGeVector3d::kZAxis) return false;
    // A bulge makes a segment an arc, which a stretch would turn into part of an ellipse. A bulge
    // that cannot be read counts as an arc.
    for (unsigned i = 0; i < pline->numVerts(); ++i) {
        double bulge = 0.0;
        if (pline->getBulgeAt(i, bulge) != Acad::eOk || bulge != 0.0) return false;
    }
    return true;
}

// Rewrites a circle or arc as an ellipse of ratio 1, since an ellipse stays an ellipse under a
// stretch while a circle does not. Null for other entities, or when the properties cannot be
// copied; otherwise the caller owns the result.
AcDbEllipse* ellipseOf(const AcDbEntity* ent) {
    AcGePoint3d c;
    AcGeVector3d n;
    double r = 0, a0 = 0, a1 = dbent::kTwoPi;
    if (const AcDbCircle* circle = AcDbCircle::cast(ent)) {
        c = circle->center();
        n = circle->normal();
        r = circle->radius();
    } else if (const AcDbArc* arc = AcDbArc::cast(ent)) {
        c = arc->center();
        n = arc->normal();
        r = arc->radius();
        a0 = arc->startAngle();
        // Adding the sweep to the start keeps the end above the start. An arc from 270 to 90
        // degrees sweeps 180, so its end becomes 450 degrees, not 90.
        a1 = a0 + arc->totalAngle();
    } else {
        return nullptr;
    }
    AcGeVector3d x, y;
    // Arc angles are measured from the X axis of the entity's own plane; using that axis as the
    // major axis lets the angles serve unchanged as ellipse parameters.
    dbent::ocsAxes(n, x, y);
    auto* e = new AcDbEllipse(c, n, x * r, 1.0, a0, a1);
    if (e->setPropertiesFrom(ent) != Acad::eOk) {
        delete e;
        return nullptr;
    }
    return e;
}
// An attribute joining a database takes its defaults where it has none, as an entity appended
// to a block does.
void takeDatabaseDefaults(AcDbAttribute* attr, AcDbDatabase* db) {
    if (attr->color().isNone()) attr->setColor(db->cecolor());
    const AcDbObjectId layer = attr->layerId();
    // An id is meaningful only in its own database, so a layer from another one is replaced just
    // like a missing one. The current layer is used, or layer zero when none is set.
    if (layer.isNull() || layer.database() != db)
        attr->setLayer(db->clayer().isNull() ? db->layerZero() : db->clayer());
    const AcDbObjectId linetype = attr->linetypeId();
    if (linetype.isNull() || linetype.database() != db)
        attr->setLinetype(db->celtype().isNull() ? db->byLayerLinetype() : db->celtype());
}
}  // namespace

// Tries three ways in turn: a plain transformed copy, an ellipse, then the exploded pieces, each
// passed through this function again. On failure the array may already hold pieces that succeeded;
// they belong to the caller.
Acad::ErrorStatus acdbAppendTransformedCopy(const AcDbEntity* pEnt, const AcGeMatrix3d& xform,
                                            AcDbVoidPtrArray& entitySet) {
    if (pEnt == nullptr) return Acad::eNullEntityPointer;
    AcDbEntity* copy = nullptr;
    Acad::ErrorStatus es = pEnt->getTransformedCopy(xform, copy);
    if (es == Acad::eOk) {
        entitySet.append(copy);
        return Acad::eOk;
    }
    // Only a refusal of the stretch leads on to the substitutes; another error would not be cured
    // by them.
    if (es != Acad::eCannotScaleNonUniformly) return es;
    if (AcDbEllipse* e = ellipseOf(pEnt)) {
        // The ellipse belongs to this function until it is appended, so a failed transform has to
        // free it.
        es = e->transformBy(xform);
        if (es != Acad::eOk) {
            delete e;
            return es;
        }
        entitySet.append(e);
        return Acad::eOk;
    }
    AcDbVoidPtrArray pieces;
    es = pEnt->explode(pieces);
    // The status of the explode itself comes first, so an incomplete explode is reported even if
    // the pieces it gave transform well.
    Acad::ErrorStatus first = es;
    for (int i = 0; i < pieces.length(); ++i) {
        auto* piece = static_cast<AcDbEntity*>(pieces[i]);
        const Acad::ErrorStatus pes = acdbAppendTransformedCopy(piece, xform, entitySet);
        if (first == Acad::eOk) first = pes;
        // The piece is an untransformed intermediate: the array received its own copy or
        // substitute, so the piece is freed whether or not that worked.
        delete piece;
    }
    return first;
}

AcDbBlockReference::AcDbBlockReference() = default;
// The id is stored without opening the block. Rotation 0 and the Z normal come from the member
// initializers.
AcDbBlockReference::AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRec)
    : m_block(blockTableRec), m_position(position) {}
AcDbBlockReference::~AcDbBlockReference() { clearOwned(); }

// Deletes the attributes held by pointer. Those known by id belong to the database and are merely
// dropped from the list.
void AcDbBlockReference::clearOwned() {
    for (Attr& a : m_attributes) delete a.owned;
    m_attributes.clear();
}

AcDbObjectId AcDbBlockReference::blockTableRecord() const {
    assertReadEnabled();
    return m_block;
}

Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId id) {
    assertWriteEnabled();
    // The id is not checked here. With one that cannot be opened, blockTransform uses a zero base
    // point and the walks over the block find no entities.
    m_block = id;
    return Acad::eOk;
}

AcGePoint3d AcDbBlockReference::position() const {
    assertReadEnabled();
    return m_position;
}

// Moves the insertion point alone; the attributes stay where they are. transformBy moves both.
Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& position) {
    assertWriteEnabled();
    m_position = position;
    return Acad::eOk;
}

AcGeScale3d AcDbBlockReference::scaleFactors() const {
    assertReadEnabled();
    return m_scale;
}

Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& scale) {
    // Negative factors are allowed and mirror the block; a zero one would flatten it and make the
    // transform impossible to invert. Testing before assertWriteEnabled keeps a refused call from
    // marking the object as modified.
    for (unsigned i = 0; i < 3; ++i)
        if (!std::isfinite(scale[i]) || std::fabs(scale[i]) < 1e-300) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_scale = scale;
    return Acad::eOk;
}

double AcDbBlockReference::rotation() const {
    assertReadEnabled();
    return m_rotation;
}

Acad::ErrorStatus AcDbBlockReference::setRotation(double newVal) {
    // A NaN or infinite angle would spread into the matrix and from there into every point of the
    // block.
    if (!std::isfinite(newVal)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_rotation = dbent::normalizeAngle(newVal);
    return Acad::eOk;
}

AcGeVector3d AcDbBlockReference::normal() const {
    assertReadEnabled();
    return m_normal;
}

Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& newVal) {
    // Written as a negated comparison so that a NaN length, for which every comparison is false,
    // is refused together with a zero one.
    if (!(newVal.length() > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = dbent::safeNormal(newVal);
    return Acad::eOk;
}

// The factors act from right to left: base point to the origin, scale, rotate, tilt into the
// plane, move. With base (1,0,0), scale 2, rotation 90 degrees, normal Z and position (10,0,0),
// the block point (2,0,0) goes through (1,0,0), (2,0,0) and (0,2,0) to (10,2,0).
AcGeMatrix3d AcDbBlockReference::blockTransform() const {
    assertReadEnabled();
    AcGePoint3d base;
    AcDbBlockTableRecord* btr = nullptr;
    // A block that cannot be opened leaves the base point at the origin, so a matrix is returned
    // in that case too.
    if (acdbOpenObject(btr, m_block, AcDb::kForRead) == Acad::eOk) {
        base = btr->origin();
        btr->close();
    }
    return AcGeMatrix3d::translation(m_position.asVector()) * AcGeMatrix3d::planeToWorld(m_normal) *
           AcGeMatrix3d::rotation(m_rotation, AcGeVector3d::kZAxis) *
           AcGeMatrix3d::scaling(m_scale) * AcGeMatrix3d::translation(-base.asVector());
}

// Hides the two states of an attribute from the callers. One held by pointer has no id to open, so
// it is passed as it is and the mode does not matter to it. The callback must not keep the
// pointer, since a database attribute is closed after the call.
template <class F>
void AcDbBlockReference::forEachAttribute(AcDb::OpenMode mode, F f) const {
    for (const Attr& a : m_attributes) {
        if (a.owned != nullptr) {
            f(a.owned);
            continue;
        }
        // Attributes in the database are this reference's only while it is there itself: a
        // free-standing copy must not reach into the originals.
        if (database() == nullptr || a.id.isNull()) continue;
        AcDbAttribute* attr = nullptr;
        // An attribute that cannot be opened, for example an erased one, is skipped without a word
        // to the caller.
        if (acdbOpenObject(attr, a.id, mode) != Acad::eOk) continue;
        f(attr);
        attr->close();
    }
}

Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbAttribute* pAttr) {
    AcDbObjectId id;
    return appendAttribute(id, pAttr);
}

// On an error return nothing has been added to the list, so the attribute is still the caller's.
// The returned id is null when the reference is outside a database, because the attribute gets its
// id later, in subClose.
Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbObjectId& attId, AcDbAttribute* pAttr) {
    if (pAttr == nullptr) return Acad::eNullObjectPointer;
    AcDbDatabase* db = database();
    // A reader adds an attribute with its handle first (references to it may come earlier).
    if (pAttr->database() != nullptr && !(db && AcDbInternal::canAdopt(db, pAttr)))
        return Acad::eAlreadyInDb;
    assertWriteEnabled();
    Attr a;
    if (db) {
        Acad::ErrorStatus es = AcDbInternal::adopt(db, pAttr, a.id);
        if (es != Acad::eOk) return es;
        // The owner and the defaults are set after the adoption. For an attribute kept by pointer
        // both steps wait for subClose.
        pAttr->setOwnerId(objectId());
        takeDatabaseDefaults(pAttr, db);
    } else {
        a.owned = pAttr;
    }
    m_attributes.push_back(a);
    attId = a.id;
    return Acad::eOk;
}

AcDbObjectIterator* AcDbBlockReference::attributeIterator() const {
    assertReadEnabled();
    std::vector<AcDbObjectIterator::Entry> entries;
    // The iterator works on a copy of the list: attributes appended later are not visited by it.
    // An entry kept by pointer has a null id.
    for (const Attr& a : m_attributes) entries.push_back({a.id, a.owned});
    return new AcDbObjectIterator(std::move(entries));
}

int AcDbBlockReference::attributeCount() const {
    assertReadEnabled();
    // Counts list entries. Erasing an attribute does not take its entry out, so it is still
    // counted.
    return static_cast<int>(m_attributes.size());
}

// Hands the attributes kept by pointer to the database once the reference itself lives in one.
// Later closes find no pointers left and do nothing here; without a database the pointers stay.
Acad::ErrorStatus AcDbBlockReference::subClose() {
    AcDbDatabase* db = database();
    if (db != nullptr) {
        for (Attr& a : m_attributes) {
            if (a.owned == nullptr) continue;
            // An attribute that the database refuses keeps its pointer, so it stays owned and is
            // tried again at the next close.
            if (db->addAcDbObject(a.id, a.owned) != Acad::eOk) continue;
            a.owned->setOwnerId(objectId());
            takeDatabaseDefaults(a.owned, db);
            a.owned->close();
            // Clearing the pointer passes ownership to the database; otherwise clearOwned would
            // delete an object that the database holds.
            a.owned = nullptr;
        }
    }
    return AcDbEntity::subClose();
}

// Erases or restores the attributes together with the reference. The base class goes first, so
// that a refusal there leaves them untouched.
Acad::ErrorStatus AcDbBlockReference::subErase(bool erasing) {
    Acad::ErrorStatus es = AcDbEntity::subErase(erasing);
    if (es != Acad::eOk) return es;
    for (const Attr& a : m_attributes) {
        if (a.owned != nullptr || a.id.isNull()) continue;
        AcDbObject* attr = nullptr;
        // The last argument opens erased objects too; without it, restoring the reference could
        // not reach its erased attributes.
        if (acdbOpenObject(attr, a.id, AcDb::kForWrite, true) != Acad::eOk) continue;
        // An attribute already in the wanted state, such as one erased on its own earlier, is left
        // alone, as erasing it again would be an error.
        if (attr->isErased() != erasing) es = attr->erase(erasing);
        attr->close();
        if (es != Acad::eOk) return es;
    }
    return Acad::eOk;
}

// The order of the items is a contract with dwgInFields. Each attribute is a flag followed by its
// whole data (true) or its id (false), and the count covers both kinds.
Acad::ErrorStatus AcDbBlockReference::dwgOutFields(AcDbDwgFiler* filer) const {
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeHardPointerId(m_block);
    filer->writePoint3d(m_position);
    filer->writeDouble(m_rotation);
    filer->writeScale3d(m_scale);
    filer->writeVector3d(m_normal);
    filer->writeInt32(static_cast<Adesk::Int32>(m_attributes.size()));
    for (const Attr& a : m_attributes) {
        // An attribute kept outside the database travels inline, whole.
        filer->writeBool(a.owned != nullptr);
        if (a.owned != nullptr) {
            es = a.owned->dwgOut(filer);
            if (es != Acad::eOk) return es;
        } else
            filer->writeHardOwnershipId(a.id);
    }
    return filer->filerStatus();
}

// Reads into locals and commits at the end, so data that fails partway leaves this class's fields
// and attributes as they were.
Acad::ErrorStatus AcDbBlockReference::dwgInFields(AcDbDwgFiler* filer) {
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    AcDbHardPointerId block;
    AcGePoint3d position;
    double rotation = 0;
    AcGeScale3d scale;
    AcGeVector3d normal;
    Adesk::Int32 count = 0;
    filer->readHardPointerId(&block);
    filer->readPoint3d(&position);
    filer->readDouble(&rotation);
    filer->readScale3d(&scale);
    filer->readVector3d(&normal);
    filer->readInt32(&count);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // The scale limits are those of setScaleFactors, since filed values bypass the setters.
    bool bad = count < 0 || !std::isfinite(rotation);
    for (unsigned i = 0; i < 3; ++i)
        if (!std::isfinite(scale[i]) || std::fabs(scale[i]) < 1e-300) bad = true;
    if (bad) {
        filer->setFilerStatus(Acad::eDwgObjectImproperlyRead);
        return filer->filerStatus();
    }
    std::vector<Attr> attrs;
    // Inline attributes are created while reading and have no other owner until the swap, so a
    // failed read must free them.
    auto discard = [&attrs]() {
        for (Attr& a : attrs) delete a.owned;
    };
    // A corrupt count ends at the first item that the data does not hold.
    for (Adesk::Int32 i = 0; i < count; ++i) {
        bool isInline = false;
        if (filer->readBool(&isInline) != Acad::eOk) break;
        Attr a;
        if (isInline) {
            auto* attr = new AcDbAttribute();
            if (attr->dwgIn(filer) != Acad::eOk) {
                delete attr;
                break;
            }
            a.owned = attr;
        } else {
            AcDbHardOwnershipId id;
            if (filer->readHardOwnershipId(&id) != Acad::eOk) break;
            a.id = id;
        }
        attrs.push_back(a);
    }
    if (filer->filerStatus() != Acad::eOk) {
        discard();
        return filer->filerStatus();
    }
    // The old attributes are freed before the lists are swapped; otherwise the local vector would
    // drop their pointers without deleting them.
    clearOwned();
    m_attributes.swap(attrs);
    m_block = block;
    m_position = position;
    m_rotation = rotation;
    m_scale = scale;
    m_normal = dbent::safeNormal(normal);
    return Acad::eOk;
}

// Draws the block's content first and the attributes last. It returns true in every case, which
// tells the graphics system that no separate drawing per viewport is needed; a refused nesting
// draws nothing, attributes included.
Adesk::Boolean AcDbBlockReference::subWorldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    NestingGuard guard(m_block);
    if (!guard.ok) return true;
    AcGiWorldGeometry& geometry = mode->geometry();
    const AcGeMatrix3d xf = blockTransform();
    // Rotation, mirroring and an equal scale keep circles round, so the entities can be drawn in
    // place under a pushed matrix without copies.
    if (xf.isUniScaledOrtho()) {
        geometry.pushModelTransform(xf);
        forEachBlockEntity(m_block, [&](AcDbEntity* ent) {
            if (!shownInInsert(ent)) return true;
            std::unique_ptr<AcDbAttribute> value = constantValueOf(ent);
            geometry.draw(value ? value.get() : ent);
            return !mode->regenAbort();
        });
        // An aborted regeneration ends only the visit, so this pop is still reached and the matrix
        // stack stays balanced.
        geometry.popModelTransform();
    } else {
        // A stretching transform would draw circles as circles: the transformed copies (with
        // ellipses in their place) are drawn instead.
        forEachBlockEntity(m_block, [&](AcDbEntity* ent) {
            if (!shownInInsert(ent)) return true;
            // Only lines and polylines pass this test, so a constant attribute definition always
            // goes on to the value substitution below.
            if (drawsStretched(ent, xf)) {
                geometry.pushModelTransform(xf);
                geometry.draw(ent);
                geometry.popModelTransform();
                return !mode->regenAbort();
            }
            std::unique_ptr<AcDbAttribute> value = constantValueOf(ent);
            AcDbVoidPtrArray copies;
            // An entity that cannot be transformed so is not drawn.
            if (acdbAppendTransformedCopy(value ? value.get() : ent, xf, copies) != Acad::eOk)
                return true;
            // The copies already lie in the reference's own space, so no matrix is pushed for
            // them, and each is freed as soon as it is drawn.
            for (int i = 0; i < copies.length(); ++i) {
                auto* copy = static_cast<AcDbEntity*>(copies[i]);
                geometry.draw(copy);
                delete copy;
            }
            return !mode->regenAbort();
        });
    }
    // The matrix has been popped by now: attributes hold their final positions, and the block
    // transform would displace them.
    forEachAttribute(AcDb::kForRead, [&](AcDbAttribute* attr) { geometry.draw(attr); });
    return true;
}

// Carries the block's scaled axes through the transform and reads the new rotation and scale
// factors back from their images. The checks come before the first assignment, so a refused
// transform changes no field.
Acad::ErrorStatus AcDbBlockReference::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    dbent::PlaneMap map;
    if (dbent::mapPlane(xform, m_normal, map) != Acad::eOk) return Acad::eInvalidInput;
    const AcGeMatrix3d axes = xform * AcGeMatrix3d::planeToWorld(m_normal) *
                              AcGeMatrix3d::rotation(m_rotation, AcGeVector3d::kZAxis) *
                              AcGeMatrix3d::scaling(m_scale);
    const AcGeVector3d xi = axes * AcGeVector3d::kXAxis;
    const AcGeVector3d yi = axes * AcGeVector3d::kYAxis;
    const AcGeVector3d zi = axes * AcGeVector3d::kZAxis;
    const double lx = xi.length(), ly = yi.length();
    // Relative to the size of the axes, so large and tiny inserts are judged alike. The product of
    // two axes grows with the square of the length, hence the extra factor in its test.
    const double tol = 1e-9 * (lx + ly);
    // A skewed result has no rotation and scale factors that would give it.
    if (std::fabs(xi.dotProduct(yi)) > tol * (lx + ly) ||
        std::fabs(xi.dotProduct(map.normal)) > tol || std::fabs(yi.dotProduct(map.normal)) > tol)
        return Acad::eCannotScaleNonUniformly;
    // A mirrored result is stored as a negative X factor with the rotation taken from the reversed
    // X axis. If X is flipped and the mapped normal stays +Z, the X axis becomes (-1,0,0): the
    // factor is -1 and the rotation 0, not 180 degrees.
    const bool mirrored = xi.crossProduct(yi).dotProduct(map.normal) < 0;
    const double sx = mirrored ? -lx : lx;
    const double sz = zi.dotProduct(map.normal);
    if (!(lx > 1e-300) || !(ly > 1e-300) || std::fabs(sz) < 1e-300) return Acad::eInvalidInput;
    m_position = xform * m_position;
    m_normal = map.normal;
    m_rotation = dbent::angleInPlane(mirrored ? -xi : xi, map.normal);
    m_scale.set(sx, ly, sz);
    Acad::ErrorStatus attributes = Acad::eOk;
    // The attributes do not follow the block matrix, so each is transformed separately. One that
    // fails does not stop the others; the first failure is returned although the reference itself
    // has moved.
    forEachAttribute(AcDb::kForWrite, [&](AcDbAttribute* attr) {
        const Acad::ErrorStatus es = attr->transformBy(xform);
        if (attributes == Acad::eOk) attributes = es;
    });
    return attributes;
}

Acad::ErrorStatus AcDbBlockReference::subExplode(AcDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    NestingGuard guard(m_block);
    // Unlike drawing, which skips a recursive block silently, this reports it, as the caller would
    // otherwise take an empty result for a success.
    if (!guard.ok) return Acad::eSelfReference;
    const AcGeMatrix3d xf = blockTransform();
    Acad::ErrorStatus first = Acad::eOk;
    Acad::ErrorStatus es = forEachBlockEntity(m_block, [&](AcDbEntity* ent) {
        const Acad::ErrorStatus pes = acdbAppendTransformedCopy(ent, xf, entitySet);
        // A failing entity does not end the visit: the others are still delivered, and the first
        // failure is returned with them.
        if (first == Acad::eOk) first = pes;
        return true;
    });
    return es != Acad::eOk ? es : first;
}

// Recurses into nested references and passes the combined matrix down as their parent, so each
// entity is measured under the full chain of transforms. The result is gathered in a local box,
// leaving the caller's extents unchanged on failure.
Acad::ErrorStatus AcDbBlockReference::geomExtentsBestFit(AcDbExtents& extents,
                                                         const AcGeMatrix3d& parentXform) const {
    assertReadEnabled();
    NestingGuard guard(m_block);
    if (!guard.ok) return Acad::eSelfReference;
    const AcGeMatrix3d xf = parentXform * blockTransform();
    AcDbExtents box;
    bool any = false;
    auto add = [&](const AcDbExtents& e) {
        if (!e.isValidExtents()) return;
        box.addExt(e);
        any = true;
    };
    forEachBlockEntity(m_block, [&](AcDbEntity* ent) {
        if (!shownInInsert(ent)) return true;
        AcDbExtents e;
        if (const AcDbBlockReference* nested = AcDbBlockReference::cast(ent)) {
            // A nested reference that is empty or recursive returns an error and simply adds
            // nothing to the box.
            if (nested->geomExtentsBestFit(e, xf) == Acad::eOk) add(e);
            return true;
        }
        std::unique_ptr<AcDbAttribute> value = constantValueOf(ent);
        AcDbVoidPtrArray copies;
        // An entity that cannot be transformed so adds nothing.
        if (acdbAppendTransformedCopy(value ? value.get() : ent, xf, copies) != Acad::eOk)
            return true;
        for (int i = 0; i < copies.length(); ++i) {
            auto* copy = static_cast<AcDbEntity*>(copies[i]);
            if (copy->getGeomExtents(e) == Acad::eOk) add(e);
            delete copy;
        }
        return true;
    });
    forEachAttribute(AcDb::kForRead, [&](AcDbAttribute* attr) {
        AcDbExtents e;
        if (attr->isInvisible() || attr->getGeomExtents(e) != Acad::eOk) return;
        // Attributes already lie in the reference's own space, so the parent matrix alone applies;
        // using xf would place them by the block transform a second time.
        e.transformBy(parentXform);
        add(e);
    });
    if (!any) return Acad::eInvalidExtents;
    extents = box;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::subGetGeomExtents(AcDbExtents& extents) const {
    return geomExtentsBestFit(extents);
}

Acad::ErrorStatus AcDbBlockReference::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                                       AcDbIntArray&) const {
    assertReadEnabled();
    // The single grip has index 0, which subMoveGripPointsAt relies on.
    gripPoints.append(m_position);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                          const AcGeVector3d& offset) {
    for (int i = 0; i < indices.length(); ++i)
        if (indices[i] == 0) return transformBy(AcGeMatrix3d::translation(offset));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker,
                                                        const AcGePoint3d&, const AcGePoint3d&,
                                                        const AcGeMatrix3d&,
                                                        AcGePoint3dArray& snapPoints,
                                                        AcDbIntArray&) const {
    assertReadEnabled();
    // Only the insertion snap is answered here; other modes succeed without adding a point.
    if (osnapMode == AcDb::kOsModeIns) snapPoints.append(m_position);
    return Acad::eOk;
}
