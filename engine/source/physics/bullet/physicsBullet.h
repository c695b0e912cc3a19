// PhysicsBullet: the back end that simulates through Bullet: a soft-and-rigid world with a sweep-and-prune
// broadphase and a sequential-impulse solver, stepped 32 ms a tick in fixed sub-steps of 1/60 s. It also
// reports new contacts of dynamic bodies to their owners, through Bullet's process-wide callback.
#pragma once

#include "physics/bullet/physicDrawer.h"
#include "physics/physics.h"

#include <BulletSoftBody/btSoftBody.h>

class btAxisSweep3;
class btCollisionDispatcher;
class btSequentialImpulseConstraintSolver;
class btSoftBodyRigidBodyCollisionConfiguration;
class btSoftRigidDynamicsWorld;

class PhysicsBullet : public Physics
{
public:
   /// The broadphase's handles: the most bodies (rigid, mesh and soft) one world holds.
   static constexpr U32 MaxBodies = 1024;
   static constexpr F32 TickSeconds = 0.032f;
   static constexpr S32 MaxSubSteps = 10;
   static constexpr F32 SubStepSeconds = 1.0f / 60.0f;
   /// Contact manifolds and pair algorithms the world keeps ready in its pools. Bullet's default of 4,096
   /// each costs some 4.5 MB a world, paid by every process that ticks; pairs past the pools come from the
   /// heap, with the same results.
   static constexpr S32 PooledPairs = 256;

   static constexpr F32 DefaultMeshFriction = 1.5f;

   /// A new world; reads $QEL::Physics::Bullet::friction for the world's triangle meshes first (an empty
   /// setting keeps the friction the last world read).
   static PhysicsBullet* create();
   /// Puts the mesh friction back to its default, as at the start of the process.
   static void resetMeshFriction();
   ~PhysicsBullet() override;

   void simulate() override;
   StrongRefPtr<PhysShape> createMeshShape(const F32* vertices, U32 vertexCount, U32 vertexStride,
                                           const S32* indices, U32 indexCount, U32 indexStride) override;
   StrongRefPtr<PhysShape> createShape(const PhysShapeDesc& desc) override;
   StrongRefPtr<PhysShapeSoft> createSoftShape(PhysShapeSoftDesc desc) override;
   StrongRefPtr<PhysJoint> createJoint(const PhysJointDesc& desc) override;
   void setDebugColor(const ColorF& color) override { mDrawer.setColor(color); }
   void drawWorld() override;

   btSoftRigidDynamicsWorld* getWorld() const { return mWorld; }
   btSoftBodyWorldInfo& getSoftBodyWorldInfo() { return mSoftBodyWorldInfo; }
   const PhysicDrawer& getDrawer() const { return mDrawer; }
   /// Friction of this world's triangle meshes.
   F32 getMeshFriction() const { return mMeshFriction; }

   /// Takes one of the world's body places; false, with a console error, when all are taken.
   bool reserveBody();
   /// Gives a place back when a body leaves the world.
   void releaseBody();
   U32 getBodyCount() const { return mBodyCount; }

private:
   explicit PhysicsBullet(F32 meshFriction);

   btSoftBodyRigidBodyCollisionConfiguration* mConfiguration = nullptr;
   btCollisionDispatcher* mDispatcher = nullptr;
   btAxisSweep3* mBroadphase = nullptr;
   btSequentialImpulseConstraintSolver* mSolver = nullptr;
   btSoftBodyWorldInfo mSoftBodyWorldInfo;
   btSoftRigidDynamicsWorld* mWorld = nullptr;
   PhysicDrawer mDrawer;
   F32 mMeshFriction;
   U32 mBodyCount = 0;
};
