// Helpers of the post-pair tests.
#include "PairTestSupport.h"

#include "DocSettings.h"
#include "SettingsKeys.h"

// Builds post pairs for tests in stages: bare placement, then chains of tables and lamps, then
// handing the pair to the drawing. The scale switch changes the document's setting before the
// pair's own, and a failed setting returns before the pair is touched.
void PairTest::switchPairScale(TrfcPostPair& pair, int scale) {
    ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, scale));
    pair.setScale(scale);
}

std::unique_ptr<TrfcPostPair> PairTest::placedPair(const AcGePoint3d& a, const AcGePoint3d& b,
                                                   const AcGePoint3d& track, int type,
                                                   const wchar_t* text1, const wchar_t* text2) {
    auto pair = std::make_unique<TrfcPostPair>();
    pair->setPostBlock(0, defaultPost());
    pair->setPostBlock(1, defaultPost());
    pair->setPointA(a);
    pair->setPointB(b);
    pair->setTrackPoint(track);
    pair->resetAnnotationPoint(0);
    pair->resetAnnotationPoint(1);
    pair->setAnnotationText(0, text1);
    pair->setAnnotationText(1, text2);
    pair->setPairType(type);
    return pair;
}

std::unique_ptr<TrfcPostPair> PairTest::equippedPair(const AcGePoint3d& a, const AcGePoint3d& b,
                                                     const AcGePoint3d& track, int type) {
    std::unique_ptr<TrfcPostPair> pair = placedPair(a, b, track, type, L"P1", L"P2");
    // For a (0, 0), b (10, 0) and track (5, 4), the middle is (5, 0), the tables point (3, 0) and
    // the lamps point (7, 0).
    const AcGePoint3d m = a + (b - a) * 0.5;
    const AcGePoint3d tables = a + (b - a) * 0.3, lamps = a + (b - a) * 0.7;
    TrfcBlockChain* chain = pair->chainAt(pair->addLampChain(track, tables));
    // EXPECT is used because an ASSERT cannot return from a function that has a return value.
    EXPECT_EQ(Acad::eOk, chain->appendBlockUpward(table()));
    EXPECT_EQ(Acad::eOk, chain->appendBlockUpward(
                             table(L"Tilalmi t\u00e1bl\u00e1k\\T02 Meg\u00e1llni tilos.dwg")));
    // Reflecting the track point through the middle puts it across the line from a to b: (5, 4)
    // becomes (5, -4) in the example above.
    chain = pair->chainAt(pair->addLampChain(m + (m - track), lamps));
    EXPECT_EQ(Acad::eOk, chain->appendBlockDownward(lamp()));
    return pair;
}

// The pair gives up ownership here, so the caller keeps only the object id.
AcDbObjectId PairTest::appendPair(std::unique_ptr<TrfcPostPair> pair) {
    return appendEntity(pair.release());
}
