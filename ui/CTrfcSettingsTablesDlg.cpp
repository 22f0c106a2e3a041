// The tables, lamps and road markings pane.
#include "CTrfcSettingsTablesDlg.h"

#include "DocSettings.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"

// Moves sizes, check boxes and default states between the controls, the document settings and the
// text defaults. OnInitDialog reads the document and Apply writes it, while StoreDefaults and
// LoadDefaults do the same with the defaults and leave the document alone. Check boxes travel as 1
// or 0 and drop-downs as their list index. The other-colours box also governs whether the grey and
// white boxes can be used.
IMPLEMENT_DYNAMIC(CTrfcSettingsTablesDlg, CSettingsDialogPane)

namespace {
// Only a full check counts; an indeterminate box would read as unchecked.
bool isChecked(const CButton& button) { return button.GetCheck() == BST_CHECKED; }

// The text form of the 1 or 0 that Apply writes as a number; LoadDefaults turns it back by testing
// for a value other than zero.
CString flagText(const CButton& button) { return isChecked(button) ? L"1" : L"0"; }

CString indexText(int index) {
    CString text;
    text.Format(L"%d", index);
    return text;
}
}  // namespace

CTrfcSettingsTablesDlg::CTrfcSettingsTablesDlg(CTrfcSettingsDlg* owner, CWnd* parent)
    : CSettingsDialogPane(IDD_SETTINGS_TABLES, parent) {
    m_owner = owner;
}

void CTrfcSettingsTablesDlg::DoDataExchange(CDataExchange* dx) {
    CSettingsDialogPane::DoDataExchange(dx);
    DDX_Control(dx, IDC_TABLE_EXISTING_D, m_existingTable);
    DDX_Control(dx, IDC_TABLE_PLANNED_D, m_plannedTable);
    DDX_Control(dx, IDC_LAMP_EXISTING_D, m_existingLamp);
    DDX_Control(dx, IDC_LAMP_PLANNED_D, m_plannedLamp);
    DDX_Control(dx, IDC_TABLE_OTHER_COLORS, m_otherColors);
    DDX_Control(dx, IDC_TABLE_GRAY, m_gray);
    DDX_Control(dx, IDC_TABLE_WHITE, m_white);
    DDX_Control(dx, IDC_TABLE_AUTO_ORDER, m_autoOrder);
    DDX_Control(dx, IDC_TABLE_TYPE, m_blockType);
    DDX_Control(dx, IDC_MARKING_TYPE, m_markingType);
}

BOOL CTrfcSettingsTablesDlg::OnInitDialog() {
    // Must precede the lines below, which need the controls attached by DoDataExchange.
    CSettingsDialogPane::OnInitDialog();
    fillStateList(m_blockType, 4);
    fillStateList(m_markingType, 3);
    m_existingTable.SetWindowText(formatMillimetres(getDocReal(DOC_EXISTING_TABLE_D)));
    m_plannedTable.SetWindowText(formatMillimetres(getDocReal(DOC_PLANNED_TABLE_D)));
    m_existingLamp.SetWindowText(formatMillimetres(getDocReal(DOC_EXISTING_LAMP_D)));
    m_plannedLamp.SetWindowText(formatMillimetres(getDocReal(DOC_PLANNED_LAMP_D)));
    // Any value other than zero counts as on. The boxes are only ever set here, not cleared, which
    // relies on their starting unchecked in a new dialog.
    if (getDocInt(DOC_USE_GRAYSCALE_TABLES) != 0) m_gray.SetCheck(BST_CHECKED);
    if (getDocInt(DOC_USE_WHITESCALE_TABLES) != 0) m_white.SetCheck(BST_CHECKED);
    const bool other = getDocInt(DOC_USE_OTHER_COLOR_TABLES) != 0;
    if (other) m_otherColors.SetCheck(BST_CHECKED);
    // Grey and white are choices within the other-colours option, so they are open to the user
    // only while it is on.
    m_gray.EnableWindow(other);
    m_white.EnableWindow(other);
    if (getDocInt(DOC_AUTO_ORDER_TABLES) != 0) m_autoOrder.SetCheck(BST_CHECKED);
    // The stored number is used directly as the list index, so reordering the entries would change
    // the meaning of saved documents. A number outside the list leaves no selection.
    m_blockType.SetCurSel(getDocInt(DOC_BLOCK_DEFAULT_TYPE));
    m_markingType.SetCurSel(getDocInt(DOC_BLOCK_ENT_DEFAULT_TYPE));
    return TRUE;
}

// Follows a click on the other-colours box. The grey and white boxes are only enabled or disabled;
// their checks stay, so switching the option off and on again brings back the earlier choice.
void CTrfcSettingsTablesDlg::OnOtherColors() {
    const bool other = isChecked(m_otherColors);
    m_gray.EnableWindow(other);
    m_white.EnableWindow(other);
}

void CTrfcSettingsTablesDlg::Apply() {
    DocSettingsWriter writer;
    // The sizes and both selections are taken from the controls before any of them is written.
    const double existingTable = readMillimetres(m_existingTable);
    const double plannedTable = readMillimetres(m_plannedTable);
    const double existingLamp = readMillimetres(m_existingLamp);
    const double plannedLamp = readMillimetres(m_plannedLamp);
    const int blockType = m_blockType.GetCurSel();
    const int markingType = m_markingType.GetCurSel();
    writer.setReal(DOC_EXISTING_TABLE_D, existingTable);
    writer.setReal(DOC_PLANNED_TABLE_D, plannedTable);
    writer.setReal(DOC_EXISTING_LAMP_D, existingLamp);
    writer.setReal(DOC_PLANNED_LAMP_D, plannedLamp);
    // Each flag is written as its box stands, even when the box is disabled. With grey checked and
    // other colours off, the document gets 1 for grey and 0 for other colours, so a reader of the
    // grey flag has to look at both.
    writer.setInt(DOC_USE_GRAYSCALE_TABLES, isChecked(m_gray) ? 1 : 0);
    writer.setInt(DOC_USE_WHITESCALE_TABLES, isChecked(m_white) ? 1 : 0);
    writer.setInt(DOC_USE_OTHER_COLOR_TABLES, isChecked(m_otherColors) ? 1 : 0);
    writer.setInt(DOC_AUTO_ORDER_TABLES, isChecked(m_autoOrder) ? 1 : 0);
    // Without a selection the index is -1, which is no state; the stored value is then left
    // untouched.
    if (blockType >= 0) writer.setInt(DOC_BLOCK_DEFAULT_TYPE, blockType);
    if (markingType >= 0) writer.setInt(DOC_BLOCK_ENT_DEFAULT_TYPE, markingType);
}

// Saves what the controls show now, whether or not it has been applied to the document.
void CTrfcSettingsTablesDlg::StoreDefaults() {
    setDefault(DOC_EXISTING_TABLE_D, defaultFromMillimetres(m_existingTable));
    setDefault(DOC_PLANNED_TABLE_D, defaultFromMillimetres(m_plannedTable));
    setDefault(DOC_EXISTING_LAMP_D, defaultFromMillimetres(m_existingLamp));
    setDefault(DOC_PLANNED_LAMP_D, defaultFromMillimetres(m_plannedLamp));
    setDefault(DOC_USE_GRAYSCALE_TABLES, flagText(m_gray));
    setDefault(DOC_USE_WHITESCALE_TABLES, flagText(m_white));
    setDefault(DOC_USE_OTHER_COLOR_TABLES, flagText(m_otherColors));
    setDefault(DOC_AUTO_ORDER_TABLES, flagText(m_autoOrder));
    // The same guard as in Apply: a list without a selection leaves its earlier default in place
    // instead of saving -1.
    if (m_blockType.GetCurSel() >= 0)
        setDefault(DOC_BLOCK_DEFAULT_TYPE, indexText(m_blockType.GetCurSel()));
    if (m_markingType.GetCurSel() >= 0)
        setDefault(DOC_BLOCK_ENT_DEFAULT_TYPE, indexText(m_markingType.GetCurSel()));
}

void CTrfcSettingsTablesDlg::LoadDefaults() {
    m_existingTable.SetWindowText(millimetresFromDefault(getDefault(DOC_EXISTING_TABLE_D)));
    m_plannedTable.SetWindowText(millimetresFromDefault(getDefault(DOC_PLANNED_TABLE_D)));
    m_existingLamp.SetWindowText(millimetresFromDefault(getDefault(DOC_EXISTING_LAMP_D)));
    m_plannedLamp.SetWindowText(millimetresFromDefault(getDefault(DOC_PLANNED_LAMP_D)));
    // Sets both states explicitly, because the box may already be checked when the defaults are
    // loaded: a default of 0 has to clear it. The text is read as a number, so 1 and 1.0 both
    // check the box.
    const auto load = [](CButton& button, const wchar_t* key) {
        button.SetCheck(_wtof(getDefault(key)) != 0.0 ? BST_CHECKED : BST_UNCHECKED);
    };
    load(m_gray, DOC_USE_GRAYSCALE_TABLES);
    load(m_white, DOC_USE_WHITESCALE_TABLES);
    load(m_otherColors, DOC_USE_OTHER_COLOR_TABLES);
    load(m_autoOrder, DOC_AUTO_ORDER_TABLES);
    // The reverse of indexText: the saved text 2 selects the third entry.
    m_blockType.SetCurSel(_wtoi(getDefault(DOC_BLOCK_DEFAULT_TYPE)));
    m_markingType.SetCurSel(_wtoi(getDefault(DOC_BLOCK_ENT_DEFAULT_TYPE)));
}

BEGIN_MESSAGE_MAP(CTrfcSettingsTablesDlg, CSettingsDialogPane)
ON_BN_CLICKED(IDC_TABLE_OTHER_COLORS, &CTrfcSettingsTablesDlg::OnOtherColors)
END_MESSAGE_MAP()
