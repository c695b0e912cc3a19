// Sized copies, case conversion and formatting over the C library.
#include "platform/platformString.h"

#include "platform/platformMemory.h"

#include <cstdio>

// Copies, joins, compares, scans and formats C strings, with the buffer size passed wherever text
// is written to a caller's buffer. dStrcat appends through dStrcpy and dSprintf formats through
// dVsprintf, so each pair shares its rules for cutting. Copies keep at most dstSize - 1 characters
// plus a terminator ("hello" into 4 bytes gives "hel"), leave dst alone for size 0, and allow
// overlapping buffers through memmove.
char* dStrcpy(char* dst, const char* src, dsize_t dstSize)
{
   if (dstSize == 0)
      return dst;
   const dsize_t len = std::strlen(src);
   const dsize_t n = len < dstSize - 1 ? len : dstSize - 1;
   std::memmove(dst, src, n);
   dst[n] = 0;
   return dst;
}

char* dStrncpy(char* dst, const char* src, dsize_t n, dsize_t dstSize)
{
   if (dstSize == 0)
      return dst;
   dsize_t len = 0;
   // The count is tested before the character, so src needs no terminator within its first n
   // characters.
   while (len < n && src[len])
      ++len;
   if (len > dstSize - 1)
      len = dstSize - 1;
   std::memmove(dst, src, len);
   dst[len] = 0;
   return dst;
}

char* dStrcat(char* dst, const char* src, dsize_t dstSize)
{
   // The bounded length equals dstSize when dst holds no terminator; dst is then left unchanged.
   const dsize_t used = strnlen(dst, dstSize);
   if (used < dstSize)
      dStrcpy(dst + used, src, dstSize - used);
   return dst;
}

char* dStrdup(const char* s)
{
   const dsize_t len = std::strlen(s);
   // The copy comes from dMalloc and belongs to the caller.
   char* copy = (char*)dMalloc(len + 1);
   std::memcpy(copy, s, len + 1);
   return copy;
}

char* dStrlwr(char* s)
{
   for (char* p = s; *p; ++p)
      *p = dTolower(*p);
   return s;
}

char* dStrupr(char* s)
{
   for (char* p = s; *p; ++p)
      *p = dToupper(*p);
   return s;
}

bool dStrStartsWith(const char* s, const char* prefix)
{
   return strncasecmp(s, prefix, std::strlen(prefix)) == 0;
}

bool dStrEndsWith(const char* s, const char* suffix)
{
   const dsize_t ls = std::strlen(s), lf = std::strlen(suffix);
   // The length test comes first, since a longer suffix would put the start of the comparison
   // before s.
   return lf <= ls && strcasecmp(s + ls - lf, suffix) == 0;
}

U32 dScanfConversionCount(const char* fmt)
{
   U32 count = 0;
   for (const char* p = fmt; *p; ++p)
   {
      if (p[0] != '%')
         continue;
      if (p[1] == '%')
         ++p; // "%%" is a literal percent sign
      else
         ++count;
   }
   return count;
}

U32 dScanS32s(const char* text, S32* const* values, U32 count)
{
   if (!text)
      return 0;
   for (U32 i = 0; i < count; ++i)
   {
      char* end = nullptr;
      // Each number is read from where the last one ended. For "3 x" and a count of 2, values[0]
      // becomes 3, values[1] is untouched and 1 is returned.
      const long long value = std::strtoll(text, &end, 10);
      if (end == text)
         return i;
      *values[i] = dClampToS32(value);
      text = end;
   }
   return count;
}

S32 dVsprintf(char* buf, dsize_t size, const char* fmt, va_list args)
{
   if (size == 0)
   {
      // Nothing fits, not even the terminator: only an empty text is not cut.
      char probe = 0;
      return std::vsnprintf(&probe, 0, fmt, args) == 0 ? 0 : -1;
   }
   const int n = std::vsnprintf(buf, size, fmt, args);
   if (n < 0)
   {
      buf[0] = 0;
      return -1;
   }
   // vsnprintf returns the uncut length: with size 4, "abc" returns 3, while "abcd" returns -1 and
   // leaves "abc" in the buffer.
   return dsize_t(n) < size ? n : -1;
}

S32 dSprintf(char* buf, dsize_t size, const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   const S32 n = dVsprintf(buf, size, fmt, args);
   va_end(args);
   return n;
}
