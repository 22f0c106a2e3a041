// The placement of a new road marking: its insertion point, then its rotation (the direction
// of its up vector), then its property dialog; confirmed, it joins the current space.
#pragma once
#include "StdAfx.h"

class TrfcBlockEnt;

// The rotation given to the previous marking; Enter at the rotation prompt reuses it.
double trfcBlockJigLastRotation();

class TrfcBlockJig : public AcEdJig {
public:
    TrfcBlockJig();
    ~TrfcBlockJig() override;
    TrfcBlockJig(const TrfcBlockJig&) = delete;
    TrfcBlockJig& operator=(const TrfcBlockJig&) = delete;

    DragStatus sampler() override;
    Adesk::Boolean update() override;
    AcDbEntity* entity() const override;

    // The marking on the placeholder symbol, the two drags and the dialog; appended when the
    // dialog is confirmed (its id tells). kNormal after both drags, the status of a drag that
    // ended early, kCancel for a placeholder with a multi-line attribute.
    DragStatus doIt(TrfcBlockEnt* marking);

    int stage() const { return m_stage; }

private:
    TrfcBlockEnt* m_marking = nullptr;
    AcGePoint3d m_insertionPoint;
    double m_angle = 0.0;
    int m_stage = 0;
    // The first sample of a stage always reaches the marking.
    bool m_stageSampled = false;
};
