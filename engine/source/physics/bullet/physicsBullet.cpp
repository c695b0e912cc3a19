// The Bullet world: its construction, its tick, its shapes and joints, and the contact callback.
#include "physics/bullet/physicsBullet.h"

#include "console/console.h"
#include "physics/bullet/bulletAxes.h"
#include "physics/bullet/physJointBullet.h"
#include "physics/bullet/physShapeBullet.h"
#include "physics/bullet/physShapeSoftBullet.h"
#include "physics/physShapeDummy.h"
#include "physics/physShapeOwner.h"
#include "physics/physShapeSoftDummy.h"

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

namespace
{
   /// Friction of triangle meshes: the last $QEL::Physics::Bullet::friction a new world read.
   F32 sMeshFriction = PhysicsBullet::DefaultMeshFriction;

   constexpr F32 WorldExtent = 10000.0f;
   constexpr int SdfHashSize = 2383;
   constexpr int ContactPoolSize = 256;
   constexpr int SdfLifetime = 256;

   PhysShapeOwner* ownerOf(const btCollisionObjectWrapper* wrapper)
   {
      const PhysShape* shape = static_cast<const PhysShape*>(wrapper->getCollisionObject()->getUserPointer());
      return shape ? shape->getDesc().owner : nullptr;
   }

   /// Tells each owner of a new contact point its own velocity relative to the other body and the normal
   /// towards the other body. Points that replace a kept one, and touches at 1 unit a second or slower,
   /// are not reported.
   bool bulletContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* object0, int, int,
                           const btCollisionObjectWrapper* object1, int, int)
   {
      if (point.getLifeTime() != 0)
         return false;
      const btVector3 velocity = object0->getCollisionObject()->getInterpolationLinearVelocity() -
                                 object1->getCollisionObject()->getInterpolationLinearVelocity();
      if (velocity.length2() <= 1.0f)
         return false;
      if (PhysShapeOwner* owner = ownerOf(object0))
         owner->onPhysicsContact(BulletAxes::toEngine(point.getPositionWorldOnA()), BulletAxes::toEngine(velocity),
                                 BulletAxes::toEngine(-point.m_normalWorldOnB));
      if (PhysShapeOwner* owner = ownerOf(object1))
         owner->onPhysicsContact(BulletAxes::toEngine(point.getPositionWorldOnB()), BulletAxes::toEngine(-velocity),
                                 BulletAxes::toEngine(point.m_normalWorldOnB));
      return false;
   }
}

PhysicsBullet* PhysicsBullet::create()
{
   sMeshFriction = Con::getFloatVariable("$QEL::Physics::Bullet::friction", sMeshFriction);
   return new PhysicsBullet(sMeshFriction);
}

void PhysicsBullet::resetMeshFriction()
{
   sMeshFriction = DefaultMeshFriction;
}

PhysicsBullet::PhysicsBullet(F32 meshFriction) : mMeshFriction(meshFriction)
{
   // Bullet's default pools hold 4,096 contact manifolds and 4,096 collision algorithms, allocated and
   // cleared when the world is made: most of an empty run's start-up. The dispatcher takes further ones
   // from the heap once a pool is used up, so smaller pools change no result, only where they live.
   btDefaultCollisionConstructionInfo pools;
   pools.m_defaultMaxPersistentManifoldPoolSize = ContactPoolSize;
   pools.m_defaultMaxCollisionAlgorithmPoolSize = ContactPoolSize;
   mConfiguration = new btSoftBodyRigidBodyCollisionConfiguration(pools);
   mDispatcher = new btCollisionDispatcher(mConfiguration);
   mBroadphase = new btAxisSweep3(btVector3(-WorldExtent, -WorldExtent, -WorldExtent),
                                  btVector3(WorldExtent, WorldExtent, WorldExtent), MaxBodies);
   mSolver = new btSequentialImpulseConstraintSolver;
   mSoftBodyWorldInfo.m_broadphase = mBroadphase;
   mSoftBodyWorldInfo.m_dispatcher = mDispatcher;
   mWorld = new btSoftRigidDynamicsWorld(mDispatcher, mBroadphase, mSolver, mConfiguration);
   const btVector3 gravity(0.0f, -Physics::getGravity(), 0.0f);
   mWorld->setGravity(gravity);
   mSoftBodyWorldInfo.m_gravity = gravity;
   mSoftBodyWorldInfo.m_sparsesdf.Initialize(SdfHashSize);
   mDrawer.setDebugMode(PhysicDrawer::DefaultMode);
   mDrawer.setColor(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   gContactAddedCallback = bulletContactAdded;
}

PhysicsBullet::~PhysicsBullet()
{
   AssertFatal(mBodyCount == 0, "PhysicsBullet: a world is destroyed while shapes are still in it");
   delete mWorld;
   delete mSolver;
   delete mBroadphase;
   delete mDispatcher;
   delete mConfiguration;
   mSoftBodyWorldInfo.m_sparsesdf.Reset();
}

void PhysicsBullet::simulate()
{
   mWorld->stepSimulation(TickSeconds, MaxSubSteps, SubStepSeconds);
   // Without distance cells the collection would only walk the field's 2,383 empty hash buckets, once a
   // tick (and a long catch-up runs many ticks in one frame): advance its clock the way the collection does.
   btSparseSdf<3>& field = mSoftBodyWorldInfo.m_sparsesdf;
   if (field.ncells > 0)
      field.GarbageCollect(SdfLifetime);
   else
   {
      field.nqueries = 1;
      field.nprobes = 1;
      ++field.puid;
   }
}

bool PhysicsBullet::reserveBody()
{
   // Bullet checks its broadphase's free handles only by an assertion that release builds leave out, so a
   // body past the last handle would be written beyond the broadphase's arrays.
   if (mBodyCount >= MaxBodies)
   {
      Con::errorf("PhysicsBullet: the world already holds %u bodies, its most; this one is not simulated",
                  MaxBodies);
      return false;
   }
   ++mBodyCount;
   return true;
}

void PhysicsBullet::releaseBody()
{
   AssertFatal(mBodyCount > 0, "PhysicsBullet::releaseBody - no body to release");
   --mBodyCount;
}

StrongRefPtr<PhysShape> PhysicsBullet::createMeshShape(const F32* vertices, U32 vertexCount, U32 vertexStride,
                                                       const S32* indices, U32 indexCount, U32 indexStride)
{
   BulletMeshData mesh =
      BulletMeshData::convert(vertices, vertexCount, vertexStride, indices, indexCount, indexStride);
   PhysShapeDesc desc;
   desc.type = PhysShapeDesc::Mesh;
   // Bullet's tree builder writes through a null node array for a mesh without triangles.
   if (!mesh.triangleCount())
   {
      Con::errorf("PhysShapeBullet: a triangle mesh without triangles makes no body");
      return new PhysShapeDummy(desc);
   }
   if (!reserveBody())
      return new PhysShapeDummy(desc);
   return new PhysShapeBullet(this, std::move(mesh));
}

StrongRefPtr<PhysShape> PhysicsBullet::createShape(const PhysShapeDesc& desc)
{
   // A type without a collision shape would leave Bullet a body it dereferences when the body is added.
   if (desc.type < PhysShapeDesc::Box || desc.type > PhysShapeDesc::Cylinder)
   {
      Con::errorf("PhysShapeBullet::PhysShapeBullet(): Wrong phys type %d", desc.type);
      return new PhysShapeDummy(desc);
   }
   if (!reserveBody())
      return new PhysShapeDummy(desc);
   return new PhysShapeBullet(this, desc);
}

StrongRefPtr<PhysShapeSoft> PhysicsBullet::createSoftShape(PhysShapeSoftDesc desc)
{
   if (!PhysShapeSoftBullet::canBuild(desc))
      return new PhysShapeSoftDummy(std::move(desc));
   if (!reserveBody())
      return new PhysShapeSoftDummy(std::move(desc));
   return new PhysShapeSoftBullet(this, std::move(desc));
}

StrongRefPtr<PhysJoint> PhysicsBullet::createJoint(const PhysJointDesc& desc)
{
   return new PhysJointBullet(this, desc);
}

void PhysicsBullet::drawWorld()
{
   mWorld->setDebugDrawer(&mDrawer);
   mWorld->debugDrawWorld();
   mWorld->setDebugDrawer(nullptr);
}
