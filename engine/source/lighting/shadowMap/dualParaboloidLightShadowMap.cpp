// The dual paraboloid map: both halves of a point light's surroundings in one atlas.
#include "lighting/shadowMap/dualParaboloidLightShadowMap.h"

#include "gfx/gfxDevice.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/renderPassData.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"

namespace
{
   /// The light's transform moved to another point, inverted into a world-to-view matrix.
   MatrixF viewFrom(MatrixF transform, const Point3F& position)
   {
      transform.setPosition(position);
      transform.inverse();
      return transform;
   }

   /// Hands the pass that draws the casters the light's view in place of the culling view.
   void setPassView(SceneGraph* sceneGraph, const MatrixF& worldToView)
   {
      GFXDevice* device = GFX;
      device->setWorldMatrix(worldToView);
      if (RenderPassManager* pass = sceneGraph->getRenderPass())
      {
         pass->setMatrix(false, worldToView);
         pass->setMatrix(true, device->getProjectionMatrix());
      }
   }
}

bool DualParaboloidLightShadowMap::setTextureStage(const SceneDrawData& sceneData, U32 textureType, U32 stage,
                                                   GFXShaderConstBuffer* constBuffer, GFXShaderConstHandle* handle)
{
   if (textureType != RenderPassData::DynamicLight)
      return false;
   if (GFXDevice* device = GFX)
      device->setTexture(stage, mShadowMapTex);
   return true;
}

void DualParaboloidLightShadowMap::_render(SceneGraph* sceneGraph, const SceneState* diffuseState)
{
   PROFILE_SCOPE(DualParaboloidLightShadowMap_render);
   const ShadowMapParams* params = getParams();
   const U32 size = U32(params->texSize);
   _allocTexture(2 * size, size, size, "DualParaboloidLightShadowMap");
   SavedFrame saved;
   if (!_beginFrame(saved))
      return;

   GFXDevice* device = GFX;
   MatrixF worldToLight = mLight->transform;
   worldToLight.inverse();
   mWorldToLightProj = worldToLight;

   const Point3F position = mLight->getPosition();
   const Point3F forward = mLight->transform.getForwardVector();
   const F32 r = mLight->range.x;
   const bool singlePass = params->shadowType == ShadowType_DualParaboloidSinglePass;

   // The culling view stands behind the light so that one orthographic box holds both halves.
   const F32 back = singlePass ? r + 0.01f : 0.01f;
   device->setWorldMatrix(viewFrom(mLight->transform, position - forward * back));
   device->setOrtho(-r, r, -r, r, 0.01f, singlePass ? 2.0f * r : r);
   SceneState* front = _createShadowState(sceneGraph, diffuseState);
   device->setOrtho(-r, r, -r, r, 0.01f, r);
   setPassView(sceneGraph, worldToLight);
   device->enterDebugEvent(ColorI(255, 255, 255, 255), "DualParaboloidLightShadowMap_Render_FrontFacingParaboloid");
   mShadowMapScale.set(0.5f, 1.0f);
   mShadowMapOffset.set(-0.5f, 0.0f);
   _renderShadowState(sceneGraph, front, 0xFFFFFFFF);
   device->leaveDebugEvent();

   if (!singlePass)
   {
      device->enterDebugEvent(ColorI(255, 255, 255, 255), "DualParaboloidLightShadowMap_Render_BackFacingParaboloid");
      mShadowMapScale.set(0.5f, 1.0f);
      mShadowMapOffset.set(0.5f, 0.0f);
      // Turned half way around its up axis: the back half seen the same way as the front.
      MatrixF turned = mLight->transform;
      turned.setColumn(0, -turned.getColumn3F(0));
      turned.setColumn(1, -turned.getColumn3F(1));
      const MatrixF worldToBack = viewFrom(turned, position - forward * 0.01f);
      device->setWorldMatrix(worldToBack);
      SceneState* backState = _createShadowState(sceneGraph, diffuseState);
      setPassView(sceneGraph, worldToBack);
      _renderShadowState(sceneGraph, backState, 0xFFFFFFFF);
      device->leaveDebugEvent();
   }
   _endFrame(saved);
}
