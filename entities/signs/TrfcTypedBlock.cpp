// Typed blocks: the state's scale factor and overlay symbol, the drawing in the grey and white
// modes that the drawing's settings ask for, and the typed-block part of the record.
#include "TrfcTypedBlock.h"

#include "BlockLoader.h"
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "SettingsKeys.h"

ACRX_DXF_DEFINE_MEMBERS_TEXT(TrfcTypedBlock, TrfcBlock, 31, 125, 0, L"TrfcTypedBlock",
                             trfcTypedBlockAppName(L"Traffic Post Table Custom Entity").c_str());

TrfcTypedBlock::TrfcTypedBlock() = default;

TrfcTypedBlock::TrfcTypedBlock(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position,
                               double rotation, double existingScale, double plannedScale)
    : TrfcBlock(descriptor, position, rotation, existingScale),
      m_existingScale(existingScale),
      m_plannedScale(plannedScale),
      m_type(static_cast<TRFC_BLOCK_TYPE>(getDocInt(DOC_BLOCK_DEFAULT_TYPE))) {
    m_uniqueScale = 1.0;
}

TrfcTypedBlock::TrfcTypedBlock(const S_BLOCK_DESCRIPTOR& descriptor, double existingScale,
                               double plannedScale)
    : TrfcTypedBlock(descriptor, AcGePoint3d::kOrigin, 0.0, existingScale, plannedScale) {}

TrfcTypedBlock::~TrfcTypedBlock() = default;

void TrfcTypedBlock::setScales(double existingScale, double plannedScale) {
    assertWriteEnabled();
    m_existingScale = existingScale;
    m_plannedScale = plannedScale;
}

void TrfcTypedBlock::setType(TRFC_BLOCK_TYPE type) {
    assertWriteEnabled();
    switch (type) {
        case kTrfcBlockExisting:
            setScaleFactor(m_existingScale);
            eraseOverlayBlock();
            break;
        case kTrfcBlockPlanned:
            setScaleFactor(m_plannedScale);
            eraseOverlayBlock();
            break;
        case kTrfcBlockEliminate:
        case kTrfcBlockCovered:
            setScaleFactor(m_existingScale);
            if (!(m_type == type && m_hasOverlay)) {
                eraseOverlayBlock();
                setOverlayBlock(getSystemBlock(type == kTrfcBlockEliminate ? kSystemTableEliminate
                                                                           : kSystemTableCovered));
            }
            break;
    }
    m_type = type;
}

void TrfcTypedBlock::placeOverlay() {
    m_overlay.setPosition(m_blockRef.position());
    // The reference refuses a zero factor: a block without width or height keeps the overlay's
    // previous size rather than a degenerate one.
    m_overlay.setScaleFactors(AcGeScale3d(m_width, m_height, 1.0));
    m_overlay.setRotation(m_blockRef.rotation());
}

void TrfcTypedBlock::setOverlayBlock(AcDbObjectId blockId) {
    assertWriteEnabled();
    m_overlay.setBlockTableRecord(blockId);
    placeOverlay();
    m_hasOverlay = true;
}

void TrfcTypedBlock::eraseOverlayBlock() {
    assertWriteEnabled();
    m_hasOverlay = false;
}

void TrfcTypedBlock::regen() {
    TrfcBlock::regen();
    if (m_hasOverlay) placeOverlay();
}

bool TrfcTypedBlock::greyMode() const {
    return getDocInt(DOC_USE_GRAYSCALE_TABLES) != 0 && getDocInt(DOC_USE_OTHER_COLOR_TABLES) != 0 &&
           (m_type == kTrfcBlockExisting || m_type == kTrfcBlockEliminate);
}

bool TrfcTypedBlock::whiteMode() const {
    return getDocInt(DOC_USE_WHITESCALE_TABLES) != 0 &&
           getDocInt(DOC_USE_OTHER_COLOR_TABLES) != 0 &&
           (m_type == kTrfcBlockExisting || m_type == kTrfcBlockEliminate);
}

Adesk::Boolean TrfcTypedBlock::subWorldDraw(AcGiWorldDraw* draw) {
    assertReadEnabled();
    TrfcBlock::subWorldDraw(draw, greyMode(), whiteMode(), false);
    if (m_hasOverlay) {
        saveTraits(draw);
        draw->geometry().draw(&m_overlay);
        restoreTraits(draw);
    }
    return Adesk::kTrue;
}

Acad::ErrorStatus TrfcTypedBlock::subExplode(AcDbVoidPtrArray& entities) const {
    assertReadEnabled();
    PlusExplode(entities, greyMode(), whiteMode(), false);
    if (m_hasOverlay) m_overlay.explode(entities);
    return Acad::eOk;
}

Acad::ErrorStatus TrfcTypedBlock::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    TrfcBlock::dwgOutFields(filer);
    filer->writeUInt32(kTrfcRecordVersion);
    filer->writeBool(m_hasOverlay);
    if (m_hasOverlay) m_overlay.dwgOutFields(filer);
    filer->writeUInt16(static_cast<Adesk::UInt16>(m_type));
    filer->writeDouble(m_existingScale);
    filer->writeDouble(m_plannedScale);
    return filer->filerStatus();
}

Acad::ErrorStatus TrfcTypedBlock::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    // A base part that refuses its record ends the read: what follows is not this part.
    Acad::ErrorStatus es = TrfcBlock::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::UInt32 version = 0;
    filer->readUInt32(&version);
    m_versionRead = version;
    if (version > kTrfcRecordVersion) return Acad::eMakeMeProxy;
    if (filer->filerStatus() != Acad::eOk || version == 0) return filer->filerStatus();

    bool hasOverlay = false;
    filer->readBool(&hasOverlay);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_hasOverlay = hasOverlay;
    if (m_hasOverlay) {
        es = m_overlay.dwgInFields(filer);
        if (es != Acad::eOk) return es;
        placeOverlay();
    }
    Adesk::UInt16 state = 0;
    if (filer->readUInt16(&state) == Acad::eOk) m_type = static_cast<TRFC_BLOCK_TYPE>(state);
    filer->readDouble(&m_existingScale);
    filer->readDouble(&m_plannedScale);
    return filer->filerStatus();
}
