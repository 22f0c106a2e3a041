// The task progress dialog as a long operation drives it: the phase rows and their states, the
// percent label, Cancel seen at the next poll only, the owner enabled again at the end.
#include <gtest/gtest.h>

#include "CTaskProgressDialog.h"
#include "CTaskProgressReportDialog.h"
#include "DialogDriver.h"
#include "StdAfx.h"

namespace {
// Reads what the window shows.
class ShownProgress : public CTaskProgressDialog {
public:
    // Column 2 of a row holds the text of its state.
    CString stateOf(int row) { return m_taskList.GetItemText(row, 2); }
    // Returns the index in the image list. In these tests 1 is the running phase, 2 an interrupted
    // one and 3 one still pending.
    int iconOf(int row) {
        LVITEMW lv = {};
        lv.mask = LVIF_IMAGE;
        lv.iItem = row;
        ListView_GetItem(m_taskList.m_hWnd, &lv);
        return lv.iImage;
    }
    CString percent() {
        CString text;
        GetDlgItemText(IDC_TASK_PERCENT, text);
        return text;
    }
};

class TaskProgressTest : public testing::Test {
protected:
    void SetUp() override {
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        // A real, visible window, since the dialog disables its owner and the tests ask Windows
        // whether it is enabled.
        m_owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                    nullptr, nullptr, nullptr, nullptr);
        m_names.Add(L"Oszlopok");
        m_names.Add(L"T\u00e1bl\u00e1k");
        m_names.Add(L"L\u00e1mp\u00e1k");
    }
    void TearDown() override {
        ::DestroyWindow(m_owner);
        DialogDriver::setScripted(false);
        DialogDriver::reset();
    }
    // Names, row selection and step are set before Create. The dialog is modeless, so Create
    // returns at once and the test goes on in the part of the long operation.
    void start(ShownProgress& dialog) {
        dialog.SetTasks(m_names);
        dialog.SetSelectCurrentRow(FALSE);
        dialog.SetStep(1);
        ASSERT_TRUE(dialog.Create(CWnd::FromHandle(m_owner)));
        dialog.ShowWindow(SW_SHOW);
    }

    // Makes this module's resources the current ones for as long as the fixture lives, so that the
    // dialog template is found whenever a test creates a dialog.
    CAcModuleResourceOverride m_resources;
    HWND m_owner = nullptr;
    CStringArray m_names;
};
}  // namespace

TEST_F(TaskProgressTest, Phases_RowsAndStates) {
    ShownProgress dialog;
    start(dialog);
    // The owner is disabled as under a modal dialog, although the dialog is modeless; Abort and
    // Finish must enable it again.
    EXPECT_FALSE(::IsWindowEnabled(m_owner));
    // The first row is marked as running right after creation, before SetCurrentTask is called.
    EXPECT_EQ(dialog.iconOf(0), 1);
    EXPECT_EQ(dialog.iconOf(2), 3);
    dialog.SetCurrentTask(1);
    EXPECT_STREQ(dialog.stateOf(0), L"K\u00e9sz");
    EXPECT_STREQ(dialog.stateOf(1), L"Folyamatban...");
    EXPECT_EQ(dialog.iconOf(1), 1);
    // With three phases the valid rows are 0 to 2. An index on either side is ignored and the
    // current phase stays.
    for (int outside : {-1, 3}) {
        dialog.SetCurrentTask(outside);
        EXPECT_EQ(dialog.currentTask(), 1);
    }
    dialog.Abort();
    EXPECT_STREQ(dialog.stateOf(1), L"Megszak\u00edtva");
    EXPECT_EQ(dialog.iconOf(1), 2);
    EXPECT_EQ(dialog.iconOf(2), 3) << "a phase never reached stays pending";
    EXPECT_TRUE(::IsWindowEnabled(m_owner));
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST_F(TaskProgressTest, Percent_FromTheFullBounds) {
    ShownProgress dialog;
    start(dialog);
    dialog.SetRange(0, 10);
    struct Row {
        int position;
        const wchar_t* shown;
    } rows[] = {{5, L"50%"}, {10, L"100%"}, {15, L"50%"}, {20, L"0%"}, {-3, L"0%"}};
    for (const Row& r : rows) {
        dialog.SetPos(r.position);
        EXPECT_STREQ(dialog.percent(), r.shown) << r.position;
    }
    // With equal bounds there is no width to divide by, so the 0% left by the last row stays.
    dialog.SetRange(0, 0);
    dialog.SetPos(7);
    EXPECT_STREQ(dialog.percent(), L"0%") << "an empty range leaves the label";
    dialog.SetRange(0, 200000);
    dialog.SetPos(100000);
    EXPECT_STREQ(dialog.percent(), L"50%") << "bounds past 16 bits";
    dialog.Finish();
}

// Steps come faster than the bar is painted; what they return, and the bar once a poll comes
// after the repaint interval, are what a plain progress bar driven step by step gives, its
// start-over past the upper bound included.
TEST_F(TaskProgressTest, Steps_AsAPlainBarGives_TheBarCaughtUpAtTheNextPoll) {
    struct Case {
        const char* name;
        int upper, step, steps;
    };
    const Case cases[] = {
        {"inside the bounds", 2000, 1, 40},
        {"passing the upper bound", 5, 2, 7},
        {"a step beyond the whole range", 3, 5, 3},
    };
    ShownProgress dialog;
    start(dialog);
    HWND bar = ::GetDlgItem(dialog.m_hWnd, IDC_TASK_PROGRESS);
    ASSERT_NE(bar, nullptr);
    // The reference is a progress bar of the system itself, never shown, which gets the same
    // range, step and start as the dialog.
    HWND plain = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, 0, 0, 100, 10, m_owner,
                                   nullptr, nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.SetRange(0, c.upper);
        dialog.SetStep(c.step);
        dialog.SetPos(0);
        ::SendMessageW(plain, PBM_SETRANGE, 0, MAKELPARAM(0, c.upper));
        ::SendMessageW(plain, PBM_SETSTEP, c.step, 0);
        ::SendMessageW(plain, PBM_SETPOS, 0, 0);
        // PBM_STEPIT returns the position before the step, so StepIt has to return the former
        // position too, even when the visible bar lags behind.
        for (int i = 0; i < c.steps; ++i)
            EXPECT_EQ(dialog.StepIt(), ::SendMessageW(plain, PBM_STEPIT, 0, 0)) << i;
        // Waits past the repaint interval, so that the poll that follows brings the bar to the
        // position held back until then. Without the wait the two bars could differ.
        Sleep(120);
        dialog.CheckCancelButton();
        EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), ::SendMessageW(plain, PBM_GETPOS, 0, 0));
    }
    ::DestroyWindow(plain);
    dialog.Finish();
}

TEST_F(TaskProgressTest, Cancel_SeenAtTheNextPollOnce_ThenCloses) {
    ShownProgress dialog;
    start(dialog);
    dialog.SetCurrentTask(0);
    dialog.SetRange(0, 5);
    dialog.SetPos(0);
    CreateDirectoryW(L"..\\pictures", nullptr);
    // The queued steps run while the operation polls: first a picture, then Enter, which must not
    // count as Cancel, then the click itself.
    DialogDriver::queueSteps(IDD_TASK_PROGRESS,
                             {DialogStep::picture(L"..\\pictures\\task_progress.png"),
                              DialogStep::key(VK_RETURN), DialogStep::click(IDCANCEL)});
    int walked = 0;
    bool cancelled = false;
    // The limit of five passes ends the loop even if Cancel is never seen, and the checks below
    // then fail instead of the test hanging.
    for (int i = 0; i < 5 && !cancelled; ++i) {
        ++walked;
        dialog.StepIt();
        cancelled = dialog.CheckCancelButton() != FALSE;
    }
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(walked, 1) << "Enter does nothing; Cancel stops the pass at the next poll";
    EXPECT_FALSE(dialog.CheckCancelButton()) << "the flag is cleared by the poll";
    EXPECT_TRUE(dialog.IsWindowVisible()) << "Cancel of a running pass does not close";
    dialog.Abort();
    EXPECT_TRUE(::IsWindowEnabled(m_owner));
}

TEST_F(TaskProgressTest, Report_PendingIdsFilledAndTheListSaved) {
    CTaskProgressReportDialog dialog;
    dialog.SetTasks(m_names);
    ASSERT_TRUE(dialog.Create(CWnd::FromHandle(m_owner)));
    dialog.ShowWindow(SW_SHOW);
    // With no rows yet there is nothing to fill, and the call must not add a row.
    dialog.FillPendingReportIds(L"2A");
    EXPECT_EQ(dialog.reportRowCount(), 0);
    // "$$$" marks a row whose id is not known yet. FillPendingReportIds puts the id into all rows
    // so marked, here the first and the third, and leaves 1F alone. The later call with 3B finds
    // no mark left and changes nothing.
    dialog.AddReportRow(L"T\u00e1bl\u00e1k\\T01.dwg",
                        L"Blokk defin\u00edci\u00f3 nem tal\u00e1lhat\u00f3", L"$$$");
    dialog.AddReportRow(L"a,b", L"x", L"1F");
    dialog.AddReportRow(L"c", L"y", L"$$$");
    dialog.FillPendingReportIds(L"2A");
    dialog.FillPendingReportIds(L"3B");
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const CString path = CString(temp) + L"mv_report.txt";
    ASSERT_TRUE(dialog.writeReport(path));
    // Opened in binary mode, so that the byte order mark and the CR LF line ends arrive as
    // written.
    FILE* file = _wfopen(path, L"rb");
    ASSERT_NE(file, nullptr);
    char bytes[512] = {};
    const size_t n = fread(bytes, 1, sizeof bytes - 1, file);
    fclose(file);
    DeleteFileW(path);
    const std::string text(bytes, n);
    // The file is UTF-8 with a byte order mark, and a field that contains a comma is quoted. In
    // the literals the letters b and c after an accent are written as \x62 and \x63, because a hex
    // escape would otherwise take them in as further digits.
    EXPECT_EQ(text,
              "\xEF\xBB\xBFSorsz\xC3\xA1m,Morvane objektum,Le\xC3\xADr\xC3\xA1s,ID\r\n"
              "1,T\xC3\xA1\x62l\xC3\xA1k\\T01.dwg,Blokk defin\xC3\xAD\x63i\xC3\xB3 nem "
              "tal\xC3\xA1lhat\xC3\xB3,2A\r\n"
              "2,\"a,b\",x,1F\r\n3,c,y,2A\r\n");
    dialog.Finish();
    EXPECT_TRUE(dialog.IsWindowVisible()) << "rows keep the report open";
    EXPECT_TRUE(::IsWindowEnabled(m_owner));
}
