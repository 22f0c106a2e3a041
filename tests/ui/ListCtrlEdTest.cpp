// The editable parameter list in a real dialog, driven as a person would: clicks on cells,
// typing, Enter, Escape, scrolling and clicks elsewhere; what the page's callback hears and
// what the cells show afterwards.
#include <gtest/gtest.h>

#include "CInPlaceDropDown.h"
#include "CListCtrlEd.h"
#include "UiTestResource.h"
#include "UiTestSupport.h"
#include "WindowPicture.h"

namespace {

// One call of the end-edit callback, held by value. The tests compare whole vectors of these, so a
// commit that comes twice, is left out or comes in another order fails as surely as a wrong text.
struct Commit {
    CString name;
    CString text;
    bool isBlockAttribute;
    bool operator==(const Commit& o) const {
        return name == o.name && text == o.text && isBlockAttribute == o.isBlockAttribute;
    }
};

// Lets gtest print the commits of a failed comparison as readable text instead of raw bytes; it
// stands in the same namespace as Commit so that the lookup finds it.
std::ostream& operator<<(std::ostream& os, const Commit& c) {
    return os << "(" << utf8(c.name) << ", \"" << utf8(c.text) << "\", "
              << (c.isBlockAttribute ? "attribute" : "parameter") << ")";
}

// What the callback saw, and the editor as it was when its edit ended.
std::vector<Commit> g_commits;
// In client coordinates of the list. It keeps its last value when a callback finds no editor.
CRect g_editorRect;
// Stays -1 until a callback finds an editor, so an edit that commits nothing can be told from an
// empty list.
int g_editorEntries = -1;
// Set by the latest ListDialog when it opens. The callback is a plain function with no context
// argument and has no other way to reach the list.
HWND g_list = nullptr;

// Handed to the list as a plain function pointer, so its findings go to globals. It looks for the
// editor among the list's children by its id, which works only while the editor's window still
// exists.
void recordEndEdit(const CString name, const CString text, bool isBlockAttribute) {
    g_commits.push_back({name, text, isBlockAttribute});
    HWND editor = ::GetDlgItem(g_list, CListCtrlEd::kEditorId);
    // The rectangle is turned from screen to list coordinates so that the growth test can compare
    // it with column widths and with the list's own right edge.
    if (editor != nullptr) {
        ::GetWindowRect(editor, &g_editorRect);
        ::MapWindowPoints(nullptr, g_list, reinterpret_cast<POINT*>(&g_editorRect), 2);
        g_editorEntries = static_cast<int>(::SendMessageW(editor, CB_GETCOUNT, 0, 0));
    }
}

// The rows of a page: an attribute in an edit box, a parameter in a drop-down, and enough
// further rows to scroll.
struct RowSpec {
    // The three texts are borrowed, not copied: they must outlive the dialog that is built from
    // them. The tests pass string literals.
    const wchar_t* name;
    const wchar_t* value;
    const wchar_t* valueList;  // null: an edit box
    bool isBlockAttribute;
};

// Hosts one CListCtrlEd and keeps what the tests need after DoModal has returned. By then the
// windows are gone, so cells, rectangles and picture are read in OnOK and OnCancel, the last
// moment when they can be. One object serves one run, because the cells are appended.
class ListDialog : public CDialog {
public:
    explicit ListDialog(std::vector<RowSpec> rows)
        : CDialog(IDD_TEST_LIST), m_rows(std::move(rows)) {}
    CListCtrlEd list;
    std::vector<CString> cells;  // column 1 when the dialog closed
    std::vector<std::uint8_t> picture;
    int pictureWidth = 0, pictureHeight = 0;
    // Rectangles of the first two rows in client coordinates of the dialog; a list with a single
    // row fills only the first of each pair.
    CRect nameCell[2], valueCell[2];
    CPoint pictureOffset;  // where the client area starts in the picture
    // In the list's own client coordinates, the same as g_editorRect, so the two can be compared
    // directly.
    int listClientRight = 0;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The list must be attached to its window before the column and row calls below, which act
        // on that window.
        list.SubclassDlgItem(IDC_TEST_LIST, this);
        // The growth test counts with the widths 125 and 165, so a change here has to be made
        // there too.
        list.InsertColumn(0, L"Paraméter Neve", LVCFMT_LEFT, 125);
        list.InsertColumn(1, L"Paraméter Értéke", LVCFMT_LEFT, 165);
        list.SetEndEditCallback(&recordEndEdit);
        // A null valueList picks the constructor without a list, which gives an edit box; any
        // other one gives a drop-down.
        for (const RowSpec& r : m_rows)
            list.AddRow(r.valueList != nullptr
                            ? new ParameterRow(r.name, r.value, r.valueList, r.isBlockAttribute)
                            : new ParameterRow(r.name, r.value, r.isBlockAttribute));
        g_list = list.m_hWnd;
        return TRUE;
    }
    // The snapshot comes before the base call, which ends the dialog; the same holds for OnCancel.
    void OnOK() override {
        snapshot();
        CDialog::OnOK();
    }
    void OnCancel() override {
        snapshot();
        CDialog::OnCancel();
    }

private:
    void snapshot() {
        for (int i = 0; i < list.GetItemCount(); ++i) cells.push_back(list.GetItemText(i, 1));
        CRect listClient;
        list.GetClientRect(&listClient);
        // A client rectangle starts at 0, so its right side is also the width of the list's
        // visible area.
        listClientRight = listClient.right;
        std::wstring error;
        afxCaptureWindow(m_hWnd, &pictureWidth, &pictureHeight, &picture, &error);
        CRect window;
        GetWindowRect(&window);
        POINT origin{0, 0};
        ::ClientToScreen(m_hWnd, &origin);
        // The picture covers the whole window with its frame and caption, while the cells are
        // measured from the client area. With the window at (100, 100) and the client area
        // starting at (103, 126), the offset is (3, 26).
        pictureOffset = CPoint(origin.x - window.left, origin.y - window.top);
        for (int i = 0; i < 2 && i < list.GetItemCount(); ++i) {
            // The label part is asked for because the bounds of column 0 would cover the whole
            // row, and the grey test would then look at the wrong cell.
            list.GetSubItemRect(i, 0, LVIR_LABEL, nameCell[i]);
            list.GetSubItemRect(i, 1, LVIR_BOUNDS, valueCell[i]);
            // From list coordinates to those of the dialog, to which pictureOffset is added later.
            list.MapWindowPoints(this, &nameCell[i]);
            list.MapWindowPoints(this, &valueCell[i]);
        }
    }
    std::vector<RowSpec> m_rows;
};

// Ten rows in a fixed order: "Felirat" is row 0, "Méret" row 1 and "P3" row 2. The tests read
// cells and rectangles by these indexes, so new rows belong at the end.
std::vector<RowSpec> standardRows() {
    std::vector<RowSpec> rows = {{L"Felirat", L"Lassan", nullptr, true},
                                 {L"Méret", L"2", L"1;2;3", false}};
    static const wchar_t* const more[] = {L"P3", L"P4", L"P5", L"P6", L"P7", L"P8", L"P9", L"P10"};
    for (const wchar_t* name : more) rows.push_back({name, L"-", nullptr, false});
    return rows;
}

class ParameterList : public ScriptedDialogTest {
protected:
    void SetUp() override {
        ScriptedDialogTest::SetUp();
        g_commits.clear();
        g_editorRect = CRect();
        g_editorEntries = -1;
    }
    // The steps are queued first because DoModal returns only when the dialog has closed. A script
    // therefore has to end with a step that closes it.
    INT_PTR run(ListDialog& dialog, const std::vector<DialogStep>& steps) {
        DialogDriver::queueSteps(IDD_TEST_LIST, steps);
        return dialog.DoModal();
    }
};

}  // namespace

// Each case runs in a new dialog and is checked twice: by what the callback heard and by what the
// cells show.
TEST_F(ParameterList, EditBoxCells_CommitOnceOrRestore) {
    using S = DialogStep;
    const DialogStep valueCell = S::clickCell(IDC_TEST_LIST, L"Felirat", 1);
    struct Case {
        const char* name;
        std::vector<DialogStep> steps;
        std::vector<Commit> commits;
        const wchar_t* cell;   // the text of the "Felirat" value afterwards
        const wchar_t* other;  // the text of "P3" afterwards
    } cases[] = {
        {"a click on a name edits nothing",
         {S::clickCell(IDC_TEST_LIST, L"Felirat", 0), S::click(IDC_TEST_CHECK)},
         {},
         L"Lassan",
         L"-"},
        {"Enter commits once",
         {valueCell, S::setText(CListCtrlEd::kEditorId, L"Gyorsan"), S::key(VK_RETURN)},
         {{L"Felirat", L"Gyorsan", true}},
         L"Gyorsan",
         L"-"},
        {"Escape restores the cell",
         {valueCell, S::setText(CListCtrlEd::kEditorId, L"Gyorsan"), S::key(VK_ESCAPE)},
         {},
         L"Lassan",
         L"-"},
        {"an emptied box commits the empty text",
         {valueCell, S::setText(CListCtrlEd::kEditorId, L""), S::key(VK_RETURN)},
         {{L"Felirat", L"", true}},
         L"",
         L"-"},
        {"a click elsewhere commits",
         {valueCell, S::setText(CListCtrlEd::kEditorId, L"Árvíztűrő"), S::click(IDC_TEST_CHECK)},
         {{L"Felirat", L"Árvíztűrő", true}},
         L"Árvíztűrő",
         L"-"},
        {"a scroll of the list commits",
         {valueCell, S::setText(CListCtrlEd::kEditorId, L"Görgetve"), S::scroll(IDC_TEST_LIST)},
         {{L"Felirat", L"Görgetve", true}},
         L"Görgetve",
         L"-"},
        {"a click on another value commits the first edit and opens the next",
         {valueCell, S::setText(CListCtrlEd::kEditorId, L"Első"),
          S::clickCell(IDC_TEST_LIST, L"P3", 1), S::setText(CListCtrlEd::kEditorId, L"Második"),
          S::key(VK_RETURN)},
         {{L"Felirat", L"Első", true}, {L"P3", L"Második", false}},
         L"Első",
         L"Második"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, not for each case, so the commits of the case before
        // are dropped here.
        g_commits.clear();
        ListDialog dialog(standardRows());
        std::vector<DialogStep> steps = c.steps;
        // The closing Cancel also proves that the dialog was still open: an Enter that got through
        // to it as OK would have ended it with IDOK.
        steps.push_back(S::cancel());
        // Enter and Escape inside an editor never reach the dialog as OK or Cancel.
        EXPECT_EQ(run(dialog, steps), IDCANCEL) << driverLog();
        EXPECT_EQ(g_commits, c.commits) << driverLog();
        // Stops the test before cells[2] is read from a list that is too short.
        ASSERT_GE(dialog.cells.size(), 3u);
        EXPECT_EQ(utf8(dialog.cells[0]), utf8(c.cell));
        EXPECT_EQ(utf8(dialog.cells[2]), utf8(c.other));
    }
}

// The drop-down opens on the entry that equals the value, whatever its case, then on the first
// entry that starts with it, else on none. With "10;1;100" and the value "1", "10" starts with the
// value but "1" equals it and wins; with "10;100" the choice is "10", and Enter alone then changes
// the stored "1" to "10".
TEST_F(ParameterList, DropDownCells_OpenOnTheStoredValueAndCommitTheChoice) {
    using S = DialogStep;
    struct Case {
        const char* name;
        const wchar_t* valueList;
        const wchar_t* value;
        std::vector<DialogStep> steps;  // after the click that opens the list
        std::vector<Commit> commits;
        int entries;
    } cases[] = {
        {"the first entry that the value begins",
         L"1;10;100",
         L"1",
         {S::key(VK_RETURN)},
         {{L"Méret", L"1", false}},
         3},
        {"the value itself before an entry it begins",
         L"10;1;100",
         L"1",
         {S::key(VK_RETURN)},
         {{L"Méret", L"1", false}},
         3},
        {"the value itself in another case",
         L"Alma fa;ALMA",
         L"alma",
         {S::key(VK_RETURN)},
         {{L"Méret", L"ALMA", false}},
         2},
        {"an entry that the value begins when none equals it",
         L"10;100",
         L"1",
         {S::key(VK_RETURN)},
         {{L"Méret", L"10", false}},
         2},
        {"a value no entry begins selects nothing and commits empty",
         L"a;b",
         L"c",
         {S::key(VK_RETURN)},
         {{L"Méret", L"", false}},
         2},
        {"an empty value selects nothing",
         L"a;b",
         L"",
         {S::key(VK_RETURN)},
         {{L"Méret", L"", false}},
         2},
        {"separators in a row give no empty entry",
         L"a;;b;",
         L"b",
         {S::key(VK_RETURN)},
         {{L"Méret", L"b", false}},
         2},
        {"entries are not trimmed",
         L" a;b",
         L"a",
         {S::key(VK_RETURN)},
         {{L"Méret", L"", false}},
         2},
        {"a choice is committed",
         L"1;2;3",
         L"2",
         {S::choose(CListCtrlEd::kEditorId, L"3"), S::key(VK_RETURN)},
         {{L"Méret", L"3", false}},
         3},
        {"Escape leaves the cell",
         L"1;2;3",
         L"2",
         {S::choose(CListCtrlEd::kEditorId, L"3"), S::key(VK_ESCAPE)},
         {},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_commits.clear();
        // Reset for each case, so that a count left by the case before cannot pass for this one.
        g_editorEntries = -1;
        ListDialog dialog({{L"Méret", c.value, c.valueList, false}});
        std::vector<DialogStep> steps{S::clickCell(IDC_TEST_LIST, L"Méret", 1)};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        steps.push_back(S::cancel());
        EXPECT_EQ(run(dialog, steps), IDCANCEL) << driverLog();
        EXPECT_EQ(g_commits, c.commits) << driverLog();
        // The count is taken inside the callback, so after Escape, which commits nothing, there is
        // none to compare.
        if (!c.commits.empty()) EXPECT_EQ(g_editorEntries, c.entries);
        ASSERT_EQ(dialog.cells.size(), 1u);
        // Without a commit the cell must still show its first value; with one it shows the
        // committed text, even when that is empty.
        EXPECT_EQ(utf8(dialog.cells[0]),
                  utf8(c.commits.empty() ? CString(c.value) : c.commits[0].text));
    }
}

// The second opening is ended by Enter without a choice, so it commits whatever was selected on
// opening. A list that opened on the first value "1" would commit "1" there instead of "100".
TEST_F(ParameterList, DropDown_ReopensOnTheValueCommittedBefore) {
    using S = DialogStep;
    const DialogStep open = S::clickCell(IDC_TEST_LIST, L"Méret", 1);
    ListDialog dialog({{L"Méret", L"1", L"1;10;100", false}});
    EXPECT_EQ(run(dialog, {open, S::choose(CListCtrlEd::kEditorId, L"100"), S::key(VK_RETURN), open,
                           S::key(VK_RETURN), S::cancel()}),
              IDCANCEL);
    const std::vector<Commit> expected{{L"Méret", L"100", false}, {L"Méret", L"100", false}};
    EXPECT_EQ(g_commits, expected) << driverLog();
}

TEST_F(ParameterList, EditBox_GrowsWithItsTextUpToTheListsRightEdge) {
    using S = DialogStep;
    ListDialog dialog(standardRows());
    EXPECT_EQ(run(dialog, {S::clickCell(IDC_TEST_LIST, L"Felirat", 1),
                           S::setText(CListCtrlEd::kEditorId, CString(L'W', 80)), S::key(VK_RETURN),
                           S::cancel()}),
              IDCANCEL);
    ASSERT_EQ(g_commits.size(), 1u) << driverLog();
    // The sum is 291, just past the 290 where the two columns end, so an editor of the cell's own
    // width fails.
    EXPECT_GT(g_editorRect.right, 125 + 4 + 165 - 3) << "wider than its cell";
    EXPECT_EQ(g_editorRect.right, dialog.listClientRight) << "and no wider than the list";
}

TEST_F(ParameterList, NameCellsOfParametersAreGreyEverythingElseWhite) {
    ListDialog dialog(standardRows());
    EXPECT_EQ(run(dialog, {DialogStep::cancel()}), IDCANCEL);
    // Without a picture the pixel reads below would run outside the buffer.
    ASSERT_GT(dialog.pictureWidth, 0);
    // Near the right end of a cell, away from its text.
    auto pixel = [&](const CRect& r) {
        const int x = r.right - 6 + dialog.pictureOffset.x;
        const int y = (r.top + r.bottom) / 2 + dialog.pictureOffset.y;
        // Three bytes a pixel, red first, rows from the top with no padding. In a picture 400
        // wide, x 10 and y 2 give (2 * 400 + 10) * 3 = 2430. The cast makes the product size_t
        // before it can overflow an int.
        const std::uint8_t* p =
            &dialog.picture[(static_cast<size_t>(y) * dialog.pictureWidth + x) * 3];
        return RGB(p[0], p[1], p[2]);
    };
    EXPECT_EQ(pixel(dialog.nameCell[0]), CListCtrlEd::kWhite) << "an attribute's name";
    EXPECT_EQ(pixel(dialog.nameCell[1]), CListCtrlEd::kLightGrey) << "a parameter's name";
    EXPECT_EQ(pixel(dialog.valueCell[1]), CListCtrlEd::kWhite) << "a parameter's value";
}

// The separators at the start and in a row give nothing, but the blank between the last two is an
// entry of its own, because entries are not trimmed.
TEST(ParameterListValues, SplitAtSeparatorsWithoutEmptyEntries) {
    const std::vector<CString> entries = CInPlaceDropDown::splitValueList(L";a;;b c; ;");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], CString(L"a"));
    EXPECT_EQ(entries[1], CString(L"b c"));
    EXPECT_EQ(entries[2], CString(L" "));
}
