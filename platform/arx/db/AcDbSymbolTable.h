// Symbol tables and their records: named, case-insensitive entries kept in the order they were
// added, erased records kept (and skipped by lookups and iterators unless asked for).
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "AcDbObject.h"

class AcDbSymbolTable;

class AcDbSymbolTableRecord : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord);
    ~AcDbSymbolTableRecord() override;

    // A copy allocated with acutNewString; the caller frees it.
    [[nodiscard]] Acad::ErrorStatus getName(ACHAR*& pName) const;
    [[nodiscard]] Acad::ErrorStatus getName(const ACHAR*& pName) const;
    [[nodiscard]] Acad::ErrorStatus getName(AcString& name) const;
    const ACHAR* name() const { return m_name.c_str(); }
    // Renames; within a table a name that another live record has gives eDuplicateRecordName,
    // and an invalid name eInvalidSymbolTableName.
    [[nodiscard]] Acad::ErrorStatus setName(const ACHAR* pName);
    bool isDependent() const { return false; }
    bool isResolved() const { return true; }

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    AcDbSymbolTableRecord();

private:
    friend class AcDbSymbolTable;
    std::wstring m_name;
};

class AcDbSymbolTableIterator {
public:
    virtual ~AcDbSymbolTableIterator();
    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    [[nodiscard]] Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
    [[nodiscard]] Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& pRecord,
                                              AcDb::OpenMode mode = AcDb::kForRead,
                                              bool openErasedRecord = false) const;
    [[nodiscard]] Acad::ErrorStatus seek(AcDbObjectId id);
    [[nodiscard]] Acad::ErrorStatus seek(const AcDbSymbolTableRecord* pRecord);

protected:
    friend class AcDbSymbolTable;
    explicit AcDbSymbolTableIterator(const AcDbSymbolTable* table) : m_table(table) {}
    void skip(bool forward);

    const AcDbSymbolTable* m_table;
    // Index into the table's entry list; erased entries stay in that list, so an iterator
    // survives the erasure of its current record and of any other.
    long long m_index = 0;
    bool m_skipDeleted = true;
};

// A typed iterator of one table's records.
template <class RecordT>
class AcDbTypedSymbolTableIterator : public AcDbSymbolTableIterator {
public:
    using AcDbSymbolTableIterator::getRecord;
    [[nodiscard]] Acad::ErrorStatus getRecord(RecordT*& pRecord,
                                              AcDb::OpenMode mode = AcDb::kForRead,
                                              bool openErasedRecord = false) const {
        AcDbObjectId id;
        Acad::ErrorStatus es = getRecordId(id);
        if (es != Acad::eOk) return es;
        return acdbOpenObject(pRecord, id, mode, openErasedRecord);
    }
    explicit AcDbTypedSymbolTableIterator(const AcDbSymbolTable* table)
        : AcDbSymbolTableIterator(table) {}
};

class AcDbSymbolTable : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbSymbolTable);
    ~AcDbSymbolTable() override;

    // The live record of the name; with getErasedRecord an erased one when no live one exists.
    [[nodiscard]] Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbObjectId& recordId,
                                          bool getErasedRecord = false) const;
    [[nodiscard]] Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbSymbolTableRecord*& pRec,
                                          AcDb::OpenMode mode, bool openErasedRec = false) const;
    bool has(const ACHAR* name) const;
    bool has(AcDbObjectId id) const;
    // Adds a record that is in no database: requires the table open for write and a valid
    // name that no live record has. The record stays open for write.
    [[nodiscard]] Acad::ErrorStatus add(AcDbSymbolTableRecord* pRecord);
    [[nodiscard]] Acad::ErrorStatus add(AcDbObjectId& recordId, AcDbSymbolTableRecord* pRecord);
    [[nodiscard]] Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& pIterator,
                                                bool atBeginning = true,
                                                bool skipDeleted = true) const;

    // Entries in the order they were added, erased ones included.
    const std::vector<AcDbObjectId>& entryIds() const { return m_entries; }

    // Table names: no control characters, none of <>/\":;?*|,=` and at most 255 characters.
    static bool isValidName(const ACHAR* name);

protected:
    AcDbSymbolTable();
    virtual bool acceptsRecord(const AcDbSymbolTableRecord* pRecord) const;
    // The name that a new record will have ("*U" becomes the next free "*U<n>" in the block
    // table); the default takes the record's own name.
    virtual std::wstring nameForNewRecord(const AcDbSymbolTableRecord* pRecord);
    [[nodiscard]] Acad::ErrorStatus subErase(bool erasing) override;

private:
    friend class AcDbSymbolTableRecord;
    friend class AcDbSymbolTableIterator;
    friend struct AcDbInternal;
    AcDbObjectId findLive(const std::wstring& key, AcDbObjectId except = AcDbObjectId()) const;
    void rename(AcDbObjectId id, const std::wstring& oldName, const std::wstring& newName);

    std::vector<AcDbObjectId> m_entries;
    std::unordered_map<std::wstring, std::vector<AcDbObjectId>> m_byName;
};

// Declares the typed members of one table class: typed lookup, add and iterator.
#define ACDB_DECLARE_SYMBOL_TABLE_MEMBERS(TABLE, RECORD, ITERATOR)                                 \
public:                                                                                            \
    using AcDbSymbolTable::add;                                                                    \
    using AcDbSymbolTable::getAt;                                                                  \
    using AcDbSymbolTable::newIterator;                                                            \
    [[nodiscard]] Acad::ErrorStatus getAt(const ACHAR* entryName, RECORD*& pRec,                   \
                                          AcDb::OpenMode mode, bool openErasedRec = false) const { \
        AcDbObjectId id;                                                                           \
        Acad::ErrorStatus es = getAt(entryName, id, openErasedRec);                                \
        if (es != Acad::eOk) return es;                                                            \
        return acdbOpenObject(pRec, id, mode, openErasedRec);                                      \
    }                                                                                              \
    [[nodiscard]] Acad::ErrorStatus add(RECORD* pRecord) { return AcDbSymbolTable::add(pRecord); } \
    [[nodiscard]] Acad::ErrorStatus add(AcDbObjectId& recordId, RECORD* pRecord) {                 \
        return AcDbSymbolTable::add(recordId, pRecord);                                            \
    }                                                                                              \
    [[nodiscard]] Acad::ErrorStatus newIterator(ITERATOR*& pIterator, bool atBeginning = true,     \
                                                bool skipDeleted = true) const {                   \
        auto* it = new ITERATOR(this);                                                             \
        it->start(atBeginning, skipDeleted);                                                       \
        pIterator = it;                                                                            \
        return Acad::eOk;                                                                          \
    }                                                                                              \
                                                                                                   \
protected:                                                                                         \
    bool acceptsRecord(const AcDbSymbolTableRecord* pRecord) const override {                      \
        return RECORD::cast(pRecord) != nullptr;                                                   \
    }
