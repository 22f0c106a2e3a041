// The progress dialogs with a report list.
#include "CTaskProgressReportDialog.h"

#include <cstdio>
#include <string>

#include "AppUtils.h"
#include "DrawingUtils.h"
#include "resource.h"

namespace {
// Adds to the progress window a list of reported objects that the user can zoom to and save.
// AddReportRow appends to m_reportIds and to the list together, so an index means the same row in
// both; selecting a row looks up its id as a drawing handle. Finish closes the window only when
// nothing was reported, while Abort leaves it open. SaveReport writes the rows as comma-separated
// UTF-8 text.
constexpr int kReportIcon = 4;
// Stands in the ID column for an object whose handle is not known yet, until FillPendingReportIds
// replaces it.
constexpr const wchar_t* kPendingId = L"$$$";

std::string utf8(const CString& text) {
    // The explicit length keeps the terminating zero out of the count; an empty text gives 0 and
    // an empty string.
    const int n =
        ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}
}  // namespace

CString reportField(const CString& text) {
    // Only text with a comma, quote or line break is quoted, with inner quotes doubled: a,"b"
    // becomes "a,""b""".
    if (text.FindOneOf(L",\"\r\n") < 0) return text;
    CString quoted = text;
    quoted.Replace(L"\"", L"\"\"");
    return L"\"" + quoted + L"\"";
}

CTaskProgressReportDialog::CTaskProgressReportDialog()
    : CTaskProgressReportDialog(IDD_REPORT_PROGRESS) {}

CTaskProgressReportDialog::CTaskProgressReportDialog(UINT templateId)
    : CTaskProgressDialog(templateId) {}

void CTaskProgressReportDialog::DoDataExchange(CDataExchange* dx) {
    CTaskProgressDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_REPORT_LIST, m_reportList);
    DDX_Control(dx, IDC_REPORT_SHOW_OBJECT, m_showObject);
    DDX_Control(dx, IDC_REPORT_SAVE, m_save);
}

void CTaskProgressReportDialog::loadImages() {
    CTaskProgressDialog::loadImages();
    CBitmap triangle;
    // Must follow the four state images, as kReportIcon expects the triangle at index 4.
    if (triangle.LoadBitmap(IDB_REPORT_ROW)) m_images.Add(&triangle, RGB(255, 255, 255));
}

BOOL CTaskProgressReportDialog::OnInitDialog() {
    // Comes first because it attaches the controls through the overridden DoDataExchange and fills
    // m_images through the overridden loadImages; the report list needs both.
    CTaskProgressDialog::OnInitDialog();
    m_reportList.SetImageList(&m_images, LVSIL_SMALL);
    m_reportList.SetTextColor(RGB(0, 0, 0));
    m_reportList.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_reportList.InsertColumn(0, L" ", LVCFMT_LEFT, 25);
    m_reportList.InsertColumn(1, L"Morvane objektum", LVCFMT_LEFT, objectColumnWidth());
    m_reportList.InsertColumn(2, L"Le\u00edr\u00e1s", LVCFMT_LEFT, descriptionColumnWidth());
    m_reportList.InsertColumn(3, L"ID", LVCFMT_LEFT, 50);
    m_showObject.SetCheck(BST_CHECKED);
    if (!saveButtonFromStart()) m_save.ShowWindow(SW_HIDE);
    return TRUE;
}

void CTaskProgressReportDialog::AddReportRow(CString object, CString description, CString id) {
    m_reportIds.Add(id);
    if (m_hWnd == nullptr) return;
    LVITEMW lv = {};
    lv.mask = LVIF_IMAGE | LVIF_TEXT;
    // New rows go to the end, in step with the id just added to m_reportIds.
    lv.iItem = m_reportList.GetItemCount();
    lv.iImage = kReportIcon;
    lv.pszText = const_cast<LPWSTR>(L"");
    const int row = m_reportList.InsertItem(&lv);
    m_reportList.SetItemText(row, 1, object);
    m_reportList.SetItemText(row, 2, description);
    m_reportList.SetItemText(row, 3, id);
}

// Gives the same handle to every row still pending, so it has to be called before rows of another
// object without a handle are added.
void CTaskProgressReportDialog::FillPendingReportIds(CString handle) {
    for (int i = 0; i < static_cast<int>(m_reportIds.GetSize()); ++i) {
        if (m_reportIds[i] != kPendingId) continue;
        m_reportIds.SetAt(i, handle);
        if (m_hWnd != nullptr) m_reportList.SetItemText(i, 3, handle);
    }
}

void CTaskProgressReportDialog::Finish() {
    finishRun(reportRowCount() == 0);
    if (m_hWnd != nullptr) m_save.ShowWindow(SW_SHOW);
}

void CTaskProgressReportDialog::Abort() {
    abortRun(false);
    if (m_hWnd != nullptr) m_save.ShowWindow(SW_SHOW);
}

void CTaskProgressReportDialog::ZoomToReportObject(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // The notification also comes when a row loses its selection or focus; only a newly selected
    // row zooms, and only while the check box is set.
    if (!(change->uNewState & LVIS_SELECTED) || m_showObject.GetCheck() != BST_CHECKED) return;
    if (change->iItem < 0 || change->iItem >= reportRowCount()) return;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr) return;
    const CString id = m_reportIds[change->iItem];
    wchar_t* end = nullptr;
    const unsigned long long value = std::wcstoull(id, &end, 16);
    // Ids are hexadecimal, so "2A" is handle 42. The whole text must parse: "$$$" stops at its
    // first character and is skipped, and the empty text needs its own test because it also ends
    // at a zero.
    if (id.IsEmpty() || end == nullptr || *end != 0) return;
    AcDbObjectId objectId;
    // The false argument asks only for an existing object and creates no new id for an unknown
    // handle.
    if (db->getAcDbObjectId(objectId, false, AcDbHandle(value)) != Acad::eOk) return;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, objectId, AcDb::kForRead) != Acad::eOk) return;
    // Highlighting only helps to find the object; the zoom below shows it all the same.
    (void)entity->highlight();
    AcDbExtents extents;
    const Acad::ErrorStatus es = entity->getGeomExtents(extents);
    // Closed before the message box or the zoom, so the entity is not held open during either.
    entity->close();
    // Extents that could not be computed are no place to zoom to.
    if (es != Acad::eOk) {
        showErrorStatus(es, L"acdbOpenObject");
        return;
    }
    zoomToExtents(extents);
}

bool CTaskProgressReportDialog::writeReport(const CString& path) const {
    // The UTF-8 byte order mark lets other programs recognise the encoding of the accented
    // letters.
    std::string text = "\xEF\xBB\xBF";
    text += utf8(L"Sorsz\u00e1m,Morvane objektum,Le\u00edr\u00e1s,ID") + "\r\n";
    for (int row = 0; row < reportRowCount(); ++row) {
        CString line;
        line.Format(L"%d,", row + 1);
        line += reportField(m_reportList.GetItemText(row, 1)) + L"," +
                reportField(m_reportList.GetItemText(row, 2)) + L"," +
                reportField(m_reportList.GetItemText(row, 3));
        text += utf8(line) + "\r\n";
    }
    // Binary mode keeps the "\r\n" line ends as they are; text mode would write an extra carriage
    // return.
    FILE* file = _wfopen(path, L"wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that the file is closed even after a short write; its result counts
    // too, because buffered data may fail only then.
    return std::fclose(file) == 0 && written;
}

void CTaskProgressReportDialog::SaveReport() {
    CFileDialog chooser(FALSE, L"txt", L"", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        L"Sz\u00f6veges \u00e1llom\u00e1nyok (*.txt)|*.txt||", nullptr, 0, TRUE);
    if (chooser.DoModal() != IDOK) return;
    if (!writeReport(chooser.GetPathName())) {
        CString message;
        message.Format(L"A lista nem menthet\u0151: %s",
                       static_cast<LPCWSTR>(chooser.GetPathName()));
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
}

BEGIN_MESSAGE_MAP(CTaskProgressReportDialog, CTaskProgressDialog)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_REPORT_LIST, &CTaskProgressReportDialog::ZoomToReportObject)
ON_BN_CLICKED(IDC_REPORT_SAVE, &CTaskProgressReportDialog::SaveReport)
END_MESSAGE_MAP()

CCheckProgressDialog::CCheckProgressDialog() : CTaskProgressReportDialog(IDD_CHECK_PROGRESS) {}

// Replaces the inherited Finish without showing the save button. An empty report closes the window
// first and then tells the user that no error was found.
void CCheckProgressDialog::Finish() {
    const bool empty = reportRowCount() == 0;
    finishRun(empty);
    if (empty)
        afxMessageBox(m_hWnd, L"Nincs t\u00e1blasorrend hiba!", L"Morvane - T\u00e1blasorrend",
                      MB_OK | MB_ICONINFORMATION);
}
