// Vertex colours as the device takes them: a Direct3D colour, one 32-bit ARGB value (so the bytes B, G,
// R, A in memory). Every vertex format with a colour element stores this form.
#pragma once

#include "core/color.h"

inline U32 packVertexColor(const ColorI& c)
{
   return U32(c.alpha) << 24 | U32(c.red) << 16 | U32(c.green) << 8 | U32(c.blue);
}

inline ColorI unpackVertexColor(U32 v)
{
   return ColorI(U8(v >> 16), U8(v >> 8), U8(v), U8(v >> 24));
}
