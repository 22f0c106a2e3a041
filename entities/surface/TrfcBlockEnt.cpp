// The road marking: its state and overlay, the drawing in the other-colour mode, its record,
// the state-change step and the property editing on a copy.
#include "TrfcBlockEnt.h"

#include "AppUtils.h"
#include "BlockLoader.h"
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "PropertyDialogs.h"
#include "SettingsKeys.h"
#include "TrfcStateChangeData.h"

ACRX_DXF_DEFINE_MEMBERS_TEXT(TrfcBlockEnt, TrfcBlock, 31, 125, 0, L"Morvane Blokk",
                             trfcTypedBlockAppName(L"Traffic Block Custom Entity").c_str());

namespace {
// Wider than this ratio of width to height the overlay is laid on twice the height; narrower
// than its inverse, on twice the width.
constexpr double kWideRatio = 2.0;
constexpr double kTallRatio = 0.5;
}  // namespace

// The drawing's default state without its overlay: the state list, the block chooser, the
// import and the state change lay it when they set the state again. The overlay symbol is not
// looked up here, so that a marking read from a file loads nothing while it is built.
TrfcBlockEnt::TrfcBlockEnt()
    : m_type(static_cast<TRFC_BLOCK_ENT_TYPE>(getDocInt(DOC_BLOCK_ENT_DEFAULT_TYPE))) {
    m_uniqueScale = 1.0;
}

TrfcBlockEnt::TrfcBlockEnt(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position,
                           double rotation, double scale)
    : TrfcBlock(descriptor, position, rotation, scale),
      m_type(static_cast<TRFC_BLOCK_ENT_TYPE>(getDocInt(DOC_BLOCK_ENT_DEFAULT_TYPE))) {
    m_uniqueScale = 1.0;
}

TrfcBlockEnt::TrfcBlockEnt(const S_BLOCK_DESCRIPTOR& descriptor, double scale)
    : TrfcBlockEnt(descriptor, AcGePoint3d::kOrigin, 0.0, scale) {}

TrfcBlockEnt::TrfcBlockEnt(const S_BLOCK_DESCRIPTOR& descriptor)
    : TrfcBlockEnt(descriptor, AcGePoint3d::kOrigin, 0.0, 1.0) {}

TrfcBlockEnt::~TrfcBlockEnt() = default;

void TrfcBlockEnt::setType(TRFC_BLOCK_ENT_TYPE type) {
    assertWriteEnabled();
    if (type == kTrfcBlockEntExisting || type == kTrfcBlockEntPlanned)
        eraseOverlayBlock();
    else if (type == kTrfcBlockEntEliminate)
        setOverlayBlock(getSystemBlock(kSystemTableEliminate));
    m_type = type;
}

void TrfcBlockEnt::placeOverlay() {
    // A block without height has no ratio: it is laid on as an ordinary one (and the reference
    // refuses a zero factor, keeping the overlay's previous size).
    const double ratio = m_height > 0.0 ? m_width / m_height : 1.0;
    AcGePoint3d at = m_topPoint;
    AcGeScale3d factors(m_width, m_height, 1.0);
    if (ratio > kWideRatio) {
        factors = AcGeScale3d(2.0 * m_height, m_height, 1.0);
    } else if (ratio < kTallRatio) {
        AcGeVector3d up = m_upVector;
        if (!up.isZeroLength()) up.normalize();
        at = m_topPoint - up * (m_height / 2.0 - m_width);
        factors = AcGeScale3d(m_width, 2.0 * m_width, 1.0);
    }
    // Placed from the marking's own measures; a zero size keeps the overlay's previous one.
    (void)m_overlay.setPosition(at);
    (void)m_overlay.setScaleFactors(factors);
    (void)m_overlay.setRotation(m_blockRef.rotation());
}

void TrfcBlockEnt::setOverlayBlock(AcDbObjectId blockId) {
    assertWriteEnabled();
    // A null symbol (said by the loader) leaves an overlay that draws nothing.
    (void)m_overlay.setBlockTableRecord(blockId);
    placeOverlay();
    m_hasOverlay = true;
}

void TrfcBlockEnt::eraseOverlayBlock() {
    assertWriteEnabled();
    m_hasOverlay = false;
}

void TrfcBlockEnt::regen() {
    TrfcBlock::regen();
    if (m_hasOverlay) placeOverlay();
}

void TrfcBlockEnt::setBlock(const S_BLOCK_DESCRIPTOR& descriptor) {
    assertWriteEnabled();
    const AcGePoint3d at = position();
    const double angle = rotation();
    const double scale = scaleFactor();
    const TRFC_BLOCK_ENT_TYPE state = m_type;
    init(descriptor, at, angle, scale);
    setType(state);
}

void TrfcBlockEnt::stateChanges() {
    assertWriteEnabled();
    const TrfcStateChangeData& options = stateChangeOptions();
    if (m_type == kTrfcBlockEntPlanned && options.markingPlannedToExisting) {
        setType(kTrfcBlockEntExisting);
    } else if (m_type == kTrfcBlockEntExisting && options.markingExistingToRemoved) {
        setType(kTrfcBlockEntEliminate);
    } else if (m_type == kTrfcBlockEntEliminate && options.markingRemovedToErased) {
        if (!options.confirmDelete) {
            eraseOrSay(this);
            return;
        }
        if (confirmErase(this, L"Biztosan t\u00f6r\u00f6lni akarja a kiemelt burkolati jelet?"))
            eraseOrSay(this);
    }
}

bool TrfcBlockEnt::editProperties() {
    assertWriteEnabled();
    return editPropertiesOnCopy(this, 0);
}

Adesk::Boolean TrfcBlockEnt::subWorldDraw(AcGiWorldDraw* draw) {
    assertReadEnabled();
    TrfcBlock::subWorldDraw(draw, false, false, otherColourMode());
    if (m_hasOverlay) {
        saveTraits(draw);
        draw->geometry().draw(&m_overlay);
        restoreTraits(draw);
    }
    return Adesk::kTrue;
}

Acad::ErrorStatus TrfcBlockEnt::subExplode(AcDbVoidPtrArray& entities) const {
    assertReadEnabled();
    Acad::ErrorStatus es = PlusExplode(entities, false, false, otherColourMode());
    if (es == Acad::eOk && m_hasOverlay) es = m_overlay.explode(entities);
    return es;
}

Acad::ErrorStatus TrfcBlockEnt::subTransformBy(const AcGeMatrix3d& xform) {
    const Acad::ErrorStatus es = PlusTransformBy(xform);
    // A transform the block refuses leaves the overlay where it lies on it.
    if (es == Acad::eOk && m_hasOverlay) return m_overlay.transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus TrfcBlockEnt::subGetOsnapPoints(AcDb::OsnapMode mode, int, const AcGePoint3d&,
                                                  const AcGePoint3d&, const AcGeMatrix3d&,
                                                  AcGePoint3dArray& snapPoints,
                                                  AcDbIntArray&) const {
    assertReadEnabled();
    if (mode == AcDb::kOsModeEnd) snapPoints.append(position());
    return Acad::eOk;
}

const TrfcRecordPart<TrfcBlockEnt>& TrfcBlockEnt::recordPart() {
    using B = TrfcBlockEnt;
    static const TrfcRecordField<B> fields[] = {
        trfcMember<&B::m_hasOverlay>(L"overlay flag", kTrfcBlockEntSinceState),
        {L"overlay reference, when the flag is set", AcDbFilerItem::kNone, kTrfcBlockEntSinceState,
         [](const B& b, AcDbDwgFiler* f) {
             // The filer keeps the first failure, and the record's writer answers it.
             if (b.m_hasOverlay) (void)b.m_overlay.dwgOutFields(f);
         },
         [](B& b, AcDbDwgFiler* f) {
             if (!b.m_hasOverlay) return Acad::eOk;
             const Acad::ErrorStatus es = b.m_overlay.dwgInFields(f);
             // Laid on the block as read, its symbol kept.
             if (es == Acad::eOk) b.placeOverlay();
             return es;
         },
         nullptr},
        {L"state", AcDbFilerItem::kUInt16, kTrfcBlockEntSinceState,
         [](const B& b, AcDbDwgFiler* f) { f->writeUInt16(static_cast<Adesk::UInt16>(b.m_type)); },
         [](B& b, AcDbDwgFiler* f) {
             Adesk::UInt16 state = 0;
             const Acad::ErrorStatus es = f->readUInt16(&state);
             if (es == Acad::eOk) b.m_type = static_cast<TRFC_BLOCK_ENT_TYPE>(state);
             return es;
         },
         nullptr},
    };
    static const TrfcRecordPart<B> part = trfcRecordPart(L"TrfcBlockEnt", fields);
    return part;
}

Acad::ErrorStatus TrfcBlockEnt::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es == Acad::eOk) es = TrfcBlock::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    return trfcWritePart(recordPart(), *this, filer);
}

Acad::ErrorStatus TrfcBlockEnt::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    // A part that refuses its record ends the read: what follows is not the next part.
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    es = TrfcBlock::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    return trfcReadPart(recordPart(), *this, filer);
}
