// WaterObject drawing: the material of the camera's side, its shader constants and textures, the planar
// reflection's plane and occlusion query, and the underwater look (fog post effect or tinted overlay).
#include "environment/waterObject.h"

#include "console/console.h"
#include "console/objects/simEvents.h"
#include "environment/waterVertex.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexLayout.h"
#include "gfx/sim/cubemapData.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/baseMatInstance.h"
#include "materials/customMaterialDefinition.h"
#include "materials/materialManager.h"
#include "materials/materialParameters.h"
#include "core/util/tAlignedArray.h"
#include "V3D/gameConnection.h"
#include "V3D/shapeBase.h"
#include "platform/platform.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/reflectionManager.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <cstring>

namespace
{
   // A shader constant register is four floats, 16 bytes, and an array constant starts each
   // element on a new one. A Point2F therefore fills only the first 8 bytes of its element.
   constexpr U32 ConstElementSize = 16;

   /// Position and colour: the layout the water materials are set up with, and the overlay's.
   const GFXVertexLayout* positionColorLayout()
   {
      // The lambda runs once, on the first call. The layout then lives until the program ends, so
      // the address handed out stays valid for the materials and buffers that are given it.
      static GFXVertexLayout layout = [] {
         GFXVertexLayout made;
         made.initPC();
         return made;
      }();
      return &layout;
   }

   LightInfo* sunLight(const SceneState* state)
   {
      SceneGraph* graph = state ? state->getSceneManager() : nullptr;
      LightManager* lm = graph ? graph->getLightManager() : nullptr;
      return lm ? lm->getSpecialLight(0) : nullptr;
   }
}

bool WaterObject::isBasicLighting(const SceneState* state)
{
   const SceneGraph* graph = state ? state->getSceneManager() : nullptr;
   const LightManager* lm = graph ? graph->getLightManager() : nullptr;
   return lm && dStricmp(lm->getId().utf8(), "BLM") == 0;
}

// Clearing first means that no handle of an earlier material survives, and a null instance leaves
// the set cleared. The strings must match the constant names in the shaders; some differ from
// their field, such as $horizonPos and $foamColorMod.
void WaterMatParams::init(BaseMatInstance* matInst)
{
   clear();
   if (!matInst)
      return;
   auto handle = [matInst](const char* name) { return matInst->getMaterialParameterHandle(name); };
   rippleDirSC = handle("$rippleDir");
   rippleTexScaleSC = handle("$rippleTexScale");
   rippleSpeedSC = handle("$rippleSpeed");
   rippleMagnitudeSC = handle("$rippleMagnitude");
   waveDirSC = handle("$waveDir");
   waveDataSC = handle("$waveData");
   reflectTexSizeSC = handle("$reflectTexSize");
   baseColorSC = handle("$baseColor");
   miscParamsSC = handle("$miscParams");
   reflectParamsSC = handle("$reflectParams");
   reflectNormalSC = handle("$reflectNormal");
   horizonPositionSC = handle("$horizonPos");
   fogParamsSC = handle("$fogParams");
   moreFogParamsSC = handle("$moreFogParams");
   farPlaneDistSC = handle("$farPlaneDist");
   wetnessParamsSC = handle("$wetnessParams");
   distortionParamsSC = handle("$distortionParams");
   undulateMaxDistSC = handle("$undulateMaxDist");
   ambientColorSC = handle("$ambientColor");
   foamParamsSC = handle("$foamParams");
   foamColorModulateSC = handle("$foamColorMod");
   gridElementSizeSC = handle("$gridElementSize");
   elapsedTimeSC = handle("$elapsedTime");
   modelMatSC = handle("$modelMat");
   foamSamplerSC = handle("$foamMap");
   rippleSamplerSC = handle("$bumpMap");
   cubemapSamplerSC = handle("$skyMap");
}

//-----------------------------------------------------------------------------
// Submission

bool WaterObject::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   PROFILE_SCOPE(WaterObject_prepRenderImage);
   if (!state)
      return false;
   mBasicLighting = isBasicLighting(state);
   mUnderwater = isUnderwater(state->getCameraPosition());

   if (state->isShadowPass() || state->isReflectPass())
      return false;
   // One state and key submit the water once, however often the call is repeated. The pair is
   // stored before the visibility test, so a hidden object is not tested again for it either.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   if (!state->isObjectRendered(this))
      return false;

   // The drawing happens later, when the render pass runs its instances, and the device's matrices
   // may have changed by then. They are kept here for drawPasses to restore.
   if (GFXDevice* device = GFX)
   {
      mMatrixSet->setSceneView(device->getWorldMatrix());
      mMatrixSet->setSceneProjection(device->getProjectionMatrix());
   }
   submitWater(state, 1); // the ordering value of the water bin
   return false;
}

// Needs mBasicLighting and mUnderwater to be current, as prepRenderImage leaves them. The plane
// for the camera's position is copied to the fog and the reflector before updateUnderwaterEffect,
// which passes mFogPlane on to the scene graph. Without a render pass these updates still happen,
// but nothing is queued.
void WaterObject::submitWater(SceneState* state, U32 primaryKey)
{
   getWaterPlane(state->getCameraPosition(), mWaterPlane, mWaterPos);
   mFogPlane = mWaterPlane;
   mPlaneReflector.refplane = mWaterPlane;
   updateUnderwaterEffect(state);

   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return;
   ObjectRenderInst* ri = pass->allocInst<ObjectRenderInst>();
   ri->clear();
   ri->type = RenderPassManager::RIT_Water.getHashCaseInsensitive();
   ri->renderDelegate = ObjectRenderDelegate(this, &WaterObject::renderObject);
   ri->primaryKey = primaryKey;
   pass->addInst(ri);
}

// Runs from the queued render instance. A bin that draws with a material of its own gets no water.
void WaterObject::renderObject(ObjectRenderInst*, SceneState* state, BaseMatInstance* overrideMat)
{
   if (overrideMat)
      return;
   GFXOcclusionQuery* query = mPlaneReflector.getOcclusionQuery();
   const bool doQuery = query && mReflectorDesc.useOcclusionQuery;
   if (doQuery)
      query->begin();
   // The query encloses the surface alone. The overlay below covers the whole screen, and inside
   // the query its pixels would count as visible water.
   innerRender(state);
   if (doQuery)
      query->end();
   if (mUnderwater && mBasicLighting)
      drawUnderwaterFilter();
}

//-----------------------------------------------------------------------------
// Materials

U32 WaterObject::getMaterialIndex(const Point3F& camPos) const
{
   // The basic materials must follow the others in the same order, since BasicWaterMat is used as
   // an offset: the underwater index plus that offset has to be the basic underwater material.
   U32 index = isUnderwater(camPos) ? UnderWaterMat : WaterMat;
   if (mBasicLighting)
      index += BasicWaterMat;
   return index;
}

// Builds a material on first use and returns true at once when the slot is filled. After a failure
// the slot stays empty, so the next draw tries again.
bool WaterObject::initMaterial(S32 index)
{
   if (index < 0 || index >= S32(NumMatTypes))
      return false;
   if (mMatInstances[index])
      return true;
   const String& name = mSurfMatName[index];
   if (name.isEmpty())
      return false;

   BaseMatInstance* mat = nullptr;
   auto* custom = dynamic_cast<CustomMaterial*>(Sim::findObject(name.utf8()));
   if (custom && custom->getShaderData())
      mat = custom->createMatInstance();
   else if (MaterialManager* manager = MaterialManager::get())
      mat = manager->createMatInstance(name);
   if (!mat)
      return false;
   if (!mat->init(MaterialManager::get()->getDefaultFeatures(), positionColorLayout()))
   {
      delete mat;
      return false;
   }
   // Slot and handles are filled together and only after init has succeeded, so a filled slot has
   // handles that belong to it.
   mMatInstances[index] = mat;
   mMatParamHandles[index].init(mat);
   return true;
}

//-----------------------------------------------------------------------------
// Shader constants and textures

void WaterObject::setShaderParams(SceneState* state, BaseMatInstance* mat, const WaterMatParams& h)
{
   MaterialParameters* params = mat ? mat->getMaterialParameters() : nullptr;
   if (!params)
      return;

   if (!mConstArray)
   {
      // Allocated on the first call and reused afterwards. The fill remains in the 8 bytes of each
      // element that the Point2F values do not cover.
      mConstArray = static_cast<U8*>(dMalloc(ConstElementSize * MaxWaves));
      std::memset(mConstArray, 0xFF, ConstElementSize * MaxWaves);
   }
   // This one buffer serves four array constants in turn, so each set has to follow its own fill
   // and come before the next.
   AlignedArray<Point2F> array(MaxWaves, ConstElementSize, mConstArray);

   params->set(h.elapsedTimeSC, F32(Sim::getCurrentTime()) / 1000.0f);

   Point2F texSize(0.0f, 0.0f);
   if (GFXTextureObject* tex = mPlaneReflector.reflectTex.getPointer())
      texSize.set(F32(tex->getWidth()), F32(tex->getHeight()));
   params->set(h.reflectTexSizeSC, texSize);

   for (U32 i = 0; i < MaxWaves; ++i)
      array[i] = mRippleDir[i];
   params->set(h.rippleDirSC, array);

   // Speeds and magnitudes are sent as one value with a component for each of three waves, so
   // another number of waves would need changes here. An overall magnitude of 0.5 halves each of
   // the three.
   params->set(h.rippleSpeedSC, Point3F(mRippleSpeed[0], mRippleSpeed[1], mRippleSpeed[2]));
   params->set(h.rippleMagnitudeSC, Point3F(mRippleMagnitude[0] * mOverallRippleMagnitude,
                                            mRippleMagnitude[1] * mOverallRippleMagnitude,
                                            mRippleMagnitude[2] * mOverallRippleMagnitude));

   // A scale of (4, 0) goes out as (0.25, 0), so a zero is never a divisor.
   for (U32 i = 0; i < MaxWaves; ++i)
   {
      const Point2F& scale = mRippleTexScale[i];
      // The shader multiplies by the scale, so a positive one is sent inverted; 0 or below stays as it is.
      array[i].set(scale.x > 0.0f ? 1.0f / scale.x : scale.x, scale.y > 0.0f ? 1.0f / scale.y : scale.y);
   }
   params->set(h.rippleTexScaleSC, array);

   for (U32 i = 0; i < MaxWaves; ++i)
      array[i] = mWaveDir[i];
   params->set(h.waveDirSC, array);

   for (U32 i = 0; i < MaxWaves; ++i)
      array[i].set(mWaveSpeed[i], mWaveMagnitude[i] * mOverallWaveMagnitude);
   params->set(h.waveDataSC, array);

   params->set(h.undulateMaxDistSC, mUndulateMaxDist);
   params->set(h.fogParamsSC, Point2F(mWaterFogDensity, mWaterFogDensityOffset));
   params->set(h.farPlaneDistSC, state ? state->getFarPlane() : 0.0f);
   params->set(h.wetnessParamsSC, Point2F(mWetDepth, mWetDarkening));
   params->set(h.distortionParamsSC, Point3F(mDistortStartDist, mDistortEndDist, mDistortFullDepth));
   const LightInfo* sun = sunLight(state);
   const ColorF ambient = sun ? sun->ambient : ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   params->set(h.ambientColorSC, Point3F(ambient.red, ambient.green, ambient.blue));
   params->set(h.foamParamsSC, Point2F(mFoamScale, mFoamMaxDepth));
   params->set(h.foamColorModulateSC, mFoamColorModulate);
   params->set(h.miscParamsSC, Point4F(mFresnelBias, mFresnelPower, mClarity, mMiscParamW));
}

void WaterObject::setCustomTextures(S32 matIdx, U32, const WaterMatParams&)
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   device->setTexture(0, mRippleTex);
   // Foam belongs to the above-water material outside basic lighting; the other materials leave
   // unit 5 as it was.
   if (matIdx == WaterMat)
      device->setTexture(5, mFoamTex);
   // The cubemap stands in for the planar reflection and is bound only when the reflector is off.
   // Otherwise the unit is emptied, so a cubemap from an earlier draw does not stay on it.
   if (!mPlaneReflector.isEnabled() && mCubemap && mCubemap->getCubemap())
      device->setCubeTexture(4, mCubemap->getCubemap());
   else
      device->setCubeTexture(4, nullptr);
}

//-----------------------------------------------------------------------------
// Underwater

PostEffect* WaterObject::getUnderwaterPostFx()
{
   if (!mUnderwaterPostFx)
      mUnderwaterPostFx = dynamic_cast<PostEffect*>(Sim::findObject("UnderwaterFogPostFx"));
   return mUnderwaterPostFx;
}

// Water objects share this one effect, found by its name, so each call must decide whether this
// object may change it. The water that the connection's control object is in decides; the others
// leave the effect alone.
void WaterObject::updateUnderwaterEffect(SceneState* state)
{
   PostEffect* fx = getUnderwaterPostFx();
   if (!fx)
      return;
   if (mBasicLighting)
   {
      fx->disable();
      return;
   }
   GameConnection* conn = GameConnection::getConnectionToServer();
   GameBase* control = conn ? conn->getControlObject() : nullptr;
   if (!control)
      return;
   SceneObject* water = control->getCurrentWaterObject();
   if (!water)
   {
      fx->disable();
      return;
   }
   // The control object is in other water, whose own update sets the effect; changing it here
   // would undo that.
   if (water != this)
      return;

   MatrixF camera(true);
   conn->getControlCameraTransform(0.0f, &camera);
   // The camera can be above the surface while the control object is in the water, so the effect
   // follows the camera.
   if (mUnderwater)
   {
      fx->enable();
      fx->setOnThisFrame(true);
      if (SceneGraph* graph = state ? state->getSceneManager() : nullptr)
      {
         SceneWaterFogData fog;
         fog.params[0] = mWaterFogDensity;
         fog.params[1] = mWaterFogDensityOffset;
         fog.params[2] = mWetDepth;
         fog.params[3] = mWetDarkening;
         fog.color = mBaseColor;
         fog.plane = mFogPlane;
         graph->setWaterFogData(fog);
      }
   }
   else
      fx->disable();
}

// Draws a tinted quad over the whole view. With identity world and projection matrices the
// vertices are clip coordinates from -1 to 1. Both matrices are put back at the end, also when no
// buffer could be filled.
void WaterObject::drawUnderwaterFilter()
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   const MatrixF projection = device->getProjectionMatrix();
   device->setProjectionMatrix(MatrixF(true));
   device->pushWorldMatrix();
   device->setWorldMatrix(MatrixF(true));
   device->disableShaders();
   device->setStateBlock(mUnderwaterSB);

   // The half-pixel shift needs the target's size; without a target the viewport stands for it.
   Point2I size = device->getViewport().extent;
   if (GFXTarget* target = device->getActiveRenderTarget())
      size = target->getSize();
   // Clip space is 2 wide, so half a pixel is 1 / width: 0.00125 for 800 pixels, which puts the
   // left edge at -1.00125. Direct3D 9 needs this shift to line pixel centres up with the target.
   // A size of 0 gives no shift.
   const F32 tx = size.x > 0 ? 1.0f / F32(size.x) : 0.0f;
   const F32 ty = size.y > 0 ? 1.0f / F32(size.y) : 0.0f;

   struct PCVertex
   {
      Point3F point;
      U32 color;
   };
   GFXVertexBufferHandleBase vb;
   vb.set(device, 4, positionColorLayout(), sizeof(PCVertex), GFXBufferTypeVolatile);
   if (auto* v = vb.isNull() ? nullptr : static_cast<PCVertex*>(vb->lock(0, 4)))
   {
      const U32 color = packVertexColor(mUnderwaterColor);
      v[0] = PCVertex{Point3F(-1.0f - tx, -1.0f + ty, 0.0f), color};
      v[1] = PCVertex{Point3F(-1.0f - tx, 1.0f + ty, 0.0f), color};
      v[2] = PCVertex{Point3F(1.0f - tx, 1.0f + ty, 0.0f), color};
      v[3] = PCVertex{Point3F(1.0f - tx, -1.0f + ty, 0.0f), color};
      vb->unlock();
      device->setVertexBuffer(vb);
      device->drawPrimitive(GFXTriangleFan, 0, 2);
   }
   device->setProjectionMatrix(projection);
   device->popWorldMatrix();
}

//-----------------------------------------------------------------------------
// The shared draw loop of the block and the plane

void WaterObject::fillSceneGraphData(SceneDrawData& sgData, SceneState* state, const MatrixF& objTrans, bool wireframe)
{
   sgData.reset();
   sgData.visibility = 1.0f;
   sgData.lights[0] = sunLight(state);
   sgData.objTrans = objTrans;
   if (state && state->getSceneManager())
      RenderBinManager::copyFog(state->getSceneManager(), sgData);
   GFXTexHandle refract = REFLECTMGR->getRefractTex();
   sgData.backBuffTex = refract.getPointer();
   sgData.reflectTex = mPlaneReflector.reflectTex.getPointer();
   sgData.wireframe = wireframe;
}

void WaterObject::drawPasses(SceneState* state, const char* eventName)
{
   GFXDevice* device = GFX;
   if (!device || !state)
      return;
   device->enterDebugEvent(ColorI(255, 0, 0), eventName);
   SceneDrawData sgData;
   fillSceneGraphData(sgData, state, getRenderTransform(),
                      Con::getBoolVariable("$gfx::wireframe", false) || smWireframe);
   const U32 index = getMaterialIndex(state->getCameraPosition());
   if (initMaterial(S32(index)))
   {
      BaseMatInstance* mat = mMatInstances[index];
      const WaterMatParams& handles = mMatParamHandles[index];
      mMatrixSet->setWorld(getRenderTransform());
      mMatrixSet->restoreSceneViewProjection();
      // Set once for all passes. The call is virtual, so WaterPlane adds its own constants.
      setShaderParams(state, mat, handles);
      // setupPass moves on to the next pass and returns false after the last. The water's textures
      // are bound after it, so they are what each draw finds on their units.
      while (mat->setupPass(state, sgData))
      {
         mat->setSceneInfo(state, sgData);
         mat->setTransforms(*mMatrixSet, state);
         setCustomTextures(S32(index), mat->getCurPass(), handles);
         drawGeometry();
      }
   }
   device->leaveDebugEvent();
}
