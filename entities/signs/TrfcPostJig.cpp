// The sign post's placement jig.
#include "TrfcPostJig.h"

#include "AppUtils.h"
#include "BlockLoader.h"
#include "DocSettings.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcPost.h"
#include "resource.h"

namespace {
// Shared by the three stages and by every run of the command.
AcGePoint3d g_lastSampled;

// Indexed by m_stage, so the order must match the cases in sampler and update, and the number of
// entries must match kStageCount.
const UINT kStagePrompts[] = {IDS_PROMPT_POST_BASE, IDS_PROMPT_POST_ROTATION,
                              IDS_PROMPT_POST_TABLES};
constexpr int kStageCount = 3;
}  // namespace

TrfcPostJig::TrfcPostJig() { m_dimData.setGrowLength(8); }

TrfcPostJig::~TrfcPostJig() {
    for (int i = 0; i < m_dimData.length(); ++i) delete m_dimData[i];
}

// Loads the default symbol into the post, runs one drag per stage and then opens the tables
// dialog. A drag that does not end normally stops the run at once, before the dialog. The input
// step is set to placed before append, so the post enters the drawing in its final state.
AcEdJig::DragStatus TrfcPostJig::doIt(TrfcPost* post) {
    m_post = post;
    const CString base = getSetting(APP_POSTS_BASE_PATH);
    const CString file = getDocString(DOC_POST_DEFAULT_DWG);
    const S_BLOCK_DESCRIPTOR descriptor = loadBlockDefinition(base.GetString(), file.GetString());
    // The origin and zero rotation are placeholders; the first two stages set the real values. The
    // block must be initialised before its attributes can be tested below.
    post->postBlock()->init(descriptor, AcGePoint3d::kOrigin, 0.0,
                            getDocLength(DOC_BASEPOINTD, kUnitWcs));
    if (post->postBlock()->hasMTextAttribute()) {
        acutPrintf(
            L"T\u00f6bbsoros attrib\u00fatumdefin\u00edci\u00f3t tartalmaz\u00f3 blokkot "
            L"nem lehet besz\u00farni!\n");
        return kCancel;
    }
    for (m_stage = 0; m_stage < kStageCount;) {
        setDispPrompt(moduleString(kStagePrompts[m_stage]));
        setKeywordList(L"");
        // Reset before each drag, so that the first sample of the new stage counts as a change.
        m_stageSampled = false;
        const DragStatus status = drag();
        if (status != kNormal) return status;
        ++m_stage;
    }
    if (post->editTables()) {
        post->setInputStep(kTrfcPostStepPlaced);
        append();
    }
    return kNormal;
}

// Reads the cursor into the point of the current stage and reports kNoChange when it has not
// moved, which spares a redraw. g_lastSampled outlives a stage, so without m_stageSampled a first
// sample at the point just clicked would look unchanged and never reach update.
AcEdJig::DragStatus TrfcPostJig::sampler() {
    setUserInputControls(static_cast<UserInputControls>(0));
    setSpecialCursorType(kCrosshair);
    AcGePoint3d* point = nullptr;
    switch (m_stage) {
        case 0:
            point = &m_ptA;
            break;
        case 1:
            point = &m_ptB;
            break;
        case 2:
            point = &m_ptD;
            break;
        default:
            return kCancel;
    }
    const DragStatus status = acquirePoint(*point);
    if (!m_stageSampled || !point->isEqualTo(g_lastSampled)) {
        m_stageSampled = true;
        g_lastSampled = *point;
        return status;
    }
    // Only a normal status is turned into kNoChange; a cancel with the cursor at rest must still
    // come through.
    return status == kNormal ? kNoChange : status;
}

Adesk::Boolean TrfcPostJig::update() {
    switch (m_stage) {
        case 0:
            m_post->setInsertionPoint(m_ptA);
            break;
        case 1:
            m_post->setRotationPoint(m_ptB);
            break;
        case 2:
            m_post->setTablesPoint(m_ptD, true);
            // The annotation is placed again on each sample, after D has been set.
            m_post->resetAnnotationPoint();
            break;
        default:
            break;
    }
    return updateDimData();
}

AcDbEntity* TrfcPostJig::entity() const { return m_post; }

AcDbDimDataPtrArray* TrfcPostJig::dimData(const double) { return nullptr; }

Acad::ErrorStatus TrfcPostJig::setDimValue(const AcDbDimData*, const double) { return Acad::eOk; }

Adesk::Boolean TrfcPostJig::updateDimData() { return Adesk::kTrue; }
