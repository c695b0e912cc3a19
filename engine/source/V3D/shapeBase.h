// ShapeBaseData and ShapeBase: the datablock and the object of every game object that carries a 3D shape
// and can take damage (static shapes, players, items, vehicles, cameras and markers build on them).
#pragma once

#include "V3D/gameBase.h"

class DebrisData;
class ExplosionData;

class ShapeBaseData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   ShapeBaseData();

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   /// Resolves the received ids on clients; the shape and what is looked up in it come next.
   bool preload(bool server, String& errorStr) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(ShapeBaseData);

   static constexpr S32 MaxSlots = 8; ///< entries of each HUD field

   // Shadows
   bool shadowEnable = false;
   S32 shadowSize = 128;                 ///< edge of the projected shadow's texture, pixels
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
};

// Still the lighting's narrow view of the object: the object itself is built on GameBase next.
class ShapeBase : public SceneObject
{
public:
   /// Null while the shape has no datablock.
   virtual const ShapeBaseData* getShapeData() const { return mDataBlock; }
   /// 1 fully visible, 0 invisible.
   F32 getFadeVal() const { return mFadeVal; }

protected:
   const ShapeBaseData* mDataBlock = nullptr;
   F32 mFadeVal = 1.0f;
};
