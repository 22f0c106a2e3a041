// What one kind of entity record is made of: the table of its group codes for reading, its
// writer, and its mapping to and from the database's entity class. Each kind is a unit of its
// own under entities/; DxfEntityKinds.cpp lists them.
#pragma once
#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "DxfEntities.h"
#include "DxfEntityMap.h"

class AcDbMText;

namespace dxf {

// The pairs of one record, read in order.
struct Cursor {
    const Document& doc;
    size_t i;
    size_t end;
    Error& err;

    const Pair& p() const { return doc.pair(i); }
    const Pair& at(size_t k) const { return doc.pair(k); }
    bool has(int code, size_t k) const { return k < end && doc.pair(k).code == code; }
    std::wstring text() const { return decodeText(p().text()); }
    // A point of codes c, c+10 and (when present) c+20 at the cursor; the cursor moves past it.
    bool point(P3& out, bool needZ = false);
    bool fail(const std::wstring& what);
    bool next() {
        ++i;
        return true;
    }
};

// Reads the value at the cursor into the kind's data and moves past it; false for a value
// that is refused (with err set) or a code the row does not take after all.
using ReadCode = bool (*)(Cursor& c, void* data);

struct CodeRow {
    int code;
    ReadCode read;
};

// The codes of one part (subclass) of a record.
class CodeTable {
public:
    // `marker`: the subclass marker the part follows; null for any marker that no earlier part
    // of the record names. Files without markers (R12) try every part in order.
    CodeTable(const char* marker, std::initializer_list<CodeRow> rows,
              std::initializer_list<CodeRow> more = {});
    ReadCode find(int code) const {
        return code >= 0 && code < kCodes && m_index[code] ? m_rows[m_index[code] - 1].read
                                                           : nullptr;
    }
    const char* marker() const { return m_marker; }

private:
    static const int kCodes = 1000;  // extended data (1000 up) is read apart
    const char* m_marker;
    std::vector<CodeRow> m_rows;
    std::array<uint8_t, kCodes> m_index{};
};

struct EntityCodec {
    std::string_view type;  // a literal: data() is its C string
    EntityData::Kind kind;
    std::array<const CodeTable*, 2> parts;
    void* (*start)(EntityData& e);  // makes the kind's data; its address, for the rows
    void (*write)(Writer& w, const EntityData& e);
    // The class saved as this record (exactly that class), and the mapping both ways.
    AcRxClass* (*cls)();
    bool (*toData)(const AcDbEntity* ent, EntityData& e, const MapContext& ctx);
    AcDbEntity* (*fromData)(const EntityData& e, const MapContext& ctx);
    // Checks of the whole record once it is read, or null.
    bool (*finish)(Cursor& c, const EntityData& e) = nullptr;

    ReadCode find(std::string_view sub, int code) const;
};

// The first failure of the setters that make an entity of a record: an entity that refuses a
// value of its record is not made, and the record is kept as it was read (a proxy), rather
// than an entity made with a value the file did not hold.
struct FirstFailure {
    Acad::ErrorStatus status = Acad::eOk;
    void operator<<(Acad::ErrorStatus es) {
        if (status == Acad::eOk) status = es;
    }
};
template <class T>
T* madeIf(T* made, const FirstFailure& f) {
    if (f.status == Acad::eOk) return made;
    delete made;
    return nullptr;
}

const EntityCodec* codecOfType(std::string_view type);
const EntityCodec* codecOfKind(EntityData::Kind kind);
const EntityCodec* codecOfClass(const AcRxClass* cls);

// The rows that most codes need: a value into a member of the kind's data.
template <class T>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
    using Owner = C;
};
template <auto M>
using OwnerOf = typename MemberOf<decltype(M)>::Owner;

template <auto M>
bool readReal(Cursor& c, void* d) {
    static_cast<OwnerOf<M>*>(d)->*M = c.p().real;
    return c.next();
}
// Degrees in the file, radians in the data.
template <auto M>
bool readAngle(Cursor& c, void* d) {
    static_cast<OwnerOf<M>*>(d)->*M = angleOf(c.p());
    return c.next();
}
template <auto M>
bool readInt(Cursor& c, void* d) {
    static_cast<OwnerOf<M>*>(d)->*M = static_cast<int>(c.p().integer);
    return c.next();
}
template <auto M>
bool readFlag(Cursor& c, void* d) {
    static_cast<OwnerOf<M>*>(d)->*M = c.p().integer != 0;
    return c.next();
}
template <auto M>
bool readText(Cursor& c, void* d) {
    static_cast<OwnerOf<M>*>(d)->*M = c.text();
    return c.next();
}
template <auto M>
bool readPoint(Cursor& c, void* d) {
    return c.point(static_cast<OwnerOf<M>*>(d)->*M);
}
// A value this layer does not keep.
inline bool skip(Cursor& c, void*) { return c.next(); }

template <class D>
void* startAs(EntityData& e) {
    return &e.part.template emplace<D>();
}

template <class E>
AcRxClass* classOf() {
    return E::desc();
}

// Shared by several kinds.
inline P3 p3(const AcGePoint3d& p) { return {p.x, p.y, p.z}; }
inline P3 p3(const AcGeVector3d& v) { return {v.x, v.y, v.z}; }
inline AcGePoint3d point3d(const P3& p) { return AcGePoint3d(p.x, p.y, p.z); }
inline AcGeVector3d vector3d(const P3& p) { return AcGeVector3d(p.x, p.y, p.z); }
// Group 210 when the normal is not the Z axis.
void writeNormal(Writer& w, const P3& n);
// The name of a text style for a file ("Standard" for none).
std::wstring styleName(AcDbObjectId id, const MapContext& ctx);

// The multi-line text part, standalone (MTEXT) or embedded in an attribute.
extern const CodeTable kEmbeddedMTextCodes;
void writeMTextBody(Writer& w, const MTextData& m);
void mtextToData(const AcDbMText* m, MTextData& d, const MapContext& ctx);
// `owner`: the attribute whose properties an embedded text takes, or null.
AcDbMText* mtextFromData(const MTextData& d, const AcDbEntity* owner, const MapContext& ctx);

}  // namespace dxf
