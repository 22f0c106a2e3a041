// The block picker over the example library, driven as a person would: the folder tree, the
// thumbnails and their cell sizes, the chosen path, the folder reopened by the next picker,
// Cancel, and the window placement kept in the host's profile; and the anchor layout.
#include <gtest/gtest.h>

#include "CSelectTableDlg.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "UiTestSupport.h"

namespace {

// Gives the full path of a library or one of its folders: L"Táblatár\\Tilalmi táblák" names a
// folder two levels below the example root.
CString library(const wchar_t* sub) { return CString(UI_EXAMPLE_LIBRARY) + L"\\" + sub; }

// What the picker showed when it closed.
class InspectedPicker : public CSelectTableDlg {
public:
    using CSelectTableDlg::CSelectTableDlg;
    std::vector<CString> topFolders, files;
    CString selectedFolder;
    int cellWidth = 0, cellHeight = 0;

protected:
    // The snapshot comes before the base handler, because that one ends the dialog and the tree
    // and list can no longer be read once DoModal has returned.
    void OnOK() override {
        snapshot();
        CSelectTableDlg::OnOK();
    }
    void OnCancel() override {
        snapshot();
        CSelectTableDlg::OnCancel();
    }

private:
    void snapshot() {
        // Walks the siblings of the first root item only, so nested folders are not recorded. The
        // names are appended, which means one picker object serves one run.
        for (HTREEITEM i = m_folderTree.GetRootItem(); i != nullptr;
             i = m_folderTree.GetNextSiblingItem(i))
            topFolders.push_back(m_folderTree.GetItemText(i));
        if (HTREEITEM s = m_folderTree.GetSelectedItem())
            selectedFolder = m_folderTree.GetItemText(s);
        for (int i = 0; i < m_fileList.GetItemCount(); ++i)
            files.push_back(m_fileList.GetItemText(i, 0));
        ImageList_GetIconSize(m_fileImages.m_hImageList, &cellWidth, &cellHeight);
    }
};

class BlockPicker : public ScriptedDialogTest {
protected:
    void SetUp() override {
        ScriptedDialogTest::SetUp();
        // A profile of this program's own, empty at the start of each test: other programs
        // of the suite store their own placements under the default one.
        static CWinApp app(L"test_ui_picker");
        // The application object is static and shared by the tests of this program, as MFC expects
        // a single one; AfxGetApp returns it in the placement test.
        app.m_strProfileName = L"test_ui_picker";
        // The result is ignored, since on a first run there is no such key to delete.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ArxHost\\test_ui_picker");
        // The last folder is static and outlives each picker. Emptied here, it cannot make one
        // test depend on the folder another one chose.
        CSelectTableDlg::lastFolder.Empty();
        setSetting(BLOCK_VIEW_SIZE, L"3");
    }
    // The steps must be queued before DoModal, which returns only when the dialog has closed. Each
    // script therefore ends with a step that closes it: OK, Cancel or a double click on a file.
    INT_PTR run(InspectedPicker& picker, const std::vector<DialogStep>& steps) {
        DialogDriver::queueSteps(IDD_SELECT_TABLE, steps);
        return picker.DoModal();
    }
};

// The separator goes before each name but the first, so two names give "A | B" and an empty list
// gives an empty string. Comparing one UTF-8 string checks names, order and count together.
std::string joined(const std::vector<CString>& list) {
    std::string s;
    for (const CString& t : list) s += (s.empty() ? "" : " | ") + utf8(t);
    return s;
}

std::string joined(std::initializer_list<const wchar_t*> list) {
    return joined(std::vector<CString>(list.begin(), list.end()));
}

}  // namespace

TEST_F(BlockPicker, ShowsTheFoldersButTempAndChoosesAFileRelativeToTheRoot) {
    InspectedPicker picker(library(L"Táblatár"));
    CreateDirectoryA(MV_PICTURE_DIR, nullptr);
    EXPECT_EQ(run(picker, {DialogStep::choose(IDC_FOLDER_TREE, L"Tilalmi táblák"),
                           DialogStep::choose(IDC_FILE_LIST, L"T03 Sebességkorlátozás"),
                           DialogStep::picture(CString(UI_PICTURE_DIR) + L"\\block_picker.png"),
                           DialogStep::ok()}),
              IDOK)
        << driverLog();
    EXPECT_EQ(joined(picker.topFolders),
              joined({L"Egyedi táblák", L"Elsőbbségi táblák", L"Kiegészítő táblák",
                      L"Tilalmi táblák", L"Tájékoztató táblák", L"Veszélyt jelző táblák"}))
        << "\"Temp\" is not shown; names in the order NTFS lists them (by code unit, case "
           "ignored)";
    EXPECT_EQ(joined(picker.files), joined({L"T01 Behajtani tilos", L"T02 Megállni tilos",
                                            L"T03 Sebességkorlátozás", L"T04 Súlykorlátozás"}));
    // The chosen path is relative to the root given to the picker and carries the .dwg that the
    // list leaves out, while the remembered folder is a full path.
    EXPECT_EQ(utf8(picker.selectedPath), utf8(L"Tilalmi táblák\\T03 Sebességkorlátozás.dwg"));
    EXPECT_EQ(utf8(CSelectTableDlg::lastFolder), utf8(library(L"Táblatár\\Tilalmi táblák")));
}

TEST_F(BlockPicker, TheNextPickerReopensTheLastFolderAndCancelChoosesNothing) {
    // This picker is closed with Cancel, yet its folder is the one the second picker opens:
    // remembering the folder does not depend on OK.
    InspectedPicker first(library(L"Táblatár"));
    EXPECT_EQ(
        run(first, {DialogStep::choose(IDC_FOLDER_TREE, L"Elsőbbségi táblák"),
                    DialogStep::choose(IDC_FILE_LIST, L"E03 Főútvonal"), DialogStep::cancel()}),
        IDCANCEL);
    EXPECT_TRUE(first.selectedPath.IsEmpty()) << "Cancel after a click chooses nothing";
    InspectedPicker second(library(L"Táblatár"));
    EXPECT_EQ(run(second, {DialogStep::cancel()}), IDCANCEL);
    EXPECT_EQ(utf8(second.selectedFolder), utf8(L"Elsőbbségi táblák"));
    EXPECT_EQ(second.files.size(), 3u) << "its files are listed at once";
}

TEST_F(BlockPicker, DollarFilesAreNotOfferedAndALoneFolderIsOpened) {
    InspectedPicker picker(library(L"Oszloptár"));
    // No tree step comes first, so the double click finds its file only if the picker has opened
    // the lone folder by itself.
    EXPECT_EQ(run(picker, {DialogStep::doubleClick(IDC_FILE_LIST, L"Jelzőoszlop")}), IDOK)
        << driverLog();
    EXPECT_EQ(joined(picker.topFolders), joined({L"Oszlopok"}));
    EXPECT_EQ(joined(picker.files), joined({L"Csőoszlop", L"Idegen oszlop", L"Jelzőoszlop"}))
        << "the planned and to-be-removed variants ($, $$) are not offered";
    EXPECT_EQ(utf8(picker.selectedPath), utf8(L"Oszlopok\\Jelzőoszlop.dwg"))
        << "a double click closes the picker with its file";
}

TEST_F(BlockPicker, CellSizesFollowTheBlockViewSize) {
    // The previews are 180 x 120: the middle 60 % of their width, times 0.4 + 0.2 x the size.
    struct Case {
        const wchar_t* setting;
        // Size 3 gives the factor 0.4 + 0.6 = 1, so the cell is 180 x 0.6 = 108 wide and 120 high.
        // Size 1 gives 0.6, and 64.8 is cut to 64. Sizes outside 0 to 4 count as the nearest
        // bound: 9 as 4, and -2 as 0.
        int width, height;
    } cases[] = {{L"0", 43, 48},   {L"1", 64, 72},   {L"3", 108, 120},
                 {L"4", 129, 144}, {L"9", 129, 144}, {L"-2", 43, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.setting));
        // The size is set before the picker is built, and each case gets a picker of its own, so
        // no cell size is carried over from the case before.
        setSetting(BLOCK_VIEW_SIZE, c.setting);
        InspectedPicker picker(library(L"Táblatár"));
        EXPECT_EQ(run(picker, {DialogStep::choose(IDC_FOLDER_TREE, L"Tilalmi táblák"),
                               DialogStep::cancel()}),
                  IDCANCEL);
        EXPECT_EQ(picker.cellWidth, c.width);
        EXPECT_EQ(picker.cellHeight, c.height);
    }
}

TEST_F(BlockPicker, KeepsItsPlacementInTheProfile) {
    InspectedPicker picker(library(L"Táblatár"));
    EXPECT_EQ(run(picker, {DialogStep::cancel()}), IDCANCEL);
    LPBYTE data = nullptr;
    UINT size = 0;
    // On success the buffer is allocated with new[] and belongs to the caller, hence the delete[]
    // below. The placement is there although the picker was cancelled.
    ASSERT_TRUE(AfxGetApp()->GetProfileBinary(L"SelectTablesDlg", L"WP", &data, &size));
    // The size of a WINDOWPLACEMENT: three 4-byte fields, two points of 8 bytes and a rectangle of
    // 16, so 12 + 16 + 16 = 44.
    EXPECT_EQ(size, 44u);
    delete[] data;
}

TEST(AnchorLayout, EdgesKeepTheirDistanceOrFollowTheMiddle) {
    struct Case {
        const char* name;
        // Read against the expected rectangles, bit 1 holds the top, 2 the left, 4 the right and 8
        // the bottom. The parent grows by 100 x 60: an edge held to the right or bottom moves by
        // all of it, and a child with no bit on an axis moves by half, as 10 + 50 = 60 and 10 + 30
        // = 40. With 0x400 the right edge lands on the parent's own, 300.
        unsigned flags;
        RECT expected;  // the child (10, 10, 50, 30) after the parent grows from 200 x 100 to 300 x
                        // 160
    } cases[] = {
        {"left and bottom: moves down", 0xA, {10, 70, 50, 90}},
        {"left, top and bottom: stretches down", 0xB, {10, 10, 50, 90}},
        {"all four: stretches both ways", 0xF, {10, 10, 150, 90}},
        {"none: follows the middle", 0x0, {60, 40, 100, 60}},
        {"right only: moves right", 0x5, {110, 10, 150, 30}},
        {"pinned right edge", 0x3 | 0x400, {10, 10, 300, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND parent = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                      nullptr, nullptr);
        // For a child window the menu argument is its control id, so the layout finds this one as
        // 7 and has nothing to find as 8.
        HWND child = CreateWindowExW(0, L"Static", L"", WS_CHILD, 10, 10, 40, 20, parent,
                                     reinterpret_cast<HMENU>(7), nullptr, nullptr);
        {
            // Init and Add come before the parent is resized, since the distances to keep are
            // those of the 200 x 100 layout. The inner block ends the layout's life while both
            // windows still exist.
            CAnchorLayout layout;
            ASSERT_TRUE(layout.Init(parent));
            ASSERT_TRUE(layout.Add(7, c.flags));
            EXPECT_FALSE(layout.Add(8, c.flags)) << "no such child";
            MoveWindow(parent, 0, 0, 300, 160, FALSE);
            ASSERT_TRUE(layout.Apply(false));
        }
        RECT r{};
        GetWindowRect(child, &r);
        // GetWindowRect answers in screen coordinates; mapping both corners into the parent makes
        // them comparable with the expected rectangle.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        // Destroying the parent destroys the child with it.
        DestroyWindow(parent);
    }
    CAnchorLayout none;
    EXPECT_FALSE(none.Init(nullptr));
}
