// Annotation scales: the object-context manager of a database, its collection of scales
// (name, paper units, drawing units) with the current one (CANNOSCALE), and the reactors told
// when the current scale changes.
#pragma once
#include <string>
#include <vector>

#include "AcRxObject.h"
#include "AcString.h"

class AcDbDatabase;
class AcDbObject;
class AcDbViewport;

#define ACDB_ANNOTATIONSCALES_COLLECTION L"ACDB_ANNOTATIONSCALES"

// The scales of one database, in the order they were added.
struct AcDbScaleList {
    struct Entry {
        std::wstring name;
        double paper;
        double drawing;
        Adesk::LongPtr id;
    };
    std::vector<Entry> entries;
    long long current = -1;
    Adesk::LongPtr nextId = 1;
};

class AcDbObjectContext : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbObjectContext);
    ~AcDbObjectContext() override;
    [[nodiscard]] virtual Acad::ErrorStatus getName(AcString& name) const = 0;
    [[nodiscard]] virtual Acad::ErrorStatus setName(const AcString& name) = 0;
    virtual Adesk::LongPtr uniqueIdentifier() const = 0;
    virtual const ACHAR* collectionName() const = 0;

protected:
    AcDbObjectContext() = default;
};

class AcDbAnnotationScale : public AcDbObjectContext {
public:
    ACRX_DECLARE_MEMBERS(AcDbAnnotationScale);
    AcDbAnnotationScale();
    ~AcDbAnnotationScale() override;

    [[nodiscard]] Acad::ErrorStatus getName(AcString& name) const override;
    [[nodiscard]] Acad::ErrorStatus setName(const AcString& name) override;
    Adesk::LongPtr uniqueIdentifier() const override { return m_id; }
    const ACHAR* collectionName() const override { return ACDB_ANNOTATIONSCALES_COLLECTION; }

    [[nodiscard]] Acad::ErrorStatus getPaperUnits(double& paperUnits) const;
    [[nodiscard]] Acad::ErrorStatus getDrawingUnits(double& drawingUnits) const;
    // Units must be above zero (eInvalidInput otherwise).
    [[nodiscard]] Acad::ErrorStatus setPaperUnits(double paperUnits);
    [[nodiscard]] Acad::ErrorStatus setDrawingUnits(double drawingUnits);
    // Paper units / drawing units.
    [[nodiscard]] Acad::ErrorStatus getScale(double& scale) const;
    [[nodiscard]] Acad::ErrorStatus getIsTemporaryScale(bool& temporary) const;
    bool matchScaleId(Adesk::LongPtr id) const { return id == m_id; }

    [[nodiscard]] Acad::ErrorStatus copyFrom(const AcRxObject* other) override;
    AcRxObject* clone() const override;

private:
    friend class AcDbObjectContextCollection;
    friend class AcDbObjectContextCollectionIterator;
    static AcDbAnnotationScale* fromEntry(const AcDbScaleList::Entry& entry);
    std::wstring m_name;
    double m_paper = 1.0;
    double m_drawing = 1.0;
    Adesk::LongPtr m_id = 0;
    bool m_temporary = false;
};

class AcDbObjectContextCollectionIterator {
public:
    ~AcDbObjectContextCollectionIterator();
    // Their status repeats what done() tells, so loops may pass it by.
    Acad::ErrorStatus start();
    Acad::ErrorStatus next();
    bool done() const;
    // A new copy of the context at the position; the caller deletes it.
    [[nodiscard]] Acad::ErrorStatus getContext(AcDbObjectContext*& pContext) const;
    bool isCurrent() const;

private:
    friend class AcDbObjectContextCollection;
    explicit AcDbObjectContextCollectionIterator(const AcDbDatabase* db) : m_db(db) {}
    const AcDbDatabase* m_db;
    size_t m_index = 0;
};

class AcDbObjectContextCollection {
public:
    explicit AcDbObjectContextCollection(AcDbDatabase* db) : m_db(db) {}
    const ACHAR* name() const { return ACDB_ANNOTATIONSCALES_COLLECTION; }
    // New copies that the caller deletes; null when there is none.
    AcDbObjectContext* currentContext(const AcDbObject* requestingObject) const;
    AcDbObjectContext* getContext(const AcString& name) const;
    // Makes the scale of the context's name current and tells the reactors.
    [[nodiscard]] Acad::ErrorStatus setCurrentContext(const AcDbObjectContext* context);
    // Adds a copy: eDuplicateKey for a name in use (case ignored), eInvalidInput for an empty
    // name or units not above zero, eWrongObjectType for another kind of context.
    [[nodiscard]] Acad::ErrorStatus addContext(const AcDbObjectContext* context);
    [[nodiscard]] Acad::ErrorStatus removeContext(const AcString& name);
    bool hasContext(const AcString& name) const;
    AcDbObjectContextCollectionIterator* newIterator() const;

private:
    AcDbDatabase* m_db;
};

class AcDbObjectContextManager {
public:
    explicit AcDbObjectContextManager(AcDbDatabase* db) : m_annotationScales(db) {}
    // The annotation-scale collection for ACDB_ANNOTATIONSCALES_COLLECTION, else null.
    AcDbObjectContextCollection* contextCollection(const ACHAR* collectionName) const;

private:
    mutable AcDbObjectContextCollection m_annotationScales;
};

class AcDbAnnotationScaleReactor {
public:
    virtual ~AcDbAnnotationScaleReactor();
    virtual void annotationScaleChanged(const AcDbDatabase* pDb, const AcDbViewport* pVP,
                                        const AcDbAnnotationScale* pScale,
                                        const bool bInitializing);
};

bool acdbAddAnnotationScaleReactor(AcDbAnnotationScaleReactor* pReactor);
bool acdbRemoveAnnotationScaleReactor(AcDbAnnotationScaleReactor* pReactor);
// Tells every reactor (the database does it when its current scale changes).
void acdbNotifyAnnotationScaleChanged(const AcDbDatabase* db, const AcDbAnnotationScale* scale,
                                      bool initializing);
