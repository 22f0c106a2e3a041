// The planning state of a pedestrian crossing, filed as its own field of the crossing's record.
#pragma once
#include "StdAfx.h"

// Crossing states as stored (the value 3 of typed blocks does not occur here).
enum TrfcCrossWalkState : Adesk::UInt32 {
    kCrossWalkExisting = 0,
    kCrossWalkPlanned = 1,
    kCrossWalkRemoved = 2,
};

class TrfcCrossWalkData {
public:
    TrfcCrossWalkData() = default;
    virtual ~TrfcCrossWalkData() = default;

    // One unsigned 16-bit item; the filer's status.
    virtual Acad::ErrorStatus dwgOutData(AcDbDwgFiler* filer) const;
    virtual Acad::ErrorStatus dwgInData(AcDbDwgFiler* filer);

    Adesk::UInt32 m_state = kCrossWalkExisting;
};
