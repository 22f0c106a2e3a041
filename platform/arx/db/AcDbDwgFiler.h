// Filers: the stream through which an object files its fields (drawing files, undo, copies,
// deep clones), and the typed in-memory filer that keeps every item with its type, so that a
// read of the wrong type or past the end is an error instead of a silent misread.
#pragma once
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcDbTypes.h"
#include "AcRxObject.h"
#include "AcString.h"
#include "AdsResbuf.h"

class AcGePoint2d;
class AcGePoint3d;
class AcGeVector2d;
class AcGeVector3d;
class AcGeScale3d;

class AcDbDwgFiler : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbDwgFiler);
    ~AcDbDwgFiler() override;

    [[nodiscard]] virtual Acad::ErrorStatus filerStatus() const = 0;
    virtual AcDb::FilerType filerType() const = 0;
    // The first error stays: setting eOk does not clear it; resetFilerStatus does.
    virtual void setFilerStatus(Acad::ErrorStatus status) = 0;
    virtual void resetFilerStatus() = 0;
    [[nodiscard]] virtual Acad::ErrorStatus dwgVersion(
        AcDb::AcDbDwgVersion& version, AcDb::MaintenanceReleaseVersion& release) const;
    virtual AcDbDatabase* database() const { return nullptr; }
    // How many items are left to read, for the typed filers that know it (the in-memory one and
    // the drawing-file reader's); -1 otherwise. A reader checks a count against it.
    virtual Adesk::Int64 itemsLeft() const { return -1; }

    virtual Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) = 0;
    virtual Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) = 0;
    virtual Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) = 0;
    virtual Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) = 0;
    virtual Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) = 0;
    virtual Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) = 0;
    virtual Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) = 0;
    virtual Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) = 0;

    virtual Acad::ErrorStatus readInt8(Adesk::Int8* value) = 0;
    virtual Acad::ErrorStatus writeInt8(Adesk::Int8 value) = 0;
    virtual Acad::ErrorStatus readUInt8(Adesk::UInt8* value) = 0;
    virtual Acad::ErrorStatus writeUInt8(Adesk::UInt8 value) = 0;
    // A string read through the pointer form is allocated with acutNewString; the caller frees
    // it with acutDelString (or free).
    virtual Acad::ErrorStatus readString(ACHAR** value) = 0;
    virtual Acad::ErrorStatus writeString(const ACHAR* value) = 0;
    virtual Acad::ErrorStatus readString(AcString& value) = 0;
    virtual Acad::ErrorStatus writeString(const AcString& value) = 0;
    // The chunk's buffer is on the C heap (malloc); the caller frees it with free.
    virtual Acad::ErrorStatus readBChunk(ads_binary* value) = 0;
    virtual Acad::ErrorStatus writeBChunk(const ads_binary& value) = 0;
    virtual Acad::ErrorStatus readDwgHandle(AcDbHandle& value) = 0;
    virtual Acad::ErrorStatus writeDwgHandle(AcDbHandle value) = 0;
    virtual Acad::ErrorStatus readInt64(Adesk::Int64* value) = 0;
    virtual Acad::ErrorStatus writeInt64(Adesk::Int64 value) = 0;
    virtual Acad::ErrorStatus readInt32(Adesk::Int32* value) = 0;
    virtual Acad::ErrorStatus writeInt32(Adesk::Int32 value) = 0;
    virtual Acad::ErrorStatus readInt16(Adesk::Int16* value) = 0;
    virtual Acad::ErrorStatus writeInt16(Adesk::Int16 value) = 0;
    virtual Acad::ErrorStatus readUInt64(Adesk::UInt64* value) = 0;
    virtual Acad::ErrorStatus writeUInt64(Adesk::UInt64 value) = 0;
    virtual Acad::ErrorStatus readUInt32(Adesk::UInt32* value) = 0;
    virtual Acad::ErrorStatus writeUInt32(Adesk::UInt32 value) = 0;
    virtual Acad::ErrorStatus readUInt16(Adesk::UInt16* value) = 0;
    virtual Acad::ErrorStatus writeUInt16(Adesk::UInt16 value) = 0;
    virtual Acad::ErrorStatus readBool(bool* value) = 0;
    virtual Acad::ErrorStatus writeBool(bool value) = 0;
    Acad::ErrorStatus readBoolean(Adesk::Boolean* value) { return readBool(value); }
    Acad::ErrorStatus writeBoolean(Adesk::Boolean value) { return writeBool(value); }
    virtual Acad::ErrorStatus readDouble(double* value) = 0;
    virtual Acad::ErrorStatus writeDouble(double value) = 0;
    virtual Acad::ErrorStatus readPoint2d(AcGePoint2d* value) = 0;
    virtual Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) = 0;
    virtual Acad::ErrorStatus readPoint3d(AcGePoint3d* value) = 0;
    virtual Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) = 0;
    virtual Acad::ErrorStatus readVector2d(AcGeVector2d* value) = 0;
    virtual Acad::ErrorStatus writeVector2d(const AcGeVector2d& value) = 0;
    virtual Acad::ErrorStatus readVector3d(AcGeVector3d* value) = 0;
    virtual Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) = 0;
    virtual Acad::ErrorStatus readScale3d(AcGeScale3d* value) = 0;
    virtual Acad::ErrorStatus writeScale3d(const AcGeScale3d& value) = 0;
    virtual Acad::ErrorStatus readBytes(void* buffer, Adesk::ULongPtr length) = 0;
    virtual Acad::ErrorStatus writeBytes(const void* buffer, Adesk::ULongPtr length) = 0;
    virtual Acad::ErrorStatus readAddress(void** value) = 0;
    virtual Acad::ErrorStatus writeAddress(const void* value) = 0;

    // Positions count items of the in-memory filer (a drawing-file filer may count bytes).
    virtual Acad::ErrorStatus seek(Adesk::Int64 offset, int method) = 0;
    virtual Adesk::Int64 tell() const = 0;

    // The SDK's overloaded forms.
    Acad::ErrorStatus readItem(AcDbHardOwnershipId* v) { return readHardOwnershipId(v); }
    Acad::ErrorStatus writeItem(const AcDbHardOwnershipId& v) { return writeHardOwnershipId(v); }
    Acad::ErrorStatus readItem(AcDbSoftOwnershipId* v) { return readSoftOwnershipId(v); }
    Acad::ErrorStatus writeItem(const AcDbSoftOwnershipId& v) { return writeSoftOwnershipId(v); }
    Acad::ErrorStatus readItem(AcDbHardPointerId* v) { return readHardPointerId(v); }
    Acad::ErrorStatus writeItem(const AcDbHardPointerId& v) { return writeHardPointerId(v); }
    Acad::ErrorStatus readItem(AcDbSoftPointerId* v) { return readSoftPointerId(v); }
    Acad::ErrorStatus writeItem(const AcDbSoftPointerId& v) { return writeSoftPointerId(v); }
    Acad::ErrorStatus readItem(ACHAR** v) { return readString(v); }
    Acad::ErrorStatus writeItem(const ACHAR* v) { return writeString(v); }
    Acad::ErrorStatus readItem(AcString& v) { return readString(v); }
    Acad::ErrorStatus writeItem(const AcString& v) { return writeString(v); }
    Acad::ErrorStatus readItem(ads_binary* v) { return readBChunk(v); }
    Acad::ErrorStatus writeItem(const ads_binary& v) { return writeBChunk(v); }
    Acad::ErrorStatus readItem(AcDbHandle& v) { return readDwgHandle(v); }
    Acad::ErrorStatus writeItem(const AcDbHandle& v) { return writeDwgHandle(v); }
    Acad::ErrorStatus readItem(Adesk::Int64* v) { return readInt64(v); }
    Acad::ErrorStatus writeItem(Adesk::Int64 v) { return writeInt64(v); }
    Acad::ErrorStatus readItem(Adesk::Int32* v) { return readInt32(v); }
    Acad::ErrorStatus writeItem(Adesk::Int32 v) { return writeInt32(v); }
    Acad::ErrorStatus readItem(Adesk::Int16* v) { return readInt16(v); }
    Acad::ErrorStatus writeItem(Adesk::Int16 v) { return writeInt16(v); }
    Acad::ErrorStatus readItem(Adesk::Int8* v) { return readInt8(v); }
    Acad::ErrorStatus writeItem(Adesk::Int8 v) { return writeInt8(v); }
    Acad::ErrorStatus readItem(Adesk::UInt64* v) { return readUInt64(v); }
    Acad::ErrorStatus writeItem(Adesk::UInt64 v) { return writeUInt64(v); }
    Acad::ErrorStatus readItem(Adesk::UInt32* v) { return readUInt32(v); }
    Acad::ErrorStatus writeItem(Adesk::UInt32 v) { return writeUInt32(v); }
    Acad::ErrorStatus readItem(Adesk::UInt16* v) { return readUInt16(v); }
    Acad::ErrorStatus writeItem(Adesk::UInt16 v) { return writeUInt16(v); }
    Acad::ErrorStatus readItem(Adesk::UInt8* v) { return readUInt8(v); }
    Acad::ErrorStatus writeItem(Adesk::UInt8 v) { return writeUInt8(v); }
    Acad::ErrorStatus readItem(bool* v) { return readBool(v); }
    Acad::ErrorStatus writeItem(bool v) { return writeBool(v); }
    Acad::ErrorStatus readItem(double* v) { return readDouble(v); }
    Acad::ErrorStatus writeItem(double v) { return writeDouble(v); }
    Acad::ErrorStatus readItem(AcGePoint2d* v) { return readPoint2d(v); }
    Acad::ErrorStatus writeItem(const AcGePoint2d& v) { return writePoint2d(v); }
    Acad::ErrorStatus readItem(AcGePoint3d* v) { return readPoint3d(v); }
    Acad::ErrorStatus writeItem(const AcGePoint3d& v) { return writePoint3d(v); }
    Acad::ErrorStatus readItem(AcGeVector2d* v) { return readVector2d(v); }
    Acad::ErrorStatus writeItem(const AcGeVector2d& v) { return writeVector2d(v); }
    Acad::ErrorStatus readItem(AcGeVector3d* v) { return readVector3d(v); }
    Acad::ErrorStatus writeItem(const AcGeVector3d& v) { return writeVector3d(v); }
    Acad::ErrorStatus readItem(AcGeScale3d* v) { return readScale3d(v); }
    Acad::ErrorStatus writeItem(const AcGeScale3d& v) { return writeScale3d(v); }
    Acad::ErrorStatus readItem(void** v) { return readAddress(v); }
    Acad::ErrorStatus writeItem(const void* v) { return writeAddress(v); }

protected:
    AcDbDwgFiler() = default;
};

// The typed reads and writes, declared alike by every filer class that implements them.
#define ACDB_FILER_ITEM_OVERRIDES                                                      \
    Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) override;           \
    Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) override;    \
    Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) override;           \
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) override;    \
    Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) override;               \
    Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) override;        \
    Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) override;               \
    Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) override;        \
    Acad::ErrorStatus readInt8(Adesk::Int8* value) override;                           \
    Acad::ErrorStatus writeInt8(Adesk::Int8 value) override;                           \
    Acad::ErrorStatus readUInt8(Adesk::UInt8* value) override;                         \
    Acad::ErrorStatus writeUInt8(Adesk::UInt8 value) override;                         \
    Acad::ErrorStatus readString(ACHAR** value) override;                              \
    Acad::ErrorStatus writeString(const ACHAR* value) override;                        \
    Acad::ErrorStatus readString(AcString& value) override;                            \
    Acad::ErrorStatus writeString(const AcString& value) override;                     \
    Acad::ErrorStatus readBChunk(ads_binary* value) override;                          \
    Acad::ErrorStatus writeBChunk(const ads_binary& value) override;                   \
    Acad::ErrorStatus readDwgHandle(AcDbHandle& value) override;                       \
    Acad::ErrorStatus writeDwgHandle(AcDbHandle value) override;                       \
    Acad::ErrorStatus readInt64(Adesk::Int64* value) override;                         \
    Acad::ErrorStatus writeInt64(Adesk::Int64 value) override;                         \
    Acad::ErrorStatus readInt32(Adesk::Int32* value) override;                         \
    Acad::ErrorStatus writeInt32(Adesk::Int32 value) override;                         \
    Acad::ErrorStatus readInt16(Adesk::Int16* value) override;                         \
    Acad::ErrorStatus writeInt16(Adesk::Int16 value) override;                         \
    Acad::ErrorStatus readUInt64(Adesk::UInt64* value) override;                       \
    Acad::ErrorStatus writeUInt64(Adesk::UInt64 value) override;                       \
    Acad::ErrorStatus readUInt32(Adesk::UInt32* value) override;                       \
    Acad::ErrorStatus writeUInt32(Adesk::UInt32 value) override;                       \
    Acad::ErrorStatus readUInt16(Adesk::UInt16* value) override;                       \
    Acad::ErrorStatus writeUInt16(Adesk::UInt16 value) override;                       \
    Acad::ErrorStatus readBool(bool* value) override;                                  \
    Acad::ErrorStatus writeBool(bool value) override;                                  \
    Acad::ErrorStatus readDouble(double* value) override;                              \
    Acad::ErrorStatus writeDouble(double value) override;                              \
    Acad::ErrorStatus readPoint2d(AcGePoint2d* value) override;                        \
    Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) override;                 \
    Acad::ErrorStatus readPoint3d(AcGePoint3d* value) override;                        \
    Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) override;                 \
    Acad::ErrorStatus readVector2d(AcGeVector2d* value) override;                      \
    Acad::ErrorStatus writeVector2d(const AcGeVector2d& value) override;               \
    Acad::ErrorStatus readVector3d(AcGeVector3d* value) override;                      \
    Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) override;               \
    Acad::ErrorStatus readScale3d(AcGeScale3d* value) override;                        \
    Acad::ErrorStatus writeScale3d(const AcGeScale3d& value) override;                 \
    Acad::ErrorStatus readBytes(void* buffer, Adesk::ULongPtr length) override;        \
    Acad::ErrorStatus writeBytes(const void* buffer, Adesk::ULongPtr length) override; \
    Acad::ErrorStatus readAddress(void** value) override;                              \
    Acad::ErrorStatus writeAddress(const void* value) override;

// One filed item of the in-memory filer: its type and its value. The DXF layer writes these
// for custom objects and builds a filer from them when reading.
struct AcDbFilerItem {
    enum Type {
        kNone = 0,
        kInt8 = 1,
        kUInt8 = 2,
        kInt16 = 3,
        kUInt16 = 4,
        kInt32 = 5,
        kUInt32 = 6,
        kInt64 = 7,
        kUInt64 = 8,
        kBool = 9,
        kDouble = 10,
        kString = 11,
        kPoint2d = 12,
        kPoint3d = 13,
        kVector2d = 14,
        kVector3d = 15,
        kScale3d = 16,
        kHardOwnershipId = 17,
        kSoftOwnershipId = 18,
        kHardPointerId = 19,
        kSoftPointerId = 20,
        kBinaryChunk = 21,
        kBytes = 22,
        kHandle = 23,
        kAddress = 24,
    };

    Type type = kNone;
    Adesk::Int64 integer = 0;    // every integer type, bool (0/1), handle and address
    double real[3] = {0, 0, 0};  // double (real[0]), points, vectors and scales
    std::wstring text;
    std::vector<unsigned char> bytes;  // binary chunk and bytes
    AcDbObjectId id;

    // The type's name as the DXF layer writes it ("Int16", "Point3d", "HardPointerId"...), and
    // the type of such a name (kNone when unknown).
    static const wchar_t* typeName(Type type);
    static Type typeFromName(const wchar_t* name);
    bool isId() const { return type >= kHardOwnershipId && type <= kSoftPointerId; }
};

// The typed in-memory filer: items in a list, one cursor for reading and writing (a write at
// the cursor replaces the item there or appends), rewound by seek(0, kSeekFromStart).
class AcDbMemoryFiler : public AcDbDwgFiler {
public:
    ACRX_DECLARE_MEMBERS(AcDbMemoryFiler);
    explicit AcDbMemoryFiler(AcDb::FilerType type = AcDb::kCopyFiler);
    AcDbMemoryFiler(std::vector<AcDbFilerItem> items, AcDb::FilerType type);
    ~AcDbMemoryFiler() override;

    const std::vector<AcDbFilerItem>& items() const { return m_items; }
    void setItems(std::vector<AcDbFilerItem> items);
    // Hands the items (and their room) over and leaves the filer empty at its start.
    std::vector<AcDbFilerItem> releaseItems();
    size_t position() const { return m_pos; }
    void setFilerType(AcDb::FilerType type) { m_type = type; }
    void setDatabase(AcDbDatabase* db) { m_db = db; }
    // Empties the filer and clears its status.
    void reset();
    // Writes the items from the cursor on (at most count of them) through the target's typed
    // writes, advancing the cursor; returns the target's status.
    [[nodiscard]] Acad::ErrorStatus copyItemsTo(AcDbDwgFiler* target,
                                                size_t count = static_cast<size_t>(-1));

    [[nodiscard]] Acad::ErrorStatus filerStatus() const override { return m_status; }
    AcDb::FilerType filerType() const override { return m_type; }
    void setFilerStatus(Acad::ErrorStatus status) override;
    void resetFilerStatus() override { m_status = Acad::eOk; }
    AcDbDatabase* database() const override { return m_db; }
    Adesk::Int64 itemsLeft() const override {
        return static_cast<Adesk::Int64>(m_items.size() - m_pos);
    }

    ACDB_FILER_ITEM_OVERRIDES

    // Out of range positions set eInvalidIndex and leave the cursor where it was.
    Acad::ErrorStatus seek(Adesk::Int64 offset, int method) override;
    Adesk::Int64 tell() const override { return static_cast<Adesk::Int64>(m_pos); }

private:
    // The item at the cursor when it has the type (the cursor then moves on); null otherwise,
    // with the status set: eEndOfFile past the end, eDwgObjectImproperlyRead for another type.
    const AcDbFilerItem* next(AcDbFilerItem::Type type);
    [[nodiscard]] Acad::ErrorStatus put(AcDbFilerItem item);
    Acad::ErrorStatus readId(AcDbFilerItem::Type type, AcDbObjectId* id);
    Acad::ErrorStatus writeId(AcDbFilerItem::Type type, const AcDbObjectId& id);

    std::vector<AcDbFilerItem> m_items;
    size_t m_pos = 0;
    Acad::ErrorStatus m_status = Acad::eOk;
    AcDb::FilerType m_type;
    AcDbDatabase* m_db = nullptr;
};

// The in-memory filer of deep clones, as the module's copies and scale snapshots use it.
class AcDbDeepCloneFiler : public AcDbMemoryFiler {
public:
    ACRX_DECLARE_MEMBERS(AcDbDeepCloneFiler);
    AcDbDeepCloneFiler() : AcDbMemoryFiler(AcDb::kDeepCloneFiler) {}
};
