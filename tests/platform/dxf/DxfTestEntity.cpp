// The test classes: every filed item type through the typed filer calls.
#include "DxfTestEntity.h"

#include <cstdio>
#include <cstdlib>

// Supplies a custom entity and a custom object whose contents put the filer calls to the test, and
// the helpers that turn an object's filed data into a list that can be compared and printed. The
// entity keeps a list of typed items and files it as a count followed by a type tag and a value
// per item, so reading needs no other description. The write and read switches must stay in step:
// a value read with another call than it was written with would shift what follows. The object
// files a version number first and asks to become a proxy when that is too new.
ACRX_DXF_DEFINE_MEMBERS_TEXT(DxfTestEntity, AcDbEntity, 31, 125, 0, L"Dxf Teszt Entitás",
                             L"DXFTEST|Product Desc: every item type")
ACRX_DXF_DEFINE_MEMBERS_TEXT(DxfTestObject, AcDbObject, 31, 125, 0, L"Dxf Teszt Objektum",
                             L"DXFTEST")

std::vector<DxfTestItem> dxfTestItemsOf(AcDbObjectId id) {
    std::vector<DxfTestItem> out;
    AcDbObject* obj = nullptr;
    // An object that cannot be opened gives an empty list.
    if (acdbOpenObject(obj, id, AcDb::kForRead) != Acad::eOk) return out;
    // The object writes into memory what it would write for a file, so its own filing code
    // provides the values to compare.
    AcDbMemoryFiler f(AcDb::kFileFiler);
    obj->dwgOutFields(&f);
    obj->close();
    for (const AcDbFilerItem& it : f.items()) {
        // An id is replaced by its handle. Ids differ between two databases, while the handle is
        // kept by the file, so the lists of a saved and a read object can be compared.
        long long v = it.isId() ? static_cast<long long>(it.id.handle().value()) : it.integer;
        out.push_back({it.type, v, it.real[0], it.real[1], it.real[2], it.text, it.bytes});
    }
    return out;
}

std::string dxfTestDescribe(const std::vector<DxfTestItem>& items) {
    std::string s;
    for (const DxfTestItem& i : items) {
        // Large enough for the longest values: 11 characters for the type, 20 for the integer, 24
        // for each of the three reals, 4 separators and the final null make 108.
        char buf[120];
        // 17 significant digits tell any two different doubles apart, so values that differ in the
        // last bit also look different in the message. The bytes of an item are not printed.
        snprintf(buf, sizeof buf, "%d:%lld/%.17g,%.17g,%.17g", i.type, i.integer, i.r0, i.r1, i.r2);
        s += buf;
        // Cuts each wide character down to a char, so letters outside ASCII are not readable here.
        // It serves messages; comparisons use the items themselves.
        if (!i.text.empty()) s += "/" + std::string(i.text.begin(), i.text.end());
        s += " ";
    }
    return s;
}

// Replaces the items with 32 values: 24 from the list below and 8 ids. someId is what the non-null
// ids point to, and it should belong to the database the entity is saved with, as ids are filed by
// reference to an object there.
void DxfTestEntity::fillEveryItemType(AcDbObjectId someId) {
    using T = AcDbFilerItem;
    auto integer = [](T::Type t, long long v) {
        T it;
        it.type = t;
        it.integer = v;
        return it;
    };
    auto reals = [](T::Type t, double a, double b = 0, double c = 0) {
        T it;
        it.type = t;
        it.real[0] = a, it.real[1] = b, it.real[2] = c;
        return it;
    };
    T text;
    text.type = T::kString;
    // Quotes, a line break, a caret and a tab: a text drawing file is read line by line, so the
    // break and the tab must be encoded to come back as part of one string.
    text.text = L"Jelzőtábla \"50\"\r\nmásodik sor ^ caret\ttab";
    T empty;
    empty.type = T::kString;
    T chunk;
    chunk.type = T::kBinaryChunk;
    // 300 bytes, more than a length held in one byte could express. The cast keeps the low 8 bits,
    // so i = 37 gives 259 - 256 = 3, and the values run through the whole byte range.
    for (int i = 0; i < 300; ++i) chunk.bytes.push_back(static_cast<unsigned char>(i * 7));
    T bytes;
    bytes.type = T::kBytes;
    // Exactly four bytes, because dwgInFields() reads that many for this type.
    bytes.bytes = {0, 1, 2, 255};
    T emptyChunk;
    emptyChunk.type = T::kBinaryChunk;
    // Mostly the ends of the integer ranges. The smallest Int32 is written as a subtraction
    // because 2147483648 alone does not fit an int. -9007199254740993 is -(2^53 + 1), which a
    // double cannot hold: passed through one, it would come back ending in 992. Among the reals,
    // one third needs all its digits, and -0.0 has a sign that a plain comparison with 0 does not
    // show.
    m_items = {integer(T::kInt8, -128),
               integer(T::kUInt8, 255),
               integer(T::kInt16, -32768),
               integer(T::kUInt16, 65535),
               integer(T::kInt32, -2147483647 - 1),
               integer(T::kUInt32, 4294967295LL),
               integer(T::kInt64, -9007199254740993LL),
               integer(T::kUInt64, 1234567890123LL),
               integer(T::kBool, 1),
               integer(T::kBool, 0),
               reals(T::kDouble, 1.0 / 3.0),
               reals(T::kDouble, -0.0),
               reals(T::kDouble, 1e300),
               text,
               empty,
               reals(T::kPoint2d, 1.5, -2.25),
               reals(T::kPoint3d, 0.1, 0.2, 0.3),
               reals(T::kVector2d, 0, 1),
               reals(T::kVector3d, 0.6, 0.8, 0),
               reals(T::kScale3d, 2, 2, 1),
               integer(T::kHandle, 0x1FF),
               chunk,
               emptyChunk,
               bytes};
    // Each kind of reference appears twice, once with the given id and once null, so a null
    // reference must also keep its place in the sequence.
    for (T::Type t :
         {T::kHardOwnershipId, T::kSoftOwnershipId, T::kHardPointerId, T::kSoftPointerId}) {
        T id;
        id.type = t;
        id.id = someId;
        m_items.push_back(id);
        T none;
        none.type = t;
        m_items.push_back(none);
    }
}

// The base class files its part first, and dwgInFields() reads in the same order. Single writes
// are not checked; the status returned at the end speaks for all of them.
Acad::ErrorStatus DxfTestEntity::dwgOutFields(AcDbDwgFiler* f) const {
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(f);
    if (es != Acad::eOk) return es;
    // A switch for a failing save: the status is set on the filer as well as returned, after the
    // base class has already written its part.
    if (m_failOut) {
        f->setFilerStatus(Acad::eNotImplementedYet);
        return f->filerStatus();
    }
    f->writeInt32(static_cast<Adesk::Int32>(m_items.size()));
    using T = AcDbFilerItem;
    for (const T& it : m_items) {
        // The tag goes before the value, since the reader picks its call by it.
        f->writeInt16(static_cast<Adesk::Int16>(it.type));
        switch (it.type) {
            case T::kInt8:
                f->writeInt8(static_cast<Adesk::Int8>(it.integer));
                break;
            case T::kUInt8:
                f->writeUInt8(static_cast<Adesk::UInt8>(it.integer));
                break;
            case T::kInt16:
                f->writeInt16(static_cast<Adesk::Int16>(it.integer));
                break;
            case T::kUInt16:
                f->writeUInt16(static_cast<Adesk::UInt16>(it.integer));
                break;
            case T::kInt32:
                f->writeInt32(static_cast<Adesk::Int32>(it.integer));
                break;
            case T::kUInt32:
                f->writeUInt32(static_cast<Adesk::UInt32>(it.integer));
                break;
            case T::kInt64:
                f->writeInt64(it.integer);
                break;
            case T::kUInt64:
                // The item keeps unsigned values in a signed integer. The casts here and in
                // dwgInFields() undo each other, so the bits are kept even above the signed range.
                f->writeUInt64(static_cast<Adesk::UInt64>(it.integer));
                break;
            case T::kBool:
                f->writeBool(it.integer != 0);
                break;
            case T::kDouble:
                f->writeDouble(it.real[0]);
                break;
            case T::kString:
                f->writeString(it.text.c_str());
                break;
            case T::kPoint2d:
                f->writePoint2d(AcGePoint2d(it.real[0], it.real[1]));
                break;
            case T::kPoint3d:
                f->writePoint3d(AcGePoint3d(it.real[0], it.real[1], it.real[2]));
                break;
            case T::kVector2d:
                f->writeVector2d(AcGeVector2d(it.real[0], it.real[1]));
                break;
            case T::kVector3d:
                f->writeVector3d(AcGeVector3d(it.real[0], it.real[1], it.real[2]));
                break;
            case T::kScale3d:
                f->writeScale3d(AcGeScale3d(it.real[0], it.real[1], it.real[2]));
                break;
            case T::kHandle:
                f->writeDwgHandle(AcDbHandle(static_cast<Adesk::UInt64>(it.integer)));
                break;
            case T::kBinaryChunk: {
                ads_binary b;
                // clen is a short, so a chunk can hold at most 32767 bytes. The buffer pointer is
                // not const in ads_binary, hence the cast on the next line.
                b.clen = static_cast<short>(it.bytes.size());
                b.buf = reinterpret_cast<char*>(const_cast<unsigned char*>(it.bytes.data()));
                f->writeBChunk(b);
                break;
            }
            case T::kBytes:
                // The length is not filed as a value of its own here, and the reader expects four
                // bytes, so an item of this type must have exactly four.
                f->writeBytes(it.bytes.data(), it.bytes.size());
                break;
            case T::kHardOwnershipId:
                f->writeHardOwnershipId(it.id);
                break;
            case T::kSoftOwnershipId:
                f->writeSoftOwnershipId(it.id);
                break;
            case T::kHardPointerId:
                f->writeHardPointerId(it.id);
                break;
            case T::kSoftPointerId:
                f->writeSoftPointerId(it.id);
                break;
            default:
                break;
        }
    }
    return f->filerStatus();
}

// Reads what dwgOutFields() wrote: the base class part, the count, then tag and value in turn. The
// items gather in a local list, so a read that fails leaves the entity with the items it had.
Acad::ErrorStatus DxfTestEntity::dwgInFields(AcDbDwgFiler* f) {
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(f);
    if (es != Acad::eOk) return es;
    Adesk::Int32 n = 0;
    f->readInt32(&n);
    using T = AcDbFilerItem;
    std::vector<T> items;
    // The count comes from the file, so the status is checked before every item: a count larger
    // than the data ends at the first read that fails. A negative count reads nothing.
    for (Adesk::Int32 i = 0; i < n && f->filerStatus() == Acad::eOk; ++i) {
        Adesk::Int16 type = 0;
        f->readInt16(&type);
        T it;
        it.type = static_cast<T::Type>(type);
        switch (it.type) {
            case T::kInt8: {
                // The filer calls want a variable of the exact type. Widening it afterwards keeps
                // the sign: -128 stays -128, and the unsigned 255 in the next case stays 255.
                Adesk::Int8 v;
                f->readInt8(&v);
                it.integer = v;
                break;
            }
            case T::kUInt8: {
                Adesk::UInt8 v;
                f->readUInt8(&v);
                it.integer = v;
                break;
            }
            case T::kInt16: {
                Adesk::Int16 v;
                f->readInt16(&v);
                it.integer = v;
                break;
            }
            case T::kUInt16: {
                Adesk::UInt16 v;
                f->readUInt16(&v);
                it.integer = v;
                break;
            }
            case T::kInt32: {
                Adesk::Int32 v;
                f->readInt32(&v);
                it.integer = v;
                break;
            }
            case T::kUInt32: {
                Adesk::UInt32 v;
                f->readUInt32(&v);
                it.integer = v;
                break;
            }
            case T::kInt64: {
                Adesk::Int64 v;
                f->readInt64(&v);
                it.integer = v;
                break;
            }
            case T::kUInt64: {
                Adesk::UInt64 v;
                f->readUInt64(&v);
                it.integer = static_cast<long long>(v);
                break;
            }
            case T::kBool: {
                bool v;
                f->readBool(&v);
                it.integer = v;
                break;
            }
            case T::kDouble:
                f->readDouble(&it.real[0]);
                break;
            case T::kString: {
                AcString s;
                f->readString(s);
                it.text = s.str();
                break;
            }
            case T::kPoint2d: {
                AcGePoint2d p;
                f->readPoint2d(&p);
                it.real[0] = p.x;
                it.real[1] = p.y;
                break;
            }
            case T::kPoint3d: {
                AcGePoint3d p;
                f->readPoint3d(&p);
                it.real[0] = p.x;
                it.real[1] = p.y;
                it.real[2] = p.z;
                break;
            }
            case T::kVector2d: {
                AcGeVector2d p;
                f->readVector2d(&p);
                it.real[0] = p.x;
                it.real[1] = p.y;
                break;
            }
            case T::kVector3d: {
                AcGeVector3d p;
                f->readVector3d(&p);
                it.real[0] = p.x;
                it.real[1] = p.y;
                it.real[2] = p.z;
                break;
            }
            case T::kScale3d: {
                AcGeScale3d p;
                f->readScale3d(&p);
                it.real[0] = p.sx;
                it.real[1] = p.sy;
                it.real[2] = p.sz;
                break;
            }
            case T::kHandle: {
                AcDbHandle h;
                f->readDwgHandle(h);
                it.integer = static_cast<long long>(h.value());
                break;
            }
            case T::kBinaryChunk: {
                // Starts out empty, so that an empty chunk leaves nothing to copy.
                ads_binary b{0, nullptr};
                if (f->readBChunk(&b) == Acad::eOk) {
                    // The bytes are copied into the item before the buffer is released, as the
                    // buffer belongs to the caller after a successful read.
                    it.bytes.assign(b.buf, b.buf + b.clen);
                    free(b.buf);  // chunks come on the C heap
                }
                break;
            }
            case T::kBytes:
                it.bytes.resize(4);
                f->readBytes(it.bytes.data(), 4);
                break;
            case T::kHardOwnershipId: {
                // Each reference kind has its own id class for reading. The item stores the plain
                // id, and its type still tells which kind it was.
                AcDbHardOwnershipId v;
                f->readHardOwnershipId(&v);
                it.id = v;
                break;
            }
            case T::kSoftOwnershipId: {
                AcDbSoftOwnershipId v;
                f->readSoftOwnershipId(&v);
                it.id = v;
                break;
            }
            case T::kHardPointerId: {
                AcDbHardPointerId v;
                f->readHardPointerId(&v);
                it.id = v;
                break;
            }
            case T::kSoftPointerId: {
                AcDbSoftPointerId v;
                f->readSoftPointerId(&v);
                it.id = v;
                break;
            }
            default:
                // An unknown tag gives no hint how long its value is, so nothing after it could be
                // read correctly. Setting the status ends the loop, and the list with this
                // half-filled item is dropped.
                f->setFilerStatus(Acad::eInvalidInput);
                break;
        }
        items.push_back(it);
    }
    if (f->filerStatus() != Acad::eOk) return f->filerStatus();
    m_items = std::move(items);
    return Acad::eOk;
}

// Files the version 7, the text and the value, in the order dwgInFields() expects. The version
// comes first so that a reader can decide before it touches the rest.
Acad::ErrorStatus DxfTestObject::dwgOutFields(AcDbDwgFiler* f) const {
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(f);
    if (es != Acad::eOk) return es;
    f->writeUInt32(7);
    f->writeString(m_text.c_str());
    f->writeDouble(m_value);
    return f->filerStatus();
}

Acad::ErrorStatus DxfTestObject::dwgInFields(AcDbDwgFiler* f) {
    Acad::ErrorStatus es = AcDbObject::dwgInFields(f);
    if (es != Acad::eOk) return es;
    Adesk::UInt32 version = 0;
    f->readUInt32(&version);
    // Data from a newer version may have another layout, so the rest is not read. In ObjectARX
    // this status asks for the object to be kept as a proxy. Versions up to 7 are read with the
    // layout below.
    if (version > 7) return Acad::eMakeMeProxy;
    AcString text;
    f->readString(text);
    f->readDouble(&m_value);
    m_text = text.str();
    return f->filerStatus();
}
