// Fixed-width scalar types and limits shared by the whole engine.
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::int8_t S8;
typedef std::uint8_t U8;
typedef std::int16_t S16;
typedef std::uint16_t U16;
typedef std::int32_t S32;
typedef std::uint32_t U32;
typedef std::int64_t S64;
typedef std::uint64_t U64;
typedef float F32;
typedef double F64;
typedef char UTF8;
typedef char16_t UTF16;
typedef char32_t UTF32;
typedef std::size_t dsize_t;

constexpr S8 S8_MIN = INT8_MIN;
constexpr S8 S8_MAX = INT8_MAX;
constexpr U8 U8_MAX = UINT8_MAX;
constexpr S16 S16_MIN = INT16_MIN;
constexpr S16 S16_MAX = INT16_MAX;
constexpr U16 U16_MAX = UINT16_MAX;
constexpr S32 S32_MIN = INT32_MIN;
constexpr S32 S32_MAX = INT32_MAX;
constexpr U32 U32_MAX = UINT32_MAX;
constexpr S64 S64_MIN = INT64_MIN;
constexpr S64 S64_MAX = INT64_MAX;
constexpr U64 U64_MAX = UINT64_MAX;
constexpr F32 F32_MAX = 3.402823466e+38F;
// The smallest positive normal value, not the most negative one; the lowest finite F32 is
// -F32_MAX.
constexpr F32 F32_MIN = 1.175494351e-38F;

// C linkage keeps the symbol name unmangled, so exported functions cannot be overloaded; default
// visibility keeps the symbol exported even when the build hides symbols by default.
#define VARNOK_EXPORT extern "C" __attribute__((visibility("default")))

#define VARNOK_UNUSED(x) (void)(x)
