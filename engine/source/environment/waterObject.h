// WaterObject: a body of water in the world. Moving objects learn from it how much of them is under water,
// how the water flows and what kind of liquid it is; clients draw it with waves, ripples, a planar
// reflection and an underwater look. The water bodies of the environment derive from it; the base is water
// that covers nothing.
#pragma once

#include "core/color.h"
#include "core/util/str.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mBox.h"
#include "math/mPlane.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"
#include "math/mSceneMatrices.h"
#include "sceneGraph/planeReflector.h"
#include "sceneGraph/reflectorDesc.h"
#include "sceneGraph/sceneObject.h"

#include <memory>

class BaseMatInstance;
class CubemapData;
class MaterialParameterHandle;
class PostEffect;
class SceneState;
struct ObjectRenderInst;
struct SceneDrawData;

/// The shader constant handles of one water material instance; a constant its shader does not declare
/// has a null handle.
struct WaterMatParams
{
   MaterialParameterHandle* rippleDirSC = nullptr;
   MaterialParameterHandle* rippleTexScaleSC = nullptr;
   MaterialParameterHandle* rippleSpeedSC = nullptr;
   MaterialParameterHandle* rippleMagnitudeSC = nullptr;
   MaterialParameterHandle* waveDirSC = nullptr;
   MaterialParameterHandle* waveDataSC = nullptr;
   MaterialParameterHandle* reflectTexSizeSC = nullptr;
   MaterialParameterHandle* baseColorSC = nullptr;
   MaterialParameterHandle* miscParamsSC = nullptr;
   MaterialParameterHandle* reflectParamsSC = nullptr;
   MaterialParameterHandle* reflectNormalSC = nullptr;
   MaterialParameterHandle* horizonPositionSC = nullptr;
   MaterialParameterHandle* fogParamsSC = nullptr;
   MaterialParameterHandle* moreFogParamsSC = nullptr;
   MaterialParameterHandle* farPlaneDistSC = nullptr;
   MaterialParameterHandle* wetnessParamsSC = nullptr;
   MaterialParameterHandle* distortionParamsSC = nullptr;
   MaterialParameterHandle* undulateMaxDistSC = nullptr;
   MaterialParameterHandle* ambientColorSC = nullptr;
   MaterialParameterHandle* foamParamsSC = nullptr;
   MaterialParameterHandle* foamColorModulateSC = nullptr;
   MaterialParameterHandle* gridElementSizeSC = nullptr;
   MaterialParameterHandle* elapsedTimeSC = nullptr;
   MaterialParameterHandle* modelMatSC = nullptr;
   MaterialParameterHandle* foamSamplerSC = nullptr;
   MaterialParameterHandle* rippleSamplerSC = nullptr;
   MaterialParameterHandle* cubemapSamplerSC = nullptr;

   void clear() { *this = WaterMatParams(); }
   /// Looks every handle up by its constant name in the instance.
   void init(BaseMatInstance* matInst);
};

class WaterObject : public SceneObject
{
   typedef SceneObject Parent;

public:
   /// Dirty bits; subclasses use 32 and up.
   enum MaskBits
   {
      UpdateMask = 1u << 1,
      WaveMask = 1u << 2,
      MaterialMask = 1u << 3,
      TextureMask = 1u << 4,
      NextFreeMask = 1u << 5,
   };
   /// Material index: 1 under water, plus 2 under basic lighting.
   enum MaterialType
   {
      WaterMat = 0,
      UnderWaterMat,
      BasicWaterMat,
      BasicUnderWaterMat,
      NumMatTypes
   };
   static constexpr U32 MaxWaves = 3;

   WaterObject();
   ~WaterObject() override;

   // --- the query interface of the container's water search
   /// The part of a world box under the surface, 0..1.
   virtual F32 getWaterCoverage(const Box3F& worldBox) const
   {
      VARNOK_UNUSED(worldBox);
      return 0.0f;
   }
   /// The velocity the water pushes with at a world point.
   virtual Point3F getFlow(const Point3F& pos) const
   {
      VARNOK_UNUSED(pos);
      return Point3F(0.0f, 0.0f, 0.0f);
   }
   /// The height of the surface above a world position.
   virtual F32 getSurfaceHeight(const Point2F& pos) const
   {
      VARNOK_UNUSED(pos);
      return 0.0f;
   }
   virtual bool isUnderwater(const Point3F& pnt) const
   {
      VARNOK_UNUSED(pnt);
      return false;
   }
   virtual const String& getLiquidType() const { return mLiquidType; }
   virtual F32 getViscosity() const { return mViscosity; }
   virtual F32 getDensity() const { return mDensity; }

   // --- object life and replication
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   static void initPersistFields();
   static void consoleInit();

   /// Loads the ripple and foam textures (the warning texture in place of one that will not load) and
   /// finds the cubemap (client).
   void initTextures();
   /// Deletes the four material instances; the next draw makes them again.
   void cleanupMaterials();

   // --- drawing (client)
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;
   virtual void renderObject(ObjectRenderInst* ri, SceneState* state, BaseMatInstance* overrideMat);
   /// The surface plane of the camera for the reflection and the fog, the underwater effect, then a water
   /// render instance with the primary key into the state's render pass.
   void submitWater(SceneState* state, U32 primaryKey);
   /// 1 under water, plus 2 under basic lighting.
   U32 getMaterialIndex(const Point3F& camPos) const;
   /// Makes the material instance of the index when it has none; false when there is none to be had.
   bool initMaterial(S32 index);
   virtual void updateUnderwaterEffect(SceneState* state);
   /// The post effect named "UnderwaterFogPostFx", found on first use; null when there is none.
   PostEffect* getUnderwaterPostFx();
   /// The full-screen quad in underwaterColor that tints everything under water under basic lighting.
   void drawUnderwaterFilter();
   /// baseColor with each channel / 255, as "$baseColor" takes it.
   ColorF getBaseColorF() const
   {
      return ColorF(mBaseColor.red / 255.0f, mBaseColor.green / 255.0f, mBaseColor.blue / 255.0f,
                    mBaseColor.alpha / 255.0f);
   }
   virtual void setupVBIB() {}
   virtual void innerRender(SceneState* state) { VARNOK_UNUSED(state); }
   virtual void setCustomTextures(S32 matIdx, U32 pass, const WaterMatParams& paramHandles);
   virtual void setShaderParams(SceneState* state, BaseMatInstance* mat, const WaterMatParams& paramHandles);
   /// The surface plane that reflects the view from the camera, and a point on it; base: unchanged.
   virtual void getWaterPlane(const Point3F& cameraPosition, PlaneF& outPlane, Point3F& outPos)
   {
      VARNOK_UNUSED(cameraPosition);
      VARNOK_UNUSED(outPlane);
      VARNOK_UNUSED(outPos);
   }
   /// The scene draw data the water's material passes read (shared by the block and the plane).
   void fillSceneGraphData(SceneDrawData& sgData, SceneState* state, const MatrixF& objTrans, bool wireframe);
   /// The generic draw loop of the block and the plane: the material of the camera's side, its constants,
   /// and for each pass its textures and drawGeometry.
   void drawPasses(SceneState* state, const char* eventName);
   /// Binds and draws the grid in the pass at hand (the block's and the plane's).
   virtual void drawGeometry() {}

   static bool smWireframe;

   DECLARE_CONOBJECT(WaterObject);

   // --- liquid and surface
   F32 mViscosity = 1.0f;
   F32 mDensity = 1.0f;
   String mLiquidType = String("Water");
   F32 mFresnelBias = 0.3f;
   F32 mFresnelPower = 6.0f;
   bool mFullReflect = false;
   PlaneReflector mPlaneReflector;
   ReflectorDesc mReflectorDesc;
   PlaneF mWaterPlane = PlaneF(0.0f, 0.0f, 1.0f, 0.0f);
   Point3F mWaterPos = Point3F(0.0f, 0.0f, 0.0f);
   bool mReflectNormalUp = true;

   // --- underwater fog
   F32 mWaterFogDensity = 0.1f;
   F32 mWaterFogDensityOffset = 1.0f;
   F32 mWetDepth = 1.5f;
   F32 mWetDarkening = 0.2f;
   ColorI mBaseColor = ColorI(0, 0, 255, 255);
   /// The z-up plane through the origin until a subclass places the object.
   PlaneF mFogPlane = PlaneF(0.0f, 0.0f, 1.0f, 0.0f);

   F32 mDistortStartDist = 0.1f;
   F32 mDistortEndDist = 20.0f;
   F32 mDistortFullDepth = 3.5f;

   // --- the three ripple layers (normal-map animation) and three wave layers (vertex undulation)
   Point2F mRippleDir[MaxWaves] = {};
   F32 mRippleSpeed[MaxWaves] = {0.0f, 0.0f, 0.0f};
   Point2F mRippleTexScale[MaxWaves] = {};
   F32 mRippleMagnitude[MaxWaves] = {1.0f, 1.0f, 0.3f};
   F32 mOverallRippleMagnitude = 1.0f;
   Point2F mWaveDir[MaxWaves] = {};
   F32 mWaveSpeed[MaxWaves] = {0.0f, 0.0f, 0.0f};
   F32 mWaveMagnitude[MaxWaves] = {0.0f, 0.0f, 0.0f};
   F32 mOverallWaveMagnitude = 1.0f;

   F32 mFoamScale = 1.0f;
   F32 mFoamMaxDepth = 2.0f;
   Point3F mFoamColorModulate = Point3F(0.5f, 0.5f, 0.5f);
   F32 mClarity = 0.5f;
   /// Sent over the wire, so it starts defined: clear black.
   ColorI mUnderwaterColor = ColorI(0, 0, 0, 0);

   String mRippleTexName;
   String mFoamTexName;
   String mCubemapName;

   F32 mUndulateMaxDist = 50.0f;
   F32 mMiscParamW = 0.0f;

   // --- client drawing state
   SimObjectPtr<PostEffect> mUnderwaterPostFx;
   bool mBasicLighting = false;
   bool mGenerateVB = true;
   String mSurfMatName[NumMatTypes];
   BaseMatInstance* mMatInstances[NumMatTypes] = {};
   WaterMatParams mMatParamHandles[NumMatTypes];
   bool mUnderwater = false;
   GFXStateBlockRef mUnderwaterSB;
   GFXTexHandle mRippleTex;
   GFXTexHandle mFoamTex;
   CubemapData* mCubemap = nullptr;
   std::unique_ptr<SceneMatrices> mMatrixSet;
   /// Three 16-byte elements of the array constants, 0xFF until written.
   U8* mConstArray = nullptr;

protected:
   /// The state's light manager is the basic one ("BLM").
   static bool isBasicLighting(const SceneState* state);
   /// Enables or disables the reflector as fullReflect says (client objects once added).
   void applyReflectorState();

   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;

private:
   static bool setFullReflect(ConsoleObject* object, const char* data);
};
