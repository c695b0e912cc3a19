// Fuzz entry point for the numeric edits' format check: any bytes as a "format" text. A format the check
// accepts is printed with a value of the kind it names, into the edits' 20-byte buffer, as the edit prints
// it (the sanitizers catch a conversion that reads or writes an argument that is not there).
//
// Besides not crashing, an accepted format must hold exactly one conversion that is not "%%", and its
// output must be cut inside the buffer.
#pragma once

#include "gui/controls/guiTextEditSliderBase.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

/// Returns 0, or 1 when the check broke one of its promises.
inline int fuzzNumericFormatTarget(const uint8_t* data, size_t size)
{
   const std::string format(reinterpret_cast<const char*>(data), size);
   const char kind = GuiTextEditSliderBase::formatConversion(format.c_str());
   if (kind == 0)
      return 0;
   // Counted independently: "%%" is a literal, any other "%" starts a conversion.
   int conversions = 0;
   for (const char* p = format.c_str(); *p; ++p)
      if (*p == '%')
      {
         if (p[1] == '%')
            ++p;
         else
            ++conversions;
      }
   if (conversions != 1)
      return 1;
   char out[20];
   out[19] = 'x';
   const int written = kind == 'd' ? std::snprintf(out, sizeof(out), format.c_str(), -2147483647 - 1)
                                   : std::snprintf(out, sizeof(out), format.c_str(), -1.0e308);
   return written < 0 || (written >= 19 && out[19] != 0) ? 1 : 0;
}
