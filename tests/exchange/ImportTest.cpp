// MVIMP from host scripts with the module loaded, over exchange databases that
// make_import_fixtures.py writes: the prompts, posts and post pairs rebuilt field by field with
// their chains and per-scale layouts, overwrite on and off, Cancel, the checks of a database;
// and the import's scales in the test's own process.
#include <algorithm>
#include <cmath>
#include <memory>

#include "AcDbDatabaseReactor.h"
#include "CommandTestSupport.h"
#include "DatabaseImport.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "ExchangeDatabase.h"
#include "ImportReaders.h"
#include "ProgressResource.h"
#include "SettingsKeys.h"
#include "TrfcLamp.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"
#include "TrfcTable.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// The macro's path comes with forward slashes. Each one turns into a backslash behind the drive
// Z:, so /a/b with the name c.mdb gives Z:\a\b\c.mdb. Characters are widened one at a time, which
// is right for ASCII paths.
std::wstring fixture(const wchar_t* name) {
    std::wstring path = L"Z:";
    for (const char* c = MV_IMPORT_FIXTURES; *c; ++c) path += *c == '/' ? L'\\' : wchar_t(*c);
    return path + L"\\" + name;
}

// The collection belongs to the database. Callers use the pointer while that database lives and
// don't delete it.
AcDbObjectContextCollection* scalesOf(AcDbDatabase* db) {
    return db->objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
}

// getContext hands out an object the caller has to free, hence the unique_ptr. A failed ASSERT
// leaves this helper but not the test that called it, so the test runs on with the scale it had.
void makeCurrent(AcDbDatabase* db, const wchar_t* name) {
    std::unique_ptr<AcDbObjectContext> scale(scalesOf(db)->getContext(name));
    ASSERT_NE(scale, nullptr) << name;
    ASSERT_EQ(scalesOf(db)->setCurrentContext(scale.get()), Acad::eOk);
}

// currentContext gives an object to free as well. Without a current scale the name stays empty, so
// a comparison with an expected name fails instead of crashing.
CString currentScaleName(AcDbDatabase* db) {
    std::unique_ptr<AcDbObjectContext> current(scalesOf(db)->currentContext(nullptr));
    AcString name;
    if (current) (void)current->getName(name);
    return name.kACharPtr();
}

// x and y have a tolerance for computed coordinates, but z must be exactly zero: imported points
// lie in the plane of the drawing.
bool isAt(const AcGePoint3d& p, double x, double y) {
    return std::abs(p.x - x) < 1e-9 && std::abs(p.y - y) < 1e-9 && p.z == 0.0;
}

// The import's progress window of this process (tests of other processes show theirs).
HWND importDialog() { return threadWindowTitled(L"Morvane - Import \u00e1llapota"); }

// A handle has 64 bits, thus at most 16 hexadecimal digits; 24 characters leave room for the
// terminator.
CString handleOf(AcDbObjectId id) {
    wchar_t text[24] = {};
    id.handle().getIntoAsciiBuffer(text, 24);
    return text;
}

// A scratch copy of a fixture under a name without blanks, since a typed path ends at one.
class ImportTest : public ModuleCommandTest {
protected:
    // The base set-up goes first because db is inherited from it.
    void SetUp() override {
        ModuleCommandTest::SetUp();
        makeCurrent(db, L"2:1");  // the databases' own scale, 1 : 500
    }
    // An earlier copy of the same name is replaced, so a test that calls this in a loop starts
    // each pass from the untouched fixture. The second name serves a test of the name itself, such
    // as an extension in capitals.
    std::wstring copyOf(const wchar_t* name, const wchar_t* as = nullptr) {
        const std::wstring to = m_scratch.file(as ? as : name);
        EXPECT_TRUE(CopyFileW(fixture(name).c_str(), to.c_str(), FALSE)) << name;
        return to;
    }
    // Whole drawing, the path typed, then the two questions.
    std::wstring import(const std::wstring& path, const wchar_t* overwrite = L"I",
                        const wchar_t* settings = L"N") {
        return run(L"MVIMP\n\nB\n" + path + L"\n" + overwrite + L"\n" + settings + L"\n");
    }
    // The index counts in the order of entities(), which still lists erased objects. An index past
    // the end gives null without a failure of its own, so callers check the pointer where that can
    // happen. Whoever gets an object must close it, or a later command can't open it for writing.
    template <class T>
    T* openAt(size_t index, AcDb::OpenMode mode = AcDb::kForRead) {
        const std::vector<AcDbObjectId> ids = entities();
        T* object = nullptr;
        if (index < ids.size()) EXPECT_EQ(acdbOpenObject(object, ids[index], mode), Acad::eOk);
        return object;
    }

    // Made anew with the fixture object, so no test sees the files of another.
    ScratchFolder m_scratch{L"mv_import"};
};

// All cases run in one drawing, so each compares the number of objects with the count just before
// its own script. Only the last script runs to its end and adds objects.
TEST_F(ImportTest, Prompts_WrongAnswersAskAgain_EscapeAndBadPathsChangeNothing) {
    const std::wstring good = copyOf(L"posts.mdb", L"Posts.MDB");
    const std::wstring mode = L"Import eg\u00e9sz rajzba/kijel\u00f6lt ter\u00fcletre";
    // The last two fields are counts: how often the mode question appears in the transcript, and
    // by how many objects the drawing grows, not how many it holds.
    struct Case {
        const char* name;
        std::wstring script;
        std::wstring said;  // in the transcript
        size_t modeAsked;
        size_t objects;
    };
    // In the first case the question is printed at the start, after x and after yes, then Escape
    // ends it: three times. The other scripts give an accepted answer at once, so they see it
    // once. The blank case is cut to C:\a, which has no .mdb extension, hence the message about
    // the name.
    const Case cases[] = {
        {"x asks again, then Escape", L"MVIMP\nx\nyes\n^C\n", L"", 3, 0},
        {"Escape at the file question", L"MVIMP\nE\n^C\n", L"", 1, 0},
        {"Escape at the typed path", L"MVIMP\n\nb\n^C\n", L"", 1, 0},
        {"Escape at overwrite", L"MVIMP\n\nB\n" + good + L"\n^C\n", L"", 1, 0},
        {"Escape at settings", L"MVIMP\n\nB\n" + good + L"\nI\n^C\n", L"", 1, 0},
        {"a blank ends the typed path", L"MVIMP\n\nB\nC:\\a b.mdb\n",
         L"A f\u00e1jln\u00e9v nem megfelel\u0151. Adjon meg egy .mdb kiterjeszt\u00e9s\u0171 "
         L"f\u00e1jlnevet!",
         1, 0},
        {"a file that is not there", L"MVIMP\n\nB\nC:\\nincs\\ilyen.mdb\n",
         L"A f\u00e1jl nem olvashat\u00f3.", 1, 0},
        {"an extension in capitals is taken", L"MVIMP\ne\nB\n" + good + L"\n\n\n", L"", 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        const size_t before = entities().size();
        const std::wstring out = run(c.script);
        size_t asked = 0;
        // The search goes on one character behind the last hit, so each printing of the question
        // counts once.
        for (size_t at = out.find(mode); at != std::wstring::npos; at = out.find(mode, at + 1))
            ++asked;
        EXPECT_EQ(asked, c.modeAsked) << out;
        if (!c.said.empty()) EXPECT_NE(out.find(c.said), std::wstring::npos) << out;
        EXPECT_EQ(entities().size(), before + c.objects) << out;
        // Holds for the missing file too: it has to be turned down by the check of the path, not
        // by a failing database connection.
        EXPECT_EQ(out.find(L"Database error"), std::wstring::npos) << out;
    }
}

// The first run reaches the dialog by Enter, the default of the file question, the second by the
// letter T. The answer is queued before the run because the dialog opens while the command is
// running.
TEST_F(ImportTest, FileDialog_ChosenFileImported_CancelChangesNothing) {
    const std::wstring path = copyOf(L"posts.mdb");
    DialogDriver::queueFileCancel();
    run(L"MVIMP\n\n\n");
    EXPECT_EQ(entities().size(), 0u);
    DialogDriver::queueFileAnswer(path.c_str());
    const std::wstring out = run(L"MVIMP\n\nT\n\n\n");
    EXPECT_EQ(entities().size(), 4u) << out;
}

// Objects come in the order of the database's rows: the post at index 0, the three pairs at 1 to
// 3. The post is read at the current scale first, then switched to its other scales.
TEST_F(ImportTest, PostsAndPairs_RebuiltFieldByField) {
    const std::wstring out = import(copyOf(L"posts.mdb"));
    ASSERT_EQ(entities().size(), 4u) << out;
    EXPECT_EQ(currentScaleName(db), L"2:1");

    TrfcPost* post = openAt<TrfcPost>(0);
    ASSERT_NE(post, nullptr);
    EXPECT_TRUE(isAt(post->ptA(), 10, 10) && isAt(post->ptB(), 10, 16));
    EXPECT_TRUE(isAt(post->ptC(), 12, 18) && isAt(post->ptD(), 12, 24));
    EXPECT_TRUE(isAt(post->ptE(), 4, 13)) << "the later annotation row";
    EXPECT_EQ(post->annotationText(), L"O-1 'a'");
    EXPECT_FALSE(post->followRotation());
    EXPECT_FALSE(post->modifiedFlag());
    // The value is above 2147483647, the largest signed 32-bit number. Read as signed it would
    // turn into -294967296.
    EXPECT_EQ(post->externalId(), 4000000000u) << "unsigned 32 bits";
    EXPECT_EQ(post->inputStep(), kTrfcPostStepPlaced);
    EXPECT_STREQ(post->layer(), L"Oszlopok 'x'");
    EXPECT_EQ(post->state(), kTrfcPostPlanned);
    EXPECT_EQ(post->postData().material, L"Ismeretlen") << "ACÉL is no known material";
    EXPECT_EQ(post->postData().length, 3.5);
    EXPECT_EQ(post->postBlock()->descriptor().libraryPath, L"Oszlopok\\$Jelz\u0151oszlop.dwg");
    EXPECT_STREQ(post->postBlock()->getUserParam(L"Alap"), L"beton");
    // Tables of every group in the table chain; lamp rows open lamp chains by group.
    const TrfcBlockChain& tables = post->tableChain();
    // The size is asserted before getAt, since the checks below reach up to index 2.
    ASSERT_EQ(tables.size(), 3);
    EXPECT_EQ(tables.getAt(2)->descriptor().libraryPath,
              L"Tilalmi t\u00e1bl\u00e1k\\T01 Behajtani tilos.dwg")
        << "the table of group 2";
    EXPECT_STREQ(tables.getAt(0)->getUserParam(L"M\u00e9ret"), L"900") << "the later row";
    auto* extra = TrfcTable::cast(tables.getAt(1));
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->complementaryIndex(), 2);
    EXPECT_EQ(extra->type(), kTrfcBlockCovered);
    EXPECT_EQ(extra->uniqueScaleFactor(), 1.5);
    ASSERT_EQ(extra->attributeCount(), 1);
    EXPECT_STREQ(extra->attributeAt(0)->textStringConst(), L"250 m") << "exact tag only";
    EXPECT_EQ(TrfcTable::cast(tables.getAt(0))->type(), kTrfcBlockPlanned);
    ASSERT_EQ(post->lampChainCount(), 2);
    EXPECT_NEAR(post->lampChainAt(0)->rotation(), kPi, 1e-9) << "a lamp turns by pi";
    EXPECT_NEAR(post->lampChainAt(1)->rotation(), 270 * kDeg, 1e-9);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(post->lampChainAt(i)->position().distanceTo(post->ptA()), post->baseSize() / 2,
                    1e-9)
            << "lamp chain " << i << " on the base circle";
    ASSERT_EQ(post->lampChainAt(0)->size(), 1);
    EXPECT_STREQ(post->lampChainAt(0)->getAt(0)->getUserParam(L"F\u00e9nyer\u0151"), L"magas");
    EXPECT_EQ(TrfcLamp::cast(post->lampChainAt(1)->getAt(0))->type(), kTrfcBlockPlanned);
    // The list holds the scales other than the current 500, whose layout is in the object's own
    // fields, in rising order.
    EXPECT_EQ(post->snapshotScales(), (std::vector<int>{250, 1000}));
    post->close();

    // Switching to an imported scale restores the whole layout of that scale's later row.
    post = openAt<TrfcPost>(0, AcDb::kForWrite);
    // At 500 the post ran from (10, 10) to (10, 16), a length of 6. At 1000 point B is (10, 22),
    // and with the vector (0, 12, 0) A is still (10, 10). Points, vector, angle and bend flag must
    // all change together; a partial switch would fail one of these lines.
    post->setScale(1000);
    EXPECT_TRUE(isAt(post->ptB(), 10, 22) && isAt(post->ptC(), 16, 24));
    EXPECT_TRUE(isAt(post->ptD(), 16, 32) && isAt(post->ptE(), 7, 12));
    EXPECT_TRUE(post->abVector().isEqualTo(AcGeVector3d(0, 12, 0)));
    EXPECT_NEAR(post->alpha(), 30 * kDeg, 1e-12);
    EXPECT_FALSE(post->bendFlag()) << "TORT nem";
    post->setScale(250);
    EXPECT_TRUE(post->bendFlag()) << "an empty TORT";
    // Back to the drawing's scale before closing, so the post isn't left in the layout of another
    // scale.
    post->setScale(500);
    post->close();

    // The missing post is counted from 1, and 0 means that both are there, while postData and the
    // arrays here count from 0. The portal's missing 2 is therefore postData(1), and the long
    // reach pair's missing 1 is postData(0).
    struct PairCase {
        size_t index;
        int type, missing;
        const wchar_t* materials[2];
        int states[2];
        int chains;
        Adesk::UInt32 externalId;
    };
    // A known material keeps the spelling expected here, with or without a capital. Ismeretlen
    // stands for an absent post, but also for the console's second post, which isn't missing.
    const PairCase pairs[] = {
        {1, kTrfcPairPortal, 2, {L"Alum\u00ednium", L"Ismeretlen"}, {2, 0}, 2, 0},
        {2, kTrfcPairConsole, 0, {L"ac\u00e9l", L"Ismeretlen"}, {0, 1}, 0, 7},
        {3, kTrfcPairLongReach, 1, {L"Ismeretlen", L"alum\u00ednium"}, {0, 0}, 0, 8},
    };
    for (const PairCase& c : pairs) {
        SCOPED_TRACE(c.index);
        TrfcPostPair* pair = openAt<TrfcPostPair>(c.index);
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(pair->pairType(), c.type);
        EXPECT_EQ(pair->missingPost(), c.missing);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(pair->postData(i).material, c.materials[i]) << i;
            EXPECT_EQ(pair->postData(i).state, c.states[i]) << i;
        }
        EXPECT_EQ(pair->chainCount(), c.chains);
        EXPECT_EQ(pair->externalId(), c.externalId);
        EXPECT_FALSE(pair->modifiedFlag());
        pair->close();
    }
    TrfcPostPair* portal = openAt<TrfcPostPair>(1);
    EXPECT_TRUE(isAt(portal->ptA(), 40, 10) && isAt(portal->ptB(), 60, 10));
    EXPECT_NEAR(portal->trackRotation(), 90 * kDeg, 1e-9);
    EXPECT_EQ(portal->annotationText(0), L"P-1");
    EXPECT_TRUE(isAt(portal->annotationPoint(0), 38, 14));
    EXPECT_EQ(portal->postData(1).length, 0.0) << "the absent post";
    EXPECT_EQ(portal->postBlock(1)->descriptor().libraryPath, L"Oszlopok\\Jelz\u0151oszlop.dwg");
    EXPECT_TRUE(portal->chainAt(0)->position().isEqualTo(AcGePoint3d(45, 10, 0)));
    // One table on each side of the chain's position: the up and down sizes are counted apart.
    EXPECT_EQ(portal->chainAt(0)->upSize(), 1);
    EXPECT_EQ(portal->chainAt(0)->downSize(), 1);
    // A row of no known kind still opens its group's chain; KIEG_SORSZAM 0 is a main table.
    ASSERT_EQ(portal->chainAt(1)->size(), 1);
    auto* last = TrfcTable::cast(portal->chainAt(1)->getAt(0));
    EXPECT_EQ(last->complementaryIndex(), -1);
    EXPECT_EQ(last->uniqueScaleFactor(), 2.0);
    EXPECT_EQ(last->type(), kTrfcBlockEliminate);
    EXPECT_EQ(portal->snapshotScales(), std::vector<int>{1000});
    portal->close();
    TrfcPostPair* console = openAt<TrfcPostPair>(2);
    EXPECT_EQ(console->annotationText(1), L"K-2") << "a row without its point keeps the point";
    EXPECT_TRUE(console->snapshotScales().empty());
    console->close();
}

// SETTINGS copied into the drawing on yes: reals with a decimal point, texts as they stand,
// other names left out; on no the drawing keeps its own.
TEST_F(ImportTest, Settings_CopiedOnlyWhenAsked) {
    // With caching off, the reads in the loop take the value from the drawing after each import,
    // not one remembered from the two reads below.
    setDocSettingsCaching(false);
    const double ownBase = getDocReal(DOC_BASEPOINTD);
    const CString ownType = getDocString(DOC_ANNO_TYPE);
    // The database brings 2.0. If the drawing already had it, the case that answers no would pass
    // even when the setting was copied.
    ASSERT_NE(ownBase, 2.0);
    struct Case {
        const wchar_t* answer;
        double base;
        CString type;
    };
    // The order matters: no comes first, while the drawing still has its own values. After the yes
    // case they are replaced and could no longer be compared.
    const Case cases[] = {{L"N", ownBase, ownType}, {L"I", 2.0, L"Arial"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer);
        import(copyOf(L"posts.mdb"), L"I", c.answer);
        EXPECT_EQ(getDocReal(DOC_BASEPOINTD), c.base);
        EXPECT_EQ(getDocString(DOC_ANNO_TYPE), c.type);
        // The same on both answers: the current scale doesn't depend on whether the settings are
        // copied.
        EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 500);
    }
    setDocSettingsCaching(true);
}

// The databases' objects keep the handles of their first import; overwrite updates in place
// what has the handle and the class, the rest is appended.
TEST_F(ImportTest, Overwrite_UpdatesInPlaceByHandleAndClass_OffAppends) {
    struct Case {
        const wchar_t* answer;
        size_t objects;
        Adesk::UInt32 postId;
        bool reachSnapshots;
    };
    // With overwrite the post and the long reach pair are updated, the portal and the console
    // appended: 4 + 2 = 6. Without it all four are appended: 4 + 4 = 8. The test sets the post's
    // id to 1 between the imports, so 4000000000 shows an update and 1 an untouched object. The
    // long reach pair's snapshots tell the same: gone after an update, kept otherwise.
    const Case cases[] = {{L"I", 6, 4000000000u, false}, {L"N", 8, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer);
        for (const AcDbObjectId& id : entities()) {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForWrite) != Acad::eOk) continue;  // erased
            e->erase();
            e->close();
        }
        // Erased objects stay in the list, so this count is the offset of the pass's own objects.
        // After the first pass, index 0 is no longer its post.
        const size_t erased = entities().size();
        const std::wstring path = copyOf(L"posts.mdb");
        import(path);
        const std::vector<AcDbObjectId> all = entities();
        const std::vector<AcDbObjectId> first(all.begin() + erased, all.end());
        ASSERT_EQ(first.size(), 4u);
        // Post: its own handle; portal: the post's (another class); console: none; long reach:
        // its own.
        {
            // The block ends the connection before the second import opens the same file.
            CDatabase dbf;
            openExchangeConnection(dbf, AFX_DB_ACCESS_DRIVER, path.c_str(), false);
            const CString handles[] = {handleOf(first[0]), handleOf(first[0]), L"FFFFFF",
                                       handleOf(first[3])};
            for (int i = 0; i < 4; ++i) {
                CString sql;
                // Rows are numbered from 1, the array from 0.
                sql.Format(L"UPDATE MORVANE_OBJ SET HANDLE='%s' WHERE ID=%d",
                           handles[i].GetString(), i + 1);
                dbf.ExecuteSQL(sql);
            }
            dbf.Close();
        }
        TrfcPost* post = openAt<TrfcPost>(erased, AcDb::kForWrite);
        // A mark in the drawing that the database doesn't know. It survives only if the second
        // import leaves this object alone.
        post->setExternalId(1);
        post->close();
        TrfcPostPair* reach = openAt<TrfcPostPair>(erased + 3, AcDb::kForWrite);
        // Going to another scale and back leaves a snapshot on the pair, although its rows in the
        // database have none. The assertion below makes sure there is something to lose.
        reach->setScale(1000);
        reach->setScale(500);
        ASSERT_FALSE(reach->snapshotScales().empty());
        reach->close();

        const std::wstring out = import(path, c.answer);
        const std::vector<AcDbObjectId> ids = entities();
        ASSERT_EQ(ids.size() - erased, c.objects) << out;
        // The first object keeps its id and its place on both answers: an update must not erase it
        // and append another.
        EXPECT_EQ(ids[erased], first[0]);
        post = openAt<TrfcPost>(erased);
        EXPECT_EQ(post->externalId(), c.postId);
        EXPECT_EQ(post->tableChain().size(), 3) << "chains rebuilt, not added to";
        post->close();
        // Still the pair of the first import, since appended objects come behind the four that
        // were there.
        reach = openAt<TrfcPostPair>(erased + 3);
        EXPECT_EQ(!reach->snapshotScales().empty(), c.reachSnapshots)
            << "an updated object without scale rows keeps no snapshot";
        reach->close();
    }
}

// The area (0, 0) to (40, 20): the post at (10, 10) inside, the portal at (40, 10) on its edge,
// the other pairs outside. One rule for the emptying and the rows: the edge is inside.
TEST_F(ImportTest, Area_EmptiedAndFilledInside_EdgeIncluded_BadDatabaseChangesNothing) {
    // The good database is imported first so that the area has something to empty. The same file
    // is then imported into the area.
    const std::wstring good = copyOf(L"posts.mdb"), bad = copyOf(L"bad_no_table.mdb");
    import(good);
    const std::vector<AcDbObjectId> before = entities();
    ASSERT_EQ(before.size(), 4u);
    auto* square = new AcDbPolyline();
    const AcGePoint2d corners[] = {{0, 0}, {40, 0}, {40, 20}, {0, 20}};
    for (const AcGePoint2d& c : corners)
        ASSERT_EQ(square->addVertexAt(square->numVerts(), c), Acad::eOk);
    square->setClosed(true);
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId squareId;
    // Once appended, the polyline belongs to the database. It and the model space record are
    // closed before the command runs, because an object open for writing can't be opened by the
    // import.
    ASSERT_EQ(ms->appendAcDbEntity(squareId, square), Acad::eOk);
    square->close();
    ms->close();

    // The database is checked before the area is emptied: nothing changes.
    std::wstring out = run(L"MVIMP\nK\n20,15\nB\n" + bad + L"\nN\n");
    EXPECT_NE(out.find(L"GYALOGATKELO"), std::wstring::npos) << out;
    for (const AcDbObjectId& id : before) EXPECT_FALSE(id.isErased());

    out = run(L"MVIMP\nK\n20,15\nB\n" + good + L"\nN\n");
    EXPECT_EQ(out.find(L"L\u00e9tez\u0151 Morvane objektumok"), std::wstring::npos)
        << "no overwrite question in an area";
    // Post and portal are erased, console and long reach pair stay. The portal counts as inside by
    // its first point (40, 10) on the edge, though its second, (60, 10), is outside.
    const bool erased[] = {true, true, false, false};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(before[i].isErased(), erased[i]) << i;
    // entities() gives erased ids, the old pairs and the square as well. What is left after taking
    // those out was added by this run, in row order: the post, then the portal.
    std::vector<AcDbObjectId> added;
    for (const AcDbObjectId& id : entities())
        if (!id.isErased() && id != squareId &&
            std::find(before.begin(), before.end(), id) == before.end())
            added.push_back(id);
    ASSERT_EQ(added.size(), 2u) << out;
    TrfcPost* post = nullptr;
    ASSERT_EQ(acdbOpenObject(post, added[0], AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(isAt(post->ptA(), 10, 10));
    post->close();
    TrfcPostPair* portal = nullptr;
    ASSERT_EQ(acdbOpenObject(portal, added[1], AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(isAt(portal->ptA(), 40, 10));
    portal->close();
}

// Pressed as the first object reaches the drawing: the run stops at the next row.
class CancelAtFirstObject : public AcDbDatabaseReactor {
public:
    // Called from within the import, as the database takes in an object. Other objects can be
    // appended too, so the cast waits for a post. The click is queued for the progress window
    // rather than sent from inside the append, and m_pressed keeps it to a single click.
    void objectAppended(const AcDbDatabase*, const AcDbObject* object) override {
        if (!m_pressed && TrfcPost::cast(object) != nullptr) {
            DialogDriver::queueStep(IDD_REPORT_PROGRESS, DialogStep::click(IDCANCEL));
            m_pressed = true;
        }
    }
    bool m_pressed = false;
};

TEST_F(ImportTest, Cancel_KeepsWhatWasImportedAndTheDatabasesScale) {
    // Starts from another scale than the database's 2:1. Otherwise a kept scale and a restored one
    // would look the same at the end.
    makeCurrent(db, L"1:1");
    CancelAtFirstObject reactor;
    db->addReactor(&reactor);
    const std::wstring out = import(copyOf(L"posts.mdb"));
    // The reactor is on the stack, so it is taken off the database right after the run and before
    // any assertion can leave the test.
    db->removeReactor(&reactor);
    EXPECT_EQ(entities().size(), 1u) << out;
    EXPECT_EQ(currentScaleName(db), L"2:1") << "Cancel keeps the database's scale";
    HWND dialog = importDialog();
    ASSERT_NE(dialog, nullptr) << "a cancelled import stays open";
    EXPECT_TRUE(IsWindowVisible(dialog));
    // The run is over by now, so this Cancel is for the window itself. It shouldn't be left for
    // the next test to find under the same title.
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

// A database that breaks while the portal's tables are read: the post before it stays, the
// portal is not written at all, the run says the error and the scale of the start comes back.
TEST_F(ImportTest, DatabaseErrorMidway_ObjectsBeforeStay_NoneHalfWritten) {
    makeCurrent(db, L"1:1");
    const std::wstring out = import(copyOf(L"bad_failing_midway.mdb"));
    EXPECT_NE(out.find(L"Database error (dbImport): "), std::wstring::npos) << out;
    ASSERT_EQ(entities().size(), 1u) << out;
    TrfcPost* post = openAt<TrfcPost>(0);
    ASSERT_NE(post, nullptr);
    // The post that came before the error is whole, with its three tables, not just present.
    EXPECT_EQ(post->tableChain().size(), 3);
    post->close();
    EXPECT_EQ(currentScaleName(db), L"1:1") << "an error restores the scale of the start";
    HWND dialog = importDialog();
    ASSERT_NE(dialog, nullptr) << "a failed import stays open";
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

// A database that cannot be read whole is refused before anything changes, the area too.
TEST_F(ImportTest, BadDatabases_SaidAndNothingChanged) {
    struct Case {
        const wchar_t* file;
        const wchar_t* said;
        size_t objects;
    };
    // Written here and not copied: plain text with the extension .mdb passes the check of the
    // name, so it is the reading that has to fail.
    ASSERT_TRUE(writeBytes(m_scratch.file(L"not_a_database.mdb"), "no database at all"));
    // The first two add nothing. The others still bring in objects: four without a usable current
    // scale, one each for the rest. bad_groups.mdb has to stay last, because the checks behind the
    // loop take the last object of the drawing for its pair.
    const Case cases[] = {
        {L"not_a_database.mdb", L"SETTINGS", 0},
        {L"bad_no_table.mdb", L"GYALOGATKELO", 0},
        {L"bad_no_current_scale.mdb", L"nem haszn\u00e1lhat\u00f3", 4},
        {L"bad_post_number.mdb", L"3. oszlopa nem l\u00e9tezik", 1},
        {L"bad_nulls.mdb", L"", 1},
        {L"bad_groups.mdb", L"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file);
        const size_t before = entities().size();
        // The file written above is already in the scratch folder and has no fixture to copy from;
        // the others are copied on first use.
        const std::wstring path =
            fileExistsAt(m_scratch.file(c.file)) ? m_scratch.file(c.file) : copyOf(c.file);
        const std::wstring out = import(path);
        EXPECT_NE(out.find(c.said), std::wstring::npos) << out;
        EXPECT_EQ(entities().size(), before + c.objects) << out;
        EXPECT_EQ(currentScaleName(db), L"2:1");
    }
    // Groups 0, 3 and 7 of a pair: three chains in the order of their groups, nothing lost.
    TrfcPostPair* pair = openAt<TrfcPostPair>(entities().size() - 1);
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->chainCount(), 3);
    EXPECT_TRUE(pair->chainAt(2)->position().isEqualTo(AcGePoint3d(55, 10, 0)));
    EXPECT_EQ(pair->chainAt(2)->downSize(), 1);
    pair->close();
}

// A library path that leaves its base folder is not read, though the file is there.
TEST_F(ImportTest, LibraryPathLeavingItsFolder_IsAMissingBlockOfTheReport) {
    const std::wstring out = import(copyOf(L"bad_library_path.mdb"));
    ASSERT_EQ(entities().size(), 1u) << out;
    TrfcPost* post = openAt<TrfcPost>(0);
    EXPECT_EQ(post->postBlock()->descriptor().libraryPath, L"TrfcBlockNotFound.dwg");
    // Taken while the post is open, for the comparison with the report's rows further down.
    const CString handle = importHandleText(post);
    post->close();
    EXPECT_NE(out.find(L"Blokk defin\u00edci\u00f3 nem tal\u00e1lhat\u00f3: "), std::wstring::npos);
    HWND dialog = importDialog();
    ASSERT_NE(dialog, nullptr) << "a report with rows stays open";
    HWND list = GetDlgItem(dialog, 306);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ListView_GetItemCount(list), 2) << out;
    // One path climbs out of its folder with two dots, the other is absolute. Both appear in the
    // report as the database gave them, while the object itself has the replacement block's path.
    const wchar_t* expected[] = {L"..\\Szimb\u00f3lumok\\TrfcBlockSelect.dwg",
                                 L"C:\\Windows\\win.ini"};
    for (int row = 0; row < 2; ++row) {
        wchar_t text[260] = {};
        ListView_GetItemText(list, row, 1, text, 260);
        EXPECT_STREQ(text, expected[row]);
        // Column 1 has the path, column 3 the handle of the object that asked for it.
        ListView_GetItemText(list, row, 3, text, 260);
        EXPECT_EQ(CString(text), handle) << "the row names its object";
    }
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}
}  // namespace

// The import's scales, in this process on a drawing of its own with the scales 1 : 500 and
// 1 : 1000 (1 : 1000 current).
TEST(ImportScales, AddedAndMadeCurrentAsTheDatabaseSays) {
    // The denominator is 1000 * drawing / paper. 1:500 has 1 and 0.5, which gives 500; MVimp 1 :
    // 250 has 4 and 1, which gives 250.
    struct Scale {
        const wchar_t* name;
        double paper, drawing;
    };
    // drawingHasAlso is put in before the call, besides the two standard scales. added lists what
    // the call must append, in that order, and madeCurrent is the name expected afterwards.
    struct Case {
        const char* name;
        int current;
        std::vector<int> list;
        std::vector<Scale> drawingHasAlso;
        std::vector<Scale> added;
        const wchar_t* madeCurrent;
    };
    // In the first case 500 is there already, so 300 from the list is added and then the current
    // 250. A current scale that is also in the list is added once. Up to 1000 the drawing units
    // are 1, so 300 gets 1000 / 300 paper units; 2000 gets paper 1 and drawing 2 instead. The
    // taken name has units 1 and 0.4, a scale of 400: it is neither changed nor added again. With
    // 0 as current, 1:1000 stays, and 0 and -5 in the list are passed over.
    const Case cases[] = {
        {"the Part's example",
         250,
         {500, 300},
         {},
         {{L"MVimp 1 : 300", 1000.0 / 300, 1}, {L"MVimp 1 : 250", 4, 1}},
         L"MVimp 1 : 250"},
        {"a scale of the drawing", 500, {}, {}, {}, L"1:500"},
        {"a large scale", 2000, {}, {}, {{L"MVimp 1 : 2000", 1, 2}}, L"MVimp 1 : 2000"},
        {"the current one from the list",
         300,
         {300},
         {},
         {{L"MVimp 1 : 300", 1000.0 / 300, 1}},
         L"MVimp 1 : 300"},
        {"a name taken by other units", 500, {300}, {{L"MVimp 1 : 300", 1, 0.4}}, {}, L"1:500"},
        {"the nearest denominator", 900, {900}, {{L"1:900", 1, 0.9}}, {}, L"1:900"},
        {"no current scale, list entries below 1",
         0,
         {0, -5, 300},
         {},
         {{L"MVimp 1 : 300", 1000.0 / 300, 1}},
         L"1:1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built without the default contents and without a document. It starts with no scales,
        // which the count of names below relies on.
        auto drawing = std::make_unique<AcDbDatabase>(false, true);
        AcDbDatabase* previous = acdbHostApplicationServices()->workingDatabase();
        // addImportScales is given no database, so it works on the host's working database. This
        // one has to be set before the call.
        acdbHostApplicationServices()->setWorkingDatabase(drawing.get());
        AcDbObjectContextCollection* scales = scalesOf(drawing.get());
        std::vector<Scale> own = {{L"1:500", 1, 0.5}, {L"1:1000", 1, 1}};
        own.insert(own.end(), c.drawingHasAlso.begin(), c.drawingHasAlso.end());
        for (const Scale& s : own) {
            AcDbAnnotationScale scale;
            ASSERT_EQ(scale.setName(s.name), Acad::eOk);
            ASSERT_EQ(scale.setPaperUnits(s.paper), Acad::eOk);
            ASSERT_EQ(scale.setDrawingUnits(s.drawing), Acad::eOk);
            ASSERT_EQ(scales->addContext(&scale), Acad::eOk);
        }
        // Current before the call, so the case without a current scale can show that it was left
        // alone.
        makeCurrent(drawing.get(), L"1:1000");
        addImportScales(c.current, c.list);
        EXPECT_EQ(currentScaleName(drawing.get()), c.madeCurrent);
        std::vector<std::wstring> names;
        std::unique_ptr<AcDbObjectContextCollectionIterator> it(scales->newIterator());
        for (it->start(); !it->done(); it->next()) {
            AcDbObjectContext* context = nullptr;
            ASSERT_EQ(it->getContext(context), Acad::eOk);
            // The iterator gives out an object to free on each step.
            std::unique_ptr<AcDbObjectContext> owned(context);
            AcString name;
            (void)context->getName(name);
            names.push_back(name.kACharPtr());
        }
        // An assertion, since the loop below indexes names behind the drawing's own and would run
        // past the end of a shorter list.
        ASSERT_EQ(names.size(), own.size() + c.added.size());
        for (size_t i = 0; i < c.added.size(); ++i) {
            EXPECT_EQ(names[own.size() + i], c.added[i].name);
            std::unique_ptr<AcDbAnnotationScale> scale(
                AcDbAnnotationScale::cast(scales->getContext(c.added[i].name)));
            double paper = 0, units = 0;
            ASSERT_EQ(scale->getPaperUnits(paper), Acad::eOk);
            ASSERT_EQ(scale->getDrawingUnits(units), Acad::eOk);
            // Compared within a few units of the last place, as 1000 / 300 has no exact binary
            // value.
            EXPECT_DOUBLE_EQ(paper, c.added[i].paper);
            EXPECT_DOUBLE_EQ(units, c.added[i].drawing);
        }
        std::unique_ptr<AcDbAnnotationScale> taken(
            AcDbAnnotationScale::cast(scales->getContext(L"MVimp 1 : 300")));
        // Runs for the case of the taken name, told by its 0.4 drawing units. In the cases that
        // add this scale themselves there is nothing older to compare.
        if (taken && !c.drawingHasAlso.empty() && c.drawingHasAlso[0].drawing == 0.4) {
            double units = 0;
            ASSERT_EQ(taken->getDrawingUnits(units), Acad::eOk);
            EXPECT_EQ(units, 0.4) << "left as it was";
        }
        // Put back before the pass ends, when the unique_ptr deletes the drawing. The host would
        // otherwise keep a pointer to a deleted database.
        acdbHostApplicationServices()->setWorkingDatabase(previous);
    }
}
