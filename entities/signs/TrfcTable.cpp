// Sign tables: their sizes from the drawing's settings and the table part of the record.
#include "TrfcTable.h"

#include "DocSettings.h"
#include "SettingsKeys.h"

// Gives a sign table its existing and planned size and files its complementary index behind the
// typed-block part of the record. Constructors that take no scales read both sizes from the
// drawing's settings, and one overload takes them from the caller. Writing and reading go through
// the same field list in recordPart(). The base part comes first in both directions, because its
// read yields the version that decides whether a table part follows.
ACRX_DXF_DEFINE_MEMBERS_TEXT(TrfcTable, TrfcTypedBlock, 31, 125, 0, L"TrfcTable",
                             trfcTypedBlockAppName(L"Traffic Post Table Custom Entity").c_str());

TrfcTable::Sizes TrfcTable::sizesFromDrawing() {
    Sizes sizes;
    sizes.planned = getDocLength(DOC_PLANNED_TABLE_D, kUnitWcs);
    sizes.existing = getDocLength(DOC_EXISTING_TABLE_D, kUnitWcs);
    return sizes;
}

TrfcTable::TrfcTable() = default;

// Takes both sizes as one value, so that the delegating constructors read the settings once,
// before the base is built. The base expects existing before planned.
TrfcTable::TrfcTable(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position,
                     double rotation, Sizes sizes)
    : TrfcTypedBlock(descriptor, position, rotation, sizes.existing, sizes.planned) {}

TrfcTable::TrfcTable(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position,
                     double rotation)
    : TrfcTable(descriptor, position, rotation, sizesFromDrawing()) {}

TrfcTable::TrfcTable(const S_BLOCK_DESCRIPTOR& descriptor, double existingScale,
                     double plannedScale)
    : TrfcTypedBlock(descriptor, existingScale, plannedScale) {}

TrfcTable::TrfcTable(const S_BLOCK_DESCRIPTOR& descriptor)
    : TrfcTable(descriptor, AcGePoint3d::kOrigin, 0.0, sizesFromDrawing()) {}

TrfcTable::~TrfcTable() = default;

void TrfcTable::setComplementaryIndex(Adesk::Int16 index) {
    assertWriteEnabled();
    m_complIndex = index;
}

const TrfcRecordPart<TrfcTable>& TrfcTable::recordPart() {
    // The index is read whatever the part's own version word holds, 0 included.
    static const TrfcRecordField<TrfcTable> fields[] = {
        trfcMember<&TrfcTable::m_complIndex>(L"complementary index", 0),
    };
    static const TrfcRecordPart<TrfcTable> part =
        trfcRecordPart(L"TrfcTable", fields, kTrfcTableSinceOwnPart);
    return part;
}

Acad::ErrorStatus TrfcTable::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    TrfcTypedBlock::dwgOutFields(filer);
    return trfcWritePart(recordPart(), *this, filer);
}

Acad::ErrorStatus TrfcTable::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    // A typed-block part that refuses its record leaves nothing readable behind it.
    const Acad::ErrorStatus es = TrfcTypedBlock::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    // A typed-block record of version 1 ends here: the index keeps the value it had,
    // kTrfcMainTable in a newly built table, and nothing more is taken from the filer.
    if (!recordPart().presentAfter(recordVersionRead())) return filer->filerStatus();
    return trfcReadPart(recordPart(), *this, filer);
}
