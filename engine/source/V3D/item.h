// Item: a shape that lies in the world to be picked up, thrown, dropped or placed (ammunition, health
// packs, weapons on the ground). It moves as a point mass with its own bounce, stick and rest rules, run in
// server ticks and predicted on clients, spins for show, and ignores for a while the object that dropped it.
#pragma once

#include "V3D/itemData.h"
#include "sceneGraph/collision/boxConvex.h"
#include "sim/processList.h"

class Item : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   /// The item's groups of the ghost update, above the shape base's (two of them share its recoil and
   /// time-scale bits, which then go out as well).
   enum ItemMasks : U32
   {
      NoWarpMask = 1u << 7,            ///< the position is a jump, not a correction to walk to
      CollisionObjectMask = 1u << 28,
      ItemPositionMask = 1u << 29,
      ItemRotationMask = 1u << 30,
   };

   /// Ticks the item ignores the object given to setCollisionTimeout.
   static constexpr S32 CollisionTimeoutTicks = 15;
   /// The simulation step of a tick, seconds.
   static constexpr F32 TickSec = F32(ProcessList::TickMs) / 1000.0f;
   /// Item gravity along z, units/s².
   static constexpr F32 Gravity = -20.0f;
   /// What moving items collide with: terrain, interiors, static shapes, players, vehicles, static shape
   /// instances and turrets.
   static constexpr U32 CollisionMask = 0x2102C00Cu;
   /// The surfaces a sticky item sticks to: static, terrain and interior objects.
   static constexpr U32 StickyMask = 0xDu;
   /// A resting item that is not sticky is simulated again after this many ticks.
   static constexpr S32 WakeTicks = 65;
   /// Below this speed after a contact with only static things the item comes to rest.
   static constexpr F32 RestSpeed = 0.15f;
   /// The working query box's minimum x while there is none.
   static constexpr F32 NoQueryBox = -1e9f;

   /// What a client draws between ticks and the correction it walks towards.
   struct Delta
   {
      Point3F pos = Point3F(0.0f, 0.0f, 0.0f);
      Point3F posVec = Point3F(0.0f, 0.0f, 0.0f); ///< from the tick's position back to the previous one
      F32 dt = 1.0f;                               ///< the last interpolation point
      S32 warpTicks = 0;
      Point3F warpOffset = Point3F(0.0f, 0.0f, 0.0f); ///< per warp tick
   };

   Item();

   bool onAdd() override;
   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   /// Takes only an ItemData.
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   ItemData* getItemData() const { return static_cast<ItemData*>(mDataBlock); }

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// Keeps only the yaw of the matrix (no rotation at all for a rotating item) and its position, and wakes
   /// the item unless it is static.
   void setTransform(const MatrixF& mat) override;

   /// The object box at the item's position, unrotated and scaled; always true.
   bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
   /// One box convex of the object box in the query's working list.
   void buildConvex(const Box3F& box, Convex* convex) override;

   Point3F getVelocity() const override { return mVelocity; }
   /// Stores the velocity, wakes the item and sends the position.
   void setVelocity(const Point3F& velocity) override;
   /// The velocity becomes impulse / mass; the old velocity is replaced, not added to.
   void applyImpulse(const Point3F& position, const Point3F& impulse) override;

   /// Ignores collisions with the object for CollisionTimeoutTicks ticks (null forgets the one there is).
   void setCollisionTimeout(ShapeBase* object);
   ShapeBase* getCollisionObject() const { return mCollisionObject; }
   S32 getCollisionTimeoutTicks() const { return mCollisionTimeout; }

   /// A destroyed item draws nothing.
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   /// The motion (itemPhysics.cpp): the warp on clients, the wake of resting items, the sweep.
   void processTick(const Move* move) override;
   void interpolateTick(F32 delta) override;
   /// Turns the drawn item: one turn in 6 s about z, and a tumble about x with rotate2 alone.
   void advanceTime(F32 dt) override;

   bool isStatic() const { return mStatic; }
   bool isRotating() const { return mRotate || mRotate2; }
   bool isAtRest() const { return mAtRest; }
   S32 getAtRestCounter() const { return mAtRestCounter; }
   bool isInLiquid() const { return mInLiquid; }
   const Point3F& getStickyCollisionPos() const { return mStickyCollisionPos; }
   const Point3F& getStickyCollisionNormal() const { return mStickyCollisionNormal; }
   const Delta& getDelta() const { return mDelta; }
   const Box3F& getWorkingQueryBox() const { return mWorkingQueryBox; }
   U32 getLightStartTime() const { return mLightStart; }

   /// "Item::minWarpTicks" and "Item::maxWarpTicks": a correction longer than the first walks there over
   /// at most the second (taken as at least 1) ticks.
   static F32 smMinWarpTicks;
   static S32 smMaxWarpTicks;
   static void consoleInit();
   static void initPersistFields();
   DECLARE_CONOBJECT(Item);

protected:
   bool mCollideable = false; ///< stored and sent only
   bool mStatic = false;
   bool mRotate = false;
   bool mRotate2 = false;

   Point3F mVelocity = Point3F(0.0f, 0.0f, 0.0f);
   bool mAtRest = true;
   S32 mAtRestCounter = 0;
   bool mInLiquid = false;
   ShapeBase* mCollisionObject = nullptr; ///< delete-notified
   S32 mCollisionTimeout = 0;             ///< ticks
   Point3F mStickyCollisionPos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mStickyCollisionNormal = Point3F(0.0f, 0.0f, 0.0f);
   Delta mDelta;
   OrthoBoxConvex mConvex;
   Box3F mWorkingQueryBox;
   U32 mLightStart = 0;

private:
   void resetWorkingQueryBox();
   /// Moves the item to the position, its rotation kept, without the setter's marks and wake.
   void placeAt(const Point3F& position);
   /// Reads the position group of the update: a jump, or a correction the client walks or draws towards.
   void readPosition(BitStream* stream, bool* finite);

   // --- the motion (itemPhysics.cpp)
   void updateVelocity(F32 dt);
   void updateWorkingCollisionSet(U32 mask, F32 dt);
   void updatePos(U32 mask, F32 dt);
   /// Reflects the velocity off the normal with the datablock's friction and elasticity; true when the
   /// object hit is not static.
   bool bounce(const Point3F& normal, SceneObject* hit);
   /// The item stops where it struck a sticky surface.
   void stick(const Point3F& position, const Point3F& normal);
};
