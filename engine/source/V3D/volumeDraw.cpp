// The volumes' draw state and frame.
#include "V3D/volumeDraw.h"

#include "gfx/gfxDevice.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

// Gives volumes their render state, wraps their drawing in a placed and scaled world matrix, and
// queues them with the render pass. Each pushFrame needs a matching popFrame, or the device's
// matrix stack stays one level too deep.
GFXStateBlockDesc VolumeDraw::stateDesc()
{
   GFXStateBlockDesc desc;
   desc.setZReadWrite(true, false);
   desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
   desc.setCullMode(GFXCullNone);
   return desc;
}

void VolumeDraw::pushFrame(GFXDevice* device, const MatrixF& placement, const Point3F& scale)
{
   device->pushWorldMatrix();
   MatrixF world = device->getWorldMatrix();
   MatrixF frame = placement;
   // Scaling the placement before the product means that points are scaled first, then placed,
   // then carried by the matrix already on the device.
   frame.scale(scale);
   world.mul(frame);
   device->setWorldMatrix(world);
}

void VolumeDraw::popFrame(GFXDevice* device)
{
   device->popWorldMatrix();
}

void VolumeDraw::submit(SceneState* state, SceneObject* object, const ObjectRenderDelegate& draw)
{
   if (!state->isObjectRendered(object))
      return;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->type = RenderPassManager::RIT_Object.getHashCaseInsensitive();
   inst->renderDelegate = draw;
   pass->addInst(inst);
}
