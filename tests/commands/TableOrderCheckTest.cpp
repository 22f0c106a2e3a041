// MVELL's check over the posts of model space: the rows of the posts whose tables stand out of
// order, the message when there is none, Cancel part way; and the saved report.
#include <gtest/gtest.h>

#include "CTaskProgressReportDialog.h"
#include "CheckCommands.h"
#include "DialogDriver.h"
#include "PostTestSupport.h"
#include "ProgressResource.h"

namespace {
const wchar_t* const kLow = L"Tilalmi t\u00e1bl\u00e1k\\T01 Behajtani tilos.dwg";
const wchar_t* const kHigh = L"Tilalmi t\u00e1bl\u00e1k\\T03 Sebess\u00e9gkorl\u00e1toz\u00e1s.dwg";

class TableOrderCheckTest : public PostTest {
protected:
    void SetUp() override {
        PostTest::SetUp();
        DialogDriver::reset();
        DialogDriver::setScripted(true);
    }
    void TearDown() override {
        for (CCheckProgressDialog* d : m_dialogs) delete d;
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        PostTest::TearDown();
    }
    // A post whose tables, from the bottom up, are the files given.
    AcDbObjectId post(std::initializer_list<const wchar_t*> bottomUp, double x) {
        auto p = placed(AcGePoint3d(x, 0, 0), AcGePoint3d(x, 5, 0), AcGePoint3d(x + 3, 8, 0));
        for (const wchar_t* file : bottomUp)
            EXPECT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(table(file)));
        return append(std::move(p));
    }
    CCheckProgressDialog* check() {
        CAcModuleResourceOverride resources;
        CCheckProgressDialog* dialog = CheckTableOrder();
        m_dialogs.push_back(dialog);
        return dialog;
    }
    static CString handleOf(AcDbObjectId id) {
        CString text;
        text.Format(L"%X", static_cast<unsigned>(id.handle().low()));
        return text;
    }

    std::vector<CCheckProgressDialog*> m_dialogs;
};

class ShownReport : public CCheckProgressDialog {
public:
    CString cell(int row, int column) { return m_reportList.GetItemText(row, column); }
};
}  // namespace

TEST_F(TableOrderCheckTest, OutOfOrderPostsAreListed_OrderedOnesNot) {
    post({kHigh, kLow}, 0);  // read from the top down the paths ascend: in order
    const AcDbObjectId wrong = post({kLow, kHigh}, 20);
    post({kLow, kLow}, 40);  // equal paths are in order
    CCheckProgressDialog* dialog = check();
    ASSERT_EQ(dialog->reportRowCount(), 1);
    auto* shown = static_cast<ShownReport*>(dialog);
    EXPECT_STREQ(shown->cell(0, 1), L"Morvane Oszlop");
    EXPECT_STREQ(shown->cell(0, 2), L"Helytelen t\u00e1bla sorrend");
    EXPECT_STREQ(shown->cell(0, 3), handleOf(wrong));
    EXPECT_TRUE(dialog->IsWindowVisible()) << "the dialog stays open with its rows";
}

TEST_F(TableOrderCheckTest, NothingWrong_ClosesWithTheMessage) {
    post({kHigh, kLow}, 0);
    DialogDriver::queueMessageBoxAnswer(IDOK);
    CCheckProgressDialog* dialog = check();
    EXPECT_EQ(dialog->reportRowCount(), 0);
    EXPECT_FALSE(dialog->IsWindowVisible());
    bool said = false;
    for (const CString& line : DialogDriver::takeLog())
        if (line.Find(L"Nincs t\u00e1blasorrend hiba!") >= 0) said = true;
    EXPECT_TRUE(said);
}

TEST_F(TableOrderCheckTest, CancelPartWay_KeepsTheRowsFoundSoFar) {
    post({kLow, kHigh}, 0);
    post({kLow, kHigh}, 20);
    post({kLow, kHigh}, 40);
    // Pressed at the first poll: the first post is stepped to but not examined.
    DialogDriver::queueStep(IDD_CHECK_PROGRESS, DialogStep::click(IDCANCEL));
    CCheckProgressDialog* dialog = check();
    EXPECT_EQ(dialog->reportRowCount(), 0);
    EXPECT_TRUE(dialog->IsWindowVisible()) << "a cancelled check stays open";
    EXPECT_TRUE(dialog->isFinished());
}

TEST(ReportFile, FieldsQuotedWhereTheyHoldSeparators) {
    struct Row {
        const wchar_t* text;
        const wchar_t* saved;
    } rows[] = {{L"plain", L"plain"},
                {L"a,b", L"\"a,b\""},
                {L"say \"hi\"", L"\"say \"\"hi\"\"\""},
                {L"two\nlines", L"\"two\nlines\""},
                {L"", L""}};
    for (const Row& r : rows) EXPECT_STREQ(reportField(r.text), r.saved) << r.text;
}
