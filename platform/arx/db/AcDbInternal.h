// Access of the database layer's own classes to each other's state (not for callers): the
// object behind a stub without opening it, and the open counters.
#pragma once
#include <string>

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "AcDbSymbolTable.h"

struct AcDbInternal {
    // The object of an id, erased or not, without opening it; null for a null or empty id.
    static AcDbObject* peek(AcDbObjectId id) { return id.stub() ? id.stub()->object : nullptr; }
    static void setOwner(AcDbObject* obj, AcDbObjectId owner) { obj->m_ownerId = owner; }
    static bool isOpen(const AcDbObject* obj) {
        return obj->m_readers > 0 || obj->m_writer || obj->m_notifiers > 0;
    }
    static void setErased(AcDbObject* obj, bool erased) { obj->m_erased = erased; }
    // A reader that knows how many objects it will add.
    static void reserveHandles(AcDbDatabase* db, size_t n) { db->m_byHandle.reserve(n); }
    static void markModified(AcDbObject* obj) { obj->m_modified = true; }
    // A container may take an object that is in no database, or one that a reader has added
    // to this database with its handle and that has no owner yet.
    static bool canAdopt(AcDbDatabase* db, const AcDbObject* obj) {
        return obj->m_stub == nullptr || (obj->database() == db && obj->m_ownerId.isNull());
    }
    [[nodiscard]] static Acad::ErrorStatus adopt(AcDbDatabase* db, AcDbObject* obj,
                                                 AcDbObjectId& id) {
        if (obj->m_stub != nullptr) {
            id = obj->objectId();
            return Acad::eOk;
        }
        return db->addAcDbObject(id, obj);
    }
    // The layer's own operations (insert, linetype loading) work on objects that callers may
    // hold open; these give them the access they need for the duration and put the state back.
    static bool beginWrite(AcDbObject* obj) {
        const bool was = obj->m_writer;
        obj->m_writer = true;
        return was;
    }
    static void endWrite(AcDbObject* obj, bool was) { obj->m_writer = was; }
    static void beginRead(AcDbObject* obj) { ++obj->m_readers; }
    static void endRead(AcDbObject* obj) { --obj->m_readers; }
    // The live record of a name, without opening the table.
    static AcDbObjectId findRecord(const AcDbSymbolTable* table, const ACHAR* name);
    // Tells the owner of an object that has just been erased (a dictionary drops the entry).
    static void erased(AcDbObject* obj);
    // Tell the reactors of the object's database (nothing while the database is destroyed).
    static void notifyAppended(const AcDbObject* obj);
    static void notifyModified(const AcDbObject* obj);
    static void notifyErased(const AcDbObject* obj, bool erased);
    static void notifyGoodbye(AcDbDatabase* db);
    // Erases an object whether or not it is open (owners erasing what they own).
    [[nodiscard]] static Acad::ErrorStatus eraseOwned(AcDbObjectId id, bool erasing);
};

// Upper-case form of a name, the key of case-insensitive lookups of tables and dictionaries.
std::wstring acdbNameKey(const ACHAR* name);

// Result-buffer chains through a filer (extended data, Xrecords): a count, then per buffer its
// code and typed value. The reader hands over the chain only when all of it was read.
void acdbFileOutRbChain(AcDbDwgFiler* filer, const resbuf* chain);
[[nodiscard]] Acad::ErrorStatus acdbFileInRbChain(AcDbDwgFiler* filer, resbuf*& chain);

inline AcDbObjectId AcDbInternal::findRecord(const AcDbSymbolTable* table, const ACHAR* name) {
    return table && name ? table->findLive(acdbNameKey(name)) : AcDbObjectId();
}
