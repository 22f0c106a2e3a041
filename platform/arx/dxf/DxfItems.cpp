// Group codes of the filed item types and their reading and writing.
#include "DxfItems.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "AcDbDatabase.h"
#include "acutads.h"
#include "ge.h"

namespace dxf {

namespace {

// Turns filed items into DXF pairs and back, with kItemCodes as the one link between an item's
// type and the group code of its first pair. Whole lists go through writeItems and parseItems,
// while ItemWriter and ItemReader move one item per call behind the filer interface. checkItems
// walks the pairs without storing anything and counts the items; ItemReader needs pairs that
// passed it, as it does not test ranges, coordinates or byte lengths again. Both filers keep their
// first error, after which reads and writes do nothing, so reads must repeat the types and order
// of the writes.
struct ItemCode {
    AcDbFilerItem::Type type;
    int code;
    int reals;  // 0 for a non-real item; 1 to 3 reals at code, code + 10, code + 20
};

// Codes inside the DXF ranges of their value types, one per item type.
const ItemCode kItemCodes[] = {
    {AcDbFilerItem::kInt8, 280, 0},
    {AcDbFilerItem::kUInt8, 281, 0},
    {AcDbFilerItem::kInt16, 70, 0},
    {AcDbFilerItem::kUInt16, 170, 0},
    {AcDbFilerItem::kInt32, 90, 0},
    {AcDbFilerItem::kUInt32, 91, 0},
    {AcDbFilerItem::kInt64, 160, 0},
    {AcDbFilerItem::kUInt64, 161, 0},
    {AcDbFilerItem::kAddress, 162, 0},
    {AcDbFilerItem::kBool, 290, 0},
    {AcDbFilerItem::kDouble, 40, 1},
    {AcDbFilerItem::kString, 1, 0},
    {AcDbFilerItem::kPoint2d, 12, 2},
    {AcDbFilerItem::kPoint3d, 10, 3},
    {AcDbFilerItem::kVector2d, 13, 2},
    {AcDbFilerItem::kVector3d, 11, 3},
    {AcDbFilerItem::kScale3d, 14, 3},
    {AcDbFilerItem::kHardOwnershipId, 360, 0},
    {AcDbFilerItem::kSoftOwnershipId, 350, 0},
    {AcDbFilerItem::kHardPointerId, 340, 0},
    {AcDbFilerItem::kSoftPointerId, 330, 0},
    {AcDbFilerItem::kHandle, 320, 0},
    // Binary items: their byte count (which tells two chunks in a row apart), then the bytes.
    {AcDbFilerItem::kBinaryChunk, 94, 0},
    {AcDbFilerItem::kBytes, 95, 0},
};
// Codes of the hexadecimal pairs that follow a count pair (94 or 95). They have no row in
// kItemCodes, so a bytes pair without its count before it is refused as an unknown code.
const int kChunkBytes = 310;
const int kBytesBytes = 311;

// Null for a type without a row: writeItems then leaves the item out, and codeOfType answers -1.
const ItemCode* byType(AcDbFilerItem::Type t) {
    for (const ItemCode& c : kItemCodes)
        if (c.type == t) return &c;
    return nullptr;
}

// The item type and the number of reals of each first pair's code, looked up at every read.
struct CodeIndex {
    // Only first codes are filled in. Codes 20 and 30 stay null, so a point that starts with its y
    // or z is refused. Two rows with the same code would overwrite each other here, so codes must
    // stay unique, and a new code must be below the array size.
    const ItemCode* of[1072] = {};
    CodeIndex() {
        for (const ItemCode& c : kItemCodes) of[c.code] = &c;
    }
};
// Built from kItemCodes at start-up, so it must stay below that table in the file.
const CodeIndex kCodeIndex;

const ItemCode* itemOfCode(int code) {
    // The code comes from the file and may be any number; the bounds test keeps it inside the
    // array.
    return code >= 0 && code < 1072 ? kCodeIndex.of[code] : nullptr;
}

}  // namespace

// The pairs must match what ItemWriter produces for the same values, because readItems and
// ItemReader accept one layout only.
void writeItems(Writer& w, const std::vector<AcDbFilerItem>& items, const AcDbDatabase* db) {
    for (const AcDbFilerItem& it : items) {
        const ItemCode* c = byType(it.type);
        if (!c) continue;
        if (c->reals > 0) {
            // A kPoint3d goes out as groups 10, 20 and 30, a kVector2d as 13 and 23.
            for (int k = 0; k < c->reals; ++k) w.real(c->code + 10 * k, it.real[k]);
        } else if (it.isId()) {
            // A handle means something only within its own database. An id of another database is
            // written as 0, which readId turns into a null id.
            bool here = !it.id.isNull() && it.id.database() == db;
            w.handle(c->code, here ? it.id.handle().value() : 0);
        } else if (it.type == AcDbFilerItem::kString) {
            w.text(c->code, it.text);
        } else if (it.type == AcDbFilerItem::kHandle) {
            w.handle(c->code, static_cast<uint64_t>(it.integer));
        } else if (it.type == AcDbFilerItem::kBinaryChunk || it.type == AcDbFilerItem::kBytes) {
            w.integer(c->code, static_cast<int64_t>(it.bytes.size()));
            // An empty item is its count 0 alone; the readers then expect no bytes pair after it.
            if (!it.bytes.empty())
                w.binary(it.type == AcDbFilerItem::kBytes ? kBytesBytes : kChunkBytes,
                         it.bytes.data(), it.bytes.size());
        } else {
            w.integer(c->code, it.integer);
        }
    }
}

namespace {

// Takes digits of either case: 'c' and 'C' both give 12. The argument must be a hexadecimal digit,
// since other characters are not told apart from one.
unsigned char hexValue(char c) {
    return static_cast<unsigned char>(c >= '0' && c <= '9'   ? c - '0'
                                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                             : c - 'A' + 10);
}

// The byte that two hexadecimal digits of a binary item's text spell.
unsigned char hexByte(char hi, char lo) {
    // "A3" gives 10 * 16 + 3 = 163.
    return static_cast<unsigned char>(hexValue(hi) * 16 + hexValue(lo));
}

// Keeps the narrowing casts of the ItemReader methods free of loss: 300 in a kUInt8 item would
// otherwise come back as 44. Types that use the full 64 bits, such as ids, handles and addresses,
// pass through the default case.
bool inRange(const AcDbFilerItem& it) {
    int64_t v = it.integer;
    switch (it.type) {
        case AcDbFilerItem::kInt8:
            return v >= INT8_MIN && v <= INT8_MAX;
        case AcDbFilerItem::kUInt8:
            return v >= 0 && v <= UINT8_MAX;
        case AcDbFilerItem::kInt16:
            return v >= INT16_MIN && v <= INT16_MAX;
        case AcDbFilerItem::kUInt16:
            return v >= 0 && v <= UINT16_MAX;
        case AcDbFilerItem::kInt32:
            return v >= INT32_MIN && v <= INT32_MAX;
        case AcDbFilerItem::kUInt32:
            return v >= 0 && v <= UINT32_MAX;
        case AcDbFilerItem::kBool:
            return v == 0 || v == 1;
        default:
            return true;
    }
}

}  // namespace

namespace {
// The items of the pairs, or (without a list) only the checks: the reader checks every record
// before the drawing changes and makes the objects afterwards, and the texts and bytes of a
// check would be thrown away.
Acad::ErrorStatus readItems(const Document& doc, size_t begin, size_t end,
                            std::vector<AcDbFilerItem>* items, Error& err, size_t* count) {
    // An upper bound, as an item takes at least one pair.
    if (items != nullptr) items->reserve(items->size() + (end - begin));
    size_t i = begin, n = 0;
    while (i < end) {
        const Pair& p = doc.pair(i);
        const ItemCode* c = itemOfCode(p.code);
        if (!c)
            return err.set(
                Acad::eInvalidDxfCode, p.line,
                L"group code " + std::to_wstring(p.code) + L" is no filed item of a custom object");
        AcDbFilerItem it;
        it.type = c->type;
        if (c->reals > 0) {
            for (int k = 0; k < c->reals; ++k) {
                // Tests the end before it looks at the pair, so a point cut off by the end of the
                // range is refused too. Groups 10, 20, 40 fail at k = 2 with the message that
                // group 30 is lacking.
                if (i + k >= end || doc.pair(i + k).code != c->code + 10 * k)
                    return err.set(Acad::eInvalidDxfCode, p.line,
                                   L"the point at group " + std::to_wstring(p.code) +
                                       L" lacks its group " + std::to_wstring(c->code + 10 * k));
                it.real[k] = doc.pair(i + k).real;
            }
            i += c->reals;
        } else if (it.type == AcDbFilerItem::kString) {
            if (items != nullptr) it.text = decodeText(p.text());
            ++i;
        } else if (it.type == AcDbFilerItem::kBinaryChunk || it.type == AcDbFilerItem::kBytes) {
            int byteCode = it.type == AcDbFilerItem::kBytes ? kBytesBytes : kChunkBytes;
            // Tested before the cast to size_t, where a negative count would become huge, and
            // before ItemReader reserves memory for that count. With three pairs left, the count
            // pair included, the limit is 3 * 127 = 381 bytes.
            if (p.integer < 0 || p.integer > int64_t(end - i) * 127)
                return err.set(Acad::eInvalidDxfCode, p.line, L"a binary item of bad length");
            size_t want = static_cast<size_t>(p.integer), got = 0;
            ++i;
            // One item may spread over several pairs, so pairs are taken until the count is
            // reached. A count of 0 skips the loop.
            while (got < want) {
                if (i >= end || doc.pair(i).code != byteCode)
                    return err.set(Acad::eInvalidDxfCode, p.line,
                                   L"a binary item shorter than its length");
                std::string_view hex = doc.pair(i).text();
                // got advances without a list as well, so the check finds the same length errors
                // as the real read. A single digit left at the end of a pair is not counted.
                for (size_t k = 0; k + 1 < hex.size(); k += 2, ++got) {
                    if (items != nullptr) it.bytes.push_back(hexByte(hex[k], hex[k + 1]));
                }
                ++i;
            }
            // The last pair is counted whole and can carry got past want: a count of 3 followed by
            // a pair of 8 digits gives got = 4 and is refused.
            if (got != want)
                return err.set(Acad::eInvalidDxfCode, p.line,
                               L"a binary item longer than its length");
        } else {
            it.integer = p.integer;  // handles and ids too: resolved by the caller
            if (!inRange(it))
                return err.set(Acad::eInvalidDxfCode, p.line + 1,
                               L"the value does not fit a " +
                                   std::wstring(AcDbFilerItem::typeName(it.type)) + L" item");
            ++i;
        }
        if (items != nullptr) items->push_back(std::move(it));
        ++n;
    }
    // Set on success only; after an error the caller's count is as it was.
    if (count != nullptr) *count = n;
    return Acad::eOk;
}
}  // namespace

// Appends to the list. After an error the items before the bad pair are still in it, so the caller
// must look at the status before using them.
Acad::ErrorStatus parseItems(const Document& doc, size_t begin, size_t end,
                             std::vector<AcDbFilerItem>& items, Error& err) {
    return readItems(doc, begin, end, &items, err, nullptr);
}

// The count is in items, not pairs: a kPoint3d followed by a kBool is four pairs but two items.
// ItemReader needs this number for its end test and for seek.
Acad::ErrorStatus checkItems(const Document& doc, size_t begin, size_t end, Error& err,
                             size_t* count) {
    return readItems(doc, begin, end, nullptr, err, count);
}

namespace {
int codeOfType(AcDbFilerItem::Type type) {
    const ItemCode* c = byType(type);
    return c ? c->code : -1;
}

// The first-pair codes by type, for the check of each read.
struct TypeCodes {
    // Indexed by the value of the type, so a type passed to take or itemCode must not lie above
    // kAddress. A new type beyond it needs a larger array.
    int code[AcDbFilerItem::kAddress + 1];
    TypeCodes() {
        for (int t = 0; t <= AcDbFilerItem::kAddress; ++t)
            code[t] = codeOfType(static_cast<AcDbFilerItem::Type>(t));
    }
};
// Filled through byType and therefore placed after kItemCodes, like kCodeIndex.
const TypeCodes kTypeCodes;

}  // namespace

// Starts at item 0 on pair begin. The document must outlive the reader's use of it, because take
// hands out pointers to its pairs.
ItemReader::ItemReader(const Document& doc, size_t begin, size_t end, size_t count,
                       AcDbDatabase* db)
    : m_doc(doc), m_begin(begin), m_end(end), m_count(count), m_pair(begin), m_db(db) {}

// The first error wins. Passing eOk later does not clear it, so an object may make a run of reads
// and test the status once at the end.
void ItemReader::setFilerStatus(Acad::ErrorStatus status) {
    if (m_status == Acad::eOk) m_status = status;
}

// Moves m_item and m_pair together past one item. This keeps the item number used by seek and the
// end test in step with the pairs, of which an item may take one or many.
void ItemReader::skip() {
    const Pair& p = m_doc.pair(m_pair);
    const ItemCode* c = itemOfCode(p.code);
    ++m_item;
    if (c != nullptr && c->reals > 0) {
        m_pair += static_cast<size_t>(c->reals);
        return;
    }
    ++m_pair;
    if (c == nullptr ||
        (c->type != AcDbFilerItem::kBinaryChunk && c->type != AcDbFilerItem::kBytes))
        return;
    // The bytes follow in pairs of hexadecimal text until the length is reached.
    const size_t want = static_cast<size_t>(p.integer);
    // With a count of 200 and pairs of 254 and 146 digits, got goes 0, 127, 200 and the loop stops
    // after the second pair. Two digits make a byte, hence the division by 2.
    size_t got = 0;
    while (got < want && m_pair < m_end) got += m_doc.pair(m_pair++).text().size() / 2;
}

// The common entry of the typed reads: returns the first pair of the next item and moves past the
// whole item, or returns null and sets m_status. The caller must not touch its output on null.
const Pair* ItemReader::take(AcDbFilerItem::Type type) {
    if (m_status != Acad::eOk) return nullptr;
    // Both ends are tested, so reading more than was filed gives eEndOfFile and does not reach
    // pairs behind the record.
    if (m_item >= m_count || m_pair >= m_end) {
        m_status = Acad::eEndOfFile;
        return nullptr;
    }
    const Pair* p = &m_doc.pair(m_pair);
    // The type asked for must be the type filed. readInt16 expects code 70, so it fails on a
    // kInt32 item (code 90) even if the value would fit. The cursor stays on that item.
    if (p->code != kTypeCodes.code[type]) {
        m_status = Acad::eDwgObjectImproperlyRead;
        return nullptr;
    }
    // The pointer is still good after this step, since skip moves only the cursor and the pair
    // belongs to the document.
    skip();
    return p;
}

// The index is that of the count pair, not of the first bytes pair. Callers must note m_pair
// before take, which moves the cursor behind the bytes.
void ItemReader::bytesOf(size_t at, std::vector<unsigned char>& out) const {
    const size_t want = static_cast<size_t>(m_doc.pair(at).integer);
    out.clear();
    out.reserve(want);
    for (size_t i = at + 1; out.size() < want && i < m_end; ++i) {
        std::string_view hex = m_doc.pair(i).text();
        for (size_t k = 0; k + 1 < hex.size(); k += 2) out.push_back(hexByte(hex[k], hex[k + 1]));
    }
}

// A write on this filer is an error that lasts: the reads after it fail too.
Acad::ErrorStatus ItemReader::refuseWrite() {
    setFilerStatus(Acad::eNotApplicable);
    return m_status;
}

// Shared by the four id kinds, which differ only in the type take looks for. A null output pointer
// still consumes the item, so the following reads stay aligned.
Acad::ErrorStatus ItemReader::readId(AcDbFilerItem::Type type, AcDbObjectId* id) {
    const Pair* p = take(type);
    if (p == nullptr) return m_status;
    if (id != nullptr) {
        // The lookup may create the id (its second argument is true), so a reference to an object
        // that is not yet in the database still gets an id for its handle. Handle 0 and a reader
        // without a database both give a null id.
        AcDbObjectId found;
        const uint64_t handle = static_cast<uint64_t>(p->integer);
        // A handle that cannot have an id leaves the reference null.
        if (handle && m_db != nullptr &&
            m_db->getAcDbObjectId(found, true, AcDbHandle(handle)) != Acad::eOk)
            found = AcDbObjectId();
        *id = handle ? found : AcDbObjectId();
    }
    return m_status;
}

Acad::ErrorStatus ItemReader::readHardOwnershipId(AcDbHardOwnershipId* id) {
    return readId(AcDbFilerItem::kHardOwnershipId, id);
}
Acad::ErrorStatus ItemReader::readSoftOwnershipId(AcDbSoftOwnershipId* id) {
    return readId(AcDbFilerItem::kSoftOwnershipId, id);
}
Acad::ErrorStatus ItemReader::readHardPointerId(AcDbHardPointerId* id) {
    return readId(AcDbFilerItem::kHardPointerId, id);
}
Acad::ErrorStatus ItemReader::readSoftPointerId(AcDbSoftPointerId* id) {
    return readId(AcDbFilerItem::kSoftPointerId, id);
}
Acad::ErrorStatus ItemReader::writeHardOwnershipId(const AcDbHardOwnershipId&) {
    return refuseWrite();
}
Acad::ErrorStatus ItemReader::writeSoftOwnershipId(const AcDbSoftOwnershipId&) {
    return refuseWrite();
}
Acad::ErrorStatus ItemReader::writeHardPointerId(const AcDbHardPointerId&) { return refuseWrite(); }
Acad::ErrorStatus ItemReader::writeSoftPointerId(const AcDbSoftPointerId&) { return refuseWrite(); }

// The cast fits because checkItems has put each value through inRange. For UInt64 it restores the
// bit pattern of the signed 64-bit value in the pair.
#define ITEM_READER_INT(NAME, TYPE, KIND)                                             \
    Acad::ErrorStatus ItemReader::read##NAME(TYPE* value) {                           \
        const Pair* p = take(AcDbFilerItem::KIND);                                    \
        if (p != nullptr && value != nullptr) *value = static_cast<TYPE>(p->integer); \
        return m_status;                                                              \
    }                                                                                 \
    Acad::ErrorStatus ItemReader::write##NAME(TYPE) { return refuseWrite(); }

ITEM_READER_INT(Int8, Adesk::Int8, kInt8)
ITEM_READER_INT(UInt8, Adesk::UInt8, kUInt8)
ITEM_READER_INT(Int16, Adesk::Int16, kInt16)
ITEM_READER_INT(UInt16, Adesk::UInt16, kUInt16)
ITEM_READER_INT(Int32, Adesk::Int32, kInt32)
ITEM_READER_INT(UInt32, Adesk::UInt32, kUInt32)
ITEM_READER_INT(Int64, Adesk::Int64, kInt64)
ITEM_READER_INT(UInt64, Adesk::UInt64, kUInt64)
#undef ITEM_READER_INT

Acad::ErrorStatus ItemReader::readBool(bool* value) {
    const Pair* p = take(AcDbFilerItem::kBool);
    if (p != nullptr && value != nullptr) *value = p->integer != 0;
    return m_status;
}
Acad::ErrorStatus ItemReader::writeBool(bool) { return refuseWrite(); }

Acad::ErrorStatus ItemReader::readDouble(double* value) {
    const Pair* p = take(AcDbFilerItem::kDouble);
    if (p != nullptr && value != nullptr) *value = p->real;
    return m_status;
}
Acad::ErrorStatus ItemReader::writeDouble(double) { return refuseWrite(); }

Acad::ErrorStatus ItemReader::readString(ACHAR** value) {
    const Pair* p = take(AcDbFilerItem::kString);
    if (p != nullptr && value != nullptr) {
        // The caller owns the new string. If the allocation fails, the item is already consumed
        // and the output pointer is left alone.
        ACHAR* copy = acutNewString(decodeText(p->text()).c_str());
        if (copy == nullptr) {
            setFilerStatus(Acad::eOutOfMemory);
            return m_status;
        }
        *value = copy;
    }
    return m_status;
}
Acad::ErrorStatus ItemReader::readString(AcString& value) {
    const Pair* p = take(AcDbFilerItem::kString);
    if (p != nullptr) value = AcString(decodeText(p->text()));
    return m_status;
}
Acad::ErrorStatus ItemReader::writeString(const ACHAR*) { return refuseWrite(); }
Acad::ErrorStatus ItemReader::writeString(const AcString&) { return refuseWrite(); }

Acad::ErrorStatus ItemReader::readBChunk(ads_binary* value) {
    // Noted before take moves the cursor, as bytesOf needs the place of the count pair.
    const size_t at = m_pair;
    const Pair* p = take(AcDbFilerItem::kBinaryChunk);
    if (p != nullptr && value != nullptr) {
        std::vector<unsigned char> bytes;
        bytesOf(at, bytes);
        // An empty chunk gives a null buffer with clen 0, so a null buf is no sign of failure; the
        // status tells that.
        char* buf = nullptr;
        if (!bytes.empty()) {
            // The buffer passes to the caller and, coming from malloc, is released with free.
            buf = static_cast<char*>(malloc(bytes.size()));
            if (buf == nullptr) {
                setFilerStatus(Acad::eOutOfMemory);
                return m_status;
            }
            std::memcpy(buf, bytes.data(), bytes.size());
        }
        value->clen = static_cast<short>(bytes.size());
        value->buf = buf;
    }
    return m_status;
}
Acad::ErrorStatus ItemReader::writeBChunk(const ads_binary&) { return refuseWrite(); }

Acad::ErrorStatus ItemReader::readBytes(void* buffer, Adesk::ULongPtr length) {
    if (m_status != Acad::eOk) return m_status;
    const size_t at = m_pair;
    // The length is compared before take, so a mismatch leaves the item unread: 16 bytes filed and
    // 12 asked for gives eDwgObjectImproperlyRead and copies nothing. A wrong type or the end of
    // the items falls through to take, which sets the status for those cases.
    if (m_item < m_count && at < m_end &&
        m_doc.pair(at).code == kTypeCodes.code[AcDbFilerItem::kBytes] &&
        static_cast<Adesk::ULongPtr>(m_doc.pair(at).integer) != length) {
        m_status = Acad::eDwgObjectImproperlyRead;
        return m_status;
    }
    const Pair* p = take(AcDbFilerItem::kBytes);
    if (p != nullptr && buffer != nullptr && length > 0) {
        std::vector<unsigned char> bytes;
        bytesOf(at, bytes);
        // Copies exactly length bytes; the comparison above made that equal to the filed count.
        std::memcpy(buffer, bytes.data(), length);
    }
    return m_status;
}
Acad::ErrorStatus ItemReader::writeBytes(const void*, Adesk::ULongPtr) { return refuseWrite(); }

Acad::ErrorStatus ItemReader::readDwgHandle(AcDbHandle& value) {
    const Pair* p = take(AcDbFilerItem::kHandle);
    if (p != nullptr) value = AcDbHandle(static_cast<Adesk::UInt64>(p->integer));
    return m_status;
}
Acad::ErrorStatus ItemReader::writeDwgHandle(AcDbHandle) { return refuseWrite(); }

Acad::ErrorStatus ItemReader::readAddress(void** value) {
    const Pair* p = take(AcDbFilerItem::kAddress);
    // Gives back the bits that writeAddress stored as a number. What they pointed to is not filed.
    if (p != nullptr && value != nullptr) *value = reinterpret_cast<void*>(p->integer);
    return m_status;
}
Acad::ErrorStatus ItemReader::writeAddress(const void*) { return refuseWrite(); }

Acad::ErrorStatus ItemReader::readPoint2d(AcGePoint2d* value) {
    const Pair* p = take(AcDbFilerItem::kPoint2d);
    // The coordinates lie in consecutive pairs of the document, so p[1] is the y of this item.
    // checkItems has made sure the pair is there, with code 22 after 12.
    if (p != nullptr && value != nullptr) value->set(p[0].real, p[1].real);
    return m_status;
}
Acad::ErrorStatus ItemReader::writePoint2d(const AcGePoint2d&) { return refuseWrite(); }
Acad::ErrorStatus ItemReader::readPoint3d(AcGePoint3d* value) {
    const Pair* p = take(AcDbFilerItem::kPoint3d);
    if (p != nullptr && value != nullptr) value->set(p[0].real, p[1].real, p[2].real);
    return m_status;
}
Acad::ErrorStatus ItemReader::writePoint3d(const AcGePoint3d&) { return refuseWrite(); }
Acad::ErrorStatus ItemReader::readVector2d(AcGeVector2d* value) {
    const Pair* p = take(AcDbFilerItem::kVector2d);
    if (p != nullptr && value != nullptr) value->set(p[0].real, p[1].real);
    return m_status;
}
Acad::ErrorStatus ItemReader::writeVector2d(const AcGeVector2d&) { return refuseWrite(); }
Acad::ErrorStatus ItemReader::readVector3d(AcGeVector3d* value) {
    const Pair* p = take(AcDbFilerItem::kVector3d);
    if (p != nullptr && value != nullptr) value->set(p[0].real, p[1].real, p[2].real);
    return m_status;
}
Acad::ErrorStatus ItemReader::writeVector3d(const AcGeVector3d&) { return refuseWrite(); }
Acad::ErrorStatus ItemReader::readScale3d(AcGeScale3d* value) {
    const Pair* p = take(AcDbFilerItem::kScale3d);
    // A scale has the layout of a point, in groups 14, 24 and 34.
    if (p != nullptr && value != nullptr) value->set(p[0].real, p[1].real, p[2].real);
    return m_status;
}
Acad::ErrorStatus ItemReader::writeScale3d(const AcGeScale3d&) { return refuseWrite(); }

// Offsets count items, not bytes or pairs. A refused seek returns its error without storing it in
// m_status, so reading can go on from the old place; a successful one does not clear an earlier
// error.
Acad::ErrorStatus ItemReader::seek(Adesk::Int64 offset, int method) {
    Adesk::Int64 base = 0;
    if (method == AcDb::kSeekFromCurrent)
        base = static_cast<Adesk::Int64>(m_item);
    else if (method == AcDb::kSeekFromEnd)
        base = static_cast<Adesk::Int64>(m_count);
    else if (method != AcDb::kSeekFromStart)
        return Acad::eInvalidInput;
    // With five items, kSeekFromEnd and -2 lead to item 3. Target 5 is allowed too: it is the end,
    // where the next read gives eEndOfFile.
    const Adesk::Int64 target = base + offset;
    if (target < 0 || target > static_cast<Adesk::Int64>(m_count)) return Acad::eInvalidIndex;
    // Items take one pair or more: the cursor walks from the start to the item.
    m_pair = m_begin;
    m_item = 0;
    while (m_item < static_cast<size_t>(target) && m_pair < m_end) skip();
    return Acad::eOk;
}

}  // namespace dxf

namespace dxf {

namespace {
int itemCode(AcDbFilerItem::Type type) { return kTypeCodes.code[type]; }
}  // namespace

// As in ItemReader, the first error stays and stops the writes that follow.
void ItemWriter::setFilerStatus(Acad::ErrorStatus status) {
    if (m_status == Acad::eOk) m_status = status;
}

// Must run once per item and before its first pair is written. False means write nothing; true has
// already counted the item, and that count is the position seek works with.
bool ItemWriter::next() {
    if (m_status != Acad::eOk) return false;
    ++m_count;
    return true;
}

// A writer has nothing to read. The error is kept, so a read by mistake also ends the writing.
Acad::ErrorStatus ItemWriter::atEnd() {
    setFilerStatus(Acad::eEndOfFile);
    return m_status;
}

// Same rule as in writeItems: a null id or one of another database still takes its place as handle
// 0, so the items after it keep their order for the reader.
Acad::ErrorStatus ItemWriter::id(int code, const AcDbObjectId& id) {
    if (!next()) return m_status;
    const bool here = !id.isNull() && id.database() == m_db;
    m_w.handle(code, here ? id.handle().value() : 0);
    return m_status;
}

Acad::ErrorStatus ItemWriter::integer(int code, Adesk::Int64 value) {
    if (next()) m_w.integer(code, value);
    return m_status;
}

// The n reals are one item, counted once, with the codes 10 apart that readItems demands.
Acad::ErrorStatus ItemWriter::reals(int code, int n, double x, double y, double z) {
    if (!next()) return m_status;
    m_w.real(code, x);
    if (n > 1) m_w.real(code + 10, y);
    if (n > 2) m_w.real(code + 20, z);
    return m_status;
}

// Writes the count even for length 0, without a bytes pair then. Callers must have refused a null
// pointer with a positive length.
Acad::ErrorStatus ItemWriter::bytes(int countCode, int bytesCode, const void* data, size_t length) {
    if (!next()) return m_status;
    m_w.integer(countCode, static_cast<int64_t>(length));
    if (length > 0) m_w.binary(bytesCode, data, length);
    return m_status;
}

Acad::ErrorStatus ItemWriter::writeHardOwnershipId(const AcDbHardOwnershipId& v) {
    return id(itemCode(AcDbFilerItem::kHardOwnershipId), v);
}
Acad::ErrorStatus ItemWriter::writeSoftOwnershipId(const AcDbSoftOwnershipId& v) {
    return id(itemCode(AcDbFilerItem::kSoftOwnershipId), v);
}
Acad::ErrorStatus ItemWriter::writeHardPointerId(const AcDbHardPointerId& v) {
    return id(itemCode(AcDbFilerItem::kHardPointerId), v);
}
Acad::ErrorStatus ItemWriter::writeSoftPointerId(const AcDbSoftPointerId& v) {
    return id(itemCode(AcDbFilerItem::kSoftPointerId), v);
}
Acad::ErrorStatus ItemWriter::readHardOwnershipId(AcDbHardOwnershipId*) { return atEnd(); }
Acad::ErrorStatus ItemWriter::readSoftOwnershipId(AcDbSoftOwnershipId*) { return atEnd(); }
Acad::ErrorStatus ItemWriter::readHardPointerId(AcDbHardPointerId*) { return atEnd(); }
Acad::ErrorStatus ItemWriter::readSoftPointerId(AcDbSoftPointerId*) { return atEnd(); }

// Every width goes out as a signed 64-bit number; the code alone tells the reader the type. A
// UInt64 of 2^64 - 1 is passed on as -1, which a cast back to UInt64 turns into the same value.
#define ITEM_WRITER_INT(NAME, TYPE, KIND)                                                \
    Acad::ErrorStatus ItemWriter::write##NAME(TYPE value) {                              \
        return integer(itemCode(AcDbFilerItem::KIND), static_cast<Adesk::Int64>(value)); \
    }                                                                                    \
    Acad::ErrorStatus ItemWriter::read##NAME(TYPE*) { return atEnd(); }

ITEM_WRITER_INT(Int8, Adesk::Int8, kInt8)
ITEM_WRITER_INT(UInt8, Adesk::UInt8, kUInt8)
ITEM_WRITER_INT(Int16, Adesk::Int16, kInt16)
ITEM_WRITER_INT(UInt16, Adesk::UInt16, kUInt16)
ITEM_WRITER_INT(Int32, Adesk::Int32, kInt32)
ITEM_WRITER_INT(UInt32, Adesk::UInt32, kUInt32)
ITEM_WRITER_INT(Int64, Adesk::Int64, kInt64)
ITEM_WRITER_INT(UInt64, Adesk::UInt64, kUInt64)
#undef ITEM_WRITER_INT

Acad::ErrorStatus ItemWriter::writeBool(bool value) {
    // Exactly 0 or 1, the two values inRange accepts for a kBool.
    return integer(itemCode(AcDbFilerItem::kBool), value ? 1 : 0);
}
Acad::ErrorStatus ItemWriter::readBool(bool*) { return atEnd(); }

Acad::ErrorStatus ItemWriter::writeDouble(double value) {
    return reals(itemCode(AcDbFilerItem::kDouble), 1, value);
}
Acad::ErrorStatus ItemWriter::readDouble(double*) { return atEnd(); }

Acad::ErrorStatus ItemWriter::writeString(const ACHAR* value) {
    // A null string is filed as an empty text. Leaving the item out would shift the items after
    // it, and the reader could not tell null from empty in any case.
    if (next()) m_w.text(itemCode(AcDbFilerItem::kString), value != nullptr ? value : L"");
    return m_status;
}
Acad::ErrorStatus ItemWriter::writeString(const AcString& value) {
    // Counts no item itself, as the overload it calls runs next().
    return writeString(value.kACharPtr());
}
Acad::ErrorStatus ItemWriter::readString(ACHAR**) { return atEnd(); }
Acad::ErrorStatus ItemWriter::readString(AcString&) { return atEnd(); }

Acad::ErrorStatus ItemWriter::writeBChunk(const ads_binary& value) {
    // A negative clen would turn into a huge size in the cast below. The refused chunk is not
    // counted and leaves no pair behind.
    if (value.clen < 0 || (value.clen > 0 && value.buf == nullptr)) {
        setFilerStatus(Acad::eInvalidInput);
        return m_status;
    }
    return bytes(itemCode(AcDbFilerItem::kBinaryChunk), kChunkBytes, value.buf,
                 static_cast<size_t>(value.clen));
}
Acad::ErrorStatus ItemWriter::readBChunk(ads_binary*) { return atEnd(); }

Acad::ErrorStatus ItemWriter::writeBytes(const void* buffer, Adesk::ULongPtr length) {
    // A null buffer is fine with length 0, which files an empty item that readBytes must ask for
    // with length 0.
    if (length > 0 && buffer == nullptr) {
        setFilerStatus(Acad::eInvalidInput);
        return m_status;
    }
    return bytes(itemCode(AcDbFilerItem::kBytes), kBytesBytes, buffer, length);
}
Acad::ErrorStatus ItemWriter::readBytes(void*, Adesk::ULongPtr) { return atEnd(); }

Acad::ErrorStatus ItemWriter::writeDwgHandle(AcDbHandle value) {
    // The value goes out as it is, without the database test that ids get: a filed handle is plain
    // data and need not name an object here.
    if (next()) m_w.handle(itemCode(AcDbFilerItem::kHandle), value.value());
    return m_status;
}
Acad::ErrorStatus ItemWriter::readDwgHandle(AcDbHandle&) { return atEnd(); }

Acad::ErrorStatus ItemWriter::writeAddress(const void* value) {
    return integer(itemCode(AcDbFilerItem::kAddress), reinterpret_cast<Adesk::Int64>(value));
}
Acad::ErrorStatus ItemWriter::readAddress(void**) { return atEnd(); }

Acad::ErrorStatus ItemWriter::writePoint2d(const AcGePoint2d& v) {
    return reals(itemCode(AcDbFilerItem::kPoint2d), 2, v.x, v.y);
}
Acad::ErrorStatus ItemWriter::readPoint2d(AcGePoint2d*) { return atEnd(); }
Acad::ErrorStatus ItemWriter::writePoint3d(const AcGePoint3d& v) {
    return reals(itemCode(AcDbFilerItem::kPoint3d), 3, v.x, v.y, v.z);
}
Acad::ErrorStatus ItemWriter::readPoint3d(AcGePoint3d*) { return atEnd(); }
Acad::ErrorStatus ItemWriter::writeVector2d(const AcGeVector2d& v) {
    return reals(itemCode(AcDbFilerItem::kVector2d), 2, v.x, v.y);
}
Acad::ErrorStatus ItemWriter::readVector2d(AcGeVector2d*) { return atEnd(); }
Acad::ErrorStatus ItemWriter::writeVector3d(const AcGeVector3d& v) {
    return reals(itemCode(AcDbFilerItem::kVector3d), 3, v.x, v.y, v.z);
}
Acad::ErrorStatus ItemWriter::readVector3d(AcGeVector3d*) { return atEnd(); }
Acad::ErrorStatus ItemWriter::writeScale3d(const AcGeScale3d& v) {
    // Takes the three factors in the order readScale3d hands them to set.
    return reals(itemCode(AcDbFilerItem::kScale3d), 3, v.sx, v.sy, v.sz);
}
Acad::ErrorStatus ItemWriter::readScale3d(AcGeScale3d*) { return atEnd(); }

// Written pairs are not revisited, so the only place this can go to is where it already stands.
// Current position and end are the same for a writer, hence the shared branch.
Acad::ErrorStatus ItemWriter::seek(Adesk::Int64 offset, int method) {
    Adesk::Int64 target = offset;
    if (method == AcDb::kSeekFromCurrent || method == AcDb::kSeekFromEnd)
        target += m_count;
    else if (method != AcDb::kSeekFromStart)
        return Acad::eInvalidInput;
    // After four items, kSeekFromCurrent with 0 gives eOk, kSeekFromStart with 2 gives
    // eNotApplicable and with 5 eInvalidIndex. None of these touches m_status, so writing can
    // continue.
    if (target < 0 || target > m_count) return Acad::eInvalidIndex;
    return target == m_count ? Acad::eOk : Acad::eNotApplicable;
}

}  // namespace dxf
