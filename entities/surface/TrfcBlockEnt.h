// The road marking: a library block painted on the carriageway, standing in the drawing by
// itself, with a planning state; to be removed, the strike-through symbol lies over it.
#pragma once
#include "TrfcBlock.h"

// The planning state of a marking, held in 32 bits (a record may hold any 16-bit value),
// stored as an unsigned 16-bit item.
enum TRFC_BLOCK_ENT_TYPE : Adesk::Int32 {
    kTrfcBlockEntExisting = 0,
    kTrfcBlockEntPlanned = 1,
    kTrfcBlockEntEliminate = 2,
};

// The version from which a record holds the overlay and the state.
constexpr Adesk::UInt32 kTrfcBlockEntSinceState = 6;

class TrfcBlockEnt : public TrfcBlock {
public:
    ACRX_DECLARE_MEMBERS(TrfcBlockEnt);
    TrfcBlockEnt();
    TrfcBlockEnt(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position, double rotation,
                 double scale);
    TrfcBlockEnt(const S_BLOCK_DESCRIPTOR& descriptor, double scale);
    explicit TrfcBlockEnt(const S_BLOCK_DESCRIPTOR& descriptor);
    ~TrfcBlockEnt() override;

    using TrfcBlock::subWorldDraw;
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* draw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    void regen() override;
    bool editProperties() override;

    // The marking's part behind the block's part of its record.
    static const TrfcRecordPart<TrfcBlockEnt>& recordPart();

    virtual void setType(TRFC_BLOCK_ENT_TYPE type);
    // One step of the state-change pass with the module's options (the marking open for write).
    virtual void stateChanges();
    virtual void setOverlayBlock(AcDbObjectId blockId);
    virtual void eraseOverlayBlock();
    // Takes no part in the editor's snapping (its marker is an int): the insertion point in
    // end-point mode.
    virtual Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, int gsSelectionMark,
                                                const AcGePoint3d& pickPoint,
                                                const AcGePoint3d& lastPoint,
                                                const AcGeMatrix3d& viewXform,
                                                AcGePoint3dArray& snapPoints,
                                                AcDbIntArray& geomIds) const;

    // Another library block in place of this one, keeping position, rotation, scale and state.
    void setBlock(const S_BLOCK_DESCRIPTOR& descriptor);

    TRFC_BLOCK_ENT_TYPE type() const { return m_type; }
    bool hasOverlay() const { return m_hasOverlay; }
    const AcDbBlockReference& overlayReference() const { return m_overlay; }

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entities) const override;

private:
    // Drawn in the other-colour mode unless planned.
    bool otherColourMode() const { return m_type != kTrfcBlockEntPlanned; }
    // Lays the overlay on the block by its shape: wide, tall or ordinary.
    void placeOverlay();

    AcDbBlockReference m_overlay;
    bool m_hasOverlay = false;
    TRFC_BLOCK_ENT_TYPE m_type = kTrfcBlockEntExisting;
};
