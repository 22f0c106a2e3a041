// The crossing's state record.
#include "TrfcCrossWalkData.h"

// The state narrows to 16 bits on writing, and reading first sets it to existing, so a failed read
// leaves no stale value.
Acad::ErrorStatus TrfcCrossWalkData::dwgOutData(AcDbDwgFiler* filer) const {
    filer->writeUInt16(static_cast<Adesk::UInt16>(m_state));
    return filer->filerStatus();
}

Acad::ErrorStatus TrfcCrossWalkData::dwgInData(AcDbDwgFiler* filer) {
    m_state = kCrossWalkExisting;
    Adesk::UInt16 state = 0;
    if (filer->readUInt16(&state) == Acad::eOk) m_state = state;
    return filer->filerStatus();
}
