// MVST: the state-change options, then one pass over model space or a selection that advances
// each object by at most one transition, and erases the older crossings' groups afterwards. The
// pass shows its progress; Cancel stops it between two objects.
#include <memory>
#include <set>

#include "AppUtils.h"
#include "CKerblinesARXApp.h"
#include "CTaskProgressDialog.h"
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

// The pass's progress window: the objects counted, then changed one by one.
std::unique_ptr<CTaskProgressDialog> showPassProgress() {
    auto dialog = std::make_unique<CTaskProgressDialog>();
    CStringArray tasks;
    tasks.Add(L"Modellt\u00e9r analiz\u00e1l\u00e1sa");
    tasks.Add(L"\u00c1llapotv\u00e1lt\u00e1s");
    dialog->SetTasks(tasks);
    dialog->SetSelectCurrentRow(FALSE);
    dialog->SetStep(1);
    CAcModuleResourceOverride resources;
    if (!dialog->Create(nullptr)) return nullptr;
    // The template's caption names the export; this window shows the state change.
    ::SetWindowTextW(dialog->m_hWnd, L"\u00c1llapotv\u00e1lt\u00e1s");
    setDialogTitle(dialog->m_hWnd);
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

int countedEntities(AcDbBlockTableRecord* modelSpace, bool onlySelected,
                    const Selection& selection) {
    int count = 0;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (modelSpace->newIterator(it) != Acad::eOk) return 0;
    for (; !it->done(); it->step()) {
        AcDbObjectId id;
        if (it->getEntityId(id) != Acad::eOk) continue;
        if (!onlySelected || selection.contains(id)) ++count;
    }
    delete it;
    return count;
}
}  // namespace

void runStateChange() {
    const TrfcStateChangeData options = stateChangeOptions();
    std::set<int> groupsToErase;
    Selection selection;
    // The selection comes first: the progress window disables the editor while it runs.
    if (options.onlySelected) selection.make();

    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (getBlockTableRecord(db, ACDB_MODEL_SPACE, modelSpace, AcDb::kForRead) != Acad::eOk) return;
    std::unique_ptr<CTaskProgressDialog> progress = showPassProgress();
    if (progress) progress->SetCurrentTask(0);
    const int count = countedEntities(modelSpace, options.onlySelected != 0, selection);
    if (progress) {
        progress->SetCurrentTask(1);
        progress->SetRange(0, count);
        progress->SetPos(0);
    }
    bool cancelled = false;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (modelSpace->newIterator(it) == Acad::eOk) {
        for (; !it->done() && !cancelled; it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForWrite) != Acad::eOk) continue;
            const bool counts = !options.onlySelected || selection.contains(entity->objectId());
            // Cancel is seen between two objects: each object takes its whole step or none.
            if (counts && progress) {
                progress->StepIt();
                cancelled = progress->CheckCancelButton() != FALSE;
            }
            if (counts && !cancelled) {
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
            if (counts && !cancelled && !entity->isErased() && readCrossWalkXData(entity, data) &&
                crossWalkStateChange(data.m_groupId, data.m_type))
                groupsToErase.insert(data.m_groupId);
            entity->close();
        }
        delete it;
    }
    // A group met before Cancel goes whole, as every object met before it took its step.
    if (!groupsToErase.empty()) deleteCrossWalkGroups(groupsToErase, modelSpace);
    modelSpace->close();
    if (progress) {
        if (cancelled)
            progress->Abort();
        else
            progress->Finish();
    }
}

void CKerblinesARXApp::OnTrfcStateChange() {
    if (showStateChangeDialog() == IDOK) runStateChange();
}
