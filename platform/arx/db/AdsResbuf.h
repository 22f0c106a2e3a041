// Result buffers of the editor's C interface: linked lists of typed values that carry extended
// data, Xrecord contents and the arguments of command-line calls, with their type codes.
#pragma once
#include <cstdarg>

#include "AdeskTypes.h"

typedef double ads_real;
typedef ads_real ads_point[3];
typedef Adesk::LongPtr ads_name[2];
typedef ads_real ads_matrix[4][4];
typedef ads_real* ads_pointp;
typedef Adesk::LongPtr* ads_namep;

struct ads_binary {
    short clen;
    char* buf;
};

union ads_u_val {
    ads_real rreal;
    ads_real rpoint[3];
    short rint;
    ACHAR* rstring;
    Adesk::LongPtr rlname[2];
    Adesk::LongPtr mnLongPtr;
    Adesk::Int32 rlong;
    Adesk::Int64 mnInt64;
    struct ads_binary rbinary;
    unsigned char ihandle[8];
};

struct resbuf {
    struct resbuf* rbnext;
    short restype;
    union ads_u_val resval;
};

// Value types of a result buffer (restype outside the drawing group codes).
enum {
    RTNONE = 5000,
    RTREAL = 5001,
    RTPOINT = 5002,
    RTSHORT = 5003,
    RTANG = 5004,
    RTSTR = 5005,
    RTENAME = 5006,
    RTPICKS = 5007,
    RTORINT = 5008,
    RT3DPOINT = 5009,
    RTLONG = 5010,
    RTVOID = 5014,
    RTLB = 5016,
    RTLE = 5017,
    RTDOTE = 5018,
    RTNIL = 5019,
    RTDXF0 = 5020,
    RTT = 5021,
    RTRESBUF = 5023,
    RTMODELESS = 5027,
    RTLONG_PTR = 5030,
    RTINT64 = 5031,
};

// Results of the C interface's functions.
enum {
    RTNORM = 5100,
    RTERROR = -5001,
    RTCAN = -5002,
    RTREJ = -5003,
    RTFAIL = -5004,
    RTKWORD = -5005,
    RTINPUTTRUNCATED = -5008,
};

// Which member of ads_u_val a restype uses: both RT* types and drawing group codes (as in
// Xrecords and extended data) are understood.
enum class AdsValueKind {
    kNone = 0,
    kReal = 1,
    kPoint = 2,
    kShort = 3,
    kString = 4,
    kName = 5,
    kLong = 6,
    kInt64 = 7,
    kBinary = 8,
    kHandle = 9,
};
AdsValueKind acutValueKind(int restype);

// A new result buffer of the type, its value zeroed, or null when out of memory.
struct resbuf* acutNewRb(int restype);
// Frees a whole chain with the strings and binary chunks that it owns.
int acutRelRb(struct resbuf* rb);
// Builds a chain from (type, value) pairs ended by 0 or RTNONE: strings are copied, points are
// passed as ads_real pointers, names as ads_name, binary chunks as ads_binary pointers. RTLB,
// RTLE, RTDOTE, RTNIL and RTT take no value. Returns null for an unknown type.
struct resbuf* acutBuildList(int rtype, ...);
struct resbuf* acutBuildListV(int rtype, va_list args);
// A deep copy of a chain, or null for null.
struct resbuf* acutDuplicateRb(const struct resbuf* rb);

// Heap strings of the SDK layer: allocated with new[], freed with acutDelString or delete[].
ACHAR* acutNewString(const ACHAR* text);
void acutDelString(ACHAR*& text);
