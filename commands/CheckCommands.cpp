// MVELL: the sign tables of every post and post pair of model space checked for their order,
// the objects out of order listed in the check's progress dialog.
#include "CheckCommands.h"

#include "CKerblinesARXApp.h"
#include "CTaskProgressReportDialog.h"
#include "DrawingUtils.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"

namespace {
// Whether the entity takes part in the check; counted without being examined.
bool isChecked(const AcDbEntity* entity) {
    return TrfcPost::cast(entity) != nullptr || TrfcPostPair::cast(entity) != nullptr;
}

// False when a chain of the object stands out of order.
bool tablesInOrder(const AcDbEntity* entity) {
    bool inOrder = true;
    if (const TrfcPost* post = TrfcPost::cast(entity)) {
        post->tableChain().checkTableOrder(&inOrder);
    } else if (const TrfcPostPair* pair = TrfcPostPair::cast(entity)) {
        // The chains are asked in order until one fails: one row for the pair at most.
        for (int i = 0; i < pair->chainCount() && inOrder; ++i)
            if (const TrfcBlockChain* chain = pair->chainAt(i)) chain->checkTableOrder(&inOrder);
    }
    return inOrder;
}

CString handleText(const AcDbEntity* entity) {
    AcDbHandle handle;
    entity->getAcDbHandle(handle);
    CString text;
    text.Format(L"%X", static_cast<unsigned>(handle.low()));
    return text;
}
}  // namespace

CCheckProgressDialog* CheckTableOrder() {
    // The dialog outlives the command: it stays open with the rows it found.
    auto* dialog = new CCheckProgressDialog();
    CStringArray tasks;
    tasks.Add(L"Modellt\u00e9r analiz\u00e1l\u00e1sa");
    tasks.Add(L"T\u00e1bla sorrend ellen\u0151rz\u00e9se");
    dialog->SetTasks(tasks);
    dialog->SetSelectCurrentRow(FALSE);
    dialog->SetStep(1);
    {
        CAcModuleResourceOverride resources;
        dialog->Create(nullptr);
    }
    dialog->ShowWindow(SW_SHOW);

    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (getBlockTableRecord(db, ACDB_MODEL_SPACE, modelSpace, AcDb::kForRead) != Acad::eOk) {
        dialog->Finish();
        return dialog;
    }
    dialog->SetCurrentTask(0);
    int count = 0;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (modelSpace->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
            if (isChecked(entity)) ++count;
            entity->close();
        }
        delete it;
    }
    dialog->SetCurrentTask(1);
    if (count < 1) {
        modelSpace->close();
        dialog->Finish();
        return dialog;
    }
    dialog->SetRange(0, count);
    dialog->SetPos(0);
    it = nullptr;
    if (modelSpace->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
            if (!isChecked(entity)) {
                entity->close();
                continue;
            }
            dialog->StepIt();
            if (dialog->CheckCancelButton()) {
                entity->close();
                delete it;
                modelSpace->close();
                dialog->Abort();
                return dialog;
            }
            if (!tablesInOrder(entity))
                dialog->AddReportRow(entity->isA()->dxfName(), L"Helytelen t\u00e1bla sorrend",
                                     handleText(entity));
            entity->close();
        }
        delete it;
    }
    modelSpace->close();
    dialog->Finish();
    return dialog;
}

void CKerblinesARXApp::OnTrfcCheck() { CheckTableOrder(); }
