// The render examples' shared parts: the cube both the object and the mesh example draw, built from
// fixed corner, normal, colour and texture tables and scaled to the object box, with its two vertex
// layouts; and the transform block of their updates.
#pragma once

#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class BitStream;
class GFXVertexLayout;
class SceneObject;

namespace RenderExampleCube
{
   constexpr U32 VertexCount = 36;

   /// Position, normal, colour (the device's order): 28 bytes.
   struct VertexPNC
   {
      Point3F point;
      Point3F normal;
      U32 color;
   };
   /// Position, normal, texture coordinate: 32 bytes.
   struct VertexPNT
   {
      Point3F point;
      Point3F normal;
      Point2F texCoord;
   };
   static_assert(sizeof(VertexPNC) == 28 && sizeof(VertexPNT) == 32, "the layouts' sizes");

   const GFXVertexLayout* layoutPNC();
   const GFXVertexLayout* layoutPNT();

   /// Six faces of two triangles, each corner scaled per axis by halfSize; faces red, green, blue in pairs.
   void fillColoured(const Point3F& halfSize, VertexPNC (&out)[VertexCount]);
   void fillTextured(const Point3F& halfSize, VertexPNT (&out)[VertexCount]);

   /// Flag, then the object's transform as 16 floats and its scale as three, when the flag is set.
   void packTransform(BitStream* stream, bool send, const SceneObject* object);
   /// After a set flag: reads the matrix and scale; false (with the packet error for bad numbers) when
   /// the block is broken.
   bool readTransform(BitStream* stream, MatrixF* transform, Point3F* scale);
}
