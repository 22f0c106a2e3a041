// Result-buffer chains (extended data, xrecords) as DXF groups and back; object ids travel as
// the handles of their objects.
#pragma once
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "AdsResbuf.h"
#include "DxfTables.h"

namespace dxf {

// Ids of another database than db become handle 0.
void groupsFromChain(const resbuf* chain, const AcDbDatabase* db, std::vector<GroupValue>& out);
// A new chain (the caller frees it with acutRelRb); handles become ids of db, made for objects
// that are not read yet.
resbuf* chainFromGroups(const std::vector<GroupValue>& groups, AcDbDatabase* db);

}  // namespace dxf
