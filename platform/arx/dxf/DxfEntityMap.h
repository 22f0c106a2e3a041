// Between the standard entity classes of the database and their DXF records, through the unit
// of each kind (entities/, listed in DxfEntityKinds.cpp).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "AcDbEntity.h"
#include "DxfEntities.h"

namespace dxf {

// What the mapping needs of the drawing around an entity.
struct MapContext {
    AcDbDatabase* db = nullptr;
    // Saving: the name of a text style or block record.
    std::function<std::wstring(AcDbObjectId)> nameOf;
    // Reading: the record of a name in the text style or block table (null id when missing).
    std::function<AcDbObjectId(const std::wstring&)> styleNamed, blockNamed;
};

// The record of a standard entity (common part excepted); false for other classes.
bool entityToData(const AcDbEntity* ent, EntityData& e, const MapContext& ctx);
// The attributes of a block reference, in their order (none for other entities).
void attributesOf(const AcDbEntity* ent, std::vector<AcDbObjectId>& ids);
// A new entity of the record's kind (in no database), or null for a kind that has no class.
AcDbEntity* entityFromData(const EntityData& e, const MapContext& ctx);
// Hands a new attribute (in no database) to a block reference of the database, which adds it.
Acad::ErrorStatus appendAttribute(AcDbEntity* reference, AcDbEntity* attribute, AcDbObjectId& id);

}  // namespace dxf
