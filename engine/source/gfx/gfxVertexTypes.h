// Vertex records of the preset layouts that producers fill directly, with the layout each matches.
#pragma once

#include "gfx/gfxVertexLayout.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

/// Position, colour (packVertexColor form) and texture coordinate: 24 bytes, the PCT layout.
struct GFXVertexPCT
{
   Point3F point;
   U32 color;
   Point2F texCoord;
};
static_assert(sizeof(GFXVertexPCT) == 24, "the PCT layout is 24 bytes");

/// The one PCT layout, made on first use.
inline const GFXVertexLayout* getVertexLayoutPCT()
{
   static const GFXVertexLayout layout = [] {
      GFXVertexLayout l;
      l.initPCT();
      return l;
   }();
   return &layout;
}

/// Position, normal, tangent, binormal and one texture coordinate: 56 bytes, the PNTBT layout.
struct GFXVertexPNTBT
{
   Point3F point;
   Point3F normal;
   Point3F T;
   Point3F B;
   Point2F texCoord;
};
static_assert(sizeof(GFXVertexPNTBT) == 56, "the PNTBT layout is 56 bytes");

/// Position, normal, tangent, binormal and one texture coordinate (56 bytes; built on first use): what
/// the ground plane is drawn with.
inline const GFXVertexLayout* getVertexLayoutPNTBT()
{
   static const GFXVertexLayout layout = [] {
      GFXVertexLayout l;
      l.initPNTBT();
      return l;
   }();
   return &layout;
}

/// Position, normal, tangent, binormal and two texture coordinates (64 bytes; built on first use): what
/// interiors and their static meshes are drawn with.
inline const GFXVertexLayout* getVertexLayoutPNTBT2()
{
   static const GFXVertexLayout layout = [] {
      GFXVertexLayout l;
      l.initPNTBTT();
      return l;
   }();
   return &layout;
}
