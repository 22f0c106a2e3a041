// Sizes that follow the annotation scale after the host opens a drawing while another drawing is
// current: they are the opened drawing's, whether automatic scaling is on or off, and the flag
// still decides whether the layouts switch to the drawing's current annotation scale.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AcEdHost.h"
#include "AcGiRecordingWorldDraw.h"
#include "ClassTable.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "HostExtensions.h"
#include "PairTestSupport.h"
#include "SettingsKeys.h"

namespace {
// What the posts and pairs of the host's current drawing show, taken by a host command in the
// middle of the script.
struct Shown {
    int drawingScale = 0;
    std::vector<int> scales;
    std::vector<double> baseSizes, annoHeights;
    // B of a post, C of a pair: both move with the scale.
    std::vector<AcGePoint3d> layouts;
    // The post as drawn: how far from A its leader starts, and its annotation text's height.
    double leaderGap = 0.0;
    double textHeight = 0.0;
};

Shown& shown() {
    static Shown s;
    return s;
}

const wchar_t kPostText[] = L"F\u0151 utca 1";

void drawPost(const TrfcPost& post, Shown& out) {
    AcGiRecordingWorldDraw draw;
    draw.drawTopLevel(const_cast<TrfcPost*>(&post));
    for (const AcGiRecord& r : draw.records()) {
        if (r.kind == AcGiRecord::kPolyline && r.points.size() == 2 &&
            r.points[1].isEqualTo(post.ptB()))
            out.leaderGap = r.points[0].distanceTo(post.ptA());
        if (r.kind == AcGiRecord::kText && r.text == kPostText) out.textHeight = r.height;
    }
}

void takeShown() {
    Shown s;
    AcDbDatabase* current = acdbHostApplicationServices()->workingDatabase();
    s.drawingScale = getDocInt(DOC_CURRENT_SCALE);
    (void)forEachModelSpaceEntity(current, AcDb::kForRead, [&s](AcDbEntity* e) {
        if (const TrfcPost* post = TrfcPost::cast(e)) {
            s.scales.push_back(post->currentScale());
            s.baseSizes.push_back(post->baseSize());
            s.annoHeights.push_back(post->annoHeight());
            s.layouts.push_back(post->ptB());
            drawPost(*post, s);
        } else if (const TrfcPostPair* pair = TrfcPostPair::cast(e)) {
            s.scales.push_back(pair->currentScale());
            s.baseSizes.push_back(pair->baseSize());
            s.annoHeights.push_back(pair->annoHeight());
            s.layouts.push_back(pair->ptC());
        }
    });
    shown() = s;
}

std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c);
    return out;
}

class OpenedDrawingSizesTest : public PairTest {
protected:
    void SetUp() override {
        PairTest::SetUp();
        static bool registered = false;
        if (!registered) registerHostCommand(L"TSTSHOWN", takeShown);
        registered = true;
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        acedHostSetOutputSink([](const std::string&) {});

        // One post with a table and a text, one portal; saved at 1 : 1000, then switched to
        // 1 : 500 and saved again, then with the annotation scale back at 1 : 1000 as automatic
        // scaling off leaves it: the layouts and DOC_CURRENT_SCALE of 1 : 500.
        makeCurrent(L"1:1");
        auto post =
            placed(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 8, 0), AcGePoint3d(4, 12, 0), kPostText);
        ASSERT_EQ(Acad::eOk, post->tableChain().appendBlockUpward(table()));
        post->setInputStep(kTrfcPostStepPlaced);
        m_ids.push_back(append(std::move(post)));
        m_ids.push_back(
            appendPair(placedPair(AcGePoint3d(20, 0, 0), AcGePoint3d(30, 0, 0),
                                  AcGePoint3d(25, 5, 0), kTrfcPairPortal, L"K1", L"K2")));
        save(L"at1000.dwg", &m_layouts1000);
        ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, 500));
        for (AcDbObjectId id : m_ids) {
            AcDbEntity* e = nullptr;
            ASSERT_EQ(Acad::eOk, acdbOpenObject(e, id, AcDb::kForWrite));
            TrfcScalable::cast(e)->setScale(500);
            e->close();
        }
        makeCurrent(L"2:1");
        save(L"at500.dwg", &m_layouts500);
        makeCurrent(L"1:1");
        save(L"mixed.dwg", nullptr);
    }
    void TearDown() override {
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        PairTest::TearDown();
    }

    void makeCurrent(const wchar_t* name) {
        AcDbObjectContextCollection* scales =
            db->objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
        std::unique_ptr<AcDbObjectContext> scale(scales->getContext(name));
        ASSERT_TRUE(scale);
        ASSERT_EQ(Acad::eOk, scales->setCurrentContext(scale.get()));
    }
    void save(const wchar_t* name, std::vector<AcGePoint3d>* layouts) {
        ASSERT_EQ(Acad::eOk, db->saveAs(folder.file(name).c_str()));
        if (layouts == nullptr) return;
        for (AcDbObjectId id : m_ids) {
            AcDbEntity* e = nullptr;
            ASSERT_EQ(Acad::eOk, acdbOpenObject(e, id, AcDb::kForRead));
            if (const TrfcPost* post = TrfcPost::cast(e)) layouts->push_back(post->ptB());
            if (const TrfcPostPair* pair = TrfcPostPair::cast(e)) layouts->push_back(pair->ptC());
            e->close();
        }
    }

    // The host as arxhost.exe runs it with the module, the drawing saved as passed.dwg at the
    // end; the test's own classes step aside while the module's are registered. The status.
    int runScript(const std::string& script) {
        const std::wstring scriptFile = folder.file(L"open.scr");
        EXPECT_TRUE(writeBytes(scriptFile, script + "QUIT\n"));
        shown() = Shown();
        unregisterCustomClasses();
        const int status = runHost({L"/ld", programFolder() + L"Morvane.arx", L"/s", scriptFile,
                                    L"/o", folder.file(L"passed.dwg")});
        registerCustomClasses();
        acdbHostApplicationServices()->setWorkingDatabase(db);
        return status;
    }
    std::string open(const wchar_t* name) {
        return "OPEN\n\"" + narrow(folder.file(name)) + "\"\n";
    }

    // The records of the posts and pairs of a saved drawing, in model-space order.
    std::vector<std::vector<AcDbFilerItem>> recordsOf(const wchar_t* name) {
        std::vector<std::vector<AcDbFilerItem>> records;
        AcDbDatabase saved(false, true);
        EXPECT_EQ(Acad::eOk, saved.readDwgFile(folder.file(name).c_str()));
        acdbHostApplicationServices()->setWorkingDatabase(&saved);
        (void)forEachModelSpaceEntity(&saved, AcDb::kForRead, [&records](AcDbEntity* e) {
            if (TrfcScalable::cast(e) != nullptr) records.push_back(filedItems(e));
        });
        acdbHostApplicationServices()->setWorkingDatabase(db);
        return records;
    }

    std::vector<AcDbObjectId> m_ids;
    std::vector<AcGePoint3d> m_layouts1000, m_layouts500;
};
}  // namespace

TEST_F(OpenedDrawingSizesTest, SizesAreTheOpenedDrawingsWhateverTheAutomaticScaling) {
    struct Row {
        const char* name;
        const wchar_t* first;
        const wchar_t* second;
        bool automatic;
        // The scale whose sizes and layouts the second drawing shows.
        int scale;
    };
    const Row rows[] = {
        {"off: 1 : 500 current, 1 : 1000 opened", L"at500.dwg", L"at1000.dwg", false, 1000},
        {"off: 1 : 1000 current, 1 : 500 opened", L"at1000.dwg", L"at500.dwg", false, 500},
        // Off, the drawing keeps its stored scale and layouts though its annotation scale is
        // 1 : 1000; its sizes are those of its own stored scale, not the previous drawing's.
        {"off: annotation scale not applied", L"at1000.dwg", L"mixed.dwg", false, 500},
        {"on: 1 : 500 current, 1 : 1000 opened", L"at500.dwg", L"at1000.dwg", true, 1000},
        {"on: annotation scale applied", L"at500.dwg", L"mixed.dwg", true, 1000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string script = open(row.first) + (row.automatic ? "" : "MVSCALEOFF\n") +
                                   open(row.second) + "TSTSHOWN\n";
        EXPECT_EQ(runScript(script), 0);
        const Shown& s = shown();
        const double n = row.scale;
        EXPECT_EQ(s.drawingScale, row.scale);
        EXPECT_EQ(s.scales, std::vector<int>(2, row.scale));
        ASSERT_EQ(s.baseSizes.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "post" : "pair");
            EXPECT_NEAR(s.baseSizes[i], 0.002 * n, 1e-9);
            EXPECT_NEAR(s.annoHeights[i], 0.0025 * n, 1e-9);
            const std::vector<AcGePoint3d>& saved =
                row.scale == 1000 ? m_layouts1000 : m_layouts500;
            EXPECT_TRUE(pointNear(saved[i], s.layouts[i]));
        }
        EXPECT_NEAR(s.leaderGap, 0.001 * n, 1e-9) << "the base circle as drawn";
        EXPECT_NEAR(s.textHeight, 0.0025 * n, 1e-9) << "the annotation text as drawn";
        if (row.automatic) continue;
        const auto before = recordsOf(row.second), after = recordsOf(L"passed.dwg");
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(compareItems(before[i], after[i], kIdsByHandle), "")
                << "nothing filed changes";
    }
}
