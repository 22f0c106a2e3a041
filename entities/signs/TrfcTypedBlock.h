// A library block with a planning state: its scale factor follows the state, and in the states
// to be removed and covered a system symbol lies over it. The base of sign tables and lamps.
#pragma once
#include "TrfcBlock.h"

// The planning state of a typed block, held in 32 bits (a record may hold any 16-bit value),
// stored as an unsigned 16-bit item.
enum TRFC_BLOCK_TYPE : Adesk::Int32 {
    kTrfcBlockExisting = 0,
    kTrfcBlockPlanned = 1,
    kTrfcBlockEliminate = 2,
    kTrfcBlockCovered = 3,
};

class TrfcTypedBlock : public TrfcBlock {
public:
    ACRX_DECLARE_MEMBERS(TrfcTypedBlock);
    TrfcTypedBlock();
    TrfcTypedBlock(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position,
                   double rotation, double existingScale, double plannedScale);
    TrfcTypedBlock(const S_BLOCK_DESCRIPTOR& descriptor, double existingScale, double plannedScale);
    ~TrfcTypedBlock() override;

    using TrfcBlock::subWorldDraw;
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* draw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    void regen() override;

    // The typed-block part behind the block's part of every record.
    static const TrfcRecordPart<TrfcTypedBlock>& recordPart();

    virtual void setType(TRFC_BLOCK_TYPE type);
    virtual void setOverlayBlock(AcDbObjectId blockId);
    virtual void eraseOverlayBlock();

    TRFC_BLOCK_TYPE type() const { return m_type; }
    bool hasOverlay() const { return m_hasOverlay; }
    const AcDbBlockReference& overlayReference() const { return m_overlay; }
    double existingScale() const { return m_existingScale; }
    double plannedScale() const { return m_plannedScale; }
    // The chain loads both from the drawing's settings when it takes the block.
    void setScales(double existingScale, double plannedScale);
    // The version that the last read of the typed-block part found; 0 before any read.
    Adesk::UInt32 recordVersionRead() const { return m_versionRead; }

protected:
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entities) const override;

private:
    // Grey and white drawing by the drawing's settings, for the states that allow it.
    bool greyMode() const;
    bool whiteMode() const;
    void placeOverlay();

protected:
    AcDbBlockReference m_overlay;
    bool m_hasOverlay = false;
    double m_existingScale = 1.0;
    double m_plannedScale = 1.0;
    TRFC_BLOCK_TYPE m_type = kTrfcBlockExisting;
    Adesk::UInt32 m_versionRead = 0;
};
