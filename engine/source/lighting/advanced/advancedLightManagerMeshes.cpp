// The light volume meshes of the advanced light manager: the unit sphere of point lights and the unit cone
// of spot lights, built once and shared by every light the light bin draws.
#include "lighting/advanced/advancedLightManager.h"

#include "gfx/gfxVertexColor.h"
#include "gfx/gfxVertexLayout.h"
#include "math/mSphereMesh.h"

#include <cmath>

namespace
{
   /// The position-and-colour vertex the point and spot light materials read.
   struct VolumeVertex
   {
      Point3F point;
      U32 color;
   };
   static_assert(sizeof(VolumeVertex) == 16);

   const GFXVertexLayout& volumeLayout()
   {
      static const GFXVertexLayout layout = []
      {
         GFXVertexLayout made;
         made.initPC();
         return made;
      }();
      return layout;
   }

   /// A static buffer filled with the points, all white; null when the device cannot make one.
   GFXVertexBufferHandleBase makeVertices(GFXDevice* device, const Vector<Point3F>& points)
   {
      GFXVertexBufferHandleBase buffer;
      buffer.set(device, points.size(), &volumeLayout(), sizeof(VolumeVertex), GFXBufferTypeStatic);
      VolumeVertex* vertices = buffer.isNull() ? nullptr : static_cast<VolumeVertex*>(buffer->lock(0, points.size()));
      if (!vertices)
         return GFXVertexBufferHandleBase();
      const U32 white = packVertexColor(ColorI(255, 255, 255, 255));
      for (U32 i = 0; i < points.size(); ++i)
         vertices[i] = VolumeVertex{points[i], white};
      buffer->unlock();
      return buffer;
   }
}

void AdvancedLightManager::releaseMeshes()
{
   mSphereGeometry = nullptr;
   mSphereTriangleCount = 0;
   mConeGeometry = nullptr;
   mConeIndices = nullptr;
   mConeTriangleCount = 0;
}

void AdvancedLightManager::getSphereMesh(GFXVertexBufferHandleBase& vertices, U32& triangleCount,
                                         GFXPrimitiveBufferHandle& primitives)
{
   GFXDevice* device = GFXDevice::get();
   if (mSphereGeometry.isNull() && device)
   {
      // Unindexed: each triangle's corners are three vertices of their own.
      const SphereMesh::TriangleMesh* mesh = sphereMeshOctahedron.getMesh(SphereLevel);
      Vector<Point3F> points;
      points.reserve(mesh->numPolys * 3);
      for (U32 i = 0; i < mesh->numPolys; ++i)
         for (const Point3F& corner : mesh->poly[i].pnt)
            points.push_back(corner);
      mSphereGeometry = makeVertices(device, points);
      mSphereTriangleCount = mSphereGeometry.isNull() ? 0 : mesh->numPolys;
   }
   vertices = mSphereGeometry;
   triangleCount = mSphereTriangleCount;
   primitives = nullptr;
}

void AdvancedLightManager::getConeMesh(GFXVertexBufferHandleBase& vertices, U32& triangleCount,
                                       GFXPrimitiveBufferHandle& primitives)
{
   GFXDevice* device = GFXDevice::get();
   if (mConeGeometry.isNull() && device)
   {
      // The apex, then sixteen points of the rim, clockwise seen from the apex, from 45 degrees on.
      constexpr U32 RimCount = ConeVertexCount - 1;
      Vector<Point3F> points;
      points.push_back(Point3F(0.0f, 0.0f, 0.0f));
      for (U32 k = 1; k <= RimCount; ++k)
      {
         const F64 angle = (45.0 - 22.5 * F64(k - 1)) * M_PI / 180.0;
         points.push_back(Point3F(F32(std::cos(angle)), F32(std::sin(angle)), -1.0f));
      }

      GFXVertexBufferHandleBase coneVertices = makeVertices(device, points);
      GFXPrimitiveBufferHandle coneIndices;
      if (!coneVertices.isNull())
         coneIndices.set(device, ConeTriangleCount * 3, ConeTriangleCount, GFXBufferTypeStatic);
      U16* indices = coneIndices.isNull() ? nullptr : coneIndices->lock(0, ConeTriangleCount * 3);
      if (indices)
      {
         // The sides from the apex to each rim edge, then the cap as a fan around rim vertex 1.
         U16* out = indices;
         for (U16 k = 1; k <= RimCount; ++k)
         {
            *out++ = 0;
            *out++ = k;
            *out++ = k == RimCount ? 1 : U16(k + 1);
         }
         for (U16 m = 1; m <= RimCount - 2; ++m)
         {
            *out++ = 1;
            *out++ = U16(m + 2);
            *out++ = U16(m + 1);
         }
         coneIndices->unlock();
         mConeGeometry = coneVertices;
         mConeIndices = coneIndices;
         mConeTriangleCount = ConeTriangleCount;
      }
   }
   vertices = mConeGeometry;
   triangleCount = mConeTriangleCount;
   primitives = mConeIndices;
}
