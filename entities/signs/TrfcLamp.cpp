// Lamps: their sizes from the drawing's settings and the lamp's version word in the record.
#include "TrfcLamp.h"

#include "DocSettings.h"
#include "SettingsKeys.h"

ACRX_DXF_DEFINE_MEMBERS_TEXT(TrfcLamp, TrfcTypedBlock, 31, 125, 0, L"TrfcLamp",
                             trfcTypedBlockAppName(L"Traffic Lamp Custom Entity").c_str());

TrfcLamp::Sizes TrfcLamp::sizesFromDrawing() {
    Sizes sizes;
    sizes.planned = getDocLength(DOC_PLANNED_LAMP_D, kUnitWcs);
    sizes.existing = getDocLength(DOC_EXISTING_LAMP_D, kUnitWcs);
    return sizes;
}

TrfcLamp::TrfcLamp() = default;

TrfcLamp::TrfcLamp(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position,
                   double rotation, Sizes sizes)
    : TrfcTypedBlock(descriptor, position, rotation, sizes.existing, sizes.planned) {}

TrfcLamp::TrfcLamp(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position,
                   double rotation)
    : TrfcLamp(descriptor, position, rotation, sizesFromDrawing()) {}

TrfcLamp::TrfcLamp(const S_BLOCK_DESCRIPTOR& descriptor)
    : TrfcLamp(descriptor, AcGePoint3d::kOrigin, 0.0, sizesFromDrawing()) {}

TrfcLamp::~TrfcLamp() = default;

Acad::ErrorStatus TrfcLamp::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    TrfcTypedBlock::dwgOutFields(filer);
    filer->writeUInt32(kTrfcRecordVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus TrfcLamp::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    const Acad::ErrorStatus es = TrfcTypedBlock::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    if (recordVersionRead() >= kTrfcLampSinceOwnPart) {
        Adesk::UInt32 version = 0;
        filer->readUInt32(&version);
        if (version > kTrfcRecordVersion) return Acad::eMakeMeProxy;
    }
    return filer->filerStatus();
}
