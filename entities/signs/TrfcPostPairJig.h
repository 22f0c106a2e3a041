// The placement of a new post pair by three drags: post 1, post 2 and the road direction, each
// sample going into the pair at once; the pair is appended after the third.
#pragma once
#include "StdAfx.h"

class TrfcPostPair;

class TrfcPostPairJig : public AcEdJig {
public:
    TrfcPostPairJig();
    ~TrfcPostPairJig() override;
    TrfcPostPairJig(const TrfcPostPairJig&) = delete;
    TrfcPostPairJig& operator=(const TrfcPostPairJig&) = delete;

    DragStatus sampler() override;
    Adesk::Boolean update() override;
    AcDbEntity* entity() const override;
    AcDbDimDataPtrArray* dimData(const double dimScale) override;
    Acad::ErrorStatus setDimValue(const AcDbDimData* dimData, const double dimValue) override;
    Adesk::Boolean updateDimData() override;

    // Gives both posts the default post symbol, runs the three drags and appends the pair; the
    // status of the drag that ended the placement otherwise, kCancel for a post symbol with a
    // multi-line attribute (the pair then stays unappended).
    DragStatus doIt(TrfcPostPair* pair);

    int stage() const { return m_stage; }

private:
    AcGePoint3d* stagePoint();

    int m_stage = 0;
    AcDbDimDataPtrArray m_dimData;
    AcGePoint3d m_ptA;
    AcGePoint3d m_ptB;
    AcGePoint3d m_trackPoint;
    TrfcPostPair* m_pair = nullptr;
    // The first sample of a stage always reaches the pair.
    bool m_stageSampled = false;
};
