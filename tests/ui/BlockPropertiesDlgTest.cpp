// The road marking's properties dialog driven as a person would: the block chooser (at once
// for the placeholder), the path tree, the state list and the overlay in the preview, the
// parameter rows from the library's "attributes.xml", Enter and the cell editor, OK and Cancel
// of the editing on a copy, and the help button.
#include <gtest/gtest.h>

#include <memory>

#include "BlockEntResource.h"
#include "BlockLoader.h"
#include "CBlockPropertiesDlg.h"
#include "CSelectTableDlg.h"
#include "DialogDriver.h"
#include "PropertyHostTestSupport.h"
#include "PropertyDialogRegistration.h"
#include "PropertyDialogs.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "SignsTestSupport.h"
#include "TrfcBlockEnt.h"
#include "UiTestSupport.h"
#include "resource.h"

namespace {
using S = DialogStep;
// Drives the properties dialog with queued steps and checks both what the page showed and what
// reached the marking. A test queues steps under a dialog's id, run opens an InspectedHost
// modally, and the host copies the page into view just before its OK or Cancel goes on. The
// fixture points the library setting at a test library and turns on scripted mode before a dialog
// opens. Most tests open the host directly on the marking; one goes through editProperties, where
// the work on a copy can be seen.
const wchar_t* const kMarkings = L"Burkolati jelek";

// What the page showed when the host's OK or Cancel came.
struct PageView {
    CString folder, file;
    // Stays -1 if no page was seen; a combo box with nothing selected reports the same value.
    int state = -1;
    std::vector<std::pair<CString, CString>> rows;
    bool listEnabled = false;
    int drawables = 0;
};

// Looks at the page from inside, because its controls can be read only while the dialog is open,
// and DoModal returns after that.
class InspectedHost : public CBlockPropertiesDlg {
public:
    using CBlockPropertiesDlg::CBlockPropertiesDlg;
    PageView view;
    void OnOK() override {
        // Taken before the base handler, while the controls still hold what the user last saw.
        snapshot();
        CBlockPropertiesDlg::OnOK();
    }
    void OnCancel() override {
        snapshot();
        CBlockPropertiesDlg::OnCancel();
    }

private:
    void snapshot() {
        CEditBlockDlg* p = page();
        // Without a page the view keeps its initial values, so a test that expects rows or a state
        // fails instead of crashing.
        if (p == nullptr) return;
        const CTreeCtrl& tree = p->pathTree();
        // Only the first root item and its first child are read: the root is taken as the folder
        // and the child as the file. A block with no folder has a root with empty text, as the
        // placeholder rows expect.
        if (HTREEITEM top = tree.GetRootItem()) {
            view.folder = tree.GetItemText(top);
            if (HTREEITEM leaf = tree.GetChildItem(top)) view.file = tree.GetItemText(leaf);
        }
        // This is a list index, and the tests compare it with TRFC_BLOCK_ENT_TYPE values, so the
        // entries of the combo box must stand in the order of that enumeration.
        view.state = static_cast<int>(
            ::SendMessageW(::GetDlgItem(p->GetSafeHwnd(), IDC_BLOCK_STATE), CB_GETCURSEL, 0, 0));
        const CListCtrlEd& list = p->parameterList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            view.rows.emplace_back(list.GetItemText(i, 0), list.GetItemText(i, 1));
        view.listEnabled = ::IsWindowEnabled(list.GetSafeHwnd()) != FALSE;
        if (p->preview().view() != nullptr) view.drawables = p->preview().view()->drawableCount();
    }
};

class BlockPropertiesDlgTest : public SignsTest {
protected:
    void SetUp() override {
        SignsTest::SetUp();
        // Set after the base SetUp and before a marking is edited; the parameter rows come from
        // the attributes.xml of this folder.
        setSetting(APP_BLOCK_BASE_PATH, libraryFolder(kMarkings).c_str());
        // A static member outlives the test, so it is emptied to keep one test's folder from being
        // the next one's starting point.
        CSelectTableDlg::lastFolder.Empty();
        registerModulePropertyDialogs();
        // The driver is reached through static calls, so its state is shared by the tests; it is
        // reset here and again in TearDown.
        DialogDriver::reset();
        DialogDriver::setScripted(true);
    }
    void TearDown() override {
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        SignsTest::TearDown();
    }
    std::unique_ptr<TrfcBlockEnt> marking(const wchar_t* base, const wchar_t* path) {
        return std::make_unique<TrfcBlockEnt>(libraryBlock(base, path), AcGePoint3d(2, 2, 0), 0.0,
                                              1.0);
    }
    // Steps are queued first, because DoModal does not return until one of them closes the dialog.
    // The result is checked here, with the driver's log in the message, so callers need only look
    // at the view. That is returned by value, as the host ends with this call.
    PageView run(TrfcBlockEnt* m, const std::vector<DialogStep>& steps, INT_PTR expected) {
        DialogDriver::queueSteps(IDD_BLOCK_PROPERTIES, steps);
        InspectedHost host(m, 0, nullptr);
        EXPECT_EQ(host.DoModal(), expected) << driverLog();
        host.ClosePage();
        return host.view;
    }
};

// Steps for the block chooser, not for the properties dialog: a folder, a file in it, then OK.
const std::vector<DialogStep> kPickBusLane = {S::choose(IDC_FOLDER_TREE, L"Jelek"),
                                              S::choose(IDC_FILE_LIST, L"Buszs\u00e1v felirat"),
                                              S::ok()};
}  // namespace

TEST_F(BlockPropertiesDlgTest, Placeholder_OpensTheChooserAtOnce) {
    struct Row {
        const char* name;
        std::vector<DialogStep> picker;
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* file;
        // A chosen block shows its own attribute and the library's parameter, which makes 2; the
        // placeholder has only the library's, which makes 1.
        size_t rows;
    };
    const Row rows[] = {
        {"a block chosen", kPickBusLane, L"Jelek\\Buszs\u00e1v felirat.dwg", L"Jelek",
         L"Buszs\u00e1v felirat.dwg", 2},
        {"the chooser cancelled",
         {S::cancel()},
         L"TrfcBlockDefault.dwg",
         L"",
         L"TrfcBlockDefault.dwg",
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = marking(L"Szimb\u00f3lumok", L"TrfcBlockDefault.dwg");
        // A state other than the one a marking starts with, so the check that it is kept means
        // something.
        m->setType(kTrfcBlockEntPlanned);
        // The chooser has its own queue under its own id, and it must be filled before run, since
        // the chooser opens with no step asking for it. The properties dialog itself gets only OK.
        DialogDriver::queueSteps(IDD_SELECT_TABLE, row.picker);
        const PageView v = run(m.get(), {S::ok()}, IDOK);
        // Cancelling the chooser leaves the placeholder's path in place and does not close the
        // properties dialog, which still ends with OK.
        EXPECT_STREQ(m->descriptor().libraryPath, row.path);
        EXPECT_STREQ(v.folder, row.folder);
        EXPECT_STREQ(v.file, row.file);
        EXPECT_EQ(v.state, kTrfcBlockEntPlanned);
        EXPECT_EQ(m->type(), kTrfcBlockEntPlanned) << "the state is kept";
        ASSERT_EQ(v.rows.size(), row.rows);
        if (row.rows == 2) {
            EXPECT_STREQ(v.rows[0].first, L"FELIRAT");
            // In multi-line text \P starts a new line, so this value is the two lines BUSZ and
            // SÁV.
            EXPECT_STREQ(v.rows[0].second, L"BUSZ\\PS\u00c1V")
                << "a multi-line attribute's contents";
        }
        // The library's parameter follows the attributes, so back() finds it whether there are two
        // rows or one.
        EXPECT_STREQ(v.rows.back().first, L"Anyag");
        EXPECT_STREQ(v.rows.back().second, L"Fest\u00e9k") << "the library's default";
    }
}

TEST_F(BlockPropertiesDlgTest, Edits_ReachTheCopyAndThePreview) {
    struct Row {
        const char* name;
        std::vector<DialogStep> steps;
        TRFC_BLOCK_ENT_TYPE type;
        const wchar_t* text;      // NAME
        const wchar_t* material;  // the stored parameter
        int moreDrawables;        // than the existing marking shows
    };
    const Row rows[] = {
        {"to be removed: the overlay in the preview",
         {S::choose(IDC_BLOCK_STATE, L"Megsz\u00fcntetend\u0151"), S::ok()},
         kTrfcBlockEntEliminate,
         L"Alpha",
         L"",
         2},
        {"an attribute text",
         {S::clickCell(IDC_BLOCK_PARAMS, L"NAME", 1), S::setText(CListCtrlEd::kEditorId, L"Beta"),
          S::ok()},
         kTrfcBlockEntExisting,
         L"Beta",
         L"",
         0},
        {"a library parameter stored",
         {S::clickCell(IDC_BLOCK_PARAMS, L"Anyag", 1),
          S::choose(CListCtrlEd::kEditorId, L"Hideg plasztik"), S::ok()},
         kTrfcBlockEntExisting,
         L"Alpha",
         L"Hideg plasztik",
         0},
    };
    const AcDbObjectId block = uprightBlock();
    const auto upright = [&] {
        return std::make_unique<TrfcBlockEnt>(descriptorOf(block, L"Jelek\\B.dwg"),
                                              AcGePoint3d(2, 2, 0), 0.0, 1.0);
    };
    auto plain = upright();
    // An unedited marking gives the count to measure against. The rows then state only a
    // difference, such as 2 more for the overlay, and do not depend on how many drawables the
    // block itself makes.
    const PageView before = run(plain.get(), {S::ok()}, IDOK);
    EXPECT_GT(before.drawables, 0);
    EXPECT_STREQ(before.folder, L"Jelek");
    EXPECT_STREQ(before.file, L"B.dwg");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = upright();
        // In the attribute row no step closes the cell editor before OK, so the dialog has to take
        // over the text still in it.
        const PageView v = run(m.get(), row.steps, IDOK);
        EXPECT_EQ(m->type(), row.type);
        EXPECT_EQ(v.state, row.type);
        EXPECT_EQ(m->hasOverlay(), row.type == kTrfcBlockEntEliminate);
        EXPECT_STREQ(m->attributeAt(0)->textStringConst(), row.text);
        // Empty unless the parameter was edited: the list shows the default Festék, but pressing
        // OK does not store it in the marking.
        EXPECT_STREQ(m->getUserParam(L"Anyag"), row.material);
        EXPECT_EQ(v.drawables, before.drawables + row.moreDrawables);
        ASSERT_EQ(v.rows.size(), 4u) << "three attributes and the library's parameter";
        EXPECT_STREQ(v.rows[0].second, row.text) << "the list rebuilt from the copy";
        // Index 3 comes after the three attributes. With nothing stored the cell falls back to the
        // library's default, otherwise it shows the stored text.
        EXPECT_STREQ(v.rows[3].second, row.material[0] ? row.material : L"Fest\u00e9k");
    }
}

// The row of a multi-line attribute shows its lines: an edit there changes them, and a later
// move of the marking (which fits the attributes anew) keeps them.
TEST_F(BlockPropertiesDlgTest, MultiLineAttribute_AnEditChangesItsLines) {
    const wchar_t* const edited = L"TAXI\\PS\u00c1V";
    auto m = marking(kMarkings, L"Jelek\\Buszs\u00e1v felirat.dwg");
    const PageView v = run(m.get(),
                           {S::clickCell(IDC_BLOCK_PARAMS, L"FELIRAT", 1),
                            S::setText(CListCtrlEd::kEditorId, edited), S::ok()},
                           IDOK);
    ASSERT_FALSE(v.rows.empty());
    EXPECT_STREQ(v.rows[0].second, edited) << "the list rebuilt from the copy";
    // Asks the attribute anew on each call, so the check after the move does not see old text.
    // getMTextAttribute hands over an object that is deleted here; if the attribute has none, the
    // result is empty and the comparison fails.
    const auto lines = [&m] {
        CString text;
        if (AcDbMText* mtext = m->attributeAt(0)->getMTextAttribute()) {
            text = mtext->contentsConst();
            delete mtext;
        }
        return text;
    };
    EXPECT_STREQ(lines(), edited);
    // The multi-line contents and the attribute's plain string are two views of one text and must
    // agree after the edit.
    EXPECT_STREQ(m->attributeAt(0)->textStringConst(), edited);
    m->setPosition(AcGePoint3d(10, 5, 0));
    EXPECT_STREQ(lines(), edited) << "kept when the marking moves";
}

TEST_F(BlockPropertiesDlgTest, EmptyParameterListIsDisabled) {
    ScratchFolder empty(L"mv_marking_empty_library");
    // Replaces the library set in SetUp with an empty folder, so there is no attributes.xml to add
    // a parameter. The marking adds no attribute row either, which leaves the list empty. The
    // folder is removed at the end of the test, after the dialog has closed.
    setSetting(APP_BLOCK_BASE_PATH, CString(empty.path().c_str()));
    auto m = marking(kMarkings, L"Jelek\\C\u00e1pafog.dwg");
    const PageView v = run(m.get(), {S::ok()}, IDOK);
    EXPECT_TRUE(v.rows.empty());
    EXPECT_FALSE(v.listEnabled);
}

TEST_F(BlockPropertiesDlgTest, EnterOnThePageIsOkInTheCellEditorOnlyTheCell) {
    struct Row {
        const char* name;
        std::vector<DialogStep> steps;
        INT_PTR result;
        const wchar_t* text;
    };
    // Opens the editor on the value of NAME; the first two rows share this step and the typing,
    // and differ only in the key that ends the edit.
    const DialogStep cell = S::clickCell(IDC_BLOCK_PARAMS, L"NAME", 1);
    const DialogStep typed = S::setText(CListCtrlEd::kEditorId, L"TAXI");
    // The host here edits the marking itself, with no copy between them, so Cancel brings nothing
    // back: in the first row TAXI, committed by Enter, stays although the result is IDCANCEL. The
    // step after each key also shows that the dialog was still open, because it is what closes it.
    const Row rows[] = {
        {"Enter in the cell editor commits the cell, the dialog stays",
         {cell, typed, S::key(VK_RETURN), S::cancel()},
         IDCANCEL,
         L"TAXI"},
        {"Escape in the cell editor drops the edit, the dialog stays",
         {cell, typed, S::key(VK_ESCAPE), S::ok()},
         IDOK,
         L"Alpha"},
        {"Enter on the page is OK", {S::focus(IDC_BLOCK_STATE), S::key(VK_RETURN)}, IDOK, L"Alpha"},
        {"Escape on the page is Cancel",
         {S::focus(IDC_BLOCK_STATE), S::key(VK_ESCAPE)},
         IDCANCEL,
         L"Alpha"},
    };
    const AcDbObjectId block = uprightBlock();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new marking for each row, since an edit in one would change the starting text Alpha of
        // the next; the block behind them can be shared.
        auto m = std::make_unique<TrfcBlockEnt>(descriptorOf(block), AcGePoint3d(), 0.0, 1.0);
        run(m.get(), row.steps, row.result);
        EXPECT_STREQ(m->attributeAt(0)->textStringConst(), row.text);
    }
}

TEST_F(BlockPropertiesDlgTest, EditProperties_CopyTakenBackOnOkOnly) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        auto m = marking(kMarkings, L"Nyilak\\Egyenes ny\u00edl.dwg");
        // editProperties opens the dialog itself, so the steps are queued directly and not through
        // run.
        DialogDriver::queueSteps(IDD_BLOCK_PROPERTIES, {S::choose(IDC_BLOCK_STATE, L"Tervezett"),
                                                        ok ? S::ok() : S::cancel()});
        EXPECT_EQ(m->editProperties(), ok);
        // The state was chosen in both passes. After Cancel the marking is still
        // kTrfcBlockEntExisting, because the choice was made on a copy that is then dropped.
        EXPECT_EQ(m->type(), ok ? kTrfcBlockEntPlanned : kTrfcBlockEntExisting);
    }
}

// The host leaves the keys of its own controls to the dialog manager: Enter on the help button
// presses it, and the dialog stays.
TEST_F(BlockPropertiesDlgTest, HelpButton_ClickedOrEnteredOpensTheMarkingsTopic) {
    // Made before the dialog opens, so that both help requests are recorded.
    RecordedHelp help;
    ASSERT_TRUE(help.bound());
    auto m = std::make_unique<TrfcBlockEnt>(descriptorOf(uprightBlock()), AcGePoint3d(), 0.0, 1.0);
    // If Enter on the button had counted as OK, the dialog would have ended with IDOK before the
    // last step; IDCANCEL shows that it stayed open.
    run(m.get(),
        {S::click(IDC_BLOCK_HELP), S::focus(IDC_BLOCK_HELP), S::key(VK_RETURN), S::cancel()},
        IDCANCEL);
    // One entry comes from the click and one from Enter, both for the same topic.
    EXPECT_EQ(help.topics(), "Block_Properties.html | Block_Properties.html");
    // Each request must name a window as its owner.
    for (HWND owner : help.owners()) EXPECT_NE(owner, nullptr);
}
