// Helpers of the block-chain tests.
#include "ChainTestSupport.h"

#include <cmath>
#include <sstream>

// Builds block chains from a one-string description and turns their geometry into text a test can
// check. Tables and lamps draw on one plate block, which is made on first use and kept in the
// fixture. Reading a chain yields a list of plain values, so a list taken before an operation can
// be compared with one taken after it.
int ProbeTable::s_live = 0;

std::vector<Place> placesOf(const TrfcBlockChain& chain) {
    std::vector<Place> places;
    for (int i = 0; i < chain.size(); ++i) {
        const TrfcBlock* b = chain.getAt(i);
        places.push_back({b->position(), b->topPoint(), b->rotation(), b->scaleFactor()});
    }
    return places;
}

// Stops at the first block that differs; an empty result means the lists match within the
// tolerance.
std::string comparePlaces(const std::vector<Place>& expected, const std::vector<Place>& actual) {
    auto samePoint = [](const AcGePoint3d& a, const AcGePoint3d& b) {
        return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9 &&
               std::fabs(a.z - b.z) < 1e-9;
    };
    // Angles are compared modulo a full turn: 3π/2 and -π/2 differ by 2π, whose remainder is 0, so
    // they count as equal.
    auto turn = [](double a, double b) {
        const double d = std::remainder(a - b, 2 * 3.14159265358979323846);
        return std::fabs(d) < 1e-9;
    };
    std::ostringstream s;
    // The lengths must agree first, because the loop indexes both lists by the length of the
    // expected one.
    if (expected.size() != actual.size()) {
        s << "expected " << expected.size() << " blocks, got " << actual.size();
        return s.str();
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        const Place& e = expected[i];
        const Place& a = actual[i];
        if (samePoint(e.at, a.at) && samePoint(e.top, a.top) && turn(e.rotation, a.rotation) &&
            std::fabs(e.scale - a.scale) < 1e-9)
            continue;
        s << "block " << i << ": expected at (" << e.at.x << ", " << e.at.y << ") top (" << e.top.x
          << ", " << e.top.y << ") turned " << e.rotation << " scale " << e.scale << ", got at ("
          << a.at.x << ", " << a.at.y << ") top (" << a.top.x << ", " << a.top.y << ") turned "
          << a.rotation << " scale " << a.scale;
        return s.str();
    }
    return "";
}

S_BLOCK_DESCRIPTOR ChainTest::plate(const wchar_t* path) {
    // Later calls reuse the block whatever path they pass; only the path in the descriptor
    // changes.
    if (m_plate.isNull()) {
        auto* rim = new AcDbPolyline();
        EXPECT_EQ(Acad::eOk, rim->addVertexAt(0, AcGePoint2d(-1, 0)));
        EXPECT_EQ(Acad::eOk, rim->addVertexAt(1, AcGePoint2d(1, 0)));
        EXPECT_EQ(Acad::eOk, rim->addVertexAt(2, AcGePoint2d(1, 2)));
        EXPECT_EQ(Acad::eOk, rim->addVertexAt(3, AcGePoint2d(-1, 2)));
        rim->setClosed(true);
        rim->setColorIndex(1);
        auto* dot = new AcDbCircle(AcGePoint3d(0, 1, 0), AcGeVector3d::kZAxis, 0.5);
        dot->setColorIndex(3);
        m_plate = makeBlock(L"PLATE", {rim, dot});
    }
    return descriptorOf(m_plate, path);
}

TrfcTable* ChainTest::table(TRFC_BLOCK_TYPE state, const wchar_t* path) {
    auto* t = new TrfcTable(plate(path));
    t->setType(state);
    return t;
}

TrfcLamp* ChainTest::lamp(TRFC_BLOCK_TYPE state) {
    auto* l = new TrfcLamp(plate(L"L\\Lamp.dwg"));
    l->setType(state);
    return l;
}

// The string is read from the bottom block up, so a character's position is the block's index if
// the up list starts out empty.
void ChainTest::stackUp(TrfcBlockChain& chain, const std::wstring& stack) {
    for (size_t i = 0; i < stack.size(); ++i) {
        if (stack[i] == L'*') {
            chain.appendBlockUpward(lamp(kTrfcBlockExisting));
            continue;
        }
        const wchar_t path[2] = {stack[i], 0};
        TrfcTable* t = table(kTrfcBlockExisting, path);
        if (iswlower(stack[i])) {
            // Lamps and other small letters are skipped but still counted: in "a*B" the plate at 0
            // gets index 2. With no capital above, it gets 0, which cannot be mistaken for a main
            // table above it.
            size_t main = i + 1;
            while (main < stack.size() && !iswupper(stack[main])) ++main;
            t->setComplementaryIndex(static_cast<Adesk::Int16>(main < stack.size() ? main : 0));
        }
        chain.appendBlockUpward(t);
    }
}
