// The tab host of the property dialogs with test pages, driven as a person would: the tabs
// and the opening tab, Enter and Escape from every page, TAB out of a page into the host, a
// page built anew on every tab change, an open cell edit committed before its page goes (and
// dropped by Cancel), and ClosePage.
#include <gtest/gtest.h>

#include "CListCtrlEd.h"
#include "CPropertyHostDlg.h"
#include "PropertyHostTestSupport.h"
#include "UiTestResource.h"
#include "UiTestSupport.h"

namespace {

// One timeline for pages, commits and the host's hook, since the tests check the order between
// them. It is global because the commit callback is a plain function and because a page still
// writes to it while being deleted.
std::vector<std::string> g_events;

void recordCommit(const CString, const CString text, bool) {
    g_events.push_back("commit " + utf8(text));
}

class TestPage : public CPropertyPageDlg {
public:
    TestPage(int tab, CPropertyHostDlg* host) : CPropertyPageDlg(IDD_TEST_PAGE, host), m_tab(tab) {}
    // Records the moment of deletion, so a test can tell whether an edit was committed while its
    // page still existed.
    ~TestPage() override { g_events.push_back("page " + std::to_string(m_tab) + " deleted"); }

protected:
    BOOL OnInitDialog() override {
        CPropertyPageDlg::OnInitDialog();
        m_list.SubclassDlgItem(IDC_TEST_LIST, this);
        m_list.InsertColumn(0, L"Paraméter Neve", LVCFMT_LEFT, 125);
        m_list.InsertColumn(1, L"Paraméter Értéke", LVCFMT_LEFT, 165);
        m_list.SetEndEditCallback(&recordCommit);
        // The scripts find this row by its name "Felirat" and edit column 1. A commit event
        // carries just the new text, so "Régi" would appear only if the edit left it unchanged.
        m_list.AddRow(new ParameterRow(L"Felirat", L"Régi", true));
        g_events.push_back("page " + std::to_string(m_tab) + " created");
        return TRUE;
    }

private:
    int m_tab;
    CListCtrlEd m_list;
};

class TestHost : public CPropertyHostDlg {
public:
    TestHost(int lampChains, int initialTab)
        : CPropertyHostDlg(IDD_POST_PROPERTIES, initialTab, nullptr), m_lamps(lampChains) {}
    std::string labels;
    std::string title;
    int selectedAtStart = -1;
    // Where the focus was when Cancel came: a control of the host, of the page, or neither.
    std::string focusAtCancel;

protected:
    // The order fixes the numbering: 0 and 1 are there for any post, and lamp chain i gets tab 2 +
    // i. With m_lamps = 2 the last valid tab is 3.
    std::vector<Tab> tabs() override {
        std::vector<Tab> t{{propertyTabLabel(IDS_TAB_GENERAL), L"Post_Properties.html"},
                           {propertyTabLabel(IDS_TAB_TABLES), L"Post_Tables.html"}};
        for (int i = 0; i < m_lamps; ++i)
            t.push_back({propertyLampTabLabel(i), L"Post_Lamps.html"});
        return t;
    }
    // The page is handed over as a raw pointer and not deleted in this class; the "deleted" events
    // show when the base class lets it go.
    CPropertyPageDlg* makePage(int tab) override { return new TestPage(tab, this); }
    // Drops nothing, and just marks when the base class calls the hook. The expected strings below
    // have it after Cancel as well as after OK, so an override cannot take a call to mean OK.
    void dropEmptyParts() override { g_events.push_back("empty parts dropped"); }
    // The base call creates the tabs and selects the opening one, so it comes first. The values
    // are copied here because the controls no longer exist when the test checks them.
    BOOL OnInitDialog() override {
        const BOOL result = CPropertyHostDlg::OnInitDialog();
        labels = tabLabels(m_tabs.m_hWnd);
        CString caption;
        GetWindowText(caption);
        title = utf8(caption);
        selectedAtStart = m_tabs.GetCurSel();
        return result;
    }
    void OnCancel() override {
        // Has to be read before the base call, which ends the dialog and with it the focus to be
        // checked.
        focusAtCancel = focusPlace(m_hWnd, currentPage());
        CPropertyHostDlg::OnCancel();
    }

private:
    int m_lamps;
};

class PropertyHost : public ScriptedDialogTest {
protected:
    void SetUp() override {
        ScriptedDialogTest::SetUp();
        g_events.clear();
    }
    INT_PTR run(TestHost& host, const std::vector<DialogStep>& steps) {
        DialogDriver::queueSteps(IDD_POST_PROPERTIES, steps);
        const INT_PTR result = host.DoModal();
        // The page object outlives DoModal and goes here, so its "deleted" event is in the list
        // before the caller compares. Without this call the expected strings would lack their last
        // entry.
        host.ClosePage();
        return result;
    }
};

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& e : v) s += (s.empty() ? "" : " | ") + e;
    return s;
}

}  // namespace

TEST_F(PropertyHost, ShowsItsTabsAndOpensTheAskedOne) {
    struct Case {
        const char* name;
        int lamps, initialTab;
        std::string labels;
        int selected;
    } cases[] = {
        {"a post without lamp chains", 0, 1, "Általános | Táblák", 1},
        {"a post with two lamp chains, the second one asked", 2, 3,
         "Általános | Táblák | Lámpa 1 | Lámpa 2", 3},
        {"a tab past the last opens the first", 0, 5, "Általános | Táblák", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole list is compared as one string, so events of the previous case would break the
        // match.
        g_events.clear();
        TestHost host(c.lamps, c.initialTab);
        EXPECT_EQ(run(host, {DialogStep::cancel()}), IDCANCEL) << driverLog();
        EXPECT_EQ(host.labels, c.labels);
        EXPECT_EQ(host.selectedAtStart, c.selected);
        EXPECT_EQ(host.title, "Morvane - Jelzőoszlop tulajdonságok");
        // A single "created" entry shows that the opening tab's page is the first one built. For
        // the request of tab 5 among two tabs it has to be page 0.
        EXPECT_EQ(joined(g_events), "page " + std::to_string(c.selected) +
                                        " created | empty parts dropped | page " +
                                        std::to_string(c.selected) + " deleted");
    }
}

TEST_F(PropertyHost, EnterAndEscapeFromAnyPageEndTheDialog) {
    const wchar_t* const tabs[] = {L"Általános", L"Táblák", L"Lámpa 1", L"Lámpa 2"};
    // Four tabs and two keys make eight dialogs. They start on tab 0, so the first tab is chosen
    // while already selected, and the focus is set in the page so that the key comes from there.
    for (const wchar_t* tab : tabs) {
        for (const int key : {VK_RETURN, VK_ESCAPE}) {
            SCOPED_TRACE(utf8(tab) + (key == VK_RETURN ? " Enter" : " Escape"));
            TestHost host(2, 0);
            EXPECT_EQ(run(host, {DialogStep::choose(IDC_PROPERTY_TABS, tab),
                                 DialogStep::focus(IDC_TEST_EDIT), DialogStep::key(key)}),
                      key == VK_RETURN ? IDOK : IDCANCEL)
                << driverLog();
        }
    }
}

TEST_F(PropertyHost, TabOnThePagesLastStopMovesIntoTheHost) {
    TestHost leaving(0, 1);
    // The check box is the page's last TAB stop, so TAB has to leave the page. Escape then closes
    // the dialog, and OnCancel notes where the focus had gone.
    EXPECT_EQ(run(leaving, {DialogStep::focus(IDC_TEST_CHECK), DialogStep::key(VK_TAB),
                            DialogStep::key(VK_ESCAPE)}),
              IDCANCEL);
    EXPECT_EQ(leaving.focusAtCancel, "host") << driverLog();

    TestHost staying(0, 1);
    EXPECT_EQ(run(staying, {DialogStep::focus(IDC_TEST_EDIT), DialogStep::key(VK_TAB),
                            DialogStep::key(VK_ESCAPE)}),
              IDCANCEL);
    EXPECT_EQ(staying.focusAtCancel, "page") << "TAB before the last stop stays in the page";
}

TEST_F(PropertyHost, ATabChangeCommitsTheOpenEditBeforeThePageGoes) {
    TestHost host(1, 1);
    EXPECT_EQ(run(host, {DialogStep::clickCell(IDC_TEST_LIST, L"Felirat", 1),
                         DialogStep::setText(CListCtrlEd::kEditorId, L"Új"),
                         DialogStep::choose(IDC_PROPERTY_TABS, L"Lámpa 1"),
                         DialogStep::clickCell(IDC_TEST_LIST, L"Felirat", 1),
                         DialogStep::setText(CListCtrlEd::kEditorId, L"Kész"), DialogStep::ok()}),
              IDOK);
    // Each commit stands before the event that could lose it: "Új" before page 1 is deleted by the
    // tab change, and "Kész" before the empty parts are dropped on OK, so that step already sees
    // the last edit.
    EXPECT_EQ(joined(g_events),
              "page 1 created | commit Új | page 1 deleted | page 2 created | commit Kész | "
              "empty parts dropped | page 2 deleted")
        << driverLog();
    EXPECT_EQ(host.currentPage(), nullptr) << "ClosePage leaves no page";
}

TEST_F(PropertyHost, CancelDropsAnOpenEdit) {
    TestHost host(0, 0);
    // No further answer: the driver closes the dialog as a person would, with its close box.
    EXPECT_EQ(run(host, {DialogStep::clickCell(IDC_TEST_LIST, L"Felirat", 1),
                         DialogStep::setText(CListCtrlEd::kEditorId, L"Elvetve")}),
              IDCANCEL);
    // The typed "Elvetve" leaves no commit entry; the events are the same as for a dialog closed
    // without any edit.
    EXPECT_EQ(joined(g_events), "page 0 created | empty parts dropped | page 0 deleted")
        << driverLog();
}
