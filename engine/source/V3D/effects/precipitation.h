// PrecipitationData and Precipitation: a box of falling drops (rain, snow) that wrap around inside it,
// follow the camera, collide with the world and turn into short splashes. The server holds the settings and
// the storm; drops, splashes and the looping sound exist only on clients.
#pragma once

#include "V3D/gameBase.h"
#include "core/color.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mPoint2.h"

#include <list>
#include <vector>

class BaseMatInstance;
class SFXProfile;
class SFXSource;
class SceneState;
struct ObjectRenderInst;

class PrecipitationData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   /// Resolves a received sound on clients.
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   static void initPersistFields();
   DECLARE_CONOBJECT(PrecipitationData);

   SFXProfile* soundProfile = nullptr;
   const char* dropTexture = "";
   const char* dropShader = "";
   const char* splashTexture = "";
   const char* splashShader = "";
   S32 dropsPerSide = 4;
   S32 splashesPerSide = 2;
   U32 soundId = 0; ///< as received; 0 for none

   /// Frames along a side of each atlas: at least 1, so the frame tables are never empty.
   S32 dropFramesPerSide() const { return dropsPerSide < 1 ? 1 : dropsPerSide; }
   S32 splashFramesPerSide() const { return splashesPerSide < 1 ? 1 : splashesPerSide; }
};

DefineConsoleType(TypePrecipitationDataPtr, PrecipitationData*)

/// One drop on a client; a drop that hit something is a splash until its splash ends.
struct PrecipDrop
{
   F32 velocity = 0.0f; ///< fall speed
   Point3F position;
   Point3F renderPosition;
   F32 time = 0.0f; ///< turbulence phase
   F32 mass = 1.0f;
   U32 texCoordIndex = 0;
   bool valid = true;
   bool toRender = true;
   bool splashing = false; ///< in the active-splash list
   Point3F hitPos = Point3F(0.0f, 0.0f, -1000.0f);
   U32 hitType = 0;
   U32 animStartTime = 0;
};

class Precipitation : public GameBase
{
   typedef GameBase Parent;

public:
   enum PrecipitationMasks : U32
   {
      DataMask = 1u << 5,
      PercentageMask = 1u << 6,
      StormMask = 1u << 7,
      TransformMask = 1u << 8,
      TurbulenceMask = 1u << 9,
   };
   static constexpr U32 BaseCollisionMask = 0x100401C;
   /// The most drops a client keeps; a larger count is refused.
   static constexpr S32 MaxDrops = 1 << 20;
   /// The smallest box size and drop mass the simulation runs with.
   static constexpr F32 MinBoxSize = 0.01f;
   static constexpr F32 MinMass = 0.001f;

   Precipitation();

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   void inspectPostApply() override;
   void setTransform(const MatrixF& mat) override;
   void processTick(const Move* move) override;
   void interpolateTick(F32 delta) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   void setPercentage(F32 percentage);
   void modifyStorm(F32 percentage, U32 ms);
   void setTurbulence(F32 max, F32 speed, U32 ms);

   /// Client: trims or extends the drop list to numDrops x percentage x the density preference.
   void fillDropList();
   /// The count fillDropList aims at.
   S32 wantedDropCount() const;
   /// Client: one step of the drops and splashes inside the box around the camera position (or the object
   /// box), looking along lookDir; what processTick does once it has the camera.
   void simulate(const Point3F& camPos, const Point3F& lookDir, F32 fov);

   /// Keeps a drop inside the box (see the wrap rules); true when it moved.
   bool wrapDrop(PrecipDrop& drop, const Box3F& box);
   void spawnDrop(PrecipDrop& drop);
   void findDropCutoff(PrecipDrop& drop);
   U32 getCollisionMask() const { return mCollisionMask; }

   const std::list<PrecipDrop>& getDrops() const { return mDrops; }
   std::list<PrecipDrop>& getDrops() { return mDrops; }
   const std::list<PrecipDrop*>& getSplashes() const { return mSplashes; }
   F32 getPercentage() const { return mPercentage; }
   bool isStormActive() const { return mStormActive; }
   PrecipitationData* getPrecipData() const { return mPrecipData; }

   // --- drawing (precipitationRender.cpp)
   /// A datablock shader with its constants; empty when the datablock names none or it is missing.
   struct DrawShader
   {
      GFXShaderRef shader;
      GFXShaderConstBufferRef consts;
      GFXShaderConstHandle* modelView = nullptr;
      GFXShaderConstHandle* fadeStartEnd = nullptr;
      GFXShaderConstHandle* cameraPos = nullptr;
      GFXShaderConstHandle* ambient = nullptr;
   };
   /// Rebuilds the atlas frame tables and the quad buffers.
   void initRenderObjects();
   /// Loads the datablock's drop and splash textures and finds their shaders.
   void initMaterials();
   /// White, or the sun's colour with useLighting; times the glow's colour when any of it is above 0.
   ColorF shadingColor(SceneState* state) const;
   /// The constants of both shaders for the next drawQuads.
   void setShaderConstants(const MatrixF& modelViewProj, const Point3F& camPos, const ColorF& shading);
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;
   void renderObject(ObjectRenderInst* ri, SceneState* state, BaseMatInstance* overrideMat);
   /// Writes and draws the drops and then the splashes in batches, seen from the camera (object space when
   /// the box does not follow it); billboard is the camera's right and up, used for splashes and for drops
   /// drawn as true billboards.
   void drawQuads(const Point3F& camPos, const Point3F& camVel, const Point3F& billboardRight,
                  const Point3F& billboardUp);
   /// A stretched drop's right and up axes (before scaling by dropSize).
   void dropAxes(const PrecipDrop& drop, const Point3F& camPos, const Point3F& camVel, Point3F& right,
                 Point3F& up) const;
   U32 getQuadCapacity() const { return mQuadCapacity; }
   const std::vector<Point2F>& getDropCoords() const { return mDropCoords; }
   const std::vector<Point2F>& getSplashCoords() const { return mSplashCoords; }
   GFXVertexBufferHandleBase& getVertexBuffer() { return mVertexBuffer; }
   GFXTextureObject* getDropTexture() const { return mDropHandle.getPointer(); }
   GFXTextureObject* getSplashTexture() const { return mSplashHandle.getPointer(); }
   const DrawShader& getDropShader() const { return mDropShader; }
   const DrawShader& getSplashShader() const { return mSplashShader; }
   GFXPrimitiveBufferHandle& getIndexBuffer() { return mIndexBuffer; }

   static void initPersistFields();
   DECLARE_CONOBJECT(Precipitation);

   F32 dropSize = 0.5f;
   F32 splashSize = 0.5f;
   S32 splashMS = 250;
   bool animateSplashes = true;
   S32 dropAnimateMS = 0;
   F32 fadeDist = 0.0f;
   F32 fadeDistEnd = 0.0f;
   bool useTrueBillboards = false;
   bool useLighting = false;
   ColorF glowIntensity = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   bool reflect = false;
   bool rotateWithCamVel = true;
   bool doCollision = true;
   bool hitPlayers = false;
   bool hitVehicles = false;
   bool followCam = true;
   bool useWind = false;
   F32 minSpeed = 1.5f;
   F32 maxSpeed = 2.0f;
   F32 minMass = 0.75f;
   F32 maxMass = 0.85f;
   bool useTurbulence = false;
   F32 maxTurbulence = 0.1f;
   F32 turbulenceSpeed = 0.2f;
   S32 numDrops = 1024;
   F32 boxWidth = 200.0f;
   F32 boxHeight = 100.0f;

private:
   void updateCollisionMask();
   void updateObjBox();
   /// Raises sizes and masses to their small positive minimums so the wrap and the fall stay finite.
   void applyMinimums();
   void startSplash(PrecipDrop& drop);
   void destroySplash(PrecipDrop& drop);
   F32 boxW() const { return boxWidth < MinBoxSize ? MinBoxSize : boxWidth; }
   F32 boxH() const { return boxHeight < MinBoxSize ? MinBoxSize : boxHeight; }

   PrecipitationData* mPrecipData = nullptr;
   F32 mPercentage = 1.0f;

   bool mStormActive = false;
   U32 mStormStartTime = 0;
   U32 mStormDuration = 0;
   F32 mStormStart = 0.0f;
   F32 mStormEnd = 0.0f;

   bool mTurbulenceActive = false;
   U32 mTurbulenceStartTime = 0;
   U32 mTurbulenceDuration = 0;
   F32 mTurbulenceStartMax = 0.0f, mTurbulenceEndMax = 0.0f;
   F32 mTurbulenceStartSpeed = 0.0f, mTurbulenceEndSpeed = 0.0f;

   U32 mCollisionMask = BaseCollisionMask;
   std::list<PrecipDrop> mDrops;
   std::list<PrecipDrop*> mSplashes;
   SFXSource* mAmbientSound = nullptr;

   std::vector<Point2F> mDropCoords;   ///< 4 corners a frame
   std::vector<Point2F> mSplashCoords; ///< 4 corners a frame
   U32 mQuadCapacity = 0;
   GFXVertexBufferHandleBase mVertexBuffer;
   GFXPrimitiveBufferHandle mIndexBuffer;
   GFXStateBlockRef mBlendBlock;
   GFXStateBlockRef mFixedFunctionBlock;
   GFXTexHandle mDropHandle;
   GFXTexHandle mSplashHandle;
   DrawShader mDropShader;
   DrawShader mSplashShader;
   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};
