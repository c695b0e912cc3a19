// ScatterSky: the sky coloured by atmospheric scattering, which is also the scene's sun. Its light's
// direction, colour, ambient and brightness follow the sun's azimuth and elevation; it sets the colour
// of the scene fog and follows the time of day on clients.
#pragma once

#include "V3D/lightFlareData.h"
#include "core/color.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/sim/cubemapData.h"
#include "gfx/gfxVertexBuffer.h"
#include "lighting/iSceneLight.h"
#include "math/mResponseCurve.h"
#include "sceneGraph/sceneObject.h"

class BaseMatInstance;
class GFXShader;
class GFXShaderConstHandle;
class LightInfo;
class SceneState;
class TimeOfDay;
struct ObjectRenderInst;

class ScatterSky : public SceneObject, public ISceneLight
{
   typedef SceneObject Parent;

public:
   enum MaskBits : U32
   {
      ScatterSkyUpdateMask = 1u << 1,
      ScatterSkyOrbitMask = 1u << 2,
   };

   /// The number of points the ambient colour is averaged over.
   static constexpr U32 SkySamplePointCount = 21;

   /// The dome: 61 rings 1.5 degrees apart from the top down, 21 points each (the last repeats the
   /// first); one strip zig-zags between neighbouring rings, of which only the first 15 bands are drawn.
   static constexpr U32 DomeRings = 61;
   static constexpr U32 DomeRingPoints = 21;
   static constexpr U32 DomeVertexCount = DomeRings * DomeRingPoints;
   static constexpr U32 DomeIndexCount = (DomeRings - 1) * DomeRingPoints * 2;
   static constexpr U32 DomePrimitiveCount = DomeIndexCount / 4;

   /// A dome vertex as the layout declares it; only the position is filled.
   struct DomeVertex
   {
      Point3F point;
      Point3F normal;
      U32 color;
      U8 unused[12];
   };

   ScatterSky();
   ~ScatterSky() override;

   // --- SceneObject
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* conn, BitStream* stream) override;
   /// The dome, the debug view when asked for, the flare by day and the moon at night.
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   /// The point on the top of the atmosphere, in world units relative to the viewer, seen phi from the
   /// zenith and theta clockwise from +Y.
   static Point3F domePoint(F32 phi, F32 theta);
   /// The dome's static vertex and index buffers.
   void initVertexBuffers();
   /// Draws the dome with the scattering shader and its eleven constants.
   void renderSky(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);
   /// The shader, the state block from "ScatterSkySBData" and the constant handles; false when the
   /// shader data or the state block is missing.
   bool _initShader();
   /// The ambient sample ring as lines around the camera.
   void debugRender(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);
   /// Looks the night cube map up by name; none when the name finds no CubemapData.
   void findNightCubemap();
   CubemapData* getNightCubemap() const { return mNightCubemapObject; }

   /// The moon's texture and state block (client).
   void initMoon();
   /// Draws the moon facing the camera, due north at 45 degrees, fading in with the night.
   void renderMoon(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);
   GFXTextureObject* getMoonTexture() const { return mMoonTex.getPointer(); }
   LightFlareState& getFlareState() { return mFlareState; }

   // --- ISceneLight
   /// Recomputes the light and colours when something changed, then takes the manager's sun slot.
   void submitLights(LightManager* manager, bool staticLighting) override;
   LightInfo* getLight() override { return mLight; }

   /// Stores the elevation (degrees) and the day phase, the elevation as a fraction of a half circle.
   void setElevation(F32 elevation);
   void setAzimuth(F32 azimuth);
   void onTimeOfDayChanged(TimeOfDay* timeOfDay, F32 time);

   /// The light from the day phase, the sky's colours and the fog colour of the client scene.
   void updateLighting();
   void computeColors();
   /// The sky's colour towards pos, in world units relative to the viewer.
   void getColor(const Point3F& pos, ColorF* out);
   void getSunColor(ColorF* out);
   void getAmbientColor(ColorF* out);
   void getFogColor(ColorF* out);

   F32 getDayPhase() const { return mDayPhase; }
   F32 getNightBlend() const { return mNightBlend; }
   const Point3F& getLightDirection() const { return mLightDirection; }
   const Point3F& getMoonDirection() const { return mMoonDirection; }
   const ColorF& getSunColorValue() const { return mSunColor; }
   const ColorF& getAmbientColorValue() const { return mAmbientColor; }
   const ColorF& getFogColorValue() const { return mFogColor; }
   bool isDirty() const { return mDirty; }
   const Vector<Point3F>& getSkySamplePoints() const { return mSkySamplePoints; }
   const F32* getWavelength4() const { return mWavelength4; }
   const ColorF& getWavelength() const { return mWavelength; }
   /// How many times getColor ran since the object was made (the colours' cost).
   U32 getColorCalls() const { return mColorCalls; }

   static void initPersistFields();
   DECLARE_CONOBJECT(ScatterSky);

   // --- persistent fields
   F32 mSkyBrightness = 25.0f;
   F32 mMieScattering = 0.0045f;
   F32 mRayleighScattering = 0.0035f;
   ColorF mSunScale = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF mAmbientScale = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   F32 mExposure = 1.0f;
   F32 mSunAzimuth = 0.0f;
   F32 mSunElevation = 35.0f;
   bool mCastShadows = true;
   F32 mBrightness = 1.0f;
   LightFlareData* mFlareData = nullptr;
   F32 mFlareScale = 1.0f;
   ColorF mNightColor = ColorF(0.0196078f, 0.0117647f, 0.109804f, 1.0f);
   bool mMoonEnabled = true;
   String mMoonTextureName;
   F32 mMoonScale = 0.3f;
   ColorF mMoonTint = ColorF(0.192157f, 0.192157f, 0.192157f, 1.0f);
   bool mUseNightCubemap = false;
   String mNightCubemapName;

private:
   static bool setAzimuthField(ConsoleObject* object, const char* data);
   static bool setElevationField(ConsoleObject* object, const char* data);
   void buildCurves();
   void generateSkyPoints();
   void computeWavelength4();

   // --- the scattering model
   F32 mRayleigh4Pi;
   F32 mMie4Pi;
   F32 mMieAsymmetry = -0.75f;
   F32 mInnerRadius = 1.0f;
   F32 mOuterRadius = 1.025f;
   F32 mScale;
   ColorF mWavelength = ColorF(0.65f, 0.57f, 0.475f, 0.0f);
   F32 mWavelength4[3];
   F32 mRayleighScaleDepth = 0.25f;
   F32 mMieScaleDepth = 0.1f;

   // --- the sun
   F32 mDayPhase = 0.0f;
   F32 mNightBlend = 0.0f;
   Point3F mLightDirection = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mMoonDirection;
   ColorF mAmbientColor = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF mSunColor = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF mFogColor = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   bool mDirty = true;

   LightInfo* mLight = nullptr;
   LightFlareState mFlareState;
   ResponseCurve<F32> mSunCurve;
   ResponseCurve<F32> mMoonCurve;
   Vector<Point3F> mSkySamplePoints;
   U32 mColorCalls = 0;

   GFXTexHandle mMoonTex;
   GFXStateBlockRef mMoonStateBlock;
   SimObjectPtr<CubemapData> mNightCubemapObject;

public:
   // --- the dome, made on the client when first drawn
   GFXVertexBufferHandleBase mVertexBuffer;
   GFXPrimitiveBufferHandle mPrimitiveBuffer;
   U32 mVertexCount = 0;
   U32 mPrimitiveCount = 0;
   GFXShader* mShader = nullptr;
   GFXStateBlockRef mStateBlock;
   GFXShaderConstBufferRef mShaderConsts;
   GFXShaderConstHandle* mModelViewProjSC = nullptr;
   GFXShaderConstHandle* mMiscSC = nullptr;
   GFXShaderConstHandle* mSphereRadiiSC = nullptr;
   GFXShaderConstHandle* mScatteringCoefficientsSC = nullptr;
   GFXShaderConstHandle* mCamPosSC = nullptr;
   GFXShaderConstHandle* mLightDirSC = nullptr;
   GFXShaderConstHandle* mPixLightDirSC = nullptr;
   GFXShaderConstHandle* mNightColorSC = nullptr;
   GFXShaderConstHandle* mInverseWavelengthSC = nullptr;
   GFXShaderConstHandle* mNightInterpolantAndExposureSC = nullptr;
   GFXShaderConstHandle* mUseCubemapSC = nullptr;
};
