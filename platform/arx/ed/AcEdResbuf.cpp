// Result buffers and their lists, on the C heap as the SDK keeps them (callers free with free).
#include <cstdlib>
#include <cwchar>

#include "acutads.h"

namespace {

// These tests sort a restype by the member of resval it uses. acutBuildListV picks the argument to
// read by them and acutRelRb the pointer to free, so widening a range changes how callers'
// argument lists are read.
bool holdsBinary(int t) { return (t >= 310 && t <= 319) || t == 1004; }
bool holdsPoint(int t) {
    return t == RTPOINT || t == RT3DPOINT || (t >= 10 && t <= 39) || (t >= 1010 && t <= 1013);
}
bool holdsReal(int t) {
    return t == RTREAL || t == RTANG || t == RTORINT || (t >= 40 && t <= 59) ||
           (t >= 140 && t <= 149) || (t >= 1040 && t <= 1042);
}
bool holdsShort(int t) {
    return t == RTSHORT || (t >= 60 && t <= 79) || (t >= 170 && t <= 179) ||
           (t >= 270 && t <= 289) || (t >= 370 && t <= 389) || (t >= 400 && t <= 409) || t == 1070;
}
bool holdsName(int t) {
    return t == RTENAME || t == RTPICKS || t == -1 || t == -2 || (t >= 330 && t <= 369);
}
bool holdsLong(int t) { return t == RTLONG || (t >= 90 && t <= 99) || t == 1071; }
bool holdsNothing(int t) {
    return t == RTLB || t == RTLE || t == RTDOTE || t == RTNIL || t == RTT || t == RTVOID;
}

}  // namespace

bool acutRbHoldsText(int t) {
    return t == RTSTR || (t >= 0 && t <= 9) || (t >= 100 && t <= 102) || t == 105 ||
           (t >= 300 && t <= 309) || (t >= 410 && t <= 419) || (t >= 430 && t <= 439) ||
           (t >= 470 && t <= 479) || t == 999 || (t >= 1000 && t <= 1003) || t == 1005;
}

ACHAR* acutNewString(const ACHAR* text) {
    if (text == nullptr) return nullptr;
    // The terminator is counted and copied too: "ab" gives n = 3.
    const size_t n = wcslen(text) + 1;
    auto* copy = static_cast<ACHAR*>(malloc(n * sizeof(ACHAR)));
    if (copy) wmemcpy(copy, text, n);
    return copy;
}

void acutDelString(ACHAR*& text) {
    free(text);
    text = nullptr;
}

resbuf* acutNewRb(int type) {
    // The zeroed memory matters: a text or binary item released before its value is set hands free
    // a null pointer, which does nothing.
    auto* rb = static_cast<resbuf*>(calloc(1, sizeof(resbuf)));
    if (rb) rb->restype = static_cast<short>(type);
    return rb;
}

int acutRelRb(resbuf* rb) {
    while (rb != nullptr) {
        // The link is read before the item is freed, since rb cannot be touched afterwards.
        resbuf* next = rb->rbnext;
        // Only texts and binary buffers are owned by the item. Names are plain values, so
        // releasing an RTPICKS item leaves its selection set in place.
        if (acutRbHoldsText(rb->restype))
            free(rb->resval.rstring);
        else if (holdsBinary(rb->restype))
            free(rb->resval.rbinary.buf);
        free(rb);
        rb = next;
    }
    return RTNORM;
}

resbuf* acutBuildListV(int rtype, va_list args) {
    resbuf* head = nullptr;
    resbuf** tail = &head;
    // Reads type, value, type, value until a 0 or RTNONE; a list that starts with one of these
    // gives null. The caller must end the arguments that way, or va_arg runs past them.
    for (int t = rtype; t != 0 && t != RTNONE; t = va_arg(args, int)) {
        resbuf* rb = acutNewRb(t);
        if (rb == nullptr) break;
        *tail = rb;
        // The item joins the chain before its value is read, so the early returns below release it
        // together with the earlier ones through head.
        tail = &rb->rbnext;
        if (acutRbHoldsText(t)) {
            const ACHAR* s = va_arg(args, const ACHAR*);
            if (s == nullptr) {
                acutRelRb(head);
                return nullptr;
            }
            rb->resval.rstring = acutNewString(s);
        } else if (holdsPoint(t)) {
            const double* p = va_arg(args, const double*);
            if (p == nullptr) {
                acutRelRb(head);
                return nullptr;
            }
            for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = p[i];
            // A 2D point still needs three doubles from the caller, as all three are read before z
            // is cleared.
            if (t == RTPOINT) rb->resval.rpoint[2] = 0;
        } else if (holdsReal(t)) {
            rb->resval.rreal = va_arg(args, double);
        } else if (holdsShort(t)) {
            // A short passed through "..." arrives as an int and has to be read as one.
            rb->resval.rint = static_cast<short>(va_arg(args, int));
        } else if (holdsLong(t)) {
            rb->resval.rlong = va_arg(args, Adesk::Int32);
        } else if (t == RTINT64 || (t >= 160 && t <= 169)) {
            rb->resval.mnInt64 = va_arg(args, Adesk::Int64);
        } else if (holdsName(t)) {
            const Adesk::LongPtr* n = va_arg(args, const Adesk::LongPtr*);
            if (n == nullptr) {
                acutRelRb(head);
                return nullptr;
            }
            rb->resval.rlname[0] = n[0];
            rb->resval.rlname[1] = n[1];
        } else if (holdsNothing(t)) {
        } else {
            // Without knowing the type's argument the rest of the list cannot be read.
            acutRelRb(head);
            return nullptr;
        }
    }
    return head;
}

resbuf* acutBuildList(int rtype, ...) {
    va_list args;
    va_start(args, rtype);
    resbuf* rb = acutBuildListV(rtype, args);
    va_end(args);
    return rb;
}
