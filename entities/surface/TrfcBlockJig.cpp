// The road marking's placement jig.
#include "TrfcBlockJig.h"

#include "AppUtils.h"
#include "BlockLoader.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcBlockEnt.h"
#include "resource.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr const wchar_t* kPlaceholderFile = L"TrfcBlockDefault.dwg";

// Shared by every run of the command.
double g_lastRotation = 0.0;
// The last sample is kept at file scope and outlives a jig, so it may stem from an earlier run;
// m_stageSampled keeps such a leftover from swallowing a stage's first sample.
AcGePoint3d g_lastSampledPoint;
double g_lastSampledAngle = 0.0;

}  // namespace

double trfcBlockJigLastRotation() { return g_lastRotation; }

TrfcBlockJig::TrfcBlockJig() = default;

TrfcBlockJig::~TrfcBlockJig() = default;

AcEdJig::DragStatus TrfcBlockJig::doIt(TrfcBlockEnt* marking) {
    // The jig borrows the marking and does not delete it. sampler(), update() and entity() all go
    // through this pointer, so it is set before the first drag.
    m_marking = marking;
    const CString symbols = getSetting(APP_SYMBOL_BASE_PATH);
    const S_BLOCK_DESCRIPTOR placeholder = loadBlockDefinition(symbols, kPlaceholderFile);
    marking->init(placeholder, AcGePoint3d::kOrigin, 0.0, 1.0);
    if (marking->hasMTextAttribute()) {
        acutPrintf(
            L"T\u00f6bbsoros attrib\u00fatumdefin\u00edci\u00f3t tartalmaz\u00f3 blokkot "
            L"nem lehet besz\u00farni!\n");
        return kCancel;
    }

    // sampler() and update() branch on the stage, so it is set before each drag().
    m_stage = 0;
    setDispPrompt(moduleString(IDS_PROMPT_MARKING_POINT));
    setKeywordList(L"");
    m_stageSampled = false;
    DragStatus status = drag();
    if (status != kNormal) return status;

    m_stage = 1;
    setDispPrompt(moduleString(IDS_PROMPT_MARKING_ROTATION), g_lastRotation);
    setKeywordList(L"");
    m_stageSampled = false;
    status = drag();
    if (status != kNormal) return status;

    // m_angle is the direction of the up vector and the rotation lies a quarter turn behind it: an
    // up vector at 90 degrees means rotation 0. It is stored before the dialog, so a cancelled
    // dialog still leaves it as the next default.
    g_lastRotation = m_angle - kPi / 2;
    m_stage = 2;
    if (marking->editProperties()) append();
    return kNormal;
}

AcEdJig::DragStatus TrfcBlockJig::sampler() {
    if (m_stage == 0) {
        setUserInputControls(kAccept3dCoordinates);
        const DragStatus status = acquirePoint(m_insertionPoint);
        // An unchanged point is answered with kNoChange, which spares an update and redraw.
        if (!m_stageSampled || !m_insertionPoint.isEqualTo(g_lastSampledPoint)) {
            m_stageSampled = true;
            g_lastSampledPoint = m_insertionPoint;
            return status;
        }
        return status == kNormal ? kNoChange : status;
    }
    if (m_stage == 1) {
        setUserInputControls(
            static_cast<UserInputControls>(kAccept3dCoordinates | kNullResponseAccepted));
        DragStatus status = acquireAngle(m_angle, m_insertionPoint);
        // A hanging block's up vector points down: it follows the cursor turned half a turn.
        if (m_marking->direction() == -1) m_angle += kPi;
        if (status == kNull) {
            // Enter reuses the last rotation: the quarter turn added here is taken off again in
            // update(), and the half turn a hanging block may have received above is overwritten.
            m_angle = g_lastRotation + kPi / 2;
            m_stageSampled = true;
            return kNormal;
        }
        if (!m_stageSampled || m_angle != g_lastSampledAngle) {
            m_stageSampled = true;
            g_lastSampledAngle = m_angle;
            return status;
        }
        return status == kNormal ? kNoChange : status;
    }
    // No drag runs in stage 2, the dialog stage.
    return kCancel;
}

Adesk::Boolean TrfcBlockJig::update() {
    if (m_stage == 0)
        m_marking->setPosition(m_insertionPoint);
    else if (m_stage == 1)
        m_marking->setRotation(m_angle - kPi / 2);
    return Adesk::kTrue;
}

AcDbEntity* TrfcBlockJig::entity() const { return m_marking; }
