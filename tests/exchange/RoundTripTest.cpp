// The round trip: a drawing of every kind of object at two annotation scales exported by MVEXP
// and imported by MVIMP into an empty drawing gives the same objects, record item by record
// item (object ids aside, reals to the six decimals of the database).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "AcEdCommandLine.h"
#include "AcEdInput.h"
#include "AppUtils.h"
#include "AttributeList.h"
#include "CKerblinesARXApp.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "PairTestSupport.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "SurfaceTestSupport.h"
#include "TrfcBlockEnt.h"
#include "TrfcCrossWalk.h"
#include "TrfcLamp.h"

namespace {
constexpr double kSixDecimals = 2e-6;

class RoundTripTest : public PairTest {
protected:
    void SetUp() override {
        PairTest::SetUp();
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        setSetting(APP_BLOCK_BASE_PATH, libraryFolder(L"Burkolati jelek").c_str());
        setSetting(APP_TABLES_BASE_PATH, libraryFolder(L"T\u00e1blat\u00e1r").c_str());
        setSetting(APP_LAMPS_BASE_PATH, libraryFolder(L"L\u00e1mpat\u00e1r").c_str());
    }
    void TearDown() override {
        if (m_imported) {
            acdbHostApplicationServices()->setWorkingDatabase(db);
            delete m_imported;
        }
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        PairTest::TearDown();
    }
    // A command's handler with its answers; the transcript.
    std::wstring command(void (*handler)(), std::vector<std::wstring> answers) {
        acedHostClearTranscript();
        AcEdItemInput input(std::move(answers));
        AcEdInputScope scope(input);
        CAcModuleResourceOverride resources;
        handler();
        return acedHostTranscript();
    }

    // Posts with tables (one complementary, with texts and parameters), lamp chains and an
    // annotation; pairs of each type, one without its first post; a road marking; crossings.
    void everyKind() {
        auto post =
            placed(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 5, 0), AcGePoint3d(3, 8, 0), L"K-1 'a'");
        post->setPostBlock(defaultPost());
        post->setState(kTrfcPostPlanned);
        post->postData().length = 3.5;
        post->postData().material = L"Alum\u00ednium";
        post->setExternalId(3000000000u);
        post->setFollowRotation(false);
        post->setInputStep(kTrfcPostStepPlaced);  // as MVO appends it
        TrfcBlock* town = table(
            L"T\u00e1j\u00e9koztat\u00f3 t\u00e1bl\u00e1k\\J04 Helys\u00e9gn\u00e9v "
            L"t\u00e1bla.dwg");
        town->setAttributeText(0, L"Kisv\u00e1rda 'x'");
        town->setUserParam(L"Ir\u00e1ny", L"Balra");
        EXPECT_EQ(Acad::eOk, post->tableChain().appendBlockUpward(town));
        EXPECT_EQ(Acad::eOk,
                  post->tableChain().appendBlockUpward(table(
                      L"Kieg\u00e9sz\u00edt\u0151 t\u00e1bl\u00e1k\\K01 T\u00e1vols\u00e1g.dwg")));
        for (const AcGePoint3d& towards : {AcGePoint3d(1, 0, 0), AcGePoint3d(-1, 0, 0)}) {
            const int chain = post->addLampChain(towards);
            EXPECT_EQ(Acad::eOk, post->lampChainAt(chain)->appendBlockDownward(lamp()));
        }
        switchScale(*post, 500);
        switchScale(*post, 1000);
        PostTest::append(std::move(post));
        const int types[] = {kTrfcPairPortal, kTrfcPairLongReach, kTrfcPairConsole};
        for (int i = 0; i < 3; ++i) {
            const AcGePoint3d a(10, 30.0 * i, 0), b(20, 30.0 * i, 0);
            auto pair = equippedPair(a, b, a + AcGeVector3d(5, 10, 0), types[i]);
            switchPairScale(*pair, 500);
            switchPairScale(*pair, 1000);
            for (int post = 0; post < 2; ++post) {
                pair->postData(post).material = L"ac\u00e9l";
                pair->postData(post).length = 4.0 + post;
            }
            if (i == 1) {
                // An absent post is not exported: the import gives it these.
                pair->setPostMissing(0, true);
                pair->postData(0).material = L"Ismeretlen";
                pair->postData(0).length = 0.0;
                pair->setAnnotationText(0, L"");
            }
            appendPair(std::move(pair));
        }
        auto* marking =
            new TrfcBlockEnt(libraryBlock(L"Burkolati jelek", L"Jelek\\Buszs\u00e1v felirat.dwg"),
                             AcGePoint3d(40, 0, 0), 0.25, 1.0);
        marking->setUserParam(L"Anyag", L"Hideg plasztik");
        marking->setType(kTrfcBlockEntPlanned);
        AcDbBlockTableRecord* ms = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite));
        EXPECT_EQ(Acad::eOk, ms->appendAcDbEntity(marking));
        ms->close();
        marking->close();
        CrossingPlan plan;
        plan.start = AcGePoint3d(60, 0, 0);
        plan.end = AcGePoint3d(66, 0, 0);
        plan.angle = AcGePoint3d(60, 3, 0);
        plan.place = plan.start;
        TrfcCrossWalk* crossing = placeCrossing(plan);
        crossing->setCornerOffset(1, AcGeVector3d(0.25, 0.125, 0));  // a dragged corner
        crossing->computeStripes();
        appendCrossing(db, crossing);
    }

    // What the exchange keeps otherwise than the drawing does, put the exchange's way.
    // The export writes every parameter of a block's folder lists, its default where the block
    // has no value of its own, and the import takes them all as the block's own: the
    // originals are given the same values, so that the records can be compared.
    static void ownDefaults(TrfcBlock* block, const wchar_t* baseKey) {
        if (block == nullptr) return;
        AttributeListCache lists;
        for (const CString& path :
             attributeFilePaths(getSetting(baseKey), block->descriptor().libraryPath))
            for (const auto& [name, fallback] : lists.readAttributeList(path))
                if (block->userParams().count(name) == 0) block->setUserParam(name, fallback);
    }
    static void ownDefaults(TrfcBlockChain* chain) {
        for (int i = 0; chain != nullptr && i < chain->size(); ++i)
            ownDefaults(chain->getAt(i), TrfcLamp::cast(chain->getAt(i)) ? APP_LAMPS_BASE_PATH
                                                                         : APP_TABLES_BASE_PATH);
    }
    void asTheExchangeKeepsThem() {
        for (const AcDbObjectId& id : entitiesOf(db)) {
            AcDbEntity* e = nullptr;
            ASSERT_EQ(Acad::eOk, acdbOpenObject(e, id, AcDb::kForWrite));
            if (auto* post = TrfcPost::cast(e)) {
                // The database holds A and B of the current layout, not its AB vector, which
                // resetting the annotation point left normalised: the import takes B - A.
                post->setRotationPoint(post->ptB());
                ownDefaults(post->postBlock(), APP_POSTS_BASE_PATH);
                ownDefaults(&post->tableChain());
                for (int i = 0; i < post->lampChainCount(); ++i) ownDefaults(post->lampChainAt(i));
            } else if (auto* pair = TrfcPostPair::cast(e)) {
                for (int i = 0; i < 2; ++i)
                    if (pair->missingPost() != i + 1)
                        ownDefaults(pair->postBlock(i), APP_POSTS_BASE_PATH);
                for (int i = 0; i < pair->chainCount(); ++i) ownDefaults(pair->chainAt(i));
            } else if (auto* marking = TrfcBlockEnt::cast(e)) {
                ownDefaults(marking, APP_BLOCK_BASE_PATH);
            }
            e->close();
        }
    }

    // The live entities of a drawing's model space, opened for write in turn.
    static std::vector<AcDbObjectId> entitiesOf(AcDbDatabase* drawing) {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(ms, drawing->modelSpaceId(), AcDb::kForRead));
        std::vector<AcDbObjectId> ids;
        for (const AcDbObjectId& id : ms->entityIds())
            if (!id.isErased()) ids.push_back(id);
        ms->close();
        return ids;
    }

    AcDbDatabase* m_imported = nullptr;
};

// A snapshot of the current scale is never read (switching away stores the layout anew) and
// the export writes none: it is left out of the comparison.
void dropCurrentSnapshot(TrfcScalable& scalable) {
    TrfcScalable::Snapshots kept;
    for (int scale : scalable.snapshotScales()) {
        if (scale == scalable.currentScale()) continue;
        auto copy = std::make_unique<AcDbDeepCloneFiler>();
        copy->setItems(scalable.snapshot(scale)->items());
        kept[scale] = std::move(copy);
    }
    scalable.replaceSnapshots(std::move(kept));
}

// The record of an entity as the filer holds it, its modified flag cleared (the import clears
// it, the export does not read it back).
std::vector<AcDbFilerItem> recordOf(AcDbObjectId id, CString* layer) {
    AcDbEntity* e = nullptr;
    EXPECT_EQ(Acad::eOk, acdbOpenObject(e, id, AcDb::kForWrite));
    if (e == nullptr) return {};
    if (auto* post = TrfcPost::cast(e)) post->setModifiedFlag(false);
    if (auto* pair = TrfcPostPair::cast(e)) pair->setModifiedFlag(false);
    if (auto* block = TrfcBlock::cast(e)) block->setModifiedFlag(false);
    if (auto* crossing = TrfcCrossWalk::cast(e)) crossing->setModifiedFlag(false);
    if (auto* scalable = TrfcScalable::cast(e)) dropCurrentSnapshot(*scalable);
    AcDbDeepCloneFiler filer;
    EXPECT_EQ(Acad::eOk, e->dwgOutFields(&filer));
    *layer = e->layer();
    e->close();
    return filer.items();
}

std::string describe(const AcDbFilerItem& item) {
    std::ostringstream out;
    for (const wchar_t* c = AcDbFilerItem::typeName(item.type); c && *c; ++c)
        out << static_cast<char>(*c);
    out << " " << item.integer << " (" << item.real[0] << ", " << item.real[1] << ", "
        << item.real[2] << ") \"";
    for (wchar_t c : item.text) out << (c < 128 ? static_cast<char>(c) : '?');
    return out.str() + "\"";
}

// What the attributes of a library block show (a multi-line one its lines, which its record
// does not hold); empty for other objects.
std::vector<CString> shownTexts(AcDbObjectId id) {
    std::vector<CString> texts;
    TrfcBlock* block = nullptr;
    if (acdbOpenObject(block, id, AcDb::kForRead) != Acad::eOk) return texts;
    for (int i = 0; i < block->attributeCount(); ++i)
        texts.push_back(trfcAttributeShownText(block->attributeAt(i)));
    block->close();
    return texts;
}

bool sameItem(const AcDbFilerItem& a, const AcDbFilerItem& b) {
    if (a.type != b.type) return false;
    if (a.isId()) return true;  // another drawing's objects
    for (int i = 0; i < 3; ++i)
        if (std::abs(a.real[i] - b.real[i]) > kSixDecimals * std::max(1.0, std::abs(a.real[i])))
            return false;
    return a.integer == b.integer && a.text == b.text && a.bytes == b.bytes;
}
}  // namespace

TEST_F(RoundTripTest, EveryKindAtTwoScales_ExportedAndImportedIntoAnEmptyDrawing_TheSameObjects) {
    everyKind();
    asTheExchangeKeepsThem();
    const std::wstring path = winePath(MV_OUTPUT_DIR "/round_trip.mdb");
    DeleteFileW(path.c_str());
    DeleteFileW(winePath(MV_OUTPUT_DIR "/round_trip.xls").c_str());
    std::wstring out = command(&CKerblinesARXApp::OnTrfcExport, {L"", L"b", path, L"N"});
    ASSERT_EQ(out.find(L"Database error"), std::wstring::npos);

    m_imported = new AcDbDatabase(true, false);
    acdbHostApplicationServices()->setWorkingDatabase(m_imported);
    out = command(&CKerblinesARXApp::OnTrfcImport, {L"", L"B", path, L"I", L"I"});
    ASSERT_EQ(out.find(L"Database error"), std::wstring::npos);
    EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 1000);

    const std::vector<AcDbObjectId> before = entitiesOf(db), after = entitiesOf(m_imported);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "object " << i);
        CString layerBefore, layerAfter;
        acdbHostApplicationServices()->setWorkingDatabase(db);
        const std::vector<AcDbFilerItem> a = recordOf(before[i], &layerBefore);
        acdbHostApplicationServices()->setWorkingDatabase(m_imported);
        const std::vector<AcDbFilerItem> b = recordOf(after[i], &layerAfter);
        EXPECT_EQ(layerAfter, layerBefore);
        EXPECT_EQ(b.size(), a.size());
        for (size_t k = 0; k < std::min(a.size(), b.size()); ++k)
            if (!sameItem(a[k], b[k])) {
                std::ostringstream context;
                for (size_t j = k > 12 ? k - 12 : 0; j <= k; ++j)
                    context << "\n  " << j << ": " << describe(a[j]) << " | " << describe(b[j]);
                ADD_FAILURE() << "item " << k << ": " << describe(a[k]) << " became "
                              << describe(b[k]) << context.str();
                break;
            }
        const std::vector<CString> shownBefore = shownTexts(before[i]);
        const std::vector<CString> shownAfter = shownTexts(after[i]);
        ASSERT_EQ(shownAfter.size(), shownBefore.size());
        for (size_t k = 0; k < shownBefore.size(); ++k)
            EXPECT_STREQ(shownAfter[k], shownBefore[k]) << "attribute " << k;
    }
    // Both drawings saved as they were compared, for round_trip_check.py to compare as files.
    acdbHostApplicationServices()->setWorkingDatabase(db);
    EXPECT_EQ(Acad::eOk, db->saveAs(winePath(MV_OUTPUT_DIR "/original.dwg").c_str()));
    acdbHostApplicationServices()->setWorkingDatabase(m_imported);
    EXPECT_EQ(Acad::eOk, m_imported->saveAs(winePath(MV_OUTPUT_DIR "/imported.dwg").c_str()));
}
