// The shadow-map base: the lists of maps, texture ageing, priority, occlusion and the common render frame.
#include "lighting/shadowMap/lightShadowMap.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightInfo.h"
#include "lighting/lightMapParams.h"
#include "lighting/shadowMap/lightingShaderConstants.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/renderPassData.h"
#include "math/mathUtils.h"
#include "platform/platformTime.h"
#include "platform/profiler.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>

// Keeps shadow map textures alive only while their lights are being drawn, and gives the kinds of
// map one shared render frame. updateShadowMap calls the kind's _render, which brackets its
// drawing with _beginFrame and _endFrame, then lists and stamps the map. releaseUnusedTextures
// later ages maps by that stamp, while texture and device events can empty them at other times.
// The two static lists hold plain pointers, so constructor and destructor must keep them in step
// with the objects.
Vector<LightShadowMap*> LightShadowMap::smShadowMaps;
// A map is in here from its first render until its textures are released, and at most once.
Vector<LightShadowMap*> LightShadowMap::smUsedShadowMaps;
LightShadowMap::TickCounter LightShadowMap::smTickCounter = &Platform::getRealMilliseconds;
// Null until a source is set; _setCommonShaderParameters then skips the binding.
LightShadowMap::TapRotationSource LightShadowMap::smTapRotationSource = nullptr;

namespace
{
   // Searches again after each erase, so duplicates go too, and a map that isn't listed is no
   // error.
   void eraseMap(Vector<LightShadowMap*>& list, LightShadowMap* map)
   {
      for (S32 at = list.find_next(map); at != -1; at = list.find_next(map))
         list.erase(U32(at));
   }
}

LightShadowMap::LightShadowMap(LightInfo* light) : mLight(light)
{
   // Without a device the query stays null and preLightRender makes it later.
   if (GFXDevice* device = GFX)
      mOcclusionQuery = device->createOcclusionQuery();
   smShadowMaps.push_back(this);
   GFXTextureManager::getEventSignal().notify(this, &LightShadowMap::_onTextureEvent, 0.5f);
   GFXDevice::getDeviceEventSignal().notify(this, &LightShadowMap::_onDeviceEvent, 0.5f);
}

LightShadowMap::~LightShadowMap()
{
   // Leave the signals before anything is torn down, so no event reaches a half-destroyed map,
   // then both lists, which would otherwise keep a dangling pointer.
   GFXDevice::getDeviceEventSignal().remove(this, &LightShadowMap::_onDeviceEvent);
   GFXTextureManager::getEventSignal().remove(this, &LightShadowMap::_onTextureEvent);
   eraseMap(smShadowMaps, this);
   eraseMap(smUsedShadowMaps, this);
   delete mOcclusionQuery;
}

ShadowMapParams* LightShadowMap::getParams() const
{
   return mLight ? mLight->getExtended<ShadowMapParams>() : nullptr;
}

void LightShadowMap::setTickCounter(TickCounter counter)
{
   // Null puts the platform clock back, so getTickCount can call through the pointer without a
   // test.
   smTickCounter = counter ? counter : &Platform::getRealMilliseconds;
}

U32 LightShadowMap::getTickCount()
{
   return smTickCounter();
}

bool LightShadowMap::_onTextureEvent(U32 code)
{
   if (code == GFXTextureManager::ZombifyEvent)
      releaseTextures();
   return true;
}

bool LightShadowMap::_onDeviceEvent(GFXDeviceEventType event)
{
   if (event != DeviceDestroyed)
      return true;
   // Textures go first: releaseTextures needs mTarget to detach the surfaces, and the next line
   // drops it.
   releaseTextures();
   mTarget = nullptr;
   delete mOcclusionQuery;
   // Null tells preLightRender to make a new query once there is a device again.
   mOcclusionQuery = nullptr;
   return true;
}

// --- textures -------------------------------------------------------------------------------------------------

void LightShadowMap::releaseTextures()
{
   // The target stays for the next render, but lets go of the surfaces it drew into.
   if (mTarget)
      mTarget->detachAll();
   mShadowMapTex = nullptr;
   // A zero stamp also makes the map urgent: updatePriority adds now - 0, the whole clock value.
   mLastUpdate = 0;
   eraseMap(smUsedShadowMaps, this);
}

void LightShadowMap::releaseAllTextures()
{
   PROFILE_SCOPE(LightShadowMap_ReleaseAllTextures);
   // A copy: releasing edits the used list, and a texture event may run while we walk.
   const Vector<LightShadowMap*> maps = smShadowMaps;
   for (LightShadowMap* map : maps)
      map->releaseTextures();
}

void LightShadowMap::releaseUnusedTextures()
{
   PROFILE_SCOPE(LightShadowMap_ReleaseUnusedTextures);
   const U32 now = getTickCount();
   // Walk a copy, because releaseTextures erases the map from the used list itself.
   const Vector<LightShadowMap*> used = smUsedShadowMaps;
   for (LightShadowMap* map : used)
      if (map->mLastUpdate + UnusedTextureMs < now)
         map->releaseTextures();
}

GFXTexHandle LightShadowMap::_getDepthTarget(U32 width, U32 height)
{
   GFXTexHandle depth;
   // A zero width or height gives back a null handle rather than asking the pool for an empty
   // texture.
   if (GFX && width > 0 && height > 0)
      depth.set(width, height, GFXFormatD24S8, &ShadowMapZProfile, "LightShadowMap::_getDepthTarget()");
   return depth;
}

void LightShadowMap::_allocTexture(U32 width, U32 height, U32 texSize, const char* description)
{
   // Only texSize is compared, so width and height must follow from it; a caller that changes its
   // layout at the same texSize has to release the texture first.
   if (!mShadowMapTex.isNull() && mTexSize == texSize)
      return;
   mTexSize = texSize;
   mShadowMapTex.set(width, height, GFXFormatR32F, &ShadowMapProfile, description);
}

// --- rendering --------------------------------------------------------------------------------------------------

void LightShadowMap::updateShadowMap(SceneGraph* sceneGraph, const SceneState* diffuseState)
{
   // Kinds rely on this check: their _render uses GFX and getParams() without testing for null.
   if (!sceneGraph || !diffuseState || !GFX || !getParams())
      return;
   _render(sceneGraph, diffuseState);
   // Listing and stamping come after _render because a kind may call releaseTextures in there,
   // which unlists the map and zeroes the stamp.
   if (!smUsedShadowMaps.contains(this))
      smUsedShadowMaps.push_back(this);
   mLastUpdate = getTickCount();
}

void LightShadowMap::updatePriority(const SceneState* state, U32 now)
{
   const Point3F centre = mLight->getPosition();
   const F32 radius = std::max(mLight->range.x, 0.0f);
   // Distance to the edge of the light's sphere, not its centre. Inside the sphere it would be
   // zero or negative, so a tiny positive value stands in and the light counts as very large.
   F32 distance = (state->getCameraPosition() - centre).len() - radius;
   if (!(distance > 0.0f))
      distance = 0.001f;
   // With range 10, the camera 30 away and a scale of 600, distance is 20 and the screen size 10 /
   // 20 * 600 = 300.
   mLastScreenSize = mLight->range.x / distance * state->getWorldToScreenScale().y;
   const F32 size = std::clamp(mLastScreenSize / 600.0f, 0.0f, 1.0f);
   // The size term stays within 0 to 1 while the age is in milliseconds, so age dominates and size
   // separates maps of equal age. A screen size of 300 and an age of 33 give 0.5 + 33 = 33.5.
   mLastPriority = (1.0f - size) + F32(now - mLastUpdate);
}

void LightShadowMap::preLightRender()
{
   // The query went with the device it was made on (or there was none when the map was made).
   if (!mOcclusionQuery && GFX)
      mOcclusionQuery = GFX->createOcclusionQuery();
   if (!mOcclusionQuery)
      return;
   // Read the previous result before begin starts a new count. Any status other than Occluded
   // counts as visible.
   mWasOccluded = mOcclusionQuery->getStatus(true) == GFXOcclusionQuery::Occluded;
   mOcclusionQuery->begin();
}

void LightShadowMap::postLightRender()
{
   // Closes the count begun in preLightRender, so the two calls must come in pairs around the
   // light's drawing.
   if (mOcclusionQuery)
      mOcclusionQuery->end();
}

bool LightShadowMap::setTextureStage(const SceneDrawData& sceneData, U32 textureType, U32 stage,
                                     GFXShaderConstBuffer* constBuffer, GFXShaderConstHandle* handle)
{
   // Other texture slots are refused and left untouched.
   if (textureType != RenderPassData::DynamicLight)
      return false;
   if (constBuffer && handle && handle->isValid())
      constBuffer->set(handle, S32(stage));
   if (GFXDevice* device = GFX)
      device->setTexture(stage, mShadowMapTex);
   return true;
}

void LightShadowMap::calcLightMatrices(MatrixF& outLightMatrix)
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   switch (mLight->type)
   {
   case LightInfo::Spot:
   {
      outLightMatrix = MathUtils::createOrientFromDir(mLight->getDirection());
      outLightMatrix.setPosition(mLight->getPosition());
      const F32 range = mLight->range.x;
      // The near plane is one hundredth of the range: a spot of range 50 sees from 0.5 to 50.
      device->setFrustum(mLight->outerConeAngle, 1.0f, 0.01f * range, range);
      break;
   }
   case LightInfo::Vector:
   {
      ShadowMapParams* params = getParams();
      if (!params)
         return;
      // The box around the camera that the shadows cover, in the world.
      MatrixF cameraTransform = device->getWorldMatrix();
      cameraTransform.inverse();
      const F32 s = params->shadowDistance;
      Box3F box(-s, -s, -s, s, s, s);
      // Transforming a box gives the axis-aligned box around the turned one, so it can grow with
      // the camera's rotation but still covers it.
      cameraTransform.mul(box);

      // Its extents seen from the light: the world box taken into the light's space (z along the
      // light). The light-to-world matrix would turn the box's place round the origin as well, and the
      // map would cover somewhere else than the camera once the camera is away from the origin.
      const Point3F direction = mLight->getDirection();
      const MatrixF orient = MathUtils::createOrientFromDir(direction);
      static const MatrixF rotateX(Point3F(M_HALFPI_F, 0.0f, 0.0f));
      // The quarter turn serves the measuring only; the matrix handed out is the unturned orient.
      MatrixF worldToLight = orient * rotateX;
      worldToLight.inverse();
      const Point3F centre = box.getCenter();
      worldToLight.mul(box);
      const F32 depth = box.maxExtents.z - box.minExtents.z;
      // The light backs off from the centre by half the depth plus one unit. At depth 200 it
      // stands 101 behind the centre, so the box begins at distance 1, exactly on the near plane
      // set below.
      const Point3F position = centre + direction * (-0.5f * depth - 1.0f);
      outLightMatrix = orient;
      outLightMatrix.setPosition(position);
      // This writes to the light itself: later readers, such as _setCommonShaderParameters, get
      // the range computed here, so render before setting the shader constants.
      mLight->range.set(depth, depth, depth);
      mLight->setPosition(position);

      // The larger half extent serves both axes, keeping the view square: a box of 200 by 150
      // gives r = 100.
      const F32 r = std::max(0.5f * box.len_x(), 0.5f * box.len_y());
      device->setOrtho(-r, r, -r, r, 1.0f, depth);
      break;
   }
   default:
      break;
   }
}

bool LightShadowMap::_drawLightmappedCasters() const
{
   const LightMapParams* lightMap = mLight->getExtended<LightMapParams>();
   // A light without lightmap settings has nothing baked, so everything casts.
   if (!lightMap || !lightMap->representedInLightmap)
      return true;
   return lightMap->includeLightmappedGeometryInShadow;
}

void LightShadowMap::_saveFrame(SavedFrame& saved)
{
   GFXDevice* device = GFX;
   saved.world = device->getWorldMatrix();
   saved.view = device->getViewMatrix();
   saved.projection = device->getProjectionMatrix();
   // The frustum's numbers are kept beside the projection matrix because getFrustum reports them
   // separately and callers build views from them.
   device->getFrustum(&saved.left, &saved.right, &saved.bottom, &saved.top, &saved.nearPlane, &saved.farPlane,
                      &saved.ortho);
   device->pushActiveRenderTarget();
}

GFXTextureTarget* LightShadowMap::_getTarget()
{
   if (!mTarget && GFX)
      mTarget = GFX->allocRenderToTextureTarget();
   return mTarget;
}

bool LightShadowMap::_beginFrame(SavedFrame& saved)
{
   GFXDevice* device = GFX;
   // Fails before anything is saved or pushed, so after false the caller must return without
   // calling _endFrame.
   if (!device || mShadowMapTex.isNull() || !_getTarget())
      return false;
   _saveFrame(saved);
   // Attached anew for every frame, since releaseTextures detaches the surfaces and the depth
   // texture is fetched from the pool each time. It has the size of the whole map, however many
   // views share it.
   mTarget->attachTexture(GFXTextureTarget::Color0, mShadowMapTex);
   mTarget->attachTexture(GFXTextureTarget::DepthStencil,
                          _getDepthTarget(mShadowMapTex.getWidth(), mShadowMapTex.getHeight()));
   device->setActiveRenderTarget(mTarget);
   _clearTarget();
   return true;
}

void LightShadowMap::_clearTarget()
{
   // White stores 1 in the map's red channel, matching the cleared depth, so texels no caster
   // touches read as the far end.
   GFX->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(255, 255, 255, 255), 1.0f, 0);
}

void LightShadowMap::_endFrame(const SavedFrame& saved)
{
   GFXDevice* device = GFX;
   // Resolve while the shadow target is still the active one, then pop back to the caller's.
   mTarget->resolve();
   device->popActiveRenderTarget();
   if (saved.ortho)
      device->setOrtho(saved.left, saved.right, saved.bottom, saved.top, saved.nearPlane, saved.farPlane);
   else
      device->setFrustum(saved.left, saved.right, saved.bottom, saved.top, saved.nearPlane, saved.farPlane);
   device->setWorldMatrix(saved.world);
   device->setViewMatrix(saved.view);
   // The projection goes back last because setOrtho and setFrustum above replace it, and the saved
   // matrix may be one that those numbers alone don't describe.
   device->setProjectionMatrix(saved.projection);
}

SceneState* LightShadowMap::_createShadowState(SceneGraph* sceneGraph, const SceneState* diffuseState) const
{
   // A cube face's view is mirrored (cube faces are laid out left-handed): its culling planes must be
   // turned around to face into the view, as a reflection's are.
   const bool mirrored = GFX && GFX->getWorldMatrix().determinant() < 0.0f;
   // The state takes the device's view as it stands, so world matrix and projection must be set
   // before this call.
   SceneState* state = sceneGraph->createSceneState(SceneState::ShadowPass, mirrored);
   if (!state)
      return nullptr;
   state->setDrawLightmappedCasters(_drawLightmappedCasters());
   state->setDrawOtherCasters(true);
   state->setCameraTransform(diffuseState->getFrustum().getTransform());
   state->setWorldToScreenScale(diffuseState->getWorldToScreenScale());
   state->setViewportExtent(diffuseState->getViewportExtent());
   return state;
}

void LightShadowMap::_renderShadowState(SceneGraph* sceneGraph, SceneState* state, U32 objectMask)
{
   // Null is accepted, so the result of _createShadowState can be passed straight in. A state that
   // was passed is gone afterwards.
   if (!state)
      return;
   sceneGraph->renderSceneState(state, objectMask);
   delete state;
}

void LightShadowMap::_setCommonShaderParameters(GFXShaderConstBuffer* constBuffer, LightingShaderConstants* lsc)
{
   ShadowMapParams* params = getParams();
   if (!constBuffer || !lsc || !params)
      return;
   if (lsc->mTapRotationTexSC && lsc->mTapRotationTexSC->isValid() && smTapRotationSource && GFX)
      GFX->setTexture(U32(lsc->mTapRotationTexSC->getSamplerRegister()), smTapRotationSource());
   constBuffer->set(lsc->mLightParamsSC, Point4F(mLight->range.x, params->overDarkFactor.x, 0.0f, 0.0f));
   // Dividing by the map's size turns softness into a fraction of the texture: 2 on a map of 512
   // gives about 0.0039. The lower bound of 1 avoids a division by zero before the first render
   // sets mTexSize.
   constBuffer->set(lsc->mShadowSoftnessSC, params->shadowSoftness / F32(std::max<U32>(mTexSize, 1)));
}
