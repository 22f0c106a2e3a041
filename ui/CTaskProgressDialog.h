// The modeless progress window of a long operation: its phases with a state each, a bar with
// its percent for the current phase, and Cancel, which the operation polls between objects.
// The position and cancel calls pump the thread's messages so that the editor keeps painting.
#pragma once
#include "ProgressResource.h"
#include "StdAfx.h"
#include "WhitePanel.h"

class CTaskProgressDialog : public CDialog {
public:
    CTaskProgressDialog();
    // The dialogs with a report list share everything else under their own template.
    explicit CTaskProgressDialog(UINT templateId);
    ~CTaskProgressDialog() override;

    void SetTasks(const CStringArray& names);
    void SetSelectCurrentRow(BOOL select) { m_selectCurrentRow = select != FALSE; }
    BOOL GetSelectCurrentRow() const { return m_selectCurrentRow; }
    // Disables the owner (the safe owner of the parent) and makes the hidden window.
    BOOL Create(CWnd* parent);
    void SetCurrentTask(int task);
    void SetRange(int lower, int upper);
    void SetStep(int step);
    int SetPos(int position);
    int StepIt();
    // Whether Cancel was pressed since the last call.
    BOOL CheckCancelButton();
    virtual void Finish();
    virtual void Abort();

    BOOL DestroyWindow() override;
    int currentTask() const { return m_currentTask; }
    bool isFinished() const { return m_finished; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

    void FillTaskList();
    void UpdateTaskRows();
    void UpdatePercent(int position);
    void PumpMessages();
    // The bar's position: the one kept back, else the control's.
    int barPosition() const;
    // Hands a position kept back to the control, which paints it.
    void showBarPosition();
    // The control's own bounds, read back after every change of range.
    void readBarRange();
    void EnableOwner();
    void setRow(int row, int image, const wchar_t* state);
    void markCurrentRow(bool current);
    // The end of the run: the current row's state, the owner enabled, "Bezár", the bar hidden;
    // the window closes when `close` says so.
    void end(int image, const wchar_t* state, bool close);
    // The state icons, with the report row's triangle when the dialog has a report list.
    virtual void loadImages();
    // Finish and Abort as this dialog does them, the window closed only when `close`.
    void finishRun(bool close);
    void abortRun(bool close);

    UINT m_templateId;
    CListCtrl m_taskList;
    CProgressCtrl m_progress;
    int m_currentTask = 0;
    int m_lower = 0;
    int m_upper = 100;
    int m_step = 10;
    // Steps that come within the repaint interval of the last paint are kept back from the bar:
    // under Wine each paint of it costs about a millisecond, far more than an object's step.
    int m_barLow = 0, m_barHigh = 100, m_barKept = 0;
    bool m_barBehind = false;
    ULONGLONG m_barShownAt = 0;
    // What the percent label shows; only this dialog writes it, and reading it back per step
    // costs more than the step.
    CString m_percentShown;
    bool m_cancelRequested = false;
    bool m_ownerDisabled = false;
    bool m_selectCurrentRow = true;
    bool m_finished = false;
    CStringArray m_taskNames;
    CImageList m_images;
    HWND m_owner = nullptr;
    WhitePanelBrush m_white;
};
