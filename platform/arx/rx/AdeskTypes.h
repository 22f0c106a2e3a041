// Fixed-size integer types and the character type of the SDK layer.
#pragma once
#include <cstdint>
#include <cwchar>

typedef wchar_t ACHAR;

namespace Adesk {
typedef int8_t Int8;
typedef int16_t Int16;
typedef int32_t Int32;
typedef int64_t Int64;
typedef uint8_t UInt8;
typedef uint16_t UInt16;
typedef uint32_t UInt32;
typedef uint64_t UInt64;
typedef bool Boolean;
typedef int64_t LongPtr;
typedef uint64_t ULongPtr;
typedef int64_t IntDbId;
typedef int64_t GsMarker;
constexpr bool kFalse = false;
constexpr bool kTrue = true;
}  // namespace Adesk
