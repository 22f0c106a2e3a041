// The placement of a new crossing by five drags: start point, end point, angle point, width
// (a distance from the start point) and the place where the first stripe begins.
#pragma once
#include "StdAfx.h"

class TrfcCrossWalk;

class TrfcCrossWalkJig : public AcEdJig {
public:
    TrfcCrossWalkJig();
    ~TrfcCrossWalkJig() override;
    TrfcCrossWalkJig(const TrfcCrossWalkJig&) = delete;
    TrfcCrossWalkJig& operator=(const TrfcCrossWalkJig&) = delete;

    DragStatus sampler() override;
    Adesk::Boolean update() override;
    AcDbEntity* entity() const override;
    AcDbDimDataPtrArray* dimData(const double dimScale) override;
    Acad::ErrorStatus setDimValue(const AcDbDimData* dimData, const double dimValue) override;
    Adesk::Boolean updateDimData() override;

    // Runs the five drags on the crossing and appends it after the fifth; the status of the
    // drag that ended the placement otherwise (the crossing then stays unappended).
    DragStatus doIt(TrfcCrossWalk* crossing);

    int stage() const { return m_stage; }

private:
    AcGePoint3d* stagePoint();

    int m_stage = 0;
    AcDbDimDataPtrArray m_dimData;
    AcGePoint3d m_start;
    AcGePoint3d m_end;
    AcGePoint3d m_angle;
    AcGePoint3d m_width;
    AcGePoint3d m_place;
    TrfcCrossWalk* m_crossing = nullptr;
    // The first sample of a stage always reaches the crossing.
    bool m_stageSampled = false;
};
