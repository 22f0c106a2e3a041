// The per-scale snapshots: switching scales, and the record part that carries the snapshots
// in ascending order of scale.
#include "TrfcScalable.h"

#include "ClassAppName.h"
#include "DocSettings.h"
#include "SettingsKeys.h"
#include "TrfcBlock.h"

ACRX_DXF_DEFINE_MEMBERS_TEXT(TrfcScalable, AcDbEntity, 31, 125, 0, L"TrfcScalable",
                             trfcTypedBlockAppName(L"Scalable Custom Entity").c_str());

namespace {
// Snapshots are read from their current position, so each is set back to its start after it is
// written or read. A missed rewind would make the next reader start at the end.
void rewind(AcDbDwgFiler* filer) { filer->seek(0, AcDb::kSeekFromStart); }

// Each snapshot takes at least its scale and its version word.
constexpr size_t kItemsPerSnapshot = 2;
}  // namespace

TrfcScalable::TrfcScalable() : m_currentScale(getDocInt(DOC_CURRENT_SCALE)) {}

TrfcScalable::~TrfcScalable() = default;

void TrfcScalable::clearSnapshots() { m_snapshots.clear(); }

std::vector<int> TrfcScalable::snapshotScales() const {
    std::vector<int> scales;
    for (const auto& entry : m_snapshots) scales.push_back(entry.first);
    return scales;
}

// The filer stays owned by the entity, and the pointer is valid until that snapshot is replaced or
// cleared. Null for a scale that has none.
AcDbDeepCloneFiler* TrfcScalable::snapshot(int scale) const {
    const auto it = m_snapshots.find(scale);
    return it == m_snapshots.end() ? nullptr : it->second.get();
}

// Takes over the filers passed in. Entries with a scale outside 0 to kTrfcMaxSnapshotScale or with
// no filer are dropped, and the others are rewound for their first use.
void TrfcScalable::replaceSnapshots(Snapshots snapshots) {
    assertWriteEnabled();
    for (auto it = snapshots.begin(); it != snapshots.end();) {
        if (it->first < 0 || it->first > kTrfcMaxSnapshotScale || !it->second) {
            // erase() returns the next entry, so the iterator is not advanced again in this
            // branch.
            it = snapshots.erase(it);
        } else {
            rewind(it->second.get());
            ++it;
        }
    }
    m_snapshots = std::move(snapshots);
}

// The defaults from here to geometryChanged() suit a class with nothing that depends on the scale:
// they move no data and pass on the filer's status. A class that overrides one of the three filer
// methods needs matching versions of the others.
Acad::ErrorStatus TrfcScalable::dwgOutScale(AcDbDwgFiler* filer) const {
    return filer->filerStatus();
}

Acad::ErrorStatus TrfcScalable::dwgInScale(AcDbDwgFiler* filer) { return filer->filerStatus(); }

Acad::ErrorStatus TrfcScalable::copyFiler(AcDbDwgFiler*, AcDbDwgFiler* to) const {
    return to->filerStatus();
}

void TrfcScalable::createNewScale(int, int) {}

void TrfcScalable::geometryChanged() {}

Acad::ErrorStatus TrfcScalable::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    const Acad::ErrorStatus host = AcDbEntity::dwgOutFields(filer);
    if (host != Acad::eOk) return host;
    filer->writeUInt32(kTrfcRecordVersion);
    filer->writeInt16(static_cast<Adesk::Int16>(m_snapshots.size()));
    for (const auto& entry : m_snapshots) {
        // Scales above 32767 turn negative in the signed item and are restored by the unsigned
        // cast on reading: 40000 is filed as -25536 and comes back as 40000.
        filer->writeInt16(static_cast<Adesk::Int16>(entry.first));
        // A virtual call, since the derived class knows the snapshot's layout. It reads the stored
        // filer from its start.
        const Acad::ErrorStatus es = copyFiler(entry.second.get(), filer);
        if (es != Acad::eOk)
            acutPrintf(L"TrfcScalable::dwgOutFields error: %s\n", acadErrorStatusText(es));
        rewind(entry.second.get());
    }
    return filer->filerStatus();
}

Acad::ErrorStatus TrfcScalable::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    const Acad::ErrorStatus host = AcDbEntity::dwgInFields(filer);
    if (host != Acad::eOk) return host;
    Adesk::UInt32 version = 0;
    filer->readUInt32(&version);
    if (filer->filerStatus() != Acad::eOk) version = 0;
    // A newer record has an unknown layout, so the object is left to become a proxy.
    if (version > kTrfcRecordVersion) return Acad::eMakeMeProxy;
    m_currentScale = getDocInt(DOC_CURRENT_SCALE);
    // The set is read aside and replaces the old one whole, so that a record that cannot be
    // used leaves the entity's snapshots as they were.
    Snapshots read;
    if (version > 0) {
        Adesk::Int16 filed = 0;
        filer->readInt16(&filed);
        const Adesk::UInt16 count = static_cast<Adesk::UInt16>(filed);
        if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
        const Adesk::Int64 left = filer->itemsLeft();
        // Stops an impossible count before the loop: with 10 items left at most 5 snapshots can
        // follow. A negative number of items left means that the filer cannot tell, and the check
        // is skipped.
        if (left >= 0 && count > left / static_cast<Adesk::Int64>(kItemsPerSnapshot)) {
            filer->setFilerStatus(Acad::eDwgObjectImproperlyRead);
            return Acad::eDwgObjectImproperlyRead;
        }
        for (Adesk::UInt16 i = 0; i < count; ++i) {
            Adesk::Int16 key = 0;
            filer->readInt16(&key);
            auto snapshot = std::make_unique<AcDbDeepCloneFiler>();
            const Acad::ErrorStatus es = copyFiler(filer, snapshot.get());
            // A newer snapshot cannot be stepped over: its layout is unknown.
            if (es == Acad::eMakeMeProxy) return es;
            if (es != Acad::eOk)
                acutPrintf(L"TrfcScalable::dwgInFields error: %s\n", acadErrorStatusText(es));
            if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
            rewind(snapshot.get());
            // If a scale occurs twice in the record, the later snapshot replaces the earlier one.
            read[static_cast<Adesk::UInt16>(key)] = std::move(snapshot);
        }
    }
    m_snapshots = std::move(read);
    return filer->filerStatus();
}

// Stores the present layout under the old scale, then loads the new scale's snapshot or derives a
// layout. Going from 500 to 1000 and back thus restores the 500 layout as it was left, not a
// rescaled one.
void TrfcScalable::setScale(int scale) {
    assertWriteEnabled();
    if (scale != m_currentScale) {
        // A current scale outside the range that snapshots may have is not stored.
        if (m_currentScale >= 0 && m_currentScale <= kTrfcMaxSnapshotScale) {
            auto stored = std::make_unique<AcDbDeepCloneFiler>();
            dwgOutScale(stored.get());
            rewind(stored.get());
            m_snapshots[m_currentScale] = std::move(stored);
        }
        const auto it = m_snapshots.find(scale);
        if (it != m_snapshots.end()) {
            // The snapshot stays in the set while its scale is in use, and is overwritten with the
            // edited layout when that scale is left.
            dwgInScale(it->second.get());
            rewind(it->second.get());
        } else {
            // Works on the members as they stand at the old scale, so m_currentScale must not
            // change before this call.
            createNewScale(m_currentScale, scale);
        }
    }
    // Also runs when the scale is unchanged.
    geometryChanged();
    m_currentScale = scale;
}

Acad::ErrorStatus TrfcScalable::subTransformBy(const AcGeMatrix3d&) {
    assertWriteEnabled();
    // The snapshots hold positions from before the transform, so they are dropped, and other
    // scales are derived again from the current layout. The matrix itself is not applied here.
    clearSnapshots();
    return Acad::eOk;
}
