// Helpers of the crossing tests.
#include "SurfaceTestSupport.h"

TrfcCrossWalk* placeCrossing(const CrossingPlan& plan) {
    auto* c = new TrfcCrossWalk();
    c->setOnCyclePath(plan.cyclePath);
    c->setStartPoint(plan.start);
    c->setEndPoint(plan.end);
    c->setAnglePoint(plan.angle);
    c->setWidthPoint(plan.start + (plan.end - plan.start).normal() * plan.width);
    c->setPlacePoint(plan.place);
    c->setState(plan.state);
    c->setInputStep(kCrossWalkPlaced);
    c->computeStripes();
    return c;
}

AcDbObjectId appendCrossing(AcDbDatabase* db, TrfcCrossWalk* crossing) {
    AcDbBlockTableRecord* ms = nullptr;
    AcDbObjectId id;
    EXPECT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite));
    EXPECT_EQ(Acad::eOk, ms->appendAcDbEntity(id, crossing));
    ms->close();
    crossing->close();
    return id;
}
