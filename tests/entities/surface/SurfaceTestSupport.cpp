// Helpers of the crossing tests.
#include "SurfaceTestSupport.h"

TrfcCrossWalk* placeCrossing(const CrossingPlan& plan) {
    auto* c = new TrfcCrossWalk();
    c->setOnCyclePath(plan.cyclePath);
    c->setStartPoint(plan.start);
    c->setEndPoint(plan.end);
    c->setAnglePoint(plan.angle);
    // The width point lies plan.width from the start towards the end: (0, 0, 0), (6, 0, 0) and 3
    // give (3, 0, 0). The end must differ from the start.
    c->setWidthPoint(plan.start + (plan.end - plan.start).normal() * plan.width);
    c->setPlacePoint(plan.place);
    c->setState(plan.state);
    c->setInputStep(kCrossWalkPlaced);
    c->computeStripes();
    return c;
}

AcDbObjectId appendCrossing(AcDbDatabase* db, TrfcCrossWalk* crossing) {
    return appendToModelSpace(db, crossing);
}
