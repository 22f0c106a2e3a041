// Registers the database's runtime classes (parents first) and the id bridge through which world
// drawing keeps and describes layer and linetype ids.
#include "AcDbAnnotationScale.h"
#include "AcDbBlockTable.h"
#include "AcDbDatabaseReactor.h"
#include "AcDbDictionary.h"
#include "AcDbEntity.h"
#include "AcDbInternal.h"
#include "AcDbSymbolTables.h"
#include "AcDbXrecord.h"
#include "AcRxClass.h"
#include "gi.h"

namespace {
// Does its work during static initialization, in the constructor of a file-level object. That
// constructor registers the runtime classes and then hands four callbacks to the drawing layer,
// which holds an id as an untyped pointer: keepId makes a heap copy, getId reads it, releaseId
// deletes it, and describeId looks up the record behind an id.
void* keepId(const AcDbObjectId& id) { return new AcDbObjectId(id); }
void releaseId(void* kept) { delete static_cast<AcDbObjectId*>(kept); }
// The reference leads into the kept copy and ends with releaseId; a null pointer gives the null
// id.
const AcDbObjectId& getId(const void* kept) {
    return kept ? *static_cast<const AcDbObjectId*>(kept) : AcDbObjectId::kNull;
}
bool describeId(const AcDbObjectId& id, AcGiSymbolInfo* info) {
    auto* rec = AcDbSymbolTableRecord::cast(AcDbInternal::peek(id));
    // An id that leads to no symbol table record, such as that of an entity, gives false and
    // leaves info untouched.
    if (rec == nullptr || info == nullptr) return false;
    info->key = static_cast<Adesk::IntDbId>(id.handle().value());
    // Drawing reads the record whether or not a caller holds it open for write.
    AcDbInternal::beginRead(rec);
    info->name = rec->name();
    if (auto* layer = AcDbLayerTableRecord::cast(rec))
        info->color = AcCmColor(layer->color()).entityColor();
    else
        info->color = AcCmEntityColor();
    // Balances beginRead; a return added between the two would leave the record in its read state.
    AcDbInternal::endRead(rec);
    return true;
}

struct DbClasses {
    DbClasses() {
        AcDbDwgFiler::rxInit();
        AcDbMemoryFiler::rxInit();
        AcDbDeepCloneFiler::rxInit();
        AcDbDatabase::rxInit();
        AcDbDatabaseReactor::rxInit();
        // A class added to this list goes after its parent, as AcDbLayerTable comes after
        // AcDbSymbolTable.
        AcDbObject::rxInit();
        AcDbEntity::rxInit();
        AcDbSymbolTable::rxInit();
        AcDbSymbolTableRecord::rxInit();
        AcDbBlockTable::rxInit();
        AcDbBlockTableRecord::rxInit();
        AcDbLayerTable::rxInit();
        AcDbLayerTableRecord::rxInit();
        AcDbLinetypeTable::rxInit();
        AcDbLinetypeTableRecord::rxInit();
        AcDbTextStyleTable::rxInit();
        AcDbTextStyleTableRecord::rxInit();
        AcDbRegAppTable::rxInit();
        AcDbRegAppTableRecord::rxInit();
        AcDbDictionary::rxInit();
        AcDbXrecord::rxInit();
        AcDbObjectContext::rxInit();
        AcDbAnnotationScale::rxInit();
        AcGiIdBridge bridge;
        bridge.keep = &keepId;
        bridge.release = &releaseId;
        bridge.get = &getId;
        bridge.describe = &describeId;
        acgiSetIdBridge(bridge);
    }
} dbClasses;
}  // namespace
