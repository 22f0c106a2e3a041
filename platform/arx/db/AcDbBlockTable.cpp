// Block table records with their entity lists, the entity iterator and anonymous block names.
#include "AcDbBlockTable.h"

#include <cwchar>
#include <cwctype>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbInternal.h"
#include "AcRxClass.h"

// Stores a block's entities as a list of object ids in order of appending, and walks, erases and
// files the records that hold them. Appending hands the entity to the record's database, sets its
// owner and only then lists its id. Erased entities stay in the list, so iterators skip them on
// request and unerasing needs no new insertion. The iterator holds a plain pointer to its record
// and reads the live list, so the record must outlive it. The table adds names for anonymous
// blocks.
ACRX_DXF_DEFINE_MEMBERS(AcDbBlockTableRecord, AcDbSymbolTableRecord, 0, 0, 0, BLOCK_RECORD, ACDB)
ACRX_DXF_DEFINE_MEMBERS(AcDbBlockTable, AcDbSymbolTable, 0, 0, 0, BLOCK_TABLE, ACDB)

// ---- records -------------------------------------------------------------------------------

AcDbBlockTableRecord::AcDbBlockTableRecord() = default;
AcDbBlockTableRecord::~AcDbBlockTableRecord() = default;

// For callers that do not need the id; the result is otherwise that of the other overload.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* pEntity) {
    AcDbObjectId id;
    return appendAcDbEntity(id, pEntity);
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& pOutputId,
                                                         AcDbEntity* pEntity) {
    if (pEntity == nullptr) return Acad::eNullEntityPointer;
    AcDbDatabase* db = database();
    if (db == nullptr) return Acad::eNotInDatabase;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    // The last test before anything changes: up to here, a refused entity and the record are as
    // they were.
    if (!AcDbInternal::canAdopt(db, pEntity)) return Acad::eAlreadyInDb;
    AcDbObjectId id;
    Acad::ErrorStatus es = AcDbInternal::adopt(db, pEntity, id);
    // On failure the id is neither listed nor passed out, so pOutputId keeps its earlier value.
    if (es != Acad::eOk) return es;
    AcDbInternal::setOwner(pEntity, objectId());
    pEntity->applyDatabaseDefaultsWhereUnset(db);
    m_entities.push_back(id);
    assertWriteEnabled();
    pOutputId = id;
    return Acad::eOk;
}

// The caller deletes the iterator. It is already placed on its first entity, or is done at once
// when there is none to show.
Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& pIterator,
                                                    bool atBeginning, bool skipDeleted) const {
    assertReadEnabled();
    auto* it = new AcDbBlockTableRecordIterator(this);
    it->start(atBeginning, skipDeleted);
    pIterator = it;
    return Acad::eOk;
}

AcGePoint3d AcDbBlockTableRecord::origin() const {
    assertReadEnabled();
    return AcGePoint3d(m_origin[0], m_origin[1], m_origin[2]);
}

Acad::ErrorStatus AcDbBlockTableRecord::setOrigin(const AcGePoint3d& origin) {
    assertWriteEnabled();
    m_origin[0] = origin.x;
    m_origin[1] = origin.y;
    m_origin[2] = origin.z;
    return Acad::eOk;
}

// Returns a newly allocated copy that the caller must free; later changes to the record do not
// reach it.
Acad::ErrorStatus AcDbBlockTableRecord::comments(ACHAR*& pString) const {
    assertReadEnabled();
    pString = acutNewString(m_comments.c_str());
    return pString ? Acad::eOk : Acad::eOutOfMemory;
}

Acad::ErrorStatus AcDbBlockTableRecord::setComments(const ACHAR* pString) {
    assertWriteEnabled();
    // A null pointer clears the text.
    m_comments = pString ? pString : L"";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::pathName(ACHAR*& pPath) const {
    assertReadEnabled();
    pPath = acutNewString(m_pathName.c_str());
    return pPath ? Acad::eOk : Acad::eOutOfMemory;
}

Acad::ErrorStatus AcDbBlockTableRecord::setPathName(const ACHAR* pathName) {
    assertWriteEnabled();
    m_pathName = pathName ? pathName : L"";
    return Acad::eOk;
}

// The second character is read only after an asterisk, so an empty name is never read past its
// end, and a lone asterisk compares its terminator and fails.
bool AcDbBlockTableRecord::isAnonymous() const {
    const ACHAR* n = name();
    return n[0] == L'*' && (n[1] == L'U' || n[1] == L'u' || n[1] == L'D' || n[1] == L'd' ||
                            n[1] == L'X' || n[1] == L'x');
}

bool AcDbBlockTableRecord::isLayout() const {
    // Only the first 12 characters count, so *Paper_Space0 is a layout as well as *Paper_Space.
    return _wcsnicmp(name(), L"*Model_Space", 12) == 0 ||
           _wcsnicmp(name(), L"*Paper_Space", 12) == 0;
}

bool AcDbBlockTableRecord::hasAttributeDefinitions() const {
    // The class is looked up by name at run time; while it is not registered, the answer is false.
    const AcRxClass* attdef = acrxFindClass(L"AcDbAttributeDefinition");
    if (attdef == nullptr) return false;
    for (const auto& id : m_entities) {
        const AcDbObject* obj = AcDbInternal::peek(id);
        if (obj != nullptr && !obj->isErased() && obj->isKindOf(attdef)) return true;
    }
    return false;
}

// Serves both directions: false for erasing goes through the same ids to bring the entities back,
// which works because the list is not shortened.
Acad::ErrorStatus AcDbBlockTableRecord::subErase(bool erasing) {
    // Every owned object is tried; the first that refuses is the owner's answer.
    Acad::ErrorStatus first = Acad::eOk;
    for (const auto& id : m_entities) {
        const Acad::ErrorStatus es = AcDbInternal::eraseOwned(id, erasing);
        if (first == Acad::eOk) first = es;
    }
    return first;
}

// The order of origin, comments and path must match dwgInFields. The entity list is not written
// here.
Acad::ErrorStatus AcDbBlockTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writePoint3d(AcGePoint3d(m_origin[0], m_origin[1], m_origin[2]));
    filer->writeString(m_comments.c_str());
    filer->writeString(m_pathName.c_str());
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    // The values are read into locals and stored only if the filer's status is still good, so a
    // failed read leaves these three fields unchanged. The base class has already read its own
    // part by then.
    AcGePoint3d origin(m_origin[0], m_origin[1], m_origin[2]);
    AcString comments(m_comments), path(m_pathName);
    filer->readPoint3d(&origin);
    filer->readString(comments);
    filer->readString(path);
    if (filer->filerStatus() == Acad::eOk) {
        m_origin[0] = origin.x;
        m_origin[1] = origin.y;
        m_origin[2] = origin.z;
        m_comments = comments.str();
        m_pathName = path.str();
    }
    return filer->filerStatus();
}

// ---- entity iterator -------------------------------------------------------------------------

AcDbBlockTableRecordIterator::AcDbBlockTableRecordIterator(const AcDbBlockTableRecord* record)
    : m_record(const_cast<AcDbBlockTableRecord*>(record)) {}

AcDbBlockTableRecordIterator::~AcDbBlockTableRecordIterator() = default;

void AcDbBlockTableRecordIterator::skip(bool forward) {
    // With skipping on, the position moves past a run of erased entities in the direction of
    // travel: if 1 and 2 are erased, a step forward from 0 lands on 3. It may run off either end,
    // which done() reports.
    if (!m_skipDeleted) return;
    const auto& ids = m_record->m_entities;
    const long long n = static_cast<long long>(ids.size());
    while (m_index >= 0 && m_index < n && ids[m_index].isErased()) m_index += forward ? 1 : -1;
}

void AcDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted) {
    m_skipDeleted = skipDeleted;
    // The size is made signed before subtracting, so starting from the end of an empty record
    // gives -1, which counts as done.
    m_index = atBeginning ? 0 : static_cast<long long>(m_record->m_entities.size()) - 1;
    skip(atBeginning);
}

bool AcDbBlockTableRecordIterator::done() const {
    return m_index < 0 || m_index >= static_cast<long long>(m_record->m_entities.size());
}

void AcDbBlockTableRecordIterator::step(bool forward, bool skipDeleted) {
    // A finished iterator stays finished; stepping the other way does not bring it back, but start
    // or a successful seek does.
    if (done()) return;
    m_skipDeleted = skipDeleted;
    m_index += forward ? 1 : -1;
    skip(forward);
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& entityId) const {
    if (done()) return Acad::eInvalidIndex;
    entityId = m_record->m_entities[static_cast<size_t>(m_index)];
    return Acad::eOk;
}

// With skipDeleted off, the position can be on an erased entity, and openErasedEntity is then
// passed on to the open call.
Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& pEntity,
                                                          AcDb::OpenMode openMode,
                                                          bool openErasedEntity) const {
    AcDbObjectId id;
    Acad::ErrorStatus es = getEntityId(id);
    if (es != Acad::eOk) return es;
    return acdbOpenObject(pEntity, id, openMode, openErasedEntity);
}

// Finds the id even if it is erased, without skipping onward. When the id is not in this record,
// the position does not change.
Acad::ErrorStatus AcDbBlockTableRecordIterator::seek(AcDbObjectId id) {
    const auto& ids = m_record->m_entities;
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) {
            m_index = static_cast<long long>(i);
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::seek(const AcDbEntity* pEntity) {
    if (pEntity == nullptr) return Acad::eNullEntityPointer;
    return seek(pEntity->objectId());
}

// ---- table ---------------------------------------------------------------------------------

AcDbBlockTable::AcDbBlockTable() = default;

std::wstring AcDbBlockTable::nameForNewRecord(const AcDbSymbolTableRecord* pRecord) {
    const std::wstring name = pRecord->name();
    // Only the bare *U, in either case, asks for a generated name; a name such as *U7 is kept as
    // given.
    if (_wcsicmp(name.c_str(), L"*U") != 0) return name;
    wchar_t buffer[32];
    do {
        // The counter moves on at every try and is not reset: with *U0 and *U1 taken, the first
        // request yields *U2 and the next starts at *U3.
        swprintf(buffer, 32, L"*U%u", m_anonymousCounter++);
    } while (has(buffer));
    return buffer;
}
