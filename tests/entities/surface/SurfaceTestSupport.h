// Helpers of the crossing tests: a crossing placed through its setters as the jig places it.
#pragma once
#include "SignsTestSupport.h"
#include "TrfcCrossWalk.h"

struct CrossingPlan {
    AcGePoint3d start{0, 0, 0};
    AcGePoint3d end{6, 0, 0};
    AcGePoint3d angle{0, 3, 0};
    double width = 3.0;
    AcGePoint3d place{0, 0, 0};
    bool cyclePath = false;
    Adesk::UInt32 state = kCrossWalkExisting;
};

// A new crossing through the five setters, the state set, input step 6; in no database.
TrfcCrossWalk* placeCrossing(const CrossingPlan& plan);
// Appended to the model space of the working drawing and closed; its id.
AcDbObjectId appendCrossing(AcDbDatabase* db, TrfcCrossWalk* crossing);
// The stripe count of the crossing's last layout.
inline int stripeCount(const TrfcCrossWalk& c) { return c.stripeCorners().length() / 4; }
