// Sign-post grips through the host's grip driver: every grip by name with its position,
// callbacks and options; the drags (moves and turns over every stored scale, the other edits
// on the current one), the zero offset, the clicks and the glyphs.
#include "AcEdHost.h"
#include "DocSettings.h"
#include "EditDriver.h"
#include "GripRecord.h"
#include "PostTestSupport.h"
#include "PropertyDialogs.h"
#include "SettingsKeys.h"

namespace {
// Runs the grips inside an open host document, so drags and clicks go through scripted input as
// they would in an editor. The posts come from post(), are appended to the database and are then
// reached through their ids.
class PostGripTest : public PostTest {
protected:
    void SetUp() override {
        PostTest::SetUp();
        openHostDocument(L"Posts.dwg", {-100, -100, 0}, {100, 100, 0});
    }
    // Two tests register HostDialog; left in place, it would answer the edits of later tests. The
    // document is closed before the base fixture ends.
    void TearDown() override {
        unregisterPropertyDialogs();
        closeHostDocument();
        PostTest::TearDown();
    }
    // A placed post at the origin bent right to D (3, 20) with an annotation on the right.
    std::unique_ptr<TrfcPost> post(int tables, int lampChains, const wchar_t* text = L"ABC") {
        std::unique_ptr<TrfcPost> p = placed(AcGePoint3d::kOrigin, {0, 10, 0}, {3, 20, 0}, text);
        for (int i = 0; i < tables; ++i)
            EXPECT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(table()));
        // The first chain is sent to the left and stands at (-1, 0), the second to the lower left
        // at (-0.707, -0.707).
        for (int i = 0; i < lampChains; ++i) p->addLampChain(AcGePoint3d(-10, -10.0 * i, 0));
        // The first chain alone gets a lamp, so a post with two chains shows both kinds: filled
        // and empty chains have their edit grips on opposite sides.
        if (lampChains > 0) {
            EXPECT_EQ(Acad::eOk, p->lampChainAt(0)->appendBlockDownward(lamp()));
        }
        p->setInputStep(kTrfcPostStepPlaced);
        // Has to come after the building calls, so that a flag seen in a test stems from the grip
        // it worked.
        p->setModifiedFlag(false);
        return p;
    }
};

using OpenedPost = Opened<TrfcPost>;

// The host's stand-in for the property dialog: answers as told, edits the copy it was given.
struct HostDialog {
    // Static, because run() is registered as a plain function and has no object to keep its answer
    // or its findings in.
    static int answer;
    // The page asked for and the number of chains the copy had on entry. Both keep the values of
    // the last call, so they mean something only when calls shows that there was one.
    static int calls, tab, lampChains;
    // For comparing addresses only; the copy may be gone by the time a test looks at this.
    static const TrfcPost* copy;
    static INT_PTR run(AcDbEntity* entity, int openTab) {
        TrfcPost* post = TrfcPost::cast(entity);
        ++calls;
        tab = openTab;
        copy = post;
        lampChains = post->lampChainCount();
        // The edit is made before the answer is given, even for Cancel. That is how the tests can
        // see that a cancelled copy is thrown away.
        post->setAnnotationText(L"edited");
        // Fills a last chain that is still empty, so a chain just added by the grip comes back
        // from OK with a lamp in it. With no chains the index is -1, and the test for null skips
        // the step.
        if (TrfcBlockChain* chain = post->lampChainAt(post->lampChainCount() - 1))
            if (chain->size() == 0) chain->appendBlockDownward(new TrfcBlock());
        return answer;
    }
};
int HostDialog::answer = IDCANCEL;
int HostDialog::calls = 0;
int HostDialog::tab = -1;
int HostDialog::lampChains = 0;
const TrfcPost* HostDialog::copy = nullptr;
}  // namespace

TEST_F(PostGripTest, Grips_EveryNameWhereItStandsAndWhatItDoes) {
    // d = 2: v = unit(AB) x 2.4; the lamp chain to the left stands at (-1, 0).
    const AcGeVector3d v(0, 2.4, 0);
    struct Grip {
        const wchar_t* name;
        AcGePoint3d at;
        // For each grip listed either hot or status is set, not both: grips that act on a click
        // have the hot-grip callback, those that are dragged have the status callback.
        bool hot, status, drawn, noRubberBand, noKeywords;
    };
    struct Row {
        const char* name;
        int tables, chains;
        const wchar_t* text;
        std::vector<Grip> grips;
    };
    const AcGePoint3d A, B(0, 10, 0), C(3, 10, 0), D(3, 20, 0), E(21, 0, 0);
    // The order counts, since grips are compared by index. Grip3 stands halfway between B and C,
    // at (1.5, 10). Without tables the grips of B, C and D are left out and the properties grip
    // moves from B + v to A + v; without text those of E go too.
    const Row rows[] = {
        {"tables, a bend and an annotation",
         1,
         0,
         L"ABC",
         {{L"grip1", A, false, true, false, false, false},
          {L"grip6", E, false, true, false, false, false},
          {L"grip7", E - v, true, false, true, true, true},
          {L"grip2", B, false, true, true, false, false},
          {L"grip3", {1.5, 10, 0}, false, true, true, false, false},
          {L"grip4", C, false, true, false, false, false},
          {L"grip5", D, false, true, false, false, false},
          {L"gripTables", {3, 25, 0}, true, false, true, true, true},
          {L"gripPostProps", B + v, true, false, true, true, false},
          {L"gripAddLamp", A - v, false, true, true, true, true}}},
        {"no tables, no text: the properties beside A",
         0,
         0,
         L"",
         {{L"grip1", A, false, true, false, false, false},
          {L"gripPostProps", A + v, true, false, true, true, false},
          {L"gripAddLamp", A - v, false, true, true, true, true}}},
        {"two lamp chains, the first with a lamp",
         0,
         2,
         L"",
         {{L"grip1", A, false, true, false, false, false},
          {L"gripPostProps", A + v, true, false, true, true, false},
          {L"gripAddLamp", A - v, false, true, true, true, true},
          // The lamp hangs 0.6 x 3 = 1.8... its bottom: the chain's ptBottom.
          {L"gripLampRot", {}, false, true, true, true, false},
          {L"gripLampEd", {-1, 0, 0}, true, false, true, true, false},
          {L"gripLampRot",
           {-0.7071067811865476, -0.7071067811865476, 0},
           false,
           true,
           true,
           true,
           false},
          {L"gripLampEd", AcGePoint3d(-0.7071067811865476, -0.7071067811865476, 0) - v, true, false,
           true, true, false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AcDbObjectId id = append(post(row.tables, row.chains, row.text));
        AcDbGripDataPtrArray grips;
        std::wstring error;
        ASSERT_TRUE(hostGetGrips(id, grips, error)) << error;
        // Fatal, because the loop below uses the same index for both lists.
        ASSERT_EQ(grips.length(), static_cast<int>(row.grips.size()));
        AcGePoint3d firstLampRot;
        {
            OpenedPost o(id);
            if (row.chains > 0) {
                const TrfcBlockChain* chain = o->lampChainAt(0);
                const AcGePoint3d bottom = chain->ptBottom(), top = chain->ptTop();
                // The turn grip stands 0.6 beyond the lowest lamp, on the line from top to bottom.
                // This works for the filled chain alone: in an empty one both ends coincide and
                // there is no direction to extend.
                firstLampRot = bottom + (bottom - top).normal() * 0.6;
                // Beyond means up, at (-1, 2.4). The empty chain has its edit grip at its position
                // minus v.
                EXPECT_TRUE(pointNear(chain->position() + v, grips[4]->gripPoint()))
                    << "a chain with lamps has its edit grip beyond its position";
            }
        }
        for (int i = 0; i < grips.length(); ++i) {
            const Grip& g = row.grips[static_cast<size_t>(i)];
            SCOPED_TRACE(testing::Message() << "grip " << i);
            const GripAppData* data = gripAppDataOf(grips[i]);
            ASSERT_NE(data, nullptr);
            EXPECT_STREQ(data->m_name, g.name);
            // Three grips come before the lamps in the row with chains, so the first chain owns 3
            // and 4 and the second 5 and 6. The table positions for 3 and 4 are placeholders, as
            // both are checked against the real chain.
            const bool firstRot = row.chains > 0 && i == 3;
            const bool firstEdit = row.chains > 0 && i == 4;
            if (firstRot) {
                EXPECT_TRUE(pointNear(firstLampRot, grips[i]->gripPoint()));
            } else if (!firstEdit) {
                EXPECT_TRUE(pointNear(g.at, grips[i]->gripPoint()));
            }
            EXPECT_EQ(grips[i]->hotGripFunc() != nullptr, g.hot);
            EXPECT_EQ(grips[i]->gripOpStatFunc() != nullptr, g.status);
            EXPECT_EQ(grips[i]->worldDraw() != nullptr, g.drawn);
            EXPECT_EQ(grips[i]->isRubberBandLineDisabled(), g.noRubberBand);
            EXPECT_EQ(grips[i]->areModeKeywordsDisabled(), g.noKeywords);
        }
        if (row.chains > 0) {
            // Both turn grips share one name, so this index is what tells the chains apart.
            EXPECT_EQ(gripAppDataOf(grips[5])->m_index, 1);
            // A chain without lamps: top and bottom coincide, the turn grip at its position.
            EXPECT_TRUE(pointNear(row.grips[5].at, gripAppDataOf(grips[5])->m_point));
        }
        if (row.tables > 0) {
            // Index 3 is grip2 and points from B back to A, index 4 is grip3 and points along AB.
            // The drawing test hands these vectors to the glyphs.
            EXPECT_TRUE(vectorNear(AcGeVector3d(0, -1, 0), gripAppDataOf(grips[3])->m_vector));
            EXPECT_TRUE(vectorNear(AcGeVector3d(0, 1, 0), gripAppDataOf(grips[4])->m_vector));
        }
        hostReleaseGrips(id, grips);
    }
}

TEST_F(PostGripTest, Drag_MovesAndTurnsActOnEveryScaleTheOthersOnTheCurrentOne) {
    struct Drag {
        const wchar_t* grip;
        // Script for the drag: a cursor position shows the post on the way, @ gives an offset from
        // the grip, a bare pair is absolute, and ^C cancels.
        std::wstring input;
        bool everyScale;  // the stored layouts moved too
    };
    // Where B, C and D stand after the drag.
    struct Points {
        AcGePoint3d b, c, d;
    };
    struct Row {
        const char* name;
        Drag drag;
        Points after;
    };
    // A turn of a quarter takes (3, 10) to (-10, 3) and D to (-20, 3). Lengthening AB by 10 puts C
    // at y = 20, level with D, so D moves on by the minimum of 3. Dragged back by 30, AB would be
    // -20 and stops at 5. Grip4 moved by -2.5 leaves C 0.5 off the line, so the post becomes
    // straight with CD still 10.
    const Row rows[] = {
        {"grip1 moves the post",
         {L"grip1", L"(cursor 1,1)\n5,5\n", true},
         {{5, 15, 0}, {8, 15, 0}, {8, 25, 0}}},
        {"grip2 turns it about A",
         {L"grip2", L"-10,0\n", true},
         {{-10, 0, 0}, {-10, 3, 0}, {-20, 3, 0}}},
        {"grip2 onto A changes nothing",
         {L"grip2", L"0,0\n", false},
         {{0, 10, 0}, {3, 10, 0}, {3, 20, 0}}},
        {"grip3 lengthens AB, C follows",
         {L"grip3", L"@0,10\n", false},
         {{0, 20, 0}, {3, 20, 0}, {3, 23, 0}}},
        {"grip3 dragged back past A: the minimum",
         {L"grip3", L"@0,-30\n", false},
         {{0, 5, 0}, {3, 5, 0}, {3, 20, 0}}},
        {"grip4 into the band of the line: straight",
         {L"grip4", L"@-2.5,0\n", false},
         {{0, 10, 0}, {0, 10, 0}, {0, 20, 0}}},
        {"grip5 moves D, the bend follows",
         {L"grip5", L"-4,30\n", false},
         {{0, 10, 0}, {-4, 10, 0}, {-4, 30, 0}}},
        {"Escape leaves it",
         {L"grip1", L"(cursor 9,9)\n^C\n", false},
         {{0, 10, 0}, {3, 10, 0}, {3, 20, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrfcPost> p = post(1, 1);
        // Visiting the other scales stores a layout for each before the drag; without that there
        // would be nothing to move along. 1000 comes last, because the drag has to act on it.
        switchScale(*p, 500);
        switchScale(*p, 2000);
        switchScale(*p, 1000);
        // B as derived for the two scales: half the distance of 10 from A, and twice.
        const AcGePoint3d b500 = AcGePoint3d(0, 5, 0), b2000 = AcGePoint3d(0, 20, 0);
        // Read while p still owns the post; after the append it can be reached through the id
        // only.
        const AcGePoint3d lamp0 = p->lampChainAt(0)->position();
        const AcDbObjectId id = append(std::move(p));
        editRun(editGripDrag(id, gripIndexOf(id, row.drag.grip)) + row.drag.input);
        // True for each drag that was completed. Grip2 dropped on A counts as well: the points
        // stay, but the post is still expected to be marked as modified.
        const bool changed = row.drag.input.find(L"^C") == std::wstring::npos;
        {
            OpenedPost o(id);
            EXPECT_TRUE(pointNear(row.after.b, o->ptB()));
            EXPECT_TRUE(pointNear(row.after.c, o->ptC()));
            EXPECT_TRUE(pointNear(row.after.d, o->ptD()));
            EXPECT_TRUE(pointNear(row.after.d, o->tableChain().position()));
            EXPECT_EQ(o->modifiedFlag(), changed);
            EXPECT_EQ(o->hotGrip(), nullptr) << "cleared when the grip ended";
            // An edit over all the stored layouts has to end on the scale it started from.
            EXPECT_EQ(o->currentScale(), 1000);
            // This holds for the Escape row too: B minus AB gives A, where the symbol must stand,
            // at (5, 5) after the move and at the origin after Escape.
            if (std::wstring(row.drag.grip) == L"grip1") {
                EXPECT_TRUE(
                    pointNear(row.after.b - AcGeVector3d(0, 10, 0), o->postBlock()->position()));
                if (changed) {
                    EXPECT_TRUE(
                        pointNear(lamp0 + AcGeVector3d(5, 5, 0), o->lampChainAt(0)->position()));
                }
            }
            // The second condition leaves out grip2 dropped on A, which turns nothing.
            if (std::wstring(row.drag.grip) == L"grip2" && row.drag.everyScale) {
                EXPECT_NEAR(o->rotation(), kPi / 2, 1e-9);
                EXPECT_TRUE(pointNear(AcGePoint3d(0, -1, 0), o->lampChainAt(0)->position()))
                    << "follows the turn on the base circle";
            }
        }
        // The other scales: moved or turned with the post, or kept as they were.
        OpenedPost w(id, AcDb::kForWrite);
        // The document's scale and the post's own are changed together, the setting first, so that
        // the stored layout is read under its own scale.
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, 500));
        w->setScale(500);
        AcGePoint3d want500 = b500, want2000 = b2000;
        if (row.drag.everyScale && std::wstring(row.drag.grip) == L"grip1") {
            // A move adds the same offset in each scale and is not scaled itself: (0, 5) becomes
            // (5, 10) and (0, 20) becomes (5, 25).
            want500 += AcGeVector3d(5, 5, 0);
            want2000 += AcGeVector3d(5, 5, 0);
        } else if (row.drag.everyScale) {
            // The turn is about A, so each B keeps its own distance: 5 and 20.
            want500 = AcGePoint3d(-5, 0, 0);
            want2000 = AcGePoint3d(-20, 0, 0);
        }
        EXPECT_TRUE(pointNear(want500, w->ptB()));
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, 2000));
        w->setScale(2000);
        EXPECT_TRUE(pointNear(want2000, w->ptB()));
        // The next row builds its post at the current scale, and its numbers hold for 1:1000.
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, 1000));
        w->setScale(1000);
    }
}

TEST_F(PostGripTest, Drag_LampsAndTheZeroOffset) {
    std::unique_ptr<TrfcPost> p = post(1, 1);
    const AcDbObjectId id = append(std::move(p));
    // The rotation grip of the chain to the left dragged to below A: the chain turns to stand
    // at (0, -1) facing A.
    editRun(editGripDrag(id, gripIndexOf(id, L"gripLampRot", 0)) + L"0,-8\n");
    {
        OpenedPost o(id);
        // The drop at (0, -8) gives a direction only; the chain stays on the circle of radius 1.
        EXPECT_TRUE(pointNear(AcGePoint3d(0, -1, 0), o->lampChainAt(0)->position()));
        EXPECT_TRUE(vectorNear(AcGeVector3d(0, 1, 0), o->lampChainAt(0)->direction()));
        // The existing chain was turned, with no second one added.
        EXPECT_EQ(o->lampChainCount(), 1);
    }
    {
        OpenedPost o(id, AcDb::kForWrite);
        o->setModifiedFlag(false);
        // Called on the post itself, without the driver. The array only borrows this local object,
        // which has to live until the call returns.
        GripAppData grip(L"grip1");
        AcDbVoidPtrArray data;
        data.append(&grip);
        // No offset counts as success with nothing done: no modified flag and no grip left hot, in
        // contrast to a completed drag that happens to change no point.
        ASSERT_EQ(Acad::eOk, o->moveGripPointsAt(data, AcGeVector3d(0, 0, 0), 0));
        EXPECT_FALSE(o->modifiedFlag());
        EXPECT_EQ(o->hotGrip(), nullptr);
        EXPECT_TRUE(pointNear(AcGePoint3d::kOrigin, o->ptA()));
    }
}

TEST_F(PostGripTest, Clicks_ResetTheAnnotationAndEditOnACopy) {
    struct Row {
        const char* name;
        const wchar_t* grip;
        int answer;
        // Page 0 is the post, 1 the tables, and the lamp chains follow from 2, so chain 1 opens
        // page 3.
        int tab;
        bool edited;
    };
    const Row rows[] = {
        {"properties, OK", L"gripPostProps", IDOK, 0, true},
        {"properties, Cancel", L"gripPostProps", IDCANCEL, 0, false},
        {"tables, OK", L"gripTables", IDOK, 1, true},
        {"lamp chain 1, Cancel", L"gripLampEd", IDCANCEL, 3, false},
    };
    registerPropertyDialog(L"TrfcPost", &HostDialog::run);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AcDbObjectId id = append(post(1, 2));
        HostDialog::answer = row.answer;
        HostDialog::calls = 0;
        // The post has two chains and so two grips of this name; the extra argument picks the
        // second.
        const int index = std::wstring(row.grip) == L"gripLampEd" ? gripIndexOf(id, row.grip, 1)
                                                                  : gripIndexOf(id, row.grip);
        const std::wstring out = editRun(editGripClick(id, index));
        EXPECT_NE(out.find(L"\n3\n"), std::wstring::npos) << "back to warm: " << out;
        EXPECT_EQ(HostDialog::calls, 1);
        EXPECT_EQ(HostDialog::tab, row.tab);
        OpenedPost o(id);
        EXPECT_NE(HostDialog::copy, o.get()) << "a copy, not the post";
        // The dialog wrote its text in every row, so ABC after Cancel shows that the edited copy
        // was dropped.
        EXPECT_STREQ(o->annotationText(), row.edited ? L"edited" : L"ABC");
        // The flag follows the answer, not the opening of the dialog.
        EXPECT_EQ(o->modifiedFlag(), row.edited) << "set by the copy back";
    }

    // grip7 puts E back beside A on the side of the tables.
    std::unique_ptr<TrfcPost> p = post(1, 0);
    // E is moved to the far left first, so a return to the right can only come from the tables,
    // which are at x = 3.
    p->setAnnotationPoint(AcGePoint3d(-30, 5, 0));
    const AcDbObjectId id = append(std::move(p));
    editRun(editGripClick(id, gripIndexOf(id, L"grip7")));
    OpenedPost o(id);
    EXPECT_TRUE(pointNear(AcGePoint3d(21, 0, 0), o->ptE()));
}

TEST_F(PostGripTest, AddLamp_DroppedOnAOrElsewhereAnsweredBothWays) {
    struct Row {
        const char* name;
        std::wstring input;
        int answer;
        // How often the dialog should open, and how many chains the post should have in the end.
        int calls, chains;
    };
    // The grip stands at A - v = (0, -2.4): "@0,2.4" drops it on A.
    const Row rows[] = {
        {"dropped on A: nothing, no dialog", L"@0,2.4\n", IDOK, 0, 0},
        {"dropped to the left, Cancel: no new chain", L"-10,0\n", IDCANCEL, 1, 0},
        {"dropped to the left, OK: the chain on the base circle", L"-10,0\n", IDOK, 1, 1},
    };
    registerPropertyDialog(L"TrfcPost", &HostDialog::run);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AcDbObjectId id = append(post(1, 0));
        HostDialog::answer = row.answer;
        HostDialog::calls = 0;
        // The stop at (-5, -5) lets the drag show a chain on the way. None of it may remain, which
        // the rows expecting no chain check. A drop on A gives no direction for a chain, so the
        // dialog is not even opened.
        editRun(editGripDrag(id, gripIndexOf(id, L"gripAddLamp")) + L"(cursor -5,-5)\n" +
                row.input);
        EXPECT_EQ(HostDialog::calls, row.calls);
        OpenedPost o(id);
        EXPECT_EQ(o->lampChainCount(), row.chains);
        // Without a call these two would still hold the values of an earlier one.
        if (row.calls > 0) {
            EXPECT_EQ(HostDialog::tab, 2) << "the new chain's page";
            // The copy already contains the new chain when the dialog opens, while after Cancel
            // the post itself has none.
            EXPECT_EQ(HostDialog::lampChains, 1);
        }
        if (row.chains > 0) {
            EXPECT_TRUE(pointNear(AcGePoint3d(-1, 0, 0), o->lampChainAt(0)->position()));
        }
        EXPECT_EQ(o->hotGrip(), nullptr);
    }
}

// Each glyph is drawn twice into recorders, once by the grip's own callback and once by calling
// the glyph function directly, and the two recordings have to match.
TEST_F(PostGripTest, Draw_TheGlyphOfEachGrip) {
    const AcDbObjectId id = append(post(1, 1));
    using Type = AcDbGripOperations::DrawType;
    AcDbGripDataPtrArray grips;
    std::wstring error;
    ASSERT_TRUE(hostGetGrips(id, grips, error)) << error;
    const double size = hostGripSize();
    for (int i = 0; i < grips.length(); ++i) {
        const GripAppData* data = gripAppDataOf(grips[i]);
        SCOPED_TRACE(testing::Message() << std::wstring(data->m_name.GetString()));
        AcGiRecordingWorldDraw drawn, expected;
        const bool byCallback = hostDrawGrip(id, i, AcDbGripOperations::kHotGrip, drawn, error);
        const CString& n = data->m_name;
        const AcGePoint3d at = grips[i]->gripPoint();
        const Type hot = AcDbGripOperations::kHotGrip;
        // At most one of these conditions fits a name. Grip1, grip4, grip5 and grip6 fit none, as
        // they have no drawing callback. A new grip with a glyph needs a line here, otherwise the
        // expected recording stays empty and the sizes differ.
        if (n == L"gripAddLamp") drawGripPlusGlyph(&expected, hot, at, size);
        if (n == L"grip7") drawGripTriangleGlyph(&expected, hot, at, size);
        if (n == L"grip2" || n == L"gripLampRot")
            drawGripDirectionGlyph(&expected, hot, at, data->m_vector, size);
        if (n == L"grip3") drawGripArrowGlyph(&expected, hot, at, data->m_vector, size);
        if (n == L"gripTables" || n == L"gripPostProps" || n == L"gripLampEd")
            drawGripEditGlyph(&expected, hot, at, size);
        // The host has to report a drawing by callback exactly for the grips that have one; the
        // others leave nothing to compare.
        EXPECT_EQ(byCallback, grips[i]->worldDraw() != nullptr);
        if (!byCallback) continue;
        // Fatal, since the loop below reads both recordings with one index.
        ASSERT_EQ(drawn.records().size(), expected.records().size());
        for (size_t k = 0; k < drawn.records().size(); ++k)
            EXPECT_EQ(acgiDescribeRecord(drawn.records()[k]),
                      acgiDescribeRecord(expected.records()[k]));
    }
    hostReleaseGrips(id, grips);
}
