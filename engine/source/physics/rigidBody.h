// RigidBodyData and RigidBody: a shape object moved by one rigid physics body (a crate, a barrel). The
// server simulates it and streams the body's state; a client in another process simulates its copy and is
// corrected by the stream; a client in the server's process shows the server's very body.
#pragma once

#include "core/util/refBase.h"
#include "math/mQuat.h"
#include "physics/physicsBody.h"

class PhysShape;

class RigidBodyData : public PhysicsBodyData
{
   typedef PhysicsBodyData Parent;

public:
   RigidBodyData() = default;

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(RigidBodyData);

   /// A $ShapeType:: value: box, sphere, capsule or cylinder.
   S8 shapeType = 0;
   /// The body's rotation from the object, Euler angles in degrees, and its translation.
   Point3F rotAngles = Point3F(0.0f, 0.0f, 0.0f);
   Point3F offset = Point3F(0.0f, 0.0f, 0.0f);
   /// Each client runs the object's physics by itself: no state is streamed.
   bool onlyOnClient = false;
};

class RigidBody : public PhysicsBody
{
   typedef PhysicsBody Parent;

public:
   /// The update bit of the body's state.
   static constexpr U32 PhysicsStateMask = 1u << 27;
   /// The first update of a ghost.
   static constexpr U32 FirstUpdateMask = 1u << 1;

   /// What was last read from the body.
   struct BodyState
   {
      Point3F position = Point3F(0.0f, 0.0f, 0.0f);
      QuatF rotation = QuatF(0.0f, 0.0f, 0.0f, 0.0f);
      Point3F force = Point3F(0.0f, 0.0f, 0.0f);
      Point3F moment = Point3F(0.0f, 0.0f, 0.0f);
      Point3F linVelocity = Point3F(0.0f, 0.0f, 0.0f);
      Point3F angVelocity = Point3F(0.0f, 0.0f, 0.0f);
   };

   RigidBody();
   ~RigidBody() override;

   bool onNewDataBlock(GameBaseData* dataBlock) override;
   bool onAdd() override;
   void onRemove() override;

   /// Makes the body in this side's world, sized from the object box and scale; no world, no body.
   virtual void createPhysShape();

   void setEnabled(bool enabled) override;
   /// Pushes the body at a world point; a ghost that shows the server's body cannot push it.
   void applyImpulse(const Point3F& position, const Point3F& impulse) override;
   /// Puts the body at rest at the position; same rule as applyImpulse.
   void setPhysPosition(const Point3F& position);

   void processTick(const Move* move) override;
   void interpolateTick(F32 delta) override;

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   /// The controlling client gets the body's position, rotation and velocities, which it does not apply.
   void writePacketData(GameConnection* connection, BitStream* stream) override;
   void readPacketData(GameConnection* connection, BitStream* stream) override;

   PhysShape* getPhysShape() const { return mShape.getPointer(); }
   const BodyState& getBodyState() const { return mState; }
   const Point3F& getTickPosition() const { return mPosition; }
   const Point3F& getPositionDelta() const { return mPositionDelta; }
   F32 getRenderDelta() const { return mRenderDelta; }

   RigidBodyData* getRigidBodyData() const { return static_cast<RigidBodyData*>(mDataBlock); }

   /// The body's full extents in the object's axes for the description's transform, as createPhysShape
   /// sizes it: the sphere's from the scaled box's half-diagonal, the others' from the box turned by the
   /// transform and scaled.
   static Point3F bodySize(S32 shapeType, const Box3F& objectBox, const Point3F& scale, const MatrixF& bodyTransform);

   static void initPersistFields();
   DECLARE_CONOBJECT(RigidBody);

protected:
   /// Reads the body's state into mState.
   void readBodyState();
   /// Position, both rotations and the body state's placement from the matrix; no delta.
   void resetInterpolation(const MatrixF& mat);
   /// Whether this object may push or place its body.
   bool canMoveBody() const { return isServerObject() || !mSharesServerPhysics; }

   StrongRefPtr<PhysShape> mShape;
   F32 mRenderDelta = 0.0f;
   Point3F mPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mPositionDelta = Point3F(0.0f, 0.0f, 0.0f);
   QuatF mPrevRotation = QuatF(0.0f, 0.0f, 0.0f, 1.0f);
   QuatF mRotation = QuatF(0.0f, 0.0f, 0.0f, 1.0f);
   BodyState mState;
};
