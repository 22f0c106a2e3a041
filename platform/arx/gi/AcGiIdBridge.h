// How the world drawing keeps and describes object ids (layers, linetypes) without depending on
// the database: the database registers these functions when it loads.
#pragma once
#include <string>

#include "AcCmEntityColor.h"
#include "AdeskTypes.h"

class AcDbObjectId;

// What a drawing needs to know of a layer or linetype record.
struct AcGiSymbolInfo {
    Adesk::IntDbId key = 0;  // stable while the drawing is open (its handle)
    std::wstring name;
    AcCmEntityColor color;  // a layer's colour; by layer for a linetype
};

struct AcGiIdBridge {
    // A heap copy of the id; freed with release.
    void* (*keep)(const AcDbObjectId& id) = nullptr;
    void (*release)(void* kept) = nullptr;
    // The kept id; the null id for a null pointer.
    const AcDbObjectId& (*get)(const void* kept) = nullptr;
    // false for a null or stale id.
    bool (*describe)(const AcDbObjectId& id, AcGiSymbolInfo* info) = nullptr;
};

// Registers the bridge (copied); a bridge without every function is refused (false).
bool acgiSetIdBridge(const AcGiIdBridge& bridge);
// The registered bridge, or null before the database registers one.
const AcGiIdBridge* acgiIdBridge();
// Forgets the registered bridge (tests that stand in for the database).
void acgiResetIdBridge();
