// The per-scale base of posts and post pairs: besides the layout its fields hold now, one
// snapshot of the scale-dependent fields for every other annotation scale the entity has been
// at, kept as in-memory filers that hold one scale record of the subclass each.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "StdAfx.h"

// Snapshot keys are filed in 16 bits; a scale outside this range keeps no snapshot.
constexpr int kTrfcMaxSnapshotScale = 65535;

class TrfcScalable : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(TrfcScalable);
    TrfcScalable();
    ~TrfcScalable() override;
    TrfcScalable(const TrfcScalable&) = delete;
    TrfcScalable& operator=(const TrfcScalable&) = delete;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

    // The scale record of the current layout; the base writes nothing.
    virtual Acad::ErrorStatus dwgOutScale(AcDbDwgFiler* filer) const;
    // A scale record into the fields; 301 for a newer record. The base reads nothing.
    virtual Acad::ErrorStatus dwgInScale(AcDbDwgFiler* filer);
    // One scale record copied as stored; the target's status, or 301.
    virtual Acad::ErrorStatus copyFiler(AcDbDwgFiler* from, AcDbDwgFiler* to) const;
    // Stores the current layout, restores or derives the layout of the scale, then refits.
    virtual void setScale(int scale);
    virtual void createNewScale(int oldScale, int newScale);
    // Re-reads the per-drawing sizes and re-places what depends on them.
    virtual void geometryChanged();

    int currentScale() const { return m_currentScale; }
    // The layout the fields hold is the one of this scale, and the sizes that are the drawing's
    // are read again; nothing moves and nothing filed changes. A drawing read while another
    // drawing was current took that drawing's scale and sizes as its own.
    void adoptDrawingScale(int scale) {
        m_currentScale = scale;
        readDrawingSizes();
    }
    // For the data exchange and the tests: the stored scales in ascending order, and the
    // snapshot of one (null when none), which a reader rewinds after use.
    std::vector<int> snapshotScales() const;
    AcDbDeepCloneFiler* snapshot(int scale) const;
    // The import's snapshots in place of every stored one; each filer at its start, keys
    // outside 0..kTrfcMaxSnapshotScale dropped.
    typedef std::map<int, std::unique_ptr<AcDbDeepCloneFiler>> Snapshots;
    void replaceSnapshots(Snapshots snapshots);

protected:
    // Reads again the sizes that are the working drawing's at its scale and never filed; the
    // base has none.
    virtual void readDrawingSizes() {}
    // Forgets every snapshot: after a transform the other layouts are derived anew.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    void clearSnapshots();

private:
    int m_currentScale = 0;
    Snapshots m_snapshots;
};
