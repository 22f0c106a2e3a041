// Database reactors and how a database tells them: appended at the add, modified at the close
// of a write opening that changed the object, erased at each erase or unerase.
#include "AcDbDatabaseReactor.h"

#include <algorithm>

#include "AcDbInternal.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDatabaseReactor, AcRxObject)

AcDbDatabaseReactor::~AcDbDatabaseReactor() = default;
// The default notifications do nothing, so a derived reactor overrides just those it needs.
void AcDbDatabaseReactor::objectAppended(const AcDbDatabase*, const AcDbObject*) {}
void AcDbDatabaseReactor::objectModified(const AcDbDatabase*, const AcDbObject*) {}
void AcDbDatabaseReactor::objectErased(const AcDbDatabase*, const AcDbObject*, Adesk::Boolean) {}
void AcDbDatabaseReactor::goodbye(const AcDbDatabase*) {}

// Registers a reactor once, so adding it again does not make it hear an event twice. The list
// keeps a plain pointer, and the caller must remove the reactor before deleting it.
void AcDbDatabase::addReactor(AcDbDatabaseReactor* pReactor) const {
    if (pReactor == nullptr) return;
    if (std::find(m_reactors.begin(), m_reactors.end(), pReactor) == m_reactors.end())
        m_reactors.push_back(pReactor);
}

// Removing a reactor that is not in the list, or null, changes nothing.
void AcDbDatabase::removeReactor(AcDbDatabaseReactor* pReactor) const {
    m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), pReactor), m_reactors.end());
}

namespace {
// A reactor removed by an earlier one while they are told is not told any more.
template <class Tell>
void tellReactors(const AcDbDatabase* db, const std::vector<AcDbDatabaseReactor*>& live,
                  Tell tell) {
    // Callbacks may add or remove reactors, which would invalidate iterators into live, so the
    // loop runs over a copy. One added during the round waits for the next event.
    const std::vector<AcDbDatabaseReactor*> snapshot = live;
    for (AcDbDatabaseReactor* r : snapshot)
        if (std::find(live.begin(), live.end(), r) != live.end()) tell(db, r);
}
}  // namespace

void AcDbInternal::notifyAppended(const AcDbObject* obj) {
    AcDbDatabase* db = obj->database();
    // Nothing is sent for objects outside a database, nor once m_destroying is set.
    if (db == nullptr || db->m_reactors.empty() || db->m_destroying) return;
    tellReactors(db, db->m_reactors, [obj](const AcDbDatabase* d, AcDbDatabaseReactor* r) {
        r->objectAppended(d, obj);
    });
}

void AcDbInternal::notifyModified(const AcDbObject* obj) {
    AcDbDatabase* db = obj->database();
    if (db == nullptr || db->m_reactors.empty() || db->m_destroying) return;
    tellReactors(db, db->m_reactors, [obj](const AcDbDatabase* d, AcDbDatabaseReactor* r) {
        r->objectModified(d, obj);
    });
}

void AcDbInternal::notifyErased(const AcDbObject* obj, bool erased) {
    AcDbDatabase* db = obj->database();
    if (db == nullptr || db->m_reactors.empty() || db->m_destroying) return;
    tellReactors(db, db->m_reactors, [obj, erased](const AcDbDatabase* d, AcDbDatabaseReactor* r) {
        r->objectErased(d, obj, erased);
    });
}

// Unlike the other notifications this one does not look at m_destroying. The list is cleared after
// the round, so a reactor may still remove itself from within goodbye.
void AcDbInternal::notifyGoodbye(AcDbDatabase* db) {
    if (db->m_reactors.empty()) return;
    tellReactors(db, db->m_reactors,
                 [](const AcDbDatabase* d, AcDbDatabaseReactor* r) { r->goodbye(d); });
    db->m_reactors.clear();
}
