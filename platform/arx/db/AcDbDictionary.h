// Dictionaries: objects under case-insensitive keys, iterated in key order; a dictionary owns
// its entries, and an entry replaced by setAt is erased.
#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "AcDbObject.h"

class AcDbDictionary;

class AcDbDictionaryIterator {
public:
    ~AcDbDictionaryIterator();
    const ACHAR* name() const;
    [[nodiscard]] Acad::ErrorStatus getObject(AcDbObject*& pObject,
                                              AcDb::OpenMode mode = AcDb::kForRead);
    AcDbObjectId objectId() const;
    bool done() const;
    bool next();
    bool setPosition(AcDbObjectId id);

private:
    friend class AcDbDictionary;
    struct Entry {
        std::wstring name;
        AcDbObjectId id;
    };
    // The entries when the iterator was made; entries erased since are passed over.
    std::vector<Entry> m_entries;
    size_t m_index = 0;
    void skipErased();
};

class AcDbDictionary : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbDictionary);
    AcDbDictionary();
    ~AcDbDictionary() override;

    // An entry whose object is erased is removed: it is not found (eKeyNotFound) and stays
    // removed when the object is unerased.
    [[nodiscard]] Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbObject*& entryObj,
                                          AcDb::OpenMode mode) const;
    [[nodiscard]] Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbObjectId& entryId) const;
    [[nodiscard]] Acad::ErrorStatus nameAt(AcDbObjectId objId, ACHAR*& name) const;
    [[nodiscard]] Acad::ErrorStatus nameAt(AcDbObjectId objId, AcString& name) const;
    bool has(const ACHAR* entryName) const;
    bool has(AcDbObjectId objId) const;
    Adesk::UInt32 numEntries() const;

    // Removing an entry hands its object back: its owner becomes null, it stays in the database.
    [[nodiscard]] Acad::ErrorStatus remove(const ACHAR* key);
    [[nodiscard]] Acad::ErrorStatus remove(const ACHAR* key, AcDbObjectId& returnId);
    [[nodiscard]] Acad::ErrorStatus remove(AcDbObjectId objId);
    [[nodiscard]] Acad::ErrorStatus setName(const ACHAR* oldName, const ACHAR* newName);
    // Requires the dictionary in a database and open for write; the new object (in no database,
    // or added by a reader) is added to it and stays open for write. An existing entry of the key
    // is replaced and its object erased. A key beginning with "*" makes an anonymous entry
    // ("*A<n>").
    [[nodiscard]] Acad::ErrorStatus setAt(const ACHAR* srchKey, AcDbObject* newValue,
                                          AcDbObjectId& retObjId);

    AcDbDictionaryIterator* newIterator(AcRx::DictIterType type = AcRx::kDictSorted) const;

    bool isTreatElementsAsHard() const { return true; }

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    [[nodiscard]] Acad::ErrorStatus subErase(bool erasing) override;

private:
    friend struct AcDbInternal;
    struct Entry {
        std::wstring name;
        AcDbObjectId id;
    };
    // An erased entry leaves the dictionary; unerasing its object does not bring it back.
    void forget(AcDbObjectId id);
    const Entry* findLive(const ACHAR* key) const;
    std::map<std::wstring, Entry> m_entries;  // by upper-case key
    std::unordered_map<AcDbObjectId, std::wstring> m_keyOfId;
    unsigned m_anonymousCounter = 0;
};
