// Helpers of the sign-post tests.
#include "PostTestSupport.h"

#include "BlockLoader.h"
#include "DocSettings.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcLamp.h"
#include "TrfcTable.h"

// Prepares a drawing with fixed post measures and offers helpers to place posts, record what they
// draw and locate items in their filed records. The base fixture is set up first, then the
// settings are written, and the first failed document setting ends the setup. The record helpers
// build on one another: the position of a post's own version word is computed from that of the
// scalable part.
void PostTest::SetUp() {
    SignsTest::SetUp();
    // The shipped measures, with a right angle as the default bend for round numbers: at
    // 1 : 1000 the base circle has the radius 1, AB is at least 5 long and CD at least 3.
    ASSERT_EQ(Acad::eOk, setDocReal(DOC_BASEPOINTD, 0.002));
    ASSERT_EQ(Acad::eOk, setDocReal(DOC_POST_ALPHA0, kPi / 2));
    ASSERT_EQ(Acad::eOk, setDocReal(DOC_POST_MIN_AB, 0.005));
    ASSERT_EQ(Acad::eOk, setDocReal(DOC_POST_MIN_CD, 0.003));
    ASSERT_EQ(Acad::eOk, setDocReal(DOC_ANNO_MIN_DIST, 0.02));
    ASSERT_EQ(Acad::eOk, setDocReal(DOC_ANNO_HEIGHT, 0.0025));
    ASSERT_EQ(Acad::eOk, setDocInt(DOC_POST_DEFAULT_TYPE, 0));
    ASSERT_EQ(Acad::eOk, setDocString(DOC_POST_DEFAULT_DWG, L"Oszlopok\\Jelz\u0151oszlop.dwg"));
    ASSERT_EQ(Acad::eOk, setDocString(DOC_POST_ALIEN_DWG, L"Oszlopok\\Idegen oszlop.dwg"));
    ASSERT_EQ(Acad::eOk, setDocInt(DOC_ANNO_COLOR, 256));
    ASSERT_EQ(Acad::eOk, setDocInt(DOC_ANNO_LINE_COLOR, 256));
    ASSERT_EQ(Acad::eOk, setDocInt(DOC_ANNO_LINE_WEIGHT, -1));
    ASSERT_EQ(Acad::eOk, setDocString(DOC_ANNO_TYPE, L"Standard"));
    ASSERT_EQ(Acad::eOk, setDocString(DOC_ANNO_LINE_TYPE, L"ByLayer"));
    setSetting(APP_POSTS_BASE_PATH, libraryFolder(L"Oszlopt\u00e1r").c_str());
}

// The document's scale goes first; if that fails, the assertion returns with the post unchanged.
void PostTest::switchScale(TrfcPost& post, int scale) {
    ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, scale));
    post.setScale(scale);
}

// The points are set in the order A, B, D, and the annotation point is reset once they and the
// text are in place.
std::unique_ptr<TrfcPost> PostTest::placed(const AcGePoint3d& a, const AcGePoint3d& b,
                                           const AcGePoint3d& d, const wchar_t* text) {
    auto post = std::make_unique<TrfcPost>();
    post->setInsertionPoint(a);
    post->setRotationPoint(b);
    post->setTablesPoint(d, true);
    post->setAnnotationText(text);
    post->resetAnnotationPoint();
    return post;
}

TrfcBlock* PostTest::table(const wchar_t* file) {
    return new TrfcTable(libraryBlock(L"T\u00e1blat\u00e1r", file));
}

TrfcBlock* PostTest::lamp() {
    return new TrfcLamp(
        libraryBlock(L"L\u00e1mpat\u00e1r", L"L\u00e1mp\u00e1k\\S\u00e1rga villog\u00f3.dwg"));
}

S_BLOCK_DESCRIPTOR PostTest::defaultPost() {
    return libraryBlock(L"Oszlopt\u00e1r", L"Oszlopok\\Jelz\u0151oszlop.dwg");
}

AcDbObjectId PostTest::append(std::unique_ptr<TrfcPost> post) {
    return appendEntity(post.release());
}

// Rows are added to the end of the list without clearing it, so calls for several parts build one
// expected sequence. Text is copied for text records alone; other rows keep the default.
void drawnBy(AcDbEntity* part, std::vector<AcGiExpected>& out, bool dragging) {
    AcGiRecordingWorldDraw wd;
    wd.setDragging(dragging);
    part->worldDraw(&wd);
    for (const AcGiRecord& r : wd.records()) {
        AcGiExpected e;
        e.kind = r.kind;
        e.points = r.points;
        if (r.kind == AcGiRecord::kText) e.text = r.text;
        out.push_back(e);
    }
}

// A fresh object has no snapshots, so its record ends with the version and the count. With 12
// items filed, the version is at index 10.
size_t scalableVersionAt() {
    TrfcScalable bare;
    return filedItems(&bare).size() - 2;
}

// The 2 skips the version and the count, and the 1 is each snapshot's scale. From version index
// 10, two snapshots of 7 items give 10 + 2 + 2 * 8 = 28.
size_t ownVersionAt(size_t snapshots, size_t snapshotItems) {
    return scalableVersionAt() + 2 + snapshots * (1 + snapshotItems);
}

// Works on its own copy, so one good record can serve many changes. For 5 items and position 2, no
// value leaves 2 items, a value leaves 5, and a value with the cut leaves 3. The position must lie
// inside the record.
std::vector<AcDbFilerItem> RecordChange::applied(std::vector<AcDbFilerItem> items) const {
    if (!value) {
        items.resize(at);
        return items;
    }
    items[at] = *value;
    if (cut) items.resize(at + 1);
    return items;
}

AcGiExpected segment(const AcGePoint3d& a, const AcGePoint3d& b) {
    AcGiExpected e;
    e.kind = AcGiRecord::kPolyline;
    e.points = {a, b};
    return e;
}
