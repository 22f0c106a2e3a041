// The filer base and the typed in-memory filer.
#include "AcDbDwgFiler.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

#include "AcRxClass.h"
#include "ge.h"

// Files an object's fields in memory as a list of typed items and reads them back in the same
// order, refusing a read whose type differs from what was written. Nearly all typed writes build
// an AcDbFilerItem and pass it to put, and the typed reads take theirs from next; both work at the
// one cursor m_pos, so a caller that has written must seek back to the start before reading. The
// first failure is kept in m_status and turns later reads and writes into no-ops until it is
// cleared, so a caller may file a whole object and check the status once at the end. copyItemsTo
// replays the list into another filer through that filer's own typed writes.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDwgFiler, AcRxObject)
ACRX_CONS_DEFINE_MEMBERS(AcDbMemoryFiler, AcDbDwgFiler, 0)
ACRX_CONS_DEFINE_MEMBERS(AcDbDeepCloneFiler, AcDbMemoryFiler, 0)

AcDbDwgFiler::~AcDbDwgFiler() = default;

// Answers with the current version for a filer that does not override it. AcDbMemoryFiler does
// not, so its items are filed in the current layout.
Acad::ErrorStatus AcDbDwgFiler::dwgVersion(AcDb::AcDbDwgVersion& version,
                                           AcDb::MaintenanceReleaseVersion& release) const {
    version = AcDb::kDHL_CURRENT;
    release = AcDb::kMReleaseCurrent;
    return Acad::eOk;
}

namespace {
struct TypeNameRow {
    AcDbFilerItem::Type type;
    const wchar_t* name;
};
// Both name lookups search this one table, which keeps them inverse to each other. kNone has no
// row and is what a failed search falls back to. A new item type needs a row here as well as a
// case in copyItemsTo. Changing a name makes text that holds the old one come back as kNone.
const TypeNameRow kTypeNames[] = {
    {AcDbFilerItem::kInt8, L"Int8"},
    {AcDbFilerItem::kUInt8, L"UInt8"},
    {AcDbFilerItem::kInt16, L"Int16"},
    {AcDbFilerItem::kUInt16, L"UInt16"},
    {AcDbFilerItem::kInt32, L"Int32"},
    {AcDbFilerItem::kUInt32, L"UInt32"},
    {AcDbFilerItem::kInt64, L"Int64"},
    {AcDbFilerItem::kUInt64, L"UInt64"},
    {AcDbFilerItem::kBool, L"Bool"},
    {AcDbFilerItem::kDouble, L"Double"},
    {AcDbFilerItem::kString, L"String"},
    {AcDbFilerItem::kPoint2d, L"Point2d"},
    {AcDbFilerItem::kPoint3d, L"Point3d"},
    {AcDbFilerItem::kVector2d, L"Vector2d"},
    {AcDbFilerItem::kVector3d, L"Vector3d"},
    {AcDbFilerItem::kScale3d, L"Scale3d"},
    {AcDbFilerItem::kHardOwnershipId, L"HardOwnershipId"},
    {AcDbFilerItem::kSoftOwnershipId, L"SoftOwnershipId"},
    {AcDbFilerItem::kHardPointerId, L"HardPointerId"},
    {AcDbFilerItem::kSoftPointerId, L"SoftPointerId"},
    {AcDbFilerItem::kBinaryChunk, L"BinaryChunk"},
    {AcDbFilerItem::kBytes, L"Bytes"},
    {AcDbFilerItem::kHandle, L"Handle"},
    {AcDbFilerItem::kAddress, L"Address"},
};

AcDbFilerItem makeItem(AcDbFilerItem::Type type) {
    AcDbFilerItem item;
    item.type = type;
    return item;
}
// Integers of every width, bools, handles and addresses share the one 64-bit field, so the type
// tag alone tells a reader how to take the value back.
AcDbFilerItem intItem(AcDbFilerItem::Type type, Adesk::Int64 value) {
    AcDbFilerItem item = makeItem(type);
    item.integer = value;
    return item;
}
// Components that are not passed stay 0: a double fills only real[0], and a 2d point or vector
// leaves real[2] at 0.
AcDbFilerItem realItem(AcDbFilerItem::Type type, double a, double b = 0, double c = 0) {
    AcDbFilerItem item = makeItem(type);
    item.real[0] = a;
    item.real[1] = b;
    item.real[2] = c;
    return item;
}
}  // namespace

const wchar_t* AcDbFilerItem::typeName(Type type) {
    for (const auto& row : kTypeNames)
        if (row.type == type) return row.name;
    return L"None";
}

// The comparison is exact and case-sensitive: "Int16" gives kInt16, while "int16" gives kNone, as
// does a null name.
AcDbFilerItem::Type AcDbFilerItem::typeFromName(const wchar_t* name) {
    if (name == nullptr) return kNone;
    for (const auto& row : kTypeNames)
        if (wcscmp(row.name, name) == 0) return row.type;
    return kNone;
}

AcDbMemoryFiler::AcDbMemoryFiler(AcDb::FilerType type) : m_type(type) {}

// The cursor starts at 0, so a filer built from a list is ready to be read from its first item.
AcDbMemoryFiler::AcDbMemoryFiler(std::vector<AcDbFilerItem> items, AcDb::FilerType type)
    : m_items(std::move(items)), m_type(type) {}

AcDbMemoryFiler::~AcDbMemoryFiler() = default;

// Only the list and the cursor change. An earlier error stays in m_status and still blocks reads
// of the new items until resetFilerStatus is called.
void AcDbMemoryFiler::setItems(std::vector<AcDbFilerItem> items) {
    m_items = std::move(items);
    m_pos = 0;
}

// The status is kept, as in setItems. Since the room goes with the items, the next put starts with
// no capacity and reserves again.
std::vector<AcDbFilerItem> AcDbMemoryFiler::releaseItems() {
    std::vector<AcDbFilerItem> items = std::move(m_items);
    m_items.clear();
    m_pos = 0;
    return items;
}

// The type and the database stay as set, and clear keeps the vector's room, so a filer used again
// for the next record need not allocate its list anew.
void AcDbMemoryFiler::reset() {
    m_items.clear();
    m_pos = 0;
    m_status = Acad::eOk;
}

void AcDbMemoryFiler::setFilerStatus(Acad::ErrorStatus status) {
    // A later error is often only a consequence of the first, so the first is the one worth
    // keeping.
    if (m_status == Acad::eOk) m_status = status;
}

// The pointer leads into m_items and holds only until the list is changed, so the callers copy the
// value out at once. On failure the cursor stays where it was: after a kInt16 item is asked for as
// kInt32, resetFilerStatus and a read as kInt16 succeed.
const AcDbFilerItem* AcDbMemoryFiler::next(AcDbFilerItem::Type type) {
    // Once an error is set nothing more is read, and the callers leave their output variables
    // untouched.
    if (m_status != Acad::eOk) return nullptr;
    if (m_pos >= m_items.size()) {
        m_status = Acad::eEndOfFile;
        return nullptr;
    }
    const AcDbFilerItem& item = m_items[m_pos];
    if (item.type != type) {
        m_status = Acad::eDwgObjectImproperlyRead;
        return nullptr;
    }
    ++m_pos;
    return &item;
}

// After an earlier error the item is dropped and that error returned. The item replaced may be of
// another type: with three items and the cursor at 1, a write replaces the second item, moves the
// cursor to 2 and leaves the third as it was.
Acad::ErrorStatus AcDbMemoryFiler::put(AcDbFilerItem item) {
    if (m_status != Acad::eOk) return m_status;
    if (m_pos < m_items.size()) {
        m_items[m_pos] = std::move(item);
    } else {
        // Records hold a few dozen items: room for them at once, not a move at each doubling.
        if (m_items.capacity() == 0) m_items.reserve(32);
        m_items.push_back(std::move(item));
    }
    ++m_pos;
    return m_status;
}

// Moves the cursor by items, not bytes. It neither looks at m_status nor changes it, so rewinding
// a filer that has failed does not make it readable again; that takes resetFilerStatus too.
Acad::ErrorStatus AcDbMemoryFiler::seek(Adesk::Int64 offset, int method) {
    Adesk::Int64 base = 0;
    if (method == AcDb::kSeekFromCurrent)
        base = static_cast<Adesk::Int64>(m_pos);
    else if (method == AcDb::kSeekFromEnd)
        base = static_cast<Adesk::Int64>(m_items.size());
    else if (method != AcDb::kSeekFromStart)
        return Acad::eInvalidInput;
    const Adesk::Int64 target = base + offset;
    // A target equal to the item count is allowed: it is the place where the next write appends.
    // With five items, offset -2 from the end gives 3, offset 0 gives 5, and offset 1 is refused.
    if (target < 0 || target > static_cast<Adesk::Int64>(m_items.size()))
        return Acad::eInvalidIndex;
    m_pos = static_cast<size_t>(target);
    return Acad::eOk;
}

// The four id reads differ only in the type they demand, so an id filed as a hard pointer cannot
// be read back as a soft one. A null id still consumes the item, which lets a caller skip it.
Acad::ErrorStatus AcDbMemoryFiler::readId(AcDbFilerItem::Type type, AcDbObjectId* id) {
    const AcDbFilerItem* item = next(type);
    if (item == nullptr) return m_status;
    if (id != nullptr) *id = item->id;
    return m_status;
}

Acad::ErrorStatus AcDbMemoryFiler::writeId(AcDbFilerItem::Type type, const AcDbObjectId& id) {
    AcDbFilerItem item = makeItem(type);
    item.id = id;
    return put(std::move(item));
}

Acad::ErrorStatus AcDbMemoryFiler::readHardOwnershipId(AcDbHardOwnershipId* id) {
    return readId(AcDbFilerItem::kHardOwnershipId, id);
}
Acad::ErrorStatus AcDbMemoryFiler::writeHardOwnershipId(const AcDbHardOwnershipId& id) {
    return writeId(AcDbFilerItem::kHardOwnershipId, id);
}
Acad::ErrorStatus AcDbMemoryFiler::readSoftOwnershipId(AcDbSoftOwnershipId* id) {
    return readId(AcDbFilerItem::kSoftOwnershipId, id);
}
Acad::ErrorStatus AcDbMemoryFiler::writeSoftOwnershipId(const AcDbSoftOwnershipId& id) {
    return writeId(AcDbFilerItem::kSoftOwnershipId, id);
}
Acad::ErrorStatus AcDbMemoryFiler::readHardPointerId(AcDbHardPointerId* id) {
    return readId(AcDbFilerItem::kHardPointerId, id);
}
Acad::ErrorStatus AcDbMemoryFiler::writeHardPointerId(const AcDbHardPointerId& id) {
    return writeId(AcDbFilerItem::kHardPointerId, id);
}
Acad::ErrorStatus AcDbMemoryFiler::readSoftPointerId(AcDbSoftPointerId* id) {
    return readId(AcDbFilerItem::kSoftPointerId, id);
}
Acad::ErrorStatus AcDbMemoryFiler::writeSoftPointerId(const AcDbSoftPointerId& id) {
    return writeId(AcDbFilerItem::kSoftPointerId, id);
}

// Integer reads share one shape: the typed item, then the value cast back to its own type.
#define MEMORY_FILER_INT(NAME, TYPE, KIND)                                                  \
    Acad::ErrorStatus AcDbMemoryFiler::read##NAME(TYPE* value) {                            \
        const AcDbFilerItem* item = next(AcDbFilerItem::KIND);                              \
        if (item != nullptr && value != nullptr) *value = static_cast<TYPE>(item->integer); \
        return m_status;                                                                    \
    }                                                                                       \
    Acad::ErrorStatus AcDbMemoryFiler::write##NAME(TYPE value) {                            \
        return put(intItem(AcDbFilerItem::KIND, static_cast<Adesk::Int64>(value)));         \
    }

// Each line makes a read and a write for one width. The value is widened to 64 bits and narrowed
// again on reading, which gives back the same value for the signed and unsigned types alike: the
// largest UInt64 is held as -1 and read back as the largest UInt64. A null pointer skips the item.
MEMORY_FILER_INT(Int8, Adesk::Int8, kInt8)
MEMORY_FILER_INT(UInt8, Adesk::UInt8, kUInt8)
MEMORY_FILER_INT(Int16, Adesk::Int16, kInt16)
MEMORY_FILER_INT(UInt16, Adesk::UInt16, kUInt16)
MEMORY_FILER_INT(Int32, Adesk::Int32, kInt32)
MEMORY_FILER_INT(UInt32, Adesk::UInt32, kUInt32)
MEMORY_FILER_INT(Int64, Adesk::Int64, kInt64)
MEMORY_FILER_INT(UInt64, Adesk::UInt64, kUInt64)
#undef MEMORY_FILER_INT

Acad::ErrorStatus AcDbMemoryFiler::readBool(bool* value) {
    const AcDbFilerItem* item = next(AcDbFilerItem::kBool);
    // Any nonzero integer counts as true, though writeBool itself stores only 0 or 1.
    if (item != nullptr && value != nullptr) *value = item->integer != 0;
    return m_status;
}
Acad::ErrorStatus AcDbMemoryFiler::writeBool(bool value) {
    return put(intItem(AcDbFilerItem::kBool, value ? 1 : 0));
}

Acad::ErrorStatus AcDbMemoryFiler::readDouble(double* value) {
    const AcDbFilerItem* item = next(AcDbFilerItem::kDouble);
    if (item != nullptr && value != nullptr) *value = item->real[0];
    return m_status;
}
Acad::ErrorStatus AcDbMemoryFiler::writeDouble(double value) {
    return put(realItem(AcDbFilerItem::kDouble, value));
}

// The caller gets its own copy, which outlives the filer. A null value skips the item without
// allocating.
Acad::ErrorStatus AcDbMemoryFiler::readString(ACHAR** value) {
    const AcDbFilerItem* item = next(AcDbFilerItem::kString);
    if (item != nullptr && value != nullptr) {
        ACHAR* copy = acutNewString(item->text.c_str());
        if (copy == nullptr) {
            // The cursor has already passed the string here, and *value is left unset, so the
            // caller has nothing to free.
            setFilerStatus(Acad::eOutOfMemory);
            return m_status;
        }
        *value = copy;
    }
    return m_status;
}
Acad::ErrorStatus AcDbMemoryFiler::writeString(const ACHAR* value) {
    AcDbFilerItem item = makeItem(AcDbFilerItem::kString);
    // A null string is filed as an empty one, so it reads back as an empty string and not as null.
    if (value != nullptr) item.text = value;
    return put(std::move(item));
}
Acad::ErrorStatus AcDbMemoryFiler::readString(AcString& value) {
    const AcDbFilerItem* item = next(AcDbFilerItem::kString);
    if (item != nullptr) value = AcString(item->text);
    return m_status;
}
Acad::ErrorStatus AcDbMemoryFiler::writeString(const AcString& value) {
    return writeString(value.kACharPtr());
}

// The bytes are copied to a fresh buffer, so the chunk stays valid when the filer is emptied or
// destroyed. value is filled only on success.
Acad::ErrorStatus AcDbMemoryFiler::readBChunk(ads_binary* value) {
    const AcDbFilerItem* item = next(AcDbFilerItem::kBinaryChunk);
    if (item != nullptr && value != nullptr) {
        char* buf = nullptr;
        // An empty chunk comes back with length 0 and a null buffer, because malloc(0) may return
        // null and would then look like a lack of memory.
        if (!item->bytes.empty()) {
            buf = static_cast<char*>(malloc(item->bytes.size()));
            if (buf == nullptr) {
                setFilerStatus(Acad::eOutOfMemory);
                return m_status;
            }
            std::memcpy(buf, item->bytes.data(), item->bytes.size());
        }
        value->clen = static_cast<short>(item->bytes.size());
        value->buf = buf;
    }
    return m_status;
}
Acad::ErrorStatus AcDbMemoryFiler::writeBChunk(const ads_binary& value) {
    // A null buffer is accepted only with length 0. The test must come before the range below is
    // formed, since a negative length would put its end before its start.
    if (value.clen < 0 || (value.clen > 0 && value.buf == nullptr)) {
        setFilerStatus(Acad::eInvalidInput);
        return m_status;
    }
    AcDbFilerItem item = makeItem(AcDbFilerItem::kBinaryChunk);
    item.bytes.assign(value.buf, value.buf + value.clen);
    return put(std::move(item));
}

// Unlike a binary chunk, raw bytes go into the caller's own buffer, so the length asked for must
// equal the length filed: a block of 16 bytes cannot be read as 8 and 8.
Acad::ErrorStatus AcDbMemoryFiler::readBytes(void* buffer, Adesk::ULongPtr length) {
    // The length test below sets m_status directly, so without this line it could overwrite an
    // earlier error.
    if (m_status != Acad::eOk) return m_status;
    // Only a wrong length is caught here, before next moves the cursor; the end of the list and a
    // wrong type are left to next.
    if (m_pos < m_items.size() && m_items[m_pos].type == AcDbFilerItem::kBytes &&
        m_items[m_pos].bytes.size() != length) {
        m_status = Acad::eDwgObjectImproperlyRead;
        return m_status;
    }
    const AcDbFilerItem* item = next(AcDbFilerItem::kBytes);
    // An empty block is read without a copy, since the data pointer of an empty vector may be null
    // and memcpy must not be given one.
    if (item != nullptr && buffer != nullptr && length > 0)
        std::memcpy(buffer, item->bytes.data(), length);
    return m_status;
}
Acad::ErrorStatus AcDbMemoryFiler::writeBytes(const void* buffer, Adesk::ULongPtr length) {
    // A null buffer with length 0 passes and files an empty block, which still takes one item and
    // must be matched by a read of length 0.
    if (length > 0 && buffer == nullptr) {
        setFilerStatus(Acad::eInvalidInput);
        return m_status;
    }
    AcDbFilerItem item = makeItem(AcDbFilerItem::kBytes);
    const auto* p = static_cast<const unsigned char*>(buffer);
    item.bytes.assign(p, p + length);
    return put(std::move(item));
}

Acad::ErrorStatus AcDbMemoryFiler::readDwgHandle(AcDbHandle& value) {
    const AcDbFilerItem* item = next(AcDbFilerItem::kHandle);
    // The handle travels through the signed integer field; casting back to unsigned restores
    // values with the top bit set.
    if (item != nullptr) value = AcDbHandle(static_cast<Adesk::UInt64>(item->integer));
    return m_status;
}
Acad::ErrorStatus AcDbMemoryFiler::writeDwgHandle(AcDbHandle value) {
    return put(intItem(AcDbFilerItem::kHandle, static_cast<Adesk::Int64>(value.value())));
}

Acad::ErrorStatus AcDbMemoryFiler::readAddress(void** value) {
    const AcDbFilerItem* item = next(AcDbFilerItem::kAddress);
    if (item != nullptr && value != nullptr) *value = reinterpret_cast<void*>(item->integer);
    return m_status;
}
// Files the pointer's value, not what it points to, so it has meaning only within the running
// process and while the target lives.
Acad::ErrorStatus AcDbMemoryFiler::writeAddress(const void* value) {
    return put(intItem(AcDbFilerItem::kAddress, reinterpret_cast<Adesk::Int64>(value)));
}

// Points, vectors and scales hold the same kind of doubles but carry separate types, so a point
// read as a vector of the same size fails with eDwgObjectImproperlyRead.
Acad::ErrorStatus AcDbMemoryFiler::readPoint2d(AcGePoint2d* value) {
    const AcDbFilerItem* item = next(AcDbFilerItem::kPoint2d);
    if (item != nullptr && value != nullptr) value->set(item->real[0], item->real[1]);
    return m_status;
}
Acad::ErrorStatus AcDbMemoryFiler::writePoint2d(const AcGePoint2d& value) {
    return put(realItem(AcDbFilerItem::kPoint2d, value.x, value.y));
}
Acad::ErrorStatus AcDbMemoryFiler::readPoint3d(AcGePoint3d* value) {
    const AcDbFilerItem* item = next(AcDbFilerItem::kPoint3d);
    if (item != nullptr && value != nullptr)
        value->set(item->real[0], item->real[1], item->real[2]);
    return m_status;
}
Acad::ErrorStatus AcDbMemoryFiler::writePoint3d(const AcGePoint3d& value) {
    return put(realItem(AcDbFilerItem::kPoint3d, value.x, value.y, value.z));
}
Acad::ErrorStatus AcDbMemoryFiler::readVector2d(AcGeVector2d* value) {
    const AcDbFilerItem* item = next(AcDbFilerItem::kVector2d);
    if (item != nullptr && value != nullptr) value->set(item->real[0], item->real[1]);
    return m_status;
}
Acad::ErrorStatus AcDbMemoryFiler::writeVector2d(const AcGeVector2d& value) {
    return put(realItem(AcDbFilerItem::kVector2d, value.x, value.y));
}
Acad::ErrorStatus AcDbMemoryFiler::readVector3d(AcGeVector3d* value) {
    const AcDbFilerItem* item = next(AcDbFilerItem::kVector3d);
    if (item != nullptr && value != nullptr)
        value->set(item->real[0], item->real[1], item->real[2]);
    return m_status;
}
Acad::ErrorStatus AcDbMemoryFiler::writeVector3d(const AcGeVector3d& value) {
    return put(realItem(AcDbFilerItem::kVector3d, value.x, value.y, value.z));
}
Acad::ErrorStatus AcDbMemoryFiler::readScale3d(AcGeScale3d* value) {
    const AcDbFilerItem* item = next(AcDbFilerItem::kScale3d);
    if (item != nullptr && value != nullptr)
        value->set(item->real[0], item->real[1], item->real[2]);
    return m_status;
}
Acad::ErrorStatus AcDbMemoryFiler::writeScale3d(const AcGeScale3d& value) {
    return put(realItem(AcDbFilerItem::kScale3d, value.sx, value.sy, value.sz));
}

// Each item goes out through the write of its own type, so a target that is itself a typed filer
// ends up with the same sequence of items. Copying starts at the cursor, so a list that has just
// been written must be rewound first, or nothing is copied.
Acad::ErrorStatus AcDbMemoryFiler::copyItemsTo(AcDbDwgFiler* target, size_t count) {
    if (target == nullptr) return Acad::eNullObjectPointer;
    // The default count is the largest size_t, so then only the end of the list stops the loop. A
    // count beyond the items left is no error.
    for (size_t n = 0; n < count && m_pos < m_items.size(); ++n) {
        if (m_status != Acad::eOk) return m_status;
        // The cursor moves before the write, so an item the target refuses counts as taken: if the
        // item at position 2 fails, the cursor stands at 3.
        const AcDbFilerItem& it = m_items[m_pos++];
        switch (it.type) {
            case AcDbFilerItem::kInt8:
                // The results of the writes are not looked at one by one; the target's kept status
                // is checked once after the switch.
                target->writeInt8(static_cast<Adesk::Int8>(it.integer));
                break;
            case AcDbFilerItem::kUInt8:
                target->writeUInt8(static_cast<Adesk::UInt8>(it.integer));
                break;
            case AcDbFilerItem::kInt16:
                target->writeInt16(static_cast<Adesk::Int16>(it.integer));
                break;
            case AcDbFilerItem::kUInt16:
                target->writeUInt16(static_cast<Adesk::UInt16>(it.integer));
                break;
            case AcDbFilerItem::kInt32:
                target->writeInt32(static_cast<Adesk::Int32>(it.integer));
                break;
            case AcDbFilerItem::kUInt32:
                target->writeUInt32(static_cast<Adesk::UInt32>(it.integer));
                break;
            case AcDbFilerItem::kInt64:
                target->writeInt64(it.integer);
                break;
            case AcDbFilerItem::kUInt64:
                target->writeUInt64(static_cast<Adesk::UInt64>(it.integer));
                break;
            case AcDbFilerItem::kBool:
                target->writeBool(it.integer != 0);
                break;
            case AcDbFilerItem::kDouble:
                target->writeDouble(it.real[0]);
                break;
            case AcDbFilerItem::kString:
                target->writeString(it.text.c_str());
                break;
            case AcDbFilerItem::kPoint2d:
                target->writePoint2d(AcGePoint2d(it.real[0], it.real[1]));
                break;
            case AcDbFilerItem::kPoint3d:
                target->writePoint3d(AcGePoint3d(it.real[0], it.real[1], it.real[2]));
                break;
            case AcDbFilerItem::kVector2d:
                target->writeVector2d(AcGeVector2d(it.real[0], it.real[1]));
                break;
            case AcDbFilerItem::kVector3d:
                target->writeVector3d(AcGeVector3d(it.real[0], it.real[1], it.real[2]));
                break;
            case AcDbFilerItem::kScale3d:
                target->writeScale3d(AcGeScale3d(it.real[0], it.real[1], it.real[2]));
                break;
            case AcDbFilerItem::kHardOwnershipId:
                target->writeHardOwnershipId(it.id);
                break;
            case AcDbFilerItem::kSoftOwnershipId:
                target->writeSoftOwnershipId(it.id);
                break;
            case AcDbFilerItem::kHardPointerId:
                target->writeHardPointerId(it.id);
                break;
            case AcDbFilerItem::kSoftPointerId:
                target->writeSoftPointerId(it.id);
                break;
            case AcDbFilerItem::kBinaryChunk: {
                ads_binary b;
                b.clen = static_cast<short>(it.bytes.size());
                // The chunk borrows the item's bytes for the length of the call. The const is cast
                // away only because ads_binary holds a plain char pointer; writeBChunk takes the
                // chunk as const.
                b.buf = const_cast<char*>(reinterpret_cast<const char*>(it.bytes.data()));
                target->writeBChunk(b);
                break;
            }
            case AcDbFilerItem::kBytes:
                target->writeBytes(it.bytes.data(), it.bytes.size());
                break;
            case AcDbFilerItem::kHandle:
                target->writeDwgHandle(AcDbHandle(static_cast<Adesk::UInt64>(it.integer)));
                break;
            case AcDbFilerItem::kAddress:
                target->writeAddress(reinterpret_cast<const void*>(it.integer));
                break;
            // The typed writes above do not make such an item, but a list given to the constructor
            // or setItems can hold a default one. There is no write for it, so the copy ends with
            // an error instead of dropping it silently.
            case AcDbFilerItem::kNone:
                target->setFilerStatus(Acad::eInvalidInput);
                break;
        }
        // Stops at the first error of the target, which leaves the remaining items uncopied and
        // the cursor just after the last one tried.
        if (target->filerStatus() != Acad::eOk) break;
    }
    return target->filerStatus();
}
