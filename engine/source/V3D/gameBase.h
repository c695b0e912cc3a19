// GameBase and GameBaseData: the base of every simulated game object and of its datablock.
//
// A game object is a scene object that its process list ticks every 32 ms, that a shared datablock
// describes, that the server replicates to its clients and that a client's connection may drive with its
// moves. GameBase keeps the datablock (with its script callbacks, which run on the server only), the
// object's place in its process list and the object it is ticked after, the controlling connection with
// the hooks through which that connection reads and writes the state of what it controls, and the ghost
// priority. Its pointer console type, TypeGameBaseDataPtr, is the model of every datablock pointer field
// of the game.
#pragma once

#include "console/consoleTypes.h"
#include "console/objects/simDatablock.h"
#include "sceneGraph/sceneObject.h"
#include "sim/processList.h"

class GameConnection;
struct Move;

class GameBaseData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   GameBaseData() = default;

   bool onAdd() override;
   /// The category stays on the server: nothing is written.
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorStr) override;

   /// Read from the network and not preloaded since.
   bool isReceived() const { return mReceived; }

   static void initPersistFields();
   DECLARE_CONOBJECT(GameBaseData);

   /// The editor's category of the datablock.
   const char* category = "";

private:
   bool mReceived = false;
};

DefineConsoleType(TypeGameBaseDataPtr, GameBaseData*)

/// What the container's liquid and zone query learns for a moving object: the caller fills the box and
/// the mass and starts the gravity scale at 1; every water body and physical zone the box meets adds to it.
struct LiquidZoneQuery
{
   Box3F box = Box3F(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
   F32 mass = 0.0f;
   F32 waterCoverage = 0.0f;
   F32 waterHeight = 0.0f;
   F32 waterDensity = 0.0f;
   F32 waterViscosity = 0.0f;
   String liquidType;
   F32 gravityScale = 1.0f;
   Point3F appliedForce = Point3F(0.0f, 0.0f, 0.0f);
   SceneObject* waterObject = nullptr;
};

class GameBase : public SceneObject, public ProcessObject
{
   typedef SceneObject Parent;

public:
   /// The state groups of a ghost update that GameBase owns; subclasses use the bits above.
   enum GameBaseMasks : U32
   {
      InitialUpdateMask = 1u << 1, ///< part of a ghost's first update only
      DataBlockMask = 1u << 2,
      ExtendedInfoMask = 1u << 3,  ///< fields were edited; subclasses send what changed
      ControlMask = 1u << 4,
      NextFreeMask = 1u << 5,
   };

   /// Net flags subclasses set before the object is added: where it goes in its process list.
   enum GameBaseNetFlags : U32
   {
      NetOrdered = 1u << 16, ///< ticks in the order of its order guid
      TickLast = 1u << 19,   ///< ticks after every other object
   };

   /// The order guid of objects that tick last.
   static constexpr U32 TickLastOrderGUID = 0xFFFFFFFFu;

   GameBase();
   ~GameBase() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;

   // --- datablock
   GameBaseData* getDataBlock() const { return mDataBlock; }
   /// Before the server object is registered the datablock is only stored; afterwards a different one
   /// takes effect through onNewDataBlock. False when it is refused.
   bool setDataBlock(GameBaseData* dataBlock);
   /// Takes the datablock and marks it for sending; false for none.
   virtual bool onNewDataBlock(GameBaseData* dataBlock);

   /// The datablock's script callbacks: server objects with a datablock only.
   void scriptOnAdd();
   void scriptOnNewDataBlock();
   void scriptOnRemove();

   // --- ticking
   /// Objects other than others' control objects tick with a null move.
   virtual void processTick(const Move* move);
   /// Between ticks: delta is the part of a tick still to come, 1 right after a tick, towards 0.
   virtual void interpolateTick(F32 delta);
   /// Once a frame on the client, with the frame's seconds.
   virtual void advanceTime(F32 dt);
   /// Lets the control object edit a move before it is quantised.
   virtual void preprocessMove(Move* move);
   virtual void notifyPotentialEnter(GameBase* object);

   /// False keeps processTick and interpolateTick from being called.
   bool isTicking() const { return mProcessTick; }
   void setProcessTick(bool on) { mProcessTick = on; }

   /// Ticks this object after `object` (none clears it); two objects never wait for each other.
   void processAfter(GameBase* object);
   void clearProcessAfter();
   GameBase* getProcessAfter() const { return mAfterObject; }
   ProcessObject* getAfterObject() override { return mAfterObject.getObject(); }

   // --- the controlling connection
   GameConnection* getControllingClient() const { return mControllingClient; }
   /// On a client object, script hears "setControl" with "0" for the old connection and "1" for the new.
   virtual void setControllingClient(GameConnection* connection);
   /// Client objects: the id of the server's controlling connection, as last received.
   U32 getControllingClientId() const { return mControllingClientId; }

   /// The state the controlling connection carries in its packets; nothing in the base.
   virtual void writePacketData(GameConnection* connection, BitStream* stream);
   virtual void readPacketData(GameConnection* connection, BitStream* stream);
   /// The CRC of what writePacketData writes; moves carry its low 16 bits.
   virtual U32 getPacketDataChecksum(GameConnection* connection);

   virtual GameBase* getControllingObject() { return nullptr; }
   virtual GameBase* getControlObject() { return nullptr; }
   virtual void setControlObject(GameBase* object) { VARNOK_UNUSED(object); }

   // --- the view through the object
   virtual F32 getDefaultCameraFov() { return 90.0f; }
   virtual F32 getCameraFov() { return 90.0f; }
   virtual void setCameraFov(F32 fov) { VARNOK_UNUSED(fov); }
   virtual bool isValidCameraFov(F32 fov)
   {
      VARNOK_UNUSED(fov);
      return true;
   }
   virtual bool usesEyePoint() const { return false; }
   virtual bool isFirstPersonOnly() const { return false; }
   virtual F32 getDamageFlash() const { return 1.0f; }
   virtual F32 getWhiteOut() const { return 1.0f; }
   virtual void getCameraTransform(F32* pos, MatrixF* mat);
   virtual SceneObject* getCurrentWaterObject() { return mCurrentWaterObject; }

   // --- networking
   F32 getUpdatePriority(CameraScopeQuery* focusObject, U32 updateMask, S32 updateSkips) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// The container callback of the liquid and zone query (key: a LiquidZoneQuery): each water body adds
   /// its flow and, covering at least as much as any before, becomes the object's water; each active
   /// physical zone scales the gravity and adds its force.
   static void queryLiquidAndZones(SceneObject* found, void* key);

   const char* getNameTag() const { return mNameTag; }

   static void initPersistFields();
   DECLARE_CONOBJECT(GameBase);

protected:
   GameBaseData* mDataBlock = nullptr;
   const char* mNameTag = "";
   GameConnection* mControllingClient = nullptr;
   U32 mControllingClientId = 0;
   SimObjectPtr<GameBase> mAfterObject;
   bool mProcessTick = true;
   SceneObject* mCurrentWaterObject = nullptr;

private:
   ProcessList& getOwningProcessList() const;
   static bool setDataBlockProperty(ConsoleObject* object, const char* data);
};
