// CStringArray: a growable array of CString with MFC's operations.
#pragma once
#include <vector>

#include "CObject.h"
#include "CString.h"

// Keeps CString values in a std::vector and gives sizes and indexes as signed INT_PTR, so that an
// empty array has the upper bound -1. Access by index goes through at(), which throws
// std::out_of_range for a bad or negative index, while SetAtGrow is the way to write past the end.
class CStringArray : public CObject {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_items.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // A negative size counts as zero. Growing adds empty strings and shrinking drops the tail.
    void SetSize(INT_PTR size) { m_items.resize(static_cast<size_t>(size < 0 ? 0 : size)); }
    const CString& GetAt(INT_PTR i) const { return m_items.at(static_cast<size_t>(i)); }
    // The reference points into the vector's storage and goes stale when a later Add or resize
    // reallocates it.
    CString& ElementAt(INT_PTR i) { return m_items.at(static_cast<size_t>(i)); }
    void SetAt(INT_PTR i, const CString& s) { m_items.at(static_cast<size_t>(i)) = s; }
    // Grows the array when i is past its end, as MFC's SetAtGrow.
    void SetAtGrow(INT_PTR i, const CString& s);
    const CString& operator[](INT_PTR i) const { return GetAt(i); }
    CString& operator[](INT_PTR i) { return ElementAt(i); }
    INT_PTR Add(const CString& s) {
        m_items.push_back(s);
        // The index of the new element: the first Add returns 0.
        return GetUpperBound();
    }
    INT_PTR Append(const CStringArray& other);
    void Copy(const CStringArray& other) { m_items = other.m_items; }
    void InsertAt(INT_PTR i, const CString& s, INT_PTR count = 1);
    void RemoveAt(INT_PTR i, INT_PTR count = 1);
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<CString> m_items;
};
