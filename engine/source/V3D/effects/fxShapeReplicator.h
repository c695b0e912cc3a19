// fxShapeReplicator: copies of one shape scattered over the ground inside an elliptical ring. The settings
// are ghosted; clients always make their own copies from the seed, and the server makes them too when
// Interactions is set so that collision sees them. Each copy is an ordinary static shape.
#pragma once

#include "V3D/tsStatic.h"
#include "core/color.h"
#include "gfx/gfxStateBlock.h"
#include "math/mPoint3.h"
#include "math/mRandom.h"
#include "sceneGraph/sceneObject.h"

#include <vector>

class BaseMatInstance;
class SceneState;
struct ObjectRenderInst;

/// One copy of the replicated shape.
class fxShapeReplicatedStatic : public TSStatic
{
   typedef TSStatic Parent;

public:
   /// The plain scene transform, with the render transform set to the same matrix.
   void setTransform(const MatrixF& mat) override;
   /// A server copy is never sent to clients: they make their own.
   void setServerOnly() { mNetFlags &= ~U32(Ghostable); }

   DECLARE_CONOBJECT(fxShapeReplicatedStatic);
};

class fxShapeReplicator : public SceneObject
{
   typedef SceneObject Parent;

public:
   /// Every setting travels under this one bit.
   static constexpr U32 ReplicationMask = 1;

   struct Fields
   {
      bool hideReplications = false;
      bool showPlacementArea = true;
      S32 placementBandHeight = 25;
      ColorF placementColour = ColorF(0.4f, 0.0f, 0.8f, 1.0f);

      StringTableEntry shapeFile = nullptr;
      S32 seed = 1376312589;
      S32 shapeCount = 10;
      S32 shapeRetries = 100;

      S32 innerRadiusX = 0;
      S32 innerRadiusY = 0;
      S32 outerRadiusX = 100;
      S32 outerRadiusY = 100;

      bool allowOnTerrain = true;
      bool allowOnInteriors = true;
      bool allowStatics = true;
      bool allowOnWater = false;
      bool allowWaterSurface = false;
      bool alignToTerrain = false;
      bool interactions = true;
      S32 allowedTerrainSlope = 90;
      Point3F terrainAlignment = Point3F(1.0f, 1.0f, 1.0f);

      Point3F shapeScaleMin = Point3F(1.0f, 1.0f, 1.0f);
      Point3F shapeScaleMax = Point3F(1.0f, 1.0f, 1.0f);
      Point3F shapeRotateMin = Point3F(0.0f, 0.0f, 0.0f);
      Point3F shapeRotateMax = Point3F(0.0f, 0.0f, 0.0f);
      S32 offsetZ = 0;
   };

   fxShapeReplicator();
   ~fxShapeReplicator() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   /// Makes the copies (on a server replicator only what its caller allows).
   void replicateShapes();
   /// Unlocks, unregisters and deletes every copy.
   void clearShapes();
   void drawPlacementRings(F32 elapsedSeconds);
   void renderPlacementArea(ObjectRenderInst* ri, SceneState* state, BaseMatInstance* overrideMat);
   void handleGhostAlwaysDone();

   const std::vector<fxShapeReplicatedStatic*>& getCopies() const { return mReplicatedShapes; }
   U32 getCreationCount() const { return mCurrentShapeCount; }
   U32 getRingRotation() const { return mCurrentPlacementRingRotation; }

   static void initPersistFields();
   DECLARE_CONOBJECT(fxShapeReplicator);

   Fields mFieldData;

private:
   /// A copy's rotation (radians) and scale, drawn in the order z, y, x then x, y, z.
   void placeCopy(fxShapeReplicatedStatic* copy, const Point3F& position, const Point3F& normal);
   const char* objectName() const;

   MRandomLCG mRandomGenerator;
   std::vector<fxShapeReplicatedStatic*> mReplicatedShapes;
   U32 mCurrentShapeCount = 0;
   GFXStateBlockRef mPlacementSB;
   U32 mCurrentPlacementRingRotation = 0;
   U32 mLastRenderTime = 0;
   bool mSubscribed = false;
   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};
