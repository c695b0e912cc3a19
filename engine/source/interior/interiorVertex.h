// InteriorVertex: the vertex of interior buffers (levels and static meshes), 64 bytes as the
// position-normal-tangent-binormal-two-texcoord layout has them.
#pragma once

#include "math/mPoint2.h"
#include "math/mPoint3.h"

struct InteriorVertex
{
   Point3F position;
   Point3F normal;
   Point3F tangent;
   Point3F binormal;
   Point2F texCoord;
   Point2F lmTexCoord;
};

static_assert(sizeof(InteriorVertex) == 64, "the vertex buffer's layout");
