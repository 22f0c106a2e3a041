// Conformance of dialogs driven as a person would: keyboard routing, focus commits, Win32
// control rules, nested and modeless dialogs, message boxes, pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "DialogDriver.h"
#include "MfcTestResource.h"
#include "WindowPicture.h"
#include "afxwin.h"

namespace {
// Runs real dialogs from scripts queued in DialogDriver and checks what their handlers saw. A test
// queues steps under a template id, runs DoModal, and then reads this event list, the dialog's
// public members and the driver's log. Because the handlers of pages, controls and hosts append to
// the same list, it also gives the order between windows. The fixture empties it before a test.
// Anything that lives in a control is copied to a member before the dialog ends, as the windows
// are gone after DoModal.
std::vector<std::wstring> events;

void record(const std::wstring& e) { events.push_back(e); }

bool happened(const std::wstring& e) {
    return std::find(events.begin(), events.end(), e) != events.end();
}

// An event that never came gives events.size(), which sorts after all real positions. A check that
// something comes before another event can thus pass when the later one is missing, so presence
// has to be established separately.
size_t indexOf(const std::wstring& e) {
    return static_cast<size_t>(std::find(events.begin(), events.end(), e) - events.begin());
}

// Makes the event list readable in failure messages.
std::wstring joined(const std::vector<std::wstring>& v) {
    std::wstring s;
    for (const auto& e : v) s += e + L" | ";
    return s;
}

// Looks for a part of an entry, so the tests need not repeat whole log lines.
bool logHas(const std::vector<CString>& log, const wchar_t* part) {
    return std::any_of(log.begin(), log.end(), [&](const CString& l) { return l.Find(part) >= 0; });
}

// A list that handles its own selection changes (reflected from the parent).
class CRowList : public CListCtrl {
protected:
    void OnItemChanged(NMHDR* nm, LRESULT* result) {
        auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
        // The notification also comes for focus changes and for deselection. Only the step from
        // unselected to selected is recorded, so one choice gives one event.
        if ((lv->uChanged & LVIF_STATE) && (lv->uNewState & LVIS_SELECTED) &&
            !(lv->uOldState & LVIS_SELECTED))
            record(L"rows:selected:" + std::to_wstring(lv->iItem));
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRowList, CListCtrl)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, &CRowList::OnItemChanged)
END_MESSAGE_MAP()

// An edit box that sees its own changes and lets the parent see them too.
class CNameEdit : public CEdit {
protected:
    // In the _EX form of the map entry the return value decides who else hears of it: FALSE lets
    // the message go on to the parent's handler, TRUE would end it here.
    BOOL OnReflectedChange() {
        record(L"name:own-change");
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNameEdit, CEdit)
ON_CONTROL_REFLECT_EX(EN_CHANGE, &CNameEdit::OnReflectedChange)
END_MESSAGE_MAP()

// A child page outside its host's tab order that hands the focus on at its last tab stop.
class CTestPage : public CDialog {
public:
    CTestPage() : CDialog(IDD_PAGE) {}
    // Acts on TAB alone, and only when the focus is on the last stop; in other cases the base
    // class moves within the page.
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
            // Children are walked in z-order, which is also the tab order. Hidden and disabled
            // controls are passed over, since TAB cannot reach them and the focus would never
            // equal such a last stop.
            HWND last = nullptr;
            for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
                if ((::GetWindowLongPtrW(c, GWL_STYLE) & WS_TABSTOP) && ::IsWindowVisible(c) &&
                    ::IsWindowEnabled(c))
                    last = c;
            if (last && ::GetFocus() == last) {
                // Requires a CDialog as parent, which holds here because CTestDialog creates the
                // page.
                CDialog* host = static_cast<CDialog*>(GetParent());
                // Asks the host for the stop after the page itself, so the answer depends on where
                // the page was put in the host's z-order.
                host->GotoDlgCtrl(host->GetNextDlgTabItem(this));
                // TRUE marks the key as used up; otherwise the dialog manager would move the focus
                // a second time.
                return TRUE;
            }
        }
        return CDialog::PreTranslateMessage(msg);
    }
    // Does not call the base, whose EndDialog would hide the page inside its host. The same goes
    // for OnCancel.
    void OnOK() override { record(L"page:ok"); }
    void OnCancel() override { record(L"page:cancel"); }

protected:
    void OnCheck() { record(L"page:check"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestPage, CDialog)
ON_BN_CLICKED(IDC_PAGE_CHECK, &CTestPage::OnCheck)
END_MESSAGE_MAP()

class CNestedDialog : public CDialog {
public:
    explicit CNestedDialog(CWnd* parent = nullptr) : CDialog(IDD_NESTED, parent) {}
    CString m_text;
    double m_number = 0;
    int m_flag = 0;
    // Copied during initialisation to show that m_flag reached the check box before the dialog
    // appeared.
    bool m_flagShownAtStart = false;
    int m_focusAfterEnter = 0;
    // The owner window as Windows sees it, which need not be the parent passed in: without a
    // parent the main window takes that role.
    HWND m_owner = nullptr;
    bool m_ownerDisabled = false;

    // Enter in the text box moves on to the next box (its kill focus commits), as the module's
    // edit pages do, instead of ending the dialog.
    BOOL PreTranslateMessage(MSG* msg) override {
        // The id is taken from the window the key was sent to, so Enter elsewhere in the dialog
        // keeps its usual meaning.
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
            ::GetDlgCtrlID(msg->hwnd) == IDC_INNER_TEXT) {
            NextDlgCtrl();
            // Noted at once, because later steps move the focus on.
            m_focusAfterEnter = ::GetDlgCtrlID(::GetFocus());
            // Stops the message here; passed on, Enter would press the default button and end the
            // dialog.
            return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }

protected:
    BOOL OnInitDialog() override {
        // Has to come first: the base loads the members into the controls, and the check box is
        // read below.
        CDialog::OnInitDialog();
        m_owner = ::GetWindow(m_hWnd, GW_OWNER);
        // Without an owner this stays false, so a true value proves both that there is an owner
        // and that it was disabled.
        m_ownerDisabled = m_owner && !::IsWindowEnabled(m_owner);
        m_flagShownAtStart = IsDlgButtonChecked(IDC_INNER_FLAG) == BST_CHECKED;
        // TRUE leaves the initial focus to the dialog manager.
        return TRUE;
    }
    // Used in both directions, at start from members to controls and on OK back again. Text that
    // is no number fails the exchange, and the dialog then stays open.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, IDC_INNER_TEXT, m_text);
        DDX_Text(dx, IDC_INNER_NUMBER, m_number);
        DDX_Check(dx, IDC_INNER_FLAG, m_flag);
    }
};

// The host for most checks: a dialog with an edit box, lists, a tree, a child page, a nested
// dialog and a message box. Its public members are either switches set before DoModal or results
// read after it.
class CTestDialog : public CDialog {
public:
    CTestDialog() : CDialog(IDD_TEST) {}
    std::vector<int> m_insertIndices;
    // Starts with a value none of the calls returns, so a call that never ran is told apart from
    // one that failed. The same is done for the nested and the message box results.
    int m_selectStringResult = -99;
    // The first is written when the name box loses the focus, the second is its copy taken when OK
    // is handled. They differ from the typed text if OK overtakes the commit.
    CString m_committed, m_committedAtOk;
    INT_PTR m_nestedResult = -99;
    CString m_nestedText;
    double m_nestedNumber = 0;
    bool m_ownerDisabledInNested = false, m_ownerEnabledAfterNested = false;
    int m_askResult = -99;
    std::vector<std::wstring> m_pageItems;
    bool m_holdTreeSelection = false;  // refuses to leave "Ág"
    CString m_treeSelectionAtEnd;

protected:
    CNameEdit m_name;
    CComboBox m_kind;
    CButton m_enabled;
    CRowList m_rows;
    CTreeCtrl m_tree;
    CTestPage m_page;
    // A member because the brush returned for painting must outlive the call that returns it.
    CBrush m_white{RGB(255, 255, 255)};

    // Attaches the members to the controls. This happens inside the base OnInitDialog, and from
    // then on the derived classes receive the reflected messages.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_NAME, m_name);
        DDX_Control(dx, IDC_KIND, m_kind);
        DDX_Control(dx, IDC_ENABLED, m_enabled);
        DDX_Control(dx, IDC_ROWS, m_rows);
        DDX_Control(dx, IDC_TREE, m_tree);
    }
    BOOL OnInitDialog() override {
        // Before this call the control members have no window, and the insertions below would have
        // nowhere to go.
        CDialog::OnInitDialog();
        m_rows.InsertColumn(0, L"Név", LVCFMT_LEFT, 110);
        m_rows.InsertColumn(1, L"Érték", LVCFMT_LEFT, 110);
        for (const wchar_t* t : {L"Cecil", L"Anna", L"Béla"}) {
            // Asks for the end of the list, but a sorting list picks its own place. The returned
            // index is therefore the one to use for the second column.
            m_insertIndices.push_back(m_rows.InsertItem(m_rows.GetItemCount(), t));
            m_rows.SetItemText(m_insertIndices.back(), 1, CString(t) + L" értéke");
        }
        // The order matters for the search below: "Standard2" at 1 comes before the exact
        // "standard" at 2 and is found first as a prefix match.
        for (const wchar_t* t : {L"Egyedi", L"Standard2", L"standard"}) m_kind.AddString(t);
        m_selectStringResult = m_kind.SelectString(-1, L"standard");
        m_enabled.SetCheck(BST_CHECKED);
        HTREEITEM root = m_tree.InsertItem(L"Gyökér");
        HTREEITEM child = m_tree.InsertItem(L"Ág", root);
        m_tree.Expand(root, TVE_EXPAND);
        // Selecting in code still notifies the parent, so the event list of a run starts with tree
        // events before any scripted step.
        m_tree.SelectItem(child);
        m_page.Create(IDD_PAGE, this);
        CRect frame;
        // The frame's rectangle comes in screen coordinates, while a child is placed in client
        // coordinates of its parent, hence the conversion.
        GetDlgItem(IDC_PAGE_FRAME)->GetWindowRect(&frame);
        ScreenToClient(&frame);
        // The first argument puts the page right behind the IDC_ASK button in z-order, and so in
        // tab order: the host's next stop after the page is whatever follows that button. The
        // offsets keep the page inside the frame's border and caption.
        m_page.SetWindowPos(GetDlgItem(IDC_ASK), frame.left + 6, frame.top + 16, frame.Width() - 12,
                            frame.Height() - 22, SWP_SHOWWINDOW);
        CComboBox* states = static_cast<CComboBox*>(m_page.GetDlgItem(IDC_PAGE_STATE));
        // Reads the page's combo box as created, before any step can touch it.
        for (int i = 0; i < states->GetCount(); ++i) {
            CString item;
            states->GetLBText(i, item);
            m_pageItems.emplace_back(item.GetString());
        }
        return TRUE;
    }
    void OnOK() override {
        record(L"ok");
        // Copied before the base call, which ends the dialog.
        m_committedAtOk = m_committed;
        CDialog::OnOK();
    }
    void OnCancel() override {
        record(L"cancel");
        // The tree still exists at this point; after DoModal its selection could no longer be
        // asked.
        m_treeSelectionAtEnd = m_tree.GetItemText(m_tree.GetSelectedItem());
        CDialog::OnCancel();
    }
    // The commit: the text counts as accepted when the focus leaves the box, not while typing.
    void OnNameKillFocus() {
        record(L"name:killfocus");
        m_name.GetWindowText(m_committed);
    }
    void OnNameChange() { record(L"name:change"); }
    void OnEnabledClicked() { record(L"enabled:clicked"); }
    // The combo box has already moved its selection when this notification arrives, so the index
    // is the new one.
    void OnKindChange() { record(L"kind:" + std::to_wstring(m_kind.GetCurSel())); }
    void OnTreeSelChanged(NMHDR* nm, LRESULT* result) {
        auto* tv = reinterpret_cast<NMTREEVIEWW*>(nm);
        record(L"tree:" + std::wstring(m_tree.GetItemText(tv->itemNew.hItem).GetString()));
        *result = 0;
    }
    // A nonzero result keeps the old selection. The test looks at the item being left, so the
    // first selection made in OnInitDialog passes even with the switch on, and only a later move
    // away from "Ág" is refused.
    void OnTreeSelChanging(NMHDR* nm, LRESULT* result) {
        auto* tv = reinterpret_cast<NMTREEVIEWW*>(nm);
        record(L"tree:changing");
        *result = m_holdTreeSelection && m_tree.GetItemText(tv->itemOld.hItem) == L"Ág";
    }
    // Listens for the same notification that CRowList handles by reflection, so an event from here
    // would mean that it got past the list.
    void OnRowsChanged(NMHDR*, LRESULT*) { record(L"parent:rows"); }
    // The item and the column are recorded together: row 1, column 1 gives "rows:click:1:1".
    void OnRowsClick(NMHDR* nm, LRESULT*) {
        auto* click = reinterpret_cast<NMITEMACTIVATE*>(nm);
        record(L"rows:click:" + std::to_wstring(click->iItem) + L":" +
               std::to_wstring(click->iSubItem));
    }
    void OnRowsDoubleClick(NMHDR* nm, LRESULT*) {
        int item = reinterpret_cast<NMITEMACTIVATE*>(nm)->iItem;
        record(L"rows:dblclk:" + std::wstring(m_rows.GetItemText(item, 0).GetString()));
    }
    void OnNested() {
        // Passing this makes the dialog the owner, to be disabled while the inner one runs.
        CNestedDialog inner(this);
        m_nestedResult = inner.DoModal();
        // The inner object outlives its window, and its members hold the values exchanged on OK.
        m_nestedText = inner.m_text;
        m_nestedNumber = inner.m_number;
        m_ownerDisabledInNested = inner.m_ownerDisabled;
        // Asked right after DoModal returns, when the owner must accept input again.
        m_ownerEnabledAfterNested = IsWindowEnabled() != FALSE;
    }
    void OnAsk() { m_askResult = AfxMessageBox(L"Biztos?", MB_YESNO | MB_ICONQUESTION); }
    // Text background and brush have the same white; with different colours the text would stand
    // on a strip of its own.
    HBRUSH OnCtlColor(CDC* dc, CWnd*, UINT) {
        dc->SetBkColor(RGB(255, 255, 255));
        return m_white;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
ON_EN_KILLFOCUS(IDC_NAME, &CTestDialog::OnNameKillFocus)
ON_EN_CHANGE(IDC_NAME, &CTestDialog::OnNameChange)
ON_BN_CLICKED(IDC_ENABLED, &CTestDialog::OnEnabledClicked)
ON_CBN_SELCHANGE(IDC_KIND, &CTestDialog::OnKindChange)
ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, &CTestDialog::OnTreeSelChanged)
ON_NOTIFY(TVN_SELCHANGING, IDC_TREE, &CTestDialog::OnTreeSelChanging)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_ROWS, &CTestDialog::OnRowsChanged)
ON_NOTIFY(NM_DBLCLK, IDC_ROWS, &CTestDialog::OnRowsDoubleClick)
ON_NOTIFY(NM_CLICK, IDC_ROWS, &CTestDialog::OnRowsClick)
ON_BN_CLICKED(IDC_NESTED, &CTestDialog::OnNested)
ON_BN_CLICKED(IDC_ASK, &CTestDialog::OnAsk)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// A tab host that may refuse to leave a tab, and a progress bar.
class CTabsDialog : public CDialog {
public:
    CTabsDialog() : CDialog(IDD_TABS) {}
    // Index of the tab that may not be left. No tab has the index -1, so by default none is held.
    int m_refuseLeaving = -1;
    int m_tabAtEnd = -1;
    CTabCtrl m_tabs;
    CProgressCtrl m_bar;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_TABS, m_tabs);
        DDX_Control(dx, IDC_BAR, m_bar);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        for (const wchar_t* t : {L"Általános", L"Táblák", L"Lámpa 1"})
            m_tabs.InsertItem(m_tabs.GetItemCount(), t);
        // Starts on the middle tab, so the first expected event names tab 1.
        m_tabs.SetCurSel(1);
        return TRUE;
    }
    void OnCancel() override {
        m_tabAtEnd = m_tabs.GetCurSel();
        CDialog::OnCancel();
    }
    // While the change is being asked about, GetCurSel still gives the tab being left; in
    // OnSelChange it gives the new one. Going from 1 to 2 thus records "changing:1" and then
    // "change:2". A nonzero result refuses the change.
    void OnSelChanging(NMHDR*, LRESULT* result) {
        record(L"tab:changing:" + std::to_wstring(m_tabs.GetCurSel()));
        *result = m_tabs.GetCurSel() == m_refuseLeaving;
    }
    void OnSelChange(NMHDR*, LRESULT*) {
        record(L"tab:change:" + std::to_wstring(m_tabs.GetCurSel()));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTabsDialog, CDialog)
ON_NOTIFY(TCN_SELCHANGING, IDC_TABS, &CTabsDialog::OnSelChanging)
ON_NOTIFY(TCN_SELCHANGE, IDC_TABS, &CTabsDialog::OnSelChange)
END_MESSAGE_MAP()

class DrivenDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The list, tree, tab and progress controls need their window classes registered before a
        // template that uses them can be created.
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        // Cleared here as well as in TearDown, because the driver's state is static and tests
        // outside this fixture may have run in between.
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        events.clear();
    }
    void TearDown() override { DialogDriver::reset(); }
};
}  // namespace

TEST_F(DrivenDialog, EnterOnCancelButton_ClicksCancel) {
    // Steps are queued before the dialog exists and are matched to it by the template id.
    DialogDriver::queueSteps(IDD_TEST, {DialogStep::focus(IDCANCEL), DialogStep::key(VK_RETURN)});
    CTestDialog dlg;
    // Enter presses the button that has the focus, not the default one, so Cancel wins here.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << joined(events);
    EXPECT_TRUE(happened(L"cancel"));
    EXPECT_FALSE(happened(L"ok"));
}

TEST_F(DrivenDialog, EnterElsewhere_ClicksDefaultButton_EscapeCancels) {
    struct Row {
        const char* name;
        std::vector<DialogStep> steps;
        INT_PTR result;
    } rows[] = {
        {"Enter in the edit box", {DialogStep::focus(IDC_NAME), DialogStep::key(VK_RETURN)}, IDOK},
        {"Escape", {DialogStep::focus(IDC_NAME), DialogStep::key(VK_ESCAPE)}, IDCANCEL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both rows share the global list, and a failure message should show the events of its own
        // row alone.
        events.clear();
        DialogDriver::queueSteps(IDD_TEST, row.steps);
        CTestDialog dlg;
        EXPECT_EQ(dlg.DoModal(), row.result) << joined(events);
    }
}

TEST_F(DrivenDialog, KillFocusCommit_ComesBeforeOk) {
    // Clicking OK takes the focus from the edit box first, and that is what triggers the commit.
    DialogDriver::queueSteps(
        IDD_TEST, {DialogStep::setText(IDC_NAME, L"Árvíztűrő"), DialogStep::click(IDOK)});
    CTestDialog dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK) << joined(events);
    EXPECT_EQ(dlg.m_committedAtOk, L"Árvíztűrő");
    ASSERT_TRUE(happened(L"name:killfocus"));
    // The presence of the kill-focus event was asserted above, since indexOf alone does not prove
    // it.
    EXPECT_LT(indexOf(L"name:killfocus"), indexOf(L"ok")) << joined(events);
    // Each typed character changes the text once; the control sees it before its parent.
    EXPECT_EQ(std::count(events.begin(), events.end(), L"name:change"), 9) << joined(events);
    EXPECT_LT(indexOf(L"name:own-change"), indexOf(L"name:change"));
}

TEST_F(DrivenDialog, ControlsBehaveAsWin32) {
    // Cancelling is the sole step, so everything checked below stems from OnInitDialog.
    DialogDriver::queueSteps(IDD_TEST, {DialogStep::cancel()});
    CTestDialog dlg;
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    // LVS_SORTASCENDING: "Cecil" at 0, "Anna" before it at 0, "Béla" between them at 1.
    EXPECT_EQ(dlg.m_insertIndices, (std::vector<int>{0, 0, 1}));
    // CB_SELECTSTRING is a case-insensitive prefix search from the top of an unsorted list.
    EXPECT_EQ(dlg.m_selectStringResult, 1);
    // BM_SETCHECK notifies nobody; a selection made in code notifies the tree's parent.
    EXPECT_FALSE(happened(L"enabled:clicked")) << joined(events);
    EXPECT_TRUE(happened(L"tree:Ág")) << joined(events);
    // The page's list comes from its template's initial data.
    EXPECT_EQ(dlg.m_pageItems,
              (std::vector<std::wstring>{L"Meglévő", L"Tervezett", L"Megszüntetendő"}));
}

TEST_F(DrivenDialog, PersonsChoices_NotifyAsClicks) {
    // The box starts ticked. The first step unticks it with a click, while the second finds it as
    // wished and must not click, hence one event. Choosing "standard" takes the exact entry at 2,
    // not the prefix match at 1.
    DialogDriver::queueSteps(
        IDD_TEST, {DialogStep::check(IDC_ENABLED, false), DialogStep::check(IDC_ENABLED, false),
                   DialogStep::choose(IDC_KIND, L"standard"), DialogStep::choose(IDC_ROWS, L"Béla"),
                   DialogStep::choose(IDC_TREE, L"Gyökér"),
                   DialogStep::doubleClick(IDC_ROWS, L"Cecil"), DialogStep::cancel()});
    CTestDialog dlg;
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(std::count(events.begin(), events.end(), L"enabled:clicked"), 1) << joined(events);
    EXPECT_TRUE(happened(L"kind:2")) << joined(events);
    EXPECT_TRUE(happened(L"tree:Gyökér")) << joined(events);
    EXPECT_TRUE(happened(L"rows:dblclk:Cecil")) << joined(events);
    // The list handles its own notification; reflected, it does not reach the parent's map.
    EXPECT_TRUE(happened(L"rows:selected:1")) << joined(events);
    EXPECT_FALSE(happened(L"parent:rows")) << joined(events);
}

TEST_F(DrivenDialog, CellClick_ReachesTheListAtThatItemAndColumn) {
    // The last two clicks cannot be carried out: the list has columns 0 and 1 only, and IDC_NAME
    // is an edit box. They must leave a line in the log and no event.
    DialogDriver::queueSteps(
        IDD_TEST,
        {DialogStep::clickCell(IDC_ROWS, L"Béla", 1), DialogStep::clickCell(IDC_ROWS, L"Anna", 0),
         DialogStep::clickCell(IDC_ROWS, L"Béla", 2), DialogStep::clickCell(IDC_NAME, L"Anna", 0),
         DialogStep::cancel()});
    CTestDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    std::vector<std::wstring> clicks;
    // Finding the text at position 0 with the search limited to position 0 is a prefix test.
    for (const auto& e : events)
        if (e.rfind(L"rows:click:", 0) == 0) clicks.push_back(e);
    // In sorted order "Anna" is row 0 and "Béla" row 1.
    EXPECT_EQ(clicks, (std::vector<std::wstring>{L"rows:click:1:1", L"rows:click:0:0"}))
        << joined(events);
    // As a person's click: on the name the row is selected; on another column of a list
    // without full-row select it is not.
    EXPECT_TRUE(happened(L"rows:selected:0")) << joined(events);
    EXPECT_FALSE(happened(L"rows:selected:1")) << joined(events);
    auto log = DialogDriver::takeLog();
    // The numbers in the log are the control ids of the list and of the edit box.
    EXPECT_TRUE(logHas(log, L"control 1004 has no cell \"Béla\" in column 2"));
    EXPECT_TRUE(logHas(log, L"control 1001 is no list view"));
}

TEST_F(DrivenDialog, Tab_WalksThePageAndLeavesItForTheHost) {
    // TAB inside the page is the page's dialog manager; at its last stop the page's own
    // PreTranslateMessage, reached before the host's dialog manager, moves to the host's OK.
    DialogDriver::queueSteps(
        IDD_TEST, {DialogStep::focus(IDC_PAGE_TEXT), DialogStep::key(VK_TAB),
                   DialogStep::key(VK_SPACE), DialogStep::key(VK_TAB), DialogStep::key(VK_RETURN)});
    // The first TAB goes from the text box to the check box, SPACE ticks it, the second TAB leaves
    // the page, and Enter presses the host's OK. Had the focus stayed inside, Enter would have
    // recorded "page:ok".
    CTestDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK) << joined(events);
    EXPECT_TRUE(happened(L"page:check")) << joined(events);
    EXPECT_FALSE(happened(L"page:ok")) << joined(events);
}

TEST_F(DrivenDialog, SelChanging_AHostRefusesTheChoice) {
    DialogDriver::queueSteps(IDD_TEST,
                             {DialogStep::choose(IDC_TREE, L"Gyökér"), DialogStep::cancel()});
    CTestDialog tree;
    // Set before DoModal; the first selection during start-up is not affected.
    tree.m_holdTreeSelection = true;
    EXPECT_EQ(tree.DoModal(), IDCANCEL);
    EXPECT_TRUE(happened(L"tree:changing")) << joined(events);
    EXPECT_FALSE(happened(L"tree:Gyökér")) << joined(events);
    EXPECT_EQ(tree.m_treeSelectionAtEnd, L"Ág");

    // SetCurSel in code tells nobody; a click on a tab asks the host, then tells it.
    events.clear();
    DialogDriver::queueSteps(
        IDD_TABS,
        {DialogStep::choose(IDC_TABS, L"Lámpa 1"), DialogStep::choose(IDC_TABS, L"Általános"),
         DialogStep::picture(L"tabs_dialog.png"), DialogStep::cancel()});
    CTabsDialog tabs;
    // Starting from tab 1, the click on the third tab is allowed. The next click, back to the
    // first, is asked about with tab 2 current and refused, so no second change event follows.
    tabs.m_refuseLeaving = 2;
    EXPECT_EQ(tabs.DoModal(), IDCANCEL);
    // Compares the whole list, which also proves that the SetCurSel at start-up left no event.
    EXPECT_EQ(events,
              (std::vector<std::wstring>{L"tab:changing:1", L"tab:change:2", L"tab:changing:2"}))
        << joined(events);
    EXPECT_EQ(tabs.m_tabAtEnd, 2);
}

TEST_F(DrivenDialog, DataExchange_CheckBoxBothWays_EnterMovesOnInsteadOfOk) {
    DialogDriver::queueSteps(
        IDD_NESTED, {DialogStep::setText(IDC_INNER_TEXT, L"első"), DialogStep::key(VK_RETURN),
                     DialogStep::check(IDC_INNER_FLAG, false), DialogStep::ok()});
    CNestedDialog dlg;
    dlg.m_flag = 1;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.m_flagShownAtStart);
    // Filled in while the dialog ran, directly after Enter.
    EXPECT_EQ(dlg.m_focusAfterEnter, IDC_INNER_NUMBER);
    EXPECT_EQ(dlg.m_text, L"első");
    // Went in as 1 and comes out as 0, so the exchange also worked on the way back.
    EXPECT_EQ(dlg.m_flag, 0);
}

namespace {
// Another program's window that takes the foreground when asked, as a window of another
// process on the same display does when it opens.
class Intruder {
public:
    // An auto-reset event: a successful wait consumes the signal, so the same event serves the
    // start and later takeovers.
    Intruder() : m_ready(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
        // Started in the body, not in the initialiser list, because the members declared after the
        // thread must have their initial values before run() writes to them. The wait that follows
        // makes sure the thread id and the window are set.
        m_thread = std::thread([this] { run(); });
        ::WaitForSingleObject(m_ready, INFINITE);
    }
    ~Intruder() {
        ::PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        // The thread must have ended before the event is closed, as it still signals through it.
        m_thread.join();
        ::CloseHandle(m_ready);
    }
    // Takes the foreground from the window; returns once this thread has been told (the
    // messages sent to it meanwhile are handled, the queued ones wait).
    void takeForegroundFrom(HWND window) {
        ::SetForegroundWindow(window);
        ::PostThreadMessageW(m_threadId, WM_APP, 0, 0);
        MSG msg;
        // Taking the foreground away makes the system send messages to this thread. A plain wait
        // would leave them unanswered and might block both sides, so the loop wakes for sent
        // messages and lets PeekMessage deliver them. Posted ones stay queued for the dialog.
        while (::MsgWaitForMultipleObjects(1, &m_ready, FALSE, INFINITE, QS_SENDMESSAGE) !=
               WAIT_OBJECT_0)
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    HWND window() const { return m_window; }

private:
    void run() {
        m_threadId = ::GetCurrentThreadId();
        // Created on this thread, because a window's messages go to the thread that made it.
        m_window = ::CreateWindowExW(0, L"STATIC", L"Más program", WS_POPUP | WS_VISIBLE, 600, 500,
                                     80, 40, nullptr, nullptr, nullptr, nullptr);
        // The PeekMessage below forces the thread's message queue into being before the event is
        // set. Without a queue, a message posted to the thread would be lost.
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        ::SetEvent(m_ready);
        // Ends on WM_QUIT, which gives 0, and also on an error, which gives -1.
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            // A message posted to the thread has no window, so it must be handled here in the
            // loop; dispatching it has no effect.
            if (msg.message == WM_APP) {
                ::SetForegroundWindow(m_window);
                ::SetEvent(m_ready);
            }
            ::DispatchMessageW(&msg);
        }
        ::DestroyWindow(m_window);
    }
    HANDLE m_ready;
    std::thread m_thread;
    DWORD m_threadId = 0;
    HWND m_window = nullptr;
};

class CInterruptedDialog : public CNestedDialog {
public:
    // Borrowed, and to be set before DoModal, since the click handler uses it without a check.
    Intruder* m_intruder = nullptr;
    bool m_lostTheFocus = false;

protected:
    // Runs within the click on the box, so the focus is lost in the middle of a step and not
    // between two.
    void OnFlag() {
        m_intruder->takeForegroundFrom(m_hWnd);
        // GetFocus looks at this thread only and gives null once another thread's window is
        // active.
        m_lostTheFocus = ::GetFocus() == nullptr;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CInterruptedDialog, CNestedDialog)
ON_BN_CLICKED(IDC_INNER_FLAG, &CInterruptedDialog::OnFlag)
END_MESSAGE_MAP()
}  // namespace

TEST_F(DrivenDialog, AnotherProgramTakesTheFocus_TheNextStepHasItBack) {
    // Ticking the box lets the other window take the foreground; TAB then starts from the
    // box again (to OK), and SPACE presses OK.
    DialogDriver::queueSteps(IDD_NESTED, {DialogStep::check(IDC_INNER_FLAG, true),
                                          DialogStep::key(VK_TAB), DialogStep::key(VK_SPACE)});
    // Declared before the dialog, so it outlives the pointer the dialog holds.
    Intruder intruder;
    CInterruptedDialog dlg;
    dlg.m_intruder = &intruder;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Confirms that the disturbance took place; without it the test would pass for no reason.
    EXPECT_TRUE(dlg.m_lostTheFocus);
    EXPECT_EQ(dlg.m_flag, 1);
}

TEST(ProgressBar, StepsAndStartsOverAsWin32) {
    // Uses the tab dialog merely as a host for its progress bar, created modeless so that the test
    // can call the bar directly without a script.
    CTabsDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TABS));
    CProgressCtrl& bar = dlg.m_bar;
    bar.SetRange32(0, 3);
    bar.SetStep(2);
    int lower = -1, upper = -1;
    bar.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 3);
    // The rows build on one another: the position left by one is the previous value expected by
    // the next, so they cannot be reordered. From 2 a step of 2 gives 4, one past the end of 3,
    // and the bar goes on at 1 rather than at 0.
    struct Row {
        const char* name;
        // Lambdas without captures convert to a plain function pointer. The calls return the
        // position before the change.
        int (*call)(CProgressCtrl&);
        int previous, now;
    } rows[] = {
        {"step", [](CProgressCtrl& b) { return b.StepIt(); }, 0, 2},
        {"past the end starts over", [](CProgressCtrl& b) { return b.StepIt(); }, 2, 1},
        {"set", [](CProgressCtrl& b) { return b.SetPos(3); }, 1, 3},
        {"set beyond is held at the end", [](CProgressCtrl& b) { return b.SetPos(9); }, 3, 3},
        {"offset", [](CProgressCtrl& b) { return b.OffsetPos(-2); }, 3, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.call(bar), row.previous);
        EXPECT_EQ(bar.GetPos(), row.now);
    }
    dlg.DestroyWindow();
}

TEST_F(DrivenDialog, NestedModal_DisablesItsOwnerAndExchangesData) {
    // The two scripts are kept apart by template id: the inner one runs while the outer script is
    // still inside its click.
    DialogDriver::queueSteps(IDD_TEST, {DialogStep::click(IDC_NESTED), DialogStep::cancel()});
    DialogDriver::queueSteps(IDD_NESTED,
                             {DialogStep::setText(IDC_INNER_TEXT, L"belső"),
                              DialogStep::setText(IDC_INNER_NUMBER, L"2.5"), DialogStep::ok()});
    CTestDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nestedResult, IDOK);
    EXPECT_EQ(dlg.m_nestedText, L"belső");
    EXPECT_DOUBLE_EQ(dlg.m_nestedNumber, 2.5);
    EXPECT_TRUE(dlg.m_ownerDisabledInNested);
    EXPECT_TRUE(dlg.m_ownerEnabledAfterNested);
}

TEST_F(DrivenDialog, WithoutParent_TheMainWindowOwnsAndIsDisabled) {
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), L"Szerkesztő",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                              nullptr));
    // With no parent given, the dialog falls back on the application's main window as its owner.
    AfxGetApp()->m_pMainWnd = &main;
    DialogDriver::queueSteps(IDD_NESTED, {DialogStep::ok()});
    CNestedDialog dlg;
    INT_PTR result = dlg.DoModal();
    // Taken back before the checks, since the window is a local object and the application must
    // not keep a pointer to it.
    AfxGetApp()->m_pMainWnd = nullptr;
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_owner, main.m_hWnd);
    EXPECT_TRUE(dlg.m_ownerDisabled);
    // The owner is usable again after the dialog, though it was disabled during it.
    EXPECT_TRUE(main.IsWindowEnabled());
    main.DestroyWindow();
}

TEST_F(DrivenDialog, MissingTemplate_GivesMinusOne) {
    // No template has this id. DoModal has to report -1 and must not leave a window handle behind.
    CDialog dlg(4711u);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(DrivenDialog, BadNumber_IsRefusedWithAMessageAndTheDialogStays) {
    // The comma is not accepted as a decimal sign, so the first OK ends in a message and the
    // script goes on in the same dialog. The corrected value then passes with the second OK.
    DialogDriver::queueSteps(IDD_NESTED,
                             {DialogStep::setText(IDC_INNER_NUMBER, L"2,5"), DialogStep::ok(),
                              DialogStep::setText(IDC_INNER_NUMBER, L"3.25"), DialogStep::ok()});
    // Answers the message box about the number, which would otherwise find no answer waiting.
    DialogDriver::queueMessageBoxAnswer(IDOK);
    CNestedDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_number, 3.25);
    auto log = DialogDriver::takeLog();
    EXPECT_TRUE(logHas(log, L"message box \"Please enter a number.\"")) << joined({});
}

TEST_F(DrivenDialog, MessageBox_IsAnsweredFromTheQueue) {
    DialogDriver::queueSteps(IDD_TEST, {DialogStep::click(IDC_ASK), DialogStep::cancel()});
    // Queued apart from the steps: the click on IDC_ASK does not return until the box is answered,
    // and IDNO must come back as the result of AfxMessageBox.
    DialogDriver::queueMessageBoxAnswer(IDNO);
    CTestDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_askResult, IDNO);
    EXPECT_TRUE(logHas(DialogDriver::takeLog(), L"\"Biztos?\""));
}

TEST_F(DrivenDialog, NoAnswer_CancelsAndSaysSo) {
    // No steps are queued, so the driver must end the dialog by itself, or the test would hang.
    CTestDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Without an answer a box with a Cancel button is cancelled; one that offers nothing but OK
    // gives IDOK.
    EXPECT_EQ(AfxMessageBox(L"Folytatja?", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(AfxMessageBox(L"Kész.", MB_OK), IDOK);
    auto log = DialogDriver::takeLog();
    EXPECT_TRUE(logHas(log, L"no scripted answer for dialog 901: cancelled"));
    EXPECT_TRUE(logHas(log, L"no answer for message box \"Folytatja?\""));
}

TEST_F(DrivenDialog, FailedStep_IsReportedAndTheScriptGoesOn) {
    // The first step names a control that does not exist, the second an item that is not in the
    // list. That the dialog still ends with IDOK shows the third step was reached.
    DialogDriver::queueSteps(
        IDD_TEST, {DialogStep::setText(4242, L"x"), DialogStep::choose(IDC_KIND, L"nincs ilyen"),
                   DialogStep::ok()});
    CTestDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    auto log = DialogDriver::takeLog();
    EXPECT_TRUE(logHas(log, L"no control 4242"));
    EXPECT_TRUE(logHas(log, L"has no item \"nincs ilyen\""));
}

TEST(ModelessDialog, EndDialog_OnlyHidesIt) {
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MODELESS));
    dlg.ShowWindow(SW_SHOW);
    ASSERT_TRUE(dlg.IsWindowVisible());
    // Called on a dialog without a modal loop, so there is nothing to end: the window vanishes
    // from view but lives on until DestroyWindow.
    dlg.EndDialog(IDOK);
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.DestroyWindow());
    // The handle is cleared along with the window, so the object can be told to be without one.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(DrivenDialog, ModelessSteps_RunWhenAsked) {
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MODELESS));
    dlg.ShowWindow(SW_SHOW);
    // Queued after the dialog was created. A modeless dialog has no loop of its own to run steps
    // in, so they wait for the call below.
    DialogDriver::queueSteps(IDD_MODELESS, {DialogStep::click(IDCANCEL)});
    EXPECT_EQ(DialogDriver::runModelessSteps(), 1);
    // Cancel of a modeless dialog is EndDialog: hidden, not destroyed.
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    EXPECT_FALSE(dlg.IsWindowVisible());
    // The queue is used up, so a second call finds nothing to do.
    EXPECT_EQ(DialogDriver::runModelessSteps(), 0);
    dlg.DestroyWindow();
}

TEST_F(DrivenDialog, Picture_OfTheDialogIsWritten) {
    // An old picture at this path is deleted first, so that a file left by an earlier run cannot
    // pass for a new one.
    const wchar_t* path = L"test_dialog.png";
    ::DeleteFileW(path);
    // Covers the other way to take a picture: this one is ordered in advance for the next dialog,
    // while the step in the script shows the dialog after it was filled in.
    DialogDriver::queuePictureOfNextDialog(path);
    DialogDriver::queueSteps(
        IDD_TEST, {DialogStep::setText(IDC_NAME, L"Árvíztűrő tükörfúrógép"),
                   DialogStep::choose(IDC_ROWS, L"Anna"),
                   DialogStep::picture(L"test_dialog_filled.png"), DialogStep::cancel()});
    CTestDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    for (const wchar_t* p : {path, L"test_dialog_filled.png"}) {
        FILE* f = _wfopen(p, L"rb");
        // Stops the test here, because reading from a null file would crash.
        ASSERT_NE(f, nullptr);
        unsigned char head[8] = {};
        EXPECT_EQ(fread(head, 1, 8, f), 8u);
        fclose(f);
        // The letters of the PNG signature begin at the second byte.
        EXPECT_EQ(head[1], 'P');
        EXPECT_EQ(head[2], 'N');
    }
}
