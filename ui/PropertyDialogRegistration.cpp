// The property dialogs of the module, by the class of the entity they edit.
#include "PropertyDialogRegistration.h"

#include <memory>

#include "CBlockPropertiesDlg.h"
#include "CCrossWalkPropertiesDlg.h"
#include "CEditBlockChainDlg.h"
#include "CEditPostDlg.h"
#include "CPPairPropertiesDlg.h"
#include "CPostPropertiesDlg.h"
#include "PropertyDialogs.h"
#include "TrfcBlockEnt.h"
#include "TrfcCrossWalk.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"

namespace {
// The downcast is unchecked: it holds because registerModulePropertyDialogs ties each runner to
// the name of the class it casts to, so name and runner must change together.
INT_PTR runCrossWalkDialog(AcDbEntity* copy, int tab) {
    CCrossWalkPropertiesDlg dialog(static_cast<TrfcCrossWalk*>(copy), static_cast<UINT>(tab),
                                   nullptr);
    const INT_PTR result = dialog.DoModal();
    // ClosePage runs after the modal loop ends, whatever the result, and while the dialog object
    // still exists; the result is saved beforehand so the caller gets DoModal's own value.
    dialog.ClosePage();
    return result;
}

// Builds the page for a tab of the post dialog: 0 edits the post itself, 1 its table chain, and
// from 2 on its lamp chains, so tab 4 asks for lampChainAt(2). A null lamp chain gives no page, so
// the result can be null.
CPropertyPageDlg* makePostPage(CPostPropertiesDlg* host, TrfcPost* post, int tab) {
    if (tab == 0) return new CEditPostDlg(post, host);
    TrfcBlockChain* chain = tab == 1 ? &post->tableChain() : post->lampChainAt(tab - 2);
    if (chain == nullptr) return nullptr;
    return new CEditBlockChainDlg(chain, post->ptA(), host);
}

INT_PTR runPostDialog(AcDbEntity* copy, int tab) {
    CPostPropertiesDlg dialog(static_cast<TrfcPost*>(copy), tab, nullptr);
    const INT_PTR result = dialog.DoModal();
    dialog.ClosePage();
    return result;
}

// The pair's dialog lives on the heap, as its callers keep it.
INT_PTR runPostPairDialog(AcDbEntity* copy, int tab) {
    auto dialog = std::make_unique<CPPairPropertiesDlg>(static_cast<TrfcPostPair*>(copy), tab);
    const INT_PTR result = dialog->DoModal();
    dialog->ClosePage();
    return result;
}

INT_PTR runBlockEntDialog(AcDbEntity* copy, int tab) {
    CBlockPropertiesDlg dialog(static_cast<TrfcBlockEnt*>(copy), static_cast<UINT>(tab), nullptr);
    const INT_PTR result = dialog.DoModal();
    dialog.ClosePage();
    return result;
}
}  // namespace

void registerModulePropertyDialogs() {
    // The factory is a static member, so this one assignment serves every CPostPropertiesDlg,
    // including those runPostDialog creates later.
    CPostPropertiesDlg::pageFactory = &makePostPage;
    registerPropertyDialog(L"TrfcPost", &runPostDialog);
    registerPropertyDialog(L"TrfcPostPair", &runPostPairDialog);
    registerPropertyDialog(L"TrfcCrossWalk", &runCrossWalkDialog);
    registerPropertyDialog(L"TrfcBlockEnt", &runBlockEntDialog);
}
