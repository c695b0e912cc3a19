// GFXWaterVertex: the vertex of the water grids (block, plane and river): position, normal, colour in the
// device's order, the surface coordinate and a four-float tag the water shaders read.
#pragma once

#include "gfx/gfxVertexColor.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"

class GFXVertexLayout;

struct GFXWaterVertex
{
   Point3F point = Point3F(0.0f, 0.0f, 0.0f);
   Point3F normal = Point3F(0.0f, 0.0f, 0.0f);
   /// Opaque white until set.
   U32 color = 0xFFFFFFFFu;
   Point2F undulateData = Point2F(0.0f, 0.0f);
   Point4F horizonFactor = Point4F(0.0f, 0.0f, 0.0f, 0.0f);

   /// POSITION float3, NORMAL float3, COLOR, TEXCOORD 0 float2, TEXCOORD 1 float4; built on first use.
   static const GFXVertexLayout* getLayout();
};
