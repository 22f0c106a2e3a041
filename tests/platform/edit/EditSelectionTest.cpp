// Selection sets and picks answered as a person answers, the pick-first set across commands,
// and the editor services around them (ZOOM, palette colours, status names).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "AcEdHost.h"
#include "EditDriver.h"
#include "EditTestEntity.h"

namespace {

// Builds selection sets and picks, by direct calls and by typed answers, and compares their
// members, return codes and transcript text. The fixture draws a few segments at known places, and
// expected results follow from their coordinates. Handles let a script name an entity through
// handent, and members turns a set back into object ids for comparison. The pick-first set is
// shared editor state, so the order matters in tests that set it, run a command and then read it.
// The last tests check the zoom view, palette colours and status names.
std::wstring handleText(AcDbObjectId id) {
    ACHAR hex[32];
    id.handle().getIntoAsciiBuffer(hex, 32);
    return hex;
}

// Keeps the order of the set, which the tests compare as well. A name that is not a valid set
// yields an empty list, just as an empty set would.
std::vector<AcDbObjectId> members(const ads_name ss) {
    std::vector<AcDbObjectId> out;
    Adesk::Int32 n = 0;
    if (acedSSLength(ss, &n) != RTNORM) return out;
    for (Adesk::Int32 i = 0; i < n; ++i) {
        ads_name e;
        AcDbObjectId id;
        if (acedSSName(ss, i, e) == RTNORM && acdbGetObjectId(id, e) == Acad::eOk)
            out.push_back(id);
    }
    return out;
}

// Three segments; the third is erased, so nothing selects it.
class EditSelection : public ::testing::Test {
protected:
    void SetUp() override {
        e1 = drawing.add(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
        e2 = drawing.add(AcGePoint3d(20, 20, 0), AcGePoint3d(30, 30, 0));
        e3 = drawing.add(AcGePoint3d(5, 5, 0), AcGePoint3d(6, 6, 0));
        // This fourth segment is the one erased below, leaving e1, e2 and e3 live, with e3 the
        // newest. It lies inside the window used in SSGet_Modes, so a selection that failed to
        // skip erased entities would show up there.
        e4 = drawing.add(AcGePoint3d(2, 2, 0), AcGePoint3d(3, 3, 0));
        AcDbObject* obj = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(obj, e4, AcDb::kForWrite));
        EXPECT_EQ(Acad::eOk, obj->erase());
        obj->close();
    }
    EditDrawing drawing;
    AcDbObjectId e1, e2, e3, e4;
};

TEST_F(EditSelection, SSGet_Modes) {
    acedHostSetPickFirst({static_cast<Adesk::LongPtr>(e2.asOldId())});
    // The window from -1,-1 to 11,7 holds all of e1 and e3. The crossing box from 8,-1 to 25,25
    // cuts e1 between x 8 and 10 and e2 between 20 and 25, but misses e3, which ends at x 6.
    const ads_point w1 = {-1, -1, 0}, w2 = {11, 7, 0}, c1 = {8, -1, 0}, c2 = {25, 25, 0};
    struct Row {
        const char* name;
        const wchar_t* mode;
        const double* p1;
        const double* p2;
        std::vector<AcDbObjectId> expected;
    };
    // The order of the rows matters: "previous" expects e2 because the implied row just before it
    // made a set of e2. That set has been freed by then, so the previous selection is remembered
    // apart from the set.
    const Row rows[] = {
        {"window holds whole extents only", L"W", w1, w2, {e1, e3}},
        {"crossing meets extents", L"_C", c1, c2, {e1, e2}},
        {"last is the last live entity", L"L", nullptr, nullptr, {e3}},
        {"X is every live entity", L"X", nullptr, nullptr, {e1, e2, e3}},
        {"implied is the pick-first set", L"I", nullptr, nullptr, {e2}},
        {"previous is the last set made", L"P", nullptr, nullptr, {e2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ads_name ss = {0, 0};
        ASSERT_EQ(acedSSGet(row.mode, row.p1, row.p2, nullptr, ss), RTNORM);
        EXPECT_EQ(members(ss), row.expected);
        EXPECT_EQ(acedSSFree(ss), RTNORM);
        EXPECT_EQ(acedSSFree(ss), RTERROR) << "a freed set is gone";
    }
    // The odd starting value shows that a failed call does not write the name.
    ads_name ss = {-7, -7};
    const ads_point far1 = {100, 100, 0}, far2 = {200, 200, 0};
    EXPECT_EQ(acedSSGet(L"W", far1, far2, nullptr, ss), RTERROR) << "nothing selected";
    EXPECT_EQ(ss[0], -7) << "left alone";
    // A window without corners and an unknown mode letter are errors, and do not fall back to
    // asking the user.
    EXPECT_EQ(acedSSGet(L"W", nullptr, nullptr, nullptr, ss), RTERROR);
    EXPECT_EQ(acedSSGet(L"Q", nullptr, nullptr, nullptr, ss), RTERROR);
}

TEST_F(EditSelection, SSGet_FilterOnDxfName) {
    resbuf filter{};
    // Type 0 is the DXF group for the entity name, and the zeroed buffer has no successor, so this
    // is the only condition.
    filter.restype = 0;
    filter.resval.rstring = const_cast<ACHAR*>(L"EDIT_TEST_ENTITY");
    ads_name ss;
    ASSERT_EQ(acedSSGet(L"X", nullptr, nullptr, &filter, ss), RTNORM);
    EXPECT_EQ(members(ss).size(), 3u);
    acedSSFree(ss);
    filter.resval.rstring = const_cast<ACHAR*>(L"LINE");
    // A filter that matches nothing gives RTERROR and no set, so there is nothing to free.
    EXPECT_EQ(acedSSGet(L"X", nullptr, nullptr, &filter, ss), RTERROR);
}

TEST_F(EditSelection, SSGet_AnsweredAsAPersonAnswers) {
    struct Row {
        const char* name;
        std::wstring answers;
        int rc;
        std::vector<AcDbObjectId> expected;
        const wchar_t* shown;
        const wchar_t* mode = nullptr;
    };
    // In the first row the window ends at y 1, so it takes e1 but not e3 at y 5 to 6; "L" then
    // adds e3, and the empty line ends the selection. Ending with nothing selected is RTERROR.
    // Escape gives RTCAN even though "L" had already found an entity. With ":S" a wrong answer
    // asks again, and the first find ends the call without an extra Enter.
    const Row rows[] = {
        {"window then last",
         L"W\n-1,-1\n11,1\nL\n\n",
         RTNORM,
         {e1, e3},
         L"Select objects: W\nSpecify first corner: -1,-1\nSpecify opposite corner: 11,1\n"
         L"1 found\nSelect objects: L\n1 found, 2 total\nSelect objects: \n"},
        {"a pick at a point and an entity name",
         L"25,25\n(handent \"" + handleText(e3) + L"\")\n\n",
         RTNORM,
         {e2, e3},
         L"1 found, 2 total"},
        {"remove mode",
         L"ALL\nR\n5.5,5.5\n\n",
         RTNORM,
         {e1, e2},
         L"Remove objects: 5.5,5.5\n1 found, 1 removed, 2 total"},
        {"crossing", L"C\n8,-1\n25,25\n\n", RTNORM, {e1, e2}, L"2 found"},
        {"an erased entity's name selects nothing",
         L"(handent \"" + handleText(e4) + L"\")\n\n",
         RTERROR,
         {},
         L"Select objects: (handent"},
        {"a wrong answer is said", L"zzz\n\n", RTERROR, {}, L"*Invalid selection*"},
        {"Escape", L"L\n^C\n", RTCAN, {}, L"*Cancel*"},
        {"one answer that finds something ends a single selection",
         L"zzz\nL\n",
         RTNORM,
         {e3},
         L"Select objects: L\n1 found\n",
         L":S"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ads_name ss = {0, 0};
        int rc = 0;
        acedHostRegisterCommand(L"S",
                                [&] { rc = acedSSGet(row.mode, nullptr, nullptr, nullptr, ss); });
        const std::wstring out = editRun(L"S\n" + row.answers);
        EXPECT_EQ(rc, row.rc);
        // Only a successful call leaves a set to read and free; for the other rows the expected
        // list is not looked at.
        if (rc == RTNORM) {
            EXPECT_EQ(members(ss), row.expected);
            acedSSFree(ss);
        }
        EXPECT_NE(out.find(row.shown), std::wstring::npos) << out;
    }
}

TEST_F(EditSelection, SetCalls_MembershipAddDelete) {
    ads_name ss, one, none = {0, 0};
    ASSERT_EQ(acedSSGet(L"L", nullptr, nullptr, nullptr, ss), RTNORM);
    EXPECT_EQ(Acad::eOk, acdbGetAdsName(one, e1));
    EXPECT_EQ(acedSSMemb(one, ss), RTERROR);
    ads_name result;
    EXPECT_EQ(acedSSAdd(one, ss, result), RTNORM);
    EXPECT_EQ(acedSSMemb(one, ss), RTNORM);
    // acedSSAdd changes the given set itself and appends at the end, so e1 follows e3.
    EXPECT_EQ(members(ss), (std::vector<AcDbObjectId>{e3, e1}));
    EXPECT_EQ(acedSSDel(one, ss), RTNORM);
    // Removing an entity that is no longer a member is an error and not a silent success.
    EXPECT_EQ(acedSSDel(one, ss), RTERROR);
    Adesk::Int32 n = -1;
    ads_name bogus = {12345, 0x5353};
    EXPECT_EQ(acedSSLength(bogus, &n), RTERROR);
    // The count is left untouched when the set name is not valid.
    EXPECT_EQ(n, -1);
    ads_name e;
    // Only e3 is left after the delete, so 0 is the one valid index.
    EXPECT_EQ(acedSSName(ss, 1, e), RTERROR) << "index past the end";
    EXPECT_EQ(acedSSName(ss, -1, e), RTERROR);
    EXPECT_EQ(acedSSMemb(none, ss), RTERROR);
    ads_name stray = {0x1234, 0};
    EXPECT_EQ(acedSSAdd(stray, ss, result), RTERROR) << "a name the drawing does not hold";
    acedSSFree(ss);
}

TEST_F(EditSelection, PickFirst_KeysTheDrawingDoesNotHoldAreLeftOut) {
    // The first key belongs to no object in the drawing; the read below still succeeds and returns
    // just the valid one.
    acedHostSetPickFirst({0x1234, static_cast<Adesk::LongPtr>(e1.asOldId())});
    AcDbObjectIdArray ids;
    ASSERT_EQ(acedGetCurrentSelectionSet(ids), Acad::eOk);
    ASSERT_EQ(ids.length(), 1);
    EXPECT_EQ(ids[0], e1);
}

TEST_F(EditSelection, EntSel_PicksOrSaysNothing) {
    struct Row {
        const char* name;
        std::wstring answer;
        int rc;
        AcDbObjectId id;
    };
    const Row rows[] = {
        {"a point on the segment", L"5,0\n", RTNORM, e1},
        {"within the pick box", L"5,0.002\n", RTNORM, e1},
        {"the topmost of two", L"5.5,5.5\n", RTNORM, e3},
        {"a miss", L"100,100\n", RTERROR, AcDbObjectId()},
        {"an entity name", L"(handent \"" + handleText(e2) + L"\")\n", RTNORM, e2},
        {"Escape", L"^C\n", RTCAN, AcDbObjectId()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ads_name picked = {0, 0};
        ads_point pt;
        int rc = 0;
        acedHostRegisterCommand(L"E", [&] { rc = acedEntSel(L"\nPick: ", picked, pt); });
        editRun(L"E\n" + row.answer);
        EXPECT_EQ(rc, row.rc);
        AcDbObjectId id;
        // The id column counts only for a successful pick; a miss and an Escape are told apart by
        // RTERROR and RTCAN.
        if (rc == RTNORM) {
            ASSERT_EQ(acdbGetObjectId(id, picked), Acad::eOk);
            EXPECT_EQ(id, row.id);
        }
    }
}

TEST_F(EditSelection, PickFirst_SurvivesOnlyIntoAUsePickSetCommand) {
    struct Row {
        const char* name;
        Adesk::Int32 flags;
        size_t seen;
    };
    const Row rows[] = {
        {"with the use-pick-set flag", ACRX_CMD_MODAL | ACRX_CMD_USEPICKSET, 1},
        {"without it", ACRX_CMD_MODAL, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The 99 separates a read that failed from one that succeeded with no entities, which is
        // the result expected without the flag.
        size_t seen = 99;
        acedHostRegisterCommand(
            L"PF",
            [&] {
                AcDbObjectIdArray ids;
                if (acedGetCurrentSelectionSet(ids) == Acad::eOk) seen = ids.length();
            },
            row.flags);
        // The script fills the pick-first set with e2 before PF starts, so what the body sees
        // depends only on the flag it was registered with.
        editRun(L"(sssetfirst nil (handent \"" + handleText(e2) + L"\"))\nPF\n");
        EXPECT_EQ(seen, row.seen);
        EXPECT_TRUE(acedHostPickFirst().empty()) << "gone after a command without redraw";
    }
}

TEST_F(EditSelection, PickFirst_FromASetAndBack) {
    const std::wstring out = editRun(L"(sssetfirst nil (ssget \"X\"))\n");
    EXPECT_NE(out.find(L"T\n"), std::wstring::npos) << out;
    resbuf* pset = nullptr;
    ASSERT_EQ(acedSSGetFirst(nullptr, &pset), RTNORM);
    ASSERT_NE(pset, nullptr);
    EXPECT_EQ(pset->restype, RTPICKS);
    EXPECT_EQ(members(pset->resval.rlname), (std::vector<AcDbObjectId>{e1, e2, e3}));
    // The selection set inside the buffer is freed separately, and before the buffer, because the
    // buffer holds its name.
    acedSSFree(pset->resval.rlname);
    acutRelRb(pset);
    EXPECT_EQ(acedSSSetFirst(nullptr, nullptr), RTNORM);
    AcDbObjectIdArray ids;
    // The array starts with one id to show that the call replaces its contents and does not append
    // to them.
    ids.append(e1);
    EXPECT_EQ(acedGetCurrentSelectionSet(ids), Acad::eOk);
    EXPECT_EQ(ids.length(), 0) << "an empty pick-first set is still a success";
}

TEST_F(EditSelection, Zoom_RecordsTheViewThatPicksAreMeasuredIn) {
    editRun(L"_zoom 100,50 300,150\n");
    EXPECT_EQ(acedHostView().lowerLeft, AcGePoint3d(100, 50, 0));
    EXPECT_EQ(acedHostView().upperRight, AcGePoint3d(300, 150, 0));
    EXPECT_DOUBLE_EQ(acedHostViewUnitSize(), 0.2);
    // Both corners have x 1, so the window has no width; the view set by the first zoom stays in
    // force.
    const std::wstring out = editRun(L"ZOOM W 1,1 1,5\n");
    EXPECT_NE(out.find(L"*Invalid*"), std::wstring::npos) << out;
    EXPECT_EQ(acedHostView().lowerLeft, AcGePoint3d(100, 50, 0)) << "a flat window is refused";
}

TEST(EditServices, PaletteColoursAndStatusNames) {
    struct Colour {
        int index;
        int r, g, b;
    };
    // Indices outside the palette, here -1 and 256, give black and not an error.
    const Colour colours[] = {
        {1, 255, 0, 0}, {5, 0, 0, 255}, {7, 255, 255, 255}, {-1, 0, 0, 0}, {256, 0, 0, 0}};
    for (const Colour& c : colours) {
        SCOPED_TRACE(c.index);
        const unsigned long rgb = acedGetRGB(c.index);
        EXPECT_EQ(GetRValue(rgb), c.r);
        EXPECT_EQ(GetGValue(rgb), c.g);
        EXPECT_EQ(GetBValue(rgb), c.b);
    }
    EXPECT_STREQ(acadErrorStatusText(Acad::eOk), L"eOk");
    EXPECT_STREQ(acadErrorStatusText(Acad::eInvalidIndex), L"eInvalidIndex");
    // A status without a name still gives a text, with the number in it.
    EXPECT_STREQ(acadErrorStatusText(static_cast<Acad::ErrorStatus>(98765)),
                 L"Unknown error status 98765");
}

}  // namespace
