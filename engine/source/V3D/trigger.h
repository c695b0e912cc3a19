// Trigger and TriggerData: an invisible convex volume that keeps the game objects inside it and tells
// script when one enters, while objects stay (at the datablock's tick period) and when one leaves.
// Moving objects offer themselves to the triggers they meet; the trigger's own tick re-tests the objects
// already inside. A trigger with owners hands every offer on to them instead.
#pragma once

#include "V3D/gameBase.h"
#include "V3D/triggerPolyhedron.h"
#include "core/util/tVector.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/collision/earlyOutPolyList.h"

class ObjectRenderInst;

class TriggerData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(TriggerData);

   S32 tickPeriodMS = 100;
   bool isClientSide = false;
};

class Trigger : public GameBase
{
   typedef GameBase Parent;

public:
   enum TriggerMasks : U32
   {
      TransformMask = GameBase::NextFreeMask << 0,
      PolyMask = GameBase::NextFreeMask << 1,
      EnterCmdMask = GameBase::NextFreeMask << 2,
      LeaveCmdMask = GameBase::NextFreeMask << 3,
      TickCmdMask = GameBase::NextFreeMask << 4,
   };

   /// The longest command text the network carries.
   static constexpr U32 MaxCommandLength = 1023;

   Trigger();
   ~Trigger() override;

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   void inspectPostApply() override;
   void onDeleteNotify(SimObject* object) override;

   void setTransform(const MatrixF& mat) override;
   void buildConvex(const Box3F& box, Convex* convex) override;
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   void processTick(const Move* move) override;
   void notifyPotentialEnter(GameBase* object) override;

   /// Takes the polyhedron as the volume: object box, world box and clip planes follow it.
   void applyPolyhedron(const Polyhedron& poly);
   /// Whether some collision polygon of the object lies inside every plane of the volume.
   bool containsObject(SceneObject* object);

   const Polyhedron& getPolyhedron() const { return mPolyhedron; }
   TriggerData* getTriggerData() const;
   U32 getNumObjects() const { return mObjects.size(); }
   GameBase* getObject(U32 index) const { return mObjects[index]; }
   const Vector<GameBase*>& getOwners() const { return mOwners; }
   void addOwner(GameBase* owner);
   void removeOwner(GameBase* owner);
   const String& getEnterCommand() const { return mEnterCommand; }
   const String& getLeaveCommand() const { return mLeaveCommand; }
   const String& getTickCommand() const { return mTickCommand; }
   /// The draw of the volume; only when every trigger is drawn or this one is selected.
   void renderObject(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);

   /// Draw every trigger, not only the selected ones ($Trigger::renderTriggers).
   static bool smRenderTriggers;
   /// Whether a client-side trigger runs the command texts its server sent over a connection to another
   /// process ($pref::Trigger::runServerCommands, off: any server could run any script on its clients).
   static bool smRunServerCommands;

   static void initPersistFields();
   static void consoleInit();
   DECLARE_CONOBJECT(Trigger);

private:
   /// Whether this side of the trigger takes offers and ticks.
   bool worksOnThisSide() const;
   /// Whether this side may evaluate the command texts.
   bool mayRunCommands() const;
   /// "%obj = <id>;" and the command, evaluated; nothing for an empty command.
   void runObjectCommand(const String& command, SimObject* object);
   void updateClipTransform();

   static bool setEnterCmd(ConsoleObject* object, const char* data);
   static bool setLeaveCmd(ConsoleObject* object, const char* data);
   static bool setTickCmd(ConsoleObject* object, const char* data);

   Polyhedron mPolyhedron;
   String mEnterCommand;
   String mLeaveCommand;
   String mTickCommand;
   Vector<GameBase*> mObjects;
   Vector<GameBase*> mOwners;
   U32 mLastThink = 0;
   U32 mCurrTick = 0;
   EarlyOutPolyList mClippedList;
   Convex mConvexList;
   /// Whether the last update came over a connection within this process.
   bool mFromLocalConnection = false;
   /// Set while an offer is being handed to the owners.
   bool mPassingOffer = false;
};
