// The immediate-mode vertex builder: begin a primitive, set a colour and texture coordinate, emit
// vertices, end it to draw them through volatile vertex buffers on the current device.
//
// Use it for a handful of lines or triangles (editors, debug views, outlines); anything drawn every frame
// in bulk belongs in a vertex buffer of its own. Main thread only.
#pragma once

#include "core/color.h"
#include "gfx/gfxEnums.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

namespace PrimBuild
{
   /// The most vertices one draw sends.
   constexpr U32 MaxVertsPerDraw = 16384;

   /// Starts a primitive of the type with room for maxVertices vertices.
   void begin(GFXPrimitiveType type, U32 maxVertices);
   /// Draws what was emitted since begin (the count stays, so a second end draws it again).
   void end(bool withGenericShaders = true);

   void color(const ColorI& color);
   void color(const ColorF& color);
   void color3i(U8 red, U8 green, U8 blue);
   void color4i(U8 red, U8 green, U8 blue, U8 alpha);
   void color3f(F32 red, F32 green, F32 blue);
   void color4f(F32 red, F32 green, F32 blue, F32 alpha);
   void texCoord2f(F32 u, F32 v);

   void vertex2f(F32 x, F32 y);
   void vertex2fv(const Point2F& p);
   void vertex3f(F32 x, F32 y, F32 z);
   void vertex3fv(const Point3F& p);

   /// Vertices emitted since begin.
   U32 getVertexCount();
   /// Releases the builder's vertex buffer; the device calls it when it is destroyed.
   void shutdown();
}
