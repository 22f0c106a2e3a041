// Proxies of objects whose class is not available: their record kept as read.
#include "AcDbProxyEntity.h"

#include "DxfWriter.h"

// Writes a kept record back to DXF under the handle and owner it is given, and passes it whole
// through a filer as strings, numbers and two counted lists. The entity and object classes work
// alike around one record type: the base class goes first, then the record, and after reading the
// two wide names are decoded again. fileOut and fileIn must keep the same order and widths, since
// nothing in the stream names a field.
ACRX_CONS_DEFINE_MEMBERS(AcDbProxyEntity, AcDbEntity, 0)
ACRX_CONS_DEFINE_MEMBERS(AcDbProxyObject, AcDbObject, 0)

void AcDbProxyRecord::write(dxf::Writer& w, Adesk::UInt64 handle, Adesk::UInt64 owner) const {
    w.raw(0, type);
    w.handle(5, handle);
    // Runs one step past the last pair, so that an owner whose place is at the very end is still
    // written: with 3 pairs and ownerAt 3, the turn i = 3 writes only the 330.
    for (size_t i = 0; i <= pairs.size(); ++i) {
        if (i == ownerAt) w.handle(330, owner);
        if (i < pairs.size()) w.raw(pairs[i].first, pairs[i].second);
    }
}

namespace {
// Widens byte by byte without decoding, so that narrow gets the same byte back from the low bits
// of each character. Text meant for callers goes through decoded instead.
std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
std::string narrow(const std::wstring& s) {
    std::string n;
    for (wchar_t c : s) n.push_back(static_cast<char>(c));
    return n;
}
}  // namespace

// Through other filers (copies, undo) the record travels as strings of its bytes.
void AcDbProxyRecord::fileOut(AcDbDwgFiler* f) const {
    f->writeString(wide(type).c_str());
    f->writeString(wide(className).c_str());
    f->writeUInt32(static_cast<Adesk::UInt32>(ownerAt));
    for (const auto* list : {&pairs, &classPairs}) {
        // The count goes before each list because fileIn has no other way to know where pairs end
        // and classPairs begin.
        f->writeUInt32(static_cast<Adesk::UInt32>(list->size()));
        for (const auto& p : *list) {
            f->writeInt16(static_cast<Adesk::Int16>(p.first));
            f->writeString(wide(p.second).c_str());
        }
    }
}

Acad::ErrorStatus AcDbProxyRecord::fileIn(AcDbDwgFiler* f) {
    AcString t, c;
    Adesk::UInt32 owner = 0;
    f->readString(t);
    f->readString(c);
    f->readUInt32(&owner);
    // Everything is read into locals first, so a filer that fails midway leaves the record as it
    // was.
    std::vector<std::pair<int, std::string>> read[2];
    for (auto& list : read) {
        Adesk::UInt32 count = 0;
        f->readUInt32(&count);
        // The status is tested on each turn, so a wrong count cannot keep the loop adding pairs
        // after the filer has failed.
        for (Adesk::UInt32 i = 0; i < count && f->filerStatus() == Acad::eOk; ++i) {
            Adesk::Int16 code = 0;
            AcString v;
            f->readInt16(&code);
            f->readString(v);
            list.emplace_back(code, narrow(v.kACharPtr()));
        }
    }
    if (f->filerStatus() != Acad::eOk) return f->filerStatus();
    type = narrow(t.kACharPtr());
    className = narrow(c.kACharPtr());
    ownerAt = owner;
    pairs = std::move(read[0]);
    classPairs = std::move(read[1]);
    return Acad::eOk;
}

namespace {
std::wstring decoded(const std::string& s) { return dxf::decodeText(s); }
}  // namespace

AcDbProxyEntity::AcDbProxyEntity() = default;
AcDbProxyEntity::AcDbProxyEntity(AcDbProxyRecord record)
    : m_record(std::move(record)),
      m_className(decoded(m_record.className)),
      m_dxfName(decoded(m_record.type)) {}

Acad::ErrorStatus AcDbProxyEntity::dwgOutFields(AcDbDwgFiler* filer) const {
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    m_record.fileOut(filer);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbProxyEntity::dwgInFields(AcDbDwgFiler* filer) {
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = m_record.fileIn(filer)) != Acad::eOk) return es;
    // The names are derived from the record, so they must follow each successful read or the
    // accessors would return the old ones.
    m_className = decoded(m_record.className);
    m_dxfName = decoded(m_record.type);
    return Acad::eOk;
}

AcDbProxyObject::AcDbProxyObject() = default;
AcDbProxyObject::AcDbProxyObject(AcDbProxyRecord record)
    : m_record(std::move(record)),
      m_className(decoded(m_record.className)),
      m_dxfName(decoded(m_record.type)) {}

Acad::ErrorStatus AcDbProxyObject::dwgOutFields(AcDbDwgFiler* filer) const {
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    m_record.fileOut(filer);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbProxyObject::dwgInFields(AcDbDwgFiler* filer) {
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = m_record.fileIn(filer)) != Acad::eOk) return es;
    m_className = decoded(m_record.className);
    m_dxfName = decoded(m_record.type);
    return Acad::eOk;
}
