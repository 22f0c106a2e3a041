// The post annotation pane.
#include "CTrfcSettingsPostAnnoDlg.h"

#include "DocSettings.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"

// Edits the look of post annotations: text height, minimum distance, text style and colour, and
// the colour, type and weight of the line. Values move between the controls and two stores:
// OnInitDialog and Apply use the document settings, LoadDefaults and StoreDefaults the defaults,
// which hold text. Lengths pass through millimetre helpers in both cases. A list without a
// selection is never written to either store.
IMPLEMENT_DYNAMIC(CTrfcSettingsPostAnnoDlg, CSettingsDialogPane)

namespace {
CString numberText(int value) {
    CString text;
    text.Format(L"%d", value);
    return text;
}

CString windowText(const CWnd& window) {
    CString text;
    window.GetWindowText(text);
    return text;
}

// Adds the names of the working drawing's text styles to the list. Without a drawing, or when the
// style table cannot be opened, the list stays as it was.
void fillTextStyles(CComboBox& list) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr) return;
    AcDbTextStyleTable* table = nullptr;
    if (db->getTextStyleTable(table, AcDb::kForRead) != Acad::eOk) return;
    AcDbSymbolTableIterator* it = nullptr;
    if (table->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbSymbolTableRecord* record = nullptr;
            // A record that cannot be opened is skipped; it needs no close.
            if (it->getRecord(record, AcDb::kForRead) != Acad::eOk) continue;
            // Index -1 appends without sorting, so the names keep the order of the table. The name
            // is handed over while the record is still open.
            list.InsertString(-1, record->name());
            record->close();
        }
        // The iterator belongs to the caller and is deleted before its table is closed. Every
        // record and the table must be closed again, or later attempts to open them for writing
        // would fail.
        delete it;
    }
    table->close();
}
}  // namespace

CTrfcSettingsPostAnnoDlg::CTrfcSettingsPostAnnoDlg(CTrfcSettingsDlg* owner, CWnd* parent)
    : CSettingsDialogPane(IDD_SETTINGS_POST_ANNO, parent) {
    m_owner = owner;
}

void CTrfcSettingsPostAnnoDlg::DoDataExchange(CDataExchange* dx) {
    CSettingsDialogPane::DoDataExchange(dx);
    DDX_Control(dx, IDC_ANNO_DIST, m_minDist);
    DDX_Control(dx, IDC_ANNO_HEIGHT, m_height);
    DDX_Control(dx, IDC_ANNO_COLOR, m_color);
    DDX_Control(dx, IDC_ANNO_STYLE, m_textStyle);
    DDX_Control(dx, IDC_ANNO_LINE_COLOR, m_lineColor);
    DDX_Control(dx, IDC_ANNO_LINE_TYPE, m_lineType);
    DDX_Control(dx, IDC_ANNO_LINE_WEIGHT, m_lineWeight);
}

BOOL CTrfcSettingsPostAnnoDlg::OnInitDialog() {
    CSettingsDialogPane::OnInitDialog();
    m_minDist.SetWindowText(formatMillimetres(getDocReal(DOC_ANNO_MIN_DIST)));
    m_height.SetWindowText(formatMillimetres(getDocReal(DOC_ANNO_HEIGHT)));
    // The styles must be listed before the stored one can be selected by name.
    fillTextStyles(m_textStyle);
    selectByName(m_textStyle, getDocString(DOC_ANNO_TYPE));
    // AddColorToMRU returns the row of the colour, so a stored colour that was not in the list can
    // still be selected.
    m_color.SetCurSel(m_color.AddColorToMRU(getDocInt(DOC_ANNO_COLOR)));
    m_lineColor.SetCurSel(m_lineColor.AddColorToMRU(getDocInt(DOC_ANNO_LINE_COLOR)));
    selectByName(m_lineType, getDocString(DOC_ANNO_LINE_TYPE));
    m_lineWeight.SetCurSel(m_lineWeight.FindItemByLineWeight(getDocInt(DOC_ANNO_LINE_WEIGHT)));
    return TRUE;
}

void CTrfcSettingsPostAnnoDlg::Apply() {
    DocSettingsWriter writer;
    // All controls are read before the first write. Values read from a list without a selection
    // are discarded by the checks below.
    const double height = readMillimetres(m_height);
    const double minDist = readMillimetres(m_minDist);
    const CString textStyle = windowText(m_textStyle);
    const int color = m_color.GetCurrentItemColorIndex();
    const int lineColor = m_lineColor.GetCurrentItemColorIndex();
    const CString lineType = windowText(m_lineType);
    const int lineWeight = m_lineWeight.GetCurrentItemLineWeight();
    // The two lengths are written unconditionally, unlike the lists.
    writer.setReal(DOC_ANNO_HEIGHT, height);
    writer.setReal(DOC_ANNO_MIN_DIST, minDist);
    // Lists without a selection keep the setting they could not show.
    if (m_textStyle.GetCurSel() >= 0) writer.setString(DOC_ANNO_TYPE, textStyle);
    if (m_color.GetCurSel() >= 0) writer.setInt(DOC_ANNO_COLOR, color);
    if (m_lineColor.GetCurSel() >= 0) writer.setInt(DOC_ANNO_LINE_COLOR, lineColor);
    if (m_lineType.GetCurSel() >= 0) writer.setString(DOC_ANNO_LINE_TYPE, lineType);
    if (m_lineWeight.GetCurSel() >= 0) writer.setInt(DOC_ANNO_LINE_WEIGHT, lineWeight);
}

// Follows the same selection rule as Apply but writes to the defaults, so the document is not
// changed.
void CTrfcSettingsPostAnnoDlg::StoreDefaults() {
    setDefault(DOC_ANNO_HEIGHT, defaultFromMillimetres(m_height));
    setDefault(DOC_ANNO_MIN_DIST, defaultFromMillimetres(m_minDist));
    if (m_textStyle.GetCurSel() >= 0) setDefault(DOC_ANNO_TYPE, windowText(m_textStyle));
    if (m_color.GetCurSel() >= 0)
        setDefault(DOC_ANNO_COLOR, numberText(m_color.GetCurrentItemColorIndex()));
    if (m_lineColor.GetCurSel() >= 0)
        setDefault(DOC_ANNO_LINE_COLOR, numberText(m_lineColor.GetCurrentItemColorIndex()));
    if (m_lineType.GetCurSel() >= 0) setDefault(DOC_ANNO_LINE_TYPE, windowText(m_lineType));
    // Numbers are stored as decimal text: a line weight of 25, which is 0.25 mm, becomes "25", and
    // LoadDefaults turns it back into 25.
    if (m_lineWeight.GetCurSel() >= 0)
        setDefault(DOC_ANNO_LINE_WEIGHT, numberText(m_lineWeight.GetCurrentItemLineWeight()));
}

// Fills the controls only; the document gets the values when Apply runs.
void CTrfcSettingsPostAnnoDlg::LoadDefaults() {
    m_minDist.SetWindowText(millimetresFromDefault(getDefault(DOC_ANNO_MIN_DIST)));
    m_height.SetWindowText(millimetresFromDefault(getDefault(DOC_ANNO_HEIGHT)));
    selectByName(m_textStyle, getDefault(DOC_ANNO_TYPE));
    // Text that is not a number reads as 0, which is the colour index for ByBlock.
    m_color.SetCurSel(m_color.AddColorToMRU(_wtoi(getDefault(DOC_ANNO_COLOR))));
    m_lineColor.SetCurSel(m_lineColor.AddColorToMRU(_wtoi(getDefault(DOC_ANNO_LINE_COLOR))));
    selectByName(m_lineType, getDefault(DOC_ANNO_LINE_TYPE));
    m_lineWeight.SetCurSel(
        m_lineWeight.FindItemByLineWeight(_wtoi(getDefault(DOC_ANNO_LINE_WEIGHT))));
}
