// The root of everything a drawing database holds: identity (id, handle, owner), the open and
// close protocol with its modes and conflicts, erasure, extended data and filing.
#pragma once
#include <string>
#include <vector>

#include "AcDbDwgFiler.h"
#include "AcDbObjectId.h"
#include "AcDbTypes.h"
#include "AcGiDrawable.h"
#include "AdsResbuf.h"

class AcDbDatabase;

class AcDbObject : public AcGiDrawable {
public:
    ACRX_DECLARE_MEMBERS(AcDbObject);
    ~AcDbObject() override;

    // Objects come from pools by size, which keep the memory of a deleted object for the next
    // one: a drawing has many small objects, and memory the heap gives back to the system
    // costs a page fault for every 4 KB when it is taken again (a drawing read after another
    // is dropped).
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    AcDbObjectId objectId() const;
    AcDbObjectId ownerId() const { return m_ownerId; }
    [[nodiscard]] virtual Acad::ErrorStatus setOwnerId(AcDbObjectId ownerId);
    void getAcDbHandle(AcDbHandle& handle) const;
    AcDbHandle handle() const;
    // The database that holds the object; null for an object that is in none.
    AcDbDatabase* database() const;
    // The object's database or, for an object in none, the working database.
    AcDbDatabase* databaseToUse() const;

    // Ends one opening: notify first, then write, then read. An object in no database has no
    // opening to end and returns eOk.
    Acad::ErrorStatus close();
    Acad::ErrorStatus cancel() { return close(); }
    [[nodiscard]] Acad::ErrorStatus upgradeOpen();
    [[nodiscard]] Acad::ErrorStatus downgradeOpen();

    // Requires write access; erasing an erased object gives eWasErased, unerasing one that is
    // not erased eWasNotErased.
    [[nodiscard]] Acad::ErrorStatus erase(bool erasing = true);
    bool isErased() const { return m_erased; }
    bool isEraseStatusToggled() const { return false; }

    bool isReadEnabled() const;
    bool isWriteEnabled() const;
    bool isNotifyEnabled() const;
    bool isModified() const { return m_modified; }
    bool isModifiedXData() const { return m_modifiedXData; }
    bool isModifiedGraphics() const { return m_graphicsModified; }
    bool isNewObject() const { return m_newObject; }
    bool isAProxy() const { return false; }
    bool isReallyClosing() const { return true; }
    // Opened for read at least once now (readers), or for write.
    int openReadCount() const { return m_readers; }

    // An object in no database passes these unopened (embedded objects, copies). A violation
    // is reported on stderr and counted (acdbAssertViolations) instead of stopping the host.
    void assertReadEnabled() const;
    void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
    void assertNotifyEnabled() const;

    // The whole object: its extended data, then dwgOutFields. Neither the id, the owner nor
    // the handle travel, so a copy read back with dwgIn is a new object of its own.
    [[nodiscard]] Acad::ErrorStatus dwgOut(AcDbDwgFiler* filer) const;
    [[nodiscard]] Acad::ErrorStatus dwgIn(AcDbDwgFiler* filer);
    [[nodiscard]] virtual Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    [[nodiscard]] virtual Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;

    // Extended data: the chains of all applications (null name) or of one, each beginning with
    // its 1001 group, in the order the applications were first set; the caller frees the chain.
    virtual resbuf* xData(const ACHAR* regappName = nullptr) const;
    // Each 1001 group starts one application's data and replaces it where it was; a 1001 group
    // with nothing after it removes that application's data. In a database every application
    // must be registered (eRegappIdNotFound otherwise); codes outside 1000-1071 are refused
    // (eInvalidResBuf). Nothing changes on failure.
    [[nodiscard]] virtual Acad::ErrorStatus setXData(const resbuf* xdata);

    void addPersistentReactor(AcDbObjectId reactorId);
    [[nodiscard]] Acad::ErrorStatus removePersistentReactor(AcDbObjectId reactorId);
    bool hasPersistentReactor(AcDbObjectId reactorId) const;
    const std::vector<AcDbObjectId>& persistentReactorIds() const { return m_reactors; }

    AcDbObjectId extensionDictionary() const { return m_extDict; }
    [[nodiscard]] Acad::ErrorStatus createExtensionDictionary();
    // For readers restoring a drawing: the dictionary read as this object's extension dictionary.
    [[nodiscard]] Acad::ErrorStatus setExtensionDictionaryId(AcDbObjectId dictionaryId);

    // A new object of the class, filled through a copy filer; in no database, no owner.
    AcRxObject* clone() const override;
    // Takes the filed fields of another object of the same class (eWrongObjectType otherwise).
    [[nodiscard]] Acad::ErrorStatus copyFrom(const AcRxObject* other) override;

    // AcGiDrawable
    bool isPersistent() const override;
    virtual AcDbObjectId id() const;

protected:
    AcDbObject();
    // Called by erase before the flag changes; a failure stops the erasure.
    [[nodiscard]] virtual Acad::ErrorStatus subErase(bool erasing);
    [[nodiscard]] virtual Acad::ErrorStatus subClose();
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;

private:
    friend class AcDbDatabase;
    friend struct AcDbInternal;
    friend Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*&, AcDbObjectId, AcDb::OpenMode, bool);
    struct XDataApp {
        std::wstring name;
        resbuf* chain = nullptr;  // begins with the 1001 group
    };
    void freeXData();

    AcDbStub* m_stub = nullptr;
    AcDbObjectId m_ownerId;
    AcDbObjectId m_extDict;
    std::vector<AcDbObjectId> m_reactors;
    std::vector<XDataApp> m_xdata;
    unsigned short m_readers = 0;
    unsigned char m_notifiers = 0;
    bool m_writer = false;
    bool m_erased = false;
    bool m_modified = false;
    bool m_modifiedXData = false;
    bool m_graphicsModified = false;
    bool m_newObject = true;
    bool m_changedInOpening = false;  // the database reactors hear of it at the close

protected:
    void setGraphicsModified(bool modified) { m_graphicsModified = modified; }
};

// Opens the object of an id. Fails, leaving the pointer alone, with eNullObjectId for a null
// id, eWasErased for an erased object unless openErased, eWasOpenForWrite when it is open for
// write (a second write or a read), eWasOpenForRead for a write while it is open for read,
// eWasOpenForNotify for any opening while it is open for notify, and
// eAtMaxReaders for a 257th reader.
[[nodiscard]] Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& pObj, AcDbObjectId id,
                                                   AcDb::OpenMode mode, bool openErased = false);
[[nodiscard]] Acad::ErrorStatus acdbOpenObject(AcDbObject*& pObj, AcDbObjectId id,
                                               AcDb::OpenMode mode, bool openErased = false);
// The typed form: an object of another class is closed again and gives eNotThatKindOfClass.
template <class T>
[[nodiscard]] Acad::ErrorStatus acdbOpenObject(T*& pObj, AcDbObjectId id,
                                               AcDb::OpenMode mode = AcDb::kForRead,
                                               bool openErased = false) {
    AcDbObject* p = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbObject(p, id, mode, openErased);
    if (es != Acad::eOk) return es;
    T* typed = T::cast(p);
    if (typed == nullptr) {
        p->close();
        return Acad::eNotThatKindOfClass;
    }
    pObj = typed;
    return Acad::eOk;
}

// ads_name <-> object id, as the C interface passes entities.
[[nodiscard]] Acad::ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id);
[[nodiscard]] Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);

// How often assertReadEnabled / assertWriteEnabled / assertNotifyEnabled found an object that
// was not open as required (since the process started).
int acdbAssertViolations();
