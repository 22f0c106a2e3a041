// Jigs driven from a script as the editor drives them from a mouse: the order of sampler and
// update calls, kNoChange, Enter, Escape, keywords, typed answers and appending.
#include <gtest/gtest.h>

#include <cmath>

#include "AcEdHost.h"
#include "EditDriver.h"
#include "EditTestEntity.h"

namespace {

// Runs jigs on scripted answers and checks each drag's status, its sampler and update calls, and
// what reaches the transcript, LASTPOINT and the drawing. placeWith drives a two-stage jig: one
// drag fixes a point, the next a length, and the entity is appended only if both end normally.
// ValueJig instead makes one chosen acquire call per sample and keeps the result for the test to
// read. Drags run inside a registered command that editRun feeds with text, because an acquire
// call outside a drag just answers kCancel. The shared edit log holds the order of events.
constexpr double kPi = 3.14159265358979323846;

// The command T places an entity with the two-stage jig; the script answers follow "T\n".
std::wstring placeWith(const std::wstring& answers, AcDbObjectId* appended = nullptr) {
    // The command writes through the captured pointer while editRun is running, so the caller's id
    // has to live until placeWith returns.
    acedHostRegisterCommand(L"T", [appended] {
        auto* ent = new EditTestEntity;
        EditTestJig jig(ent);
        jig.setDispPrompt(L"Point %s: ", L"A");
        AcEdJig::DragStatus st = jig.drag();
        editLog().push_back("drag=" + std::to_string(st));
        // Only a normal first drag leads to the second, so Enter or Escape at the point leaves a
        // single "drag=" entry in the log. The stage is raised before dragging again because the
        // same sampler then asks for a distance instead of a point.
        if (st == AcEdJig::kNormal) {
            jig.stage = 1;
            jig.setDispPrompt(L"Length: ");
            st = jig.drag();
            editLog().push_back("drag=" + std::to_string(st));
        }
        // st is the status of whichever drag ran last, so giving up at the point or at the length
        // both end in a null id.
        const AcDbObjectId id = st == AcEdJig::kNormal ? jig.append() : AcDbObjectId::kNull;
        if (appended) *appended = id;
        // A null id means that no drawing took the entity, so it still belongs to this command and
        // has to be deleted here; after a successful append the drawing owns it.
        if (id.isNull()) delete ent;
    });
    return editRun(L"T\n" + answers);
}

TEST(EditJig, CallOrder_FollowsCursorSamplesAndTypedAnswers) {
    struct Row {
        const char* name;
        std::wstring answers;
        std::vector<std::string> expected;
    };
    // The logged numbers are drag statuses: 0 is kNormal, -1 kNull, -4 kCancel and -6 kNoChange.
    // In the first row the second cursor sample at 1,1 gives -6 and so no update. The length is
    // measured from the accepted point 3,3, so the cursor at 6,3 reads 3, while the typed 5 is
    // taken as it stands. A refused answer also reaches the sampler once, as -6.
    const Row rows[] = {
        {"samples, a repeated sample skips update, typed final point and distance",
         L"(cursor 1,1)\n(cursor 1,1)\n(cursor 2,2)\n3,3\n(cursor 6,3)\n5\n",
         {"dimData", "sampler(point 1,1)=0", "update(0)", "sampler(point 1,1)=-6",
          "sampler(point 2,2)=0", "update(0)", "sampler(point 3,3)=0", "update(0)", "drag=0",
          "dimData", "sampler(dist 3)=0", "update(1)", "sampler(dist 5)=0", "update(1)", "drag=0"}},
        {"a final point on the last sample is no change: no update, yet the drag ends normally",
         L"(cursor 2,2)\n2,2\n^C\n",
         {"dimData", "sampler(point 2,2)=0", "update(0)", "sampler(point 2,2)=-6", "drag=0",
          "dimData", "drag=-4"}},
        {"the first sample of each drag reaches update, even on the point of the last drag",
         L"4,4\n(cursor 4,4)\n4,4\n",
         {"dimData", "sampler(point 4,4)=0", "update(0)", "drag=0", "dimData", "sampler(dist 0)=0",
          "update(1)", "sampler(dist 0)=-6", "drag=0"}},
        {"Escape ends the drag without a sample",
         L"(cursor 1,1)\n^C\n",
         {"dimData", "sampler(point 1,1)=0", "update(0)", "drag=-4"}},
        {"Enter is a null answer handed to the sampler",
         L"\n",
         {"dimData", "sampler(point 0,0)=-1", "drag=-1"}},
        {"a refused answer is said and asked again; the end of input cancels",
         L"abc\n4,4\n",
         {"dimData", "sampler(point 0,0)=-6", "sampler(point 4,4)=0", "update(0)", "drag=0",
          "dimData", "drag=-4"}},
        {"cursor samples relative to the previous one, typed points to the last point",
         L"(cursor 1,1)\n(cursor @2,0)\n@0,1\n^C\n",
         {"dimData", "sampler(point 1,1)=0", "update(0)", "sampler(point 3,1)=0", "update(0)",
          "sampler(point 0,1)=0", "update(0)", "drag=0", "dimData", "drag=-4"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditDrawing drawing;
        // The zeroed buffer puts the last point at 0,0 before the command runs. The relative row
        // depends on it: "@0,1" counts from there and gives 0,1, although the cursor was at 3,1,
        // which shows that cursor samples do not move the last point.
        resbuf origin{};
        origin.restype = RT3DPOINT;
        acedSetVar(L"LASTPOINT", &origin);
        placeWith(row.answers);
        EXPECT_SEQUENCE(row.expected, editLog());
    }
}

TEST(EditJig, Transcript_ShowsPromptOnceAndTheTypedAnswer) {
    EditDrawing drawing;
    const std::wstring out = placeWith(L"(cursor 1,1)\n(cursor 2,2)\n3,3\nx\n5\n");
    // The prompt and the typed answer have to stand side by side, which proves that the two cursor
    // samples before it neither repeated the prompt nor wrote anything between. It also shows the
    // %s of the prompt filled with "A".
    EXPECT_NE(out.find(L"Point A: 3,3\n"), std::wstring::npos) << out;
    // A refused answer is echoed, explained and followed by the prompt again, so "Length: "
    // appears twice here.
    EXPECT_NE(out.find(L"Length: x\nRequires numeric distance or two points.\nLength: 5"),
              std::wstring::npos)
        << out;
    EXPECT_EQ(out.find(L"cursor"), std::wstring::npos) << "cursor moves are not echoed";
}

TEST(EditJig, Append_AddsToCurrentSpaceAndCloses) {
    EditDrawing drawing;
    AcDbObjectId id;
    placeWith(L"1,2\n4\n", &id);
    ASSERT_FALSE(id.isNull());
    EditTestEntity* ent = nullptr;
    // Opening for write would fail if append had left the entity open, so this open is itself the
    // check.
    ASSERT_EQ(acdbOpenObject(ent, id, AcDb::kForWrite), Acad::eOk) << "append closed it";
    EXPECT_EQ(ent->a, AcGePoint3d(1, 2, 0));
    // The length 4 is laid off along x from the first point, so 1,2 becomes 5,2.
    EXPECT_EQ(ent->b, AcGePoint3d(5, 2, 0));
    EXPECT_EQ(ent->ownerId(), drawing.db()->modelSpaceId());
    ent->close();
    resbuf rb{};
    ASSERT_EQ(acedGetVar(L"LASTPOINT", &rb), RTNORM);
    // The typed length 4 came after the point and left LASTPOINT alone, so it still holds 1,2.
    EXPECT_EQ(AcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], 0), AcGePoint3d(1, 2, 0))
        << "the final point of acquirePoint becomes the last point";
}

TEST(EditJig, Append_RefusesWithoutEntityOrDrawing) {
    AcEdJig bare;
    EXPECT_TRUE(bare.append().isNull());
    // The entity can live on the stack because both refusals leave ownership with the caller.
    EditTestEntity ent;
    EditTestJig jig(&ent);
    // The working database is global to the process, so it is put back at the end for the tests
    // that follow.
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_TRUE(jig.append().isNull());
    acdbHostApplicationServices()->setWorkingDatabase(working);
}

// A jig that asks for one value of the kind under test and records what it got.
class ValueJig : public AcEdJig {
public:
    enum Kind { kPoint, kPointFromBase, kDist, kDistNoBase, kAngle, kAngleNoBase } kind = kPoint;
    AcGePoint3d base{1, 1, 0};
    // The -99 here and in value cannot come from any answer used in these tests, so finding it
    // afterwards means that the acquire call stored nothing.
    AcGePoint3d point{-99, -99, -99};
    double value = -99;
    std::vector<DragStatus> acquired;
    DragStatus onNull = kNull;  // the answer to Enter; kNormal takes the default 0.5
    int updates = 0;
    Adesk::Boolean update() override {
        ++updates;
        return Adesk::kTrue;
    }
    DragStatus sampler() override {
        DragStatus st = kNormal;
        switch (kind) {
            case kPoint:
                st = acquirePoint(point);
                break;
            case kPointFromBase:
                st = acquirePoint(point, base);
                break;
            case kDist:
                st = acquireDist(value, base);
                break;
            case kDistNoBase:
                st = acquireDist(value);
                break;
            case kAngle:
                st = acquireAngle(value, base);
                break;
            case kAngleNoBase:
                st = acquireAngle(value);
                break;
        }
        // The raw status is recorded before Enter is translated below, so a test can see kNull
        // here even when the sampler goes on to answer kNormal.
        acquired.push_back(st);
        if (st == kNull) {
            st = onNull;
            if (st == kNormal) value = 0.5;
        }
        return st;
    }
};

TEST(EditJig, Acquire_ReadsValuesKeywordsAndOtherText) {
    struct Row {
        const char* name;
        ValueJig::Kind kind;
        const wchar_t* keywords;
        int controls;
        std::wstring answers;
        AcEdJig::DragStatus result;
        double value;      // the value, or the point's x
        // Only the acquirePoint rows can move LASTPOINT. A point typed for a distance or an angle
        // leaves it at 10, as the row answering "4,5" shows.
        double last = 10;  // LASTPOINT's x afterwards
    };
    // The base is 1,1 and the last point 10,0. So "4,5" as a distance is the length of (3,4),
    // which is 5; the cursor at 1,0 lies straight below the base, giving 3*pi/2; and "-5,0"
    // without a base lies to the left of 10,0, giving pi. "@2,0" counts from the last point even
    // when a base is passed, so x is 12 and not 3.
    const Row rows[] = {
        {"typed distance", ValueJig::kDist, L"", 0, L"2.5\n", AcEdJig::kNormal, 2.5},
        {"distance of a point from the base", ValueJig::kDist, L"", 0, L"4,5\n", AcEdJig::kNormal,
         5.0},
        {"negative distance refused when asked", ValueJig::kDist, L"",
         AcEdJig::kNoNegativeResponseAccepted, L"-1\n2\n", AcEdJig::kNormal, 2.0},
        {"typed angle is degrees", ValueJig::kAngle, L"", 0, L"90\n", AcEdJig::kNormal, kPi / 2},
        {"angle of a cursor sample from the base", ValueJig::kAngle, L"", 0, L"(cursor 1,0)\n^C\n",
         AcEdJig::kCancel, 3 * kPi / 2},
        {"angle without base is measured from the last point", ValueJig::kAngleNoBase, L"", 0,
         L"-5,0\n", AcEdJig::kNormal, kPi},
        {"keyword by its capitals", ValueJig::kPoint, L"Close Undo", 0, L"u\n", AcEdJig::kKW2, -99},
        {"keyword in full, any case", ValueJig::kPoint, L"Close Undo", 0, L"CLOSE\n", AcEdJig::kKW1,
         -99},
        {"other text when the jig takes it", ValueJig::kPoint, L"",
         AcEdJig::kAcceptOtherInputString, L"hello\n", AcEdJig::kOther, -99},
        {"point relative to the last point, which it becomes", ValueJig::kPointFromBase, L"", 0,
         L"@2,0\n", AcEdJig::kNormal, 12, 12},
        {"the last point kept when asked", ValueJig::kPoint, L"", AcEdJig::kDontUpdateLastPoint,
         L"@2,0\n", AcEdJig::kNormal, 12, 10},
        {"zero distance refused when asked", ValueJig::kDist, L"", AcEdJig::kNoZeroResponseAccepted,
         L"0\n3\n", AcEdJig::kNormal, 3.0},
        {"distance without base is measured from the last point", ValueJig::kDistNoBase, L"", 0,
         L"10,4\n", AcEdJig::kNormal, 4.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditDrawing drawing;
        resbuf last{};
        last.restype = RT3DPOINT;
        last.resval.rpoint[0] = 10;
        acedSetVar(L"LASTPOINT", &last);
        ValueJig jig;
        jig.kind = row.kind;
        jig.setKeywordList(row.keywords);
        jig.setUserInputControls(static_cast<AcEdJig::UserInputControls>(row.controls));
        // kModeless is not expected by any row, so it would show that the command never ran the
        // drag.
        AcEdJig::DragStatus st = AcEdJig::kModeless;
        // The lambda refers to the jig and status of this pass, so V has to be registered again in
        // each pass before the script runs it.
        acedHostRegisterCommand(L"V", [&] { st = jig.drag(); });
        editRun(L"V\n" + row.answers);
        EXPECT_EQ(st, row.result);
        // Point kinds never write value, and the other kinds never write point, so the field to
        // compare depends on the kind.
        const double got = row.kind == ValueJig::kPoint || row.kind == ValueJig::kPointFromBase
                               ? jig.point.x
                               : jig.value;
        EXPECT_NEAR(got, row.value, 1e-12);
        resbuf after{};
        ASSERT_EQ(acedGetVar(L"LASTPOINT", &after), RTNORM);
        EXPECT_EQ(after.resval.rpoint[0], row.last);
    }
}

TEST(EditJig, Enter_TheSamplersAnswerDecides) {
    struct Row {
        const char* name;
        AcEdJig::DragStatus samplerAnswer;
        AcEdJig::DragStatus result;
        int updates;
        double value;
    };
    const Row rows[] = {
        {"a default taken: updated, a normal end", AcEdJig::kNormal, AcEdJig::kNormal, 1, 0.5},
        {"the null answer passed on", AcEdJig::kNull, AcEdJig::kNull, 0, -99},
        {"no change is a null end", AcEdJig::kNoChange, AcEdJig::kNull, 0, -99},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditDrawing drawing;
        ValueJig jig;
        jig.kind = ValueJig::kAngle;
        jig.onNull = row.samplerAnswer;
        AcEdJig::DragStatus st = AcEdJig::kModeless;
        acedHostRegisterCommand(L"V", [&] { st = jig.drag(); });
        // The first line break starts V and the second is the Enter that answers the drag.
        editRun(L"V\n\n");
        // A single entry proves that Enter ends the drag after one sampler call, whatever the
        // sampler answers, kNoChange included.
        EXPECT_EQ(jig.acquired, (std::vector<AcEdJig::DragStatus>{AcEdJig::kNull}));
        EXPECT_EQ(st, row.result);
        EXPECT_EQ(jig.updates, row.updates);
        EXPECT_EQ(jig.value, row.value);
    }
}

TEST(EditJig, Acquire_OutsideADragIsCancelled) {
    ValueJig jig;
    AcGePoint3d p(7, 7, 7);
    EXPECT_EQ(jig.acquirePoint(p), AcEdJig::kCancel);
    EXPECT_EQ(p, AcGePoint3d(7, 7, 7)) << "left alone";
}

TEST(EditJig, CursorOutsideADrag_ChangesNothing) {
    EditDrawing drawing;
    ads_point got = {0, 0, 0};
    int rc = 0;
    acedHostRegisterCommand(L"P", [&] { rc = acedGetPoint(nullptr, L"Point: ", got); });
    // The cursor line is passed over without using up the point request, so the next line, 1,2,
    // becomes the answer.
    const std::wstring out = editRun(L"P\n(cursor 5,5)\n1,2\n");
    EXPECT_EQ(rc, RTNORM);
    EXPECT_EQ(got[0], 1.0);
    EXPECT_EQ(got[1], 2.0);
    EXPECT_EQ(out.find(L"error"), std::wstring::npos) << out;
}

TEST(EditJig, DragImage_IsTheEntityAsLastUpdatedDrawnAsDragged) {
    EditDrawing drawing;
    placeWith(L"(cursor 1,1)\n(cursor 2,3)\n^C\n");
    // The image outlives the drag: Escape has already ended the command and placeWith has deleted
    // the entity, yet the records of the last update at 2,3 can still be read.
    const std::vector<AcGiRecord>& image = acedHostLastDragImage();
    ASSERT_EQ(image.size(), 1u) << "no mark at rest: the entity knows it is dragged";
    EXPECT_EQ(image[0].kind, AcGiRecord::kPolyline);
    EXPECT_EQ(image[0].points.front(), AcGePoint3d(2, 3, 0));
}

}  // namespace
