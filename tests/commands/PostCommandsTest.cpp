// MVO from a host script with the module loaded: the three drags, the tables page answered as a
// person would (tables picked from the example library), the post appended, saved and read
// back; Escape at every prompt and Cancel in the dialog append nothing and leak nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "AcEdHost.h"
#include "AcEdInput.h"
#include "CEditBlockChainDlg.h"
#include "CommandTestSupport.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "EditDriver.h"
#include "HostExtensions.h"
#include "PostResource.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TestFolders.h"
#include "TrfcPost.h"
#include "TrfcPostJig.h"
#include "TrfcTable.h"
#include "arx.h"
#include "resource.h"

namespace {
// The three answers of a placement: A, B and D, with cursor moves before each.
const wchar_t* const kDrags[] = {L"(cursor 1,1)\n(cursor 0.5,0.5)\n0,0\n", L"(cursor 0,4)\n0,10\n",
                                 L"(cursor 2,9)\n3,12\n"};

// Builds the text of one whole placement: the command name, then A at 0,0, B at 0,10 and D at
// 3,12, with the cursor moves in between. It answers the prompts only. The dialog that follows
// takes its answers from DialogDriver, so a test queues those before it passes this script to run.
std::wstring placement() {
    std::wstring script = L"MVO\n";
    for (const wchar_t* drag : kDrags) script += drag;
    return script;
}

// Live heap blocks of a post's size in every heap of the process: a post that the command
// forgets to delete stays among them.
size_t postSizedBlocks() {
    // GetProcessHeaps returns the number of heaps in the process, which can be more than the array
    // holds, so the loop below is bounded by 64 as well as by n.
    HANDLE heaps[64];
    const DWORD n = GetProcessHeaps(64, heaps);
    size_t count = 0;
    for (DWORD h = 0; h < n && h < 64; ++h) {
        // HeapWalk starts a new enumeration when the entry is zeroed and afterwards continues from
        // what it left there, so the entry has to be fresh for each heap.
        PROCESS_HEAP_ENTRY entry = {};
        // The lock keeps other threads from allocating or freeing in this heap while it is walked,
        // which would upset the enumeration.
        HeapLock(heaps[h]);
        // Counts busy blocks from the size of a post up to 63 bytes more, which leaves room for a
        // little padding. Another object of about that size is counted too, so a single result
        // means little: only the difference between two calls tells whether posts were left
        // behind.
        while (HeapWalk(heaps[h], &entry))
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0 && entry.cbData >= sizeof(TrfcPost) &&
                entry.cbData < sizeof(TrfcPost) + 64)
                ++count;
        HeapUnlock(heaps[h]);
    }
    return count;
}

// The picker's answer: a table of the example library by its folder and name.
std::vector<DialogStep> pick(const CString& folder, const CString& name) {
    // The folder is chosen before the file, and both are given as the picker displays them: the
    // file name has no extension here, while the libraryPath checked later ends in .dwg.
    return {DialogStep::choose(IDC_FOLDER_TREE, folder), DialogStep::choose(IDC_FILE_LIST, name),
            DialogStep::ok()};
}

// Adds the answers of the post's dialog to the module fixture, whose run and entities the tests
// use to play a script and to look at what it left in the drawing.
class PostCommandsTest : public ModuleCommandTest {
protected:
    // The steps of the tables page: each table added through the picker, then OK.
    void answerTablesPage(const std::vector<std::pair<CString, CString>>& tables) {
        // Two dialogs take turns here, each with its own queue: the add button's click waits in
        // the queue of the properties dialog, and the picker it opens finds its answer in the
        // queue of IDD_SELECT_TABLE. The tables are therefore picked in the order of the list, and
        // the whole must be queued before run starts the command.
        for (const auto& table : tables) {
            DialogDriver::queueStep(IDD_POST_PROPERTIES, DialogStep::click(IDC_CHAIN_ADD_TABLE));
            DialogDriver::queueSteps(IDD_SELECT_TABLE, pick(table.first, table.second));
        }
        // One OK ends the page after the last table; with an empty list it is the only step, and
        // the post is accepted without tables.
        DialogDriver::queueStep(IDD_POST_PROPERTIES, DialogStep::ok());
    }
};
}  // namespace

TEST_F(PostCommandsTest, MVO_ThreePointsAndTheTablesPageAppendThePost) {
    // T01 is added first and T03 second, the reverse of the bottom-up order expected below, so the
    // check on getAt(0) fails if the chain merely keeps the order of adding.
    answerTablesPage({{L"Tilalmi t\u00e1bl\u00e1k", L"T01 Behajtani tilos"},
                      {L"Tilalmi t\u00e1bl\u00e1k", L"T03 Sebess\u00e9gkorl\u00e1toz\u00e1s"}});
    const std::wstring out = run(placement());
    for (const wchar_t* prompt :
         {L"Adja meg a beilleszt\u00e9si pontot (A):",
          L"Adja meg az oszlop elforgat\u00e1s\u00e1t (B):",
          L"Adja meg a t\u00e1bl\u00e1k beilleszt\u00e9si pontj\u00e1t (D):"})
        EXPECT_NE(out.find(prompt), std::wstring::npos) << out;
    const std::vector<AcDbObjectId> ids = entities();
    ASSERT_EQ(ids.size(), 1u) << out;
    TrfcPost* post = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(post, ids[0], AcDb::kForRead));
    EXPECT_EQ(post->inputStep(), kTrfcPostStepPlaced);
    EXPECT_TRUE(post->ptA().isEqualTo({0, 0, 0}));
    EXPECT_TRUE(post->ptB().isEqualTo({0, 10, 0}));
    ASSERT_EQ(post->tableChain().size(), 2);
    // Kept in order with the automatic ordering on: the later path sorts after, so it goes under.
    EXPECT_EQ(post->tableChain().getAt(0)->descriptor().libraryPath,
              CString(L"Tilalmi t\u00e1bl\u00e1k\\T03 Sebess\u00e9gkorl\u00e1toz\u00e1s.dwg"));
    const CString postFile = post->postBlock()->descriptor().libraryPath;
    // D is remembered as the post holds it, not as 3,12 was typed, because the placement may move
    // it along the leader. The copies of D and of the file name outlive the close, after which the
    // same pointer is used for the post read back.
    const AcGePoint3d d = post->ptD();
    post->close();

    // Saved and read back, the post is the same.
    ScratchFolder folder(L"mvo-post");
    const std::wstring path = folder.file(L"post.dwg");
    ASSERT_EQ(Acad::eOk, db->saveAs(path.c_str()));
    // The arguments ask for a database without the default contents and without a document, which
    // is the form readDwgFile expects to fill.
    AcDbDatabase reread(false, true);
    ASSERT_EQ(Acad::eOk, reread.readDwgFile(path.c_str()));
    const std::vector<AcDbObjectId> again = entities(&reread);
    ASSERT_EQ(again.size(), 1u);
    ASSERT_EQ(Acad::eOk, acdbOpenObject(post, again[0], AcDb::kForRead));
    EXPECT_EQ(post->inputStep(), kTrfcPostStepPlaced);
    EXPECT_TRUE(post->ptD().isEqualTo(d));
    EXPECT_EQ(post->tableChain().size(), 2);
    EXPECT_EQ(post->postBlock()->descriptor().libraryPath, postFile);
    post->close();
}

// Stages 0 to 2 answer that many prompts and press Escape at the next one; stage 3 answers all
// three and cancels the dialog. Stage 1, for example, types A at 0,0 and escapes while B is asked
// for.
TEST_F(PostCommandsTest, MVO_EscapeAtAnyPromptOrCancelInTheDialogAppendsNothing) {
    // A first placement fills what the module keeps once (prompt texts, blocks).
    run(L"MVO\n^C\n");
    // The baseline is taken after that first run, since whatever it allocated for good would
    // otherwise look like a leak in the final comparison.
    const size_t live = postSizedBlocks();
    for (int stage = 0; stage <= 3; ++stage) {
        SCOPED_TRACE(stage);
        std::wstring script = L"MVO\n";
        for (int i = 0; i < stage; ++i) script += kDrags[i];
        if (stage < 3) {
            // The cursor moves before the Escape, so the command is interrupted after this prompt
            // has already been given a point to work with, not at its very start.
            script += L"(cursor 2,2)\n^C\n";
        } else {
            // A table is added before Cancel so that there is an edited chain to throw away;
            // cancelling an untouched dialog would show less.
            DialogDriver::queueStep(IDD_POST_PROPERTIES, DialogStep::click(IDC_CHAIN_ADD_TABLE));
            DialogDriver::queueSteps(IDD_SELECT_TABLE,
                                     pick(L"Tilalmi t\u00e1bl\u00e1k", L"T01 Behajtani tilos"));
            DialogDriver::queueStep(IDD_POST_PROPERTIES, DialogStep::cancel());
        }
        const std::wstring out = run(script);
        // The drawing has to be empty after every stage, as none of the earlier ones appended
        // anything either.
        EXPECT_TRUE(entities().empty()) << out;
    }
    // Compared once for the four stages together: a single post left undeleted in one of them
    // makes the count one higher than the baseline.
    EXPECT_EQ(postSizedBlocks(), live) << "every post not appended is deleted";
}

// Each row places a new post with one table, types a text into the scale box and reads the factor
// back from the table. The refused texts leave the factor at 1, that of an unscaled table.
TEST_F(PostCommandsTest, TablesPage_ScaleBoxTakesOnlyAFactorAboveZero) {
    struct Row {
        const char* name;
        const wchar_t* typed;
        double factor;
    };
    const Row rows[] = {
        {"a number scales the table", L"2", 2.0},
        {"a leading number is read", L"1.5x", 1.5},
        {"zero is refused", L"0", 1.0},
        {"a negative factor is refused", L"-3", 1.0},
        {"a text without a number is refused", L"abc", 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DialogDriver::queueStep(IDD_POST_PROPERTIES, DialogStep::click(IDC_CHAIN_ADD_TABLE));
        DialogDriver::queueSteps(IDD_SELECT_TABLE,
                                 pick(L"Tilalmi t\u00e1bl\u00e1k", L"T01 Behajtani tilos"));
        // The focus moves from the scale box to another control before OK, as it does when a
        // person leaves a field after typing.
        DialogDriver::queueSteps(IDD_POST_PROPERTIES,
                                 {DialogStep::setText(IDC_CHAIN_SCALE, row.typed),
                                  DialogStep::focus(IDC_PAGE_STATE), DialogStep::ok()});
        const std::wstring out = run(placement());
        const std::vector<AcDbObjectId> ids = entities();
        ASSERT_FALSE(ids.empty()) << out;
        TrfcPost* post = nullptr;
        // The posts of earlier rows stay in the drawing, so the one just placed is the last
        // entity.
        ASSERT_EQ(Acad::eOk, acdbOpenObject(post, ids.back(), AcDb::kForRead));
        ASSERT_EQ(post->tableChain().size(), 1);
        EXPECT_DOUBLE_EQ(post->tableChain().getAt(0)->uniqueScaleFactor(), row.factor);
        post->close();
    }
}

TEST_F(PostCommandsTest, TablesPage_AddMoveMarkAndDeleteAsAPersonWould) {
    const CString prohibitory = L"Tilalmi t\u00e1bl\u00e1k";
    const CString t01 = L"T01 Behajtani tilos", t03 = L"T03 Sebess\u00e9gkorl\u00e1toz\u00e1s";
    const CString e01 = L"E01 Els\u0151bbs\u00e9gad\u00e1s k\u00f6telez\u0151",
                  k01 = L"K01 T\u00e1vols\u00e1g";
    const CString p01 = prohibitory + L"\\" + t01 + L".dwg";
    const CString p03 = prohibitory + L"\\" + t03 + L".dwg";
    // Each step: a button of the page, and for the add button the table to pick.
    struct Step {
        // For buttons other than add, the table is left empty and the folder keeps its default;
        // neither is read then.
        int button;
        CString table;
        CString folder = L"Tilalmi t\u00e1bl\u00e1k";
    };
    // The paths and the supplementary flags run in parallel: entry i of both describes the table
    // at index i of the chain, with index 0 at the bottom.
    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::vector<CString> paths;  // the chain from the bottom up
        std::vector<bool> supplementary;
    };
    const int add = IDC_CHAIN_ADD_TABLE, up = IDC_CHAIN_UP, down = IDC_CHAIN_DOWN,
              del = IDC_CHAIN_DELETE, mark = IDC_CHAIN_SUPPLEMENTARY;
    // The table just added is the selected one wherever the ordering puts it. After T01 and T03
    // the chain is T03, T01 from the bottom, with T03 selected: up swaps it to T01, T03, mark
    // flags index 0, and delete leaves T01. A delete on an empty chain does nothing. In the last
    // row the folder of K01 sorts after that of E01, so K01 goes underneath and is marked without
    // a click on the mark button.
    const Row rows[] = {
        {"the automatic order puts the later path under",
         {{add, t01}, {add, t03}},
         {p03, p01},
         {false, false}},
        {"moved up over the table above",
         {{add, t01}, {add, t03}, {up, {}}},
         {p01, p03},
         {false, false}},
        {"moved down again",
         {{add, t01}, {add, t03}, {up, {}}, {down, {}}},
         {p03, p01},
         {false, false}},
        {"the selected lower table marked supplementary",
         {{add, t01}, {add, t03}, {mark, {}}},
         {p03, p01},
         {true, false}},
        {"marked and unmarked again",
         {{add, t01}, {add, t03}, {mark, {}}, {mark, {}}},
         {p03, p01},
         {false, false}},
        {"deleting the selected table", {{add, t01}, {add, t03}, {del, {}}}, {p01}, {false}},
        {"deleting the only table, then again", {{add, t01}, {del, {}}, {del, {}}}, {}, {}},
        {"a table of the supplementary folder ordered under a main table is marked",
         {{add, e01, L"Els\u0151bbs\u00e9gi t\u00e1bl\u00e1k"},
          {add, k01, L"Kieg\u00e9sz\u00edt\u0151 t\u00e1bl\u00e1k"}},
         {L"Kieg\u00e9sz\u00edt\u0151 t\u00e1bl\u00e1k\\" + k01 + L".dwg",
          L"Els\u0151bbs\u00e9gi t\u00e1bl\u00e1k\\" + e01 + L".dwg"},
         {true, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const Step& step : row.steps) {
            DialogDriver::queueStep(IDD_POST_PROPERTIES, DialogStep::click(step.button));
            // Only the add button opens the picker. An answer queued for another button would wait
            // there and be taken by a later add.
            if (step.button == add)
                DialogDriver::queueSteps(IDD_SELECT_TABLE, pick(step.folder, step.table));
        }
        DialogDriver::queueStep(IDD_POST_PROPERTIES, DialogStep::ok());
        const std::wstring out = run(placement());
        const std::vector<AcDbObjectId> ids = entities();
        ASSERT_FALSE(ids.empty()) << out;
        TrfcPost* post = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(post, ids.back(), AcDb::kForRead));
        const TrfcBlockChain& chain = post->tableChain();
        // A fatal check, because the loop runs over the chain's own size and indexes the row's
        // lists with it; a longer chain would read past their ends.
        ASSERT_EQ(chain.size(), static_cast<int>(row.paths.size()));
        for (int i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(chain.getAt(i)->descriptor().libraryPath, row.paths[i]) << i;
            // The chain hands out general blocks, and the supplementary flag belongs to the table
            // class, so the cast is tested for null before it is used.
            const TrfcTable* table = TrfcTable::cast(chain.getAt(i));
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->isComplementary(), row.supplementary[i]) << i;
        }
        post->close();
    }
}

// Needs no fixture: the name is worked out from a folder, a point and the files already there,
// without a drawing or a command.
TEST(CustomTableName, NamedAfterThePointWithACounterWhileTheNameIsTaken) {
    ScratchFolder folder(L"mvo-custom");
    const CString path = folder.path().substr(0, folder.path().size() - 1).c_str();
    // The x and y coordinates go into the name with two decimals each, so 12.345 becomes 12.35 and
    // -3 becomes -3.00; z does not appear in it.
    const AcGePoint3d a(12.345, -3.0, 0);
    EXPECT_EQ(customTableFileName(path, a), CString(L"12.35_-3.00_Morvane.dwg"));
    // A file of one byte is enough to take the name, so its content need not be a drawing.
    writeBytes(folder.file(L"12.35_-3.00_Morvane.dwg"), "x");
    // The plain name counts as the first, so the counter starts at 2; once that is taken as well,
    // the next call gives 3.
    EXPECT_EQ(customTableFileName(path, a), CString(L"12.35_-3.00_Morvane (2).dwg"));
    writeBytes(folder.file(L"12.35_-3.00_Morvane (2).dwg"), "x");
    EXPECT_EQ(customTableFileName(path, a), CString(L"12.35_-3.00_Morvane (3).dwg"));
}

// Each row edits the general page during a new placement and compares the finished post with a
// full set of expected values, so an edit that disturbs another field is caught too.
TEST_F(PostCommandsTest, PostPage_EditsReachThePost) {
    using S = DialogStep;
    const CString general = L"\u00c1ltal\u00e1nos";
    struct Row {
        const char* name;
        std::vector<DialogStep> steps;
        int state;
        CString postFile, text, material;
        double length;
        bool follow;
    };
    const CString plain = L"Oszlopok\\Jelz\u0151oszlop.dwg";
    // The state selects the file of the post block: 0 uses the plain name, 1 puts $ before it and
    // 2 puts $$. A length is read from the leading number of its text, so "3.5m" gives 3.5, while
    // "magas" has none and gives 0. In the chooser's row the picked file is expected under its own
    // name although the state stays 1.
    const Row rows[] = {
        {"the shipped default is planned: its $ variant",
         {},
         1,
         L"Oszlopok\\$Jelz\u0151oszlop.dwg",
         L"",
         L"",
         0.0,
         true},
        {"existing: the plain file",
         {S::choose(IDC_PAGE_STATE, L"Megl\u00e9v\u0151")},
         0,
         plain,
         L"",
         L"",
         0.0,
         true},
        {"to be removed: the $$ variant",
         {S::choose(IDC_PAGE_STATE, L"Megsz\u00fcntetend\u0151")},
         2,
         L"Oszlopok\\$$Jelz\u0151oszlop.dwg",
         L"",
         L"",
         0.0,
         true},
        {"the three fixed rows",
         {S::clickCell(IDC_PAGE_PARAMETERS, L"Felirat", 1),
          S::setText(CListCtrlEd::kEditorId, L"F\u0151 utca 12"), S::key(VK_RETURN),
          S::clickCell(IDC_PAGE_PARAMETERS, L"Anyag", 1),
          S::setText(CListCtrlEd::kEditorId, L"Ac\u00e9l"), S::key(VK_RETURN),
          S::clickCell(IDC_PAGE_PARAMETERS, L"Magass\u00e1g", 1),
          S::setText(CListCtrlEd::kEditorId, L"3.5m"), S::key(VK_RETURN)},
         1,
         L"Oszlopok\\$Jelz\u0151oszlop.dwg",
         L"F\u0151 utca 12",
         L"Ac\u00e9l",
         3.5,
         true},
        {"a length without a number is 0",
         {S::clickCell(IDC_PAGE_PARAMETERS, L"Magass\u00e1g", 1),
          S::setText(CListCtrlEd::kEditorId, L"magas"), S::key(VK_RETURN)},
         1,
         L"Oszlopok\\$Jelz\u0151oszlop.dwg",
         L"",
         L"",
         0.0,
         true},
        {"follow rotation off",
         {S::check(IDC_POSTPAGE_FOLLOW, false)},
         1,
         L"Oszlopok\\$Jelz\u0151oszlop.dwg",
         L"",
         L"",
         0.0,
         false},
        {"another post block from the chooser",
         {S::click(IDC_POSTPAGE_CHOOSE)},
         1,
         L"Oszlopok\\Cs\u0151oszlop.dwg",
         L"",
         L"",
         0.0,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // After a placement the dialog opens on the tables page, so the general tab has to be
        // chosen before the row's steps can find their controls.
        DialogDriver::queueStep(IDD_POST_PROPERTIES, S::choose(IDC_PROPERTY_TABS, general));
        DialogDriver::queueSteps(IDD_POST_PROPERTIES, row.steps);
        DialogDriver::queueStep(IDD_POST_PROPERTIES, S::ok());
        // The picker's answer is queued for every row, though only the last one presses the choose
        // button; in the others it stays unused.
        DialogDriver::queueSteps(IDD_SELECT_TABLE,
                                 {S::choose(IDC_FOLDER_TREE, L"Oszlopok"),
                                  S::choose(IDC_FILE_LIST, L"Cs\u0151oszlop"), S::ok()});
        const std::wstring out = run(placement());
        // Drops the picker steps this row did not use, which would otherwise pile up for the last
        // row. Scripted mode is set again afterwards, so that the next row's dialogs are still
        // answered from the queues.
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        const std::vector<AcDbObjectId> ids = entities();
        ASSERT_FALSE(ids.empty()) << out;
        TrfcPost* post = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(post, ids.back(), AcDb::kForRead));
        EXPECT_EQ(post->state(), row.state);
        EXPECT_EQ(post->postBlock()->descriptor().libraryPath, row.postFile);
        EXPECT_EQ(post->annotationText(), row.text);
        EXPECT_EQ(post->postData().material, row.material);
        EXPECT_DOUBLE_EQ(post->postData().length, row.length);
        EXPECT_EQ(post->followRotation(), row.follow);
        post->close();
    }
}

// One post goes through the whole test and each step builds on the one before: one table, then
// two, then a changed state, then a lamp chain added and removed again. The steps cannot be
// reordered without changing the expected counts.
TEST_F(PostCommandsTest, Grips_OpenTheTablesThePropertiesAndTheLampPages) {
    DialogDriver::queueStep(IDD_POST_PROPERTIES, DialogStep::click(IDC_CHAIN_ADD_TABLE));
    DialogDriver::queueSteps(IDD_SELECT_TABLE,
                             pick(L"Tilalmi t\u00e1bl\u00e1k", L"T01 Behajtani tilos"));
    DialogDriver::queueStep(IDD_POST_PROPERTIES, DialogStep::ok());
    run(placement());
    const std::vector<AcDbObjectId> ids = entities();
    ASSERT_EQ(ids.size(), 1u);
    const AcDbObjectId id = ids[0];
    // The grips of a post with tables and no annotation, in their order.
    constexpr int kTablesGrip = 5, kPropertiesGrip = 6, kAddLampGrip = 7, kLampEditGrip = 9;
    // Opens the post for reading only as long as the check runs, so it is closed again before the
    // next command needs to change it. A fatal check inside ends this lambda or the one passed in,
    // not the test itself.
    auto read = [&](auto check) {
        TrfcPost* post = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(post, id, AcDb::kForRead));
        check(*post);
        post->close();
    };

    // Cancel on the tables page keeps the post; OK takes the added table.
    for (const DialogStep& end : {DialogStep::cancel(), DialogStep::ok()}) {
        // Both rounds make the same edit and differ in the last button. Cancel comes first, so the
        // chain still has its one table when OK raises it to two.
        DialogDriver::queueStep(IDD_POST_PROPERTIES, DialogStep::click(IDC_CHAIN_ADD_TABLE));
        DialogDriver::queueSteps(IDD_SELECT_TABLE, pick(L"Tilalmi t\u00e1bl\u00e1k",
                                                        L"T03 Sebess\u00e9gkorl\u00e1toz\u00e1s"));
        DialogDriver::queueStep(IDD_POST_PROPERTIES, end);
        const std::wstring out = run(editGripClick(id, kTablesGrip));
        read([&](TrfcPost& post) {
            EXPECT_EQ(post.tableChain().size(), end.kind == DialogStep::Kind::Ok ? 2 : 1) << out;
        });
    }

    // The post was placed in the default state, 1, so reading 0 afterwards shows that the choice
    // made through this grip reached it.
    DialogDriver::queueSteps(
        IDD_POST_PROPERTIES,
        {DialogStep::choose(IDC_PAGE_STATE, L"Megl\u00e9v\u0151"), DialogStep::ok()});
    run(editGripClick(id, kPropertiesGrip));
    read([](TrfcPost& post) { EXPECT_EQ(post.state(), 0) << "the general page opened"; });

    // The add grip dropped beside the post opens the new lamp chain's page.
    DialogDriver::queueStep(IDD_POST_PROPERTIES, DialogStep::click(IDC_CHAIN_ADD_LAMP));
    DialogDriver::queueSteps(IDD_SELECT_TABLE,
                             pick(L"L\u00e1mp\u00e1k", L"S\u00e1rga villog\u00f3"));
    DialogDriver::queueStep(IDD_POST_PROPERTIES, DialogStep::ok());
    // The script comes in two parts: the first takes hold of the add grip, the second moves the
    // cursor through -1,-1 and drops it at -2,-1. The page opened by the drop is answered by the
    // steps queued above.
    std::wstring out =
        run(editGripDrag(id, kAddLampGrip) + editDrag({{-1, -1, 0}}, AcGePoint3d(-2, -1, 0)));
    read([&](TrfcPost& post) {
        // Fatal, since the chain at index 0 is used on the next line and exists only if the drop
        // created it.
        ASSERT_EQ(post.lampChainCount(), 1) << out;
        EXPECT_EQ(post.lampChainAt(0)->size(), 1);
    });

    // Its edit grip opens that page: the lamp deleted, the empty chain leaves the post.
    DialogDriver::queueSteps(IDD_POST_PROPERTIES,
                             {DialogStep::click(IDC_CHAIN_DELETE), DialogStep::ok()});
    // Works on the chain made in the previous step; this grip belongs to it and would not be there
    // without it.
    out = run(editGripClick(id, kLampEditGrip));
    read([&](TrfcPost& post) { EXPECT_EQ(post.lampChainCount(), 0) << out; });
}

TEST_F(PostCommandsTest, MVO_TheFirstSampleOfAStageReachesThePostOnTheLastPoint) {
    // D typed where B was last sampled, and a second run starting where the first ended.
    for (int runs = 0; runs < 2; ++runs) {
        SCOPED_TRACE(runs);
        DialogDriver::queueStep(IDD_POST_PROPERTIES, DialogStep::ok());
        // The first run types 0,0 for A and then 0,10 for both B and D, the point where the cursor
        // already was. The second starts at 0,10, where the first ended, so its three points
        // coincide and only A is worth checking there.
        const std::wstring out = run(L"MVO\n" + std::wstring(runs == 0 ? L"0,0\n" : L"0,10\n") +
                                     L"(cursor 0,10)\n0,10\n0,10\n");
        const std::vector<AcDbObjectId> ids = entities();
        // The post of the first run is still in the drawing during the second, hence one entity
        // more than the run's index.
        ASSERT_EQ(ids.size(), static_cast<size_t>(runs + 1)) << out;
        TrfcPost* post = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(post, ids.back(), AcDb::kForRead));
        EXPECT_TRUE(
            post->ptA().isEqualTo(runs == 0 ? AcGePoint3d(0, 0, 0) : AcGePoint3d(0, 10, 0)));
        // Without the update D would have stayed at the origin.
        if (runs == 0)
            EXPECT_TRUE(std::abs(post->ptD().x) < 1e-9 && post->ptD().y > 10.0)
                << "D beyond B on a straight leader";
        post->close();
    }
}

TEST_F(PostCommandsTest, Jig_ADefaultPostWithAMultiLineAttributeIsRefused) {
    ScratchFolder posts(L"mv_post_library");
    // The drawings folder is defined with forward slashes and without a drive, so the path is put
    // together on Z: with backslashes. The characters are widened one at a time, which is right
    // for plain ASCII only; the accented file name is added as wide text.
    std::wstring source = L"Z:";
    for (const char* c = MV_DRAWINGS_DIR; *c; ++c) source += *c == '/' ? L'\\' : wchar_t(*c);
    source += L"\\T\u00f6bbsoros_felirat.dwg";
    // The copy gets the name that the drawing's default post setting is given below; this and the
    // base path together make it the block the jig loads.
    ASSERT_TRUE(CopyFileW(source.c_str(), posts.file(L"Oszlop.dwg").c_str(), FALSE));
    // The jig of this program's own copy of the module's code, on its own settings.
    setSetting(APP_POSTS_BASE_PATH,
               CString(posts.path().c_str()).Left(static_cast<int>(posts.path().size()) - 1));
    ASSERT_EQ(Acad::eOk, setDocString(DOC_POST_DEFAULT_DWG, L"Oszlop.dwg"));
    // Empties the transcript so that the texts searched for below can come only from this jig.
    acedHostClearTranscript();
    TrfcPostJig jig;
    TrfcPost post;
    // The jig is called directly, without the command around it, on a post that lives on the
    // stack. The refusal is reported as a cancel, the same result a caller gets when the user
    // gives up.
    EXPECT_EQ(jig.doIt(&post), AcEdJig::kCancel);
    const std::wstring out = acedHostTranscript();
    EXPECT_NE(
        out.find(L"T\u00f6bbsoros attrib\u00fatumdefin\u00edci\u00f3t tartalmaz\u00f3 blokkot "
                 L"nem lehet besz\u00farni!"),
        std::wstring::npos)
        << out;
    // The fragment is part of the prompt for A, so its absence shows that the block was refused
    // before the first point was asked for.
    EXPECT_EQ(out.find(L"beilleszt\u00e9si pontot"), std::wstring::npos) << "no prompt";
    // An object gets its id when it is added to a database, so a null id shows that the refused
    // post was not appended.
    EXPECT_TRUE(post.objectId().isNull());
}
