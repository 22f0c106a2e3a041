// Walks the objects a container holds (the attributes of a block reference) in order.
#pragma once
#include <vector>

#include "AcDbObjectId.h"

class AcDbEntity;

class AcDbObjectIterator {
public:
    // Each entry: the object's id when it is in a database, its pointer otherwise.
    struct Entry {
        AcDbObjectId id;
        AcDbEntity* entity = nullptr;
    };
    explicit AcDbObjectIterator(std::vector<Entry> entries) : m_entries(std::move(entries)) {}

    bool done() const { return m_index >= m_entries.size(); }
    void step(bool backwards = false, bool skipErased = true);
    void start(bool atEnd = false);
    // The null id for an object that is in no database.
    AcDbObjectId objectId() const;
    // The object itself when it is in no database (owned by the container); null for one in a
    // database, which is opened through its id.
    AcDbEntity* entity();
    bool seek(AcDbObjectId id);
    bool seek(const AcDbEntity* pEnt);

private:
    std::vector<Entry> m_entries;
    size_t m_index = 0;
};
