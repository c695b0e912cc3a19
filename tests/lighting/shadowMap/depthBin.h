// A bin for the shadow-map pixel tests: world-space triangles drawn into whatever view renders.
#pragma once

#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexLayout.h"
#include "math/mMatrix.h"
#include "sceneGraph/renderInstance/renderBinManager.h"

#include <vector>

namespace shadowTest
{
   /// Draws its triangles in every state with a shader that writes eye-space depth over the far distance
   /// of the view it is given, as the shadow materials do.
   class DepthBin : public RenderBinManager
   {
   public:
      DepthBin(GFXShader* shader, const std::vector<Point3F>& triangles)
         : RenderBinManager("Mesh", 0.5f, 0.5f), mShader(shader), mTriangles(triangles)
      {
         mConsts = shader->allocConstBuffer();
         GFXStateBlockDesc desc;
         desc.setCullMode(GFXCullNone);
         desc.setZReadWrite(true, true);
         mState = GFX->createStateBlock(desc);
         mLayout.initPT();
      }
      void render(SceneState*) override
      {
         GFXDevice* device = GFX;
         // The view being drawn: its eye, forward direction and far distance.
         MatrixF camera = device->getWorldMatrix();
         camera.inverse();
         F32 farDist = 1.0f;
         device->getFrustum(nullptr, nullptr, nullptr, nullptr, nullptr, &farDist);
         GFXVertexBufferHandleBase vertices;
         vertices.set(device, U32(mTriangles.size()), &mLayout, sizeof(Vertex), GFXBufferTypeVolatile);
         auto* out = static_cast<Vertex*>(vertices->lock(0, U32(mTriangles.size())));
         for (const Point3F& p : mTriangles)
            *out++ = {p.x, p.y, p.z, 0.0f, 0.0f};
         vertices->unlock();
         mConsts->set(mShader->getShaderConstHandle("$worldViewProj"),
                      device->getProjectionMatrix() * device->getWorldMatrix());
         mConsts->set(mShader->getShaderConstHandle("$eyePos"), camera.getPosition());
         mConsts->set(mShader->getShaderConstHandle("$vEye"), camera.getForwardVector() / farDist);
         device->setShader(mShader);
         device->setShaderConstBuffer(mConsts);
         device->setStateBlock(mState);
         device->setVertexBuffer(vertices);
         device->drawPrimitive(GFXTriangleList, 0, U32(mTriangles.size() / 3));
         device->setShaderConstBuffer(nullptr);
      }

   private:
      struct Vertex
      {
         F32 x, y, z, u, v;
      };

      GFXShaderRef mShader;
      GFXShaderConstBufferRef mConsts;
      GFXStateBlockRef mState;
      GFXVertexLayout mLayout;
      std::vector<Point3F> mTriangles;
   };
}
