// Symbol table lookup by name, ordered entries and iterators.
#include "AcDbSymbolTable.h"

#include <cwchar>

#include "AcDbDatabase.h"
#include "AcDbInternal.h"
#include "AcRxClass.h"

// Keeps named records in two structures: a list of ids in the order of adding, and an index from
// name key to the ids filed under it. Adding a record writes to both, renaming moves its id
// between index keys, and erasing one touches neither, so live lookups and skipping iterators test
// the erased state themselves. A record reaches its table through its owner id, so the owner set
// by add is what ties later renames to the index. Iterators hold a position in the list and read
// the table as they go.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject)

// ---- records -------------------------------------------------------------------------------

AcDbSymbolTableRecord::AcDbSymbolTableRecord() = default;
AcDbSymbolTableRecord::~AcDbSymbolTableRecord() = default;

Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& pName) const {
    assertReadEnabled();
    ACHAR* copy = acutNewString(m_name.c_str());
    if (copy == nullptr) return Acad::eOutOfMemory;
    pName = copy;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(const ACHAR*& pName) const {
    assertReadEnabled();
    // Points into the record's own string, so it holds only until the name changes or the record
    // is destroyed.
    pName = m_name.c_str();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(AcString& name) const {
    assertReadEnabled();
    name = AcString(m_name);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* pName) {
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (!AcDbSymbolTable::isValidName(pName)) return Acad::eInvalidSymbolTableName;
    // A record without a table as owner, or not yet in a database, has no index entry to move and
    // just takes the name.
    auto* table = AcDbSymbolTable::cast(AcDbInternal::peek(ownerId()));
    if (table != nullptr && objectId().isValid()) {
        // The record's own id is excepted, so a change of case alone, which gives the same key,
        // does not count as a duplicate.
        if (!table->findLive(acdbNameKey(pName), objectId()).isNull())
            return Acad::eDuplicateRecordName;
        // Must run while m_name still holds the old name, because the index entry is found by the
        // old name's key.
        table->rename(objectId(), m_name, pName);
    }
    assertWriteEnabled();
    m_name = pName;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The name follows the base class fields; dwgInFields reads in the same order.
    filer->writeString(m_name.c_str());
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    AcString name;
    if (filer->readString(name) == Acad::eOk) {
        // A resident record keeps the table's index right; a copy just takes the name.
        if (objectId().isValid() && AcDbSymbolTable::isValidName(name.kACharPtr()))
            es = setName(name.kACharPtr());
        else if (!objectId().isValid())
            m_name = name.str();
        if (es != Acad::eOk) return es;
    }
    return filer->filerStatus();
}

// ---- tables --------------------------------------------------------------------------------

AcDbSymbolTable::AcDbSymbolTable() = default;
AcDbSymbolTable::~AcDbSymbolTable() = default;

bool AcDbSymbolTable::isValidName(const ACHAR* name) {
    if (name == nullptr || *name == 0) return false;
    size_t n = 0;
    for (const ACHAR* p = name; *p; ++p, ++n) {
        // The loop ends before the terminator, so wcschr, which would also match a zero character,
        // is never given one. "*U" passes because its asterisk comes first; "A*" fails.
        if (*p < 0x20 || wcschr(L"<>/\\\":;?*|,=`", *p) != nullptr) {
            // "*" leads the names of the space blocks and anonymous blocks.
            if (!(*p == L'*' && p == name)) return false;
        }
    }
    // A name of 255 characters passes, one of 256 does not.
    return n <= 255;
}

bool AcDbSymbolTable::acceptsRecord(const AcDbSymbolTableRecord*) const { return true; }

std::wstring AcDbSymbolTable::nameForNewRecord(const AcDbSymbolTableRecord* pRecord) {
    return pRecord->m_name;
}

AcDbObjectId AcDbSymbolTable::findLive(const std::wstring& key, AcDbObjectId except) const {
    auto it = m_byName.find(key);
    if (it == m_byName.end()) return AcDbObjectId();
    // A key can hold several ids, since an erased record stays filed when a new one takes its
    // name.
    for (const auto& id : it->second)
        if (id != except && id.isValid() && !id.isErased()) return id;
    return AcDbObjectId();
}

void AcDbSymbolTable::rename(AcDbObjectId id, const std::wstring& oldName,
                             const std::wstring& newName) {
    auto it = m_byName.find(acdbNameKey(oldName.c_str()));
    if (it != m_byName.end()) {
        auto& ids = it->second;
        for (auto i = ids.begin(); i != ids.end(); ++i)
            if (*i == id) {
                ids.erase(i);
                break;
            }
        // Dropping an emptied key keeps names no longer in use from piling up in the index.
        if (ids.empty()) m_byName.erase(it);
    }
    m_byName[acdbNameKey(newName.c_str())].push_back(id);
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* entryName, AcDbObjectId& recordId,
                                         bool getErasedRecord) const {
    assertReadEnabled();
    if (entryName == nullptr) return Acad::eInvalidInput;
    const std::wstring key = acdbNameKey(entryName);
    AcDbObjectId live = findLive(key);
    if (!live.isNull()) {
        recordId = live;
        return Acad::eOk;
    }
    if (getErasedRecord) {
        // Ids are appended to a key, so the backward walk finds the one most recently added or
        // renamed to this name.
        auto it = m_byName.find(key);
        if (it != m_byName.end())
            for (auto i = it->second.rbegin(); i != it->second.rend(); ++i)
                if (i->isValid()) {
                    recordId = *i;
                    return Acad::eOk;
                }
    }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* entryName, AcDbSymbolTableRecord*& pRec,
                                         AcDb::OpenMode mode, bool openErasedRec) const {
    AcDbObjectId id;
    Acad::ErrorStatus es = getAt(entryName, id, openErasedRec);
    if (es != Acad::eOk) return es;
    // The flag is needed twice: the lookup must be willing to return an erased id, and the opening
    // must accept it.
    return acdbOpenObject(pRec, id, mode, openErasedRec);
}

bool AcDbSymbolTable::has(const ACHAR* name) const {
    return name != nullptr && !findLive(acdbNameKey(name)).isNull();
}

bool AcDbSymbolTable::has(AcDbObjectId id) const {
    const AcDbObject* obj = AcDbInternal::peek(id);
    // Membership is decided by the owner id, without searching the entry list.
    return obj != nullptr && !obj->isErased() && obj->ownerId() == objectId();
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* pRecord) {
    AcDbObjectId id;
    return add(id, pRecord);
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& recordId, AcDbSymbolTableRecord* pRecord) {
    if (pRecord == nullptr) return Acad::eNullObjectPointer;
    AcDbDatabase* db = database();
    if (db == nullptr) return Acad::eNoDatabase;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (!AcDbInternal::canAdopt(db, pRecord)) return Acad::eAlreadyInDb;
    if (!acceptsRecord(pRecord)) return Acad::eWrongObjectType;
    // A derived table may generate the name here, so validity and duplicates are checked on this
    // result and not on the record's own name.
    const std::wstring name = nameForNewRecord(pRecord);
    if (!isValidName(name.c_str())) return Acad::eInvalidSymbolTableName;
    const std::wstring key = acdbNameKey(name.c_str());
    if (!findLive(key).isNull()) return Acad::eDuplicateRecordName;
    AcDbObjectId id;
    // The checks above come first, so a refused record is neither adopted nor entered in the list
    // or the index.
    Acad::ErrorStatus es = AcDbInternal::adopt(db, pRecord, id);
    if (es != Acad::eOk) return es;
    // Stored directly, since setName would look for an index entry that does not exist yet. It
    // must match the key used below, or a later rename could not find the id.
    pRecord->m_name = name;
    AcDbInternal::setOwner(pRecord, objectId());
    m_entries.push_back(id);
    m_byName[key].push_back(id);
    assertWriteEnabled();
    recordId = id;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& pIterator,
                                               bool atBeginning, bool skipDeleted) const {
    // The caller receives ownership of the iterator, which keeps a plain pointer to this table and
    // must not be used after the table is gone.
    auto* it = new AcDbSymbolTableIterator(this);
    it->start(atBeginning, skipDeleted);
    pIterator = it;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::subErase(bool erasing) {
    // Every owned object is tried; the first that refuses is the owner's answer.
    Acad::ErrorStatus first = Acad::eOk;
    for (const auto& id : m_entries) {
        const Acad::ErrorStatus es = AcDbInternal::eraseOwned(id, erasing);
        // Only the first failure is kept: results of eOk, failure A and failure B return A, though
        // B's record was still tried.
        if (first == Acad::eOk) first = es;
    }
    return first;
}

// ---- iterators -----------------------------------------------------------------------------

AcDbSymbolTableIterator::~AcDbSymbolTableIterator() = default;

// Moves off erased entries in the given direction and may run to -1 or to the list size, both of
// which done() reports as the end.
void AcDbSymbolTableIterator::skip(bool forward) {
    if (!m_skipDeleted) return;
    const auto& entries = m_table->m_entries;
    const long long n = static_cast<long long>(entries.size());
    while (m_index >= 0 && m_index < n && entries[m_index].isErased()) m_index += forward ? 1 : -1;
}

void AcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) {
    m_skipDeleted = skipDeleted;
    // In an empty table this gives 0 or -1, and either is already done.
    m_index = atBeginning ? 0 : static_cast<long long>(m_table->m_entries.size()) - 1;
    skip(atBeginning);
}

bool AcDbSymbolTableIterator::done() const {
    // The size is read on each call, so records added during a forward walk are visited too.
    return m_index < 0 || m_index >= static_cast<long long>(m_table->m_entries.size());
}

void AcDbSymbolTableIterator::step(bool forward, bool skipDeleted) {
    // Once past either end, stepping back has no effect; start or a successful seek sets a
    // position again.
    if (done()) return;
    m_skipDeleted = skipDeleted;
    // With entries A, B (erased) and C, a forward step from 0 lands on 1, and skip moves it on to
    // 2.
    m_index += forward ? 1 : -1;
    skip(forward);
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
    if (done()) return Acad::eInvalidIndex;
    id = m_table->m_entries[static_cast<size_t>(m_index)];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& pRecord,
                                                     AcDb::OpenMode mode,
                                                     bool openErasedRecord) const {
    AcDbObjectId id;
    Acad::ErrorStatus es = getRecordId(id);
    if (es != Acad::eOk) return es;
    return acdbOpenObject(pRecord, id, mode, openErasedRecord);
}

Acad::ErrorStatus AcDbSymbolTableIterator::seek(AcDbObjectId id) {
    const auto& entries = m_table->m_entries;
    // Searches the list from the front and may stop on an erased entry, as skip is not applied;
    // when the id is not found, the position stays as it was.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == id) {
            m_index = static_cast<long long>(i);
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbSymbolTableIterator::seek(const AcDbSymbolTableRecord* pRecord) {
    if (pRecord == nullptr) return Acad::eNullObjectPointer;
    return seek(pRecord->objectId());
}
