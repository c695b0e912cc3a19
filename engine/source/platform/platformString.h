// The C string functions the engine uses, under its own names, with sized copies and formatting.
#pragma once

#include "platform/types.h"

#include <cctype>
#include <cstdio>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <strings.h>

inline dsize_t dStrlen(const char* s) { return std::strlen(s); }
inline int dStrcmp(const char* a, const char* b) { return std::strcmp(a, b); }
inline int dStrncmp(const char* a, const char* b, dsize_t n) { return std::strncmp(a, b, n); }
inline int dStricmp(const char* a, const char* b) { return strcasecmp(a, b); }
inline int dStrnicmp(const char* a, const char* b, dsize_t n) { return strncasecmp(a, b, n); }
/// Byte equality; false when either text is null.
inline bool dStrEqual(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

inline char* dStrchr(char* s, int c) { return std::strchr(s, c); }
inline const char* dStrchr(const char* s, int c) { return std::strchr(s, c); }
inline char* dStrrchr(char* s, int c) { return std::strrchr(s, c); }
inline const char* dStrrchr(const char* s, int c) { return std::strrchr(s, c); }
inline char* dStrstr(char* s, const char* f) { return std::strstr(s, f); }
inline const char* dStrstr(const char* s, const char* f) { return std::strstr(s, f); }
inline dsize_t dStrspn(const char* s, const char* set) { return std::strspn(s, set); }
inline dsize_t dStrcspn(const char* s, const char* set) { return std::strcspn(s, set); }

// Copies at most dstSize - 1 bytes and always terminates (when dstSize > 0).
char* dStrcpy(char* dst, const char* src, dsize_t dstSize);
// Copies at most n bytes of src, then terminates; dstSize bounds the whole write.
char* dStrncpy(char* dst, const char* src, dsize_t n, dsize_t dstSize);
// Appends src, keeping the whole text within dstSize bytes.
char* dStrcat(char* dst, const char* src, dsize_t dstSize);
// A heap copy (dMalloc) the caller frees with dFree.
char* dStrdup(const char* s);

char* dStrlwr(char* s);
char* dStrupr(char* s);
/// Case-insensitive prefix and suffix tests (false when the prefix or suffix is longer than the text).
bool dStrStartsWith(const char* s, const char* prefix);
bool dStrEndsWith(const char* s, const char* suffix);

// Formats into buf (always terminated, cut to size - 1 characters); returns the length written, or -1
// when the text was cut (or could not be formatted), so that callers can see the cut.
S32 dSprintf(char* buf, dsize_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
S32 dVsprintf(char* buf, dsize_t size, const char* fmt, va_list args) __attribute__((format(printf, 3, 0)));

/// The number of pointer arguments a scanf format takes: each '%' that does not begin a "%%".
U32 dScanfConversionCount(const char* fmt);

/// scanf over a text. A format taking more than 20 pointers scans nothing and returns 0.
template <class... Pointers>
inline S32 dSscanf(const char* text, const char* fmt, Pointers... pointers)
{
   if (dScanfConversionCount(fmt) > 20)
      return 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
   return std::sscanf(text, fmt, pointers...);
#pragma GCC diagnostic pop
}

/// A 64-bit integer clamped to the 32-bit range.
inline S32 dClampToS32(long long value)
{
   return value > S32_MAX ? S32_MAX : (value < S32_MIN ? S32_MIN : S32(value));
}

/// Base-10 value of a text as a 32-bit integer; values beyond the range clamp to its limits.
inline S32 dAtoi(const char* s) { return dClampToS32(std::strtoll(s, nullptr, 10)); }

/// Reads up to count base-10 integers separated by white space, as sscanf's "%d %d ..." reads them but
/// clamped to the 32-bit range instead of wrapping. Stops at the first that does not convert (the rest keep
/// their values); returns how many were read.
U32 dScanS32s(const char* text, S32* const* values, U32 count);
inline F64 dAtod(const char* s) { return std::strtod(s, nullptr); }
inline F32 dAtof(const char* s) { return (F32)std::strtod(s, nullptr); }

inline bool dIsalpha(char c) { return std::isalpha((unsigned char)c) != 0; }
inline bool dIsdigit(char c) { return std::isdigit((unsigned char)c) != 0; }
inline bool dIsalnum(char c) { return std::isalnum((unsigned char)c) != 0; }
inline bool dIsspace(char c) { return std::isspace((unsigned char)c) != 0; }
inline bool dIsupper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool dIslower(char c) { return c >= 'a' && c <= 'z'; }
inline char dToupper(char c) { return dIslower(c) ? char(c - 'a' + 'A') : c; }
inline char dTolower(char c) { return dIsupper(c) ? char(c - 'A' + 'a') : c; }
