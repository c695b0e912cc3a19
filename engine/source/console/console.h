// The console: printing at three levels. (The rest of the console joins this header as it is built.)
#pragma once

#include "platform/types.h"

#include <cstdarg>

namespace Con
{
   enum ConsoleLogLevel
   {
      Normal = 0,
      Warning,
      Error,
   };

   void printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   void warnf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   void errorf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   void vprintf(ConsoleLogLevel level, const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));
}
