// ShapeBaseData and ShapeBase: the datablock and the object of every game object that carries a 3D shape
// and can take damage (static shapes, players, items, vehicles, cameras and markers build on them).
#pragma once

#include "V3D/gameBase.h"
#include "lighting/iSceneLight.h"
#include "sceneGraph/cubeReflector.h"
#include "core/resource.h"
#include "math/mBox.h"
#include "ts/tsShape.h"

class DebrisData;
class ExplosionData;
class ReflectorDesc;
class TSShapeInstance;
class TSThread;

class ShapeBaseData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   ShapeBaseData();

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   /// Resolves the received ids on clients, loads the shapes and looks up what the object uses in them:
   /// collision and line-of-sight details, nodes, hit boxes and sequences.
   bool preload(bool server, String& errorStr) override;

   /// Whether a shape of this datablock could stand at the transform without touching an interior or a
   /// static shape; false without a loaded shape.
   bool checkDeployPos(const MatrixF& transform) const;
   /// A transform at the position whose z axis is the (normalised) normal.
   static MatrixF getDeployTransform(const Point3F& position, const Point3F& normal);

   static void initPersistFields();
   DECLARE_CONOBJECT(ShapeBaseData);

   static constexpr S32 MaxSlots = 8; ///< entries of each HUD field

   // Shadows
   bool shadowEnable = false;
   S32 shadowSize = 128; ///< edge of the projected shadow's texture, pixels
   F32 shadowMaxVisibleDistance = 80.0f;
   F32 shadowProjectionDistance = 10.0f; ///< how far the shadow reaches, in object heights
   F32 shadowSphereAdjust = 1.0f;        ///< scales the shadow's radius

   // Render and destruction
   const char* shapeFile = "";
   ExplosionData* explosion = nullptr;
   ExplosionData* underwaterExplosion = nullptr;
   DebrisData* debris = nullptr;
   bool renderWhenDestroyed = true;
   const char* debrisShapeName = "";

   // Physics
   F32 mass = 1.0f;
   F32 drag = 0.0f;
   F32 density = 1.0f;

   // Damage and energy
   F32 maxEnergy = 0.0f;
   F32 maxDamage = 1.0f;
   F32 disabledLevel = 1.0f;
   F32 destroyedLevel = 1.0f;
   F32 repairRate = 0.0033f; ///< damage repaired per tick out of the repair reserve
   bool inheritEnergyFromMount = false;
   bool isInvincible = true;

   // Camera
   F32 cameraMaxDist = 0.0f;
   F32 cameraMinDist = 0.2f;
   F32 cameraDefaultFov = 90.0f;
   F32 cameraMinFov = 5.0f;
   F32 cameraMaxFov = 120.0f;
   bool firstPersonOnly = false;
   bool useEyePoint = false;
   bool observeThroughObject = false;

   // HUD hints, kept for the classes built on the shape base
   const char* hudImageNameFriendly[MaxSlots] = {};
   const char* hudImageNameEnemy[MaxSlots] = {};
   bool hudRenderCenter[MaxSlots] = {};
   bool hudRenderModulated[MaxSlots] = {};
   bool hudRenderAlways[MaxSlots] = {};
   bool hudRenderDistance[MaxSlots] = {};
   bool hudRenderName[MaxSlots] = {};

   // Misc and reflection
   bool aiAvoidThis = false;
   bool computeCRC = false;
   String cubeReflectorDesc;

   /// CRC of the shape file: computed by the server's preload, received by clients.
   U32 shapeCRC = 0;
   /// Ids received for the destruction datablocks, resolved by preload; 0 when none was sent.
   U32 explosionId = 0;
   U32 underwaterExplosionId = 0;
   U32 debrisId = 0;

   static constexpr S32 NumMountPoints = 32;
   static constexpr S32 AIRepairNode = 31; ///< the mount point that holds the AI repair node
   static constexpr S32 NumHitBoxes = 17;
   /// Object names of the hit boxes, in the order of HBIndex.
   static const char* const HitBoxNames[NumHitBoxes];

   // Looked up by preload (-1 while absent or before a shape is loaded).
   Resource<TSShape> shape;
   Resource<TSShape> debrisShape; ///< loaded on clients only
   ReflectorDesc* reflectorDesc = nullptr;
   S32 eyeNode = -1;
   S32 cameraNode = -1;
   S32 mountPointNode[NumMountPoints];
   S32 HBIndex[NumHitBoxes];
   S32 debrisDetail = -1;
   S32 damageSequence = -1;
   S32 hulkSequence = -1;
   /// Collision details in detail order, each with its bounds and its line-of-sight detail; the
   /// line-of-sight details that match no collision detail follow.
   Vector<S32> collisionDetails;
   Vector<Box3F> collisionBounds;
   Vector<S32> LOSDetails;

private:
   /// Fills what preload looks up in the loaded shape.
   void lookUpShape();
};

/// A game object that owns a shape instance and can be damaged, drained of energy and mounted on.
class ShapeBase : public GameBase, public ISceneLight
{
   typedef GameBase Parent;

public:
   /// The state groups of the ghost update, after GameBase's.
   enum ShapeBaseMasks : U32
   {
      NameMask = 1u << 5,
      DamageMask = 1u << 6,
      MountedMask = 1u << 8,
      CloakMask = 1u << 9,
      ShieldMask = 1u << 10,
      InvincibleMask = 1u << 11,
      SkinMask = 1u << 12,
      MeshHiddenMask = 1u << 13,
      TeamMask = 1u << 14,
      SoundMaskN = 1u << 15,  ///< shifted left by the sound slot
      ThreadMaskN = 1u << 19, ///< shifted left by the script thread slot
      ImageMaskN = 1u << 23,  ///< shifted left by the image slot
      PositionMask = 1u << 27,
      RecoilModMask = 1u << 28,
      AnimTimeScaleMask = 1u << 29,
   };

   static constexpr S32 MaxMountedImages = 4;
   static constexpr S32 MaxScriptThreads = 4;
   static constexpr S32 MaxSoundThreads = 4;
   static constexpr S32 MaxTriggerKeys = 9;

   enum DamageState
   {
      Enabled,
      Disabled,
      Destroyed,
   };

   ShapeBase();
   ~ShapeBase() override;

   bool onAdd() override;
   void onRemove() override;
   /// Takes a ShapeBaseData: builds the shape instance on its shape and starts the object over.
   bool onNewDataBlock(GameBaseData* dataBlock) override;

   /// Null while the shape has no datablock.
   ShapeBaseData* getShapeData() const { return static_cast<ShapeBaseData*>(mDataBlock); }
   TSShapeInstance* getShapeInstance() const { return mShapeInstance; }
   /// The shape of the shape instance; null without one.
   TSShape* getShape() const;

   /// Mass = the datablock's mass (and, once images mount, theirs).
   void updateMass();
   F32 getMass() const override { return mMass; }

   /// While an object controls this one, this one ticks only after it and not on its own.
   void setControllingObject(ShapeBase* object);
   GameBase* getControllingObject() override { return mControllingObject; }

   /// Highest when the camera is this object or rides on it.
   F32 getUpdatePriority(CameraScopeQuery* focusObject, U32 updateMask, S32 updateSkips) override;

   F32 getCameraFov() override { return mCameraFov; }

   /// 1 fully visible, 0 invisible.
   F32 getFadeVal() const { return mFadeVal; }

   // Lights of mounted images; none yet.
   void submitLights(LightManager* manager, bool staticLightsOnly) override;
   LightInfo* getLight() override { return nullptr; }

   DECLARE_CONOBJECT(ShapeBase);

protected:
   TSShapeInstance* mShapeInstance = nullptr;
   F32 mMaxDamage = 100.0f;
   F32 mMaxEnergy = 100.0f;
   F32 mEnergy = 0.0f;
   F32 mTeamId = 0.0f;
   bool mIsInvincible = true;
   F32 mRecoilMod = 0.0f;
   F32 mAnimTimeScale = 3.0f;
   F32 mRechargeRate = 0.0f;
   F32 mMass = 1.0f;
   F32 mOneOverMass = 1.0f;
   F32 mDrag = 0.0f;
   F32 mDamage = 0.0f;
   F32 mRepairRate = 0.0f;
   F32 mRepairReserve = 0.0f;
   DamageState mDamageState = Enabled;
   TSThread* mDamageThread = nullptr;
   TSThread* mHulkThread = nullptr;
   Point3F mDamageDir = Point3F(0.0f, 0.0f, 1.0f);
   Point3F mShieldNormal = Point3F(0.0f, 0.0f, 1.0f);
   F32 mFadeVal = 1.0f;
   F32 mCameraFov = 90.0f;
   CubeReflector mCubeReflector;
   ShapeBase* mControllingObject = nullptr;
};
