// Fuzz entry point for the texts the inspector's bit-mask and colour rows read from a field: any bytes
// as a mask text and as integer and float colour texts.
//
// Besides not crashing: the mask a text gives reads back the same from its signed-decimal text (the form
// the boxes write) and from its "0x%08x" text (the form the field shows); an integer colour has every
// channel a whole number of 255ths between 0 and 1; a float colour made of finite numbers reads back the
// same from its own text.
#pragma once

#include "gui/editor/inspector/guiInspectorTypeBitMask32.h"
#include "gui/editor/inspector/guiInspectorTypes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace inspectortextsfuzz
{
   inline bool maskRoundTrips(U32 mask)
   {
      char text[32];
      std::snprintf(text, sizeof(text), "%d", S32(mask));
      if (GuiInspectorTypeBitMask32::maskOfText(text) != mask)
         return false;
      std::snprintf(text, sizeof(text), "0x%08x", mask);
      return GuiInspectorTypeBitMask32::maskOfText(text) == mask;
   }

   inline bool isByteFraction(F32 channel)
   {
      const F32 scaled = channel * 255.0f;
      return channel >= 0.0f && channel <= 1.0f && std::fabs(scaled - std::round(scaled)) < 1e-3f;
   }

   inline bool colorIConsistent(const ColorF& c)
   {
      return isByteFraction(c.red) && isByteFraction(c.green) && isByteFraction(c.blue) && isByteFraction(c.alpha);
   }

   inline bool colorFRoundTrips(const ColorF& c)
   {
      const F32 channels[4] = {c.red, c.green, c.blue, c.alpha};
      for (F32 channel : channels)
         if (!std::isfinite(channel))
            return true;
      char text[128];
      std::snprintf(text, sizeof(text), "%.9g %.9g %.9g %.9g", c.red, c.green, c.blue, c.alpha);
      return GuiInspectorTypeColorF::colorOfText(text) == c;
   }
}

/// Returns 0, or 1 when a reader broke one of its promises.
inline int fuzzInspectorTextsTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   // A field text ends at its first NUL, as console texts do.
   const std::string text(reinterpret_cast<const char*>(data), size);
   const char* value = text.c_str();
   if (!inspectortextsfuzz::maskRoundTrips(GuiInspectorTypeBitMask32::maskOfText(value)))
      return 1;
   if (!inspectortextsfuzz::colorIConsistent(GuiInspectorTypeColorI::colorOfText(value)))
      return 1;
   if (!inspectortextsfuzz::colorFRoundTrips(GuiInspectorTypeColorF::colorOfText(value)))
      return 1;
   return 0;
}
