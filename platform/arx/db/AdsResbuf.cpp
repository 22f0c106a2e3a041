// Allocation, copying and building of result-buffer chains.
#include <cstdlib>
#include "AdsResbuf.h"

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <new>

AdsValueKind acutValueKind(int t)
{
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

ACHAR* acutNewString(const ACHAR* text)
{
    if (text == nullptr) return nullptr;
    const size_t n = wcslen(text);
    auto* copy = static_cast<ACHAR*>(std::malloc((n + 1) * sizeof(ACHAR)));
    if (copy != nullptr) wmemcpy(copy, text, n + 1);
    return copy;
}

void acutDelString(ACHAR*& text)
{
    std::free(text);
    text = nullptr;
}

struct resbuf* acutNewRb(int restype)
{
    auto* rb = new (std::nothrow) resbuf;
    if (rb == nullptr) return nullptr;
    std::memset(rb, 0, sizeof(*rb));
    rb->restype = static_cast<short>(restype);
    return rb;
}

static void freeValue(resbuf* rb)
{
    switch (acutValueKind(rb->restype)) {
        case AdsValueKind::kString:
            std::free(rb->resval.rstring);
            rb->resval.rstring = nullptr;
            break;
        case AdsValueKind::kBinary:
            std::free(rb->resval.rbinary.buf);
            rb->resval.rbinary.buf = nullptr;
            break;
        default:
            break;
    }
}

int acutRelRb(struct resbuf* rb)
{
    while (rb != nullptr) {
        resbuf* next = rb->rbnext;
        freeValue(rb);
        delete rb;
        rb = next;
    }
    return RTNORM;
}

static bool copyValue(resbuf* to, const resbuf* from)
{
    to->restype = from->restype;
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
            to->resval.rbinary.buf = nullptr;
            if (n > 0 && from->resval.rbinary.buf != nullptr) {
                to->resval.rbinary.buf = static_cast<char*>(std::malloc(n));
                if (to->resval.rbinary.buf == nullptr) return false;
                std::memcpy(to->resval.rbinary.buf, from->resval.rbinary.buf, n);
            } else {
                to->resval.rbinary.clen = 0;
            }
            break;
        }
        default:
            break;
    }
    return true;
}

struct resbuf* acutDuplicateRb(const struct resbuf* rb)
{
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (; rb != nullptr; rb = rb->rbnext) {
        resbuf* copy = acutNewRb(rb->restype);
        if (copy == nullptr || !copyValue(copy, rb)) {
            if (copy != nullptr) {
                copy->restype = RTNONE;
                delete copy;
            }
            acutRelRb(head);
            return nullptr;
        }
        *tail = copy;
        tail = &copy->rbnext;
    }
    return head;
}

struct resbuf* acutBuildList(int rtype, ...)
{
    va_list args;
    va_start(args, rtype);
    resbuf* list = acutBuildListV(rtype, args);
    va_end(args);
    return list;
}

struct resbuf* acutBuildListV(int rtype, va_list args)
{
    resbuf* head = nullptr;
    resbuf** tail = &head;
    bool ok = true;
    for (int t = rtype; t != 0 && t != RTNONE; t = va_arg(args, int)) {
        resbuf* rb = acutNewRb(t);
        if (rb == nullptr) {
            ok = false;
            break;
        }
        *tail = rb;
        tail = &rb->rbnext;
        switch (acutValueKind(t)) {
            case AdsValueKind::kReal:
                rb->resval.rreal = va_arg(args, double);
                break;
            case AdsValueKind::kPoint: {
                const ads_real* p = va_arg(args, const ads_real*);
                if (p != nullptr)
                    for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = p[i];
                break;
            }
            case AdsValueKind::kShort:
                rb->resval.rint = static_cast<short>(va_arg(args, int));
                break;
            case AdsValueKind::kString: {
                const ACHAR* text = va_arg(args, const ACHAR*);
                rb->resval.rstring = acutNewString(text);
                if (rb->resval.rstring == nullptr) ok = false;  // a null text too
                break;
            }
            case AdsValueKind::kName:
            case AdsValueKind::kHandle: {
                const Adesk::LongPtr* n = va_arg(args, const Adesk::LongPtr*);
                if (n != nullptr) {
                    rb->resval.rlname[0] = n[0];
                    rb->resval.rlname[1] = n[1];
                }
                break;
            }
            case AdsValueKind::kLong:
                rb->resval.rlong = va_arg(args, Adesk::Int32);
                break;
            case AdsValueKind::kInt64:
                rb->resval.mnInt64 = va_arg(args, Adesk::Int64);
                break;
            case AdsValueKind::kBinary: {
                const ads_binary* b = va_arg(args, const ads_binary*);
                resbuf src;
                src.restype = rb->restype;
                src.resval.rbinary = b ? *b : ads_binary{0, nullptr};
                if (!copyValue(rb, &src)) ok = false;
                break;
            }
            case AdsValueKind::kNone:
                if (t != RTLB && t != RTLE && t != RTDOTE && t != RTNIL && t != RTT &&
                    t != RTVOID)
                    ok = false;
                break;
        }
        if (!ok) break;
    }
    if (!ok) {
        acutRelRb(head);
        return nullptr;
    }
    return head;
}
