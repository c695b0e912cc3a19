// Colours as plain values: ColorF with float channels (0..1 by convention), ColorI with 8-bit channels.
#pragma once

#include "platform/types.h"

class ColorF
{
public:
   F32 red = 0.0f;
   F32 green = 0.0f;
   F32 blue = 0.0f;
   F32 alpha = 1.0f;

   ColorF() = default;
   ColorF(F32 r, F32 g, F32 b, F32 a = 1.0f) : red(r), green(g), blue(b), alpha(a) {}

   void set(F32 r, F32 g, F32 b, F32 a = 1.0f)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }

   bool operator==(const ColorF& o) const
   {
      return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
   }
   bool operator!=(const ColorF& o) const { return !(*this == o); }
};

class ColorI
{
public:
   U8 red = 0;
   U8 green = 0;
   U8 blue = 0;
   U8 alpha = 255;

   ColorI() = default;
   ColorI(U8 r, U8 g, U8 b, U8 a = 255) : red(r), green(g), blue(b), alpha(a) {}

   void set(U8 r, U8 g, U8 b, U8 a = 255)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }

   /// Each channel a x (1 - f) + b x f, rounded, kept as its low byte.
   void lerpTo(const ColorI& a, const ColorI& b, F32 f)
   {
      auto mix = [f](U8 from, U8 to) { return U8(S32(F32(from) * (1.0f - f) + F32(to) * f + 0.5f)); };
      set(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha));
   }

   bool operator==(const ColorI& o) const
   {
      return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
   }
   bool operator!=(const ColorI& o) const { return !(*this == o); }
};
