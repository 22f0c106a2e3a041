// The post pair's properties dialog with its real pages, through the pair itself and driven as a
// person would: the tabs of each pair type with and without chains and the tab each edit
// opens, Enter, Escape and TAB from the pages, the type buttons and the follow-track box, each
// post's block, state, parameters and missing post, the pair's chain pages (a chain emptied on
// its page dropped on OK only, its scale factor on the screen and in the picture), the copy
// taken back only on OK, and the help topic of each tab; pictures of each kind of page.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CEditBlockChainDlg.h"
#include "CEditPPairDlg.h"
#include "CEditPPairPostDlg.h"
#include "CListCtrlEd.h"
#include "CPPairPropertiesDlg.h"
#include "CSelectTableDlg.h"
#include "DialogDriver.h"
#include "PairTestSupport.h"
#include "PostPairResource.h"
#include "PostResource.h"
#include "PropertyDialogRegistration.h"
#include "PropertyDialogs.h"
#include "PropertyHostTestSupport.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "UiTestSupport.h"
#include "resource.h"

namespace {
using S = DialogStep;

// What the dialog showed when it opened and when its OK or Cancel came.
struct PairView {
    // Tab texts joined by " | ", read once the dialog had built its tabs.
    std::string labels;
    // The -1 remains if the dialog never opened, so a tab check cannot pass by accident on tab 0.
    int openedTab = -1;
    std::string openedPage;
    std::string pageAtEnd;
    // The general page's type buttons and follow-track box, or a post page's "Nincs oszlop" box
    // with its disabled controls.
    std::string controls;
    // "page" or "host": which of the two held the focus when OK or Cancel came.
    std::string focus;
    INT_PTR result = 0;
    // Kept after the dialog has gone, only to be compared with the owner of the help windows.
    HWND window = nullptr;
    // Where the general page's previews look, when it was open.
    AcGePoint3d leftCentre, rightCentre;
    // A chain page's unique scale box: its text, and the dark pixels of that text on the
    // screen and in the picture (measured only when asked).
    std::string scaleText;
    int scaleOnScreen = -1, scaleInPicture = -1;
    // Starts as wholly different, so a test that never measured fails its upper limit.
    double pageDiffers = 1.0;  // the share of the page where the picture is not the screen
};
// Set by the one test that needs the pixel counts, before it opens the dialog; SetUp clears it for
// the others.
bool g_measureScale = false;
// The dialog object lives only inside runInspected, so what it saw is left here for the test to
// read once the edit call has returned.
PairView g_view;

// Names the page by its real class. A null page passes through the casts, which all give null, and
// ends as "none".
std::string pageKind(CPropertyPageDlg* page) {
    if (dynamic_cast<CEditPPairDlg*>(page) != nullptr) return "general";
    if (dynamic_cast<CEditPPairPostDlg*>(page) != nullptr) return "post";
    if (dynamic_cast<CEditBlockChainDlg*>(page) != nullptr) return "chain";
    return page == nullptr ? "none" : "other";
}

// Text, check mark and, if greyed, " disabled", as in "Konzol [ ] disabled". A control that is not
// on the page gives an empty string, so it cannot be mistaken for an unchecked one.
std::string buttonState(HWND page, int id) {
    HWND button = ::GetDlgItem(page, id);
    if (button == nullptr) return "";
    wchar_t text[64] = {};
    ::GetWindowTextW(button, text, 64);
    std::string s = utf8(text);
    s += ::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED ? " [x]" : " [ ]";
    if (!::IsWindowEnabled(button)) s += " disabled";
    return s;
}

// Puts a page's state into one string that a case can spell out as a whole. Chain pages, and pages
// whose window does not exist, give an empty string.
std::string controlsOf(CPropertyPageDlg* page) {
    const HWND h = page != nullptr ? page->GetSafeHwnd() : nullptr;
    if (h == nullptr) return "";
    if (pageKind(page) == "general")
        return buttonState(h, IDC_PPAIR_PORTAL) + " | " + buttonState(h, IDC_PPAIR_LONG_REACH) +
               " | " + buttonState(h, IDC_PPAIR_CONSOLE) + " | " +
               buttonState(h, IDC_PPAIR_FOLLOW_TRACK);
    if (pageKind(page) != "post") return "";
    std::string s = buttonState(h, IDC_PPAIR_NO_POST) + " | disabled:";
    // The order here is the order of the words in the expected text, as in "disabled: choose tree
    // state list".
    const std::pair<int, const char*> controls[] = {{IDC_POSTPAGE_CHOOSE, " choose"},
                                                    {IDC_PAGE_PATH_TREE, " tree"},
                                                    {IDC_PAGE_STATE, " state"},
                                                    {IDC_PAGE_PARAMETERS, " list"}};
    // IsWindowEnabled is false for a null handle too, so a control missing from the page is
    // reported as disabled.
    for (const auto& c : controls)
        if (!::IsWindowEnabled(::GetDlgItem(h, c.first))) s += c.second;
    return s;
}

// The real dialog with reading added and its behaviour unchanged: each override calls its base.
// What opened is noted in OnInitDialog, and what was there at the end just before OK or Cancel is
// carried out.
class InspectedPairDlg : public CPPairPropertiesDlg {
public:
    using CPPairPropertiesDlg::CPPairPropertiesDlg;
    void OnOK() override {
        // Before the base call, while the pages and their controls are still there to be read.
        snapshot();
        CPPairPropertiesDlg::OnOK();
    }
    void OnCancel() override {
        snapshot();
        CPPairPropertiesDlg::OnCancel();
    }

protected:
    BOOL OnInitDialog() override {
        // The base call comes first because the tabs and the current page are read right after it.
        const BOOL result = CPPairPropertiesDlg::OnInitDialog();
        g_view.labels = tabLabels(m_tabs.m_hWnd);
        g_view.openedTab = m_tabs.GetCurSel();
        g_view.openedPage = pageKind(currentPage());
        g_view.window = m_hWnd;
        return result;
    }

private:
    // Describes the page that is open at the end, not the one the dialog opened on; a test that
    // wants another page has its script change the tab before closing.
    void snapshot() {
        g_view.pageAtEnd = pageKind(currentPage());
        g_view.controls = controlsOf(currentPage());
        // The previews belong to the general page alone. A preview without a view leaves its
        // centre at the default point.
        if (auto* general = dynamic_cast<CEditPPairDlg*>(currentPage())) {
            if (general->leftPreview().view() != nullptr)
                g_view.leftCentre = general->leftPreview().view()->target();
            if (general->rightPreview().view() != nullptr)
                g_view.rightCentre = general->rightPreview().view()->target();
        }
        // The box's text alone does not prove that a person can see it, since another control may
        // cover it. So the dark pixels are counted in the box's place, once on the screen and once
        // in the picture.
        if (g_measureScale && pageKind(currentPage()) == "chain") {
            HWND box = ::GetDlgItem(currentPage()->m_hWnd, IDC_CHAIN_SCALE);
            wchar_t text[64] = {};
            ::GetWindowTextW(box, text, 64);
            g_view.scaleText = utf8(text);
            g_view.scaleOnScreen = darkPixelsOnScreen(m_hWnd, box);
            g_view.scaleInPicture = darkPixelsInPicture(m_hWnd, box);
            g_view.pageDiffers = pictureDiffersFromScreen(m_hWnd, currentPage()->m_hWnd);
        }
        g_view.focus = focusPlace(m_hWnd, currentPage());
    }
};

// The module's runner with the inspecting host in place of the plain one.
INT_PTR runInspected(AcDbEntity* copy, int tab) {
    // The cast is unchecked and holds because this runner is registered for the class TrfcPostPair
    // only.
    auto dialog = std::make_unique<InspectedPairDlg>(static_cast<TrfcPostPair*>(copy), tab);
    g_view.result = dialog->DoModal();
    // Called after the modal loop has ended and before the dialog object is freed.
    dialog->ClosePage();
    return g_view.result;
}

const CString kPosts = L"Oszlopok";
// The library path that both posts of a test pair start with; the cases compare against it to show
// that a post was left as it was.
const CString kDefaultPost = L"Oszlopok\\Jelz\u0151oszlop.dwg";

// Answers for the block picker, a dialog of its own with its own queue: folder, then file, then
// OK. The texts must match what the picker lists, so the name comes without its ".dwg".
std::vector<DialogStep> pick(const CString& folder, const CString& name) {
    return {S::choose(IDC_FOLDER_TREE, folder), S::choose(IDC_FILE_LIST, name), S::ok()};
}

// Runs the pair's own edit calls against a test library. The dialog they open is the inspected
// one, and the driver answers it from the steps queued beforehand.
class PairProperties : public PairTest {
protected:
    void SetUp() override {
        PairTest::SetUp();
        setSetting(APP_TABLES_BASE_PATH, libraryFolder(L"T\u00e1blat\u00e1r").c_str());
        setSetting(APP_LAMPS_BASE_PATH, libraryFolder(L"L\u00e1mpat\u00e1r").c_str());
        // A static member outlives each test, so the folder picked in one would otherwise still be
        // set in the next.
        CSelectTableDlg::lastFolder.Empty();
        // Steps left by an earlier test are thrown away before scripted mode starts.
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        registerModulePropertyDialogs();
        // Comes after the module's own registration so that this runner takes the place of the
        // plain one for the pair; the other dialogs stay as the module registers them.
        registerPropertyDialog(L"TrfcPostPair", &runInspected);
        g_view = PairView();
        g_measureScale = false;
    }
    void TearDown() override {
        // Undoes SetUp in reverse, with the base class last because it was set up first.
        unregisterPropertyDialogs();
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        PairTest::TearDown();
    }
    // A pair of the type, with its second post missing unless it is a portal, and with two
    // chains (two tables, one lamp) when asked.
    std::unique_ptr<TrfcPostPair> pair(int type, bool chains = false) {
        // Each pair is built as a portal with both posts and changed afterwards, so the types
        // start from the same positions and texts.
        std::unique_ptr<TrfcPostPair> p =
            chains ? equippedPair({0, 0, 0}, {20, 0, 0}, {10, 8, 0}, kTrfcPairPortal)
                   : placedPair({0, 0, 0}, {20, 0, 0}, {10, 8, 0}, kTrfcPairPortal, L"P1", L"P2");
        if (type != kTrfcPairPortal) {
            p->setPostMissing(1, true);
            // Set after the post is marked missing, because taking a post away can itself change
            // the type; a console must end as a console.
            p->setPairType(type);
        }
        return p;
    }
    // Has to come before the edit call, which does not return until the dialog is closed.
    void answer(const std::vector<DialogStep>& steps) {
        DialogDriver::queueSteps(IDD_PPAIR_PROPERTIES, steps);
    }
    // The expected text of the general page with the follow-track box checked. Its arguments are
    // only the marks, such as "[x]" or "[ ] disabled"; a case that clears the box cannot use it
    // and leaves its text empty.
    static std::string portalButtons(const char* portal, const char* longReach,
                                     const char* console) {
        return std::string("Port\u00e1l ") + portal + " | Nagy beny\u00fal\u00e1s\u00fa " +
               longReach + " | Konzol " + console +
               " | \u00datir\u00e1ny vektor k\u00f6vet\u00e9se [x]";
    }
};

// The tabs that a pair has in any case; those of the chains follow them.
const char* const kThreeTabs = "\u00c1ltal\u00e1nos | Oszlop 1 | Oszlop 2";

}  // namespace

// The argument of editProperties is one less than the tab: -1 opens the general page, 0 and 1 the
// posts. Chains follow from tab 3, so editLampChain(1) opens tab 4, and the first chain added to a
// pair without any opens tab 3.
TEST_F(PairProperties, TabsOfEachPairTypeAndTheTabEachEditOpens) {
    struct Case {
        const char* name;
        int type;
        bool chains;
        std::function<void(TrfcPostPair&)> edit;
        std::string labels;
        int tab;
        const char* page;
    } cases[] = {
        {"a portal without chains from MVT", kTrfcPairPortal, false,
         [](TrfcPostPair& p) { p.editProperties(-1); }, kThreeTabs, 0, "general"},
        {"a long-reach portal's first post from its grip", kTrfcPairLongReach, false,
         [](TrfcPostPair& p) { p.editProperties(0); }, kThreeTabs, 1, "post"},
        {"a console with two chains, its second post", kTrfcPairConsole, true,
         [](TrfcPostPair& p) { p.editProperties(1); },
         std::string(kThreeTabs) + " | L\u00e1mpa 1 | L\u00e1mpa 2", 2, "post"},
        {"a portal's second chain", kTrfcPairPortal, true,
         [](TrfcPostPair& p) { p.editLampChain(1); },
         std::string(kThreeTabs) + " | L\u00e1mpa 1 | L\u00e1mpa 2", 4, "chain"},
        {"a new chain from the add grip of a console", kTrfcPairConsole, false,
         [](TrfcPostPair& p) { p.addLampChainAndEdit(); },
         std::string(kThreeTabs) + " | L\u00e1mpa 1", 3, "chain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_view = PairView();
        std::unique_ptr<TrfcPostPair> p = pair(c.type, c.chains);
        // Counted before the edit, since adding a chain shows one more tab in the dialog while the
        // pair itself must keep its old count after Cancel.
        const int chains = p->chainCount();
        answer({S::cancel()});
        c.edit(*p);
        EXPECT_EQ(g_view.labels, c.labels) << driverLog();
        EXPECT_EQ(g_view.openedTab, c.tab);
        EXPECT_EQ(g_view.openedPage, c.page);
        EXPECT_EQ(g_view.result, IDCANCEL);
        EXPECT_EQ(p->chainCount(), chains) << "Cancel keeps the chains as they were";
    }
}

// The keys are sent to a control inside a page, which is a window of its own within the dialog;
// they have to reach the host and end it like its own OK and Cancel.
TEST_F(PairProperties, EnterAndEscapeFromEveryPageEndTheDialog) {
    struct Page {
        const wchar_t* tab;
        int control;
    } pages[] = {{L"\u00c1ltal\u00e1nos", IDC_PPAIR_FOLLOW_TRACK},
                 {L"Oszlop 1", IDC_PAGE_PATH_TREE},
                 {L"Oszlop 2", IDC_PAGE_STATE},
                 {L"L\u00e1mpa 2", IDC_PAGE_PATH_TREE}};
    for (const Page& page : pages) {
        for (const int key : {VK_RETURN, VK_ESCAPE}) {
            SCOPED_TRACE(utf8(page.tab) + (key == VK_RETURN ? " Enter" : " Escape"));
            std::unique_ptr<TrfcPostPair> p = pair(kTrfcPairPortal, true);
            // No closing step follows the key: the key itself has to end the dialog.
            answer({S::choose(IDC_PROPERTY_TABS, page.tab), S::focus(page.control), S::key(key)});
            p->editProperties(-1);
            EXPECT_EQ(g_view.result, key == VK_RETURN ? IDOK : IDCANCEL) << driverLog();
            // Rules out that the step missed the page and the key went straight to the host.
            EXPECT_EQ(g_view.focus, "page") << "the key came from the page";
        }
    }
}

// TAB on the last stop of a page must go on to the host's controls and not circle in the page. The
// state list is the counterexample: another stop follows it, so the focus stays inside.
TEST_F(PairProperties, TabOnAPagesLastStopMovesIntoTheHost) {
    struct Case {
        const char* name;
        int tab;
        int control;
        const char* focus;
    } cases[] = {
        {"the general page's only stop", 0, IDC_PPAIR_FOLLOW_TRACK, "host"},
        {"a post page's parameter list", 1, IDC_PAGE_PARAMETERS, "host"},
        {"a post page's state list stays in the page", 2, IDC_PAGE_STATE, "page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TrfcPostPair> p = pair(kTrfcPairPortal);
        // Escape closes the dialog right after TAB, and the place of the focus is read at that
        // moment.
        answer({S::focus(c.control), S::key(VK_TAB), S::key(VK_ESCAPE)});
        // The cases give the tab's index; the call counts from -1 for the first tab.
        p->editProperties(c.tab - 1);
        EXPECT_EQ(g_view.focus, c.focus) << driverLog();
    }
}

// One dialog walks through all five tabs and asks for help on each, so a topic that stuck to the
// tab the dialog opened on would show up as a repeat.
TEST_F(PairProperties, HelpButtonOpensTheTopicOfTheSelectedTab) {
    RecordedHelp help;
    // Without the recorder in place no topic would be noted, so the rest of the test would mean
    // nothing.
    ASSERT_TRUE(help.bound());
    std::vector<DialogStep> steps;
    for (const wchar_t* tab :
         {L"\u00c1ltal\u00e1nos", L"Oszlop 1", L"Oszlop 2", L"L\u00e1mpa 1", L"L\u00e1mpa 2"}) {
        steps.push_back(S::choose(IDC_PROPERTY_TABS, tab));
        steps.push_back(S::click(IDC_PROPERTY_HELP));
    }
    steps.push_back(S::cancel());
    std::unique_ptr<TrfcPostPair> p = pair(kTrfcPairPortal, true);
    answer(steps);
    p->editProperties(-1);
    // In the order of the clicks. The two posts share a topic, and so do the two chains.
    EXPECT_EQ(help.topics(),
              "PPair_Properties.html | PPair_PostProperties.html | PPair_PostProperties.html | "
              "PPair_Lamp.html | PPair_Lamp.html")
        << driverLog();
    // The handle is only compared; the window behind it is already closed here.
    for (HWND owner : help.owners()) EXPECT_EQ(owner, g_view.window) << "the host owns its help";
}

// A pair with both posts is a portal and offers nothing else; with one missing it can switch
// between long reach and console but not back to a portal. The type and flag are read from the
// pair after the dialog, so they also show that OK took the copy back and Cancel did not.
TEST_F(PairProperties, GeneralPage_TypeButtonsAndFollowTrack) {
    struct Case {
        const char* name;
        int type;
        std::vector<DialogStep> steps;
        // Empty when the case does not look at the buttons.
        std::string controls;
        int typeAfter;
        bool followAfter;
        bool refused;  // a step the driver could not do: the person could not click there
    } cases[] = {
        {"a portal's type cannot change here",
         kTrfcPairPortal,
         {S::click(IDC_PPAIR_CONSOLE), S::ok()},
         portalButtons("[x]", "[ ] disabled", "[ ] disabled"),
         kTrfcPairPortal,
         true,
         true},
        {"a long-reach portal made a console",
         kTrfcPairLongReach,
         {S::click(IDC_PPAIR_CONSOLE), S::ok()},
         portalButtons("[ ] disabled", "[ ]", "[x]"),
         kTrfcPairConsole,
         true,
         false},
        {"a console made a long-reach portal, and it cannot become a portal here",
         kTrfcPairConsole,
         {S::click(IDC_PPAIR_LONG_REACH), S::click(IDC_PPAIR_PORTAL), S::ok()},
         portalButtons("[ ] disabled", "[x]", "[ ]"),
         kTrfcPairLongReach,
         true,
         true},
        {"the follow-track flag cleared",
         kTrfcPairPortal,
         {S::check(IDC_PPAIR_FOLLOW_TRACK, false), S::ok()},
         "",
         kTrfcPairPortal,
         false,
         false},
        {"Cancel keeps type and flag",
         kTrfcPairLongReach,
         {S::click(IDC_PPAIR_CONSOLE), S::check(IDC_PPAIR_FOLLOW_TRACK, false), S::cancel()},
         "",
         kTrfcPairLongReach,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TrfcPostPair> p = pair(c.type);
        answer(c.steps);
        p->editProperties(-1);
        // Fetched once after the edit, for the messages and for the search below.
        const std::string log = driverLog();
        if (!c.controls.empty()) EXPECT_EQ(g_view.controls, c.controls) << log;
        EXPECT_EQ(p->pairType(), c.typeAfter) << log;
        EXPECT_EQ(p->followRotation(), c.followAfter);
        // Checked both ways: a click that should be refused has to be in the log, and a case
        // without one must not have it. The driver goes on after a refused click, so the OK that
        // follows still closes the dialog.
        EXPECT_EQ(log.find("cannot be clicked") != std::string::npos, c.refused) << log;
    }
}

// The sides follow the x coordinates and not the order in which the posts were drawn.
TEST_F(PairProperties, GeneralPage_ThePostWithTheSmallerXOnTheLeft) {
    struct Case {
        const char* name;
        AcGePoint3d a, b;
    } cases[] = {{"drawn from left to right", {0, 0, 0}, {20, 0, 0}},
                 {"drawn from right to left", {20, 0, 0}, {0, 0, 0}},
                 {"drawn upwards", {0, 0, 0}, {0, 20, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TrfcPostPair> p = placedPair(c.a, c.b, {10, 10, 0}, kTrfcPairPortal);
        answer({S::cancel()});
        p->editProperties(-1);
        // Strictly greater, so with equal x the second post counts as the left one. Drawn upwards
        // from (0, 0) to (0, 20), b at (0, 20) is on the left and a on the right.
        const bool bRight = c.b.x > c.a.x;
        EXPECT_TRUE(pointNear(bRight ? c.a : c.b, g_view.leftCentre)) << driverLog();
        EXPECT_TRUE(pointNear(bRight ? c.b : c.a, g_view.rightCentre));
    }
}

// Each case changes one post through its page and then checks the other one too, since both pages
// work on the same copy of the pair.
TEST_F(PairProperties, PostPages_BlockStateParametersAndTheMissingPost) {
    // The file of a planned post has the same name with a "$" in front.
    const CString planned = L"Oszlopok\\$Jelz\u0151oszlop.dwg";
    const CString tube = L"Oszlopok\\Cs\u0151oszlop.dwg";
    struct Case {
        const char* name;
        int type;
        // Passed to editProperties as it is, which opens tab post + 1.
        int post;  // the page opened: 0 "Oszlop 1", 1 "Oszlop 2"
        std::vector<DialogStep> steps;
        // Steps for the block picker; empty when the case does not open it.
        std::vector<DialogStep> picker;
        // Runs on the original pair after the dialog has closed, so it sees only what OK brought
        // back.
        std::function<void(const TrfcPostPair&)> check;
        std::string controls;
    } cases[] = {
        {"the second post planned: its variant loaded, the first post untouched",
         kTrfcPairPortal,
         1,
         {S::choose(IDC_PAGE_STATE, L"Tervezett"), S::ok()},
         {},
         [&](const TrfcPostPair& p) {
             // The state change also swaps the block for the planned file, which is why the path
             // is checked along with the state.
             EXPECT_EQ(p.postData(1).state, kTrfcPostPlanned);
             EXPECT_STREQ(p.postBlock(1)->descriptor().libraryPath, planned);
             EXPECT_EQ(p.postData(0).state, kTrfcPostExisting);
             EXPECT_STREQ(p.postBlock(0)->descriptor().libraryPath, kDefaultPost);
         },
         "Nincs oszlop [ ] | disabled:"},
        {"the second post's annotation, also a user parameter of its block only",
         kTrfcPairPortal,
         1,
         {S::clickCell(IDC_PAGE_PARAMETERS, L"Felirat", 1),
          S::setText(CListCtrlEd::kEditorId, L"\u00daj felirat"), S::ok()},
         {},
         [](const TrfcPostPair& p) {
             EXPECT_EQ(utf8(p.annotationText(1)), "\u00daj felirat");
             EXPECT_EQ(utf8(p.annotationText(0)), "P1");
             // The text is held both by the pair and by the post's block. The first post has the
             // annotation "P1" yet an empty user parameter, so the edit must not have written to
             // it.
             EXPECT_STREQ(p.postBlock(1)->getUserParam(L"Felirat"), L"\u00daj felirat");
             EXPECT_STREQ(p.postBlock(0)->getUserParam(L"Felirat"), L"");
         },
         ""},
        {"the first post's height and material",
         kTrfcPairPortal,
         0,
         {S::clickCell(IDC_PAGE_PARAMETERS, L"Magass\u00e1g", 1),
          S::setText(CListCtrlEd::kEditorId, L"3.5 m"), S::key(VK_RETURN),
          S::clickCell(IDC_PAGE_PARAMETERS, L"Anyag", 1),
          S::setText(CListCtrlEd::kEditorId, L"Ac\u00e9l"), S::key(VK_RETURN), S::ok()},
         {},
         [](const TrfcPostPair& p) {
             // The typed "3.5 m" is stored as the number 3.5, its unit left off.
             EXPECT_DOUBLE_EQ(p.postData(0).length, 3.5);
             EXPECT_EQ(utf8(p.postData(0).material), "Ac\u00e9l");
             // The second post's length was never set and must still be 0.
             EXPECT_DOUBLE_EQ(p.postData(1).length, 0.0);
         },
         ""},
        {"a post block chosen for the first post",
         kTrfcPairPortal,
         0,
         {S::click(IDC_POSTPAGE_CHOOSE), S::ok()},
         pick(kPosts, L"Cs\u0151oszlop"),
         [&](const TrfcPostPair& p) {
             EXPECT_STREQ(p.postBlock(0)->descriptor().libraryPath, tube);
             // A new block has to stand where the old one stood, at the first point of the pair.
             EXPECT_TRUE(p.postBlock(0)->position().isEqualTo(p.ptA()));
             EXPECT_STREQ(p.postBlock(1)->descriptor().libraryPath, kDefaultPost);
         },
         ""},
        {"no second post on a portal: a long-reach portal, the page disabled",
         kTrfcPairPortal,
         1,
         {S::check(IDC_PPAIR_NO_POST, true), S::ok()},
         {},
         [](const TrfcPostPair& p) {
             // missingPost counts from 1 and gives 0 when both posts are there, while
             // setPostMissing, postData and postBlock count from 0: the second post is 2 here and
             // 1 there.
             EXPECT_EQ(p.missingPost(), 2);
             EXPECT_EQ(p.pairType(), kTrfcPairLongReach);
         },
         "Nincs oszlop [x] | disabled: choose tree state list"},
        {"the general page then offers long reach and console",
         kTrfcPairPortal,
         1,
         {S::check(IDC_PPAIR_NO_POST, true), S::choose(IDC_PROPERTY_TABS, L"\u00c1ltal\u00e1nos"),
          S::ok()},
         {},
         [](const TrfcPostPair& p) { EXPECT_EQ(p.missingPost(), 2); },
         portalButtons("[ ] disabled", "[x]", "[ ]")},
        {"with the second post missing the first cannot go too",
         kTrfcPairLongReach,
         0,
         {S::check(IDC_PPAIR_NO_POST, true), S::ok()},
         {},
         [](const TrfcPostPair& p) {
             // The click on the box is carried out but does not hold: the box ends unchecked, the
             // page stays enabled, and the second post is still the only one missing.
             EXPECT_EQ(p.missingPost(), 2);
             EXPECT_EQ(p.pairType(), kTrfcPairLongReach);
         },
         "Nincs oszlop [ ] | disabled:"},
        {"the missing post of a console back: a portal",
         kTrfcPairConsole,
         1,
         {S::check(IDC_PPAIR_NO_POST, false), S::ok()},
         {},
         [](const TrfcPostPair& p) {
             // With both posts there again, neither console nor long reach fits, so the pair turns
             // into a portal by itself.
             EXPECT_EQ(p.missingPost(), 0);
             EXPECT_EQ(p.pairType(), kTrfcPairPortal);
         },
         "Nincs oszlop [ ] | disabled:"},
        {"Cancel after a state, a text and a missing post changes nothing",
         kTrfcPairPortal,
         1,
         {S::choose(IDC_PAGE_STATE, L"Megsz\u00fcntetend\u0151"),
          S::clickCell(IDC_PAGE_PARAMETERS, L"Felirat", 1),
          S::setText(CListCtrlEd::kEditorId, L"Elvetve"), S::key(VK_RETURN),
          S::check(IDC_PPAIR_NO_POST, true), S::cancel()},
         {},
         [](const TrfcPostPair& p) {
             // The Enter has already committed the text to the dialog's copy before Cancel, so
             // this shows that even finished edits do not reach the pair.
             EXPECT_EQ(p.postData(1).state, kTrfcPostExisting);
             EXPECT_EQ(utf8(p.annotationText(1)), "P2");
             EXPECT_EQ(p.missingPost(), 0);
             EXPECT_STREQ(p.postBlock(1)->descriptor().libraryPath, kDefaultPost);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TrfcPostPair> p = pair(c.type);
        answer(c.steps);
        // Queued under the picker's own id, so these steps wait until the click on the choose
        // button opens it.
        if (!c.picker.empty()) DialogDriver::queueSteps(IDD_SELECT_TABLE, c.picker);
        p->editProperties(c.post);
        const std::string log = driverLog();
        c.check(*p);
        if (!c.controls.empty()) EXPECT_EQ(g_view.controls, c.controls) << log;
        // Wider than the search in the type button test: here no step at all may fail, or the
        // checks above would judge a script that was only half carried out.
        EXPECT_EQ(log.find("cannot"), std::string::npos) << log;
    }
}

// The pair starts with chains of two blocks and one block, {2, 1}. Emptying the second gives {2}
// on OK, because a chain without blocks is not kept, and leaves {2, 1} on Cancel. The same rule
// drops a new chain to which nothing was added.
TEST_F(PairProperties, ChainPages_AnEmptiedChainGoesOnOkAndStaysOnCancel) {
    struct Case {
        const char* name;
        std::function<void(TrfcPostPair&)> edit;
        std::vector<DialogStep> steps;
        // One list of answers for each time the picker opens, in the order of the clicks on the
        // add buttons.
        std::vector<std::vector<DialogStep>> pickers;
        // The number of elements matters as much as their values: a chain that was kept though
        // empty would appear as a 0. Two blocks added to the first chain give {4, 1}; a new chain
        // with one table gives {2, 1, 1}.
        std::vector<int> sizesAfter;  // the chains' block counts
    } cases[] = {
        {"the lamp chain emptied, then OK",
         [](TrfcPostPair& p) { p.editLampChain(1); },
         {S::click(IDC_CHAIN_DELETE), S::ok()},
         {},
         {2}},
        {"the lamp chain emptied, then Cancel",
         [](TrfcPostPair& p) { p.editLampChain(1); },
         {S::click(IDC_CHAIN_DELETE), S::cancel()},
         {},
         {2, 1}},
        {"a table and a lamp added to the chain of tables",
         [](TrfcPostPair& p) { p.editLampChain(0); },
         {S::click(IDC_CHAIN_ADD_TABLE), S::click(IDC_CHAIN_ADD_LAMP), S::ok()},
         {pick(L"Tilalmi t\u00e1bl\u00e1k", L"T03 Sebess\u00e9gkorl\u00e1toz\u00e1s"),
          pick(L"L\u00e1mp\u00e1k", L"S\u00e1rga villog\u00f3")},
         {4, 1}},
        {"a new chain left empty is dropped",
         [](TrfcPostPair& p) { p.addLampChainAndEdit(); },
         {S::ok()},
         {},
         {2, 1}},
        {"a new chain given a table stays",
         [](TrfcPostPair& p) { p.addLampChainAndEdit(); },
         {S::click(IDC_CHAIN_ADD_TABLE), S::ok()},
         {pick(L"Tilalmi t\u00e1bl\u00e1k", L"T01 Behajtani tilos")},
         {2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TrfcPostPair> p = pair(kTrfcPairPortal, true);
        p->setAddPoints({5, 0, 0}, {5, -3, 0});
        answer(c.steps);
        // All are queued before the dialog opens, because the edit call below runs the whole
        // script.
        for (const std::vector<DialogStep>& picker : c.pickers)
            DialogDriver::queueSteps(IDD_SELECT_TABLE, picker);
        c.edit(*p);
        const std::string log = driverLog();
        std::vector<int> sizes;
        // Read from the pair itself and not from the dialog's copy, which is gone by now.
        for (int i = 0; i < p->chainCount(); ++i) sizes.push_back(p->chainAt(i)->size());
        EXPECT_EQ(sizes, c.sizesAfter) << log;
    }
}

// One dialog is pictured three times, with a change of tab in between.
TEST_F(PairProperties, PicturesOfEachKindOfPage) {
    // The result is not looked at, since the call also fails when the folder already exists.
    CreateDirectoryA(MV_PICTURE_DIR, nullptr);
    std::unique_ptr<TrfcPostPair> p = pair(kTrfcPairPortal, true);
    answer({S::picture(winePath(MV_PICTURE_DIR "/pair_dialog_general.png").c_str()),
            S::choose(IDC_PROPERTY_TABS, L"Oszlop 2"),
            S::picture(winePath(MV_PICTURE_DIR "/pair_dialog_post.png").c_str()),
            S::choose(IDC_PROPERTY_TABS, L"L\u00e1mpa 1"),
            S::picture(winePath(MV_PICTURE_DIR "/pair_dialog_chain.png").c_str()), S::cancel()});
    p->editProperties(-1);
    const std::string log = driverLog();
    // These names have to match the file names in the script above. Only the presence of the files
    // is tested; how the pages look is for a person to judge.
    for (const char* name : {"general", "post", "chain"}) {
        const std::string path = std::string(MV_PICTURE_DIR "/pair_dialog_") + name + ".png";
        WIN32_FILE_ATTRIBUTE_DATA data{};
        EXPECT_TRUE(
            GetFileAttributesExW(winePath(path.c_str()).c_str(), GetFileExInfoStandard, &data))
            << path << "\n"
            << log;
    }
}

// The chain page's scale box lies under the wider label beside it: the screen shows the
// selected block's factor there, and so does the picture, which shows the page as the screen
// does (its list's scroll bars too) but for a blinking caret's few pixels.
TEST_F(PairProperties, ChainPage_ScaleFactorShows_OnTheScreenAndInThePicture) {
    std::unique_ptr<TrfcPostPair> p = pair(kTrfcPairPortal, true);
    // Must be set before the dialog opens, as the measuring happens while it closes.
    g_measureScale = true;
    // The chain's tab has to be the open one when Cancel comes; on another page nothing would be
    // measured and the counts would stay at -1.
    answer({S::choose(IDC_PROPERTY_TABS, L"L\u00e1mpa 1"), S::cancel()});
    p->editProperties(-1);
    const std::string log = driverLog();
    EXPECT_EQ(g_view.scaleText, "1.000") << log;
    // More than 10 dark pixels mean that the digits are drawn; a box hidden under the label would
    // have its text and still fail here.
    EXPECT_GT(g_view.scaleOnScreen, 10) << log;
    EXPECT_GT(g_view.scaleInPicture, 10) << log;
    // Half a percent of the page: of 200,000 pixels fewer than 1,000 may differ, enough for a
    // caret but not for a missing scroll bar or text box.
    EXPECT_LT(g_view.pageDiffers, 0.005) << log;
}
