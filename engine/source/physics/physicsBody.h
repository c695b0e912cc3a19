// PhysicsBodyData and PhysicsBody: the datablock and the base of the shape objects moved by the physics
// layer (rigid bodies, soft bodies, rag dolls). The base keeps the strongest contact of a server tick and
// tells script of it once, as the datablock's "onContact".
#pragma once

#include "V3D/shapeBase.h"
#include "physics/physShapeOwner.h"

class NetConnection;

class PhysicsBodyData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   PhysicsBodyData() = default;

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(PhysicsBodyData);

   /// Contacts with a slower relative speed (units per second) are not reported.
   F32 minContactSpeed = 10.0f;
};

class PhysicsBody : public ShapeBase, public PhysShapeOwner
{
   typedef ShapeBase Parent;

public:
   PhysicsBody() = default;

   /// Takes only a PhysicsBodyData; the datablock's "onNewDataBlock" follows.
   bool onNewDataBlock(GameBaseData* dataBlock) override;

   /// Contacts from the physics world: ghosts ignore them; of one tick's contacts fast enough, the one
   /// most head-on is kept (the first of equals).
   void onPhysicsContact(const Point3F& point, const Point3F& velocity, const Point3F& normal) override;
   SceneObject* getOwnerObject() override { return this; }
   /// Calls "onContact" with the kept contact, if any, and forgets it.
   virtual void dispatchContact();
   /// Pushes are not taken by physics objects.
   virtual void addForce(const Point3F& force);

   /// Enabling also gives the body a tiny push, which wakes it.
   void setEnabled(bool enabled) override;

   void processTick(const Move* move) override;
   void interpolateTick(F32 delta) override;

   bool sharesServerPhysics() const { return mSharesServerPhysics; }
   /// Whether the client at the other end of the connection shows this process's server physics: it has
   /// no world of its own and lives in this process.
   static bool clientSharesPhysics(NetConnection* connection);

   PhysicsBodyData* getPhysicsBodyData() const { return static_cast<PhysicsBodyData*>(mDataBlock); }

   DECLARE_CONOBJECT(PhysicsBody);

protected:
   bool mContactPending = false;
   Point3F mContactPoint = Point3F(0.0f, 0.0f, 0.0f);
   F32 mContactSpeed = 0.0f;
   F32 mContactFactor = 0.0f;
   /// A client object that shows the server object's physics shapes.
   bool mSharesServerPhysics = false;
};
