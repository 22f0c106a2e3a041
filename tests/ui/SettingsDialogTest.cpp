// The settings dialog driven as a person would: the section tree, every pane's fields shown
// from the settings and written back on OK, nothing on Cancel, the refusals and list rules, the
// folder picker, and the defaults file saved and loaded through the real file dialogs.
#include <gtest/gtest.h>

#include <cmath>

#include "CFolderDialog.h"
#include "CTrfcSettingsDlg.h"
#include "CTrfcSettingsGeneralDlg.h"
#include "CTrfcSettingsPostDlg.h"
#include "ClassTable.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "StdAfx.h"
#include "TestFolders.h"
#include "TrfcPost.h"
#include "UiTestSupport.h"
#include "resource.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// The result keeps its trailing backslash, so callers append a relative name directly:
// "C:\\b\\t.exe" gives "C:\\b\\", and adding "..\\pictures" names a folder beside the program's
// own.
std::wstring exeFolder() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder = exe;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Reads the setting in memory, so it has a meaning only after the settings are loaded.
std::wstring libraryFolder() {
    // build/bin -> the checkout's example library, as the shipped settings name it.
    return std::wstring(getSetting(APP_TABLES_BASE_PATH));
}

// The buffer starts zeroed, so a window without text gives an empty string; longer text is cut at
// 511 characters.
CString textOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// Records what the dialog shows once it is initialised, and which pane is visible at the end.
class InspectedSettings : public CTrfcSettingsDlg {
public:
    CString title;
    std::vector<CString> rootCaptions, childCaptions;
    bool rootsExpanded = false;
    CString firstPaneClass;
    // Dark pixels of the first pane's "Ribbon" button text at Cancel, when asked.
    bool measureRibbon = false;
    // -1 stands for not measured. A test that expects more than 10 dark pixels then also fails
    // when Cancel never reached the measuring.
    int ribbonOnScreen = -1, ribbonInPicture = -1;

protected:
    BOOL OnInitDialog() override {
        // The base class runs first, because it fills the tree and creates the first pane that the
        // lines below read.
        const BOOL result = CTrfcSettingsDlg::OnInitDialog();
        title = textOf(m_hWnd);
        HWND tree = ::GetDlgItem(m_hWnd, IDC_SETTINGS_TREE);
        // Starts true and is narrowed by each root, so a single collapsed root makes the whole
        // answer false. A tree without roots would leave it true, which is why the opening test
        // also checks the number of roots.
        bool expanded = true;
        for (HTREEITEM root = TreeView_GetRoot(tree); root;
             root = TreeView_GetNextSibling(tree, root)) {
            rootCaptions.push_back(itemText(tree, root));
            expanded =
                expanded && (TreeView_GetItemState(tree, root, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
            // The children of all roots go into one flat list in tree order, so the root a child
            // belongs to shows only by its position.
            for (HTREEITEM child = TreeView_GetChild(tree, root); child;
                 child = TreeView_GetNextSibling(tree, child))
                childCaptions.push_back(itemText(tree, child));
        }
        rootsExpanded = expanded;
        if (currentPane()) firstPaneClass = currentPane()->GetRuntimeClass()->m_lpszClassName;
        return result;
    }

    // Measures before the base handler closes the dialog, while the pane and its button are still
    // on the screen and the queued steps before Cancel have taken effect.
    void OnCancel() override {
        if (measureRibbon && currentPane()) {
            HWND ribbon = ::GetDlgItem(currentPane()->m_hWnd, IDC_UI_RIBBON);
            ribbonOnScreen = darkPixelsOnScreen(m_hWnd, ribbon);
            ribbonInPicture = darkPixelsInPicture(m_hWnd, ribbon);
        }
        CTrfcSettingsDlg::OnCancel();
    }

    // With TVIF_TEXT the tree copies the caption into the caller's buffer, so both the buffer and
    // its length have to be set before the call. Captions are cut at 127 characters.
    static CString itemText(HWND tree, HTREEITEM item) {
        wchar_t text[128] = {};
        TVITEMW tv = {};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = text;
        tv.cchTextMax = 128;
        TreeView_GetItem(tree, &tv);
        return text;
    }
};

// Gives each test freshly loaded settings and defaults, an empty drawing as the working database,
// and a driver without leftover steps. The tests queue steps, run the modal dialog, and then
// compare the settings in memory, those of the drawing, and the file on disk.
class SettingsDialogTest : public testing::Test {
protected:
    void SetUp() override {
        setApplicationFolder(exeFolder());
        m_settingsPath = prepareUserSettingsFolder();
        ASSERT_TRUE(loadSettings(m_settingsPath));
        ASSERT_TRUE(loadDefaults(exeFolder() + L"bin\\defaults.ini"));
        // The previous working database is kept so that TearDown can restore it before deleting
        // the test's own; in the other order the host would hold a pointer to a deleted database.
        m_previous = acdbHostApplicationServices()->workingDatabase();
        // The first argument builds the default drawing, with the symbol tables and the model
        // space that the text style and post tests use.
        m_db = new AcDbDatabase(true, false);
        acdbHostApplicationServices()->setWorkingDatabase(m_db);
        DialogDriver::reset();
        DialogDriver::setScripted(true);
    }
    void TearDown() override {
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        acdbHostApplicationServices()->setWorkingDatabase(m_previous);
        delete m_db;
    }

    // The dialog is passed in only when a test wants to look at what it recorded; otherwise a
    // local one serves. The result is that of DoModal, IDOK or IDCANCEL.
    INT_PTR run(const std::vector<DialogStep>& steps, InspectedSettings* dialog = nullptr) {
        DialogDriver::queueSteps(IDD_SETTINGS_DLG, steps);
        InspectedSettings local;
        return (dialog ? dialog : &local)->DoModal();
    }

    // What settings.ini holds for a key, as the file on disk says.
    std::wstring savedSetting(const wchar_t* key) {
        const std::string bytes = readBytes(m_settingsPath);
        std::string name;
        // The key is narrowed character by character, which fits the ASCII names the settings use.
        for (const wchar_t* c = key; *c; ++c) name += static_cast<char>(*c);
        name += "=";
        // The line break in front makes the whole key match, not the tail of a longer key that
        // ends in the same letters.
        const size_t at = bytes.find("\n" + name);
        if (at == std::string::npos) return L"<missing>";
        // Skips the line break and the name, whose length already counts the "=". For
        // USER_INTERFACE_TYPE that is 1 + 20, so the value starts 21 bytes after the match.
        const size_t start = at + 1 + name.size();
        const size_t end = bytes.find_first_of("\r\n", start);
        // When no line break follows, the end is npos and the length becomes very large; substr
        // then simply stops at the end of the file.
        const std::string value = bytes.substr(start, end - start);
        wchar_t wide[1024] = {};
        // At most 1023 characters are written into the zeroed buffer, so a terminator remains.
        MultiByteToWideChar(CP_UTF8, 0, value.c_str(), static_cast<int>(value.size()), wide, 1023);
        return wide;
    }

    // Looks for a fragment within a log line, so a test names only the part of a message that
    // tells success from refusal.
    bool logHas(const wchar_t* text) {
        for (const CString& line : DialogDriver::takeLog())
            if (line.Find(text) >= 0) return true;
        return false;
    }

    // Being a member, it is constructed before SetUp and destroyed after TearDown, so it covers
    // the preparing, reading and deleting of the settings file.
    UserSettingsFolderLock m_lock;
    std::wstring m_settingsPath;
    AcDbDatabase* m_db = nullptr;
    AcDbDatabase* m_previous = nullptr;
};

// Tree paths with a backslash between parent and child, in tree order. The tests pick panes by
// index: 1 the library folders, 2 the drawing section with save and load, 3 the post, 4 its
// annotation, 5 tables, lamps and blocks. A new entry in the middle would shift them all.
const wchar_t* const kPanes[] = {
    L"Alkalmaz\u00e1s be\u00e1ll\u00edt\u00e1sok",
    L"Alkalmaz\u00e1s be\u00e1ll\u00edt\u00e1sok\\Blokk k\u00f6nyvt\u00e1rak",
    L"Rajz be\u00e1ll\u00edt\u00e1sok",
    L"Rajz be\u00e1ll\u00edt\u00e1sok\\Oszlop",
    L"Rajz be\u00e1ll\u00edt\u00e1sok\\Oszlop felirat",
    L"Rajz be\u00e1ll\u00edt\u00e1sok\\T\u00e1bla, l\u00e1mpa, blokk",
    L"Rajz be\u00e1ll\u00edt\u00e1sok\\Gyalog\u00e1tkel\u0151hely",
};
}  // namespace

TEST_F(SettingsDialogTest, Opening_ShowsTheTreeInOrderWithTheFirstSectionsPane) {
    InspectedSettings dialog;
    EXPECT_EQ(run({DialogStep::cancel()}, &dialog), IDCANCEL);
    EXPECT_STREQ(dialog.title, L"Morvane - Be\u00e1ll\u00edt\u00e1sok");
    ASSERT_EQ(dialog.rootCaptions.size(), 2u);
    EXPECT_STREQ(dialog.rootCaptions[0], L"Alkalmaz\u00e1s be\u00e1ll\u00edt\u00e1sok");
    EXPECT_STREQ(dialog.rootCaptions[1], L"Rajz be\u00e1ll\u00edt\u00e1sok");
    // The first name belongs to the application section and the other four to the drawing section.
    const std::vector<CString> children = {L"Blokk k\u00f6nyvt\u00e1rak", L"Oszlop",
                                           L"Oszlop felirat", L"T\u00e1bla, l\u00e1mpa, blokk",
                                           L"Gyalog\u00e1tkel\u0151hely"};
    EXPECT_EQ(dialog.childCaptions, children);
    EXPECT_TRUE(dialog.rootsExpanded);
    EXPECT_STREQ(dialog.firstPaneClass, L"CTrfcSettingsUIDlg");
}

// The panes lie in a frame over a read-only box that draws the border: the box must not paint
// over the pane shown when the dialog opens, on the screen or in the picture.
TEST_F(SettingsDialogTest, FirstPane_ShowsOverTheBorder_OnTheScreenAndInThePicture) {
    InspectedSettings dialog;
    dialog.measureRibbon = true;
    EXPECT_EQ(run({DialogStep::cancel()}, &dialog), IDCANCEL);
    EXPECT_GT(dialog.ribbonOnScreen, 10);
    EXPECT_GT(dialog.ribbonInPicture, 10);
}

TEST_F(SettingsDialogTest, EveryPane_ReachedThroughTheTree_WithAPicture) {
    CreateDirectoryW((exeFolder() + L"..\\pictures").c_str(), nullptr);
    std::vector<DialogStep> steps;
    int n = 0;
    for (const wchar_t* path : kPanes) {
        steps.push_back(DialogStep::choose(IDC_SETTINGS_TREE, path));
        CString picture;
        // The counter rises before use, so the pictures are numbered from 1; the loop after the
        // run builds the same names again to look for them.
        picture.Format(L"%s..\\pictures\\settings_pane_%d.png", exeFolder().c_str(), ++n);
        steps.push_back(DialogStep::picture(picture));
    }
    steps.push_back(DialogStep::cancel());
    EXPECT_EQ(run(steps), IDCANCEL);
    for (int i = 1; i <= n; ++i) {
        CString picture;
        picture.Format(L"%s..\\pictures\\settings_pane_%d.png", exeFolder().c_str(), i);
        EXPECT_TRUE(fileExistsAt(std::wstring(picture))) << i;
    }
}

TEST_F(SettingsDialogTest, OkWithoutEdits_WritesEveryValueBack_CancelWritesNothing) {
    // The value has more digits than the pane shows, which makes a write visible: Cancel must
    // leave all of 0.0021234, while OK shows it as 2.12 mm and stores 0.00212.
    EXPECT_EQ(Acad::eOk, setDocReal(DOC_BASEPOINTD, 0.0021234));
    EXPECT_EQ(run({DialogStep::cancel()}), IDCANCEL);
    EXPECT_DOUBLE_EQ(getDocReal(DOC_BASEPOINTD), 0.0021234);
    // Deleted between the two runs, so that finding the file after the second one proves that OK
    // wrote it.
    DeleteFileW(m_settingsPath.c_str());
    EXPECT_FALSE(fileExistsAt(m_settingsPath));

    EXPECT_EQ(run({DialogStep::ok()}), IDOK);
    // Shown with two decimals of millimetres and read back.
    EXPECT_DOUBLE_EQ(getDocReal(DOC_BASEPOINTD), 0.00212);
    // The angle goes through text in degrees and back, so it is compared with a tolerance, unlike
    // the lengths.
    EXPECT_NEAR(getDocReal(DOC_POST_ALPHA0), kPi / 2, 1e-6);
    EXPECT_DOUBLE_EQ(getDocReal(DOC_PLANNED_TABLE_D), 0.005);
    EXPECT_EQ(getDocInt(DOC_POST_DEFAULT_TYPE), 1);
    EXPECT_TRUE(fileExistsAt(m_settingsPath));
    EXPECT_EQ(savedSetting(L"USER_INTERFACE_TYPE"), L"RIBBON");
    EXPECT_EQ(savedSetting(L"APP_TABLES_BASE_PATH"), libraryFolder());
}

TEST_F(SettingsDialogTest, Edits_AreStoredInTheirUnits) {
    struct Row {
        const char* name;
        const wchar_t* pane;
        int control;
        const wchar_t* text;
        const wchar_t* key;
        double expected;
    };
    // Lengths are typed in millimetres and stored divided by 1000, so 2.5 becomes 0.0025. The
    // angle is stored in radians as the rest of a straight angle: 60 degrees gives 180 - 60 = 120
    // degrees, or 2 pi / 3, and 0 gives pi. In "150,5" reading stops at the comma, which leaves
    // 150 mm.
    const Row rows[] = {
        {"alpha 60 degrees", kPanes[3], IDC_POST_ALPHA, L"60", DOC_POST_ALPHA0, 2 * kPi / 3},
        {"alpha 0 is a straight angle", kPanes[3], IDC_POST_ALPHA, L"0", DOC_POST_ALPHA0, kPi},
        {"a comma ends the number", kPanes[3], IDC_POST_BASE_D, L"150,5", DOC_BASEPOINTD, 0.15},
        {"overlap in millimetres", kPanes[3], IDC_POST_OVERLAP, L"2.5", DOC_POST_OVERLAP_ERR,
         0.0025},
        {"anno height", kPanes[4], IDC_ANNO_HEIGHT, L"3", DOC_ANNO_HEIGHT, 0.003},
        {"lamp size", kPanes[5], IDC_LAMP_PLANNED_D, L"4.25", DOC_PLANNED_LAMP_D, 0.00425},
    };
    // The rows share one drawing, so each run starts from what the earlier ones stored. That does
    // no harm, as each row checks only the key it has just typed.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, row.pane),
                       DialogStep::setText(row.control, row.text), DialogStep::ok()}),
                  IDOK);
        EXPECT_NEAR(getDocReal(row.key), row.expected, 1e-12);
    }
}

TEST_F(SettingsDialogTest, EnterInAPaneIsOk_EscIsCancel) {
    // The same edit is made twice. Esc comes first and must leave 0.005, so the 0.007 found after
    // Enter can only come from the second run.
    EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, kPanes[5]),
                   DialogStep::setText(IDC_TABLE_PLANNED_D, L"7"), DialogStep::key(VK_ESCAPE)}),
              IDCANCEL);
    EXPECT_DOUBLE_EQ(getDocReal(DOC_PLANNED_TABLE_D), 0.005);
    EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, kPanes[5]),
                   DialogStep::setText(IDC_TABLE_PLANNED_D, L"7"), DialogStep::key(VK_RETURN)}),
              IDOK);
    EXPECT_DOUBLE_EQ(getDocReal(DOC_PLANNED_TABLE_D), 0.007);
}

TEST_F(SettingsDialogTest, ZeroShortestLeg_IsRefusedWhenTheFocusLeaves) {
    // The answer has to wait in the queue before the dialog runs, because the refusal opens a
    // message box in the middle of the steps.
    DialogDriver::queueMessageBoxAnswer(IDOK);
    // An empty field counts as zero. Moving the focus to the angle field sets off the refusal, and
    // the OK that follows stores the former 0.01.
    EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, kPanes[3]),
                   DialogStep::setText(IDC_POST_MIN_AB, L""), DialogStep::focus(IDC_POST_ALPHA),
                   DialogStep::ok()}),
              IDOK);
    EXPECT_TRUE(logHas(L"0-ra!"));
    EXPECT_DOUBLE_EQ(getDocReal(DOC_POST_MIN_AB), 0.01);
}

TEST_F(SettingsDialogTest, ListsWithoutASelection_KeepTheirSettings) {
    // A value without an entry leaves its list with nothing selected, and OK must then keep the
    // stored number instead of writing that of an empty selection. This holds for the view size 9
    // too, which the block picker merely treats as its largest.
    EXPECT_EQ(Acad::eOk, setDocInt(DOC_CROSSWALK_DEFAULT_TYPE, 3));
    EXPECT_EQ(Acad::eOk, setDocInt(DOC_BLOCK_ENT_DEFAULT_TYPE, 7));
    EXPECT_EQ(Acad::eOk, setDocInt(DOC_BLOCK_DEFAULT_TYPE, 3));
    setSettingInt(BLOCK_VIEW_SIZE, 9);
    EXPECT_EQ(run({DialogStep::ok()}), IDOK);
    EXPECT_EQ(getDocInt(DOC_CROSSWALK_DEFAULT_TYPE), 3);
    EXPECT_EQ(getDocInt(DOC_BLOCK_ENT_DEFAULT_TYPE), 7);
    EXPECT_EQ(getDocInt(DOC_BLOCK_DEFAULT_TYPE), 3);  // "Letakart" is listed and kept
    EXPECT_EQ(getSettingInt(BLOCK_VIEW_SIZE), 9);
}

TEST_F(SettingsDialogTest, UserInterface_RibbonOnlyInCapitals) {
    // The comparison is case-sensitive: "ribbon" is not recognised, the dialog shows the toolbar
    // choice, and OK writes that back.
    setSetting(USER_INTERFACE_TYPE_TEMP, L"ribbon");
    EXPECT_EQ(run({DialogStep::ok()}), IDOK);
    EXPECT_STREQ(getSetting(USER_INTERFACE_TYPE_TEMP), L"TOOLBAR");
    // The index in the view list is the stored value itself, so choosing entry 4 stores 4.
    EXPECT_EQ(run({DialogStep::click(IDC_UI_RIBBON), DialogStep::chooseIndex(IDC_UI_BLOCK_VIEW, 4),
                   DialogStep::ok()}),
              IDOK);
    EXPECT_STREQ(getSetting(USER_INTERFACE_TYPE_TEMP), L"RIBBON");
    EXPECT_EQ(getSettingInt(BLOCK_VIEW_SIZE), 4);
}

TEST_F(SettingsDialogTest, TextStyleAndLinetype_ExactNameBeforePrefix) {
    AcDbTextStyleTable* styles = nullptr;
    ASSERT_EQ(m_db->getTextStyleTable(styles, AcDb::kForWrite), Acad::eOk);
    for (const wchar_t* name : {L"Standard2", L"Arial"}) {
        auto* record = new AcDbTextStyleTableRecord();
        EXPECT_EQ(Acad::eOk, record->setName(name));
        ASSERT_EQ(styles->add(record), Acad::eOk);
        // Once added, the record belongs to the database and is closed, not deleted. The table is
        // closed after the loop as well, so that the dialog can open it.
        record->close();
    }
    styles->close();
    struct Row {
        const char* name;
        const wchar_t* stored;
        const wchar_t* expected;
    };
    // "STANDARD" begins both Standard and Standard2, and the full match wins. No style is called
    // "Ari", so the one that begins with it is taken. In each case OK stores the name as the
    // drawing spells it.
    const Row rows[] = {
        {"exact, another case", L"STANDARD", L"Standard"},
        {"exact beats an earlier prefix", L"Standard2", L"Standard2"},
        {"prefix when nothing is exact", L"Ari", L"Arial"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Acad::eOk, setDocString(DOC_ANNO_TYPE, row.stored));
        EXPECT_EQ(run({DialogStep::ok()}), IDOK);
        EXPECT_STREQ(getDocString(DOC_ANNO_TYPE), row.expected);
    }
    // A style the drawing lacks selects nothing, and the setting stays.
    EXPECT_EQ(Acad::eOk, setDocString(DOC_ANNO_TYPE, L"Missing"));
    EXPECT_EQ(run({DialogStep::ok()}), IDOK);
    EXPECT_STREQ(getDocString(DOC_ANNO_TYPE), L"Missing");
}

TEST_F(SettingsDialogTest, Colours_NotListedAreAddedAndKept) {
    // Colour 41 has no entry of its own at first, so the pane has to add one; otherwise OK would
    // have nothing to write back.
    EXPECT_EQ(Acad::eOk, setDocInt(DOC_ANNO_COLOR, 41));
    EXPECT_EQ(Acad::eOk, setDocInt(DOC_ANNO_LINE_WEIGHT, 35));
    EXPECT_EQ(run({DialogStep::ok()}), IDOK);
    EXPECT_EQ(getDocInt(DOC_ANNO_COLOR), 41);
    EXPECT_EQ(getDocInt(DOC_ANNO_LINE_WEIGHT), 35);
    EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, kPanes[4]),
                   DialogStep::choose(IDC_ANNO_LINE_COLOR, L"Blue"),
                   DialogStep::choose(IDC_ANNO_LINE_WEIGHT, L"0.50 mm"), DialogStep::ok()}),
              IDOK);
    // Colours are stored by their AutoCAD index, where blue is 5, and line weights in hundredths
    // of a millimetre, so "0.50 mm" becomes 50.
    EXPECT_EQ(getDocInt(DOC_ANNO_LINE_COLOR), 5);
    EXPECT_EQ(getDocInt(DOC_ANNO_LINE_WEIGHT), 50);
}

TEST_F(SettingsDialogTest, Tables_OtherColoursTogglesTheRadioButtonsButKeepsThem) {
    EXPECT_EQ(Acad::eOk, setDocInt(DOC_USE_OTHER_COLOR_TABLES, 1));
    EXPECT_EQ(Acad::eOk, setDocInt(DOC_USE_GRAYSCALE_TABLES, 1));
    EXPECT_EQ(Acad::eOk, setDocInt(DOC_USE_WHITESCALE_TABLES, 1));
    // Only the check box is cleared. The two choices that depend on it are still written back as
    // 1, so they are there when it is ticked again.
    EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, kPanes[5]),
                   DialogStep::check(IDC_TABLE_OTHER_COLORS, false), DialogStep::ok()}),
              IDOK);
    EXPECT_EQ(getDocInt(DOC_USE_OTHER_COLOR_TABLES), 0);
    EXPECT_EQ(getDocInt(DOC_USE_GRAYSCALE_TABLES), 1);
    EXPECT_EQ(getDocInt(DOC_USE_WHITESCALE_TABLES), 1);
}

TEST_F(SettingsDialogTest, Folders_SubFolderListsAndBrowsing) {
    setSetting(APP_TABLES_COMPL_DIR,
               L"kieg\u00e9sz\u00edt\u0151 t\u00e1bl\u00e1k");  // case differs
    setSetting(APP_TABLES_UNIQ_DIR, L"Egyedi t\u00e1bl\u00e1k");
    const std::wstring lamps = std::wstring(getSetting(APP_LAMPS_BASE_PATH));
    // Answers the folder picker that the browse button opens later in the script. The lamp folder
    // is used because it differs from the value the button's field holds.
    DialogDriver::queueFolderAnswer(CString(lamps.c_str()));
    EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, kPanes[1]),
                   DialogStep::setText(IDC_DIR_SYMBOLS, L"C:\\"),
                   DialogStep::setText(IDC_DIR_TEMP, L"C:\\temp\\\\"),
                   DialogStep::click(IDC_BROWSE_MARKINGS), DialogStep::ok()}),
              IDOK);
    // The marker rule finds the folder whose stored name differs in case only.
    EXPECT_STREQ(getSetting(APP_TABLES_COMPL_DIR), L"Kieg\u00e9sz\u00edt\u0151 t\u00e1bl\u00e1k");
    EXPECT_STREQ(getSetting(APP_TABLES_UNIQ_DIR), L"Egyedi t\u00e1bl\u00e1k");
    // A drive root keeps its backslash, since "C:" alone would mean the current folder of the
    // drive. Elsewhere one trailing backslash is removed, so of the two typed after temp one
    // remains.
    EXPECT_STREQ(getSetting(APP_SYMBOL_BASE_PATH), L"C:\\");
    EXPECT_STREQ(getSetting(APP_TEMP_DIR_PATH), L"C:\\temp\\");
    EXPECT_EQ(std::wstring(getSetting(APP_BLOCK_BASE_PATH)), lamps);

    // A table folder without sub-folders empties both lists.
    EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, kPanes[1]),
                   DialogStep::setText(IDC_DIR_TABLES, CString(lamps.c_str())), DialogStep::ok()}),
              IDOK);
    // A cancelled folder picker must hand control back to the settings dialog, which then goes on
    // to OK.
    DialogDriver::queueFolderCancel();
    EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, kPanes[1]),
                   DialogStep::click(IDC_BROWSE_TABLES), DialogStep::ok()}),
              IDOK);
}

TEST(FolderPicker, StatusLineShortensLongPaths) {
    EXPECT_STREQ(CFolderDialog::ShortenForStatus(CString(L"C:\\a")), L"C:\\a");
    const CString fifty(L"C:\\0123456789012345678901234567890123456789012345");
    // A long path is cut to its first 35 characters and three dots, 38 in all, while the short one
    // above comes back unchanged.
    EXPECT_STREQ(CFolderDialog::ShortenForStatus(fifty), fifty.Left(35) + L"...");
    EXPECT_STREQ(stripTrailingBackslash(L"C:\\"), L"C:\\");
    // One call removes one backslash, not the whole run.
    EXPECT_STREQ(stripTrailingBackslash(L"C:\\a\\\\"), L"C:\\a\\");
    EXPECT_STREQ(stripTrailingBackslash(L""), L"");
}

TEST_F(SettingsDialogTest, DefaultsFile_SavedThenLoaded_AndABadFileChangesNothing) {
    ScratchFolder folder(L"mv_settings_defaults");
    const std::wstring file = folder.file(L"mine.ini");
    const CString before = getSetting(DEFAULTS_INI_PATH);
    // One answer for the file dialog and one for the message box that reports the result; both
    // must be queued before the button is clicked.
    DialogDriver::queueFileAnswer(CString(file.c_str()));
    DialogDriver::queueMessageBoxAnswer(IDOK);
    // The angle is typed in one pane and saved from another, so saving has to gather the values of
    // the panes as they stand, before any OK.
    EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, kPanes[3]),
                   DialogStep::setText(IDC_POST_ALPHA, L"45"),
                   DialogStep::choose(IDC_SETTINGS_TREE, kPanes[2]),
                   DialogStep::click(IDC_DOC_SAVE), DialogStep::cancel()}),
              IDCANCEL);
    EXPECT_TRUE(logHas(L"ment\u00e9se sikeres"));
    EXPECT_TRUE(fileExistsAt(file));
    // The new file becomes the defaults file in force even though the dialog is then cancelled.
    EXPECT_EQ(std::wstring(getSetting(DEFAULTS_INI_PATH)), file);
    // 45 degrees is stored as 180 - 45 = 135 degrees, or 3 pi / 4.
    EXPECT_NEAR(_wtof(getDefault(DOC_POST_ALPHA0)), 3 * kPi / 4, 1e-6);
    // Cancel: the drawing keeps its value.
    EXPECT_NEAR(getDocReal(DOC_POST_ALPHA0), kPi / 2, 1e-6);

    // A file that cannot be read: the defaults in force stay, and so do the panes.
    const std::wstring bad = folder.file(L"missing.ini");
    DialogDriver::queueFileAnswer(CString(bad.c_str()));
    DialogDriver::queueMessageBoxAnswer(IDOK);
    EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, kPanes[2]),
                   DialogStep::click(IDC_DOC_LOAD), DialogStep::ok()}),
              IDOK);
    EXPECT_TRUE(logHas(L"hib\u00e1s, vagy \u00edr\u00e1sv\u00e9dett"));
    EXPECT_EQ(std::wstring(getSetting(DEFAULTS_INI_PATH)), file);
    EXPECT_NEAR(_wtof(getDefault(DOC_POST_ALPHA0)), 3 * kPi / 4, 1e-6);

    // Loading the saved file puts its values into the panes, and OK into the drawing.
    setDefault(DOC_POST_ALPHA0, L"1.0");
    DialogDriver::queueFileAnswer(CString(file.c_str()));
    DialogDriver::queueMessageBoxAnswer(IDOK);
    EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, kPanes[2]),
                   DialogStep::click(IDC_DOC_LOAD), DialogStep::ok()}),
              IDOK);
    EXPECT_TRUE(logHas(L"bet\u00f6lt\u00e9se sikeres"));
    EXPECT_NEAR(getDocReal(DOC_POST_ALPHA0), 3 * kPi / 4, 1e-6);
    (void)before;
}

TEST_F(SettingsDialogTest, PostPane_BlockPickerChoosesTheNewPostsBlock) {
    // The picker opens from inside the settings dialog, so its steps are queued under its own id
    // beforehand. They contain no folder step, because the library's lone folder opens by itself.
    DialogDriver::queueSteps(
        IDD_SELECT_TABLE, {DialogStep::choose(IDC_FILE_LIST, L"Cs\u0151oszlop"), DialogStep::ok()});
    EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, kPanes[3]),
                   DialogStep::click(IDC_POST_DWG_CHOOSE), DialogStep::ok()}),
              IDOK);
    // Like the picker's own result, the stored name is relative to the library root, folder
    // included.
    EXPECT_STREQ(getDocString(DOC_POST_DEFAULT_DWG), L"Oszlopok\\Cs\u0151oszlop.dwg");
    // A cancelled picker leaves the name as it was.
    DialogDriver::queueStep(IDD_SELECT_TABLE, DialogStep::cancel());
    EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, kPanes[3]),
                   DialogStep::click(IDC_POST_ALIEN_CHOOSE), DialogStep::ok()}),
              IDOK);
    EXPECT_STREQ(getDocString(DOC_POST_ALIEN_DWG), L"Oszlopok\\Idegen oszlop.dwg");
}

TEST_F(SettingsDialogTest, Ok_RecomputesThePostsOfModelSpace) {
    // A static initialised by a lambda runs its body once per program, so the classes are
    // registered before the first post is made and not again if the test is repeated.
    static const bool registered = [] {
        registerCustomClasses();
        return true;
    }();
    ASSERT_TRUE(registered);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(space, m_db->modelSpaceId(), AcDb::kForWrite));
    auto* post = new TrfcPost();
    AcDbObjectId id;
    ASSERT_EQ(Acad::eOk, space->appendAcDbEntity(id, post));
    // After the append the database owns the post. Both the post and the block table record are
    // closed here, because OK could not open them for writing while the test still held them.
    post->close();
    space->close();
    EXPECT_EQ(run({DialogStep::choose(IDC_SETTINGS_TREE, kPanes[3]),
                   DialogStep::setText(IDC_POST_BASE_D, L"4"), DialogStep::ok()}),
              IDOK);
    TrfcPost* read = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(read, id, AcDb::kForRead));
    // 4 mm is stored as 0.004 and multiplied by the drawing's current scale.
    EXPECT_NEAR(read->baseSize(), 0.004 * getDocInt(DOC_CURRENT_SCALE), 1e-9)
        << "the post took the new base size at OK";
    read->close();
}
