// The SDK's growable array: value semantics, logical and physical length, index-based edits.
#pragma once
#include <algorithm>
#include <utility>
#include <vector>

#include "AcRxClass.h"

// Wraps a std::vector in an interface with int indexes, where most edits return the array so that
// calls can be chained. Element access and removal by index go through checked, which stops the
// program on a bad index, while the search methods accept any start. Copying an array copies its
// elements. Pointers and references into the array follow the vector's rules: growth can move the
// elements and leave them dangling.
template <class T>
class AcArray {
public:
    // The physical length only reserves room; the array starts empty. A grow length of 0 or less
    // becomes 8.
    AcArray(int physicalLength = 0, int growLength = 8)
        : m_growLength(growLength > 0 ? growLength : 8) {
        if (physicalLength > 0) m_data.reserve(physicalLength);
    }

    int length() const { return static_cast<int>(m_data.size()); }
    int logicalLength() const { return length(); }
    int physicalLength() const { return static_cast<int>(m_data.capacity()); }
    int growLength() const { return m_growLength; }
    bool isEmpty() const { return m_data.empty(); }

    AcArray& setGrowLength(int n) {
        if (n > 0) m_growLength = n;
        return *this;
    }
    // A value below the current length cuts off the elements at the end. Since reserve does not
    // lower the capacity, physicalLength() can stay above n: with 5 elements, 3 leaves 3 elements,
    // and 10 keeps all 5 with room for at least 10.
    AcArray& setPhysicalLength(int n) {
        if (n < length()) m_data.resize(n > 0 ? n : 0);
        m_data.reserve(n > 0 ? n : 0);
        return *this;
    }
    // New elements are value-initialised (zero for numbers, the origin for points).
    AcArray& setLogicalLength(int n) {
        // A negative length counts as 0 and empties the array.
        m_data.resize(n > 0 ? n : 0);
        return *this;
    }

    T& at(int i) { return m_data[checked(i)]; }
    const T& at(int i) const { return m_data[checked(i)]; }
    T& operator[](int i) { return at(i); }
    const T& operator[](int i) const { return at(i); }
    T& first() { return at(0); }
    const T& first() const { return at(0); }
    // On an empty array this asks for index -1, which checked refuses, just as it refuses
    // first()'s index 0.
    T& last() { return at(length() - 1); }
    const T& last() const { return at(length() - 1); }
    AcArray& setAt(int i, const T& value) {
        at(i) = value;
        return *this;
    }
    AcArray& setAll(const T& value) {
        std::fill(m_data.begin(), m_data.end(), value);
        return *this;
    }

    // The index of the new element.
    int append(const T& value) {
        m_data.push_back(value);
        return length() - 1;
    }
    AcArray& append(const AcArray& other) {
        std::vector<T> copy(other.m_data);  // other may be *this
        m_data.insert(m_data.end(), copy.begin(), copy.end());
        return *this;
    }
    // Index may equal length() (append).
    AcArray& insertAt(int i, const T& value) {
        // checked refuses an index equal to the length, so the append position has to be let
        // through before it.
        if (i != length()) checked(i);
        m_data.insert(m_data.begin() + i, value);
        return *this;
    }
    AcArray& removeAt(int i) {
        m_data.erase(m_data.begin() + checked(i));
        return *this;
    }
    AcArray& removeFirst() { return removeAt(0); }
    AcArray& removeLast() { return removeAt(length() - 1); }
    AcArray& removeAll() {
        m_data.clear();
        return *this;
    }
    AcArray& setLength0() { return removeAll(); }
    // Removes elements startIndex..endIndex, both included.
    AcArray& removeSubArray(int startIndex, int endIndex) {
        checked(startIndex);
        checked(endIndex);
        // Both indexes must exist even when the range is reversed, which removes nothing. The
        // vector's erase leaves out its end, hence the + 1: 1 to 3 of five elements leaves the
        // first and the last.
        if (endIndex >= startIndex)
            m_data.erase(m_data.begin() + startIndex, m_data.begin() + endIndex + 1);
        return *this;
    }
    // Removes the first element equal to value at or after start; false when there is none.
    bool remove(const T& value, int start = 0) {
        int i = -1;
        if (!find(value, i, start)) return false;
        removeAt(i);
        return true;
    }

    // Searches in order with the element type's ==. foundAt is written only on success, so callers
    // that set it to -1 first can return it as "not found". A negative start counts as 0, and one
    // past the end finds nothing.
    bool find(const T& value, int& foundAt, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < length(); ++i)
            if (m_data[i] == value) {
                foundAt = i;
                return true;
            }
        return false;
    }
    // The index of the first element equal to value, or -1.
    int find(const T& value) const {
        int i = -1;
        return find(value, i) ? i : -1;
    }
    int findFrom(const T& value, int start) const {
        int i = -1;
        return find(value, i, start) ? i : -1;
    }
    bool contains(const T& value, int start = 0) const {
        int i = -1;
        return find(value, i, start);
    }

    AcArray& reverse() {
        std::reverse(m_data.begin(), m_data.end());
        return *this;
    }
    AcArray& swap(int i, int j) {
        // Both indexes are checked before anything moves; equal indexes change nothing.
        std::swap(at(i), at(j));
        return *this;
    }

    // Compares length and elements; capacity and grow length do not count.
    bool operator==(const AcArray& other) const { return m_data == other.m_data; }
    bool operator!=(const AcArray& other) const { return !(*this == other); }

    // An empty array gives null even when it has room reserved.
    T* asArrayPtr() { return m_data.empty() ? nullptr : m_data.data(); }
    const T* asArrayPtr() const { return m_data.empty() ? nullptr : m_data.data(); }
    // Plain pointers let range-based for and the standard algorithms work on the array; on an
    // empty one begin equals end and the loop does not run.
    T* begin() { return m_data.data(); }
    T* end() { return m_data.data() + m_data.size(); }
    const T* begin() const { return m_data.data(); }
    const T* end() const { return m_data.data() + m_data.size(); }

private:
    // An index outside the array is a caller's bug; the SDK asserts, we stop loudly.
    int checked(int i) const {
        // Valid indexes run from 0 to length - 1. The index is handed back so that the check can
        // sit inside the expression that uses it.
        if (i < 0 || i >= length())
            acrx_abort(L"AcArray index %d out of range (length %d)", i, length());
        return i;
    }

    std::vector<T> m_data;
    int m_growLength;
};

// Declarations are enough here because a typedef does not instantiate the array; code that uses
// one of these arrays needs the full element type.
class AcGePoint2d;
class AcGeVector2d;
class AcGePoint3d;
class AcGeVector3d;
typedef AcArray<AcGePoint3d> AcGePoint3dArray;
typedef AcArray<AcGeVector3d> AcGeVector3dArray;
typedef AcArray<AcGePoint2d> AcGePoint2dArray;
typedef AcArray<AcGeVector2d> AcGeVector2dArray;
typedef AcArray<double> AcGeDoubleArray;
typedef AcArray<int> AcGeIntArray;
// The same type as AcGeIntArray, so functions cannot be overloaded on the two names.
typedef AcArray<int> AcDbIntArray;
