// Rigid bodies and static triangle meshes in the Bullet world.
#include "physics/bullet/physShapeBullet.h"

#include "physics/bullet/bulletActivation.h"
#include "physics/bullet/bulletAxes.h"
#include "physics/bullet/physicsBullet.h"
#include "sceneGraph/rayInfo.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <cstring>

using BulletAxes::toBullet;
using BulletAxes::toEngine;

namespace
{
   // Holds what differs between primitive types; friction is the same for them and is passed
   // separately.
   struct Material
   {
      F32 restitution;
      F32 linearDamping;
      F32 angularDamping;
   };

   /// Boxes slide without damping; the round shapes bounce a little and lose speed.
   Material materialOf(S32 type)
   {
      if (type == PhysShapeDesc::Box)
         return {0.0f, 0.0f, 0.0f};
      return {0.2f, 0.3f, 0.3f};
   }

   /// The collision shape of a primitive type, its sizes in Bullet axes.
   btCollisionShape* primitiveShape(const PhysShapeDesc& desc)
   {
      const Point3F& size = desc.size;
      switch (desc.type)
      {
      case PhysShapeDesc::Box:
         // Bullet wants half extents: an engine size of (2, 4, 6) becomes (1, 3, 2).
         return new btBoxShape(btVector3(size.x / 2.0f, size.z / 2.0f, size.y / 2.0f));
      case PhysShapeDesc::Sphere:
         return new btSphereShape(size.x / 2.0f);
      case PhysShapeDesc::Capsule:
         // Bullet's height is the distance between the cap centres, not the whole length. A size
         // of x = 1 and z = 3 gives radius 0.5 and height 2, which is 3 from end to end along the
         // engine's Z axis.
         return new btCapsuleShape(size.x / 2.0f, size.z - size.x);
      case PhysShapeDesc::Cylinder:
         return new btCylinderShape(btVector3(size.x / 2.0f, size.z / 2.0f, size.y / 2.0f));
      default:
         return nullptr;
      }
   }
}

// Strides are in bytes: vertexStride from vertex to vertex, indexStride from triangle to triangle,
// not from index to index. Indices left over after the last full triple are ignored, so 10 indices
// give 3 triangles.
BulletMeshData BulletMeshData::convert(const F32* vertices, U32 vertexCount, U32 vertexStride,
                                       const S32* indices, U32 indexCount, U32 indexStride)
{
   BulletMeshData mesh;
   const U8* vertexBytes = reinterpret_cast<const U8*>(vertices);
   mesh.vertices.reserve(size_t(vertexCount) * 3);
   for (U32 i = 0; i < vertexCount; ++i)
   {
      F32 v[3];
      // Copying bytes lets the caller's strides leave the floats unaligned.
      std::memcpy(v, vertexBytes + size_t(i) * vertexStride, sizeof(v));
      mesh.vertices.insert(mesh.vertices.end(), {v[0], v[2], v[1]});
   }
   const U8* indexBytes = reinterpret_cast<const U8*>(indices);
   for (U32 t = 0; t < indexCount / 3; ++t)
   {
      S32 triangle[3];
      std::memcpy(triangle, indexBytes + size_t(t) * indexStride, sizeof(triangle));
      bool inside = true;
      // With 4 vertices the valid indices are 0 to 3. One bad index drops the whole triangle, so
      // triangleCount() can be less than indexCount / 3, even zero.
      for (S32 index : triangle)
         inside = inside && index >= 0 && U32(index) < vertexCount;
      if (inside)
         mesh.indices.insert(mesh.indices.end(), triangle, triangle + 3);
   }
   return mesh;
}

PhysShapeBullet::PhysShapeBullet(PhysicsBullet* world, const PhysShapeDesc& desc) : PhysShape(desc), mPhysics(world)
{
   mShape = primitiveShape(mDesc);
   const Material material = materialOf(mDesc.type);
   addBody(mDesc.mass, PrimitiveFriction, material.restitution, material.linearDamping, material.angularDamping);
}

// Bullet's array keeps pointers into mMesh rather than a copy, so the geometry is moved into the
// member first and its vectors must not be resized while the shape exists.
PhysShapeBullet::PhysShapeBullet(PhysicsBullet* world, BulletMeshData&& mesh)
   : PhysShape(PhysShapeDesc()), mPhysics(world), mMesh(std::move(mesh))
{
   mDesc.type = PhysShapeDesc::Mesh;
   mMeshArray = std::make_unique<btTriangleIndexVertexArray>(
      S32(mMesh.triangleCount()), mMesh.indices.data(), S32(3 * sizeof(S32)), S32(mMesh.vertices.size() / 3),
      mMesh.vertices.data(), S32(3 * sizeof(F32)));
   // The last argument builds the bounding volume tree at once, so the vertices and indices must
   // already be in place. Bullet supports this shape for static or kinematic bodies, hence the
   // zero mass below.
   mShape = new btBvhTriangleMeshShape(mMeshArray.get(), true, true);
   addBody(0.0f, mPhysics->getMeshFriction(), MeshRestitution, 0.0f, 0.0f);
}

void PhysShapeBullet::addBody(F32 mass, F32 friction, F32 restitution, F32 linearDamping, F32 angularDamping)
{
   btVector3 inertia(0.0f, 0.0f, 0.0f);
   // The comparison is strict: a mass equal to DynamicMass is still static. Static bodies get
   // exactly zero mass, which is how Bullet recognises them.
   const bool dynamic = mass > DynamicMass;
   if (dynamic)
   {
      mShape->calculateLocalInertia(mass, inertia);
      mDesc.dynamic = 1;
   }
   else
      mass = 0.0f;
   // Without a motion state the body starts at the identity transform, and its pose is read and
   // written directly on the body.
   btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, mShape, inertia);
   info.m_friction = friction;
   info.m_restitution = restitution;
   info.m_linearDamping = linearDamping;
   info.m_angularDamping = angularDamping;
   mBody = new btRigidBody(info);
   // Only bodies with this flag have their new contacts reported to the owners.
   if (dynamic)
      mBody->setCollisionFlags(mBody->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
   // The user pointer is a void pointer, so it must be cast back to PhysShape*, the exact type
   // stored here. Adding the body comes last because the world picks its collision filter from
   // whether it is static.
   mBody->setUserPointer(static_cast<PhysShape*>(this));
   mPhysics->getWorld()->addRigidBody(mBody);
}

// Tears down in order of dependence: the constraints and the world let go of the body before it is
// deleted, and the collision shape goes after the body that points to it. releaseBody() then gives
// back the place reserved for this shape.
PhysShapeBullet::~PhysShapeBullet()
{
   btSoftRigidDynamicsWorld* world = mPhysics->getWorld();
   // A joint may outlive one of its bodies: its constraint leaves the world with the body, so the world
   // never steps a constraint on a body that is gone (the joint then only deletes it).
   while (mBody->getNumConstraintRefs())
      world->removeConstraint(mBody->getConstraintRef(0));
   world->removeRigidBody(mBody);
   delete mBody;
   mMeshArray.reset();
   delete mShape;
   mPhysics->releaseBody();
}

Point3F PhysShapeBullet::getLinVelocity()
{
   return toEngine(mBody->getLinearVelocity());
}

void PhysShapeBullet::setLinVelocity(const Point3F& velocity)
{
   mBody->setLinearVelocity(toBullet(velocity));
}

Point3F PhysShapeBullet::getAngVelocity()
{
   return toEngine(mBody->getAngularVelocity());
}

void PhysShapeBullet::setAngVelocity(const Point3F& velocity)
{
   mBody->setAngularVelocity(toBullet(velocity));
}

// Replaces what has accumulated instead of adding to it, and clearForces() drops the pending
// torque too. Bullet does not wake a body when a force is applied, hence activate(); that call
// leaves a disabled body disabled.
void PhysShapeBullet::setForce(const Point3F& force)
{
   mBody->activate();
   mBody->clearForces();
   mBody->applyCentralForce(toBullet(force));
}

Point3F PhysShapeBullet::getForce()
{
   return toEngine(mBody->getTotalForce());
}

void PhysShapeBullet::applyMoment(const Point3F& moment)
{
   mBody->activate();
   mBody->applyTorque(toBullet(moment));
}

Point3F PhysShapeBullet::getMoment()
{
   return toEngine(mBody->getTotalTorque());
}

// The point is in world space, while Bullet expects an offset from the centre of mass. For a body
// at (1, 2, 3) and a point at (1, 2, 5), the offset is (0, 2, 0) in Bullet axes.
void PhysShapeBullet::applyForce(const Point3F& force, const Point3F& point)
{
   mBody->activate();
   mBody->applyForce(toBullet(force), toBullet(point) - mBody->getWorldTransform().getOrigin());
}

void PhysShapeBullet::applyCentralForce(const Point3F& force)
{
   mBody->activate();
   mBody->applyCentralForce(toBullet(force));
}

// Pending forces are cleared as well as velocities, or the next step would set the body moving
// again. The pose stays as it is.
void PhysShapeBullet::resetMotion()
{
   mBody->clearForces();
   mBody->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
   mBody->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
}

void PhysShapeBullet::setEnabled(bool enabled)
{
   BulletActivation::setEnabled(mBody, enabled);
}

bool PhysShapeBullet::isEnabled()
{
   return BulletActivation::isEnabled(mBody);
}

// A body that Bullet has only marked as wanting to sleep still counts as active.
bool PhysShapeBullet::isActive()
{
   return BulletActivation::isActive(mBody);
}

void PhysShapeBullet::setActive(bool active)
{
   BulletActivation::setActive(mBody, active);
}

// Tests this body alone, so other bodies in the world never block the ray.
bool PhysShapeBullet::castRayWorld(const Point3F& start, const Point3F& end, RayInfo* info)
{
   const btVector3 from = toBullet(start), to = toBullet(end);
   btCollisionWorld::ClosestRayResultCallback result(from, to);
   result.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
   result.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
   btTransform fromTransform(btMatrix3x3::getIdentity(), from), toTransform(btMatrix3x3::getIdentity(), to);
   btCollisionWorld::rayTestSingle(fromTransform, toTransform, mBody, mBody->getCollisionShape(),
                                   mBody->getWorldTransform(), result);
   if (!result.hasHit())
      return false;
   // The axis swap keeps proportions, so Bullet's hit fraction also holds between the engine's
   // start and end: 0.25 of the way from z = 10 to z = 0 is z = 7.5.
   fillHit(start, end, result.m_closestHitFraction, info);
   return true;
}

// Moves the body without waking it or changing its velocities.
void PhysShapeBullet::setTransformInternal(const MatrixF& transform)
{
   mBody->setWorldTransform(toBullet(transform));
}

MatrixF PhysShapeBullet::getTransformInternal()
{
   return toEngine(mBody->getWorldTransform());
}
