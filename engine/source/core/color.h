// Colours as plain values: ColorF with float channels (0..1 by convention), ColorI with 8-bit channels.
#pragma once

#include "platform/types.h"

class ColorI;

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

   /// this = from * (1 - k) + to * k, channel by channel.
   void interpolate(const ColorF& from, const ColorF& to, F32 k)
   {
      const F32 inverse = 1.0f - k;
      red = from.red * inverse + to.red * k;
      green = from.green * inverse + to.green * k;
      blue = from.blue * inverse + to.blue * k;
      alpha = from.alpha * inverse + to.alpha * k;
   }
   /// Every channel in [0, 1].
   bool isValidColor() const
   {
      return red >= 0.0f && red <= 1.0f && green >= 0.0f && green <= 1.0f && blue >= 0.0f && blue <= 1.0f &&
             alpha >= 0.0f && alpha <= 1.0f;
   }
   /// Each channel into [0, 1].
   void clamp()
   {
      F32* channels[4] = {&red, &green, &blue, &alpha};
      for (F32* c : channels)
         *c = *c < 0.0f ? 0.0f : *c > 1.0f ? 1.0f : *c;
   }
   /// Channels times 255 plus a half, truncated; channels outside [0, 1] are the caller's to clamp.
   ColorI toColorI() const;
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

inline ColorI ColorF::toColorI() const
{
   return ColorI(U8(red * 255.0f + 0.5f), U8(green * 255.0f + 0.5f), U8(blue * 255.0f + 0.5f),
                 U8(alpha * 255.0f + 0.5f));
}
