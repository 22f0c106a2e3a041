// MVELL's check over the posts and post pairs of model space: the rows of the objects whose
// tables stand out of order, the message when there is none, Cancel part way, the view zoomed to
// a listed object; and the saved report.
#include <gtest/gtest.h>

#include "AcEdHost.h"
#include "CTaskProgressReportDialog.h"
#include "CheckCommands.h"
#include "DialogDriver.h"
#include "PairTestSupport.h"
#include "ProgressResource.h"

namespace {
// Fills model space with posts and pairs whose table order is known, runs CheckTableOrder over
// them and reads the result from the dialog it returns. Tables are given from the bottom up but
// judged from the top down, so the chain {kHigh, kLow} is in order and {kLow, kHigh} is not.
// DialogDriver stands in for the user, and its steps and answers for what happens during the check
// must be queued before check() is called. The last test needs no drawing and covers the quoting
// of report fields.
const wchar_t* const kLow = L"Tilalmi t\u00e1bl\u00e1k\\T01 Behajtani tilos.dwg";
const wchar_t* const kHigh = L"Tilalmi t\u00e1bl\u00e1k\\T03 Sebess\u00e9gkorl\u00e1toz\u00e1s.dwg";

class TableOrderCheckTest : public PairTest {
protected:
    // The reset comes before scripted mode, so steps or log lines left by an earlier test cannot
    // reach this one.
    void SetUp() override {
        PairTest::SetUp();
        DialogDriver::reset();
        DialogDriver::setScripted(true);
    }
    void TearDown() override {
        // The dialogs outlive the check that made them, so they are deleted here, before the base
        // fixture takes down the drawing they report on.
        for (CCheckProgressDialog* d : m_dialogs) delete d;
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        PairTest::TearDown();
    }
    // A post whose tables, from the bottom up, are the files given.
    AcDbObjectId post(const std::vector<const wchar_t*>& bottomUp, double x) {
        auto p = placed(AcGePoint3d(x, 0, 0), AcGePoint3d(x, 5, 0), AcGePoint3d(x + 3, 8, 0));
        for (const wchar_t* file : bottomUp)
            EXPECT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(table(file)));
        return append(std::move(p));
    }
    // A portal pair at x whose chains, each from the bottom up, hold the tables given.
    AcDbObjectId pair(const std::vector<std::vector<const wchar_t*>>& chains, double x) {
        auto p = placedPair(AcGePoint3d(x, 0, 0), AcGePoint3d(x + 10, 0, 0),
                            AcGePoint3d(x + 5, 5, 0), kTrfcPairPortal);
        // Chains hang at 2, 5 and 8 along a span of 10, so three fit and a fourth would fall
        // beyond the second post.
        double along = 2;
        for (const auto& tables : chains) {
            // addLampChain returns the index of the new chain, which here carries tables in spite
            // of the name.
            TrfcBlockChain* chain = p->chainAt(
                p->addLampChain(AcGePoint3d(x + along, 5, 0), AcGePoint3d(x + along, 0, 0)));
            for (const wchar_t* file : tables)
                EXPECT_EQ(Acad::eOk, chain->appendBlockUpward(table(file)));
            along += 3;
        }
        return appendPair(std::move(p));
    }
    CCheckProgressDialog* check() {
        // Makes the module's resources current while the dialog is created, and restores the
        // former ones on return.
        CAcModuleResourceOverride resources;
        CCheckProgressDialog* dialog = CheckTableOrder();
        m_dialogs.push_back(dialog);
        return dialog;
    }
    static CString handleOf(AcDbObjectId id) {
        CString text;
        // Upper case hex without leading zeros, so a handle of 0x2A gives "2A". Only the low 32
        // bits are used, enough for the small drawings built here.
        text.Format(L"%X", static_cast<unsigned>(id.handle().low()));
        return text;
    }

    // Owned by the fixture: check() adds to it and TearDown deletes what it holds.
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
    // Fatal on a mismatch, since the cells below are read from row 0.
    ASSERT_EQ(dialog->reportRowCount(), 1);
    auto* shown = static_cast<ShownReport*>(dialog);
    EXPECT_STREQ(shown->cell(0, 1), L"Morvane Oszlop");
    EXPECT_STREQ(shown->cell(0, 2), L"Helytelen t\u00e1bla sorrend");
    EXPECT_STREQ(shown->cell(0, 3), handleOf(wrong));
    EXPECT_TRUE(dialog->IsWindowVisible()) << "the dialog stays open with its rows";
}

TEST_F(TableOrderCheckTest, PairsAndPosts_OneRowAnObject_ZoomToARow) {
    struct Row {
        const char* name;
        bool isPair;
        std::vector<std::vector<const wchar_t*>> chains;
        bool listed;
    } rows[] = {
        {"a pair whose chains stand in order", true, {{kHigh, kLow}, {kLow}}, false},
        {"a pair without chains", true, {}, false},
        {"a pair with its second and third chains out of order: one row",
         true,
         {{kHigh, kLow}, {kLow, kHigh}, {kLow, kHigh}},
         true},
        {"a post out of order", false, {{kLow, kHigh}}, true},
        {"a post in order", false, {{kHigh, kLow}}, false},
    };
    // Holds pointers into rows, which stays in place until the test ends. The order is that of
    // creation, which the report rows are expected to follow.
    std::vector<std::pair<const Row*, AcDbObjectId>> listed;
    double x = 0;
    for (const Row& row : rows) {
        // A post takes the first chain alone, so its row must have one. The pair without chains
        // never reaches front().
        const AcDbObjectId id = row.isPair ? pair(row.chains, x) : post(row.chains.front(), x);
        if (row.listed) listed.emplace_back(&row, id);
        // Steps of 30 keep the objects apart, as a pair spans 10, so the extents of one can be
        // told from those of its neighbour.
        x += 30;
    }
    CCheckProgressDialog* dialog = check();
    ASSERT_EQ(dialog->reportRowCount(), static_cast<int>(listed.size()));
    auto* shown = static_cast<ShownReport*>(dialog);
    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(listed[i].first->name);
        EXPECT_STREQ(shown->cell(static_cast<int>(i), 1),
                     listed[i].first->isPair ? L"Morvane Bef\u00fcggeszt\u00e9s / Konzol"
                                             : L"Morvane Oszlop");
        EXPECT_STREQ(shown->cell(static_cast<int>(i), 3), handleOf(listed[i].second));
    }
    // Selecting the pair's row, with the object shown, zooms the view to the pair.
    DialogDriver::queueSteps(IDD_CHECK_PROGRESS, {DialogStep::check(IDC_REPORT_SHOW_OBJECT, true),
                                                  DialogStep::chooseIndex(IDC_REPORT_LIST, 0)});
    // The dialog is modeless and check() has already returned, so the steps queued after it must
    // be run explicitly.
    DialogDriver::runModelessSteps();
    AcDbEntity* entity = nullptr;
    // Row 0 is the third object built, the pair at x 60, because the two pairs before it are in
    // order.
    ASSERT_EQ(Acad::eOk, acdbOpenObject(entity, listed[0].second, AcDb::kForRead));
    AcDbExtents extents;
    ASSERT_EQ(Acad::eOk, entity->getGeomExtents(extents));
    entity->close();
    const AcEdHostView& view = acedHostView();
    EXPECT_TRUE(pointNear(AcGePoint3d(extents.minPoint().x, extents.minPoint().y, 0),
                          view.lowerLeft, 1e-6));
    EXPECT_TRUE(pointNear(AcGePoint3d(extents.maxPoint().x, extents.maxPoint().y, 0),
                          view.upperRight, 1e-6));
}

TEST_F(TableOrderCheckTest, NothingWrong_ClosesWithTheMessage) {
    post({kHigh, kLow}, 0);
    // Queued first, because the message box opens inside check() and needs its answer there.
    DialogDriver::queueMessageBoxAnswer(IDOK);
    CCheckProgressDialog* dialog = check();
    EXPECT_EQ(dialog->reportRowCount(), 0);
    EXPECT_FALSE(dialog->IsWindowVisible());
    bool said = false;
    // The text is looked for inside each log line, so whatever the driver writes around it does
    // not matter.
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
    // No rows were found here either, yet the dialog stays, unlike after a full check that finds
    // nothing. An empty list alone must not close it.
    EXPECT_TRUE(dialog->IsWindowVisible()) << "a cancelled check stays open";
    EXPECT_TRUE(dialog->isFinished());
}

// A field is quoted when it holds a comma, a quote or a line break, and inner quotes are doubled:
// the 8 characters of say "hi" become 12, two for the doubling and two for the outer pair. Empty
// text stays empty, without quotes.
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
