// The cloud dome's points and triangles.
#include "environment/cloudDome.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "materials/shaderData.h"

#include <cmath>

namespace
{
   /// Lowers the dome so that its rim dips just below the horizon: cos(1) + 0.01.
   const F32 ZOffset = -(std::cos(1.0f) + 0.01f);
}

F32 CloudDome::gridCoord(U32 k)
{
   // Dividing by the 49 cells, not the 50 points, puts column 0 at -1 and column 49 at exactly 1.
   return (F32(k) / F32(CellsPerSide) - 0.5f) * 2.0f;
}

Point3F CloudDome::point(U32 k, U32 r, F32 height)
{
   const F32 t = gridCoord(k);
   const F32 o = gridCoord(r);
   // The offset is about -0.55, so at height 4 the middle rises to nearly 1.8, while a corner, at
   // distance 1.414 from the middle, sinks to about -1.6.
   return Point3F(t * 16.0f, o * 16.0f, (std::cos(std::sqrt(t * t + o * o)) + ZOffset) * height);
}

Point2F CloudDome::texCoord(U32 k, U32 r)
{
   return Point2F(gridCoord(k), gridCoord(r));
}

void CloudDome::buildIndices(GFXDevice* device, GFXPrimitiveBufferHandle& indices)
{
   indices.set(device, IndexCount, TriangleCount, GFXBufferTypeStatic);
   U16* out = indices.isNull() ? nullptr : indices->lock(0, IndexCount);
   if (!out)
      return;
   for (U32 r = 0; r < CellsPerSide; ++r)
      for (U32 k = 0; k < CellsPerSide; ++k)
      {
         const U16 c = U16(r * VertsPerSide + k);
         // Both triangles share the diagonal from c to the opposite corner: cell 0 gives 0, 1, 51
         // and 0, 51, 50. The highest index is 2499, well within a U16.
         const U16 cell[6] = {c, U16(c + 1), U16(c + VertsPerSide + 1), c, U16(c + VertsPerSide + 1),
                              U16(c + VertsPerSide)};
         for (U16 index : cell)
            *out++ = index;
      }
   indices->unlock();
}

GFXShader* CloudDome::findShader(const char* owner, const char* shaderDataName)
{
   ShaderData* data = nullptr;
   GFXShader* shader = Sim::findObject(shaderDataName, data) && data ? data->getShader() : nullptr;
   if (!shader)
      Con::errorf("%s::onAdd - could not find %s", owner, shaderDataName);
   return shader;
}
