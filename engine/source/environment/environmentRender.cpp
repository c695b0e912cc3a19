// The environment objects' shared drawing helpers.
#include "environment/environmentRender.h"

#include "gfx/gfxDevice.h"
#include "gfx/primBuilder.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"

// Gathers the drawing steps the sky and cloud objects have in common: queueing a delegate with the
// render pass, placing geometry around the camera, building state descriptions and drawing a
// camera-facing square. The state they share is the device's matrices, which SavedMatrices copies
// and puts back at the end of its scope, so it has to exist before anything changes them.
// Reflection passes swap in the client scene graph's projection. Channels outside 0 to 1 saturate,
// while 0.5 gives 127.5 and so 127.
U8 EnvironmentRender::channelToByte(F32 channel)
{
   const F32 scaled = channel * 255.0f;
   return scaled <= 0.0f ? U8(0) : (scaled >= 255.0f ? U8(255) : U8(scaled));
}

void EnvironmentRender::submitSkyInstance(SceneObject* object, SceneState* state, U32 primaryKey,
                                          const ObjectRenderDelegate& draw)
{
   // Both exits come before allocInst, so no instance is taken from the pass and then left
   // unqueued.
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

// Multiplies onto the current world matrix and restores nothing, so the caller needs a
// SavedMatrices around it.
void EnvironmentRender::centreOnCamera(GFXDevice* device, const SceneState* state)
{
   MatrixF toCamera(true);
   toCamera.setPosition(state->getCameraPosition());
   device->multWorld(toCamera);
   if (state->isReflectPass() && gClientSceneGraph)
      device->setProjectionMatrix(gClientSceneGraph->getViewProjection());
}

// Each mul appends on the right, so a point meets the world matrix first and the projection last.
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
   // An alpha of 0.25 mixes a quarter of the cloud with three quarters of what is already drawn.
   desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setZReadWrite(false, false);
   desc.samplersDefined = true;
   desc.samplers[0] = GFXSamplerStateDesc::getWrapLinear();
   desc.samplers[0].textureColorOp = GFXTextureOp(3);
   return desc;
}

void EnvironmentRender::drawFacingQuad(GFXDevice* device, const SceneState* state, const Point3F& centre, F32 s,
                                       const ColorF& colour, GFXTextureObject* texture, GFXStateBlock* stateBlock)
{
   // Must precede the projection change below; it restores matrices only, so the state block and
   // texture stay set.
   const SavedMatrices saved(device);
   if (state->isReflectPass() && gClientSceneGraph)
      device->setProjectionMatrix(gClientSceneGraph->getViewProjection());
   device->setStateBlock(stateBlock);

   // The square lies in the camera's view plane: the world matrix's inverse rotation turns it to face us.
   MatrixF facing = device->getWorldMatrix();
   facing.inverse();
   facing.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   // With s = 2 the corners run from -2 to 2 in x and z; their order matches the uv table and
   // makes the fan's triangles 0-1-2 and 0-2-3.
   Point3F corners[4] = {Point3F(-s, 0.0f, -s), Point3F(s, 0.0f, -s), Point3F(s, 0.0f, s), Point3F(-s, 0.0f, s)};
   for (Point3F& corner : corners)
   {
      facing.mulV(corner);
      corner += centre;
   }

   PrimBuild::color(colour);
   device->setTexture(0, texture);
   device->useGenericShaders(2);
   static const F32 uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
   PrimBuild::begin(GFXTriangleFan, 4);
   for (U32 i = 0; i < 4; ++i)
   {
      PrimBuild::texCoord2f(uv[i][0], uv[i][1]);
      PrimBuild::vertex3fv(corners[i]);
   }
   PrimBuild::end(false);
}

GFXStateBlockDesc EnvironmentRender::billboardStateDesc(GFXBlend source, GFXBlend destination)
{
   GFXStateBlockDesc desc;
   desc.setCullMode(GFXCullNone);
   // Drops pixels whose alpha is 0 before they reach the blend.
   desc.setAlphaTest(true, GFXCmpGreaterEqual, 1);
   desc.setZReadWrite(false, false);
   desc.setBlend(true, source, destination, GFXBlendOpAdd);
   desc.samplersDefined = true;
   desc.samplers[0] = GFXSamplerStateDesc::getWrapLinear();
   desc.samplers[0].textureColorOp = GFXTOPModulate;
   desc.samplers[0].colorArg1 = GFXTATexture;
   desc.samplers[0].colorArg2 = GFXTADiffuse;
   desc.samplers[0].alphaOp = GFXTOPModulate;
   desc.samplers[0].alphaArg1 = GFXTATexture;
   desc.samplers[0].alphaArg2 = GFXTADiffuse;
   return desc;
}
