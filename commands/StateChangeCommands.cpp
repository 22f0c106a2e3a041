// MVST: the state-change options, then one pass over model space or a selection that advances
// each object by at most one transition, and erases the older crossings' groups afterwards.
#include <set>

#include "CKerblinesARXApp.h"
#include "CTrfcStateChangeDlg.h"
#include "DrawingUtils.h"
#include "LegacyCrossWalks.h"
#include "TrfcBlockEnt.h"
#include "TrfcCrossWalk.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"
#include "TrfcStateChangeData.h"

namespace {
// The selection's members, when the pass acts on a selection only.
class Selection {
public:
    ~Selection() {
        if (m_made) acedSSFree(m_set);
    }
    void make() { m_made = acedSSGet(nullptr, nullptr, nullptr, nullptr, m_set) == RTNORM; }
    bool contains(AcDbObjectId id) const {
        if (!m_made) return false;
        ads_name name;
        return acdbGetAdsName(name, id) == Acad::eOk && acedSSMemb(name, m_set) == RTNORM;
    }

private:
    ads_name m_set = {0, 0};
    bool m_made = false;
};
}  // namespace

void runStateChange() {
    const TrfcStateChangeData options = stateChangeOptions();
    std::set<int> groupsToErase;
    Selection selection;
    if (options.onlySelected) selection.make();

    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (getBlockTableRecord(db, ACDB_MODEL_SPACE, modelSpace, AcDb::kForRead) != Acad::eOk) return;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (modelSpace->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForWrite) != Acad::eOk) continue;
            const bool counts = !options.onlySelected || selection.contains(entity->objectId());
            if (counts) {
                if (TrfcPost* post = TrfcPost::cast(entity))
                    post->stateChanges();
                else if (TrfcPostPair* pair = TrfcPostPair::cast(entity))
                    pair->stateChanges();
                else if (TrfcBlockEnt* marking = TrfcBlockEnt::cast(entity))
                    marking->stateChanges();
                else if (TrfcCrossWalk* crossing = TrfcCrossWalk::cast(entity))
                    crossing->changeState();
            }
            CWData data;
            if (counts && !entity->isErased() && readCrossWalkXData(entity, data) &&
                crossWalkStateChange(data.m_groupId, data.m_type))
                groupsToErase.insert(data.m_groupId);
            entity->close();
        }
        delete it;
    }
    if (!groupsToErase.empty()) deleteCrossWalkGroups(groupsToErase, modelSpace);
    modelSpace->close();
}

void CKerblinesARXApp::OnTrfcStateChange() {
    if (showStateChangeDialog() == IDOK) runStateChange();
}
