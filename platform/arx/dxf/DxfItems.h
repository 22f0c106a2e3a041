// The typed filed items of custom objects in DXF: each item type has a group code of its own,
// so a record reads back into exactly the items that were written, types included.
#pragma once
#include <vector>

#include "AcDbDwgFiler.h"
#include "DxfDocument.h"
#include "DxfWriter.h"

namespace dxf {

// Writes the items; ids become the handles of their objects (0 for a null id or an object of
// another database).
void writeItems(Writer& w, const std::vector<AcDbFilerItem>& items, const AcDbDatabase* db);

// Reads items from pairs [begin, end) of a record; ids are left null with the handle in
// `integer`, for the caller to resolve once every object of the file exists. Stops with
// eInvalidDxfCode at a pair that starts no item or an item that is cut short.
Acad::ErrorStatus parseItems(const Document& doc, size_t begin, size_t end,
                             std::vector<AcDbFilerItem>& items, Error& err);
// The same checks without the items (no texts decoded, no bytes kept).
Acad::ErrorStatus checkItems(const Document& doc, size_t begin, size_t end, Error& err);

}  // namespace dxf
