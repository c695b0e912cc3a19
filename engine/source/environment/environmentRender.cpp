// The environment objects' shared drawing helpers.
#include "environment/environmentRender.h"

#include "gfx/gfxDevice.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"

U8 EnvironmentRender::channelToByte(F32 channel)
{
   const F32 scaled = channel * 255.0f;
   return scaled <= 0.0f ? U8(0) : (scaled >= 255.0f ? U8(255) : U8(scaled));
}

void EnvironmentRender::submitSkyInstance(SceneObject* object, SceneState* state, U32 primaryKey,
                                          const ObjectRenderDelegate& draw)
{
   if (!state->isObjectRendered(object))
      return;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->type = RenderPassManager::RIT_Sky.getHashCaseInsensitive();
   inst->primaryKey = primaryKey;
   inst->secondaryKey = 0;
   inst->renderDelegate = draw;
   pass->addInst(inst);
}

EnvironmentRender::SavedMatrices::SavedMatrices(GFXDevice* d)
   : device(d), world(d->getWorldMatrix()), view(d->getViewMatrix()), projection(d->getProjectionMatrix())
{
}

EnvironmentRender::SavedMatrices::~SavedMatrices()
{
   device->setWorldMatrix(world);
   device->setViewMatrix(view);
   device->setProjectionMatrix(projection);
}

void EnvironmentRender::centreOnCamera(GFXDevice* device, const SceneState* state)
{
   MatrixF toCamera(true);
   toCamera.setPosition(state->getCameraPosition());
   device->multWorld(toCamera);
   if (state->isReflectPass() && gClientSceneGraph)
      device->setProjectionMatrix(gClientSceneGraph->getViewProjection());
}

MatrixF EnvironmentRender::modelView(const GFXDevice* device)
{
   MatrixF result = device->getProjectionMatrix();
   result.mul(device->getViewMatrix());
   result.mul(device->getWorldMatrix());
   return result;
}

GFXStateBlockDesc EnvironmentRender::cloudStateDesc()
{
   GFXStateBlockDesc desc;
   desc.setCullMode(GFXCullNone);
   desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setZReadWrite(false, false);
   desc.samplersDefined = true;
   desc.samplers[0] = GFXSamplerStateDesc::getWrapLinear();
   desc.samplers[0].textureColorOp = GFXTextureOp(3);
   return desc;
}
