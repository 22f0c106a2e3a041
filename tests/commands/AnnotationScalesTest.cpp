// Annotation scales: denominators to the nearest integer, the saved list, the comparison at
// opening with its rows, editor and OK, and the reactors that follow the current scale.
#include <gtest/gtest.h>

#include <memory>

#include "AcEdHost.h"
#include "AnnotationScales.h"
#include "CScaleComparisonDialog.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "ModuleState.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "StdAfx.h"
#include "TestFolders.h"

namespace {
// The collection belongs to the drawing; callers use the pointer and do not delete it.
AcDbObjectContextCollection* scalesOf(AcDbDatabase* db) {
    return db->objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
}

// The units give the denominator as 1000 * drawing / paper: paper 1 and drawing 0.1 make 1 : 100.
void addScale(AcDbDatabase* db, const wchar_t* name, double paper, double drawing) {
    AcDbAnnotationScale scale;
    EXPECT_EQ(Acad::eOk, scale.setName(name));
    EXPECT_EQ(Acad::eOk, scale.setPaperUnits(paper));
    EXPECT_EQ(Acad::eOk, scale.setDrawingUnits(drawing));
    ASSERT_EQ(Acad::eOk, scalesOf(db)->addContext(&scale));
}

// Leaves the drawing only the scales whose names begin with "Terv" (the current one included),
// so that no standard scale of a new drawing shares a denominator with a listed one.
void keepOnlyOwnScales(AcDbDatabase* db) {
    // Names are gathered first and removed after the loop, so the collection does not change under
    // its iterator.
    std::vector<AcString> names;
    std::unique_ptr<AcDbObjectContextCollectionIterator> it(scalesOf(db)->newIterator());
    for (it->start(); !it->done(); it->next()) {
        AcDbObjectContext* context = nullptr;
        if (it->getContext(context) != Acad::eOk) continue;
        AcString name;
        context->getName(name);
        // The iterator hands out an object that the caller has to free.
        delete context;
        // rfind from position 0 matches only at the start, so this tests the prefix. Callers make
        // a "Terv" scale current beforehand, which keeps the current scale out of the removal.
        if (std::wstring(name.kACharPtr()).rfind(L"Terv", 0) != 0) names.push_back(name);
    }
    for (const AcString& name : names) EXPECT_EQ(Acad::eOk, scalesOf(db)->removeContext(name));
}

void makeCurrent(AcDbDatabase* db, const wchar_t* name) {
    // getContext gives an object the caller owns. It is needed just for the call below and is
    // freed on return.
    std::unique_ptr<AcDbObjectContext> scale(scalesOf(db)->getContext(name));
    ASSERT_TRUE(scale);
    ASSERT_EQ(Acad::eOk, scalesOf(db)->setCurrentContext(scale.get()));
}

// The units of a scale of the drawing, or (0, 0) when it has none of that name.
std::pair<double, double> unitsOf(AcDbDatabase* db, const wchar_t* name) {
    std::unique_ptr<AcDbObjectContext> context(scalesOf(db)->getContext(name));
    // A cast view of the object that context owns, so it must not be deleted separately.
    auto* scale = AcDbAnnotationScale::cast(context.get());
    if (scale == nullptr) return {0.0, 0.0};
    double paper = 0.0, drawing = 0.0;
    EXPECT_EQ(Acad::eOk, scale->getPaperUnits(paper));
    EXPECT_EQ(Acad::eOk, scale->getDrawingUnits(drawing));
    return {paper, drawing};
}

// Keeps the rows the dialog shows once it is filled, column by column.
class InspectedComparison : public CScaleComparisonDialog {
public:
    using CScaleComparisonDialog::CScaleComparisonDialog;
    std::vector<std::vector<CString>> rows;
    // True where the row shows image 0, the tick.
    std::vector<bool> ticks;

protected:
    BOOL OnInitDialog() override {
        // The base class fills the list, so it has to run before the rows are read. The texts are
        // copied here because the list window no longer exists once DoModal has returned.
        const BOOL result = CScaleComparisonDialog::OnInitDialog();
        for (int row = 0; row < m_scaleList.GetItemCount(); ++row) {
            std::vector<CString> texts;
            // Column 0 is left out, so index 0 of a kept row is column 1, the scale's label, and
            // index 1 is its name.
            for (int column = 1; column <= 5; ++column)
                texts.push_back(m_scaleList.GetItemText(row, column));
            rows.push_back(texts);
            LVITEMW lv = {};
            lv.mask = LVIF_IMAGE;
            lv.iItem = row;
            ListView_GetItem(m_scaleList.m_hWnd, &lv);
            ticks.push_back(lv.iImage == 0);
        }
        return result;
    }
};

class AnnotationScalesTest : public testing::Test {
protected:
    void SetUp() override {
        acedHostSetOutputSink([](const std::string&) {});
        // Remembered before the new drawing becomes the working one, so that TearDown can put it
        // back.
        m_previous = acdbHostApplicationServices()->workingDatabase();
        m_db = new AcDbDatabase(true, false);
        acdbHostApplicationServices()->setWorkingDatabase(m_db);
        // The defaults have to be on disk before loadDefaults reads them. They start each test
        // with current scale 1000 and an empty list.
        ASSERT_TRUE(writeBytes(m_folder.file(L"defaults.ini"),
                               "VERSION_NUMBER=7\nDOC_CURRENT_SCALE=1000\nDOC_SCALE_LIST=\n"));
        ASSERT_TRUE(loadDefaults(m_folder.file(L"defaults.ini")));
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        // Set for each test because the reactor test switches this global off and on.
        g_autoScaling = 1;
    }
    void TearDown() override {
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        // The previous drawing becomes the working one before m_db is deleted, so the host
        // services do not keep a pointer to a deleted drawing.
        acdbHostApplicationServices()->setWorkingDatabase(m_previous);
        delete m_db;
    }

    ScratchFolder m_folder{L"mv_scales"};
    AcDbDatabase* m_db = nullptr;
    AcDbDatabase* m_previous = nullptr;
};
}  // namespace

// The result is 1000 * drawing / paper, rounded: 3 to 1 gives 333.3 and so 333, 1 to 0.0029 gives
// 2.9 and so 3. Zero paper units give 0 instead of a division by zero.
TEST(ScaleNumbers, DenominatorIsTheNearestInteger) {
    struct Row {
        double paper, drawing;
        int expected;
    } rows[] = {{1, 1, 1000}, {1, 0.5, 500},  {1, 2, 2000}, {1, 0.9, 900},
                {3, 1, 333},  {1, 0.0029, 3}, {0, 1, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.drawing);
        EXPECT_EQ(scaleDenominator(r.paper, r.drawing), r.expected);
    }
}

// An empty part ends the list, while a negative number is skipped: "1000//500" gives just 1000 and
// "/500" nothing, but "-5/300/x" still reaches 300.
TEST(ScaleNumbers, SavedList_SplitAtSlashes_UnusableEntriesDropped) {
    struct Row {
        const wchar_t* text;
        std::vector<int> expected;
    } rows[] = {{L"1000/500/200", {1000, 500, 200}},
                {L"1000//500", {1000}},
                {L"/500", {}},
                {L"-5/300/x", {300}},
                {L"2500", {2500}},
                {L"", {}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(r.text)));
        EXPECT_EQ(parseScaleList(r.text), r.expected);
    }
}

// Of the list 500/1000/2500 the drawing already has 1000 as "Terv 1000", so two scales are
// proposed. OK adds them and empties the saved list.
TEST_F(AnnotationScalesTest, Comparison_RowsOkAddsTheProposedScales) {
    addScale(m_db, L"Terv 1000", 1, 1);
    addScale(m_db, L"Terv 100", 1, 0.1);
    makeCurrent(m_db, L"Terv 1000");
    keepOnlyOwnScales(m_db);
    EXPECT_EQ(Acad::eOk, setDocString(DOC_SCALE_LIST, L"500/1000/2500"));
    CreateDirectoryW(L"..\\pictures", nullptr);
    // The answers are queued before compareScales because its dialog is modal and the call does
    // not return until the dialog closes.
    DialogDriver::queueSteps(
        IDD_SCALE_COMPARISON,
        {DialogStep::picture(L"..\\pictures\\scale_comparison.png"), DialogStep::ok()});
    compareScales();
    EXPECT_STREQ(getDocString(DOC_SCALE_LIST), L"");
    EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 1000);
    // Below 1000 the paper units carry the ratio, 1000 / 500 = 2 to 1. Above it the drawing units
    // do, 1 to 2500 / 1000 = 2.5.
    EXPECT_EQ(unitsOf(m_db, L"MV 1 : 500"), std::make_pair(2.0, 1.0));
    EXPECT_EQ(unitsOf(m_db, L"MV 1 : 2500"), std::make_pair(1.0, 2.5));
    EXPECT_EQ(unitsOf(m_db, L"MV 1 : 1000"), std::make_pair(0.0, 0.0));
}

TEST_F(AnnotationScalesTest, Comparison_CancelKeepsTheListAndAddsNothing) {
    addScale(m_db, L"Terv 1000", 1, 1);
    makeCurrent(m_db, L"Terv 1000");
    keepOnlyOwnScales(m_db);
    EXPECT_EQ(Acad::eOk, setDocString(DOC_SCALE_LIST, L"500"));
    DialogDriver::queueStep(IDD_SCALE_COMPARISON, DialogStep::cancel());
    compareScales();
    EXPECT_STREQ(getDocString(DOC_SCALE_LIST), L"500");
    EXPECT_EQ(unitsOf(m_db, L"MV 1 : 500"), std::make_pair(0.0, 0.0));
    // An empty list shows nothing and still applies the current scale.
    DialogDriver::takeLog();
    EXPECT_EQ(Acad::eOk, setDocString(DOC_SCALE_LIST, L""));
    // A value that differs from the drawing's current scale, so that the 1000 read below can only
    // come from compareScales.
    EXPECT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, 250));
    compareScales();
    EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 1000);
    for (const CString& line : DialogDriver::takeLog())
        EXPECT_EQ(line.Find(L"dialog 364 opened"), -1) << "an empty list shows no dialog";
}

TEST_F(AnnotationScalesTest, Dialog_RowsSortedByDenominatorWithTheTick) {
    // The items are given out of order, and b and d share the denominator 500, which shows that
    // equal ones keep the order they were given in.
    ScaleComparisonItem a(false, L"1 : 2000", L"MV 1 : 2000", 1, 2, kScaleOriginProposed);
    ScaleComparisonItem b(false, L"1 : 500", L"first 500", 2, 1, kScaleOriginProposed);
    ScaleComparisonItem c(true, L"1 : 1000", L"Terv 1000", 1, 1, kScaleOriginBuiltIn);
    ScaleComparisonItem d(false, L"1 : 500", L"second 500", 2, 1, kScaleOriginProposed);
    DialogDriver::queueStep(IDD_SCALE_COMPARISON, DialogStep::cancel());
    // Has to live until DoModal returns, because the dialog's resources are looked up in the
    // module while it is in force.
    CAcModuleResourceOverride resources;
    // The dialog gets pointers to local items, which therefore have to outlive it.
    InspectedComparison dialog({&a, &b, &c, &d}, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(dialog.rows.size(), 4u);
    EXPECT_STREQ(dialog.rows[0][1], L"first 500");
    EXPECT_STREQ(dialog.rows[1][1], L"second 500");
    EXPECT_STREQ(dialog.rows[2][0], L"1 : 1000");
    EXPECT_STREQ(dialog.rows[3][0], L"1 : 2000");
    const std::vector<CString> proposed = {L"1 : 500", L"first 500", L"2", L"1", L"Morvane"};
    EXPECT_EQ(dialog.rows[0], proposed);
    // The tick follows c, the one item built with true, to its sorted place in row 2.
    EXPECT_EQ(dialog.ticks, (std::vector<bool>{false, false, true, false}));
}

TEST_F(AnnotationScalesTest, Editor_RenamesAProposedScale_BuiltInRowsOpenNothing) {
    addScale(m_db, L"Terv 1000", 1, 1);
    makeCurrent(m_db, L"Terv 1000");
    keepOnlyOwnScales(m_db);
    EXPECT_EQ(Acad::eOk, setDocString(DOC_SCALE_LIST, L"1000/500"));
    // Queued once, for the proposed row. The built-in row is chosen first, so an editor opened by
    // it would raise the count checked below.
    DialogDriver::queueSteps(IDD_EDIT_SCALE,
                             {DialogStep::setText(IDC_SCALE_NAME, L"Fél ezres"),
                              DialogStep::setText(IDC_SCALE_PAPER, L"4"), DialogStep::ok()});
    // Row 0 is the proposed 1 : 500, row 1 the drawing's own 1 : 1000.
    DialogDriver::queueSteps(IDD_SCALE_COMPARISON,
                             {DialogStep::chooseIndex(IDC_SCALE_LIST, 1),
                              DialogStep::chooseIndex(IDC_SCALE_LIST, 0), DialogStep::ok()});
    compareScales();
    int editors = 0;
    for (const CString& line : DialogDriver::takeLog())
        if (line.Find(L"dialog 366 opened") >= 0) ++editors;
    EXPECT_EQ(editors, 1);
    // The edited name and paper units are what gets added: 4 replaces the proposed 2, while the
    // drawing units stay 1. No scale is added under the proposed name.
    EXPECT_EQ(unitsOf(m_db, L"F\u00e9l ezres"), std::make_pair(4.0, 1.0));
    EXPECT_EQ(unitsOf(m_db, L"MV 1 : 500"), std::make_pair(0.0, 0.0));
}

TEST_F(AnnotationScalesTest, Reactor_FollowsTheCurrentScaleOnlyWithAutoScaling) {
    addScale(m_db, L"Terv 1000", 1, 1);
    addScale(m_db, L"Terv 500", 1, 0.5);
    addScale(m_db, L"Terv 200", 1, 0.2);
    makeCurrent(m_db, L"Terv 1000");
    // Attached once "Terv 1000" is current, so the first change it sees is the one to "Terv 500".
    attachAnnoScaleReactor();
    makeCurrent(m_db, L"Terv 500");
    EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 500);
    g_autoScaling = 0;
    // With auto scaling off the drawing's scale moves to 1 : 200 while the setting stays at 500.
    makeCurrent(m_db, L"Terv 200");
    EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 500);
    g_autoScaling = 1;
    makeCurrent(m_db, L"Terv 1000");
    EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 1000);
    // Detached before TearDown deletes the drawing the reactor is attached to.
    detachAnnoScaleReactor();
}

TEST_F(AnnotationScalesTest, EditorReactor_SaysAutoScalingAndEndsItAfterTheExport) {
    std::string said;
    // The lambda captures nothing and reaches the text through this static pointer. It is assigned
    // separately because a static initialiser runs once, while said is new on each run.
    static std::string* sink = nullptr;
    sink = &said;
    acedHostSetOutputSink([](const std::string& text) { *sink += text; });
    attachEditorReactor();
    std::wstring error;
    // The sign of ANNOAUTOSCALE carries the state: -4 is reported as "no" and 4 as "yes".
    ASSERT_TRUE(acedHostSetSysVarFromText(L"ANNOAUTOSCALE", L"-4", error)) << error;
    ASSERT_TRUE(acedHostSetSysVarFromText(L"ANNOAUTOSCALE", L"4", error)) << error;
    ASSERT_TRUE(acedHostSetSysVarFromText(L"ANNOALLVISIBLE", L"0", error)) << error;
    detachEditorReactor();
    // The sink writes into the local string, so it is replaced before that string goes out of
    // scope.
    acedHostSetOutputSink([](const std::string&) {});
    EXPECT_NE(said.find("Auto scaling: no"), std::string::npos) << said;
    EXPECT_NE(said.find("Auto scaling: yes"), std::string::npos) << said;
    EXPECT_NE(said.find("Anno visible: no"), std::string::npos) << said;
}
