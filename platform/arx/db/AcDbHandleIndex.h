// The stubs of a database: where they live and their index by handle. A drawing read from a
// file adds every one of its objects here, so both avoid a heap block per object.
#pragma once
#include <cstddef>
#include <vector>

#include "AcDbObjectId.h"

// Stubs never move (an id is a stub's address) and stay when their database goes (stale ids),
// so they live in a few blocks of growing size: small stubs kept among the objects of a
// drawing would cut the heap that the drawing leaves free into pieces too small for the next.
class AcDbStubStore {
public:
    // A new, empty stub.
    AcDbStub& add() {
        if (m_blocks.empty() || m_blocks.back().size() == m_blocks.back().capacity()) {
            m_blocks.emplace_back();
            size_t n = m_blocks.size() < 9 ? size_t(64) << m_blocks.size() : size_t(1) << 16;
            m_blocks.back().reserve(n);
        }
        m_blocks.back().emplace_back();
        return m_blocks.back().back();
    }

    class Iterator {
    public:
        Iterator(const std::vector<std::vector<AcDbStub>>* blocks, size_t block)
            : m_blocks(blocks), m_block(block) {}
        AcDbStub& operator*() const { return const_cast<AcDbStub&>((*m_blocks)[m_block][m_index]); }
        Iterator& operator++() {
            if (++m_index == (*m_blocks)[m_block].size()) m_index = 0, ++m_block;
            return *this;
        }
        bool operator!=(const Iterator& o) const {
            return m_block != o.m_block || m_index != o.m_index;
        }

    private:
        const std::vector<std::vector<AcDbStub>>* m_blocks;
        size_t m_block;
        size_t m_index = 0;
    };
    // Every stub, in the order they were added.
    Iterator begin() const { return Iterator(&m_blocks, 0); }
    Iterator end() const { return Iterator(&m_blocks, m_blocks.size()); }

private:
    std::vector<std::vector<AcDbStub>> m_blocks;  // none empty
};

// Handles to stubs in one table (open addressing, linear probing, a power-of-two size) instead
// of a node per handle; handle 0 is never indexed and marks a free slot.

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
    // Room for n handles in all, so that adding them does not rebuild the table on the way.
    void reserve(size_t n) {
        size_t size = 64;
        while (size < 2 * n) size *= 2;
        if (size > m_slots.size()) rebuild(size);
    }

private:
    struct Slot {
        Adesk::UInt64 handle = 0;
        AcDbStub* stub = nullptr;
    };
    size_t home(Adesk::UInt64 handle) const {
        // Handles are mostly dense: their low bits keep neighbours in neighbouring slots (the
        // next object's slot is in the cache already). Handles that pile up that way (a stride
        // of a power of two) are spread by Fibonacci hashing instead.
        if (!m_spread) return static_cast<size_t>(handle) & m_mask;
        return static_cast<size_t>((handle * 0x9E3779B97F4A7C15ull) >> m_shift) & m_mask;
    }
    void rebuild(size_t size);

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    unsigned m_shift = 64;
    size_t m_count = 0;
    bool m_spread = false;
};
