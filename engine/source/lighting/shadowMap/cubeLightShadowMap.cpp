// The cube map of a point light: six perspective views along the axes.
#include "lighting/shadowMap/cubeLightShadowMap.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/renderPassData.h"
#include "platform/profiler.h"

S32 CubeLightShadowMap::getShadowType() const
{
   return ShadowType_CubeMap;
}

void CubeLightShadowMap::releaseTextures()
{
   LightShadowMap::releaseTextures();
   // With the handle empty hasShadowTex turns false, and the next _render creates the cube map
   // again.
   mCubemap = nullptr;
}

bool CubeLightShadowMap::setTextureStage(const SceneDrawData& sceneData, U32 textureType, U32 stage,
                                         GFXShaderConstBuffer* constBuffer, GFXShaderConstHandle* handle)
{
   if (textureType != RenderPassData::DynamicLight)
      return false;
   // A missing or invalid handle skips only the sampler constant; the cube texture is still bound
   // to the stage.
   if (constBuffer && handle && handle->isValid())
      constBuffer->set(handle, S32(stage));
   if (GFXDevice* device = GFX)
      device->setCubeTexture(stage, mCubemap);
   return true;
}

void CubeLightShadowMap::setShaderParameters(GFXShaderConstBuffer* constBuffer, LightingShaderConstants* lsc)
{
   _setCommonShaderParameters(constBuffer, lsc);
}

void CubeLightShadowMap::_render(SceneGraph* sceneGraph, const SceneState* diffuseState)
{
   PROFILE_SCOPE(CubeLightShadowMap_Render);
   GFXDevice* device = GFX;
   const U32 size = U32(getParams()->texSize);
   // A changed texSize replaces the whole cube map. If creation fails the handle stays null, so
   // the next render tries again although mTexSize already matches.
   if (mCubemap.isNull() || mTexSize != size)
   {
      mTexSize = size;
      mCubemap = device->createCubemap();
      if (mCubemap)
         mCubemap->initDynamic(size, GFXFormatR32F);
   }
   if (mCubemap.isNull() || !_getTarget())
      return;

   // The return above comes before the frame is saved, so each save is paired with the _endFrame
   // below.
   SavedFrame saved;
   _saveFrame(saved);
   // Six square views of 90 degrees meet edge to edge and cover every direction around the light.
   // The projection is the same for each face, so it is set once.
   device->setFrustum(90.0f, 1.0f, 0.1f, mLight->range.x);
   const GFXTexHandle depth = _getDepthTarget(size, size);
   const Point3F position = mLight->getPosition();
   for (U32 face = 0; face < 6; ++face)
   {
      device->enterDebugEvent(ColorI(255, 255, 255, 255), "CubeLightShadowMap_Render_Face");
      MatrixF view = GFXCubemap::faceCamera(face, position);
      view.inverse();
      device->setWorldMatrix(view);

      mTarget->attachTexture(GFXTextureTarget::Color0, mCubemap, face);
      mTarget->attachTexture(GFXTextureTarget::DepthStencil, depth);
      device->setActiveRenderTarget(mTarget);
      // All six faces share one depth target, so without this clear a face would be tested against
      // the depth of the one before.
      _clearTarget();
      _renderShadowState(sceneGraph, _createShadowState(sceneGraph, diffuseState), 0xFFFFFFFF);
      device->leaveDebugEvent();
   }
   _endFrame(saved);
}
