// Open addressing of stubs by handle.
#include "AcDbHandleIndex.h"

AcDbStub*& AcDbHandleIndex::place(Adesk::UInt64 handle, bool& isNew) {
    // At most half full, so that a search meets a free slot soon.
    if ((m_count + 1) * 2 > m_slots.size()) rebuild(m_slots.empty() ? 64 : m_slots.size() * 2);
    size_t i = home(handle), probes = 0;
    while (m_slots[i].handle != 0 && m_slots[i].handle != handle) {
        i = (i + 1) & m_mask;
        if (++probes == 64 && !m_spread) {
            m_spread = true;
            rebuild(m_slots.size());
            return place(handle, isNew);
        }
    }
    isNew = m_slots[i].handle == 0;
    if (isNew) {
        m_slots[i].handle = handle;
        m_slots[i].stub = nullptr;
        ++m_count;
    }
    return m_slots[i].stub;
}

void AcDbHandleIndex::erase(Adesk::UInt64 handle) {
    if (m_count == 0 || handle == 0) return;
    size_t i = home(handle);
    while (m_slots[i].handle != handle) {
        if (m_slots[i].handle == 0) return;
        i = (i + 1) & m_mask;
    }
    // Backward shift: each later entry of the run that may live in the freed slot moves into
    // it, so that no search stops early at a hole.
    for (size_t j = (i + 1) & m_mask; m_slots[j].handle != 0; j = (j + 1) & m_mask) {
        size_t h = home(m_slots[j].handle);
        // j's home lies cyclically in (i, j]: it stays where it is.
        bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
        if (stays) continue;
        m_slots[i] = m_slots[j];
        i = j;
    }
    m_slots[i] = Slot();
    --m_count;
}

void AcDbHandleIndex::rebuild(size_t size) {
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(size, Slot());
    m_mask = size - 1;
    m_shift = 64;
    for (size_t s = size; s > 1; s >>= 1) --m_shift;
    for (const Slot& s : old) {
        if (s.handle == 0) continue;
        size_t i = home(s.handle);
        while (m_slots[i].handle != 0) i = (i + 1) & m_mask;
        m_slots[i] = s;
    }
}
