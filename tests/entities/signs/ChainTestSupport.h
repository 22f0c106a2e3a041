// Helpers of the block-chain tests: plates of known size, chains built from a short
// description, the places of every block, and a table that counts its live copies.
#pragma once
#include <string>
#include <vector>

#include "SignsTestSupport.h"
#include "TrfcBlockChain.h"
#include "TrfcLamp.h"
#include "TrfcTable.h"

// A table whose constructions and destructions are counted, to show who deletes blocks.
class ProbeTable : public TrfcTable {
public:
    explicit ProbeTable(const S_BLOCK_DESCRIPTOR& d) : TrfcTable(d) { ++s_live; }
    ~ProbeTable() override { --s_live; }
    static int s_live;
};

// Where a block stands: insertion point, top point, rotation, scale factor.
struct Place {
    AcGePoint3d at;
    AcGePoint3d top;
    double rotation;
    double scale;
};
std::vector<Place> placesOf(const TrfcBlockChain& chain);
// "" when every place is within 1e-9, else the first difference.
std::string comparePlaces(const std::vector<Place>& expected, const std::vector<Place>& actual);

class ChainTest : public SignsTest {
protected:
    // A 2 x 2 plate standing on its insertion point (x -1..1, y 0..2), rim in colour 1, with a
    // filled circle (colour 3) inside; the library path names it.
    S_BLOCK_DESCRIPTOR plate(const wchar_t* path = L"T\\Plate.dwg");
    // A table or lamp of the plate in the state (the class's own sizes until a chain takes it).
    TrfcTable* table(TRFC_BLOCK_TYPE state, const wchar_t* path = L"T\\Plate.dwg");
    TrfcLamp* lamp(TRFC_BLOCK_TYPE state);
    // Existing blocks onto the up list from the bottom: a capital letter is a main table and a
    // small one a supplementary plate (the letter is its library path), "*" a lamp. A plate
    // points at the nearest main table above it, or at 0 with none above.
    void stackUp(TrfcBlockChain& chain, const std::wstring& stack);

    AcDbObjectId m_plate;
};
