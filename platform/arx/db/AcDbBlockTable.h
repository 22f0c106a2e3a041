// The block table, its records (model space, paper space, named and anonymous blocks) and the
// iterator over a record's entities, which keeps the order of appending.
#pragma once
#include <vector>

#include "AcDbSymbolTable.h"
#include "ge.h"

class AcDbEntity;
class AcDbBlockTableRecord;

#define ACDB_MODEL_SPACE L"*Model_Space"
#define ACDB_PAPER_SPACE L"*Paper_Space"

class AcDbBlockTableRecordIterator {
public:
    ~AcDbBlockTableRecordIterator();
    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    [[nodiscard]] Acad::ErrorStatus getEntityId(AcDbObjectId& entityId) const;
    [[nodiscard]] Acad::ErrorStatus getEntity(AcDbEntity*& pEntity,
                                              AcDb::OpenMode openMode = AcDb::kForRead,
                                              bool openErasedEntity = false) const;
    [[nodiscard]] Acad::ErrorStatus seek(AcDbObjectId id);
    [[nodiscard]] Acad::ErrorStatus seek(const AcDbEntity* pEntity);
    AcDbBlockTableRecord* blockTableRecord() const { return m_record; }

private:
    friend class AcDbBlockTableRecord;
    explicit AcDbBlockTableRecordIterator(const AcDbBlockTableRecord* record);
    void skip(bool forward);

    AcDbBlockTableRecord* m_record;
    long long m_index = 0;
    bool m_skipDeleted = true;
};

class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
public:
    ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord);
    AcDbBlockTableRecord();
    ~AcDbBlockTableRecord() override;

    // Requires the record in a database and open for write, and an entity in no database (or
    // one a reader added to this database and that has no owner). The entity takes the
    // database's current layer and linetype where it has none and stays open for write.
    [[nodiscard]] Acad::ErrorStatus appendAcDbEntity(AcDbEntity* pEntity);
    [[nodiscard]] Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& pOutputId, AcDbEntity* pEntity);
    [[nodiscard]] Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& pIterator,
                                                bool atBeginning = true,
                                                bool skipDeleted = true) const;

    AcGePoint3d origin() const;
    [[nodiscard]] Acad::ErrorStatus setOrigin(const AcGePoint3d& origin);
    [[nodiscard]] Acad::ErrorStatus comments(ACHAR*& pString) const;
    [[nodiscard]] Acad::ErrorStatus setComments(const ACHAR* pString);
    [[nodiscard]] Acad::ErrorStatus pathName(ACHAR*& pPath) const;
    [[nodiscard]] Acad::ErrorStatus setPathName(const ACHAR* pathName);
    bool isAnonymous() const;
    bool isLayout() const;
    bool isFromExternalReference() const { return false; }
    bool hasAttributeDefinitions() const;
    // Entities in the order of appending, erased ones included.
    const std::vector<AcDbObjectId>& entityIds() const { return m_entities; }

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    [[nodiscard]] Acad::ErrorStatus subErase(bool erasing) override;

private:
    friend class AcDbBlockTableRecordIterator;
    std::vector<AcDbObjectId> m_entities;
    double m_origin[3] = {0, 0, 0};
    std::wstring m_comments;
    std::wstring m_pathName;
};

typedef AcDbTypedSymbolTableIterator<AcDbBlockTableRecord> AcDbBlockTableIterator;

class AcDbBlockTable : public AcDbSymbolTable {
public:
    ACRX_DECLARE_MEMBERS(AcDbBlockTable);
    AcDbBlockTable();
    ACDB_DECLARE_SYMBOL_TABLE_MEMBERS(AcDbBlockTable, AcDbBlockTableRecord, AcDbBlockTableIterator)

protected:
    // "*U" (any case) becomes the next "*U<n>" that no record has.
    std::wstring nameForNewRecord(const AcDbSymbolTableRecord* pRecord) override;

private:
    unsigned m_anonymousCounter = 0;
};
