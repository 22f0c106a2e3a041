// Version words and list counts of the declared records.
#include "RecordFields.h"

// Guards the two values that steer the reading of a record: its version word and its list counts.
// A version above kTrfcRecordVersion gives eMakeMeProxy before any field is read, and a failed
// read leaves the version at 0. Counts pass through a 64-bit value, so one range check serves each
// item type, and the writer switches on the same types to keep both directions matched.
Acad::ErrorStatus trfcReadVersion(AcDbDwgFiler* filer, Adesk::UInt32* version) {
    Adesk::UInt32 read = 0;
    filer->readUInt32(&read);
    *version = filer->filerStatus() == Acad::eOk ? read : 0;
    if (*version > kTrfcRecordVersion) return Acad::eMakeMeProxy;
    return filer->filerStatus();
}

Acad::ErrorStatus trfcReadCount(AcDbDwgFiler* filer, AcDbFilerItem::Type type,
                                size_t minItemsPerEntry, Adesk::UInt32* count) {
    Adesk::Int64 value = 0;
    switch (type) {
        case AcDbFilerItem::kInt16: {
            Adesk::Int16 v = 0;
            filer->readInt16(&v);
            // Going through UInt16 keeps large counts positive: 40000 is filed as -25536 and comes
            // back as 40000.
            value = static_cast<Adesk::UInt16>(v);
            break;
        }
        case AcDbFilerItem::kUInt16: {
            Adesk::UInt16 v = 0;
            filer->readUInt16(&v);
            value = v;
            break;
        }
        case AcDbFilerItem::kInt32: {
            Adesk::Int32 v = 0;
            filer->readInt32(&v);
            value = v;
            break;
        }
        default: {
            Adesk::UInt32 v = 0;
            filer->readUInt32(&v);
            value = v;
            break;
        }
    }
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    bool fits = value >= 0;
    const Adesk::Int64 left = filer->itemsLeft();
    // A negative itemsLeft gives no limit to check against. Otherwise division avoids an
    // overflowing product: with 10 items left and 3 per entry, a count of 3 passes and 4 is
    // refused.
    if (left >= 0) {
        const size_t per = minItemsPerEntry > 0 ? minItemsPerEntry : 1;
        fits = fits && static_cast<Adesk::UInt64>(value) <= static_cast<Adesk::UInt64>(left) / per;
    }
    if (!fits) {
        // The status is also set on the filer, so callers that test filerStatus stop too.
        filer->setFilerStatus(Acad::eDwgObjectImproperlyRead);
        return Acad::eDwgObjectImproperlyRead;
    }
    *count = static_cast<Adesk::UInt32>(value);
    return Acad::eOk;
}

void trfcWriteCount(AcDbDwgFiler* filer, AcDbFilerItem::Type type, size_t count) {
    switch (type) {
        case AcDbFilerItem::kInt16:
            filer->writeInt16(static_cast<Adesk::Int16>(count));
            break;
        case AcDbFilerItem::kUInt16:
            filer->writeUInt16(static_cast<Adesk::UInt16>(count));
            break;
        case AcDbFilerItem::kInt32:
            filer->writeInt32(static_cast<Adesk::Int32>(count));
            break;
        default:
            filer->writeUInt32(static_cast<Adesk::UInt32>(count));
            break;
    }
}
