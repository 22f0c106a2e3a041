// A sign table: a typed block with the table sizes of the drawing and the complementary index
// that ties a supplementary plate to its main table in the same chain.
#pragma once
#include "TrfcTypedBlock.h"

// The complementary index of a main table.
constexpr Adesk::Int16 kTrfcMainTable = -1;
// Typed-block records from this version on carry the table part.
constexpr Adesk::UInt32 kTrfcTableSinceOwnPart = 2;

class TrfcTable : public TrfcTypedBlock {
public:
    ACRX_DECLARE_MEMBERS(TrfcTable);
    TrfcTable();
    TrfcTable(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position, double rotation);
    TrfcTable(const S_BLOCK_DESCRIPTOR& descriptor, double existingScale, double plannedScale);
    explicit TrfcTable(const S_BLOCK_DESCRIPTOR& descriptor);
    ~TrfcTable() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // The part behind the typed-block part, filed from typed-block version 2 on.
    static const TrfcRecordPart<TrfcTable>& recordPart();

    // -1 for a main table; 0 or more, the up-list index of the main table a plate belongs to.
    Adesk::Int16 complementaryIndex() const { return m_complIndex; }
    void setComplementaryIndex(Adesk::Int16 index);
    bool isComplementary() const { return m_complIndex >= 0; }

private:
    struct Sizes {
        double existing;
        double planned;
    };
    static Sizes sizesFromDrawing();
    TrfcTable(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position, double rotation,
              Sizes sizes);

    Adesk::Int16 m_complIndex = kTrfcMainTable;
};
