// Result-buffer chains and DXF groups.
#include "DxfResbuf.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

namespace dxf {

// Converts between a linked chain of result buffers and a flat list of group values, one direction
// per function. Both pick the union member or group field to copy from the value kind of the group
// code, so the two switches must stay in step. Object references cross as numeric handles: ids
// become handles going out, and handles are resolved to ids in the given database coming back. The
// first function appends to the output list and leaves the chain untouched; the second builds a
// new chain that the caller must release.
void groupsFromChain(const resbuf* chain, const AcDbDatabase* db, std::vector<GroupValue>& out) {
    for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
        GroupValue g;
        g.code = rb->restype;
        switch (acutValueKind(rb->restype)) {
            case AdsValueKind::kString:
                // A null string pointer becomes empty text, since assigning a null pointer to a
                // string is undefined.
                g.text = rb->resval.rstring ? rb->resval.rstring : L"";
                break;
            case AdsValueKind::kReal:
                g.real[0] = rb->resval.rreal;
                break;
            case AdsValueKind::kPoint:
                for (int k = 0; k < 3; ++k) g.real[k] = rb->resval.rpoint[k];
                break;
            case AdsValueKind::kShort:
                g.integer = rb->resval.rint;
                break;
            case AdsValueKind::kLong:
                g.integer = rb->resval.rlong;
                break;
            case AdsValueKind::kInt64:
                g.integer = rb->resval.mnInt64;
                break;
            case AdsValueKind::kBinary:
                g.bytes.assign(rb->resval.rbinary.buf,
                               rb->resval.rbinary.buf + rb->resval.rbinary.clen);
                break;
            case AdsValueKind::kName:
            case AdsValueKind::kHandle: {
                AcDbObjectId ref;
                // A name that is no entity is saved as no reference.
                if (acdbGetObjectId(ref, rb->resval.rlname) != Acad::eOk) ref = AcDbObjectId();
                // A handle identifies an object only within its own database, so a reference into
                // another database is written as 0, the same as a null one.
                g.integer = (ref.isNull() || ref.database() != db)
                                ? 0
                                : static_cast<int64_t>(ref.handle().value());
                break;
            }
            // Kinds with no case still yield a group that carries just its code, so the list keeps
            // the chain's order and length.
            default:
                break;
        }
        // An extended-data handle is text in the chain and a handle in the file.
        if (g.code == 1005) g.integer = static_cast<int64_t>(AcDbHandle(g.text.c_str()).value());
        out.push_back(std::move(g));
    }
}

resbuf* chainFromGroups(const std::vector<GroupValue>& groups, AcDbDatabase* db) {
    resbuf* head = nullptr;
    // Points at the link to fill next, first the head and then the last node's rbnext, so
    // appending needs no special case for the first node.
    resbuf** tail = &head;
    for (const GroupValue& g : groups) {
        resbuf* rb = acutNewRb(g.code);
        // A code that gets no node is dropped; tail has not moved, so the next node links on
        // without a gap.
        if (!rb) continue;
        switch (acutValueKind(g.code)) {
            case AdsValueKind::kString:
                rb->resval.rstring = acutNewString(g.text.c_str());
                break;
            case AdsValueKind::kReal:
                rb->resval.rreal = g.real[0];
                break;
            case AdsValueKind::kPoint:
                for (int k = 0; k < 3; ++k) rb->resval.rpoint[k] = g.real[k];
                break;
            case AdsValueKind::kShort:
                rb->resval.rint = static_cast<short>(g.integer);
                break;
            case AdsValueKind::kLong:
                rb->resval.rlong = static_cast<Adesk::Int32>(g.integer);
                break;
            case AdsValueKind::kInt64:
                rb->resval.mnInt64 = g.integer;
                break;
            case AdsValueKind::kBinary: {
                // The length field is a short, so 32767 is the most it can hold: 40000 bytes would
                // be cut to the first 32767.
                size_t n = std::min<size_t>(g.bytes.size(), 32767);
                rb->resval.rbinary.clen = static_cast<short>(n);
                rb->resval.rbinary.buf =
                    static_cast<char*>(std::malloc(n + 1));  // chunks live on the C heap
                std::copy(g.bytes.begin(), g.bytes.begin() + n, rb->resval.rbinary.buf);
                break;
            }
            case AdsValueKind::kName:
            case AdsValueKind::kHandle: {
                AcDbObjectId ref;
                // A handle that cannot have an id reads as no reference (a null name).
                if (g.integer &&
                    db->getAcDbObjectId(ref, true, AcDbHandle(static_cast<uint64_t>(g.integer))) !=
                        Acad::eOk)
                    ref = AcDbObjectId();
                if (acdbGetAdsName(rb->resval.rlname, ref) != Acad::eOk)
                    rb->resval.rlname[0] = rb->resval.rlname[1] = 0;
                break;
            }
            default:
                break;
        }
        // Rebuilds the text from the number, replacing the string set in the switch, which is
        // freed first so it does not leak. A value of 47 becomes "2F"; 64 bits need at most 16
        // digits, which fits the buffer.
        if (g.code == 1005) {
            acutDelString(rb->resval.rstring);
            wchar_t buf[24];
            swprintf(buf, 24, L"%llX", static_cast<unsigned long long>(g.integer));
            rb->resval.rstring = acutNewString(buf);
        }
        *tail = rb;
        tail = &rb->rbnext;
    }
    return head;
}

}  // namespace dxf
