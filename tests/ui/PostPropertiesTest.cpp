// The sign post's properties dialog through the post itself, with test pages: the tabs of posts
// with and without lamp chains, the tab each edit opens, Enter and Escape from a page, lamp
// chains left empty dropped on OK only, the copy taken back only on OK, and the help topic of
// each tab.
#include <gtest/gtest.h>

#include "CPostPropertiesDlg.h"
#include "DialogDriver.h"
#include "PropertyHostTestSupport.h"
#include "PostTestSupport.h"
#include "PropertyDialogRegistration.h"
#include "PropertyDialogs.h"
#include "UiTestResource.h"
#include "UiTestSupport.h"

namespace {

// Filled while a modal dialog runs and read once the edit call has returned. Entries pile up in
// creation order, so a loop that opens several dialogs in one test has to clear the list between
// them.
std::vector<std::string> g_pages;
std::string g_labels;
// Outlives the window it names: it is compared with recorded owners after the dialog has closed,
// never used to reach a window.
HWND g_hostWindow = nullptr;

class RecordingPage : public CPropertyPageDlg {
public:
    RecordingPage(int tab, CPropertyHostDlg* host)
        : CPropertyPageDlg(IDD_TEST_PAGE, host), m_tab(tab) {}

protected:
    // The labels are read through the page's parent, so the page has to be a child of the tab
    // control, and the tabs must be in place before a page is created. With several pages the last
    // one created wins.
    BOOL OnInitDialog() override {
        CPropertyPageDlg::OnInitDialog();
        g_pages.push_back("page " + std::to_string(m_tab));
        g_labels = tabLabels(::GetParent(m_hWnd));
        g_hostWindow = host()->GetSafeHwnd();
        return TRUE;
    }

private:
    int m_tab;
};

// Each page writes into the copy at once, as the real pages do.
CPropertyPageDlg* makeTestPage(CPostPropertiesDlg* host, TrfcPost* post, int tab) {
    // The text marks whose data a test sees afterwards: "Másolaton" on the original post means the
    // copy was taken back, "Eredeti" means it was thrown away.
    post->setAnnotationText(L"Másolaton");
    return new RecordingPage(tab, host);
}

class PostProperties : public PostTest {
protected:
    void SetUp() override {
        PostTest::SetUp();
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        registerModulePropertyDialogs();
        // The factory is a static member, so it holds for later dialogs in the process too.
        // TearDown sets it back to null, or other tests would get these pages.
        CPostPropertiesDlg::pageFactory = &makeTestPage;
        g_pages.clear();
        g_labels.clear();
    }
    void TearDown() override {
        CPostPropertiesDlg::pageFactory = nullptr;
        unregisterPropertyDialogs();
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        PostTest::TearDown();
    }
    // Lamp chains start empty, at x = -10 and 5 apart: two chains stand at (-10, 0, 0) and (-10,
    // 5, 0). The caller owns the post.
    std::unique_ptr<TrfcPost> post(int lampChains, const wchar_t* text = L"Eredeti") {
        std::unique_ptr<TrfcPost> p = placed(AcGePoint3d::kOrigin, {0, 10, 0}, {3, 20, 0}, text);
        for (int i = 0; i < lampChains; ++i) p->addLampChain(AcGePoint3d(-10, 5.0 * i, 0));
        return p;
    }
    // Has to come before the edit call: that call is modal and returns only when the dialog has
    // closed, so no step could be given after it.
    void answer(const std::vector<DialogStep>& steps) {
        DialogDriver::queueSteps(IDD_POST_PROPERTIES, steps);
    }
};

}  // namespace

TEST_F(PostProperties, TabsFollowTheLampChainsAndEachEditOpensItsTab) {
    struct Case {
        const char* name;
        int lamps;
        void (*edit)(TrfcPost&);
        // The two fixed tabs come first, so lamp chain i has tab 2 + i: editLampChain(1) has to
        // open page 3, labelled "Lámpa 2" because the labels count from 1.
        std::string labels, page;
    } cases[] = {
        {"properties of a post without lamp chains", 0, [](TrfcPost& p) { p.editProperties(); },
         "Általános | Táblák", "page 0"},
        {"its tables", 0, [](TrfcPost& p) { p.editTables(); }, "Általános | Táblák", "page 1"},
        {"the second of two lamp chains", 2, [](TrfcPost& p) { p.editLampChain(1); },
         "Általános | Táblák | Lámpa 1 | Lámpa 2", "page 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_pages.clear();
        std::unique_ptr<TrfcPost> p = post(c.lamps);
        answer({DialogStep::cancel()});
        c.edit(*p);
        EXPECT_EQ(g_labels, c.labels) << driverLog();
        // One entry shows that the asked page was built directly, without first building page 0.
        // It also guards the index on the next line.
        ASSERT_EQ(g_pages.size(), 1u);
        EXPECT_EQ(g_pages[0], c.page);
    }
}

TEST_F(PostProperties, OkTakesTheCopyBackWithoutItsEmptyLampChainsCancelChangesNothing) {
    struct Case {
        const char* name;
        int key;
        int chainsAfter;
        const char* textAfter;
    } cases[] = {
        {"Enter on a page: OK", VK_RETURN, 1, "Másolaton"},
        {"Escape on a page: Cancel", VK_ESCAPE, 2, "Eredeti"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TrfcPost> p = post(2);
        // Only chain 0 gets a lamp. Chain 1 stays empty and is the one whose tab is opened below,
        // so OK has to drop the very chain being edited: 2 chains become 1, while Escape leaves 2.
        ASSERT_EQ(Acad::eOk, p->lampChainAt(0)->appendBlockUpward(lamp()));
        // The focus goes into the page's edit field first, so the key arrives at the page and has
        // to find its way to the host.
        answer({DialogStep::focus(IDC_TEST_EDIT), DialogStep::key(c.key)});
        p->editLampChain(1);
        EXPECT_EQ(p->lampChainCount(), c.chainsAfter) << driverLog();
        EXPECT_EQ(p->lampChainAt(0)->size(), 1) << "the chain with its lamp stays";
        EXPECT_EQ(utf8(p->annotationText()), c.textAfter);
    }
}

TEST_F(PostProperties, HelpButtonOpensTheTopicOfTheSelectedTab) {
    RecordedHelp help;
    ASSERT_TRUE(help.bound());
    std::unique_ptr<TrfcPost> p = post(2);
    // The dialog opens on tab 0, so the first click asks for the general topic without a tab being
    // chosen. Both lamp tabs are visited to show that they share one topic.
    answer({DialogStep::click(IDC_PROPERTY_HELP), DialogStep::choose(IDC_PROPERTY_TABS, L"Táblák"),
            DialogStep::click(IDC_PROPERTY_HELP), DialogStep::choose(IDC_PROPERTY_TABS, L"Lámpa 1"),
            DialogStep::click(IDC_PROPERTY_HELP), DialogStep::choose(IDC_PROPERTY_TABS, L"Lámpa 2"),
            DialogStep::click(IDC_PROPERTY_HELP), DialogStep::cancel()});
    p->editProperties();
    EXPECT_EQ(help.topics(),
              "Post_Properties.html | Post_Tables.html | Post_Lamps.html | Post_Lamps.html")
        << driverLog();
    for (HWND owner : help.owners()) EXPECT_EQ(owner, g_hostWindow) << "the host owns its help";
}

// The post's host takes Enter from its own controls as OK, the help button's included.
TEST_F(PostProperties, EnterOnTheHelpButtonIsOk) {
    RecordedHelp help;
    std::unique_ptr<TrfcPost> p = post(0);
    // Here the focus is on a control of the host, not of the page. The empty topic list below
    // proves that Enter did not press the focused button.
    answer({DialogStep::focus(IDC_PROPERTY_HELP), DialogStep::key(VK_RETURN)});
    p->editProperties();
    EXPECT_EQ(utf8(p->annotationText()), "Másolaton") << "taken back: OK" << driverLog();
    EXPECT_EQ(help.topics(), "");
}
