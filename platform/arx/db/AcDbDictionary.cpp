// Dictionary entries, their iterator, Xrecord data and extension dictionaries.
#include "AcDbDictionary.h"

#include "AcDbDatabase.h"
#include "AcDbInternal.h"
#include "AcDbXrecord.h"
#include "AcRxClass.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbDictionary, AcDbObject, 0, 0, 0, DICTIONARY, ACDB)
ACRX_DXF_DEFINE_MEMBERS(AcDbXrecord, AcDbObject, 0, 0, 0, XRECORD, ACDB)

AcDbDictionary::AcDbDictionary() = default;
AcDbDictionary::~AcDbDictionary() = default;

// Two maps describe the dictionary and must change together: m_entries goes from the key made by
// acdbNameKey to the name as spelled and the id, and m_keyOfId leads from the id back to that key.
// Entries whose object is erased stay in both maps; this lookup hides them, so getAt and has treat
// them as absent.
const AcDbDictionary::Entry* AcDbDictionary::findLive(const ACHAR* key) const {
    if (key == nullptr) return nullptr;
    auto it = m_entries.find(acdbNameKey(key));
    if (it == m_entries.end() || !it->second.id.isValid() || it->second.id.isErased())
        return nullptr;
    return &it->second;
}

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* entryName, AcDbObjectId& entryId) const {
    assertReadEnabled();
    const Entry* e = findLive(entryName);
    if (e == nullptr) return Acad::eKeyNotFound;
    entryId = e->id;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* entryName, AcDbObject*& entryObj,
                                        AcDb::OpenMode mode) const {
    AcDbObjectId id;
    Acad::ErrorStatus es = getAt(entryName, id);
    if (es != Acad::eOk) return es;
    return acdbOpenObject(entryObj, id, mode);
}

// Returns a new string that the caller frees with acutDelString. The argument name is left alone
// on failure.
Acad::ErrorStatus AcDbDictionary::nameAt(AcDbObjectId objId, ACHAR*& name) const {
    AcString text;
    Acad::ErrorStatus es = nameAt(objId, text);
    if (es != Acad::eOk) return es;
    ACHAR* copy = acutNewString(text.kACharPtr());
    if (copy == nullptr) return Acad::eOutOfMemory;
    name = copy;
    return Acad::eOk;
}

// Works through the reverse map and does not ask whether the object is erased, so an entry hidden
// from getAt can still be named.
Acad::ErrorStatus AcDbDictionary::nameAt(AcDbObjectId objId, AcString& name) const {
    assertReadEnabled();
    auto it = m_keyOfId.find(objId);
    if (it == m_keyOfId.end()) return Acad::eKeyNotFound;
    name = AcString(m_entries.at(it->second).name);
    return Acad::eOk;
}

bool AcDbDictionary::has(const ACHAR* entryName) const { return findLive(entryName) != nullptr; }

bool AcDbDictionary::has(AcDbObjectId objId) const {
    return m_keyOfId.count(objId) != 0 && objId.isValid() && !objId.isErased();
}

// Counts live entries only, so the result can be smaller than the number of entries filed by
// dwgOutFields.
Adesk::UInt32 AcDbDictionary::numEntries() const {
    assertReadEnabled();
    Adesk::UInt32 n = 0;
    for (const auto& kv : m_entries)
        if (kv.second.id.isValid() && !kv.second.id.isErased()) ++n;
    return n;
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key) {
    AcDbObjectId id;
    return remove(key, id);
}

// Takes the entry out without erasing its object, which stays in the database with a null owner.
// It looks in m_entries directly, so an entry whose object is erased can be removed as well.
Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key, AcDbObjectId& returnId) {
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (key == nullptr) return Acad::eInvalidInput;
    auto it = m_entries.find(acdbNameKey(key));
    if (it == m_entries.end()) return Acad::eKeyNotFound;
    // The id is copied first because erasing the entry invalidates the iterator.
    const AcDbObjectId id = it->second.id;
    m_keyOfId.erase(id);
    m_entries.erase(it);
    if (AcDbObject* obj = AcDbInternal::peek(id)) AcDbInternal::setOwner(obj, AcDbObjectId());
    assertWriteEnabled();
    returnId = id;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(AcDbObjectId objId) {
    auto it = m_keyOfId.find(objId);
    if (it == m_keyOfId.end()) return Acad::eKeyNotFound;
    // The key is copied because the call below erases the m_keyOfId element that holds it.
    const std::wstring key = it->second;
    AcDbObjectId id;
    return remove(key.c_str(), id);
}

// Renames an entry and keeps its object and id. The entry moves to the new key, since a map key
// cannot be changed in place.
Acad::ErrorStatus AcDbDictionary::setName(const ACHAR* oldName, const ACHAR* newName) {
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (oldName == nullptr || newName == nullptr || *newName == 0) return Acad::eInvalidInput;
    auto it = m_entries.find(acdbNameKey(oldName));
    if (it == m_entries.end()) return Acad::eKeyNotFound;
    const std::wstring newKey = acdbNameKey(newName);
    // A new name with the same key as the old one is allowed and just changes the stored spelling.
    // Entries with erased objects still occupy their keys here.
    if (newKey != it->first && m_entries.count(newKey) != 0) return Acad::eDuplicateKey;
    Entry e = it->second;
    m_entries.erase(it);
    e.name = newName;
    m_keyOfId[e.id] = newKey;
    m_entries[newKey] = e;
    assertWriteEnabled();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::setAt(const ACHAR* srchKey, AcDbObject* newValue,
                                        AcDbObjectId& retObjId) {
    // Puts newValue under a key, adding it to the database if needed, and makes the dictionary its
    // owner. An object already under that key is erased, not just detached as in remove.
    if (newValue == nullptr) return Acad::eNullObjectPointer;
    if (srchKey == nullptr || *srchKey == 0) return Acad::eInvalidKey;
    AcDbDatabase* db = database();
    if (db == nullptr) return Acad::eNoDatabase;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    // A key starting with "*" asks for an anonymous entry: "*A" and the next free number.
    std::wstring name = srchKey;
    if (name[0] == L'*') {
        // The counter is raised before use, so from 0 the first name tried is "*A1". Whatever
        // followed the asterisk in the request is dropped.
        do {
            name = L"*A" + std::to_wstring(++m_anonymousCounter);
        } while (m_entries.count(name) != 0);
    }
    const std::wstring key = acdbNameKey(name.c_str());
    auto old = m_entries.find(key);
    // Setting the object that is already there must stop here, or the code below would erase the
    // very object being stored. The validity test keeps a new object with a null id from matching
    // an entry whose id is null.
    if (old != m_entries.end() && old->second.id == newValue->objectId() &&
        newValue->objectId().isValid()) {
        retObjId = old->second.id;
        return Acad::eOk;
    }
    // Checked before the old object is erased, so that a value that cannot be taken in does not
    // cost the existing entry.
    if (!AcDbInternal::canAdopt(db, newValue)) return Acad::eAlreadyInDb;
    // An entry whose object refuses to be erased is not replaced.
    if (old != m_entries.end()) {
        const AcDbObjectId replaced = old->second.id;
        // The reverse entry goes before the erase and comes back if the erase is refused. While it
        // is absent, a call to forget for this id returns at once and leaves m_entries, and with
        // it the iterator old, untouched.
        m_keyOfId.erase(replaced);
        const Acad::ErrorStatus erased = AcDbInternal::eraseOwned(replaced, true);
        if (erased != Acad::eOk) {
            m_keyOfId[replaced] = key;
            return erased;
        }
    }
    AcDbObjectId id;
    Acad::ErrorStatus es = AcDbInternal::adopt(db, newValue, id);
    if (es != Acad::eOk) return es;
    AcDbInternal::setOwner(newValue, objectId());
    // Overwrites the whole entry, so the spelling of the new key replaces the old one.
    m_entries[key] = Entry{name, id};
    m_keyOfId[id] = key;
    assertWriteEnabled();
    retObjId = id;
    return Acad::eOk;
}

// The iterator gets its own copy of the names and ids, in key order, so later changes to the
// dictionary do not disturb it. The caller deletes it.
AcDbDictionaryIterator* AcDbDictionary::newIterator(AcRx::DictIterType) const {
    assertReadEnabled();
    auto* it = new AcDbDictionaryIterator;
    it->m_entries.reserve(m_entries.size());
    for (const auto& kv : m_entries) it->m_entries.push_back({kv.second.name, kv.second.id});
    it->skipErased();
    return it;
}

Acad::ErrorStatus AcDbDictionary::subErase(bool erasing) {
    // The ids are collected first, since erasing an owned object may lead back to forget, which
    // would change m_entries during the loop. The same path serves unerasing, with erasing false.
    std::vector<AcDbObjectId> ids;
    for (const auto& kv : m_entries) ids.push_back(kv.second.id);
    // Every owned object is tried; the first that refuses is the owner's answer.
    Acad::ErrorStatus first = Acad::eOk;
    for (const auto& id : ids) {
        const Acad::ErrorStatus es = AcDbInternal::eraseOwned(id, erasing);
        if (first == Acad::eOk) first = es;
    }
    return first;
}

// Drops an id from both maps without touching the object's owner or checking for write access,
// unlike remove. An unknown id is ignored.
void AcDbDictionary::forget(AcDbObjectId id) {
    auto it = m_keyOfId.find(id);
    if (it == m_keyOfId.end()) return;
    m_entries.erase(it->second);
    m_keyOfId.erase(it);
}

// The entries as (name, hard-owner id) pairs; a copy refers to the same objects.
Acad::ErrorStatus AcDbDictionary::dwgOutFields(AcDbDwgFiler* f) const {
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(f);
    if (es != Acad::eOk) return es;
    // The count covers erased entries too, as the loop writes them all; dwgInFields relies on the
    // two agreeing.
    f->writeInt32(static_cast<Adesk::Int32>(m_entries.size()));
    for (const auto& kv : m_entries) {
        f->writeString(kv.second.name.c_str());
        f->writeHardOwnershipId(kv.second.id);
    }
    return f->filerStatus();
}

Acad::ErrorStatus AcDbDictionary::dwgInFields(AcDbDwgFiler* f) {
    Acad::ErrorStatus es = AcDbObject::dwgInFields(f);
    if (es != Acad::eOk) return es;
    // Starting from -1 means that a filer which reports success without delivering a count is
    // caught by the check below.
    Adesk::Int32 n = -1;
    f->readInt32(&n);
    if (f->filerStatus() != Acad::eOk) return f->filerStatus();
    if (n < 0) {
        f->setFilerStatus(Acad::eDwgObjectImproperlyRead);
        return f->filerStatus();
    }
    // Entries are gathered in a local map and moved into place only after the whole list was read,
    // so a truncated list leaves the present entries as they were.
    std::map<std::wstring, Entry> entries;
    for (Adesk::Int32 i = 0; i < n && f->filerStatus() == Acad::eOk; ++i) {
        AcString name;
        AcDbHardOwnershipId id;
        f->readString(name);
        f->readHardOwnershipId(&id);
        // If two names give the same key, the later one replaces the earlier.
        if (f->filerStatus() == Acad::eOk) entries[acdbNameKey(name)] = Entry{name.str(), id};
    }
    if (f->filerStatus() != Acad::eOk) return f->filerStatus();
    m_entries = std::move(entries);
    // The reverse map is not filed but rebuilt from the entries.
    m_keyOfId.clear();
    for (const auto& kv : m_entries) {
        m_keyOfId[kv.second.id] = kv.first;
        // Objects read before their dictionary get it as their owner.
        if (objectId().isValid())
            if (AcDbObject* obj = AcDbInternal::peek(kv.second.id))
                if (obj->database() == database()) AcDbInternal::setOwner(obj, objectId());
    }
    return Acad::eOk;
}

// ---- iterator ------------------------------------------------------------------------------

AcDbDictionaryIterator::~AcDbDictionaryIterator() = default;

// Moves on to the next live entry or to the end. It runs at creation and after each step, so an
// entry erased after the iterator was made is still skipped when its turn comes.
void AcDbDictionaryIterator::skipErased() {
    while (m_index < m_entries.size() &&
           (!m_entries[m_index].id.isValid() || m_entries[m_index].id.isErased()))
        ++m_index;
}

// The pointer refers to the iterator's own copy and is valid as long as the iterator lives.
const ACHAR* AcDbDictionaryIterator::name() const {
    return done() ? nullptr : m_entries[m_index].name.c_str();
}

AcDbObjectId AcDbDictionaryIterator::objectId() const {
    return done() ? AcDbObjectId() : m_entries[m_index].id;
}

Acad::ErrorStatus AcDbDictionaryIterator::getObject(AcDbObject*& pObject, AcDb::OpenMode mode) {
    if (done()) return Acad::eInvalidIndex;
    return acdbOpenObject(pObject, m_entries[m_index].id, mode);
}

bool AcDbDictionaryIterator::done() const { return m_index >= m_entries.size(); }

// Returns whether there is a current entry after the step; at the end it stays put and returns
// false.
bool AcDbDictionaryIterator::next() {
    if (done()) return false;
    ++m_index;
    skipErased();
    return !done();
}

// Goes straight to the entry with this id, without skipping erased ones. If the id is not found,
// the position does not change.
bool AcDbDictionaryIterator::setPosition(AcDbObjectId id) {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == id) {
            m_index = i;
            return true;
        }
    return false;
}

// ---- extension dictionary ----------------------------------------------------------------

Acad::ErrorStatus AcDbObject::createExtensionDictionary() {
    AcDbDatabase* db = database();
    if (db == nullptr) return Acad::eNoDatabase;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    // An erased extension dictionary does not block a new one; its id is then replaced in
    // m_extDict.
    if (m_extDict.isValid() && !m_extDict.isErased()) return Acad::eAlreadyInDb;
    auto* dict = new AcDbDictionary;
    AcDbObjectId id;
    Acad::ErrorStatus es = db->addAcDbObject(id, dict);
    if (es != Acad::eOk) {
        delete dict;
        return es;
    }
    // The new dictionary sits in no container, so its owner is set by hand to this object.
    AcDbInternal::setOwner(dict, objectId());
    dict->close();
    assertWriteEnabled();
    m_extDict = id;
    return Acad::eOk;
}

// ---- Xrecord -------------------------------------------------------------------------------

AcDbXrecord::AcDbXrecord() = default;
AcDbXrecord::~AcDbXrecord() { acutRelRb(m_data); }

// Hands out a duplicate that the caller releases with acutRelRb. An empty record gives a null
// chain with eOk, which is why a null copy counts as out of memory only when there was data.
Acad::ErrorStatus AcDbXrecord::rbChain(resbuf** ppRb, AcDbDatabase*) const {
    if (ppRb == nullptr) return Acad::eNullObjectPointer;
    assertReadEnabled();
    resbuf* copy = acutDuplicateRb(m_data);
    if (copy == nullptr && m_data != nullptr) return Acad::eOutOfMemory;
    *ppRb = copy;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf& pRb, AcDbDatabase*) {
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    // The whole chain is checked before anything changes. Codes must lie from 0 to 999 and have a
    // known value kind; those from 1000 up belong to extended data.
    for (const resbuf* rb = &pRb; rb != nullptr; rb = rb->rbnext)
        if (rb->restype < 0 || rb->restype >= 1000 ||
            acutValueKind(rb->restype) == AdsValueKind::kNone)
            return Acad::eInvalidResBuf;
    resbuf* copy = acutDuplicateRb(&pRb);
    if (copy == nullptr) return Acad::eOutOfMemory;
    assertWriteEnabled();
    // The old chain is released only once the copy exists, so running out of memory leaves the
    // record as it was.
    acutRelRb(m_data);
    m_data = copy;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::dwgOutFields(AcDbDwgFiler* f) const {
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(f);
    if (es != Acad::eOk) return es;
    acdbFileOutRbChain(f, m_data);
    return f->filerStatus();
}

Acad::ErrorStatus AcDbXrecord::dwgInFields(AcDbDwgFiler* f) {
    Acad::ErrorStatus es = AcDbObject::dwgInFields(f);
    if (es != Acad::eOk) return es;
    // The chain is read into a local first, and the record takes ownership of it only on success,
    // so a failed read keeps the old data.
    resbuf* chain = nullptr;
    if (acdbFileInRbChain(f, chain) != Acad::eOk) return f->filerStatus();
    acutRelRb(m_data);
    m_data = chain;
    return Acad::eOk;
}
