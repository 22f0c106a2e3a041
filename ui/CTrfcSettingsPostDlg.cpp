// The post measures pane.
#include "CTrfcSettingsPostDlg.h"

#include <cmath>

#include "CSelectTableDlg.h"
#include "CTrfcSettingsDlg.h"
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"

// Fills the pane's controls from the document settings, writes them back on Apply, and copies them
// to and from a separate set of defaults kept as text. Lengths pass through the millimetre helpers
// and the angle through shownAngle and storedAngle, so the controls hold display values and the
// settings hold stored ones. LoadDefaults changes only the controls; the document settings take
// those values at the next Apply. The two shortest-leg fields are checked as they lose focus, and
// the block paths can be filled from a picker.
IMPLEMENT_DYNAMIC(CTrfcSettingsPostDlg, CSettingsDialogPane)

namespace {
constexpr double kPi = 3.14159265358979323846;

CString twoDecimals(double value) {
    CString text;
    text.Format(L"%.2f", value);
    return text;
}

// Keeps enough digits for an angle in radians. 120.00 degrees on screen is written as 1.047198 and
// reads back as 120.00; with two decimals it would be 1.05 and read back as 119.84.
CString sixDecimals(double value) {
    CString text;
    text.Format(L"%f", value);
    return text;
}
}  // namespace

// Gives the supplement of the stored angle in degrees: pi/3 is shown as 120, pi/2 as 90 and 0 as
// 180.
double CTrfcSettingsPostDlg::shownAngle(double radians) { return 180.0 - radians / kPi * 180.0; }

// The inverse of shownAngle, so the two must change together: 120 gives (180 - 120) / 180 * pi,
// about 1.0472.
double CTrfcSettingsPostDlg::storedAngle(double shownDegrees) {
    return (180.0 - shownDegrees) / 180.0 * kPi;
}

CTrfcSettingsPostDlg::CTrfcSettingsPostDlg(CTrfcSettingsDlg* owner, CWnd* parent)
    : CSettingsDialogPane(IDD_SETTINGS_POST, parent) {
    // Kept apart from the parent window because refuseZero asks the owner whether the dialog is
    // closing.
    m_owner = owner;
}

void CTrfcSettingsPostDlg::DoDataExchange(CDataExchange* dx) {
    CSettingsDialogPane::DoDataExchange(dx);
    DDX_Control(dx, IDC_POST_PICTURE_FRAME, m_pictureFrame);
    DDX_Control(dx, IDC_POST_BASE_D, m_baseD);
    DDX_Control(dx, IDC_POST_MIN_AB, m_minAB);
    DDX_Control(dx, IDC_POST_MIN_CD, m_minCD);
    DDX_Control(dx, IDC_POST_ALPHA, m_alpha);
    DDX_Control(dx, IDC_POST_OVERLAP, m_overlap);
    DDX_Control(dx, IDC_POST_DWG, m_postDwg);
    DDX_Control(dx, IDC_POST_ALIEN_DWG, m_alienDwg);
    DDX_Control(dx, IDC_POST_TYPE, m_type);
}

BOOL CTrfcSettingsPostDlg::OnInitDialog() {
    // The base call comes first because the control members can be used only once DoDataExchange
    // has attached them to their windows.
    CSettingsDialogPane::OnInitDialog();
    fillStateList(m_type, 3);
    m_baseD.SetWindowText(formatMillimetres(getDocReal(DOC_BASEPOINTD)));
    m_minAB.SetWindowText(formatMillimetres(getDocReal(DOC_POST_MIN_AB)));
    m_minCD.SetWindowText(formatMillimetres(getDocReal(DOC_POST_MIN_CD)));
    m_overlap.SetWindowText(formatMillimetres(getDocReal(DOC_POST_OVERLAP_ERR)));
    m_alpha.SetWindowText(twoDecimals(shownAngle(getDocReal(DOC_POST_ALPHA0))));
    // The list index itself is the stored value, so the order of the entries is part of the data.
    // An index outside the list leaves nothing selected.
    m_type.SetCurSel(getDocInt(DOC_POST_DEFAULT_TYPE));
    m_postDwg.SetWindowText(getDocString(DOC_POST_DEFAULT_DWG));
    m_alienDwg.SetWindowText(getDocString(DOC_POST_ALIEN_DWG));
    return TRUE;
}

void CTrfcSettingsPostDlg::Apply() {
    DocSettingsWriter writer;
    // The controls are all read before the first setting is written, so the stored values belong
    // to one state of the pane.
    const double baseD = readMillimetres(m_baseD);
    const double minAB = readMillimetres(m_minAB);
    const double minCD = readMillimetres(m_minCD);
    const double alpha = storedAngle(windowTextToDouble(&m_alpha));
    const double overlap = readMillimetres(m_overlap);
    const int type = m_type.GetCurSel();
    CString postDwg, alienDwg;
    m_postDwg.GetWindowText(postDwg);
    m_alienDwg.GetWindowText(alienDwg);
    writer.setReal(DOC_BASEPOINTD, baseD);
    writer.setReal(DOC_POST_MIN_AB, minAB);
    writer.setReal(DOC_POST_MIN_CD, minCD);
    writer.setReal(DOC_POST_ALPHA0, alpha);
    writer.setReal(DOC_POST_OVERLAP_ERR, overlap);
    // GetCurSel gives -1 when nothing is selected; the document then keeps its earlier type.
    if (type >= 0) writer.setInt(DOC_POST_DEFAULT_TYPE, type);
    writer.setString(DOC_POST_DEFAULT_DWG, postDwg);
    writer.setString(DOC_POST_ALIEN_DWG, alienDwg);
}

void CTrfcSettingsPostDlg::StoreDefaults() {
    setDefault(DOC_BASEPOINTD, defaultFromMillimetres(m_baseD));
    setDefault(DOC_POST_MIN_AB, defaultFromMillimetres(m_minAB));
    setDefault(DOC_POST_MIN_CD, defaultFromMillimetres(m_minCD));
    // The default is in radians like the document setting, not in the degrees on screen;
    // LoadDefaults reverses the same steps.
    setDefault(DOC_POST_ALPHA0, sixDecimals(storedAngle(windowTextToDouble(&m_alpha))));
    setDefault(DOC_POST_OVERLAP_ERR, defaultFromMillimetres(m_overlap));
    if (m_type.GetCurSel() >= 0) {
        CString type;
        type.Format(L"%d", m_type.GetCurSel());
        setDefault(DOC_POST_DEFAULT_TYPE, type);
    }
    CString postDwg, alienDwg;
    m_postDwg.GetWindowText(postDwg);
    m_alienDwg.GetWindowText(alienDwg);
    setDefault(DOC_POST_DEFAULT_DWG, postDwg);
    setDefault(DOC_POST_ALIEN_DWG, alienDwg);
}

void CTrfcSettingsPostDlg::LoadDefaults() {
    m_baseD.SetWindowText(millimetresFromDefault(getDefault(DOC_BASEPOINTD)));
    m_minAB.SetWindowText(millimetresFromDefault(getDefault(DOC_POST_MIN_AB)));
    m_minCD.SetWindowText(millimetresFromDefault(getDefault(DOC_POST_MIN_CD)));
    m_alpha.SetWindowText(twoDecimals(shownAngle(_wtof(getDefault(DOC_POST_ALPHA0)))));
    m_overlap.SetWindowText(millimetresFromDefault(getDefault(DOC_POST_OVERLAP_ERR)));
    m_type.SetCurSel(_wtoi(getDefault(DOC_POST_DEFAULT_TYPE)));
    m_postDwg.SetWindowText(getDefault(DOC_POST_DEFAULT_DWG));
    m_alienDwg.SetWindowText(getDefault(DOC_POST_ALIEN_DWG));
}

// Runs when the focus leaves the field, so a value being typed is not interrupted. A zero brings
// up the warning and is replaced by 10.00 in the control; the setting itself is written only by
// Apply.
void CTrfcSettingsPostDlg::refuseZero(CEdit& edit, const wchar_t* text) {
    // Closing the dialog moves the focus too; the values are taken as they stand then.
    if (m_owner != nullptr && m_owner->isEnding()) return;
    if (windowTextToDouble(&edit) != 0.0) return;
    afxMessageBox(m_hWnd, text, L"Morvane - Figyelmeztet\u00e9s", MB_OK | MB_ICONEXCLAMATION);
    edit.SetWindowText(twoDecimals(10.0));
}

void CTrfcSettingsPostDlg::OnMinABKillFocus() {
    refuseZero(m_minAB,
               L"Az alap\u00e9rtelmezett AB m\u00e9ret nem \u00e1ll\u00edthat\u00f3 "
               L"0-ra!\r\n\r\nA b\u00e1ll\u00edtott \u00e9rt\u00e9k: 10 mm");
}

void CTrfcSettingsPostDlg::OnMinCDKillFocus() {
    refuseZero(m_minCD,
               L"Az alap\u00e9rtelmezett CD m\u00e9ret nem \u00e1ll\u00edthat\u00f3 "
               L"0-ra!\r\n\r\nA b\u00e1ll\u00edtott \u00e9rt\u00e9k: 10 mm");
}

void CTrfcSettingsPostDlg::choosePost(CEdit& edit) {
    // The result of DoModal is not used: an empty selectedPath is what tells that nothing was
    // chosen, and the field then keeps its text.
    CSelectTableDlg picker(getSetting(APP_POSTS_BASE_PATH), nullptr);
    picker.DoModal();
    // The block is not loaded here: the path, relative to the post folder, is all that is kept.
    if (!picker.selectedPath.IsEmpty()) edit.SetWindowText(picker.selectedPath);
}

void CTrfcSettingsPostDlg::OnChooseDefaultPost() { choosePost(m_postDwg); }
void CTrfcSettingsPostDlg::OnChooseAlienPost() { choosePost(m_alienDwg); }

void CTrfcSettingsPostDlg::OnPaint() {
    // The paint context also marks the area as painted; without it Windows would keep sending
    // WM_PAINT.
    CPaintDC dc(this);
    RECT frame = {};
    // GetWindowRect answers in screen coordinates while the context draws in client coordinates,
    // hence the conversion.
    m_pictureFrame.GetWindowRect(&frame);
    ScreenToClient(&frame);
    // The brush fills the inside of the rectangle. It is a stock object, so it is not deleted, but
    // the earlier brush must be selected again before the context is released.
    HGDIOBJ oldBrush = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(BLACK_BRUSH));
    ::Rectangle(dc.GetSafeHdc(), frame.left, frame.top, frame.right, frame.bottom);
    ::SelectObject(dc.GetSafeHdc(), oldBrush);
}

BEGIN_MESSAGE_MAP(CTrfcSettingsPostDlg, CSettingsDialogPane)
ON_EN_KILLFOCUS(IDC_POST_MIN_AB, &CTrfcSettingsPostDlg::OnMinABKillFocus)
ON_EN_KILLFOCUS(IDC_POST_MIN_CD, &CTrfcSettingsPostDlg::OnMinCDKillFocus)
ON_BN_CLICKED(IDC_POST_DWG_CHOOSE, &CTrfcSettingsPostDlg::OnChooseDefaultPost)
ON_BN_CLICKED(IDC_POST_ALIEN_CHOOSE, &CTrfcSettingsPostDlg::OnChooseAlienPost)
ON_WM_PAINT()
END_MESSAGE_MAP()
