// Lamps: their sizes from the drawing's settings and the lamp's version word in the record.
#include "TrfcLamp.h"

#include "DocSettings.h"
#include "SettingsKeys.h"

// Builds lamps as typed blocks with an existing and a planned size from the drawing's settings,
// and files them. The constructors that take a descriptor end in the private one, which hands both
// sizes to the base. The base fields are filed first and the lamp's part behind them; reading
// keeps that order, because the base read yields the version that tells whether a lamp part
// follows.
ACRX_DXF_DEFINE_MEMBERS_TEXT(TrfcLamp, TrfcTypedBlock, 31, 125, 0, L"TrfcLamp",
                             trfcTypedBlockAppName(L"Traffic Lamp Custom Entity").c_str());

TrfcLamp::Sizes TrfcLamp::sizesFromDrawing() {
    Sizes sizes;
    sizes.planned = getDocLength(DOC_PLANNED_LAMP_D, kUnitWcs);
    sizes.existing = getDocLength(DOC_EXISTING_LAMP_D, kUnitWcs);
    return sizes;
}

TrfcLamp::TrfcLamp() = default;

// The base takes the existing size before the planned one; both are doubles, so a swapped pair
// would still compile.
TrfcLamp::TrfcLamp(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position,
                   double rotation, Sizes sizes)
    : TrfcTypedBlock(descriptor, position, rotation, sizes.existing, sizes.planned) {}

TrfcLamp::TrfcLamp(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position,
                   double rotation)
    : TrfcLamp(descriptor, position, rotation, sizesFromDrawing()) {}

TrfcLamp::TrfcLamp(const S_BLOCK_DESCRIPTOR& descriptor)
    : TrfcLamp(descriptor, AcGePoint3d::kOrigin, 0.0, sizesFromDrawing()) {}

TrfcLamp::~TrfcLamp() = default;

const TrfcRecordPart<TrfcLamp>& TrfcLamp::recordPart() {
    // The version word alone.
    static const TrfcRecordPart<TrfcLamp> part = {L"TrfcLamp", nullptr, 0, kTrfcLampSinceOwnPart};
    return part;
}

Acad::ErrorStatus TrfcLamp::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    TrfcTypedBlock::dwgOutFields(filer);
    return trfcWritePart(recordPart(), *this, filer);
}

Acad::ErrorStatus TrfcLamp::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    const Acad::ErrorStatus es = TrfcTypedBlock::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    // A version 1 record has no lamp part, so reading on would take data that is not the lamp's.
    if (!recordPart().presentAfter(recordVersionRead())) return filer->filerStatus();
    return trfcReadPart(recordPart(), *this, filer);
}
