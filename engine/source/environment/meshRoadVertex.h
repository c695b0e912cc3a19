// MeshRoadVertex: the vertex of the mesh road's three parts: position, normal, tangent and texture
// coordinate (the PNTT layout, 44 bytes).
#pragma once

#include "math/mPoint2.h"
#include "math/mPoint3.h"

class GFXVertexLayout;

struct MeshRoadVertex
{
   Point3F point = Point3F(0.0f, 0.0f, 0.0f);
   Point3F normal = Point3F(0.0f, 0.0f, 0.0f);
   Point3F tangent = Point3F(0.0f, 0.0f, 0.0f);
   Point2F texCoord = Point2F(0.0f, 0.0f);

   /// POSITION, NORMAL, TANGENT float3 and TEXCOORD float2; built on first use.
   static const GFXVertexLayout& getLayout();
};

static_assert(sizeof(MeshRoadVertex) == 44, "the PNTT vertex is eleven floats");
