// Older crossings from a drawing that ezdxf made: their extended data read and written back,
// MVTF's conversion into crossing entities, the state-change step whose queued command the
// host records, and the erasure of groups with its question.
#include <map>

#include "AcEdHost.h"
#include "DialogDriver.h"
#include "LegacyCrossWalks.h"
#include "SurfaceTestSupport.h"
#include "TrfcStateChangeData.h"

namespace {
// Each test reads the older drawing into a database of its own and makes it the working one,
// because the conversion is called without naming a database. taggedGroups() then counts what is
// left by group id, which is how the tests see which entities were converted, erased or kept. The
// options are saved and restored as shared state.
class LegacyCrossWalksTest : public SignsTest {
protected:
    void SetUp() override {
        SignsTest::SetUp();
        acedHostSetOutputSink([](const std::string&) {});
        // Built empty, since the drawing is read into it; a default drawing would be in the way.
        legacy = new AcDbDatabase(false, true);
        ASSERT_EQ(Acad::eOk, legacy->readDwgFile(winePath(MV_LEGACY_DXF).c_str()));
        acdbHostApplicationServices()->setWorkingDatabase(legacy);
        saved = stateChangeOptions();
    }
    void TearDown() override {
        replaceStateChangeOptions(saved);
        // The fixture's drawing becomes the working one again before the older one is deleted, so
        // that the host is never left pointing at a deleted database.
        acdbHostApplicationServices()->setWorkingDatabase(db);
        delete legacy;
        SignsTest::TearDown();
    }
    std::vector<AcDbObjectId> modelSpace() {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(ms, legacy->modelSpaceId(), AcDb::kForRead));
        std::vector<AcDbObjectId> ids;
        for (const AcDbObjectId& id : ms->entityIds()) {
            AcDbEntity* e = nullptr;
            // An erased entity still has its id in the list but does not open by default, so lines
            // that a conversion or deletion has erased drop out of the counts here.
            if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) continue;
            ids.push_back(id);
            e->close();
        }
        ms->close();
        return ids;
    }
    // Tagged entities by group id.
    std::map<int, int> taggedGroups() {
        std::map<int, int> groups;
        for (const AcDbObjectId& id : modelSpace()) {
            AcDbEntity* e = nullptr;
            EXPECT_EQ(Acad::eOk, acdbOpenObject(e, id, AcDb::kForRead));
            CWData data;
            // Untagged entities are passed over, and a group's count starts from 0 when its id
            // first turns up.
            if (readCrossWalkXData(e, data)) ++groups[data.m_groupId];
            e->close();
        }
        return groups;
    }

    AcDbDatabase* legacy = nullptr;
    TrfcStateChangeData saved;
};
}  // namespace

TEST_F(LegacyCrossWalksTest, XData_ReadAndWrittenBack) {
    // Group id first, then the number of its entities. Two entities make a stripe: the 12, 8 and
    // 10 of groups 3, 7 and 9 become 6, 4 and 5 stripes in the conversion test.
    const std::map<int, int> expected = {{3, 12}, {5, 1}, {7, 8}, {9, 10}, {11, 4}};
    EXPECT_EQ(taggedGroups(), expected) << "the line of another application first is no crossing";
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(ms, legacy->modelSpaceId(), AcDb::kForRead));
    EXPECT_EQ(maxCrossWalkGroupId(ms), 11);
    ms->close();

    AcDbEntity* first = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(first, modelSpace()[0], AcDb::kForRead));
    CWData data;
    ASSERT_TRUE(readCrossWalkXData(first, data));
    first->close();
    EXPECT_EQ(data.m_groupId, 3);
    EXPECT_EQ(data.m_type, 0);
    EXPECT_DOUBLE_EQ(data.m_length, 5.5);
    EXPECT_DOUBLE_EQ(data.m_width, 3.0);
    EXPECT_EQ(data.m_externalId, 101);

    // Written onto a line that carries another application's data: both are kept.
    auto* line = new AcDbLine(AcGePoint3d(0, 60, 0), AcGePoint3d(1, 60, 0));
    // The application name has to be registered before extended data under it can be attached. In
    // the list below, 1001 carries that name and 1000 a string.
    acdbRegApp(L"OtherApp");
    resbuf* other = acutBuildList(1001, L"OtherApp", 1000, L"x", 0);
    ASSERT_EQ(Acad::eOk, line->setXData(other));
    // setXData copies the list, so the one built here is still the test's to free.
    acutRelRb(other);
    AcDbObjectId id;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(ms, legacy->modelSpaceId(), AcDb::kForWrite));
    ASSERT_EQ(Acad::eOk, ms->appendAcDbEntity(id, line));
    ms->close();
    CWData written;
    written.m_groupId = 42;
    written.m_type = 2;
    written.m_basePoint.set(1, 2, 3);
    written.m_length = 7.5;
    written.m_width = 4.0;
    written.m_rotation = 0.25;
    written.m_externalId = 977;
    writeCrossWalkXData(line, written);
    line->close();
    ASSERT_EQ(Acad::eOk, acdbOpenObject(line, id, AcDb::kForRead));
    CWData back;
    // The reader takes the data that comes first on the entity, so it reports no crossing here,
    // although the data was written: asking for it by application name finds it.
    EXPECT_FALSE(readCrossWalkXData(line, back)) << "another application's data comes first";
    resbuf* mine = line->xData(kCrossWalkXDataApp);
    ASSERT_NE(mine, nullptr);
    acutRelRb(mine);
    resbuf* kept = line->xData(L"OtherApp");
    EXPECT_NE(kept, nullptr);
    acutRelRb(kept);
    line->close();

    // This line carries no other application's data, so the reader can return the fields. It is
    // never added to a drawing, which is why the test deletes it.
    auto* fresh = new AcDbLine(AcGePoint3d(0, 70, 0), AcGePoint3d(1, 70, 0));
    writeCrossWalkXData(fresh, written);
    ASSERT_TRUE(readCrossWalkXData(fresh, back));
    EXPECT_EQ(back.m_groupId, 42);
    EXPECT_EQ(back.m_type, 2);
    EXPECT_TRUE(pointNear({1, 2, 3}, back.m_basePoint));
    EXPECT_DOUBLE_EQ(back.m_length, 7.5);
    EXPECT_DOUBLE_EQ(back.m_width, 4.0);
    EXPECT_DOUBLE_EQ(back.m_rotation, 0.25);
    EXPECT_EQ(back.m_externalId, 977);
    // An id from 2^31 up keeps its 32 bits through the real it is written as.
    written.m_externalId = static_cast<int>(3000000000u);
    writeCrossWalkXData(fresh, written);
    ASSERT_TRUE(readCrossWalkXData(fresh, back));
    EXPECT_EQ(static_cast<Adesk::UInt32>(back.m_externalId), 3000000000u);
    delete fresh;
}

TEST_F(LegacyCrossWalksTest, Convert_RebuildsWholeGroupsAndKeepsTheRest) {
    convertLegacyCrossWalks();
    // One entity and four entities are too few, so both groups have to come through with their
    // counts unchanged.
    const std::map<int, int> left = {{5, 1}, {11, 4}};
    EXPECT_EQ(taggedGroups(), left) << "groups too small to rebuild stay tagged";

    struct Expected {
        int stripes;
        Adesk::UInt32 state;
        Adesk::UInt32 externalId;
        double y;
    };
    // Groups in ascending order; type 0 is planned, 1 existing, 2 to be removed.
    const Expected expected[] = {{6, kCrossWalkPlanned, 101, 0.0},
                                 {4, kCrossWalkExisting, 102, 10.0},
                                 {5, kCrossWalkRemoved, 103, 20.0}};
    int found = 0;
    for (const AcDbObjectId& id : modelSpace()) {
        TrfcCrossWalk* c = nullptr;
        // Opening as a crossing fails for entities of another class, so the lines left over are
        // skipped.
        if (acdbOpenObject(c, id, AcDb::kForRead) != Acad::eOk) continue;
        // Stops before a fourth crossing would index past the table.
        ASSERT_LT(found, 3);
        const Expected& e = expected[found++];
        SCOPED_TRACE(e.externalId);
        EXPECT_EQ(c->inputStep(), kCrossWalkPlaced);
        EXPECT_FALSE(c->modifiedFlag());
        EXPECT_EQ(c->state(), e.state);
        EXPECT_EQ(c->strikeFlag(), e.state == kCrossWalkRemoved);
        EXPECT_EQ(c->externalId(), e.externalId);
        ASSERT_EQ(stripeCount(*c), e.stripes);
        for (int i = 0; i < e.stripes; ++i) {
            // Stripes are 0.5 wide and start 1.0 apart. For stripe 2 of the second crossing the
            // near corners are (2, 10) and (2.5, 10), and the next one lies 3 across at (2.5, 13).
            const AcGePoint3d x0(i * 1.0, e.y, 0), x1(i * 1.0 + 0.5, e.y, 0);
            EXPECT_TRUE(pointNear(x0, c->stripeCorners()[4 * i], 1e-9));
            EXPECT_TRUE(pointNear(x1, c->stripeCorners()[4 * i + 1], 1e-9));
            EXPECT_TRUE(pointNear(x1 + AcGeVector3d(0, 3, 0), c->stripeCorners()[4 * i + 2], 1e-9));
            // Zero offsets mean that the stripes fall on the old lines through the layout itself,
            // not through corners moved one by one.
            for (int k = 0; k < 4; ++k)
                EXPECT_TRUE(vectorNear({0, 0, 0}, c->cornerOffset(4 * i + k), 1e-9));
        }
        c->close();
    }
    EXPECT_EQ(found, 3);
}

TEST_F(LegacyCrossWalksTest, StateChange_QueuesTheOutsideCommandThatTheHostRecords) {
    struct Row {
        const char* name;
        int type;
        bool plannedToExisting, existingToRemoved, removedToErased;
        const wchar_t* queued;  // null: nothing
        bool erase;
    };
    // In the queued text the first argument is the new type and the second the group: type 0 of
    // group 3 gives "1" "3", type 1 gives "2" "3". Erasure queues nothing and is reported through
    // the return value. The last two rows leave other options on to show that they do not affect a
    // type they do not belong to.
    const Row rows[] = {
        {"planned to existing", 0, true, true, false, L"\"MORVANECWMOD\" \"1\" \"3\"", false},
        {"existing to be removed", 1, false, true, false, L"\"MORVANECWMOD\" \"2\" \"3\"", false},
        {"to be removed: erased", 2, false, false, true, nullptr, true},
        {"a type the data did not name", -1, true, true, true, nullptr, false},
        {"planned without its option", 0, false, true, true, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrfcStateChangeData options;
        options.crossingPlannedToExisting = row.plannedToExisting;
        options.crossingExistingToRemoved = row.existingToRemoved;
        options.crossingRemovedToErased = row.removedToErased;
        replaceStateChangeOptions(options);
        // Clears what the previous row recorded, or the count of one below would not hold.
        acedHostClearNotAvailable();
        EXPECT_EQ(crossWalkStateChange(3, row.type), row.erase);
        // The call above just queues the command. Running the queue makes the host look it up, and
        // a command it does not have is what it records.
        acedHostRunQueuedExpressions();
        const std::vector<std::wstring> recorded = acedHostNotAvailable();
        if (row.queued == nullptr) {
            EXPECT_TRUE(recorded.empty());
            continue;
        }
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_NE(recorded[0].find(L"MORVANECWMOD"), std::wstring::npos) << recorded[0];
    }
}

TEST_F(LegacyCrossWalksTest, Delete_AsksOncePerGroup) {
    DialogDriver::reset();
    DialogDriver::setScripted(true);
    TrfcStateChangeData options;
    options.confirmDelete = 1;
    replaceStateChangeOptions(options);
    // The answers are used in the order of the groups passed: Cancel for 3, OK for 9. Two answers
    // serve 12 + 10 entities because the question is put per group.
    DialogDriver::queueMessageBoxAnswer(IDCANCEL);
    DialogDriver::queueMessageBoxAnswer(IDOK);
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(ms, legacy->modelSpaceId(), AcDb::kForWrite));
    deleteCrossWalkGroups({3, 9}, ms);
    // Closed before counting, since taggedGroups() opens the same model space for reading and an
    // object open for writing refuses that.
    ms->close();
    const std::map<int, int> left = {{3, 12}, {5, 1}, {7, 8}, {11, 4}};
    EXPECT_EQ(taggedGroups(), left) << "Cancel kept group 3, OK erased group 9";
    DialogDriver::setScripted(false);
    DialogDriver::reset();
}
