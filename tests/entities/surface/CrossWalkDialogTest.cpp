// The crossing's properties dialog driven as a person would: the kind text, the state list,
// OK, Cancel, Enter and Escape on the page, TAB out of it, and the help button.
#include <memory>
#include <string>

#include "AcEdHost.h"
#include "CCrossWalkPropertiesDlg.h"
#include "DialogDriver.h"
#include "PropertyDialogRegistration.h"
#include "PropertyHostTestSupport.h"
#include "SurfaceTestSupport.h"
#include "resource.h"

namespace {
// Opens the crossing's modal dialog with its user input queued beforehand, then checks how the
// dialog ended and what it left on the crossing. The steps must be queued before DoModal or
// editProperties is called, because both return once the dialog has closed. The script is static
// state of the driver, so the fixture clears it and switches it on before a test and undoes both
// afterwards. Tests of the whole edit go through editProperties; those that need the page's text
// or focus build a host themselves and call ClosePage after DoModal.
class CrossWalkDialogTest : public SignsTest {
protected:
    void SetUp() override {
        SignsTest::SetUp();
        registerModulePropertyDialogs();
        DialogDriver::reset();
        DialogDriver::setScripted(true);
    }
    void TearDown() override {
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        SignsTest::TearDown();
    }
};

// Notes the kind text that the page shows once it is placed, and where the focus was when
// Cancel came.
class InspectedHost : public CCrossWalkPropertiesDlg {
public:
    using CCrossWalkPropertiesDlg::CCrossWalkPropertiesDlg;
    CString kind;
    std::string focusAtCancel;
    // The focus is read before the base class handles the cancel, since closing the dialog moves
    // the focus away.
    void OnCancel() override {
        focusAtCancel = focusPlace(m_hWnd, currentPage());
        CCrossWalkPropertiesDlg::OnCancel();
    }
    // The base call comes first, because the page's controls have to exist before the search for
    // the kind text can find them.
    void ShowPage() override {
        CCrossWalkPropertiesDlg::ShowPage();
        // Zero-filled, so a missing control leaves an empty string and the text comparison fails
        // instead of reading garbage.
        wchar_t text[128] = {};
        // EnumChildWindows also visits the children of children, so the control is found although
        // it sits on the page inside the host. The lambda captures nothing, as it must convert to
        // a plain callback; the buffer travels in the LPARAM.
        EnumChildWindows(
            m_hWnd,
            [](HWND child, LPARAM out) -> BOOL {
                if (::GetDlgCtrlID(child) != IDC_CROSSWALK_KIND) return TRUE;
                ::GetWindowTextW(child, reinterpret_cast<wchar_t*>(out), 128);
                return FALSE;
            },
            reinterpret_cast<LPARAM>(text));
        kind = text;
    }
};
}  // namespace

TEST_F(CrossWalkDialogTest, KindText_FootwayOrCyclePath) {
    for (bool cycle : {false, true}) {
        CrossingPlan plan;
        plan.cyclePath = cycle;
        std::unique_ptr<TrfcCrossWalk> c(placeCrossing(plan));
        DialogDriver::queueStep(IDD_CROSSWALK_PROPERTIES, DialogStep::ok());
        // Declared after the crossing and so destroyed before it: the host is given a bare pointer
        // and must not outlive its object.
        InspectedHost host(c.get(), 0, nullptr);
        EXPECT_EQ(host.DoModal(), IDOK);
        host.ClosePage();
        EXPECT_STREQ(host.kind, cycle ? L"Gyalog\u00e1tkel\u0151 ker\u00e9kp\u00e1r\u00faton"
                                      : L"Gyalog\u00e1tkel\u0151hely");
    }
}

TEST_F(CrossWalkDialogTest, EditProperties_StateListWithOkCancelEnterEscape) {
    struct Row {
        const char* name;
        std::vector<DialogStep> steps;
        bool taken;
        Adesk::UInt32 state;
    };
    // The Enter and Escape rows first move the focus from the list to the kind text, so the key
    // goes to a plain page control and not to the list.
    const Row rows[] = {
        {"to be removed and OK",
         {DialogStep::choose(IDC_CROSSWALK_STATE, L"Megsz\u00fcntetend\u0151"), DialogStep::ok()},
         true,
         kCrossWalkRemoved},
        {"to be removed and Cancel",
         {DialogStep::choose(IDC_CROSSWALK_STATE, L"Megsz\u00fcntetend\u0151"),
          DialogStep::cancel()},
         false,
         kCrossWalkExisting},
        {"planned, then Enter on the page",
         {DialogStep::choose(IDC_CROSSWALK_STATE, L"Tervezett"),
          DialogStep::focus(IDC_CROSSWALK_KIND), DialogStep::key(VK_RETURN)},
         true,
         kCrossWalkPlanned},
        {"planned, then Escape on the page",
         {DialogStep::choose(IDC_CROSSWALK_STATE, L"Tervezett"),
          DialogStep::focus(IDC_CROSSWALK_KIND), DialogStep::key(VK_ESCAPE)},
         false,
         kCrossWalkExisting},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrfcCrossWalk> c(placeCrossing(CrossingPlan()));
        c->setPerStripeGrips(true);
        // Cleared after the placing, so that a set flag below can come from the edit alone.
        c->setModifiedFlag(false);
        DialogDriver::queueSteps(IDD_CROSSWALK_PROPERTIES, row.steps);
        EXPECT_EQ(c->editProperties(), row.taken);
        EXPECT_EQ(c->state(), row.state);
        EXPECT_EQ(c->strikeFlag(), row.state == kCrossWalkRemoved);
        EXPECT_EQ(c->modifiedFlag(), row.taken) << "the copy-back sets it";
        EXPECT_TRUE(c->perStripeGrips()) << "not filed: the copy-back leaves it";
    }
}

// The host leaves the keys of its own controls to the dialog manager: Enter on the help button
// presses it, and the dialog stays.
TEST_F(CrossWalkDialogTest, HelpButton_ClickedOrEnteredOpensTheCrossingsTopic) {
    RecordedHelp help;
    ASSERT_TRUE(help.bound());
    std::unique_ptr<TrfcCrossWalk> c(placeCrossing(CrossingPlan()));
    // Help is opened twice, by click and by Enter. Were Enter taken as the dialog's OK, DoModal
    // would return IDOK; the IDCANCEL from the last step shows that the dialog was still open.
    DialogDriver::queueSteps(
        IDD_CROSSWALK_PROPERTIES,
        {DialogStep::click(IDC_CROSSWALK_HELP), DialogStep::focus(IDC_CROSSWALK_HELP),
         DialogStep::key(VK_RETURN), DialogStep::cancel()});
    CCrossWalkPropertiesDlg host(c.get(), 0, nullptr);
    EXPECT_EQ(host.DoModal(), IDCANCEL);
    host.ClosePage();
    EXPECT_EQ(help.topics(), "Zebra.html | Zebra.html");
    for (HWND owner : help.owners()) EXPECT_NE(owner, nullptr);
}

// Enter and Escape in a dropped-down list close the list only; the dialog goes on.
TEST_F(CrossWalkDialogTest, DroppedStateList_TakesItsOwnEnterAndEscape) {
    struct Row {
        const char* name;
        int key;
        DialogStep end;
        bool taken;
    } rows[] = {
        {"Enter, then Cancel", VK_RETURN, DialogStep::cancel(), false},
        {"Escape, then OK", VK_ESCAPE, DialogStep::ok(), true},
    };
    // F4 drops the list. Each row ends with the opposite of what its key would do to the dialog:
    // Enter reaching the host would give true where Cancel gives false. The second row also shows
    // that OK counts as taken with nothing chosen.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrfcCrossWalk> c(placeCrossing(CrossingPlan()));
        DialogDriver::queueSteps(IDD_CROSSWALK_PROPERTIES,
                                 {DialogStep::focus(IDC_CROSSWALK_STATE), DialogStep::key(VK_F4),
                                  DialogStep::key(row.key), row.end});
        EXPECT_EQ(c->editProperties(), row.taken);
    }
}

TEST_F(CrossWalkDialogTest, TabOnThePagesLastStopMovesIntoTheHost) {
    struct Row {
        const char* name;
        int control;
        const char* focus;
    } rows[] = {
        {"the state list, the last stop", IDC_CROSSWALK_STATE, "host"},
        {"the kind text stays in the page", IDC_CROSSWALK_KIND, "page"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrfcCrossWalk> c(placeCrossing(CrossingPlan()));
        // Escape is there to bring on OnCancel, which notes where TAB has put the focus.
        DialogDriver::queueSteps(
            IDD_CROSSWALK_PROPERTIES,
            {DialogStep::focus(row.control), DialogStep::key(VK_TAB), DialogStep::key(VK_ESCAPE)});
        InspectedHost host(c.get(), 0, nullptr);
        EXPECT_EQ(host.DoModal(), IDCANCEL);
        host.ClosePage();
        EXPECT_EQ(host.focusAtCancel, row.focus);
    }
}
