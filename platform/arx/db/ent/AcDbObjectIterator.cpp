// The object iterator of containers.
#include "AcDbObjectIterator.h"

// Moves an index over a list of entries, where an index equal to the list's size means the walk is
// done. Stepping back from the first entry sets that same mark, so both directions end alike. A
// failed seek keeps the current position.
void AcDbObjectIterator::start(bool atEnd) {
    m_index = atEnd ? (m_entries.empty() ? 0 : m_entries.size() - 1) : 0;
}

void AcDbObjectIterator::step(bool backwards, bool) {
    if (done()) return;
    if (backwards)
        m_index = m_index == 0 ? m_entries.size() : m_index - 1;
    else
        ++m_index;
}

AcDbObjectId AcDbObjectIterator::objectId() const {
    return done() ? AcDbObjectId() : m_entries[m_index].id;
}

AcDbEntity* AcDbObjectIterator::entity() { return done() ? nullptr : m_entries[m_index].entity; }

bool AcDbObjectIterator::seek(AcDbObjectId id) {
    // A null id never matches, although entries outside a database carry one.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!id.isNull() && m_entries[i].id == id) {
            m_index = i;
            return true;
        }
    return false;
}

bool AcDbObjectIterator::seek(const AcDbEntity* pEnt) {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (pEnt != nullptr && m_entries[i].entity == pEnt) {
            m_index = i;
            return true;
        }
    return false;
}
