// The post pair: construction, the per-drawing sizes, the placement setters, the annotation
// geometry of both posts, the post states with their variant files, the absent post and the
// state-change step.
#include "TrfcPostPair.h"

#include <algorithm>
#include <cmath>

#include "AppUtils.h"
#include "BlockLoader.h"
#include "ClassAppName.h"
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcStateChangeData.h"

// Keeps two posts at A and B, the track direction between them, an annotation for each post and
// the lamp chains. The setters follow the input order: A, B, then the track, whose length and
// midpoint are taken from A and B. Each stores its point first and then brings the post blocks
// into line. The annotation methods derive their results from the stored points and the track
// vector on each call, and stateChanges moves the posts through their planning states or erases
// the pair.
ACRX_DXF_DEFINE_MEMBERS_TEXT(TrfcPostPair, TrfcScalable, 31, 125, 0,
                             L"Morvane Bef\u00fcggeszt\u00e9s / Konzol",
                             trfcTypedBlockAppName(L"Traffic Post Pair Custom Entity").c_str());

namespace {
constexpr double kPi = 3.14159265358979323846;
const AcGeVector3d kZ = AcGeVector3d::kZAxis;
const AcGeVector3d kY = AcGeVector3d::kYAxis;

// The vector is taken by value because rotateBy changes it in place.
AcGeVector3d turned(AcGeVector3d v, double angle) { return v.rotateBy(angle, kZ); }
}  // namespace

TrfcPostPair::TrfcPostPair()
    : m_baseSize(getDocLength(DOC_BASEPOINTD, kUnitWcs)),
      m_annoHeight(getDocLength(DOC_ANNO_HEIGHT, kUnitWcs)) {
    m_postBlocks[0] = std::make_unique<TrfcBlock>();
    m_postBlocks[1] = std::make_unique<TrfcBlock>();
}

// Chains are destroyed from the back, while the post blocks and other members still exist.
TrfcPostPair::~TrfcPostPair() {
    while (!m_chains.empty()) m_chains.pop_back();
}

// The counterclockwise turn from the Y axis to the track, the inverse of setTrackRotation. A track
// along +X gives 270 degrees.
double TrfcPostPair::trackRotation() const { return m_trackVector.angleTo(kY, -kZ); }

TrfcBlockChain* TrfcPostPair::chainAt(int i) const {
    if (i < 0 || i >= chainCount()) return nullptr;
    return m_chains[static_cast<size_t>(i)].get();
}

// An index out of range is ignored. Chains behind the removed one move down by one, so indexes
// held elsewhere must be read again.
void TrfcPostPair::removeChain(int i) {
    assertWriteEnabled();
    if (i < 0 || i >= chainCount()) return;
    m_chains.erase(m_chains.begin() + i);
}

void TrfcPostPair::setAnnotationText(int post, const CString& text) {
    assertWriteEnabled();
    m_postTexts[index(post)].text = text;
}

void TrfcPostPair::readDrawingSizes() {
    m_baseSize = getDocLength(DOC_BASEPOINTD, kUnitWcs);
    m_annoHeight = getDocLength(DOC_ANNO_HEIGHT, kUnitWcs);
}

// The sizes must be read before the blocks are scaled, or they would keep the old base size.
void TrfcPostPair::geometryChanged() {
    assertWriteEnabled();
    readDrawingSizes();
    for (const auto& block : m_postBlocks) block->setScaleFactor(m_baseSize);
    for (const auto& chain : m_chains) chain->regen();
}

// --- placement setters

void TrfcPostPair::setPointA(const AcGePoint3d& point) {
    assertWriteEnabled();
    m_ptA = point;
    setPostState(0, kTrfcPostExisting);
    m_inputStep = std::max(m_inputStep, 1);
    m_postBlocks[0]->setPosition(point);
}

void TrfcPostPair::setPointB(const AcGePoint3d& point) {
    assertWriteEnabled();
    m_ptB = point;
    setPostState(1, kTrfcPostExisting);
    m_inputStep = std::max(m_inputStep, 2);
    m_postBlocks[1]->setPosition(point);
}

void TrfcPostPair::trackTurned() {
    const double rotation = trackRotation();
    for (const auto& block : m_postBlocks) block->setRotation(rotation);
    m_inputStep = std::max(m_inputStep, kTrfcPairStepTrack);
}

// Stores the direction from the midpoint of AB to the given point, with a length of 0.4 AB. With A
// (0,0), B (10,0) and point (5,3), the midpoint is (5,0) and the track becomes (0,4).
void TrfcPostPair::setTrackPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    const AcGePoint3d m = m_ptA + (m_ptB - m_ptA) / 2.0;
    // A point on the midpoint gives no direction: the track keeps the one it had.
    if (point != m) m_trackVector = (point - m).normal() * ((m_ptB - m_ptA).length() * 0.4);
    trackTurned();
}

void TrfcPostPair::setTrackRotation(double angle) {
    assertWriteEnabled();
    m_trackVector = turned(kY, angle) * ((m_ptB - m_ptA).length() * 0.4);
    trackTurned();
}

void TrfcPostPair::setAnnotationPoint(const AcGePoint3d& point, int post) {
    assertWriteEnabled();
    AcGePoint3d& p = post == 0 ? m_ptC : m_ptD;
    p = point;
    // A point inside the post circle is pushed out to its edge in the same direction. The anchor
    // is computed from the point just stored, so the assignment above must come first.
    if ((p - postPoint(post)).length() < radius()) p = annotationAnchorPoint(post);
}

// Puts the annotation on the line through A and B, on the outer side of its post: C beyond A, D
// beyond B.
void TrfcPostPair::resetAnnotationPoint(int post) {
    assertWriteEnabled();
    const AcGeVector3d u = (m_ptB - m_ptA).normal();
    const double k = getDocLength(DOC_ANNO_MIN_DIST, kUnitWcs) + 1.0;
    if (post == 0)
        m_ptC = m_ptA - u * (radius() * k);
    else
        m_ptD = m_ptB + u * (radius() * k);
}

// Adds a chain at the end and returns its index. It takes the track rotation, turned by half a
// circle when the drag point and the track lie on the same side of AB. With AB along +X, the track
// along +Y and a drag point above AB, both angles are below 180 degrees and the chain gets the
// half turn.
int TrfcPostPair::addLampChain(const AcGePoint3d& dragPoint, const AcGePoint3d& position) {
    assertWriteEnabled();
    double rotation = trackRotation();
    const AcGeVector3d ab = m_ptB - m_ptA;
    const double a1 = ab.angleTo(dragPoint - m_ptA, kZ);
    const double a2 = ab.angleTo(m_trackVector, kZ);
    if ((a1 > kPi && a2 > kPi) || (a1 < kPi && a2 < kPi)) rotation += kPi;
    m_chains.push_back(std::make_unique<TrfcBlockChain>(position, rotation, kTrfcChainPostPair));
    return chainCount() - 1;
}

// --- annotation geometry

AcGePoint3d TrfcPostPair::annotationAnchorPoint(int post) const {
    assertReadEnabled();
    const AcGePoint3d o = postPoint(post);
    return o + (annotationPoint(post) - o).normal() * radius();
}

bool TrfcPostPair::isABRightOfTrack() const {
    assertReadEnabled();
    // With the track along +Y and AB along +X, the counterclockwise angle is 270 degrees, so AB
    // lies on the right.
    return m_trackVector.angleTo(m_ptB - m_ptA, kZ) > kPi;
}

// Measures a temporary text at rotation 0, where the X size of the box is the text width; its
// position cancels out. A text without extents counts as width 0, which also makes the shelf zero
// long.
double TrfcPostPair::annotationTextWidth(int post) const {
    assertReadEnabled();
    std::unique_ptr<AcDbText> text(newAnnotationText(post, m_ptC, 0.0));
    AcDbExtents extents;
    if (text->getGeomExtents(extents) != Acad::eOk) return 0.0;
    return extents.maxPoint().x - extents.minPoint().x;
}

// Gives the shelf under the text: square to the track, as long as the text. It starts from the
// side facing away from the other post and is flipped when the annotation was dragged to the
// opposite side. With the track along +Y, B to the right and C left of A it is (-width,0); with C
// right of A it is (width,0).
AcGeVector3d TrfcPostPair::annotationTextOffset(int post) const {
    assertReadEnabled();
    double angle = post == 0 ? kPi / 2 : -kPi / 2;
    if (!isABRightOfTrack()) angle = -angle;
    AcGeVector3d v = turned(m_trackVector.normal(), angle);
    const double a = (annotationPoint(post) - postPoint(post)).angleTo(v, kZ);
    if (a > kPi / 2 && a < 3 * kPi / 2) v = -v;
    return v * annotationTextWidth(post);
}

AcGePoint3d TrfcPostPair::annotationTextPoint(int post) const {
    assertReadEnabled();
    const AcGePoint3d p = annotationPoint(post);
    AcGePoint3d point = p + m_trackVector.normal() * (m_baseSize / 4.0);
    // The text reads from left to right as seen along the track, so on the left side it must start
    // at the far end of the shelf. With C at (-5,3), the track along +Y and width 8, it runs from
    // x = -13 to -5.
    if (m_trackVector.angleTo(p - postPoint(post), kZ) < kPi) point += annotationTextOffset(post);
    return point;
}

// The caller owns the returned text. If the style is not found, the text keeps its default style.
AcDbText* TrfcPostPair::newAnnotationText(int post, const AcGePoint3d& at, double rotation) const {
    auto* text = new AcDbText();
    text->setPosition(at);
    text->setTextString(annotationText(post).GetString());
    AcDbObjectId style;
    if (getTextStyleId(getDocString(DOC_ANNO_TYPE).GetString(), style) == Acad::eOk)
        text->setTextStyle(style);
    text->setHeight(m_annoHeight);
    text->setRotation(rotation);
    return text;
}

AcDbText* TrfcPostPair::shownAnnotationText(int post) const {
    AcDbText* text = newAnnotationText(post, annotationTextPoint(post), trackRotation());
    text->setColor(colorWithIndex(text, static_cast<Adesk::UInt16>(getDocInt(DOC_ANNO_COLOR))),
                   true);
    return text;
}

// --- post states, post symbols, absent post

void TrfcPostPair::setPostState(int post, int state) {
    assertWriteEnabled();
    TrfcPostData& data = m_postData[index(post)];
    if (data.state == state) return;
    // Only the three planning states have variant files; another value would name none.
    if (state < kTrfcPostExisting || state > kTrfcPostEliminate) return;
    // The state is kept even when no variant file is found; the symbol then stays as it is.
    data.state = state;
    TrfcBlock& block = *m_postBlocks[index(post)];
    const std::wstring relative =
        trfcPostVariantFile(block.descriptor().libraryPath.GetString(), state);
    if (relative.empty()) return;
    const S_BLOCK_DESCRIPTOR descriptor =
        loadBlockDefinition(getSetting(APP_POSTS_BASE_PATH).GetString(), relative.c_str());
    block.init(descriptor, postPoint(post), trackRotation(), m_baseSize);
}

// Setting the state to existing first makes the closing setPostState see a change and load the
// variant of the new symbol. If the post was existing already, that call returns early and the
// given symbol stays.
void TrfcPostPair::setPostBlock(int post, const S_BLOCK_DESCRIPTOR& descriptor) {
    assertWriteEnabled();
    TrfcPostData& data = m_postData[index(post)];
    const int state = data.state;
    data.state = kTrfcPostExisting;
    m_postBlocks[index(post)]->init(descriptor, postPoint(post), trackRotation(), m_baseSize);
    setPostState(post, state);
}

// At most one post can be absent: a second request is ignored while one is missing. The stored
// value is the post index plus one, and 0 means that both stand. Clearing it brings back the
// portal type, whichever post is named.
void TrfcPostPair::setPostMissing(int post, bool absent) {
    assertWriteEnabled();
    if (!absent) {
        m_missingPost = 0;
        m_pairType = kTrfcPairPortal;
    } else if (m_missingPost == 0) {
        m_missingPost = static_cast<int>(index(post)) + 1;
        m_pairType = kTrfcPairLongReach;
    }
}

void TrfcPostPair::setMissingPost(int value) {
    assertWriteEnabled();
    m_missingPost = value;
}

// Steps the chains first, then erases the pair or moves each post one state on. The erase test
// uses the states from before this step, so a post that becomes eliminated now can lead to an
// erase only in a later call.
void TrfcPostPair::stateChanges() {
    assertWriteEnabled();
    for (const auto& chain : m_chains) chain->stateChanges();
    const TrfcStateChangeData& options = stateChangeOptions();
    const int s1 = m_postData[0].state, s2 = m_postData[1].state;
    if (options.postRemovedToErased) {
        const wchar_t* question = nullptr;
        // With both posts present both must be eliminated; with one missing only the standing post
        // counts. Value 2 means the second post is absent, so s1 decides.
        if (m_missingPost == 0 && s1 == kTrfcPostEliminate && s2 == kTrfcPostEliminate)
            question = kPairEraseQuestion;
        else if ((m_missingPost == 2 && s1 == kTrfcPostEliminate) ||
                 (m_missingPost == 1 && s2 == kTrfcPostEliminate))
            question = kConsoleEraseQuestion;
        // If the user declines, the pair stays and the steps below still run.
        if (question != nullptr && (!options.confirmDelete || confirmErase(this, question))) {
            erase();
            return;
        }
    }
    for (int post = 0; post < 2; ++post) {
        // The state is read once per post, so a planned post becomes existing and is not
        // eliminated in the same pass even when both options are on.
        const int state = m_postData[post].state;
        if (state == kTrfcPostPlanned && options.postPlannedToExisting)
            setPostState(post, kTrfcPostExisting);
        else if (state == kTrfcPostExisting && options.postExistingToRemoved)
            setPostState(post, kTrfcPostEliminate);
    }
}
