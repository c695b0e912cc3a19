// The bins' shared draw steps.
#include "sceneGraph/renderInstance/renderBinDraw.h"

#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mMatrixSet.h"

namespace RenderBinDraw
{
   ScopedDeviceMatrices::ScopedDeviceMatrices()
      : mWorld(GFX->getWorldMatrix()), mView(GFX->getViewMatrix()), mProjection(GFX->getProjectionMatrix())
   {
      GFX->pushWorldMatrix();
   }

   void ScopedDeviceMatrices::restore()
   {
      GFX->setWorldMatrix(mWorld);
      GFX->setViewMatrix(mView);
      GFX->setProjectionMatrix(mProjection);
   }

   ScopedDeviceMatrices::~ScopedDeviceMatrices()
   {
      GFX->popWorldMatrix();
      GFX->setViewMatrix(mView);
      GFX->setProjectionMatrix(mProjection);
   }

   void setMatrices(MatrixSet& matrices, const MeshRenderInst* inst)
   {
      if (inst->objectToWorld)
         matrices.setWorld(*inst->objectToWorld);
      if (inst->worldToCamera)
         matrices.setView(inst->worldToCamera);
      if (inst->projection)
         matrices.setProjection(inst->projection);
   }

   void bindBuffers(const MeshRenderInst* inst)
   {
      if (inst->primitiveBuffer)
         GFX->setPrimitiveBuffer(inst->primitiveBuffer->getPointer());
      if (inst->vertexBuffer)
         GFX->setVertexBuffer(inst->vertexBuffer->getPointer());
   }

   void drawInstance(const MeshRenderInst* inst)
   {
      if (inst->primitive)
         GFX->drawPrimitive(*inst->primitive);
      else
         GFX->drawPrimitive(inst->primitiveIndex);
   }

   void drawWithoutMaterial(const MeshRenderInst* inst, GFXStateBlock* stateBlock, MatrixSet& matrices)
   {
      GFXDevice* device = GFX;
      device->setStateBlock(stateBlock);
      // The device's world matrix holds the camera while a scene renders; the object matrix replaces it,
      // so the camera moves to the view matrix. Saved and put back: the self-drawing objects that share
      // the bin draw under the camera on the world matrix alone.
      ScopedDeviceMatrices saved;
      setMatrices(matrices, inst);
      device->setWorldMatrix(inst->objectToWorld ? *inst->objectToWorld : MatrixF(true));
      device->setViewMatrix(matrices.getWorldToView());
      device->setProjectionMatrix(matrices.getProjection());
      device->setTexture(0, inst->miscTexture);
      bindBuffers(inst);
      device->disableShaders();
      device->useGenericShaders(2);
      device->drawPrimitive(inst->primitiveIndex);
   }
}
