// The placement of a new sign post by three drags: base point A, direction point B and tables
// point D, the post redrawn at every sample; then the tables page of its dialog decides.
#pragma once
#include "StdAfx.h"

class TrfcPost;

class TrfcPostJig : public AcEdJig {
public:
    TrfcPostJig();
    ~TrfcPostJig() override;
    TrfcPostJig(const TrfcPostJig&) = delete;
    TrfcPostJig& operator=(const TrfcPostJig&) = delete;

    DragStatus sampler() override;
    Adesk::Boolean update() override;
    AcDbEntity* entity() const override;
    AcDbDimDataPtrArray* dimData(const double dimScale) override;
    Acad::ErrorStatus setDimValue(const AcDbDimData* dimData, const double dimValue) override;
    Adesk::Boolean updateDimData() override;

    // Runs the three drags and the tables dialog; the post is appended (input step 5) only
    // when the dialog is confirmed. kNormal after the third point, the status of a drag that
    // ended early, kCancel when the default post symbol cannot be inserted.
    DragStatus doIt(TrfcPost* post);

    int stage() const { return m_stage; }

private:
    int m_stage = 0;
    AcDbDimDataPtrArray m_dimData;
    AcGePoint3d m_ptA;
    AcGePoint3d m_ptB;
    AcGePoint3d m_ptD;
    TrfcPost* m_post = nullptr;
    // The first sample of a stage always reaches the post.
    bool m_stageSampled = false;
};
