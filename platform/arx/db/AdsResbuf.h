// Result buffers as the database uses them: the C interface's types and list calls (declared by
// the editor layer in adsdef.h, adscodes.h and acutads.h), plus what the database adds: which
// value a restype carries and deep copies of chains.
#pragma once
#include "AdeskTypes.h"
#include "acutads.h"
#include "adscodes.h"
#include "adsdef.h"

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

// A deep copy of a chain (texts and binary chunks on the C heap, as acutRelRb frees them), or
// null for null or when memory runs out.
struct resbuf* acutDuplicateRb(const struct resbuf* rb);
