// MVIMP from a host script on the exchange databases of make_import_fixtures.py: the road-surface
// objects of a good database, each bad database with its message and nothing of it half done,
// and the report dialog that lists the missing blocks with the objects they belong to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "AcEdHost.h"
#include "CommandTestSupport.h"
#include "DialogDriver.h"
#include "LegacyCrossWalks.h"
#include "TrfcBlockEnt.h"
#include "TrfcCrossWalk.h"
#include "arx.h"

namespace {
// Turns a Unix path into one on Wine's Z: drive, which stands for the root folder: "/a/b" and
// "surface" give "Z:\a\b\surface.mdb". The cast through unsigned char keeps a byte above 0x7F from
// being sign-extended. Bytes are widened one by one, not decoded as UTF-8.
std::wstring fixturePath(const wchar_t* name) {
    std::wstring path = L"Z:";
    for (const char* c = MV_SURFACE_FIXTURES; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return path + L"\\" + name + L".mdb";
}

// Whole drawing, the path typed, objects overwritten, settings kept.
std::wstring importScript(const wchar_t* fixture) {
    return L"MVIMP\n\nB\n" + fixturePath(fixture) + L"\nI\nN\n";
}

class ImportSurfaceCommandsTest : public ModuleCommandTest {
protected:
    // The rows of the import's report window: each missing block with the handle of the
    // marking that uses it.
    void expectMissingBlocksNamed(const std::vector<std::wstring>& paths) {
        // The report is looked up by its title among this thread's windows. It must still be open
        // after the command has returned, which it is only while it has rows to show.
        HWND dialog = threadWindowTitled(L"Morvane - Import \u00e1llapota");
        ASSERT_NE(dialog, nullptr) << "rows keep the report open";
        HWND list = GetDlgItem(dialog, 306);
        std::map<std::wstring, std::wstring> pathOfHandle;
        for (const AcDbObjectId& id : entities()) {
            TrfcBlockEnt* m = nullptr;
            // Opening through a TrfcBlockEnt pointer fails for objects of other classes, so the
            // map holds the markings alone.
            if (acdbOpenObject(m, id, AcDb::kForRead) != Acad::eOk) continue;
            wchar_t handle[24] = {};
            id.handle().getIntoAsciiBuffer(handle, 24);
            pathOfHandle[handle] = m->descriptor().libraryPath.GetString();
            m->close();
        }
        // The other rows are those of the crossings' own problems.
        std::vector<std::wstring> missing;
        for (int row = 0; row < ListView_GetItemCount(list); ++row) {
            wchar_t kind[256] = {}, text[256] = {}, handle[24] = {};
            ListView_GetItemText(list, row, 1, kind, 256);
            ListView_GetItemText(list, row, 2, text, 256);
            ListView_GetItemText(list, row, 3, handle, 24);
            // Column 2 tells the kinds of problem apart. For a missing block, column 1 holds the
            // block's path and column 3 the handle of the object that uses it.
            if (wcscmp(text, L"Blokk defin\u00edci\u00f3 nem tal\u00e1lhat\u00f3") != 0) continue;
            missing.push_back(kind);
            EXPECT_TRUE(pathOfHandle.count(handle)) << "row " << row << " names a marking";
        }
        // Compares order and number as well as the paths: a block reported twice or an additional
        // missing block fails here.
        EXPECT_EQ(missing, paths);
    }
    // The classes of model space's entities by name, erased ones left out.
    std::map<std::wstring, int> kinds() {
        std::map<std::wstring, int> out;
        for (const AcDbObjectId& id : entities()) {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) continue;
            // isA() gives the object's actual class, so a derived entity is counted under its own
            // name and not under its base.
            ++out[e->isA()->name()];
            e->close();
        }
        return out;
    }
};
}  // namespace

TEST_F(ImportSurfaceCommandsTest, MVIMP_BadDatabasesSayWhatIsWrongAndLeaveNothingHalfDone) {
    struct Row {
        const wchar_t* fixture;
        const wchar_t* said;  // a text of the transcript; empty: none expected
        std::map<std::wstring, int> kinds;
    };
    // Each row gives a text the command must print and the exact set of objects it may leave. With
    // missing_tables nothing at all may be created. With leaving_path the message appears, yet its
    // three markings are still made.
    const Row rows[] = {
        {L"missing_tables", L"BLOKK t\u00e1bl\u00e1ja hi\u00e1nyzik", {}},
        {L"nulls", L"", {{L"TrfcBlockEnt", 1}, {L"TrfcCrossWalk", 1}, {L"AcDbPolyline", 1}}},
        {L"too_many_corners", L"", {{L"TrfcCrossWalk", 1}}},
        {L"leaving_path",
         L"Blokk defin\u00edci\u00f3 nem tal\u00e1lhat\u00f3: ",
         {{L"TrfcBlockEnt", 3}}},
        {L"no_current_scale", L"", {{L"TrfcCrossWalk", 1}}},
        {L"older_types",
         L"",
         {{L"AcDbPolyline", 6}, {L"AcDbHatch", 2}, {L"AcDbBlockReference", 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::wstring(row.fixture));
        // The rows share one drawing, so what the previous import left is erased first. Otherwise
        // its objects would be counted again, or be found by handle and overwritten.
        for (const AcDbObjectId& id : entities()) {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForWrite) != Acad::eOk) continue;
            (void)e->erase();
            e->close();
        }
        const std::wstring out = run(importScript(row.fixture));
        if (*row.said) {
            EXPECT_NE(out.find(row.said), std::wstring::npos) << out;
        } else {
            // Where no message is expected, the import must at least not have ended in a database
            // error.
            EXPECT_EQ(out.find(L"Database error"), std::wstring::npos) << out;
        }
        // Comparing whole maps also catches a class that should not be there, not just wrong
        // counts.
        EXPECT_EQ(kinds(), row.kinds) << out;
    }
}

namespace {
// Values that would round to zero are made exactly zero first. Otherwise -0.00003 would print as
// "-0.0000" and differ from the "0.0000" of the other pass.
CString fixed(double v) {
    CString text;
    text.Format(L"%.4f", std::abs(v) < 5e-5 ? 0.0 : v);
    return text;
}
CString pointText(const AcGePoint3d& p) { return fixed(p.x) + L"," + fixed(p.y); }

// What the round trip must keep of each road-surface object, as comparable text.
std::vector<CString> surfaceSummary(const std::vector<AcDbObjectId>& ids) {
    std::vector<CString> out;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* e = nullptr;
        // Opened for write because laying out a crossing's stripes below changes the object.
        if (acdbOpenObject(e, id, AcDb::kForWrite) != Acad::eOk) continue;
        CString line;
        if (auto* m = TrfcBlockEnt::cast(e)) {
            line.Format(L"marking %s %s %s h%s t%d id%u", m->descriptor().libraryPath.GetString(),
                        pointText(m->position()).GetString(), fixed(m->rotation()).GetString(),
                        fixed(m->height()).GetString(), static_cast<int>(m->type()),
                        m->externalId());
            for (const auto& [name, value] : m->userParams()) line += L" " + name + L"=" + value;
        } else if (auto* c = TrfcCrossWalk::cast(e)) {
            // The corners are not stored with the crossing, so they are computed before they are
            // read.
            c->computeStripes();
            line.Format(
                L"crossing %s %s %s w%s %s s%u c%d id%u", pointText(c->startPoint()).GetString(),
                pointText(c->endPoint()).GetString(), pointText(c->anglePoint()).GetString(),
                fixed(c->crossingWidth()).GetString(), pointText(c->placePoint()).GetString(),
                c->state(), c->onCyclePath() ? 1 : 0, c->externalId());
            for (int i = 0; i < c->stripeCorners().length(); ++i)
                line += L" " + pointText(c->stripeCorners()[i]);
        } else {
            // Older crossings are plain polylines, hatches and block references, recognised by
            // their extended data alone. An entity without it leaves the line empty and is dropped
            // below.
            CWData data;
            if (readCrossWalkXData(e, data)) {
                line.Format(L"older %s t%d %s a%s b%s c%s id%d", e->isA()->name(), data.m_type,
                            pointText(data.m_basePoint).GetString(),
                            fixed(data.m_length).GetString(), fixed(data.m_width).GetString(),
                            fixed(data.m_rotation).GetString(), data.m_externalId);
                if (auto* p = AcDbPolyline::cast(e))
                    for (unsigned i = 0; i < p->numVerts(); ++i) {
                        AcGePoint3d v;
                        if (p->getPointAt(i, v) == Acad::eOk) line += L" " + pointText(v);
                    }
            }
        }
        e->close();
        if (!line.IsEmpty()) out.push_back(line);
    }
    // Re-imported objects may come in another order, so the lines are sorted and can be compared
    // by position. Handles are left out of them because new objects get new ones.
    std::sort(out.begin(), out.end(),
              [](const CString& a, const CString& b) { return wcscmp(a, b) < 0; });
    return out;
}
}  // namespace

TEST_F(ImportSurfaceCommandsTest, MVIMP_ThenMVEXP_ThenMVIMP_GivesTheSameMarkingsAndCrossings) {
    std::wstring out = run(importScript(L"surface"));
    ASSERT_EQ(out.find(L"Database error"), std::wstring::npos) << out;
    std::vector<CString> first = surfaceSummary(entities());
    // Four markings, four crossings and the ten entities of the older crossings: six outlines, two
    // hatches and two symbols.
    ASSERT_EQ(first.size(), 4u + 4u + 10u) << out;
    expectMissingBlocksNamed(
        {L"Jelek\\Nincs, \"ilyen\".dwg", L"..\\Szimb\u00f3lumok\\TrfcBlockSelect.dwg"});
    // The export writes no older crossings (it leaves the ZEBRA tables alone): only markings
    // and crossings come back.
    first.erase(std::remove_if(first.begin(), first.end(),
                               [](const CString& line) { return line.Find(L"older") == 0; }),
                first.end());

    // Beside the fixtures, under a name without blanks, as the typed path wants.
    const std::wstring exported = fixturePath(L"round_trip");
    // Files of an earlier test run are removed, so the export meets no existing target. The
    // workbook's name comes from swapping the last three characters: round_trip.mdb becomes
    // round_trip.xls.
    DeleteFileW(exported.c_str());
    DeleteFileW((exported.substr(0, exported.size() - 3) + L"xls").c_str());
    out = run(L"MVEXP\n\nB\n" + exported + L"\nN\n");
    ASSERT_EQ(out.find(L"Database error"), std::wstring::npos) << out;
    // With the originals erased, what the second summary finds can only come from the exported
    // database.
    for (const AcDbObjectId& id : entities()) {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForWrite) != Acad::eOk) continue;
        (void)e->erase();
        e->close();
    }
    out = run(L"MVIMP\n\nB\n" + exported + L"\nI\nN\n");
    ASSERT_EQ(out.find(L"Database error"), std::wstring::npos) << out;
    const std::vector<CString> second = surfaceSummary(entities());
    // Has to stop the test on a mismatch, since the loop below indexes both lists by the size of
    // the first.
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_STREQ(second[i], first[i]);
}
