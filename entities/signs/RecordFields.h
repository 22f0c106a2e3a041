// Records declared once: each part of an entity's record is a table of its fields (name, filer
// item type, the version that brought it, how it binds to the object) that the writer, the
// reader and the tests all walk. Every part starts with its own version word.
#pragma once
#include <cstddef>

#include "StdAfx.h"

// The record version written by every record-writing class of the module.
constexpr Adesk::UInt32 kTrfcRecordVersion = 7;

// One field of a record part, in filing order.
//
// A record of version v holds the fields whose `since` is at most v. Version 0 is special: it
// holds only the fields of `since` 0 (most parts have none), and reading it leaves every other
// member alone. A record of version 1 or later leaves each field it lacks to `absent` (null:
// the member keeps its value).
//
// A field may be a single item, a nested part with a layout of its own (`type` kNone: an
// embedded reference, a block filed inline), or a list (`type` the count's item type; the
// field writes the count and its entries, and reads the count with `trfcReadCount`).
template <class T>
struct TrfcRecordField {
    const wchar_t* name;
    AcDbFilerItem::Type type;
    Adesk::UInt32 since;
    void (*write)(const T& object, AcDbDwgFiler* filer);
    // The object changes only on success; a failure ends the read of the part with its status.
    Acad::ErrorStatus (*read)(T& object, AcDbDwgFiler* filer);
    void (*absent)(T& object);
};

// A part: its fields, and the version of the part before it from which it is filed at all
// (0: always), for parts that older records of the base did not carry.
template <class T>
struct TrfcRecordPart {
    const wchar_t* name;
    const TrfcRecordField<T>* fields;
    size_t count;
    Adesk::UInt32 sinceBaseVersion;

    const TrfcRecordField<T>* begin() const { return fields; }
    const TrfcRecordField<T>* end() const { return fields + count; }
    bool presentAfter(Adesk::UInt32 baseVersion) const { return baseVersion >= sinceBaseVersion; }
};

template <class T, size_t N>
constexpr TrfcRecordPart<T> trfcRecordPart(const wchar_t* name,
                                           const TrfcRecordField<T> (&fields)[N],
                                           Adesk::UInt32 sinceBaseVersion = 0) {
    return {name, fields, N, sinceBaseVersion};
}

// Reads a part's version word into *version (0 when nothing could be read): the filer's
// status, or eMakeMeProxy for a version newer than this module writes.
Acad::ErrorStatus trfcReadVersion(AcDbDwgFiler* filer, Adesk::UInt32* version);

// Reads the count of a list whose entries take at least minItemsPerEntry items each. Int16
// counts are read as unsigned (0 to 65535), Int32 counts below 0 are corrupt. A count that the
// rest of an in-memory record cannot hold ends the read with eDwgObjectImproperlyRead (other
// filers stop at their first failed read instead); *count is written on success only.
Acad::ErrorStatus trfcReadCount(AcDbDwgFiler* filer, AcDbFilerItem::Type type,
                                size_t minItemsPerEntry, Adesk::UInt32* count);
void trfcWriteCount(AcDbDwgFiler* filer, AcDbFilerItem::Type type, size_t count);

// The part of the given version (the module's own by default): its version word and the fields
// that version holds. Tests write older versions through it.
template <class T>
Acad::ErrorStatus trfcWritePart(const TrfcRecordPart<T>& part, const T& object, AcDbDwgFiler* filer,
                                Adesk::UInt32 version = kTrfcRecordVersion) {
    filer->writeUInt32(version);
    for (const TrfcRecordField<T>& field : part)
        if (field.since <= version) field.write(object, filer);
    return filer->filerStatus();
}

// The fields of a part whose version word has been read; stops at the first field that fails.
template <class T>
Acad::ErrorStatus trfcReadFields(const TrfcRecordPart<T>& part, T& object, AcDbDwgFiler* filer,
                                 Adesk::UInt32 version) {
    for (const TrfcRecordField<T>& field : part) {
        if (field.since > version) {
            if (version > 0 && field.absent != nullptr) field.absent(object);
            continue;
        }
        const Acad::ErrorStatus es = field.read(object, filer);
        if (es != Acad::eOk) return es;
        if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    }
    return filer->filerStatus();
}

// The version word and the fields; *version (optional) receives the version read.
template <class T>
Acad::ErrorStatus trfcReadPart(const TrfcRecordPart<T>& part, T& object, AcDbDwgFiler* filer,
                               Adesk::UInt32* versionRead = nullptr) {
    Adesk::UInt32 version = 0;
    const Acad::ErrorStatus es = trfcReadVersion(filer, &version);
    if (versionRead != nullptr) *versionRead = version;
    if (es != Acad::eOk) return es;
    return trfcReadFields(part, object, filer, version);
}

// How a member type is filed.
template <class M>
struct TrfcFiled;
#define TRFC_FILED(M, ITEM, WRITE, READ)                                            \
    template <>                                                                     \
    struct TrfcFiled<M> {                                                           \
        static constexpr AcDbFilerItem::Type type = AcDbFilerItem::ITEM;            \
        static void write(AcDbDwgFiler* f, const M& v) { f->WRITE(v); }             \
        static Acad::ErrorStatus read(AcDbDwgFiler* f, M* v) { return f->READ(v); } \
    };
TRFC_FILED(bool, kBool, writeBool, readBool)
TRFC_FILED(Adesk::Int16, kInt16, writeInt16, readInt16)
TRFC_FILED(Adesk::UInt16, kUInt16, writeUInt16, readUInt16)
TRFC_FILED(Adesk::Int32, kInt32, writeInt32, readInt32)
TRFC_FILED(Adesk::UInt32, kUInt32, writeUInt32, readUInt32)
TRFC_FILED(double, kDouble, writeDouble, readDouble)
TRFC_FILED(AcGePoint3d, kPoint3d, writePoint3d, readPoint3d)
TRFC_FILED(AcGeVector3d, kVector3d, writeVector3d, readVector3d)
TRFC_FILED(AcGeScale3d, kScale3d, writeScale3d, readScale3d)
#undef TRFC_FILED
template <>
struct TrfcFiled<CString> {
    static constexpr AcDbFilerItem::Type type = AcDbFilerItem::kString;
    static void write(AcDbDwgFiler* f, const CString& v) { f->writeString(v.GetString()); }
    static Acad::ErrorStatus read(AcDbDwgFiler* f, CString* v) {
        AcString text;
        const Acad::ErrorStatus es = f->readString(text);
        if (es == Acad::eOk) *v = text.kACharPtr();
        return es;
    }
};

template <auto Member>
struct TrfcMemberOf;
template <class T, class M, M T::*Member>
struct TrfcMemberOf<Member> {
    using Object = T;
    using Type = M;
};

// A field bound straight to a data member: `trfcMember<&TrfcBlock::m_width>(L"width", 1)`.
// Name the member where it is accessible (inside the class's own record function).
template <auto Member, class T = typename TrfcMemberOf<Member>::Object>
constexpr TrfcRecordField<T> trfcMember(const wchar_t* name, Adesk::UInt32 since,
                                        void (*absent)(T&) = nullptr) {
    using M = typename TrfcMemberOf<Member>::Type;
    return {
        name,
        TrfcFiled<M>::type,
        since,
        [](const T& object, AcDbDwgFiler* filer) { TrfcFiled<M>::write(filer, object.*Member); },
        [](T& object, AcDbDwgFiler* filer) {
            M value{};
            const Acad::ErrorStatus es = TrfcFiled<M>::read(filer, &value);
            if (es == Acad::eOk) object.*Member = value;
            return es;
        },
        absent};
}
