// The examples' cube tables and transform block.
#include "V3D/examples/renderExampleCube.h"

#include "core/color.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxVertexColor.h"
#include "gfx/gfxVertexLayout.h"
#include "sceneGraph/sceneObject.h"
#include "sim/netConnection.h"

#include <cmath>

namespace
{
   const Point3F Corners[8] = {{1, -1, -1}, {1, -1, 1},  {1, 1, -1},  {1, 1, 1},
                               {-1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}, {-1, 1, 1}};
   const Point3F Normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
   /// Face k uses normal k.
   const U32 Faces[6][6] = {{3, 0, 1, 2, 0, 3}, {7, 4, 5, 6, 4, 7}, {3, 5, 2, 7, 5, 3},
                            {1, 4, 6, 0, 4, 1}, {3, 6, 7, 1, 6, 3}, {2, 4, 0, 5, 4, 2}};
   const Point2F TexCoords[4] = {{0, 0}, {0, -1}, {1, 0}, {1, -1}};
   const U32 FaceTexCoordsA[6] = {3, 0, 1, 2, 0, 3}; ///< faces 0, 3 and 4
   const U32 FaceTexCoordsB[6] = {1, 2, 0, 3, 2, 1}; ///< faces 1, 2 and 5

   Point3F scaled(const Point3F& corner, const Point3F& halfSize)
   {
      return Point3F(corner.x * halfSize.x, corner.y * halfSize.y, corner.z * halfSize.z);
   }
}

const GFXVertexLayout* RenderExampleCube::layoutPNC()
{
   static const GFXVertexLayout layout = [] {
      GFXVertexLayout l;
      l.initPNC();
      return l;
   }();
   return &layout;
}

const GFXVertexLayout* RenderExampleCube::layoutPNT()
{
   static const GFXVertexLayout layout = [] {
      GFXVertexLayout l;
      l.initPNT();
      return l;
   }();
   return &layout;
}

void RenderExampleCube::fillColoured(const Point3F& halfSize, VertexPNC (&out)[VertexCount])
{
   const ColorI colours[3] = {ColorI(255, 0, 0, 255), ColorI(0, 255, 0, 255), ColorI(0, 0, 255, 255)};
   for (U32 face = 0; face < 6; ++face)
      for (U32 i = 0; i < 6; ++i)
      {
         VertexPNC& v = out[face * 6 + i];
         v.point = scaled(Corners[Faces[face][i]], halfSize);
         v.normal = Normals[face];
         v.color = packVertexColor(colours[face / 2]);
      }
}

void RenderExampleCube::fillTextured(const Point3F& halfSize, VertexPNT (&out)[VertexCount])
{
   for (U32 face = 0; face < 6; ++face)
   {
      const bool first = face == 0 || face == 3 || face == 4;
      for (U32 i = 0; i < 6; ++i)
      {
         VertexPNT& v = out[face * 6 + i];
         v.point = scaled(Corners[Faces[face][i]], halfSize);
         v.normal = Normals[face];
         v.texCoord = TexCoords[first ? FaceTexCoordsA[i] : FaceTexCoordsB[i]];
      }
   }
}

void RenderExampleCube::packTransform(BitStream* stream, bool send, const SceneObject* object)
{
   if (!stream->writeFlag(send))
      return;
   const F32* m = object->getTransform();
   for (U32 i = 0; i < 16; ++i)
      stream->write(m[i]);
   const Point3F& scale = object->getScale();
   stream->write(scale.x);
   stream->write(scale.y);
   stream->write(scale.z);
}

bool RenderExampleCube::readTransform(BitStream* stream, MatrixF* transform, Point3F* scale)
{
   F32* m = *transform;
   bool finite = true;
   for (U32 i = 0; i < 16; ++i)
   {
      stream->read(&m[i]);
      finite = finite && std::isfinite(m[i]);
   }
   stream->read(&scale->x);
   stream->read(&scale->y);
   stream->read(&scale->z);
   if (stream->hasError())
      return false;
   if (!finite || !std::isfinite(scale->x + scale->y + scale->z))
   {
      NetConnection::setLastError("Invalid packet. (render example transform)");
      return false;
   }
   return true;
}
