// MVT and MVTS act on the one object selected before the command: MVT opens its property
// dialog, MVTS switches the per-stripe grips of a crossing. Anything else ends silently.
#include "CKerblinesARXApp.h"
#include "TrfcBlockEnt.h"
#include "TrfcCrossWalk.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"

namespace {
// The one pre-selected object, opened for write; null without exactly one.
AcDbEntity* openTheSelectedObject() {
    AcDbObjectIdArray selected;
    if (acedGetCurrentSelectionSet(selected) != Acad::eOk || selected.length() != 1) return nullptr;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, selected[0], AcDb::kForWrite) != Acad::eOk) return nullptr;
    return entity;
}
}  // namespace

void CKerblinesARXApp::OnTrfcPostSettings() {
    AcDbEntity* entity = openTheSelectedObject();
    if (entity == nullptr) return;
    bool matched = true;
    if (TrfcPost* post = TrfcPost::cast(entity))
        post->editProperties();
    else if (TrfcPostPair* pair = TrfcPostPair::cast(entity))
        pair->editProperties(-1);
    else if (TrfcBlockEnt* marking = TrfcBlockEnt::cast(entity))
        marking->editProperties();
    else if (TrfcCrossWalk* crossing = TrfcCrossWalk::cast(entity))
        crossing->editProperties();
    else
        matched = false;
    if (matched) entity->recordGraphicsModified(true);
    entity->close();
}

void CKerblinesARXApp::OnTrfcCrossWalkSettings() {
    AcDbEntity* entity = openTheSelectedObject();
    if (entity == nullptr) return;
    if (TrfcCrossWalk* crossing = TrfcCrossWalk::cast(entity)) {
        crossing->assertWriteEnabled();
        crossing->setPerStripeGrips(!crossing->perStripeGrips());
        crossing->recordGraphicsModified(true);
    }
    entity->close();
}
