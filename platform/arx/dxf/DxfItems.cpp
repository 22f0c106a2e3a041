// Group codes of the filed item types and their reading and writing.
#include "DxfItems.h"

#include <string>

#include "AcDbDatabase.h"

namespace dxf {

namespace {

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
const int kChunkBytes = 310;
const int kBytesBytes = 311;

const ItemCode* byType(AcDbFilerItem::Type t) {
    for (const ItemCode& c : kItemCodes)
        if (c.type == t) return &c;
    return nullptr;
}

const ItemCode* byCode(int code) {
    for (const ItemCode& c : kItemCodes)
        if (c.code == code) return &c;
    return nullptr;
}

}  // namespace

void writeItems(Writer& w, const std::vector<AcDbFilerItem>& items, const AcDbDatabase* db) {
    for (const AcDbFilerItem& it : items) {
        const ItemCode* c = byType(it.type);
        if (!c) continue;
        if (c->reals > 0) {
            for (int k = 0; k < c->reals; ++k) w.real(c->code + 10 * k, it.real[k]);
        } else if (it.isId()) {
            bool here = !it.id.isNull() && it.id.database() == db;
            w.handle(c->code, here ? it.id.handle().value() : 0);
        } else if (it.type == AcDbFilerItem::kString) {
            w.text(c->code, it.text);
        } else if (it.type == AcDbFilerItem::kHandle) {
            w.handle(c->code, static_cast<uint64_t>(it.integer));
        } else if (it.type == AcDbFilerItem::kBinaryChunk || it.type == AcDbFilerItem::kBytes) {
            w.integer(c->code, static_cast<int64_t>(it.bytes.size()));
            if (!it.bytes.empty())
                w.binary(it.type == AcDbFilerItem::kBytes ? kBytesBytes : kChunkBytes,
                         it.bytes.data(), it.bytes.size());
        } else {
            w.integer(c->code, it.integer);
        }
    }
}

namespace {

bool hexByte(char hi, char lo, unsigned char& out) {
    auto v = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c - 'A' + 10;
    };
    out = static_cast<unsigned char>(v(hi) * 16 + v(lo));
    return true;
}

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
                            std::vector<AcDbFilerItem>* items, Error& err) {
    if (items != nullptr) items->reserve(items->size() + (end - begin));
    size_t i = begin;
    while (i < end) {
        const Pair& p = doc.pair(i);
        const ItemCode* c = byCode(p.code);
        if (!c)
            return err.set(
                Acad::eInvalidDxfCode, p.line,
                L"group code " + std::to_wstring(p.code) + L" is no filed item of a custom object");
        AcDbFilerItem it;
        it.type = c->type;
        if (c->reals > 0) {
            for (int k = 0; k < c->reals; ++k) {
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
            if (p.integer < 0 || p.integer > int64_t(end - i) * 127)
                return err.set(Acad::eInvalidDxfCode, p.line, L"a binary item of bad length");
            size_t want = static_cast<size_t>(p.integer), got = 0;
            ++i;
            while (got < want) {
                if (i >= end || doc.pair(i).code != byteCode)
                    return err.set(Acad::eInvalidDxfCode, p.line,
                                   L"a binary item shorter than its length");
                std::string_view hex = doc.pair(i).text();
                for (size_t k = 0; k + 1 < hex.size(); k += 2, ++got) {
                    unsigned char b;
                    hexByte(hex[k], hex[k + 1], b);
                    if (items != nullptr) it.bytes.push_back(b);
                }
                ++i;
            }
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
    }
    return Acad::eOk;
}
}  // namespace

Acad::ErrorStatus parseItems(const Document& doc, size_t begin, size_t end,
                             std::vector<AcDbFilerItem>& items, Error& err) {
    return readItems(doc, begin, end, &items, err);
}

Acad::ErrorStatus checkItems(const Document& doc, size_t begin, size_t end, Error& err) {
    return readItems(doc, begin, end, nullptr, err);
}

}  // namespace dxf
