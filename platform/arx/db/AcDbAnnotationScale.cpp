// Annotation scales of a database and the annotation-scale reactors.
#include "AcDbAnnotationScale.h"

#include <algorithm>

#include "AcDbDatabase.h"
#include "AcDbInternal.h"
#include "AcRxClass.h"

// Keeps the annotation scales of a database as plain entries in its scale list and hands them out
// as separate AcDbAnnotationScale objects. Changing such an object leaves the list alone;
// additions, removals and the choice of the current scale go through the collection, which finds
// entries by name key. The current scale is an index into the list, with -1 for none. Choosing one
// updates the index first and then calls the reactors, which are held in one list shared by all
// databases.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbObjectContext, AcRxObject)
ACRX_CONS_DEFINE_MEMBERS(AcDbAnnotationScale, AcDbObjectContext, 0)

AcDbObjectContext::~AcDbObjectContext() = default;

AcDbAnnotationScale::AcDbAnnotationScale() = default;
AcDbAnnotationScale::~AcDbAnnotationScale() = default;

Acad::ErrorStatus AcDbAnnotationScale::getName(AcString& name) const {
    name = AcString(m_name);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbAnnotationScale::setName(const AcString& name) {
    m_name = name.str();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbAnnotationScale::getPaperUnits(double& paperUnits) const {
    paperUnits = m_paper;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbAnnotationScale::getDrawingUnits(double& drawingUnits) const {
    drawingUnits = m_drawing;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbAnnotationScale::setPaperUnits(double paperUnits) {
    // Written as a negated test so that NaN is refused along with zero and negative values.
    if (!(paperUnits > 0)) return Acad::eInvalidInput;
    m_paper = paperUnits;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbAnnotationScale::setDrawingUnits(double drawingUnits) {
    if (!(drawingUnits > 0)) return Acad::eInvalidInput;
    m_drawing = drawingUnits;
    return Acad::eOk;
}
// One paper unit to 50 drawing units gives 1 / 50 = 0.02. The output is left untouched when the
// divisor is not above zero.
Acad::ErrorStatus AcDbAnnotationScale::getScale(double& scale) const {
    if (!(m_drawing > 0)) return Acad::eInvalidInput;
    scale = m_paper / m_drawing;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbAnnotationScale::getIsTemporaryScale(bool& temporary) const {
    temporary = m_temporary;
    return Acad::eOk;
}

// The identifier is copied as well, so a copy or clone still answers matchScaleId for the entry it
// came from.
Acad::ErrorStatus AcDbAnnotationScale::copyFrom(const AcRxObject* other) {
    const AcDbAnnotationScale* s = AcDbAnnotationScale::cast(other);
    if (s == nullptr) return Acad::eWrongObjectType;
    m_name = s->m_name;
    m_paper = s->m_paper;
    m_drawing = s->m_drawing;
    m_id = s->m_id;
    m_temporary = s->m_temporary;
    return Acad::eOk;
}

AcRxObject* AcDbAnnotationScale::clone() const {
    auto* copy = new AcDbAnnotationScale;
    copy->copyFrom(this);
    return copy;
}

// Returns a new object that the caller must delete. The temporary flag keeps its default of false,
// because an entry has no such field.
AcDbAnnotationScale* AcDbAnnotationScale::fromEntry(const AcDbScaleList::Entry& e) {
    auto* s = new AcDbAnnotationScale;
    s->m_name = e.name;
    s->m_paper = e.paper;
    s->m_drawing = e.drawing;
    s->m_id = e.id;
    return s;
}

namespace {
// Both sides go through acdbNameKey, so lookups and the duplicate test in addContext agree on
// which names are equal. Returns -1 when nothing matches.
long long findByName(const AcDbScaleList& list, const std::wstring& name) {
    const std::wstring key = acdbNameKey(name.c_str());
    for (size_t i = 0; i < list.entries.size(); ++i)
        if (acdbNameKey(list.entries[i].name.c_str()) == key) return static_cast<long long>(i);
    return -1;
}

// A function-local static is built on first use, so a reactor can be registered even during the
// start-up of another source file.
std::vector<AcDbAnnotationScaleReactor*>& reactors() {
    static std::vector<AcDbAnnotationScaleReactor*> r;
    return r;
}
}  // namespace

// ---- collection ----------------------------------------------------------------------------

AcDbObjectContext* AcDbObjectContextCollection::currentContext(const AcDbObject*) const {
    const AcDbScaleList& list = m_db->scaleList();
    // Covers both the -1 of a list without a current scale and an index past the end.
    if (list.current < 0 || list.current >= static_cast<long long>(list.entries.size()))
        return nullptr;
    return AcDbAnnotationScale::fromEntry(list.entries[static_cast<size_t>(list.current)]);
}

AcDbObjectContext* AcDbObjectContextCollection::getContext(const AcString& name) const {
    const AcDbScaleList& list = m_db->scaleList();
    const long long i = findByName(list, name.str());
    if (i < 0) return nullptr;
    return AcDbAnnotationScale::fromEntry(list.entries[static_cast<size_t>(i)]);
}

bool AcDbObjectContextCollection::hasContext(const AcString& name) const {
    return findByName(m_db->scaleList(), name.str()) >= 0;
}

Acad::ErrorStatus AcDbObjectContextCollection::setCurrentContext(const AcDbObjectContext* context) {
    const AcDbAnnotationScale* s = AcDbAnnotationScale::cast(context);
    if (s == nullptr) return Acad::eWrongObjectType;
    AcDbScaleList& list = m_db->scaleList();
    // Only the name of the argument counts. Its units and identifier may differ from the stored
    // entry, and the entry's values are the ones the reactors receive.
    const long long i = findByName(list, s->m_name);
    if (i < 0) return Acad::eKeyNotFound;
    // Set before the notification, so a reactor that asks for the current context already gets the
    // new one. Choosing the scale that is already current still notifies.
    list.current = i;
    AcDbAnnotationScale* now = AcDbAnnotationScale::fromEntry(list.entries[static_cast<size_t>(i)]);
    acdbNotifyAnnotationScaleChanged(m_db, now, false);
    // The object lives only for the duration of the calls, so a reactor that needs the scale later
    // must clone it.
    delete now;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObjectContextCollection::addContext(const AcDbObjectContext* context) {
    const AcDbAnnotationScale* s = AcDbAnnotationScale::cast(context);
    if (s == nullptr) return Acad::eWrongObjectType;
    if (s->m_name.empty() || !(s->m_paper > 0) || !(s->m_drawing > 0)) return Acad::eInvalidInput;
    AcDbScaleList& list = m_db->scaleList();
    if (findByName(list, s->m_name) >= 0) return Acad::eDuplicateKey;
    // The entry gets a fresh identifier, whatever the argument carried. The counter never goes
    // back, so a removed scale's number is not given out again.
    list.entries.push_back({s->m_name, s->m_paper, s->m_drawing, list.nextId++});
    // The first scale added to a list without a current one becomes current, and no reactor is
    // told.
    if (list.current < 0) list.current = 0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObjectContextCollection::removeContext(const AcString& name) {
    AcDbScaleList& list = m_db->scaleList();
    const long long i = findByName(list, name.str());
    if (i < 0) return Acad::eKeyNotFound;
    if (i == list.current) return Acad::eInvalidInput;  // the current scale stays
    list.entries.erase(list.entries.begin() + i);
    // Entries behind the erased one move down by one, so the index follows its scale: with current
    // at 3, removing entry 1 makes it 2.
    if (list.current > i) --list.current;
    return Acad::eOk;
}

// The caller deletes the iterator. It reads the live list by position, so removing an entry at or
// before that position during a loop makes the loop pass over one.
AcDbObjectContextCollectionIterator* AcDbObjectContextCollection::newIterator() const {
    return new AcDbObjectContextCollectionIterator(m_db);
}

AcDbObjectContextCollection* AcDbObjectContextManager::contextCollection(
    const ACHAR* collectionName) const {
    // Unlike scale names, the collection name is compared exactly, case included.
    if (collectionName == nullptr || wcscmp(collectionName, ACDB_ANNOTATIONSCALES_COLLECTION) != 0)
        return nullptr;
    return &m_annotationScales;
}

// ---- iterator ------------------------------------------------------------------------------

AcDbObjectContextCollectionIterator::~AcDbObjectContextCollectionIterator() = default;

Acad::ErrorStatus AcDbObjectContextCollectionIterator::start() {
    m_index = 0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObjectContextCollectionIterator::next() {
    if (done()) return Acad::eInvalidIndex;
    ++m_index;
    return Acad::eOk;
}

bool AcDbObjectContextCollectionIterator::done() const {
    return m_index >= m_db->scaleList().entries.size();
}

Acad::ErrorStatus AcDbObjectContextCollectionIterator::getContext(
    AcDbObjectContext*& pContext) const {
    if (done()) return Acad::eInvalidIndex;
    const auto& e = m_db->scaleList().entries[m_index];
    pContext = AcDbAnnotationScale::fromEntry(e);
    return Acad::eOk;
}

bool AcDbObjectContextCollectionIterator::isCurrent() const {
    return !done() && static_cast<long long>(m_index) == m_db->scaleList().current;
}

// ---- reactors ------------------------------------------------------------------------------

AcDbAnnotationScaleReactor::~AcDbAnnotationScaleReactor() = default;
void AcDbAnnotationScaleReactor::annotationScaleChanged(const AcDbDatabase*, const AcDbViewport*,
                                                        const AcDbAnnotationScale*, const bool) {}

bool acdbAddAnnotationScaleReactor(AcDbAnnotationScaleReactor* pReactor) {
    if (pReactor == nullptr) return false;
    auto& r = reactors();
    // A reactor is listed at most once, so one removal is enough to stop its calls.
    if (std::find(r.begin(), r.end(), pReactor) != r.end()) return false;
    r.push_back(pReactor);
    return true;
}

bool acdbRemoveAnnotationScaleReactor(AcDbAnnotationScaleReactor* pReactor) {
    auto& r = reactors();
    auto it = std::find(r.begin(), r.end(), pReactor);
    if (it == r.end()) return false;
    r.erase(it);
    return true;
}

void acdbNotifyAnnotationScaleChanged(const AcDbDatabase* db, const AcDbAnnotationScale* scale,
                                      bool initializing) {
    // A reactor may remove itself while it is told.
    const std::vector<AcDbAnnotationScaleReactor*> snapshot = reactors();
    for (AcDbAnnotationScaleReactor* r : snapshot) {
        auto& live = reactors();
        // An earlier reactor in this round may have removed, and even destroyed, this one, so its
        // pointer is looked up in the live list before use. Reactors added during the round are
        // first called at the next change.
        if (std::find(live.begin(), live.end(), r) == live.end()) continue;
        r->annotationScaleChanged(db, nullptr, scale, initializing);
    }
}
