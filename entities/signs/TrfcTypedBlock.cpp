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
    // The block's own position and rotation, which the overlay always takes.
    (void)m_overlay.setPosition(m_blockRef.position());
    // The reference refuses a zero factor: a block without width or height keeps the overlay's
    // previous size rather than a degenerate one.
    (void)m_overlay.setScaleFactors(AcGeScale3d(m_width, m_height, 1.0));
    (void)m_overlay.setRotation(m_blockRef.rotation());
}

void TrfcTypedBlock::setOverlayBlock(AcDbObjectId blockId) {
    assertWriteEnabled();
    // A null symbol (said by the loader) leaves an overlay that draws nothing.
    (void)m_overlay.setBlockTableRecord(blockId);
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
    Acad::ErrorStatus es = PlusExplode(entities, greyMode(), whiteMode(), false);
    if (es == Acad::eOk && m_hasOverlay) es = m_overlay.explode(entities);
    return es;
}

const TrfcRecordPart<TrfcTypedBlock>& TrfcTypedBlock::recordPart() {
    using B = TrfcTypedBlock;
    static const TrfcRecordField<B> fields[] = {
        trfcMember<&B::m_hasOverlay>(L"overlay flag", 1),
        {L"overlay reference, when the flag is set", AcDbFilerItem::kNone, 1,
         [](const B& b, AcDbDwgFiler* f) {
             // The filer keeps the first failure, and the record's writer answers it.
             if (b.m_hasOverlay) (void)b.m_overlay.dwgOutFields(f);
         },
         [](B& b, AcDbDwgFiler* f) {
             if (!b.m_hasOverlay) return Acad::eOk;
             const Acad::ErrorStatus es = b.m_overlay.dwgInFields(f);
             // Filed wherever it stood: it is laid on the block as read.
             if (es == Acad::eOk) b.placeOverlay();
             return es;
         },
         nullptr},
        {L"state", AcDbFilerItem::kUInt16, 1,
         [](const B& b, AcDbDwgFiler* f) { f->writeUInt16(static_cast<Adesk::UInt16>(b.m_type)); },
         [](B& b, AcDbDwgFiler* f) {
             Adesk::UInt16 state = 0;
             const Acad::ErrorStatus es = f->readUInt16(&state);
             if (es == Acad::eOk) b.m_type = static_cast<TRFC_BLOCK_TYPE>(state);
             return es;
         },
         nullptr},
        trfcMember<&B::m_existingScale>(L"existing scale", 1),
        trfcMember<&B::m_plannedScale>(L"planned scale", 1),
    };
    static const TrfcRecordPart<B> part = trfcRecordPart(L"TrfcTypedBlock", fields);
    return part;
}

Acad::ErrorStatus TrfcTypedBlock::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    TrfcBlock::dwgOutFields(filer);
    return trfcWritePart(recordPart(), *this, filer);
}

Acad::ErrorStatus TrfcTypedBlock::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    // A base part that refuses its record ends the read: what follows is not this part.
    const Acad::ErrorStatus es = TrfcBlock::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    return trfcReadPart(recordPart(), *this, filer, &m_versionRead);
}
