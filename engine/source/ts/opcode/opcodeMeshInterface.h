// Opcode::MeshInterface: how the triangle-tree kit sees a mesh: an array of 16-byte triangle records (three
// vertex indices and a material index) over an array of points. The kit keeps pointers only; the owner of
// the arrays keeps them alive and unchanged while a model built over them exists.
#pragma once

#include "math/mPoint3.h"
#include "platform/types.h"

namespace Opcode
{
   struct IndexedTriangle
   {
      U32 vertex[3];
      U32 material;
   };
   static_assert(sizeof(IndexedTriangle) == 16, "a triangle record is four words");

   /// The three corners of one triangle, in record order, and its material index.
   struct TrianglePoints
   {
      const Point3F* corner[3];
      U32 material;
   };

   class MeshInterface
   {
   public:
      void setCounts(U32 triangleCount, U32 vertexCount)
      {
         mTriangleCount = triangleCount;
         mVertexCount = vertexCount;
      }
      void setPointers(const IndexedTriangle* triangles, const Point3F* points)
      {
         mTriangles = triangles;
         mPoints = points;
      }

      U32 getTriangleCount() const { return mTriangleCount; }
      U32 getVertexCount() const { return mVertexCount; }
      const IndexedTriangle* getTriangles() const { return mTriangles; }
      const Point3F* getPoints() const { return mPoints; }

      /// Whether every corner of every record names one of the points: a model is built only over such a
      /// mesh, so that the fetch below never reads past the points.
      bool isValid() const
      {
         if (mTriangleCount && (!mTriangles || !mPoints))
            return false;
         for (U32 t = 0; t < mTriangleCount; ++t)
            for (U32 corner : mTriangles[t].vertex)
               if (corner >= mVertexCount)
                  return false;
         return true;
      }

      /// The corners and material of triangle index (below the triangle count of a valid mesh).
      void getTriangle(TrianglePoints& out, U32 index) const
      {
         const IndexedTriangle& record = mTriangles[index];
         for (U32 k = 0; k < 3; ++k)
            out.corner[k] = &mPoints[record.vertex[k]];
         out.material = record.material;
      }

   private:
      U32 mTriangleCount = 0;
      U32 mVertexCount = 0;
      const IndexedTriangle* mTriangles = nullptr;
      const Point3F* mPoints = nullptr;
   };
}
