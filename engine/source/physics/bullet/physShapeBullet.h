// PhysShapeBullet: a shape simulated as a Bullet rigid body, with a box, sphere, capsule or cylinder
// collision shape, or a static triangle mesh that keeps its own copy of the geometry.
#pragma once

#include "physics/physShape.h"

#include <memory>
#include <vector>

class PhysicsBullet;
class btCollisionShape;
class btRigidBody;
class btTriangleIndexVertexArray;

/// A triangle mesh's geometry in Bullet axes, as a mesh shape keeps it: three floats a vertex and three
/// indices a triangle.
struct BulletMeshData
{
   /// Copies the caller's vertices and triangles (see Physics::createMeshShape); triangles that name a
   /// vertex past the count are left out.
   static BulletMeshData convert(const F32* vertices, U32 vertexCount, U32 vertexStride, const S32* indices,
                                 U32 indexCount, U32 indexStride);
   U32 triangleCount() const { return U32(indices.size() / 3); }

   std::vector<F32> vertices;
   std::vector<S32> indices;
};

class PhysShapeBullet : public PhysShape
{
public:
   /// Friction of every primitive body.
   static constexpr F32 PrimitiveFriction = 0.2f;
   /// Restitution of triangle meshes.
   static constexpr F32 MeshRestitution = 1.0f;
   /// The mass above which a body is dynamic (the float epsilon).
   static constexpr F32 DynamicMass = 1.1920929e-7f;

   /// A primitive body of a type from Box to Cylinder; the world has reserved its place.
   PhysShapeBullet(PhysicsBullet* world, const PhysShapeDesc& desc);
   /// A static mesh of at least one triangle; the world has reserved its place.
   PhysShapeBullet(PhysicsBullet* world, BulletMeshData&& mesh);
   ~PhysShapeBullet() override;

   btRigidBody* getBody() const { return mBody; }
   PhysicsBullet* getPhysics() const { return mPhysics; }

   Point3F getLinVelocity() override;
   void setLinVelocity(const Point3F& velocity) override;
   Point3F getAngVelocity() override;
   void setAngVelocity(const Point3F& velocity) override;
   void setForce(const Point3F& force) override;
   Point3F getForce() override;
   void applyMoment(const Point3F& moment) override;
   Point3F getMoment() override;
   void applyForce(const Point3F& force, const Point3F& point) override;
   void applyCentralForce(const Point3F& force) override;
   void resetMotion() override;

   void setEnabled(bool enabled) override;
   bool isEnabled() override;
   bool isActive() override;
   void setActive(bool active) override;

   bool castRayWorld(const Point3F& start, const Point3F& end, RayInfo* info) override;

   void setTransformInternal(const MatrixF& transform) override;
   MatrixF getTransformInternal() override;

private:
   /// Makes the body on the collision shape and adds it to the world.
   void addBody(F32 mass, F32 friction, F32 restitution, F32 linearDamping, F32 angularDamping);

   PhysicsBullet* mPhysics;
   btCollisionShape* mShape = nullptr;
   btRigidBody* mBody = nullptr;
   // A mesh's geometry and Bullet's view of it.
   BulletMeshData mMesh;
   std::unique_ptr<btTriangleIndexVertexArray> mMeshArray;
};
