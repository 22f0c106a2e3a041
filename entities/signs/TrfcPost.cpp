// The sign post: construction, the per-drawing sizes, the placement setters, the annotation
// geometry, the post state with its variant files, the state-change step and property editing
// on a copy.
#include "TrfcPost.h"

#include <cmath>

#include "AppUtils.h"
#include "BlockLoader.h"
#include "ClassAppName.h"
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "PropertyDialogs.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcStateChangeData.h"

// Keeps a post's points A to E, the values derived from them, its symbol, table chain and lamp
// chains in step. The placement setters run in the order A, B, C, D, since the later ones build on
// the vector and angle left by the earlier, and m_inputStep records how far they came. A state
// change swaps the symbol's library file at the same place. The property dialogs work on a filed
// copy that is written back only on OK.
ACRX_DXF_DEFINE_MEMBERS_TEXT(TrfcPost, TrfcScalable, 31, 125, 0, L"Morvane Oszlop",
                             trfcTypedBlockAppName(L"Traffic Sign Custom Entity").c_str());

namespace {
constexpr double kPi = 3.14159265358979323846;
const AcGeVector3d kZ = AcGeVector3d::kZAxis;
const AcGeVector3d kY = AcGeVector3d::kYAxis;

AcGeVector3d turned(AcGeVector3d v, double angle) { return v.rotateBy(angle, kZ); }

// The distance of p from the unbounded line through a and b; from a when they coincide.
double distanceFromLine(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b) {
    // Taking the part along the line out of w leaves the perpendicular: with a (0,0), b (0,10) and
    // p (3,20) the result is 3, though p lies beyond b.
    const AcGeVector3d along = (b - a).normal();
    const AcGeVector3d w = p - a;
    return (w - along * w.dotProduct(along)).length();
}

AcGePoint3d closestOnLine(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b) {
    const AcGeVector3d along = (b - a).normal();
    return a + along * (p - a).dotProduct(along);
}

}  // namespace

// --- records of the post's own data

Acad::ErrorStatus TrfcPostData::dwgOut(AcDbDwgFiler* filer) const {
    filer->writeUInt16(static_cast<Adesk::UInt16>(state));
    filer->writeDouble(length);
    filer->writeString(material.GetString());
    return filer->filerStatus();
}

Acad::ErrorStatus TrfcPostData::dwgIn(AcDbDwgFiler* filer) {
    Adesk::UInt16 filed = 0;
    double filedLength = 0.0;
    AcString text;
    filer->readUInt16(&filed);
    filer->readDouble(&filedLength);
    filer->readString(text);
    // The members change only after all three reads succeeded, so a broken record leaves the old
    // values whole. The state is taken as filed, without a range test.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    state = filed;
    length = filedLength;
    material = text.kACharPtr();
    return filer->filerStatus();
}

Acad::ErrorStatus TrfcPostText::dwgOut(AcDbDwgFiler* filer) const {
    filer->writeString(text.GetString());
    return filer->filerStatus();
}

Acad::ErrorStatus TrfcPostText::dwgIn(AcDbDwgFiler* filer) {
    AcString read;
    if (filer->readString(read) == Acad::eOk) text = read.kACharPtr();
    return filer->filerStatus();
}

// --- construction

TrfcPost::TrfcPost()
    : m_alpha(getDocReal(DOC_POST_ALPHA0)),
      m_baseSize(getDocLength(DOC_BASEPOINTD, kUnitWcs)),
      m_annoHeight(getDocLength(DOC_ANNO_HEIGHT, kUnitWcs)),
      m_postBlock(std::make_unique<TrfcBlock>()) {}

TrfcPost::TrfcPost(const S_BLOCK_DESCRIPTOR& descriptor, const AcGePoint3d& position,
                   double rotation, double scale)
    : TrfcPost() {
    m_postBlock = std::make_unique<TrfcBlock>(descriptor, position, rotation, scale);
}

TrfcPost::~TrfcPost() = default;

TrfcBlockChain* TrfcPost::lampChainAt(int index) const {
    if (index < 0 || index >= lampChainCount()) return nullptr;
    return m_lampChains[static_cast<size_t>(index)].get();
}

void TrfcPost::removeLampChain(int index) {
    assertWriteEnabled();
    if (index < 0 || index >= lampChainCount()) return;
    // Chains behind the removed one move down an index: after taking 0 out of three, the former 2
    // is 1, so indices kept elsewhere go stale.
    m_lampChains.erase(m_lampChains.begin() + index);
}

void TrfcPost::clearLampChains() { m_lampChains.clear(); }

void TrfcPost::setAnnotationText(const CString& text) {
    assertWriteEnabled();
    m_postText.text = text;
}

void TrfcPost::readDrawingSizes() {
    m_baseSize = getDocLength(DOC_BASEPOINTD, kUnitWcs);
    m_annoHeight = getDocLength(DOC_ANNO_HEIGHT, kUnitWcs);
}

void TrfcPost::geometryChanged() {
    assertWriteEnabled();
    // The sizes come first because the symbol's scale and radius() below both use m_baseSize.
    readDrawingSizes();
    m_postBlock->setScaleFactor(m_baseSize);
    if (m_tableChain.position() != m_ptD) m_tableChain.setPosition(m_ptD);
    m_tableChain.regen();
    for (const auto& chain : m_lampChains) {
        chain->regen();
        // A chain's direction points inward, so it is set back from A by one radius: at a base
        // size of 10 it stands 5 from A. A new base size moves the chains without turning them.
        chain->setPosition(m_ptA - chain->direction().normal() * radius());
    }
}

// --- placement setters

void TrfcPost::setInsertionPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    m_ptA = point;
    // m_ptA must be set before this, as setState places a newly loaded symbol there. With the
    // state unchanged setState returns at once, and only setPosition below moves the symbol.
    setState(getDocInt(DOC_POST_DEFAULT_TYPE));
    m_inputStep = std::max(m_inputStep, 1);
    m_postBlock->setPosition(point);
}

void TrfcPost::setRotationPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    // A point on A gives no direction: the post keeps the one it had.
    if (point == m_ptA) return;
    m_ptB = point;
    m_abVector = m_ptB - m_ptA;
    const double minimum = getDocLength(DOC_POST_MIN_AB, kUnitWcs);
    // A point too near A is pushed out in the same direction: with a minimum of 20, one 5 away
    // puts B at 20.
    if (m_abVector.length() < minimum) {
        m_abVector = m_abVector.normal() * minimum;
        m_ptB = m_ptA + m_abVector;
    }
    // The angle runs counterclockwise from AB to the Y axis, so its negative turns Y onto AB: AB
    // upwards gives 0, AB along +X gives -pi/2.
    m_rotation = -m_abVector.angleTo(kY, kZ);
    m_tableChain.setRotation(m_rotation);
    m_postBlock->setRotation(m_rotation);
    m_inputStep = std::max(m_inputStep, 2);
}

void TrfcPost::setBendPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    m_ptC = point;
    if (m_ptC == m_ptB) {
        m_bendFlag = false;
        m_alpha = getDocReal(DOC_POST_ALPHA0);
    } else {
        m_bendFlag = true;
        // Without a reference axis the angle is unsigned, 0 to pi; setTablesPoint picks the side
        // of the bend.
        m_alpha = m_abVector.angleTo(m_ptC - m_ptB);
    }
    m_inputStep = std::max(m_inputStep, 3);
}

void TrfcPost::setTablesPoint(const AcGePoint3d& point, bool recompute) {
    assertWriteEnabled();
    m_ptD = point;
    if (recompute) {
        const double minCD = getDocLength(DOC_POST_MIN_CD, kUnitWcs);
        const double d = distanceFromLine(m_ptD, m_ptA, m_ptB);
        m_bendFlag = true;
        double a = m_alpha;
        // A bend along the line (alpha 0 or pi) meets the parallel through D nowhere: the
        // leader is then drawn straight.
        const double sine = std::sin(kPi - std::fabs(a));
        // A D no farther from the line than the base circle's radius is also drawn straight: D
        // drops onto the line and C falls on B.
        if (radius() >= d || std::fabs(sine) < 1e-12) {
            m_bendFlag = false;
            m_ptD = closestOnLine(m_ptD, m_ptA, m_ptB);
            m_ptC = m_ptB;
        }
        if (m_bendFlag) {
            // t is positive with D left of AB and negative with D on the right; a takes that sign
            // so the leader bends towards D, while m_alpha stays unchanged.
            const double t = kPi - m_abVector.angleTo(m_ptD - m_ptB, kZ);
            if (t * a < 0) a = -a;
            // BC must cover the sideways distance d, hence the length d / sine: with d 10 and
            // alpha pi/4, C lies 14.14 from B, on the parallel through D.
            m_ptC = m_ptB + turned(m_abVector.normal(), a) * (d / sine);
        }
        const AcGeVector3d cd = m_ptD - m_ptC;
        // A CD too short or running back against AB becomes the minimum length forwards from C,
        // also on a straight leader, where C is B.
        if (cd.length() < minCD || cd.dotProduct(m_abVector) < 0)
            m_ptD = m_ptC + m_abVector.normal() * minCD;
    }
    m_tableChain.setPosition(m_ptD);
    m_inputStep = std::max(m_inputStep, 4);
}

void TrfcPost::setAnnotationPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    m_ptE = point;
    // The anchor is computed from m_ptE, so E must be stored before it can be pushed out to the
    // circle.
    if ((m_ptE - m_ptA).length() < radius()) m_ptE = annotationAnchorPoint();
}

void TrfcPost::resetAnnotationPoint() {
    assertWriteEnabled();
    const double a = areTablesOnRight() ? -kPi / 2 : kPi / 2;
    if (!m_abVector.isZeroLength()) m_abVector.normalize();
    const double k = getDocLength(DOC_ANNO_MIN_DIST, kUnitWcs) + 1.0;
    m_ptE = m_ptA + turned(m_abVector, a) * (radius() * k);
}

int TrfcPost::addLampChain(const AcGePoint3d& point) {
    assertWriteEnabled();
    const AcGeVector3d u = (m_ptA - point).normal();
    // Measured clockwise from u to Y, this is the turn that carries Y onto u: a point right of A
    // gives pi/2, one below A gives 0.
    const double rotation = u.angleTo(kY, -kZ);
    m_lampChains.push_back(
        std::make_unique<TrfcBlockChain>(m_ptA - u * radius(), rotation, kTrfcChainPostLamps));
    return lampChainCount() - 1;
}

// --- annotation geometry

bool TrfcPost::isAnnotationOnRight() const {
    assertReadEnabled();
    // Counted counterclockwise from AB over a full turn, angles past pi lie to the right: with AB
    // upwards, E towards +X gives 3*pi/2.
    return m_abVector.angleTo(m_ptE - m_ptA, kZ) > kPi;
}

bool TrfcPost::areTablesOnRight() const {
    assertReadEnabled();
    return m_abVector.angleTo(m_ptD - m_ptB, kZ) > kPi;
}

AcGePoint3d TrfcPost::annotationAnchorPoint() const {
    assertReadEnabled();
    return m_ptA + (m_ptE - m_ptA).normal() * radius();
}

double TrfcPost::annotationTextWidth() const {
    assertReadEnabled();
    // The text is measured unrotated, so its extent in x is its width whatever the post's
    // rotation.
    std::unique_ptr<AcDbText> text(newAnnotationText(m_ptE, 0.0));
    AcDbExtents extents;
    if (text->getGeomExtents(extents) != Acad::eOk) return 0.0;
    return extents.maxPoint().x - extents.minPoint().x;
}

AcGeVector3d TrfcPost::annotationTextOffset() const {
    assertReadEnabled();
    const double a = isAnnotationOnRight() ? -kPi / 2 : kPi / 2;
    return turned(m_abVector.normal(), a) * annotationTextWidth();
}

AcGePoint3d TrfcPost::annotationTextPoint() const {
    assertReadEnabled();
    AcGePoint3d point = m_ptE + m_abVector.normal() * (m_baseSize / 4.0);
    // On the right the text starts at E; on the left it starts a full width earlier, so that it
    // ends at E.
    if (!isAnnotationOnRight()) point += annotationTextOffset();
    return point;
}

AcDbText* TrfcPost::newAnnotationText(const AcGePoint3d& at, double rotation) const {
    auto* text = new AcDbText();
    // A value the text refuses (a height of 0 at a scale of 0) leaves the text's own.
    static_cast<void>(text->setPosition(at));
    static_cast<void>(text->setTextString(m_postText.text.GetString()));
    AcDbObjectId style;
    if (getTextStyleId(getDocString(DOC_ANNO_TYPE).GetString(), style) == Acad::eOk)
        static_cast<void>(text->setTextStyle(style));
    static_cast<void>(text->setHeight(m_annoHeight));
    static_cast<void>(text->setRotation(rotation));
    return text;
}

// --- state and post block

void TrfcPost::setState(int state) {
    assertWriteEnabled();
    if (m_postData.state == state) return;
    // Only the three planning states have variant files; another value would name none.
    if (state < kTrfcPostExisting || state > kTrfcPostEliminate) return;
    m_postData.state = state;
    const std::wstring relative =
        trfcPostVariantFile(m_postBlock->descriptor().libraryPath.GetString(), state);
    if (relative.empty()) return;
    const S_BLOCK_DESCRIPTOR descriptor =
        loadBlockDefinition(getSetting(APP_POSTS_BASE_PATH).GetString(), relative.c_str());
    m_postBlock->init(descriptor, m_ptA, m_rotation, m_baseSize);
}

std::wstring trfcPostVariantFile(const std::wstring& path, int state) {
    if (path.empty()) return std::wstring();
    const std::wstring folder = pathDirectory(path);
    std::wstring name = pathFileName(path);
    // Stripping the $ marks first keeps them from piling up: $post.dwg becomes post.dwg, from
    // which planned makes $post.dwg and removal $$post.dwg.
    const size_t first = name.find_first_not_of(L'$');
    name = first == std::wstring::npos
               ? std::wstring()
               : name.substr(first, name.find_last_not_of(L'$') - first + 1);
    const std::wstring prefix = folder.empty() ? std::wstring() : folder + L"\\";
    const std::wstring plain = prefix + name;
    if (state == kTrfcPostExisting) return plain;
    const std::wstring relative = prefix + (state == kTrfcPostPlanned ? L"$" : L"$$") + name;
    const std::wstring base = getSetting(APP_POSTS_BASE_PATH).GetString();
    return fileExists((base + L"\\" + relative).c_str()) ? relative : plain;
}

void TrfcPost::setPostBlock(const S_BLOCK_DESCRIPTOR& descriptor) {
    assertWriteEnabled();
    const int state = m_postData.state;
    // The given file counts as the existing one. Without this reset setState would find the state
    // equal and return, leaving a planned post with the plain symbol; with it, the old state is
    // restored and its variant loaded.
    m_postData.state = kTrfcPostExisting;
    m_postBlock->init(descriptor, m_ptA, m_rotation, m_baseSize);
    setState(state);
}

void TrfcPost::stateChanges() {
    assertWriteEnabled();
    m_tableChain.stateChanges();
    for (const auto& chain : m_lampChains) chain->stateChanges();
    const TrfcStateChangeData& options = stateChangeOptions();
    // The state is read once and the branches exclude each other, so a post takes one step per
    // call: a planned one becomes existing and is not marked for removal in the same run.
    const int state = m_postData.state;
    if (state == kTrfcPostPlanned && options.postPlannedToExisting) {
        setState(kTrfcPostExisting);
    } else if (state == kTrfcPostExisting && options.postExistingToRemoved) {
        setState(kTrfcPostEliminate);
    } else if (state == kTrfcPostEliminate && options.postRemovedToErased) {
        if (options.confirmDelete && !confirmErase(this, kPostEraseQuestion)) return;
        const Acad::ErrorStatus es = erase();
        if (es != Acad::eOk)
            acutPrintf(L"TrfcPost::stateChanges error: %s\n", acadErrorStatusText(es));
    }
}

// --- property editing on a copy

INT_PTR TrfcPost::editOnCopy(int tab, int (*prepare)(TrfcPost*, const AcGePoint3d&),
                             const AcGePoint3d& point) {
    std::unique_ptr<TrfcPost> copy(TrfcPost::cast(cloneViaFiler(this)));
    if (copy == nullptr) return IDCANCEL;
    // The step changes only the copy, so a cancelled dialog also discards what it added. Its
    // result shifts the tab: with two lamp chains the new one has index 2 and opens tab 4.
    if (prepare != nullptr) tab += prepare(copy.get(), point);
    const INT_PTR result = runPropertyDialog(copy.get(), tab);
    if (result == IDOK) copyViaFiler(this, copy.get());
    return result;
}

void TrfcPost::editProperties() { editOnCopy(0, nullptr, AcGePoint3d::kOrigin); }

bool TrfcPost::editTables() {
    assertWriteEnabled();
    return editOnCopy(1, nullptr, AcGePoint3d::kOrigin) == IDOK;
}

void TrfcPost::editLampChain(int index) { editOnCopy(index + 2, nullptr, AcGePoint3d::kOrigin); }

bool TrfcPost::addLampChainAndEdit() {
    assertWriteEnabled();
    if (m_addDragPoint == m_ptA) return false;
    // The lambda captures nothing, which lets it pass as a plain function pointer; the point
    // travels as an argument.
    editOnCopy(
        2, [](TrfcPost* copy, const AcGePoint3d& point) { return copy->addLampChain(point); },
        m_addDragPoint);
    return true;
}
