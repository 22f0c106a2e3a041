// Helpers of the post-pair tests: the sign-post drawing (1 : 1000, base circle radius 1,
// annotation 21 from its post), pairs placed as the jig places them, and tables and lamps.
#pragma once
#include <memory>

#include "PostTestSupport.h"
#include "TrfcPostPair.h"

class PairTest : public PostTest {
protected:
    void switchPairScale(TrfcPostPair& pair, int scale);
    // A pair placed point by point with the example library's default post at both ends, the
    // annotation points reset and the texts given.
    std::unique_ptr<TrfcPostPair> placedPair(const AcGePoint3d& a, const AcGePoint3d& b,
                                             const AcGePoint3d& track, int type,
                                             const wchar_t* text1 = L"",
                                             const wchar_t* text2 = L"");
    // The same with a chain of two tables on the track's side and a lamp chain on the other.
    std::unique_ptr<TrfcPostPair> equippedPair(const AcGePoint3d& a, const AcGePoint3d& b,
                                               const AcGePoint3d& track, int type);
    AcDbObjectId appendPair(std::unique_ptr<TrfcPostPair> pair);
};
