// The stubs of a database by handle. A drawing read from a file adds every one of its objects
// here, so the index keeps them in one table (open addressing, linear probing, a power-of-two
// size) instead of a node per handle; handle 0 is never indexed and marks a free slot.
#pragma once
#include <cstddef>
#include <vector>

#include "AcDbObjectId.h"

class AcDbHandleIndex {
public:
    // The stub of a handle, or null.
    AcDbStub* find(Adesk::UInt64 handle) const {
        if (m_count == 0) return nullptr;
        for (size_t i = home(handle);; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.handle == handle) return s.stub;
            if (s.handle == 0) return nullptr;
        }
    }
    bool contains(Adesk::UInt64 handle) const { return find(handle) != nullptr; }
    // The place of a handle's stub; a handle not yet indexed gets a place holding null, which
    // the caller fills (isNew tells which).
    AcDbStub*& place(Adesk::UInt64 handle, bool& isNew);
    void erase(Adesk::UInt64 handle);
    size_t size() const { return m_count; }

private:
    struct Slot {
        Adesk::UInt64 handle = 0;
        AcDbStub* stub = nullptr;
    };
    size_t home(Adesk::UInt64 handle) const {
        // Fibonacci hashing: the top bits of the product spread neighbouring handles apart.
        return static_cast<size_t>((handle * 0x9E3779B97F4A7C15ull) >> m_shift) & m_mask;
    }
    void grow();

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    unsigned m_shift = 64;
    size_t m_count = 0;
};
