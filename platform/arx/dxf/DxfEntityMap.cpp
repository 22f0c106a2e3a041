// Standard entities and their DXF records.
#include "DxfEntityMap.h"

namespace dxf {

bool entityToData(const AcDbEntity*, EntityData&, const MapContext&) { return false; }
void attributesOf(const AcDbEntity*, std::vector<AcDbObjectId>&) {}
AcDbEntity* entityFromData(const EntityData&, const MapContext&) { return nullptr; }
Acad::ErrorStatus appendAttribute(AcDbEntity*, AcDbEntity*) { return Acad::eNotImplementedYet; }

}  // namespace dxf
