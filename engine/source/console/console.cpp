// Console output. Until the console's consumers exist, lines go to standard output.
#include "console/console.h"

#include <cstdio>

namespace Con
{
   void vprintf(ConsoleLogLevel level, const char* fmt, va_list args)
   {
      char buffer[4096];
      std::vsnprintf(buffer, sizeof(buffer), fmt, args);
      std::fputs(buffer, stdout);
      std::fputc('\n', stdout);
   }

   void printf(const char* fmt, ...)
   {
      va_list args;
      va_start(args, fmt);
      vprintf(Normal, fmt, args);
      va_end(args);
   }

   void warnf(const char* fmt, ...)
   {
      va_list args;
      va_start(args, fmt);
      vprintf(Warning, fmt, args);
      va_end(args);
   }

   void errorf(const char* fmt, ...)
   {
      va_list args;
      va_start(args, fmt);
      vprintf(Error, fmt, args);
      va_end(args);
   }
}
