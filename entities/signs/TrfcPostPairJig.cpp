// The post pair's placement jig.
#include "TrfcPostPairJig.h"

#include "AppUtils.h"
#include "BlockLoader.h"
#include "DocSettings.h"
#include "GripAppData.h"
#include "ModuleState.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcPostPair.h"
#include "resource.h"

namespace {
// Shared by every stage and every run of the command.
AcGePoint3d g_lastSampled;

// Indexed by m_stage, so the order must match the cases of stagePoint() and update(): 0 is point
// A, 1 is point B, 2 is the track point. A prompt added here needs kStageCount and both switches
// to follow.
const UINT kStagePrompts[] = {IDS_PROMPT_PAIR_FIRST, IDS_PROMPT_PAIR_SECOND, IDS_PROMPT_PAIR_TRACK};
constexpr int kStageCount = 3;
}  // namespace

TrfcPostPairJig::TrfcPostPairJig() { m_dimData.setGrowLength(8); }

// The array frees its own storage but not the objects its pointers lead to, so they are deleted
// here.
TrfcPostPairJig::~TrfcPostPairJig() {
    for (int i = 0; i < m_dimData.length(); ++i) delete m_dimData[i];
}

// Gives sampler() the member that the running stage fills. Once doIt() has finished its loop
// m_stage is 3, which yields null, and sampler() then answers kCancel.
AcGePoint3d* TrfcPostPairJig::stagePoint() {
    switch (m_stage) {
        case 0:
            return &m_ptA;
        case 1:
            return &m_ptB;
        case 2:
            return &m_trackPoint;
        default:
            return nullptr;
    }
}

AcEdJig::DragStatus TrfcPostPairJig::doIt(TrfcPostPair* pair) {
    m_pair = pair;
    const S_BLOCK_DESCRIPTOR post =
        loadBlockDefinition(getSetting(APP_POSTS_BASE_PATH).GetString(),
                            getDocString(DOC_POST_DEFAULT_DWG).GetString());
    // Both posts start at the origin with no rotation; the drags that follow move them through
    // update().
    for (int i = 0; i < 2; ++i)
        pair->postBlock(i)->init(post, AcGePoint3d::kOrigin, 0.0,
                                 getDocLength(DOC_BASEPOINTD, kUnitWcs));
    if (pair->postBlock(0)->hasMTextAttribute() || pair->postBlock(1)->hasMTextAttribute()) {
        acutPrintf(
            L"T\u00f6bbsoros attrib\u00fatumdefin\u00edci\u00f3t tartalmaz\u00f3 blokkot "
            L"nem lehet besz\u00farni!\n");
        return kCancel;
    }
    // m_stage is a member because drag() calls sampler() and update(), which choose their point by
    // it. Starting from 0 here lets the same jig run again after a cancelled placement.
    for (m_stage = 0; m_stage < kStageCount;) {
        setDispPrompt(moduleString(kStagePrompts[m_stage]));
        setKeywordList(L"");
        m_stageSampled = false;
        DragStatus status;
        if (m_stage == 2) {
            // The track line shows while the direction is dragged.
            GripAppData trackInit(kPairGripTrackInit);
            // The pair holds a pointer to this local object, so the hot grip must be cleared
            // before the block ends. That happens before the status is looked at, so a cancelled
            // drag clears it too.
            pair->setHotGrip(&trackInit);
            status = drag();
            pair->setHotGrip(nullptr);
        } else {
            status = drag();
        }
        if (status != kNormal) return status;
        ++m_stage;
    }
    append();
    return kNormal;
}

AcEdJig::DragStatus TrfcPostPairJig::sampler() {
    setUserInputControls(static_cast<UserInputControls>(0));
    setSpecialCursorType(kCrosshair);
    AcGePoint3d* point = stagePoint();
    if (point == nullptr) return kCancel;
    const DragStatus status = acquirePoint(*point);
    // The last sample outlives a stage, so a cursor that has not moved since the previous click
    // would look unchanged. The flag lets that first sample through, and update() then gives the
    // new stage its point.
    if (!m_stageSampled || !point->isEqualTo(g_lastSampled)) {
        m_stageSampled = true;
        g_lastSampled = *point;
        return status;
    }
    // An unmoved cursor skips the update and redraw, but a cancel or another ending status must
    // still get through to end the drag.
    return status == kNormal ? kNoChange : status;
}

Adesk::Boolean TrfcPostPairJig::update() {
    switch (m_stage) {
        case 0:
            m_pair->setPointA(m_ptA);
            break;
        case 1:
            m_pair->setPointB(m_ptB);
            break;
        case 2:
            m_pair->setTrackPoint(m_trackPoint);
            m_pair->resetAnnotationPoint(0);
            m_pair->resetAnnotationPoint(1);
            break;
        default:
            break;
    }
    return Adesk::kTrue;
}

AcDbEntity* TrfcPostPairJig::entity() const { return m_pair; }

AcDbDimDataPtrArray* TrfcPostPairJig::dimData(const double) { return nullptr; }

Acad::ErrorStatus TrfcPostPairJig::setDimValue(const AcDbDimData*, const double) {
    return Acad::eOk;
}

Adesk::Boolean TrfcPostPairJig::updateDimData() { return Adesk::kTrue; }
