// How the collision queries of a mesh read it: the vertex positions (from the vertex records once they are
// built, else from the position column), the frame a query may read, and the triangle walk over the
// primitives.
#pragma once

#include "ts/tsMesh.h"

#include <cstring>

namespace TSMeshTriangles
{
   /// The mesh's vertex positions, every frame, by vertex record number.
   class Positions
   {
   public:
      explicit Positions(const TSMesh& mesh)
      {
         if (mesh.vertexData.isReady() && mesh.vertexData.address())
         {
            mBase = mesh.vertexData.address();
            mStride = mesh.vertexData.vertSize();
            mCount = getMin(mesh.vertexCount, mesh.vertexData.size());
         }
         else
         {
            const Vector<Point3F>& column = mesh.positionsColumn();
            mBase = reinterpret_cast<const U8*>(column.address());
            mStride = sizeof(Point3F);
            mCount = column.size();
         }
      }
      U32 size() const { return mCount; }
      /// Record i, below size().
      Point3F operator[](U32 i) const
      {
         Point3F p;
         std::memcpy(&p, mBase + size_t(i) * mStride, sizeof(p));
         return p;
      }
      const U8* base() const { return mBase; }
      U32 stride() const { return mStride; }

   private:
      const U8* mBase = nullptr;
      U32 mStride = sizeof(Point3F);
      U32 mCount = 0;
   };

   /// The frame a query reads: frame numbers come from animation data, so one past the mesh's frames (or
   /// past the frames its vertices hold) reads the last frame, and a negative one frame 0.
   inline S32 clampFrame(const TSMesh& mesh, S32 frame, U32 vertexCount)
   {
      S32 frames = getMax(mesh.frameCount, 1);
      if (mesh.verticesPerFrame > 0)
         frames = getMin(frames, getMax(S32(vertexCount / U32(mesh.verticesPerFrame)), 1));
      return frame < 0 ? 0 : getMin(frame, frames - 1);
   }

   /// The entries of a primitive that lie inside the index list.
   inline U32 primitiveCount(const TSMesh& mesh, const TSMesh::Primitive& prim)
   {
      const S64 size = mesh.indices.size();
      if (prim.start < 0 || prim.start >= size || prim.count <= 0)
         return 0;
      return U32(getMin<S64>(prim.count, size - prim.start));
   }

   /// Calls visit(primitive, a, b, c) for each triangle, primitive by primitive. A triangle list gives
   /// each whole triple; any other kind is walked as a strip (e0 e1 e2, e2 e1 e3, e2 e3 e4, ...), each new
   /// entry replacing the first kept index, then the second, in turn, so that the winding alternates.
   /// With skipDegenerate, strip triangles with a repeated index are left out.
   template <class Visit>
   void forEachTriangle(const TSMesh& mesh, bool skipDegenerate, Visit&& visit)
   {
      for (const TSMesh::Primitive& prim : mesh.primitives)
      {
         const U32 count = primitiveCount(mesh, prim);
         const U32* e = mesh.indices.address() + (count ? prim.start : 0);
         if ((prim.material & TSMesh::Primitive::TypeMask) == 0)
         {
            for (U32 k = 0; k + 3 <= count; k += 3)
               visit(prim, e[k], e[k + 1], e[k + 2]);
            continue;
         }
         if (count < 3)
            continue;
         U32 kept[2] = {e[0], e[1]};
         for (U32 k = 2; k < count; ++k)
         {
            const U32 a = kept[0], b = kept[1], c = e[k];
            if (!skipDegenerate || (a != b && b != c && a != c))
               visit(prim, a, b, c);
            kept[k & 1] = c; // first kept index on even steps, second on odd ones
         }
      }
   }

   /// The material index of a primitive.
   inline U32 materialOf(const TSMesh::Primitive& prim) { return prim.material & TSMesh::Primitive::MaterialMask; }
}
