// The state-change options dialog.
#include "CTrfcStateChangeDlg.h"

#include "AppUtils.h"
#include "HelpTopic.h"
#include "TrfcStateChangeData.h"

// Shows the module's state-change options as check boxes and radio buttons and replaces them as a
// whole when OK or Cancel is pressed. One table of member pointers links each transition to its
// check box, and both loading and storing walk it by index. The dialog changes no drawing objects
// itself: the caller learns from the returned IDOK whether to run the pass. Two of the table
// transitions exclude each other, which the click handlers and OnCheckAll maintain.
IMPLEMENT_DYNAMIC(CTrfcStateChangeDlg, CDialog)

namespace {
// The transitions in the order of their check boxes, 348 to 361.
Adesk::UInt8 TrfcStateChangeData::*const kTransitions[] = {
    &TrfcStateChangeData::postPlannedToExisting,
    &TrfcStateChangeData::postExistingToRemoved,
    &TrfcStateChangeData::postRemovedToErased,
    &TrfcStateChangeData::tablePlannedToExisting,
    &TrfcStateChangeData::tableExistingToRemoved,
    &TrfcStateChangeData::tableRemovedToDeleted,
    &TrfcStateChangeData::tableExistingToCovered,
    &TrfcStateChangeData::tableCoveredToExisting,
    &TrfcStateChangeData::markingPlannedToExisting,
    &TrfcStateChangeData::markingExistingToRemoved,
    &TrfcStateChangeData::markingRemovedToErased,
    &TrfcStateChangeData::crossingPlannedToExisting,
    &TrfcStateChangeData::crossingExistingToRemoved,
    &TrfcStateChangeData::crossingRemovedToErased,
};
// With boxes 348 to 361 the table needs 361 - 348 + 1 = 14 entries. The check catches a missing or
// extra entry but not two in the wrong order, which would tie a box to another transition.
static_assert(sizeof kTransitions / sizeof kTransitions[0] ==
                  IDC_STATE_LAST_TRANSITION - IDC_STATE_FIRST_TRANSITION + 1,
              "one check box per transition");
}  // namespace

CTrfcStateChangeDlg::CTrfcStateChangeDlg(CWnd* parent) : CDialog(IDD_STATE_CHANGE, parent) {}

void CTrfcStateChangeDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_STATE_CHECK_ALL, m_checkAll);
    DDX_Control(dx, IDC_STATE_CHECK_NONE, m_checkNone);
}

BOOL CTrfcStateChangeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    setDialogTitle(m_hWnd);
    // The bitmap buttons load their images through their windows, so this has to follow the base
    // call that attaches them.
    m_checkAll.AutoLoad();
    m_checkNone.AutoLoad();
    const TrfcStateChangeData& options = stateChangeOptions();
    // Index and control number run in step: i = 3 is box 351 and tablePlannedToExisting.
    for (int i = 0; i <= IDC_STATE_LAST_TRANSITION - IDC_STATE_FIRST_TRANSITION; ++i)
        CheckDlgButton(IDC_STATE_FIRST_TRANSITION + i,
                       options.*kTransitions[i] ? BST_CHECKED : BST_UNCHECKED);
    // Checks one button and clears the others in the range, so the two identifiers must enclose
    // just this pair.
    CheckRadioButton(IDC_STATE_ALL_OBJECTS, IDC_STATE_SELECTED,
                     options.onlySelected ? IDC_STATE_SELECTED : IDC_STATE_ALL_OBJECTS);
    CheckRadioButton(IDC_STATE_CONFIRM, IDC_STATE_NO_CONFIRM,
                     options.confirmDelete ? IDC_STATE_CONFIRM : IDC_STATE_NO_CONFIRM);
    return TRUE;
}

// Builds a fresh set of options from the controls and hands it over in one call, so the shared
// options are never half updated. Both OnOK and OnCancel use it.
void CTrfcStateChangeDlg::storeOptions() {
    TrfcStateChangeData options;
    for (int i = 0; i <= IDC_STATE_LAST_TRANSITION - IDC_STATE_FIRST_TRANSITION; ++i)
        options.*kTransitions[i] =
            IsDlgButtonChecked(IDC_STATE_FIRST_TRANSITION + i) == BST_CHECKED ? 1 : 0;
    options.onlySelected = IsDlgButtonChecked(IDC_STATE_SELECTED) == BST_CHECKED ? 1 : 0;
    options.confirmDelete = IsDlgButtonChecked(IDC_STATE_CONFIRM) == BST_CHECKED ? 1 : 0;
    replaceStateChangeOptions(options);
}

void CTrfcStateChangeDlg::OnOK() {
    storeOptions();
    EndDialog(IDOK);
}

void CTrfcStateChangeDlg::OnCancel() {
    // The choices are kept for the next opening; the pass does not run.
    storeOptions();
    EndDialog(IDCANCEL);
}

BOOL CTrfcStateChangeDlg::PreTranslateMessage(MSG* msg) {
    // Enter counts as OK whichever control has the focus. Returning TRUE ends the handling here,
    // so a focused button does not get the key as well.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        OnOK();
        return TRUE;
    }
    // Escape ends the dialog directly and does not go through OnCancel, so the stored options stay
    // as they were at opening.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CTrfcStateChangeDlg::OnCheckAll() {
    // An existing table can become either removed or covered, so checking everything has to leave
    // one out, and covered is the one. This must be done here because CheckDlgButton sends no
    // click message and the handlers below do not run.
    for (int id = IDC_STATE_FIRST_TRANSITION; id <= IDC_STATE_LAST_TRANSITION; ++id)
        CheckDlgButton(id, id == IDC_STATE_TABLE_TO_COVERED ? BST_UNCHECKED : BST_CHECKED);
}

void CTrfcStateChangeDlg::OnCheckNone() {
    for (int id = IDC_STATE_FIRST_TRANSITION; id <= IDC_STATE_LAST_TRANSITION; ++id)
        CheckDlgButton(id, BST_UNCHECKED);
}

// Together with OnCheckTablesToCovered this keeps the two boxes from being checked at once by
// clicking. Clearing a box does not check the other, so both may be off.
void CTrfcStateChangeDlg::OnCheckTablesToRemove() {
    if (IsDlgButtonChecked(IDC_STATE_TABLE_TO_REMOVED) == BST_CHECKED)
        CheckDlgButton(IDC_STATE_TABLE_TO_COVERED, BST_UNCHECKED);
}

void CTrfcStateChangeDlg::OnCheckTablesToCovered() {
    if (IsDlgButtonChecked(IDC_STATE_TABLE_TO_COVERED) == BST_CHECKED)
        CheckDlgButton(IDC_STATE_TABLE_TO_REMOVED, BST_UNCHECKED);
}

void CTrfcStateChangeDlg::OnHelp() { showHelpTopic(m_hWnd, L"StateChange.html"); }

BEGIN_MESSAGE_MAP(CTrfcStateChangeDlg, CDialog)
ON_BN_CLICKED(IDC_STATE_CHECK_ALL, &CTrfcStateChangeDlg::OnCheckAll)
ON_BN_CLICKED(IDC_STATE_CHECK_NONE, &CTrfcStateChangeDlg::OnCheckNone)
ON_BN_CLICKED(IDC_STATE_TABLE_TO_REMOVED, &CTrfcStateChangeDlg::OnCheckTablesToRemove)
ON_BN_CLICKED(IDC_STATE_TABLE_TO_COVERED, &CTrfcStateChangeDlg::OnCheckTablesToCovered)
ON_BN_CLICKED(IDC_STATE_HELP, &CTrfcStateChangeDlg::OnHelp)
END_MESSAGE_MAP()

INT_PTR showStateChangeDialog() {
    // Has to be in place before the dialog is created, so that its template is found in this
    // module's resources; the earlier resources return when it goes out of scope.
    CAcModuleResourceOverride resources;
    CTrfcStateChangeDlg dialog(nullptr);
    return dialog.DoModal();
}
