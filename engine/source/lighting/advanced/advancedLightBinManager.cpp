// AdvancedLightBinManager: the light queue, the light-material cache and its macros, the lightmap switch,
// the per-frame parameters and the render loop of the light buffer.
#include "lighting/advanced/advancedLightBinManager.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/advanced/advancedLightBufferConditioner.h"
#include "lighting/advanced/lightMatInstance.h"
#include "lighting/advanced/lightVolumeMeshSource.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "lighting/shadowMap/shadowStats.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "math/mSceneMatrices.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderBinDraw.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/renderInstance/renderPrePassMgr.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Gathers the lights of a view and draws them into a screen-sized light buffer that materials
// sample later. addLight gives each light a material, a mesh and its shadow map and queues it;
// render then draws the sun as a quad over the far plane and each queued light as a sphere or
// cone. Materials are cached by light kind and shadow type and belong to the cache, while queue
// entries only point at them. Lights have to be added before render, which leaves the queue as it
// is; clear empties it.
IMPLEMENT_CONOBJECT(AdvancedLightBinManager);

// The constructor and destructor must use the same name, as other code finds the buffer through
// it.
const char* const AdvancedLightBinManager::TargetName = "lightinfo";
const char* const AdvancedLightBinManager::BinObjectName = "AL_LightBinMgr";

// Shared by all bins and compiled into the shadowed materials as macros, so a change takes effect
// only once the cache has been emptied.
S32 AdvancedLightBinManager::smShadowFilterMode = AdvancedLightBinManager::ShadowFilterMode_SoftShadowHighQuality;

// Indexed by LightInfo::Type: the order must follow that enum.
const char* const AdvancedLightBinManager::sLightMaterialNames[4] = {
   "AL_PointLightMaterial",  // Point
   "AL_SpotLightMaterial",   // Spot
   "AL_VectorLightMaterial", // Vector
   "",                       // Ambient
};

// Indexed by the shadow type, whose numbering this order must follow.
const char* const AdvancedLightBinManager::sShadowTypeMacros[6] = {
   "", // Spot
   "", // PSSM
   "SHADOW_PARABOLOID",
   "SHADOW_DUALPARABOLOID_SINGLE_PASS",
   "SHADOW_DUALPARABOLOID",
   "SHADOW_CUBE",
};

namespace
{
   /// A vertex of the far-frustum quad: the layout of the sun's material.
   struct FarQuadVertex
   {
      Point3F point;
      Point3F normal;
      Point2F texCoord;
   };
   // 12 + 12 + 8 bytes. The corners are copied raw into the vertex buffer, so padding would shift
   // every vertex after the first.
   static_assert(sizeof(FarQuadVertex) == 32, "the quad's vertices are 32 bytes");

   bool isLightKind(S32 kind)
   {
      // Takes a plain number so that a value outside the enum can be tested before it indexes the
      // name table.
      return kind >= LightInfo::Point && kind <= LightInfo::Ambient;
   }
}

// The layout has to match what render binds for the kind: the shared sphere and cone meshes for
// point and spot lights, FarQuadVertex for the sun. Any other kind gets null.
const GFXVertexLayout* AdvancedLightBinManager::getLightVertexFormat(LightInfo::Type lightKind)
{
   // Kept for the process: material instances point at them.
   static const GFXVertexLayout* const positionColor = []
   {
      GFXVertexLayout* made = new GFXVertexLayout;
      made->initPC();
      return made;
   }();
   static const GFXVertexLayout* const positionNormalTexCoord = []
   {
      GFXVertexLayout* made = new GFXVertexLayout;
      made->initPNT();
      return made;
   }();
   switch (lightKind)
   {
      case LightInfo::Point:
      case LightInfo::Spot: return positionColor;
      case LightInfo::Vector: return positionNormalTexCoord;
      default: return nullptr;
   }
}

//-----------------------------------------------------------------------------
// Life
//-----------------------------------------------------------------------------

AdvancedLightBinManager::AdvancedLightBinManager(LightManager* lightManager, ShadowMapManager* shadowManager,
                                                 GFXFormat lightBufferFormat)
   : RenderTexTargetBinManager("LightInfo", 1.0f, 1.0f, lightBufferFormat, Point2I(256, 256), 1),
     mLightManager(lightManager), mMeshSource(dynamic_cast<LightVolumeMeshSource*>(lightManager)),
     mShadowManager(shadowManager),
     mConditioner(new AdvancedLightBufferConditioner(lightBufferFormat, AdvancedLightBufferConditioner::RGB))
{
   // The buffer is sampled at each pixel's screen position, so it must cover the whole view: a fixed
   // 256 x 256 buffer would leave everything beyond it unlit in a larger view.
   setTargetSizeType(WindowSize);
   // The registry now points at this object, so the destructor has to take the entry out again.
   MatTextureTarget::registerTarget(TargetName, this);
}

AdvancedLightBinManager::~AdvancedLightBinManager()
{
   // The name goes first, so that nobody can look up a target that is being taken apart.
   MatTextureTarget::unregisterTarget(TargetName, this);
   deleteLightMaterials();
   delete mConditioner;
   mConditioner = nullptr;
   mFarFrustumQuadVerts = nullptr;
}

ConditionerFeature* AdvancedLightBinManager::getTargetConditioner()
{
   // Lent out only: the destructor deletes it.
   return mConditioner;
}

S32 AdvancedLightBinManager::addElement(RenderInst*)
{
   // Render instances are turned away because this bin is filled through addLight alone.
   return NotTaken;
}

bool AdvancedLightBinManager::setTargetSize(const Point2I& newTargetSize)
{
   const bool ok = Parent::setTargetSize(newTargetSize);
   // The viewport is taken from the device whether or not the parent could resize; the result
   // reports the resize only.
   if (GFX)
      mTargetViewport = GFX->getViewport();
   return ok;
}

//-----------------------------------------------------------------------------
// The queue
//-----------------------------------------------------------------------------

void AdvancedLightBinManager::addLight(LightInfo* light)
{
   if (!light)
      return;

   ShadowMapParams* params = light->getExtended<ShadowMapParams>();
   LightShadowMap* shadowMap = params ? params->getShadowMap() : nullptr;
   // -1 stands for no shadow and selects the NO_SHADOW material. A real type needs a light that
   // casts, a shadow map that already has its texture, and shadows not switched off.
   S32 shadowType = -1;
   if (light->castShadows && shadowMap && shadowMap->hasShadowTex() && !ShadowStats::disableShadows)
      shadowType = shadowMap->getShadowType();

   LightBinEntry entry;
   entry.lightInfo = light;
   // Kept even when the type is -1, so render still makes the map current and calls its hooks
   // around the light.
   entry.shadowMap = shadowMap;
   entry.lightMaterial = getLightMaterial(light->type, shadowType);
   // Without a mesh source the entry has no vertex buffer, and render passes over it.
   if (mMeshSource)
   {
      if (light->type == LightInfo::Spot)
         mMeshSource->getConeMesh(entry.vertBuffer, entry.numPrims, entry.primBuffer);
      else
         mMeshSource->getSphereMesh(entry.vertBuffer, entry.numPrims, entry.primBuffer);
   }

   // Point lights gather at the front, the newest first, and the others keep their order behind
   // them: adding spot S, point A, then point B gives B, A, S.
   if (light->type == LightInfo::Point)
      mLightBin.push_front(entry);
   else
      mLightBin.push_back(entry);
}

void AdvancedLightBinManager::clear()
{
   // Works once per request: the variable is reset after printing, so the counts do not fill the
   // log every frame.
   if (Con::getBoolVariable("$spewBins", false))
   {
      Con::printf("Advanced Light Bin Spew:");
      Con::printf("%d lights.", S32(mLightBin.size()));
      Con::printf("%d lights culled.", S32(mNumLightsCulled));
      Con::setBoolVariable("$spewBins", false);
   }
   // The entries hold bare pointers to lights and shadow maps, so the queue must not be kept
   // beyond their life.
   mLightBin.clear();
   mNumLightsCulled = 0;
}

//-----------------------------------------------------------------------------
// Light materials
//-----------------------------------------------------------------------------

AdvancedLightBinManager::LightMaterialInfo* AdvancedLightBinManager::getLightMaterial(LightInfo::Type lightKind,
                                                                                      S32 shadowType)
{
   PROFILE_SCOPE(AdvancedLightBinManager_GetLightMaterial);

   // The filter mode is not part of the key, which is why setShadowFilterMode has to empty the
   // cache.
   const std::pair<S32, S32> key(S32(lightKind), shadowType);
   auto found = mLightMaterials.find(key);
   if (found != mLightMaterials.end())
      return found->second;

   LightMaterialInfo* info = nullptr;
   const char* name = isLightKind(lightKind) ? sLightMaterialNames[lightKind] : "";
   if (name[0])
   {
      Vector<GFXShaderMacro> macros;
      auto addMacro = [&macros](const char* macroName)
      {
         GFXShaderMacro macro;
         macro.name = macroName;
         macros.push_back(macro);
      };
      // NO_SHADOW stands alone; the shadow macros add up. A cube shadow in high quality gets
      // SHADOW_CUBE, SOFTSHADOW and SOFTSHADOW_HIGH_QUALITY, and below pixel shader 3.0 it loses
      // the last one.
      if (shadowType == -1)
         addMacro("NO_SHADOW");
      else
      {
         // The range test keeps an unknown type from reading past the macro table; such a type
         // still gets the filter macros.
         if (shadowType >= 0 && shadowType < ShadowType_Count && sShadowTypeMacros[shadowType][0])
            addMacro(sShadowTypeMacros[shadowType]);
         if (smShadowFilterMode != ShadowFilterMode_None)
            addMacro("SOFTSHADOW");
         // Without a device the version counts as 0, which rules out the high-quality filter.
         const F32 pixelShaderVersion = GFX ? GFX->getPixelShaderVersion() : 0.0f;
         if (pixelShaderVersion >= 3.0f && smShadowFilterMode == ShadowFilterMode_SoftShadowHighQuality)
            addMacro("SOFTSHADOW_HIGH_QUALITY");
      }
      info = new LightMaterialInfo(name, getLightVertexFormat(lightKind), macros);
   }

   // A null result is stored too, so a kind without a material is settled by one lookup from then
   // on.
   mLightMaterials[key] = info;
   return info;
}

void AdvancedLightBinManager::deleteLightMaterials()
{
   // Cached nulls need no test, since deleting null does nothing.
   for (auto& cached : mLightMaterials)
      delete cached.second;
   mLightMaterials.clear();
   // Queued entries point into the cache.
   for (LightBinEntry& entry : mLightBin)
      entry.lightMaterial = nullptr;
}

ConsoleFunction(setShadowFilterMode, void, 2, 2,
                "Sets the shadow filtering mode as None, SoftShadow, or SoftShadowHighQuality")
{
   // Any word other than the two below, compared without regard to case, means None.
   S32 mode = AdvancedLightBinManager::ShadowFilterMode_None;
   if (dStricmp(argv[1], "SoftShadow") == 0)
      mode = AdvancedLightBinManager::ShadowFilterMode_SoftShadow;
   else if (dStricmp(argv[1], "SoftShadowHighQuality") == 0)
      mode = AdvancedLightBinManager::ShadowFilterMode_SoftShadowHighQuality;

   // Setting the same mode again keeps the materials already built.
   if (mode == AdvancedLightBinManager::smShadowFilterMode)
      return;
   AdvancedLightBinManager::smShadowFilterMode = mode;
   // Nothing is rebuilt here: the next getLightMaterial for each key makes its material with the
   // new macros. Lights already queued lose theirs and are not drawn.
   if (auto* bin = dynamic_cast<AdvancedLightBinManager*>(Sim::findObject(AdvancedLightBinManager::BinObjectName)))
      bin->deleteLightMaterials();
}

//-----------------------------------------------------------------------------
// Lightmaps in the light buffer
//-----------------------------------------------------------------------------

void AdvancedLightBinManager::setAdvancedLightmapSupport(bool enable)
{
   // The request is granted only on a device with at least two render targets, since the pre-pass
   // must write the light buffer beside its own.
   const bool effective = enable && GFX && GFX->getNumRenderTargets() >= 2;
   // Compares the granted state, not the request, so asking in vain on a lesser device does not
   // reinitialise every material.
   if (effective == mAdvancedLightmapSupport)
      return;
   mAdvancedLightmapSupport = effective;

   if (mLightManager && mLightManager->isActive())
      MaterialManager::get()->reInitMaterials();

   // Post effects and format tokens register script names too: only the pre-pass bin attaches the light
   // buffer as its second target.
   if (auto* prePass =
          dynamic_cast<RenderPrePassMgr*>(MatTextureTarget::findTargetByName(RenderPrePassMgr::TargetName)))
      prePass->updateTargets();
}

//-----------------------------------------------------------------------------
// Per light and per frame
//-----------------------------------------------------------------------------

void AdvancedLightBinManager::setupLightDrawData(SceneDrawData& drawData, LightInfo* light)
{
   // render reuses one drawData for all lights, so whatever the previous light left must go.
   drawData.reset();
   drawData.visibility = 1.0f;
   SceneGraph* sceneGraph = mRenderPass ? mRenderPass->getSceneManager() : nullptr;
   // Fog comes from the scene this pass draws, or from the client's scene when there is no pass or
   // it has no scene.
   copyFog(sceneGraph ? sceneGraph : gClientSceneGraph, drawData);
   drawData.lights[0] = light;

   // The identity stays for the sun, whose quad is not placed by an object transform.
   drawData.objTrans = MatrixF(true);
   if (!light)
      return;
   switch (light->type)
   {
      case LightInfo::Point:
      {
         // The unit sphere over the light's reach, a little larger so its facets do not cut into it.
         const F32 radius = 1.01f * light->range.x;
         drawData.objTrans = light->transform;
         // A range of 10 gives a sphere of radius 10.1.
         drawData.objTrans.scale(Point3F(radius, radius, radius));
         break;
      }
      case LightInfo::Spot:
      {
         // The unit cone opens along -z: turn it to the light's +y and widen it to the outer cone. The
         // light's cone is r tan(outer / 2) wide at the volume's far end (a width of r sin(outer / 2) would
         // leave out the rim of cones wider than about 50 degrees); 1.1 also covers the 16-sided rim
         // inscribed in the circle. Half angles stop short of 90 degrees, where the cone has no end.
         const F32 range = light->range.x;
         // outerConeAngle is the full angle in degrees. An angle of 90 and a range of 10 give a
         // half angle of 45 and a width of 1.1 x 10 x 1 = 11; an angle of 179 is held at 89, and a
         // negative one at 0.
         const F32 halfOuter = std::min(std::max(light->outerConeAngle * 0.5f, 0.0f), 89.0f);
         const F32 width = 1.1f * range * std::tan(halfOuter * 3.14159265358979f / 180.0f);
         MatrixF cone(Point3F(-3.14159265358979f / 2.0f, 0.0f, 0.0f));
         // The scale acts in the cone's own axes, before the turn: width across x and y, range
         // along z. Scaling after the turn would stretch the wrong axis.
         cone.scale(Point3F(width, width, range));
         drawData.objTrans = light->transform * cone;
         // The light's position is set outright, whatever translation the product has.
         drawData.objTrans.setPosition(light->getPosition());
         break;
      }
      default: break;
   }
}

void AdvancedLightBinManager::setupPerFrameParameters(const Point3F& eyePos)
{
   PROFILE_SCOPE(AdvancedLightBinManager_SetupPerFrameParameters);
   if (!GFX)
      return;

   F32 left, right, bottom, top, nearDist, farDist;
   bool ortho = false;
   GFX->getFrustum(&left, &right, &bottom, &top, &nearDist, &farDist, &ortho);

   // Relies on the device's world matrix holding the world-to-camera transform at this moment,
   // which is why render restores the scene's matrices before calling here.
   MatrixF cameraToWorld = GFX->getWorldMatrix();
   cameraToWorld.inverse();
   mFrustum.set(ortho, left, right, top, bottom, nearDist, farDist, cameraToWorld);
   // The same frustum with an identity transform, which gives its corners in camera space.
   mViewSpaceFrustum.set(ortho, left, right, top, bottom, nearDist, farDist, MatrixF(true));

   // Three far corners fix the plane and their order fixes the side its normal points to; both
   // planes take the same order so that they agree.
   const PlaneF farPlane(mFrustum.getPoint(Frustum::FarLeftBottom), mFrustum.getPoint(Frustum::FarLeftTop),
                         mFrustum.getPoint(Frustum::FarRightTop));
   const PlaneF vsFarPlane(mViewSpaceFrustum.getPoint(Frustum::FarLeftBottom),
                           mViewSpaceFrustum.getPoint(Frustum::FarLeftTop),
                           mViewSpaceFrustum.getPoint(Frustum::FarRightTop));

   // Reaches only materials already in the cache: one made later in the frame would draw without
   // these values.
   for (auto& cached : mLightMaterials)
      if (cached.second)
         cached.second->setViewParameters(nearDist, farDist, eyePos, farPlane, vsFarPlane);

   // Positions: world-space rays from the eye to the far corners; normals: the view-space far corners.
   const F32 k = farDist / nearDist;
   // k carries a near-plane edge out to the far plane: with near 0.1, far 1000 and left -0.1, k is
   // 10000 and x is -1000. Depth lies along y. The corners run round the rim, as the two-triangle
   // fan in render requires.
   const FarQuadVertex corners[4] = {
      {mFrustum.getPoint(Frustum::FarLeftBottom) - eyePos, Point3F(k * left, farDist, k * bottom), Point2F(0.0f, 0.0f)},
      {mFrustum.getPoint(Frustum::FarRightBottom) - eyePos, Point3F(k * right, farDist, k * bottom),
       Point2F(1.0f, 0.0f)},
      {mFrustum.getPoint(Frustum::FarRightTop) - eyePos, Point3F(k * right, farDist, k * top), Point2F(1.0f, 1.0f)},
      {mFrustum.getPoint(Frustum::FarLeftTop) - eyePos, Point3F(k * left, farDist, k * top), Point2F(0.0f, 1.0f)},
   };
   // A volatile buffer is meant for short-lived data, so it is requested and filled again on every
   // call.
   mFarFrustumQuadVerts.set(GFX, 4, getLightVertexFormat(LightInfo::Vector), sizeof(FarQuadVertex),
                            GFXBufferTypeVolatile);
   if (mFarFrustumQuadVerts.isNull())
      return;
   if (void* locked = mFarFrustumQuadVerts->lock(0, 4))
   {
      std::memcpy(locked, corners, sizeof(corners));
      mFarFrustumQuadVerts->unlock();
   }
}

//-----------------------------------------------------------------------------
// Rendering
//-----------------------------------------------------------------------------

void AdvancedLightBinManager::render(SceneState* state)
{
   PROFILE_SCOPE(AdvancedLightManager_Render);
   if (!mLightManager || !GFX || !mRenderPass)
      return;
   LightInfo* sun = mLightManager->getSpecialLight(0, true);
   if (!sun && mLightBin.empty())
      return;

   // Drawing into the target changes the viewport; it is put back at the end even when onPreRender
   // refuses.
   const RectI savedViewport = GFX->getViewport();
   RenderBinDraw::ScopedDeviceMatrices savedMatrices;
   RenderBinDraw::ScopedDebugEvent event("AdvancedLightBinManager_Render", ColorI(255, 0, 0, 255));

   // onPostRender is called only inside this branch, so it always pairs with a successful
   // onPreRender.
   if (onPreRender(state, false))
   {
      // With lightmap support on, the pre-pass has already written to this buffer, and clearing it
      // would wipe the lightmaps.
      if (!mAdvancedLightmapSupport)
         GFX->clear(GFXClearTarget, ColorI(0, 0, 0, 0), 1.0f, 0);

      SceneMatrices& matrices = mRenderPass->getMatrixSet();
      matrices.restoreSceneViewProjection();
      SceneDrawData drawData;

      // Affects the sun alone: queued lights had their shadow type chosen in addLight.
      const bool noShadows = (state && state->isReflectPass()) || ShadowStats::disableShadows;
      const S32 sunShadowType =
         sun && sun->castShadows && !noShadows && sun->getExtended<ShadowMapParams>() ? S32(ShadowType_PSSM) : -1;
      // Fetched before the per-frame parameters are set, so that a sun material made just now
      // receives them as well.
      LightMaterialInfo* sunMaterial = sun ? getLightMaterial(LightInfo::Vector, sunShadowType) : nullptr;
      setupPerFrameParameters(state ? state->getCameraPosition() : Point3F(0.0f, 0.0f, 0.0f));

      if (sunMaterial && sunMaterial->matInstance)
      {
         RenderBinDraw::ScopedDebugEvent sunEvent("AdvancedLightBinManager_Render_Sunlight", ColorI(255, 0, 0, 255));
         setupLightDrawData(drawData, sun);
         sunMaterial->setLightParameters(sun, matrices.getWorldToView());
         if (mShadowManager)
            mShadowManager->setLightShadowMapForLight(sun);
         GFX->setVertexBuffer(mFarFrustumQuadVerts);
         // The quad has no indices, and the buffer of an earlier draw must not stay bound.
         GFX->setPrimitiveBuffer(nullptr);
         LightMatInstance* mat = sunMaterial->matInstance;
         // setupPass moves on to the next pass and returns false after the last, so the scene data
         // and transforms are set again for each pass.
         while (mat->setupPass(state, drawData))
         {
            mat->setSceneInfo(state, drawData);
            mat->setTransforms(matrices, state);
            GFX->drawPrimitive(GFXTriangleFan, 0, 2);
         }
      }

      for (const LightBinEntry& entry : mLightBin)
      {
         LightMaterialInfo* lightMaterial = entry.lightMaterial;
         // Written as a negated comparison so that a brightness that is not a number is skipped
         // along with the dark lights.
         if (!lightMaterial || !lightMaterial->matInstance || !entry.lightInfo ||
             !(entry.lightInfo->brightness > 0.001f))
            continue;
         if (entry.vertBuffer.isNull())
            continue;
         RenderBinDraw::ScopedDebugEvent lightEvent("AdvancedLightBinManager_Render_Light", ColorI(255, 0, 0, 255));
         setupLightDrawData(drawData, entry.lightInfo);
         lightMaterial->setLightParameters(entry.lightInfo, matrices.getWorldToView());
         // Set even when null, or a light without a shadow map would be drawn with the one before
         // it.
         if (mShadowManager)
            mShadowManager->setCurrentShadowMap(entry.shadowMap);
         if (entry.shadowMap)
            entry.shadowMap->preLightRender();
         GFX->setVertexBuffer(entry.vertBuffer);
         GFX->setPrimitiveBuffer(entry.primBuffer);
         LightMatInstance* mat = lightMaterial->matInstance;
         while (mat->setupPass(state, drawData))
         {
            // The world matrix has to be in the set before setTransforms hands the set to the
            // material.
            matrices.setWorld(drawData.objTrans);
            mat->setTransforms(matrices, state);
            mat->setSceneInfo(state, drawData);
            // A mesh may come without indices; its vertices are then drawn as a plain triangle
            // list.
            if (!entry.primBuffer.isNull())
               GFX->drawIndexedPrimitive(GFXTriangleList, 0, 0, entry.vertBuffer->mNumVerts, 0, entry.numPrims);
            else
               GFX->drawPrimitive(GFXTriangleList, 0, entry.numPrims);
         }
         if (entry.shadowMap)
            entry.shadowMap->postLightRender();
      }

      // Nothing of the last light stays bound for whatever draws next.
      if (mShadowManager)
         mShadowManager->setCurrentShadowMap(nullptr);
      GFX->setVertexBuffer(nullptr);
      GFX->setPrimitiveBuffer(nullptr);
      onPostRender();
   }
   GFX->setViewport(savedViewport);
}
