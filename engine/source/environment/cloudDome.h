// The dome mesh the basic clouds and the cloud layer share: a 50 x 50 grid of points spanning 32 units
// across, lifted by a cosine of the distance from the middle and scaled by a height.
#pragma once

#include "math/mPoint2.h"
#include "math/mPoint3.h"

class GFXDevice;
class GFXShader;
class GFXPrimitiveBufferHandle;

namespace CloudDome
{
   constexpr U32 VertsPerSide = 50;
   constexpr U32 CellsPerSide = VertsPerSide - 1;
   constexpr U32 VertCount = VertsPerSide * VertsPerSide;
   constexpr U32 TriangleCount = CellsPerSide * CellsPerSide * 2;
   constexpr U32 IndexCount = TriangleCount * 3;

   /// The grid coordinate of column k (or row r) from -1 to 1; k = 50 lies one step beyond the grid.
   F32 gridCoord(U32 k);
   /// The dome point of column k and row r for the height.
   Point3F point(U32 k, U32 r, F32 height);
   /// The texture coordinate of column k and row r: the grid coordinates themselves.
   Point2F texCoord(U32 k, U32 r);
   /// Makes and fills the shared index buffer: two triangles per cell.
   void buildIndices(GFXDevice* device, GFXPrimitiveBufferHandle& indices);
   /// The shader of the shader data of that name; null, after "<owner>::onAdd - could not find <name>",
   /// when there is none.
   GFXShader* findShader(const char* owner, const char* shaderDataName);
}
