// Fuzz entry point for filter curve texts: any bytes as the one text of Filter::set, and split at zero
// bytes as several texts. The curve must hold one value per text, and a curve of finite values must
// evaluate inside 0 .. 1 (words such as "nan" give values no curve can bound).
#pragma once

#include "gui/editor/guiFilterCtrl.h"

#include <cstddef>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

/// Returns 0, or 1 when the curve broke a promise.
inline int fuzzFilterTarget(const uint8_t* data, size_t size)
{
   const std::string text(reinterpret_cast<const char*>(data), size);
   std::vector<std::string> parts(1);
   for (char c : text)
      if (c == '\0')
         parts.emplace_back();
      else
         parts.back().push_back(c);

   Filter one;
   const char* whole = parts[0].c_str();
   one.set(1, &whole);
   std::vector<const char*> argv;
   for (const std::string& part : parts)
      argv.push_back(part.c_str());
   Filter several;
   several.set(S32(argv.size()), argv.data());
   if (argv.size() > 1 && several.size() != argv.size())
      return 1;
   for (const Filter* f : {&one, &several})
   {
      bool finite = true;
      for (F32 value : *f)
         finite = finite && std::isfinite(value);
      for (int i = 0; i <= 16 && finite; ++i)
      {
         const F32 v = f->getValue(F32(i) / 16.0f);
         if (!(v >= 0.0f && v <= 1.0f))
            return 1;
      }
   }
   return 0;
}
