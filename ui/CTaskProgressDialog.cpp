// The task progress dialog.
#include "CTaskProgressDialog.h"

#include "AppUtils.h"
#include "DialogDriver.h"
#include "resource.h"

namespace {
// Shows the phases of an operation that runs on the same thread, so the window lives on the
// messages pumped by SetPos, StepIt and CheckCancelButton. Create disables the owner and
// OnInitDialog applies whatever was set before the window existed; the operation then picks a
// phase, sets its range and moves the bar. Quick steps are held in m_barKept while m_barBehind is
// set, and reach the control later. Finish and Abort both go through end, which marks the last
// row, enables the owner and turns Cancel into a close button.
enum Icon { kDone = 0, kCurrent = 1, kCancelled = 2, kPending = 3 };
// The bar is painted at most this often (ms) while the steps come faster.
constexpr ULONGLONG kBarRepaintMs = 50;
const wchar_t* const kRunning = L"Folyamatban...";
const wchar_t* const kReady = L"K\u00e9sz";
const wchar_t* const kAborted = L"Megszak\u00edtva";
}  // namespace

CTaskProgressDialog::CTaskProgressDialog() : CTaskProgressDialog(IDD_TASK_PROGRESS) {}

CTaskProgressDialog::CTaskProgressDialog(UINT templateId)
    : CDialog(templateId, nullptr), m_templateId(templateId) {}

CTaskProgressDialog::~CTaskProgressDialog() {
    // Goes through this class's DestroyWindow, so the owner is enabled again even if the run was
    // never ended.
    if (m_hWnd != nullptr) DestroyWindow();
}

void CTaskProgressDialog::SetTasks(const CStringArray& names) {
    // An empty list leaves the earlier names in place.
    if (names.GetSize() == 0) return;
    m_taskNames.RemoveAll();
    for (INT_PTR i = 0; i < names.GetSize(); ++i) m_taskNames.Add(names[i]);
}

BOOL CTaskProgressDialog::Create(CWnd* parent) {
    HWND top = nullptr;
    CWnd* owner = CWnd::GetSafeOwner(parent, &top);
    m_owner = owner ? owner->GetSafeHwnd() : nullptr;
    // Only an owner that was enabled is disabled and remembered, so a window that something else
    // had disabled is not enabled by EnableOwner later.
    if (m_owner != nullptr && ::IsWindowEnabled(m_owner)) {
        ::EnableWindow(m_owner, FALSE);
        m_ownerDisabled = true;
    }
    if (!CDialog::Create(m_templateId, parent)) {
        // Without this a failed creation would leave the owner disabled with no window to end the
        // run.
        EnableOwner();
        return FALSE;
    }
    return TRUE;
}

void CTaskProgressDialog::EnableOwner() {
    if (m_ownerDisabled && m_owner != nullptr) ::EnableWindow(m_owner, TRUE);
    // Clearing the flag makes repeated calls harmless: both end and DestroyWindow come here.
    m_ownerDisabled = false;
}

BOOL CTaskProgressDialog::DestroyWindow() {
    // The owner has to be enabled before the window goes, because Windows cannot activate a
    // disabled window and could bring another program to the front.
    EnableOwner();
    return CDialog::DestroyWindow();
}

void CTaskProgressDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TASK_LIST, m_taskList);
    DDX_Control(dx, IDC_TASK_PROGRESS, m_progress);
}

BOOL CTaskProgressDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    setDialogTitle(m_hWnd);
    m_progress.SetRange(static_cast<short>(m_lower), static_cast<short>(m_upper));
    m_progress.SetStep(m_step);
    m_progress.SetPos(m_lower);
    readBarRange();
    m_barBehind = false;
    m_percentShown.Empty();
    loadImages();
    m_taskList.SetImageList(&m_images, LVSIL_SMALL);
    m_taskList.SetTextColor(RGB(0, 0, 0));
    m_taskList.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_taskList.InsertColumn(0, L" ", LVCFMT_LEFT, 25);
    m_taskList.InsertColumn(1, L"Folyamat", LVCFMT_LEFT, 360);
    m_taskList.InsertColumn(2, L"\u00c1llapot", LVCFMT_LEFT, 110);
    FillTaskList();
    UpdateData(FALSE);
    return TRUE;
}

void CTaskProgressDialog::loadImages() {
    m_images.Create(16, 16, ILC_COLOR16 | ILC_MASK, 4, 3);
    // The order must match the Icon values, since rows refer to the images by index; an image
    // missing from the middle would shift the ones after it. White pixels become transparent.
    for (UINT id : {IDB_STATE_DONE, IDB_STATE_CURRENT, IDB_STATE_CANCELLED, IDB_STATE_PENDING}) {
        CBitmap bitmap;
        if (bitmap.LoadBitmap(id)) m_images.Add(&bitmap, RGB(255, 255, 255));
    }
}

void CTaskProgressDialog::setRow(int row, int image, const wchar_t* state) {
    LVITEMW lv = {};
    lv.mask = LVIF_IMAGE;
    lv.iItem = row;
    lv.iImage = image;
    m_taskList.SetItem(&lv);
    // A null state changes the icon only and leaves the text of the state column.
    if (state != nullptr) m_taskList.SetItemText(row, 2, state);
}

void CTaskProgressDialog::markCurrentRow(bool current) {
    const int row = m_currentTask;
    if (m_selectCurrentRow) {
        const UINT state = current ? LVIS_SELECTED | LVIS_FOCUSED : 0;
        ListView_SetItemState(m_taskList.m_hWnd, row, state, LVIS_SELECTED | LVIS_FOCUSED);
    } else if (current) {
        // Without selection the current row is only made the hot item, and nothing is undone when
        // current is false.
        ListView_SetHotItem(m_taskList.m_hWnd, row);
    }
}

void CTaskProgressDialog::FillTaskList() {
    if (m_taskNames.GetSize() == 0) return;
    m_taskList.DeleteAllItems();
    for (int i = 0; i < static_cast<int>(m_taskNames.GetSize()); ++i) {
        // With current task 2, rows 0 and 1 are done, row 2 is current and the rest are pending.
        // The state column stays empty until UpdateTaskRows writes it.
        const int image = i < m_currentTask ? kDone : (i == m_currentTask ? kCurrent : kPending);
        LVITEMW lv = {};
        lv.mask = LVIF_IMAGE | LVIF_TEXT;
        lv.iItem = i;
        lv.iImage = image;
        lv.pszText = const_cast<LPWSTR>(L"");
        const int row = m_taskList.InsertItem(&lv);
        m_taskList.SetItemText(row, 1, m_taskNames[i]);
    }
    markCurrentRow(true);
}

void CTaskProgressDialog::SetCurrentTask(int task) {
    if (task < 0 || task >= static_cast<int>(m_taskNames.GetSize())) return;
    // Stored even without a window, so that FillTaskList starts from the right row.
    m_currentTask = task;
    UpdateTaskRows();
}

void CTaskProgressDialog::UpdateTaskRows() {
    const int count = static_cast<int>(m_taskNames.GetSize());
    if (count == 0 || m_hWnd == nullptr) return;
    // Only the row just before the current one is marked done, so the phases are expected to
    // advance one at a time.
    if (m_currentTask > 0) {
        setRow(m_currentTask - 1, kDone, kReady);
        if (m_selectCurrentRow)
            ListView_SetItemState(m_taskList.m_hWnd, m_currentTask - 1, 0,
                                  LVIS_SELECTED | LVIS_FOCUSED);
    }
    setRow(m_currentTask, kCurrent, kRunning);
    markCurrentRow(true);
    const int visible = ListView_GetCountPerPage(m_taskList.m_hWnd);
    // Scrolls half a page ahead to keep coming phases in view: with 10 visible rows and task 7,
    // row 12 is made visible, or the last row if the list is shorter.
    int k = visible / 2 + m_currentTask;
    if (k > count - 1) k = count - 1;
    ListView_EnsureVisible(m_taskList.m_hWnd, k, FALSE);
}

void CTaskProgressDialog::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    // The control takes 16-bit bounds; the percent label uses the full ones.
    if (m_hWnd != nullptr) {
        // A position kept back belongs to the old range, so the control gets it before the bounds
        // change.
        showBarPosition();
        m_progress.SetRange(static_cast<short>(lower & 0xFFFF), static_cast<short>(upper & 0xFFFF));
        readBarRange();
    }
}

void CTaskProgressDialog::SetStep(int step) {
    m_step = step;
    if (m_hWnd != nullptr) m_progress.SetStep(step);
}

int CTaskProgressDialog::SetPos(int position) {
    PumpMessages();
    // Tested after the pump, because a dispatched message can destroy the window.
    if (m_hWnd == nullptr) return 0;
    const int kept = m_barKept;
    const bool wasBehind = m_barBehind;
    m_barBehind = false;
    const int previous = m_progress.SetPos(position);
    m_barShownAt = GetTickCount64();
    UpdatePercent(position);
    // The caller gets the logical position: if the bar was painted at 20 and steps had been kept
    // up to 40, the result is 40.
    return wasBehind ? kept : previous;
}

int CTaskProgressDialog::StepIt() {
    PumpMessages();
    if (m_hWnd == nullptr) return 0;
    const int previous = barPosition();
    // The sum is made in 64 bits so that a large position or step cannot overflow before the
    // bounds test.
    const long long next = static_cast<long long>(previous) + m_step;
    const ULONGLONG now = GetTickCount64();
    // Within the bounds a step is the position plus the step; past them the control's own
    // start-over rule applies, so it takes that step itself.
    if (next >= m_barLow && next <= m_barHigh) {
        m_barKept = static_cast<int>(next);
        m_barBehind = true;
        if (now - m_barShownAt >= kBarRepaintMs) showBarPosition();
    } else {
        // The control steps from its own position, so it must first receive the one kept back.
        // With bounds 0 to 100, step 10 and position 95, the next value of 105 takes this branch.
        showBarPosition();
        m_progress.StepIt();
        m_barShownAt = now;
    }
    UpdatePercent(previous + m_step);
    return previous;
}

int CTaskProgressDialog::barPosition() const {
    return m_barBehind ? m_barKept : m_progress.GetPos();
}

void CTaskProgressDialog::showBarPosition() {
    if (m_barBehind && m_hWnd != nullptr) m_progress.SetPos(m_barKept);
    m_barBehind = false;
    m_barShownAt = GetTickCount64();
}

void CTaskProgressDialog::readBarRange() {
    int low = 0, high = 0;
    m_progress.GetRange(low, high);
    m_barLow = low;
    m_barHigh = high;
}

BOOL CTaskProgressDialog::CheckCancelButton() {
    // Paints a kept position that has waited long enough, so the bar does not lag while an
    // operation polls Cancel without stepping.
    if (m_barBehind && GetTickCount64() - m_barShownAt >= kBarRepaintMs) showBarPosition();
    PumpMessages();
    const bool requested = m_cancelRequested;
    // Each press is reported once, so the caller must act on the TRUE it receives.
    m_cancelRequested = false;
    return requested ? TRUE : FALSE;
}

void CTaskProgressDialog::UpdatePercent(int position) {
    const long long range = static_cast<long long>(m_upper) - m_lower;
    const long long done = static_cast<long long>(position) - m_lower;
    // An empty range has no percent, and nothing divides by it.
    if (range <= 0 || done < 0 || m_hWnd == nullptr) return;
    long long percent = done * 100 / range;
    // Past the end the label starts over like the bar: position 250 in a range of 0 to 200 gives
    // 125 and shows "25%". Exactly 100 is kept, so a full bar does not read "0%".
    if (percent != 100) percent %= 100;
    CString text;
    text.Format(L"%d%c", static_cast<int>(percent), L'%');
    if (text == m_percentShown) return;
    SetDlgItemText(IDC_TASK_PERCENT, text);
    m_percentShown = text;
}

void CTaskProgressDialog::PumpMessages() {
    MSG msg;
    // The null window takes the messages of every window of the thread, which lets the rest of the
    // program repaint too.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Handles Tab, Esc and the other dialog keys, which a modeless dialog gets only through
        // this call; a message handled here must not be dispatched again.
        if (m_hWnd != nullptr && ::IsDialogMessageW(m_hWnd, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // A scripted run presses this window's buttons here, as a person would between objects.
    if (DialogDriver::isScripted()) DialogDriver::runModelessSteps();
}

void CTaskProgressDialog::OnCancel() {
    m_cancelRequested = true;
    // During the run a press only raises the flag and the window stays; once end has set
    // m_finished, the same button closes it.
    if (m_finished) CDialog::OnCancel();
}

void CTaskProgressDialog::end(int image, const wchar_t* state, bool close) {
    if (m_hWnd != nullptr && m_taskNames.GetSize() > 0) {
        setRow(m_currentTask, image, state);
        if (m_selectCurrentRow)
            ListView_SetItemState(m_taskList.m_hWnd, m_currentTask, 0,
                                  LVIS_SELECTED | LVIS_FOCUSED);
    }
    m_finished = true;
    // Done before the window test and before closing, so the owner becomes usable even if the
    // window is already gone.
    EnableOwner();
    if (m_hWnd == nullptr) return;
    SetDlgItemText(IDCANCEL, L"Bez\u00e1r");
    showBarPosition();
    m_progress.ShowWindow(SW_HIDE);
    if (CWnd* percent = GetDlgItem(IDC_TASK_PERCENT)) percent->ShowWindow(SW_HIDE);
    if (close) EndDialog(IDCANCEL);
}

void CTaskProgressDialog::finishRun(bool close) { end(kDone, kReady, close); }

void CTaskProgressDialog::abortRun(bool close) { end(kCancelled, kAborted, close); }

void CTaskProgressDialog::Finish() { finishRun(true); }

void CTaskProgressDialog::Abort() { abortRun(true); }

HBRUSH CTaskProgressDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    return m_white.forControl(dc, wnd, CDialog::OnCtlColor(dc, wnd, ctlColor));
}

BEGIN_MESSAGE_MAP(CTaskProgressDialog, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()
