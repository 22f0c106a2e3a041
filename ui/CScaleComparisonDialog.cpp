// The scale comparison and the scale editor.
#include "CScaleComparisonDialog.h"

#include "AppUtils.h"
#include "DrawingUtils.h"
#include "HelpTopic.h"
#include "resource.h"

// Lists the caller's items ordered by scale denominator, lets the user edit those that are not
// built in, and on OK adds the ones the working drawing lacks to its annotation scales. Each row
// carries the pointer to its item, through which the row handler and OnOK get back to the data.
// CEditScaleDialog writes into that same item when it is confirmed, so an edit is in the caller's
// data before the comparison itself is closed.
IMPLEMENT_DYNAMIC(CScaleComparisonDialog, CDialog)
IMPLEMENT_DYNAMIC(CEditScaleDialog, CDialog)

namespace {
constexpr const wchar_t* kHelpTopic = L"Settings_Scale.html";

// Built-in items are shown but neither opened for editing nor added to the drawing.
bool isBuiltIn(const ScaleComparisonItem& item) { return item.origin == kScaleOriginBuiltIn; }
}  // namespace

CScaleComparisonDialog::CScaleComparisonDialog(std::vector<ScaleComparisonItem*> items,
                                               CWnd* parent)
    : CDialog(IDD_SCALE_COMPARISON, parent), m_items(std::move(items)) {}

CScaleComparisonDialog::~CScaleComparisonDialog() = default;

CString CScaleComparisonDialog::unitText(double value) {
    CString text;
    // For example 2.5 is formatted as "2.500000" and trimmed to "2.5".
    text.Format(L"%.6f", value);
    return trimNumberText(text);
}

int CScaleComparisonDialog::denominatorOf(const CString& scaleText) {
    // The number must start two characters after the colon: in "1: 50" the colon is at 1 and the
    // text from 3 on gives 50. Without a colon, or with no digits there, the result is 0 and the
    // row sorts to the top.
    const int colon = scaleText.Find(L':');
    if (colon < 0) return 0;
    return _wtoi(scaleText.Mid(colon + 2));
}

void CScaleComparisonDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SCALE_LIST, m_scaleList);
}

BOOL CScaleComparisonDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    setDialogTitle(m_hWnd);
    m_images.Create(16, 16, ILC_COLOR16 | ILC_MASK, 1, 1);
    CBitmap tick;
    // White becomes the transparent colour. The tick is image 0, the index AddScaleRow gives to
    // active items.
    if (tick.LoadBitmap(IDB_STATE_DONE)) m_images.Add(&tick, RGB(255, 255, 255));
    m_scaleList.SetImageList(&m_images, LVSIL_SMALL);
    m_scaleList.SetTextColor(RGB(0, 0, 0));
    m_scaleList.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_scaleList.InsertColumn(0, L"Akt\u00edv", LVCFMT_CENTER, 45);
    m_scaleList.InsertColumn(1, L"Morvane l\u00e9pt\u00e9k", LVCFMT_LEFT, 110);
    m_scaleList.InsertColumn(2, L"ACAD l\u00e9pt\u00e9k", LVCFMT_LEFT, 110);
    m_scaleList.InsertColumn(3, L"Pap\u00edr", LVCFMT_LEFT, 60);
    m_scaleList.InsertColumn(4, L"Rajz", LVCFMT_LEFT, 60);
    m_scaleList.InsertColumn(5, L"\u00c1llapot", LVCFMT_CENTER, 80);
    // Building the rows can send item-changed notifications; the flag makes OnRowChanged ignore
    // them, so no editor opens before the dialog is shown.
    m_filling = true;
    for (ScaleComparisonItem* item : m_items)
        if (item != nullptr) AddScaleRow(item);
    m_filling = false;
    return TRUE;
}

void CScaleComparisonDialog::AddScaleRow(ScaleComparisonItem* item) {
    // The row goes behind those with a smaller or equal denominator, so equal ones keep the
    // caller's order: 100 added to 50, 100, 200 lands at index 2. m_rowTexts receives the text at
    // the same index and must stay parallel to the list, because the search reads it instead of
    // the control.
    const int denominator = denominatorOf(item->scaleText);
    int row = 0;
    const int count = m_scaleList.GetItemCount();
    while (row < count && denominatorOf(m_rowTexts[row]) <= denominator) ++row;
    m_rowTexts.InsertAt(row, item->scaleText);
    LVITEMW lv = {};
    lv.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    lv.iItem = row;
    lv.pszText = const_cast<LPWSTR>(L"");
    lv.iImage = item->active ? 0 : I_IMAGENONE;
    // The row only borrows the item, so the caller's items must outlive the dialog.
    lv.lParam = reinterpret_cast<LPARAM>(item);
    const int inserted = m_scaleList.InsertItem(&lv);
    showRow(inserted, *item);
    m_scaleList.SetItemText(inserted, 1, item->scaleText);
    m_scaleList.SetItemText(inserted, 5, item->origin);
}

// Writes the columns an edit can change. The display text and the origin are set once in
// AddScaleRow, and an edited row keeps its place.
void CScaleComparisonDialog::showRow(int row, const ScaleComparisonItem& item) {
    m_scaleList.SetItemText(row, 2, item.scaleName);
    m_scaleList.SetItemText(row, 3, unitText(item.paperUnits));
    m_scaleList.SetItemText(row, 4, unitText(item.drawingUnits));
}

void CScaleComparisonDialog::OnRowChanged(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (m_filling || change->iItem < 0) return;
    // The notification comes for every kind of state change. Only the step from unselected to
    // selected opens the editor, so losing the selection or moving the focus does not.
    if (!(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED)) return;
    auto* item = reinterpret_cast<ScaleComparisonItem*>(m_scaleList.GetItemData(change->iItem));
    if (item == nullptr || isBuiltIn(*item)) return;
    CEditScaleDialog editor(item, nullptr);
    if (editor.DoModal() != IDOK) return;
    // The editor returns the pointer it was given, so the row stays bound to the same item and
    // only its texts need refreshing.
    m_scaleList.SetItemData(change->iItem, reinterpret_cast<DWORD_PTR>(editor.GetScaleItem()));
    showRow(change->iItem, *editor.GetScaleItem());
}

void CScaleComparisonDialog::OnOK() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectContextManager* manager = db ? db->objectContextManager() : nullptr;
    AcDbObjectContextCollection* scales =
        manager ? manager->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION) : nullptr;
    // With no working database or no scale collection nothing is added, and the dialog still
    // closes with OK.
    if (scales != nullptr) {
        for (int row = 0, n = m_scaleList.GetItemCount(); row < n; ++row) {
            auto* item = reinterpret_cast<ScaleComparisonItem*>(m_scaleList.GetItemData(row));
            if (item == nullptr || isBuiltIn(*item)) continue;
            const AcString name(static_cast<const wchar_t*>(item->scaleName));
            // A name the drawing already has is left as it is, even when the units in the row
            // differ. It also keeps two rows with the same name from being added twice.
            if (scales->hasContext(name)) continue;
            AcDbAnnotationScale scale;
            // Units of 0 are refused by the scale or the drawing; the row is then not added.
            if (scale.setName(name) != Acad::eOk ||
                scale.setPaperUnits(item->paperUnits) != Acad::eOk ||
                scale.setDrawingUnits(item->drawingUnits) != Acad::eOk)
                continue;
            (void)scales->addContext(&scale);
        }
    }
    EndDialog(IDOK);
}

void CScaleComparisonDialog::OnHelp() { showHelpTopic(m_hWnd, kHelpTopic); }

HBRUSH CScaleComparisonDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The base class runs first, so its colours and brush are there for the panel brush to work
    // from.
    return m_white.forControl(dc, wnd, CDialog::OnCtlColor(dc, wnd, ctlColor));
}

BEGIN_MESSAGE_MAP(CScaleComparisonDialog, CDialog)
ON_WM_CTLCOLOR()
ON_NOTIFY(LVN_ITEMCHANGED, IDC_SCALE_LIST, &CScaleComparisonDialog::OnRowChanged)
ON_BN_CLICKED(IDC_SCALE_HELP, &CScaleComparisonDialog::OnHelp)
END_MESSAGE_MAP()

CEditScaleDialog::CEditScaleDialog(ScaleComparisonItem* item, CWnd* parent)
    : CDialog(IDD_EDIT_SCALE, parent), m_item(item) {}

void CEditScaleDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SCALE_NAME, m_name);
    DDX_Control(dx, IDC_SCALE_PAPER, m_paper);
    DDX_Control(dx, IDC_SCALE_DRAWING, m_drawing);
}

BOOL CEditScaleDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    setDialogTitle(m_hWnd);
    if (m_item != nullptr) {
        m_name.SetWindowText(m_item->scaleName);
        m_paper.SetWindowText(CScaleComparisonDialog::unitText(m_item->paperUnits));
        m_drawing.SetWindowText(CScaleComparisonDialog::unitText(m_item->drawingUnits));
    }
    return TRUE;
}

void CEditScaleDialog::OnOK() {
    // Without an item the fields start blank and OK stores nothing. Otherwise all three values are
    // written here, so Cancel leaves the item untouched.
    if (m_item != nullptr) {
        m_name.GetWindowText(m_item->scaleName);
        m_item->paperUnits = windowTextToDouble(&m_paper);
        m_item->drawingUnits = windowTextToDouble(&m_drawing);
    }
    EndDialog(IDOK);
}

void CEditScaleDialog::OnHelp() { showHelpTopic(m_hWnd, kHelpTopic); }

BEGIN_MESSAGE_MAP(CEditScaleDialog, CDialog)
ON_BN_CLICKED(IDC_SCALE_HELP, &CEditScaleDialog::OnHelp)
END_MESSAGE_MAP()
