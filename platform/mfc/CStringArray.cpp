// CStringArray operations that check their bounds.
#include "CStringArray.h"

// Edits m_items with index checks in front of the vector calls, where an iterator outside the
// range would be undefined behaviour. A write or insertion beyond the end first fills the gap with
// empty strings through SetSize, and negative positions are ignored.
void CStringArray::SetAtGrow(INT_PTR i, const CString& s) {
    if (i < 0) return;
    if (i >= GetSize()) SetSize(i + 1);
    m_items[static_cast<size_t>(i)] = s;
}

INT_PTR CStringArray::Append(const CStringArray& other) {
    INT_PTR first = GetSize();
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    return first;
}

void CStringArray::InsertAt(INT_PTR i, const CString& s, INT_PTR count) {
    if (i < 0 || count <= 0) return;
    // With three elements, inserting at 5 first grows the array to five, so the new text lands at
    // index 5.
    if (i > GetSize()) SetSize(i);
    m_items.insert(m_items.begin() + i, static_cast<size_t>(count), s);
}

void CStringArray::RemoveAt(INT_PTR i, INT_PTR count) {
    if (i < 0 || count <= 0 || i >= GetSize()) return;
    // Clips the range to the end: removing 10 from index 3 of five elements erases 3 and 4.
    INT_PTR end = std::min(GetSize(), i + count);
    m_items.erase(m_items.begin() + i, m_items.begin() + end);
}
