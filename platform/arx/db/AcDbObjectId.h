// Object ids and 64-bit handles. An id is the address of the database's stub for one object, so
// opening by id and comparing ids cost no lookup.
#pragma once
#include <cstddef>
#include <functional>

#include "AcArray.h"
#include "AcadErrorStatus.h"
#include "AdeskTypes.h"

class AcDbDatabase;
class AcDbObject;
class AcRxClass;

class AcDbHandle {
public:
    AcDbHandle() = default;
    AcDbHandle(Adesk::UInt64 value) : m_value(value) {}
    // Parses hexadecimal text (the "%X" form); text that is not hexadecimal gives the null handle.
    explicit AcDbHandle(const ACHAR* text);
    AcDbHandle(Adesk::UInt32 low, Adesk::UInt32 high)
        : m_value((static_cast<Adesk::UInt64>(high) << 32) | low) {}

    bool isNull() const { return m_value == 0; }
    void setNull() { m_value = 0; }
    Adesk::UInt32 low() const { return static_cast<Adesk::UInt32>(m_value); }
    Adesk::UInt32 high() const { return static_cast<Adesk::UInt32>(m_value >> 32); }
    Adesk::UInt64 value() const { return m_value; }
    operator Adesk::UInt64() const { return m_value; }

    // Upper-case hexadecimal without leading zeros ("0" for null); false when the buffer is
    // too small (the buffer is then left alone).
    bool getIntoAsciiBuffer(ACHAR* buffer, size_t bufferLength) const;

    AcDbHandle& operator++() {
        ++m_value;
        return *this;
    }
    AcDbHandle operator++(int) {
        AcDbHandle before = *this;
        ++m_value;
        return before;
    }
    AcDbHandle operator+(const AcDbHandle& other) const {
        return AcDbHandle(m_value + other.m_value);
    }
    bool operator==(const AcDbHandle& other) const { return m_value == other.m_value; }
    bool operator!=(const AcDbHandle& other) const { return m_value != other.m_value; }
    bool operator<(const AcDbHandle& other) const { return m_value < other.m_value; }
    bool operator>(const AcDbHandle& other) const { return m_value > other.m_value; }

private:
    Adesk::UInt64 m_value = 0;
};

// One per object a database knows of (also for a handle that a drawing refers to before its
// object has been read); owned by the database and freed with it.
struct AcDbStub {
    AcDbObject* object = nullptr;
    AcDbDatabase* database = nullptr;
    Adesk::UInt64 handle = 0;
};

class AcDbObjectId {
public:
    AcDbObjectId() = default;
    explicit AcDbObjectId(AcDbStub* stub) : m_stub(stub) {}

    static const AcDbObjectId kNull;

    bool isNull() const { return m_stub == nullptr; }
    void setNull() { m_stub = nullptr; }
    // True when the id refers to an object that exists in its database (erased or not).
    bool isValid() const { return m_stub != nullptr && m_stub->object != nullptr; }
    bool isErased() const;
    bool isEffectivelyErased() const { return isErased(); }
    AcDbHandle handle() const { return m_stub ? AcDbHandle(m_stub->handle) : AcDbHandle(); }
    AcDbDatabase* database() const { return m_stub ? m_stub->database : nullptr; }
    AcDbDatabase* originalDatabase() const { return database(); }
    AcRxClass* objectClass() const;

    Adesk::IntDbId asOldId() const { return reinterpret_cast<Adesk::IntDbId>(m_stub); }
    AcDbObjectId& setFromOldId(Adesk::IntDbId oldId) {
        m_stub = reinterpret_cast<AcDbStub*>(oldId);
        return *this;
    }
    AcDbStub* stub() const { return m_stub; }

    bool operator==(const AcDbObjectId& other) const { return m_stub == other.m_stub; }
    bool operator!=(const AcDbObjectId& other) const { return m_stub != other.m_stub; }
    bool operator<(const AcDbObjectId& other) const { return m_stub < other.m_stub; }
    bool operator>(const AcDbObjectId& other) const { return m_stub > other.m_stub; }
    bool operator<=(const AcDbObjectId& other) const { return m_stub <= other.m_stub; }
    bool operator>=(const AcDbObjectId& other) const { return m_stub >= other.m_stub; }

private:
    AcDbStub* m_stub = nullptr;
};

// The reference kinds of ids as the SDK names them; filers keep the kind with each id item.
class AcDbHardOwnershipId : public AcDbObjectId {
public:
    AcDbHardOwnershipId() = default;
    AcDbHardOwnershipId(const AcDbObjectId& id) : AcDbObjectId(id) {}
};
class AcDbSoftOwnershipId : public AcDbObjectId {
public:
    AcDbSoftOwnershipId() = default;
    AcDbSoftOwnershipId(const AcDbObjectId& id) : AcDbObjectId(id) {}
};
class AcDbHardPointerId : public AcDbObjectId {
public:
    AcDbHardPointerId() = default;
    AcDbHardPointerId(const AcDbObjectId& id) : AcDbObjectId(id) {}
};
class AcDbSoftPointerId : public AcDbObjectId {
public:
    AcDbSoftPointerId() = default;
    AcDbSoftPointerId(const AcDbObjectId& id) : AcDbObjectId(id) {}
};

typedef AcArray<AcDbObjectId> AcDbObjectIdArray;

namespace std {
template <>
struct hash<AcDbObjectId> {
    size_t operator()(const AcDbObjectId& id) const { return std::hash<void*>()(id.stub()); }
};
}  // namespace std
