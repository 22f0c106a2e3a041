// Value kinds of restypes and deep copies of result-buffer chains.
#include "AdsResbuf.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

// Sorts a type code into the kind of value it carries and uses that to copy chains.
// acutDuplicateRb walks the source once, makes a node for each buffer and has copyValue fill it;
// copyValue asks acutValueKind whether the value needs memory of its own. A failure part-way
// releases what was built, so a caller gets a whole chain or null. A new kind that owns memory
// needs a branch in copyValue as well as its codes here.
AdsValueKind acutValueKind(int t) {
    switch (t) {
        case RTREAL:
        case RTANG:
        case RTORINT:
            return AdsValueKind::kReal;
        case RTPOINT:
        case RT3DPOINT:
            return AdsValueKind::kPoint;
        case RTSHORT:
            return AdsValueKind::kShort;
        case RTSTR:
            return AdsValueKind::kString;
        case RTENAME:
        case RTPICKS:
            return AdsValueKind::kName;
        case RTLONG:
            return AdsValueKind::kLong;
        case RTINT64:
        case RTLONG_PTR:
            return AdsValueKind::kInt64;
        case RTNONE:
        case RTVOID:
        case RTLB:
        case RTLE:
        case RTDOTE:
        case RTNIL:
        case RTT:
            return AdsValueKind::kNone;
        default:
            break;
    }
    // Drawing group codes, by the ranges that the drawing format assigns to each value type.
    if (t >= 0 && t <= 9) return AdsValueKind::kString;
    // The ranges include both ends and do not overlap, so their order is free. A code in a gap,
    // such as 85 or 1050, drops through to kNone.
    if (t >= 10 && t <= 39) return AdsValueKind::kPoint;
    if (t >= 40 && t <= 59) return AdsValueKind::kReal;
    if (t >= 60 && t <= 79) return AdsValueKind::kShort;
    if (t >= 90 && t <= 99) return AdsValueKind::kLong;
    if (t >= 100 && t <= 109) return AdsValueKind::kString;
    if (t >= 110 && t <= 139) return AdsValueKind::kPoint;
    if (t >= 140 && t <= 149) return AdsValueKind::kReal;
    if (t >= 160 && t <= 169) return AdsValueKind::kInt64;
    if (t >= 170 && t <= 179) return AdsValueKind::kShort;
    if (t >= 210 && t <= 239) return AdsValueKind::kReal;
    if (t >= 270 && t <= 299) return AdsValueKind::kShort;
    if (t >= 300 && t <= 309) return AdsValueKind::kString;
    if (t >= 310 && t <= 319) return AdsValueKind::kBinary;
    if (t >= 320 && t <= 329) return AdsValueKind::kHandle;
    if (t >= 330 && t <= 369) return AdsValueKind::kName;
    if (t >= 370 && t <= 389) return AdsValueKind::kShort;
    if (t >= 390 && t <= 399) return AdsValueKind::kName;
    if (t >= 400 && t <= 409) return AdsValueKind::kShort;
    if (t >= 410 && t <= 419) return AdsValueKind::kString;
    if (t >= 420 && t <= 429) return AdsValueKind::kLong;
    if (t >= 430 && t <= 439) return AdsValueKind::kString;
    if (t >= 440 && t <= 459) return AdsValueKind::kLong;
    if (t >= 460 && t <= 469) return AdsValueKind::kReal;
    if (t >= 470 && t <= 479) return AdsValueKind::kString;
    if (t >= 480 && t <= 481) return AdsValueKind::kHandle;
    if (t == 999) return AdsValueKind::kString;
    if (t >= 1000 && t <= 1003) return AdsValueKind::kString;
    if (t == 1004) return AdsValueKind::kBinary;
    if (t == 1005) return AdsValueKind::kString;
    if (t >= 1010 && t <= 1013) return AdsValueKind::kPoint;
    if (t >= 1040 && t <= 1042) return AdsValueKind::kReal;
    if (t >= 1060 && t <= 1070) return AdsValueKind::kShort;
    if (t == 1071) return AdsValueKind::kLong;
    return AdsValueKind::kNone;
}

static bool copyValue(resbuf* to, const resbuf* from) {
    to->restype = from->restype;
    // The whole union is copied first, which is all that the kinds without a branch below get. For
    // text and binary it leaves a pointer shared with the source, which the branches must replace,
    // or both chains would free the same memory.
    to->resval = from->resval;
    switch (acutValueKind(from->restype)) {
        case AdsValueKind::kString:
            if (from->resval.rstring != nullptr) {
                to->resval.rstring = acutNewString(from->resval.rstring);
                if (to->resval.rstring == nullptr) return false;
            }
            break;
        case AdsValueKind::kBinary: {
            const short n = from->resval.rbinary.clen;
            // Drops the shared pointer before allocating, so that a failed malloc leaves null here
            // and not the source's chunk.
            to->resval.rbinary.buf = nullptr;
            if (n > 0 && from->resval.rbinary.buf != nullptr) {
                to->resval.rbinary.buf = static_cast<char*>(malloc(static_cast<size_t>(n)));
                if (to->resval.rbinary.buf == nullptr) return false;
                std::memcpy(to->resval.rbinary.buf, from->resval.rbinary.buf, n);
            } else {
                // A chunk without bytes or without a buffer is copied as null with length 0: a
                // length of 12 beside a null buffer becomes 0.
                to->resval.rbinary.clen = 0;
            }
            break;
        }
        default:
            break;
    }
    return true;
}

struct resbuf* acutDuplicateRb(const struct resbuf* rb) {
    resbuf* head = nullptr;
    // Points at the link to fill next: head at first, then the rbnext of the last copy, so the
    // first node needs no special case and order is kept.
    resbuf** tail = &head;
    for (; rb != nullptr; rb = rb->rbnext) {
        resbuf* copy = acutNewRb(rb->restype);
        if (copy == nullptr || !copyValue(copy, rb)) {
            if (copy != nullptr) {
                // RTNONE carries no value, so the release does not act on one that was only partly
                // copied.
                copy->restype = RTNONE;
                acutRelRb(copy);
            }
            // The failed node was not linked yet, so this covers just the finished ones; head is
            // still null if the first node failed.
            acutRelRb(head);
            return nullptr;
        }
        *tail = copy;
        tail = &copy->rbnext;
    }
    return head;
}
