// The task progress dialog as a long operation drives it: the phase rows and their states, the
// percent label, Cancel seen at the next poll only, the owner enabled again at the end.
#include <gtest/gtest.h>

#include "CTaskProgressDialog.h"
#include "DialogDriver.h"
#include "StdAfx.h"

namespace {
// Reads what the window shows.
class ShownProgress : public CTaskProgressDialog {
public:
    CString stateOf(int row) { return m_taskList.GetItemText(row, 2); }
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
    void start(ShownProgress& dialog) {
        dialog.SetTasks(m_names);
        dialog.SetSelectCurrentRow(FALSE);
        dialog.SetStep(1);
        ASSERT_TRUE(dialog.Create(CWnd::FromHandle(m_owner)));
        dialog.ShowWindow(SW_SHOW);
    }

    CAcModuleResourceOverride m_resources;
    HWND m_owner = nullptr;
    CStringArray m_names;
};
}  // namespace

TEST_F(TaskProgressTest, Phases_RowsAndStates) {
    ShownProgress dialog;
    start(dialog);
    EXPECT_FALSE(::IsWindowEnabled(m_owner));
    EXPECT_EQ(dialog.iconOf(0), 1);
    EXPECT_EQ(dialog.iconOf(2), 3);
    dialog.SetCurrentTask(1);
    EXPECT_STREQ(dialog.stateOf(0), L"K\u00e9sz");
    EXPECT_STREQ(dialog.stateOf(1), L"Folyamatban...");
    EXPECT_EQ(dialog.iconOf(1), 1);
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
    dialog.SetRange(0, 0);
    dialog.SetPos(7);
    EXPECT_STREQ(dialog.percent(), L"0%") << "an empty range leaves the label";
    dialog.SetRange(0, 200000);
    dialog.SetPos(100000);
    EXPECT_STREQ(dialog.percent(), L"50%") << "bounds past 16 bits";
    dialog.Finish();
}

TEST_F(TaskProgressTest, Cancel_SeenAtTheNextPollOnce_ThenCloses) {
    ShownProgress dialog;
    start(dialog);
    dialog.SetCurrentTask(0);
    dialog.SetRange(0, 5);
    dialog.SetPos(0);
    CreateDirectoryW(L"..\\pictures", nullptr);
    DialogDriver::queueSteps(IDD_TASK_PROGRESS,
                             {DialogStep::picture(L"..\\pictures\\task_progress.png"),
                              DialogStep::key(VK_RETURN), DialogStep::click(IDCANCEL)});
    int walked = 0;
    bool cancelled = false;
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
