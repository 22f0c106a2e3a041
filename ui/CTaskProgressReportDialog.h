// The progress window with a report list: one row per problem met (object kind, description,
// the handle of the object concerned). Selecting a row shows its object; the list can be saved.
// It stays open after its operation while the list holds rows, and after a cancel.
#pragma once
#include "BlockReportSink.h"
#include "CTaskProgressDialog.h"

class CTaskProgressReportDialog : public CTaskProgressDialog, public BlockReportSink {
public:
    CTaskProgressReportDialog();

    void AddReportRow(CString object, CString description, CString id) override;
    // Every row whose id is exactly "$$$" takes the handle text.
    void FillPendingReportIds(CString handle);
    void Finish() override;
    void Abort() override;

    int reportRowCount() const { return static_cast<int>(m_reportIds.GetSize()); }
    // The handle text of a row's object ("$$$" while pending); empty outside the list.
    CString reportId(int row) const {
        return row >= 0 && row < reportRowCount() ? m_reportIds[row] : CString();
    }
    // The report file: UTF-8 with a byte-order mark, CRLF lines, a header, then one line per
    // row; a field holding a comma, a quote or a line end is quoted.
    bool writeReport(const CString& path) const;

protected:
    explicit CTaskProgressReportDialog(UINT templateId);
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void loadImages() override;
    afx_msg void ZoomToReportObject(NMHDR* header, LRESULT* result);
    afx_msg void SaveReport();
    DECLARE_MESSAGE_MAP()

    // The report columns' widths: object kind, description.
    virtual int objectColumnWidth() const { return 180; }
    virtual int descriptionColumnWidth() const { return 240; }
    virtual bool saveButtonFromStart() const { return false; }

    CListCtrl m_reportList;
    CStringArray m_reportIds;
    CButton m_showObject;
    CButton m_save;
};

// The table-order check's window: an empty report closes it with a message instead.
class CCheckProgressDialog : public CTaskProgressReportDialog {
public:
    CCheckProgressDialog();
    void Finish() override;

protected:
    int objectColumnWidth() const override { return 140; }
    int descriptionColumnWidth() const override { return 280; }
    bool saveButtonFromStart() const override { return true; }
};

// A report field as the saved list writes it: quoted, inner quotes doubled, when it holds a
// comma, a quote or a line end.
CString reportField(const CString& text);
