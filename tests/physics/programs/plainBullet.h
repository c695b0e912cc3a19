// A Bullet world set up the way the engine's physics world is, with no engine code at all: the reference
// the physics tests compare against (run as a program of its own) and the benchmarks' peer. Everything
// inside is Bullet's Y-up axes; the helpers take the engine's Z-up descriptions (sizes, 3 x 4 row-major
// transforms, points) and swap the second and third axes themselves.
#pragma once

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace plainBullet
{
   /// An engine point or size in Bullet axes.
   inline btVector3 swapped(const float p[3])
   {
      return btVector3(p[0], p[2], p[1]);
   }

   /// An engine transform (rows of rotation and translation) in Bullet axes: rows and columns 1 and 2 swap.
   inline btTransform swappedTransform(const float m[12])
   {
      const int order[3] = {0, 2, 1};
      btMatrix3x3 basis;
      btVector3 origin;
      for (int r = 0; r < 3; ++r)
      {
         const float* row = m + 4 * order[r];
         basis[r] = btVector3(row[order[0]], row[order[1]], row[order[2]]);
         origin[r] = row[3];
      }
      return btTransform(basis, origin);
   }

   struct Body
   {
      std::unique_ptr<btCollisionShape> shape;
      std::unique_ptr<btTriangleIndexVertexArray> mesh;
      std::vector<float> vertices;
      std::vector<int> indices;
      std::unique_ptr<btRigidBody> body;
   };

   class World
   {
   public:
      explicit World(float gravity)
         : broadphase(btVector3(-10000, -10000, -10000), btVector3(10000, 10000, 10000), 1024),
           world(&dispatcher, &broadphase, &solver, &configuration)
      {
         info.m_broadphase = &broadphase;
         info.m_dispatcher = &dispatcher;
         world.setGravity(btVector3(0, -gravity, 0));
         info.m_gravity = btVector3(0, -gravity, 0);
         info.m_sparsesdf.Initialize(2383);
         gContactAddedCallback = [](btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                    const btCollisionObjectWrapper*, int, int) { return false; };
      }
      ~World()
      {
         for (btSoftBody* soft : softBodies)
         {
            world.removeSoftBody(soft);
            delete soft;
         }
         for (Body& body : bodies)
            world.removeRigidBody(body.body.get());
      }

      /// One 32 ms tick.
      void step()
      {
         world.stepSimulation(0.032f, 10, 1.0f / 60.0f);
         info.m_sparsesdf.GarbageCollect(256);
      }

      /// A box (0), sphere (1), capsule (2) or cylinder (3) of engine full extents, placed at the transform.
      btRigidBody* addPrimitive(int type, float mass, const float size[3], const float transform[12])
      {
         Body body;
         switch (type)
         {
         case 0: body.shape.reset(new btBoxShape(btVector3(size[0] / 2, size[2] / 2, size[1] / 2))); break;
         case 1: body.shape.reset(new btSphereShape(size[0] / 2)); break;
         case 2: body.shape.reset(new btCapsuleShape(size[0] / 2, size[2] - size[0])); break;
         default: body.shape.reset(new btCylinderShape(btVector3(size[0] / 2, size[2] / 2, size[1] / 2))); break;
         }
         const bool box = type == 0;
         const bool dynamic = mass > 1.1920929e-7f;
         btVector3 inertia(0, 0, 0);
         if (dynamic)
            body.shape->calculateLocalInertia(mass, inertia);
         btRigidBody::btRigidBodyConstructionInfo ci(dynamic ? mass : 0.0f, nullptr, body.shape.get(), inertia);
         ci.m_friction = 0.2f;
         ci.m_restitution = box ? 0.0f : 0.2f;
         ci.m_linearDamping = box ? 0.0f : 0.3f;
         ci.m_angularDamping = box ? 0.0f : 0.3f;
         return add(std::move(body), ci, dynamic, transform);
      }

      /// A static triangle mesh of engine vertices (three floats each) and triangles.
      btRigidBody* addMesh(const std::vector<float>& vertices, const std::vector<int>& indices, float friction)
      {
         Body body;
         for (size_t i = 0; i + 2 < vertices.size(); i += 3)
            body.vertices.insert(body.vertices.end(), {vertices[i], vertices[i + 2], vertices[i + 1]});
         body.indices = indices;
         body.mesh.reset(new btTriangleIndexVertexArray(int(indices.size() / 3), body.indices.data(), 12,
                                                        int(body.vertices.size() / 3), body.vertices.data(), 12));
         body.shape.reset(new btBvhTriangleMeshShape(body.mesh.get(), true, true));
         btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, body.shape.get(), btVector3(0, 0, 0));
         ci.m_friction = friction;
         ci.m_restitution = 1.0f;
         return add(std::move(body), ci, false, nullptr);
      }

      /// A cloth of engine object-space vertices and polygons (corner lists, fanned as (first, i + 2, i + 1)),
      /// the nodes nearest the attached points fixed.
      btSoftBody* addCloth(const std::vector<float>& vertices, const std::vector<std::vector<int>>& polygons,
                           const std::vector<float>& attached, float mass, float poseMatch)
      {
         std::vector<float> points;
         for (size_t i = 0; i + 2 < vertices.size(); i += 3)
            points.insert(points.end(), {vertices[i], vertices[i + 2], vertices[i + 1]});
         std::vector<int> triangles;
         for (const std::vector<int>& poly : polygons)
            for (size_t i = 0; i + 2 < poly.size(); ++i)
               triangles.insert(triangles.end(), {poly[0], poly[i + 2], poly[i + 1]});
         btSoftBody* soft =
            btSoftBodyHelpers::CreateFromTriMesh(info, points.data(), triangles.data(), int(triangles.size() / 3));
         soft->setTotalMass(mass, true);
         if (poseMatch > 0)
         {
            soft->m_cfg.kMT = poseMatch;
            soft->randomizeConstraints();
            soft->setPose(false, true);
         }
         for (size_t a = 0; a + 2 < attached.size(); a += 3)
         {
            const btVector3 target = swapped(&attached[a]);
            int nearest = 0;
            for (int n = 1; n < soft->m_nodes.size(); ++n)
               if ((soft->m_nodes[n].m_x - target).length2() < (soft->m_nodes[nearest].m_x - target).length2())
                  nearest = n;
            soft->setMass(nearest, 0);
         }
         world.addSoftBody(soft);
         softBodies.push_back(soft);
         return soft;
      }

      btSoftBodyRigidBodyCollisionConfiguration configuration;
      btCollisionDispatcher dispatcher{&configuration};
      btAxisSweep3 broadphase;
      btSequentialImpulseConstraintSolver solver;
      btSoftBodyWorldInfo info;
      btSoftRigidDynamicsWorld world;
      std::vector<Body> bodies;
      std::vector<btSoftBody*> softBodies;

   private:
      btRigidBody* add(Body&& body, const btRigidBody::btRigidBodyConstructionInfo& ci, bool dynamic,
                       const float* transform)
      {
         body.body.reset(new btRigidBody(ci));
         if (dynamic)
            body.body->setCollisionFlags(body.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
         world.addRigidBody(body.body.get());
         if (transform)
            body.body->setWorldTransform(swappedTransform(transform));
         bodies.push_back(std::move(body));
         return bodies.back().body.get();
      }
   };
}
