// A ghost of the scene whose world-space triangles are one indexed mesh, submitted to the pass as a
// "Mesh" instance drawn with the material instance it is given; every vertex holds its position and,
// when given, its normal.
// addBox appends a box's triangles to such a list.
#pragma once

#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/baseMatInstance.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"

#include <cstring>
#include <vector>

/// Appends a box's twelve triangles.
inline void addBox(std::vector<Point3F>& out, const Point3F& lo, const Point3F& hi)
{
   const auto corner = [&](int i) { return Point3F(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
   const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
   for (const auto& f : faces)
      for (int t : {0, 1, 2, 0, 2, 3})
         out.push_back(corner(f[t]));
}

class TriangleMeshObject : public SceneObject
{
public:
   /// With normals (one a vertex), each vertex's normal follows its position, as the PN* layouts have it.
   TriangleMeshObject(BaseMatInstance* mat, const std::vector<Point3F>& triangles, const GFXVertexLayout* format,
                      const std::vector<Point3F>* normals = nullptr)
      : mat(mat)
   {
      mTypeMask = StaticRenderedObjectType;
      Box3F box(triangles[0], triangles[0]);
      for (const Point3F& p : triangles)
         box.extend(p);
      mObjBox = box;
      resetWorldBox();
      const U32 count = U32(triangles.size());
      const U32 stride = format->getSizeInBytes();
      vertices.set(GFX, count, format, stride, GFXBufferTypeStatic);
      U8* out = static_cast<U8*>(vertices->lock(0, count));
      std::memset(out, 0, size_t(count) * stride);
      for (U32 i = 0; i < count; ++i)
      {
         std::memcpy(out + size_t(i) * stride, &triangles[i], sizeof(Point3F));
         if (normals)
            std::memcpy(out + size_t(i) * stride + sizeof(Point3F), &(*normals)[i], sizeof(Point3F));
      }
      vertices->unlock();
      primitives.set(GFX, count, 1, GFXBufferTypeStatic);
      U16* indices = primitives->lock(0, count);
      for (U32 i = 0; i < count; ++i)
         indices[i] = U16(i);
      primitives->unlock();
      GFXPrimitive& prim = primitives->mPrimitiveArray[0];
      prim.type = GFXTriangleList;
      prim.numPrimitives = count / 3;
      prim.numVertices = count;
   }

   bool prepRenderImage(SceneState* state, U32, U32, bool) override
   {
      RenderPassManager* pass = state->getRenderPass();
      MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
      ri->type = RenderPassManager::RIT_Mesh.getHashCaseInsensitive();
      ri->matInst = mat;
      ri->objectToWorld = pass->allocMatrix(MatrixF(true));
      ri->worldToCamera = pass->getMatrix(false);
      ri->projection = pass->getMatrix(true);
      ri->vertexBuffer = &vertices;
      ri->primitiveBuffer = &primitives;
      pass->addInst(ri);
      return false;
   }

   BaseMatInstance* mat;
   GFXVertexBufferHandleBase vertices;
   GFXPrimitiveBufferHandle primitives;
};
