// The crossing's placement jig.
#include "TrfcCrossWalkJig.h"

#include "AppUtils.h"
#include "ModuleState.h"
#include "TrfcCrossWalk.h"
#include "resource.h"

namespace {
// Shared by every stage and every run of the command.
AcGePoint3d g_lastSampled;

// The order must match the stage numbers in stagePoint, sampler and update: start, end, angle,
// width, place.
const UINT kStagePrompts[] = {IDS_PROMPT_CROSSWALK_START, IDS_PROMPT_CROSSWALK_END,
                              IDS_PROMPT_CROSSWALK_ANGLE, IDS_PROMPT_CROSSWALK_WIDTH,
                              IDS_PROMPT_CROSSWALK_PLACE};
constexpr int kStageCount = 5;
}  // namespace

TrfcCrossWalkJig::TrfcCrossWalkJig() { m_dimData.setGrowLength(8); }

TrfcCrossWalkJig::~TrfcCrossWalkJig() {
    for (int i = 0; i < m_dimData.length(); ++i) delete m_dimData[i];
}

AcGePoint3d* TrfcCrossWalkJig::stagePoint() {
    switch (m_stage) {
        case 0:
            return &m_start;
        case 1:
            return &m_end;
        case 2:
            return &m_angle;
        case 3:
            return &m_width;
        case 4:
            return &m_place;
        default:
            return nullptr;
    }
}

// Runs one drag per stage on the caller's crossing, each drag alternating sampler and update. A
// stage that ends in anything but kNormal returns at once, before the append, so the crossing
// stays out of the drawing.
AcEdJig::DragStatus TrfcCrossWalkJig::doIt(TrfcCrossWalk* crossing) {
    crossing->setOnCyclePath(g_cyclePathCrossing != 0);
    m_crossing = crossing;
    for (m_stage = 0; m_stage < kStageCount;) {
        setDispPrompt(moduleString(kStagePrompts[m_stage]));
        setKeywordList(L"");
        // Makes the first sample of each stage count as new, even if the cursor has not moved
        // since the last stage.
        m_stageSampled = false;
        const DragStatus status = drag();
        if (status != kNormal) return status;
        ++m_stage;
    }
    // Step 6 makes the layout follow the place point, which subWorldDraw does from step 5 on.
    crossing->setInputStep(6);
    append();
    return kNormal;
}

AcEdJig::DragStatus TrfcCrossWalkJig::sampler() {
    setUserInputControls(static_cast<UserInputControls>(0));
    setSpecialCursorType(kCrosshair);
    DragStatus status = kCancel;
    switch (m_stage) {
        case 0:
            status = acquirePoint(m_start);
            break;
        case 1:
            status = acquirePoint(m_end);
            break;
        case 2:
            status = acquirePoint(m_angle);
            break;
        case 4:
            status = acquirePoint(m_place);
            break;
        // The width is asked as a distance from the start and laid off towards the end: start
        // (0,0), end (10,0) and distance 4 give (4,0).
        case 3: {
            double distance = 0.0;
            status = acquireDist(distance, m_start);
            if (status == kNormal || status == kNoChange)
                m_width = m_start + (m_end - m_start).normal() * distance;
            break;
        }
        default:
            return kCancel;
    }
    // Not null here, because stages outside 0 to 4 have already returned.
    const AcGePoint3d& point = *stagePoint();
    if (!m_stageSampled || !point.isEqualTo(g_lastSampled)) {
        m_stageSampled = true;
        g_lastSampled = point;
        return status;
    }
    // An unmoved point reports kNoChange, which spares an update and redraw. Cancel and other
    // results pass through unchanged.
    return status == kNormal ? kNoChange : status;
}

// Passes on only the current stage's point; the earlier ones already reached the crossing in their
// own stages.
Adesk::Boolean TrfcCrossWalkJig::update() {
    switch (m_stage) {
        case 0:
            m_crossing->setStartPoint(m_start);
            break;
        case 1:
            m_crossing->setEndPoint(m_end);
            break;
        case 2:
            m_crossing->setAnglePoint(m_angle);
            break;
        case 3:
            m_crossing->setWidthPoint(m_width);
            break;
        case 4:
            m_crossing->setPlacePoint(m_place);
            break;
        default:
            break;
    }
    return updateDimData();
}

AcDbEntity* TrfcCrossWalkJig::entity() const { return m_crossing; }

AcDbDimDataPtrArray* TrfcCrossWalkJig::dimData(const double) { return nullptr; }

Acad::ErrorStatus TrfcCrossWalkJig::setDimValue(const AcDbDimData*, const double) {
    return Acad::eOk;
}

Adesk::Boolean TrfcCrossWalkJig::updateDimData() { return Adesk::kTrue; }
