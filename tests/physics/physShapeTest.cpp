// Rigid shapes: the collision shape each description makes, static and dynamic bodies, the wrong type,
// the world's 1,024 bodies, the owner's offset against numpy (physicsReference.py), forces, velocities,
// enabled and awake, and triangle meshes made from the caller's arrays.
#include "physicsTestSupport.h"

#include "console/consoleCapture.h"
#include "physics/physShapeDummy.h"
#include "support/numpyReference.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

using namespace physicsTest;

namespace
{
   const char* const Reference = "physics/physicsReference.py";

   // Gives the tests a way past the PhysShape interface to the Bullet body underneath, so that
   // they can compare what the engine reports with what Bullet holds.
   class PhysShapes : public PhysicsTest
   {
   protected:
      // Returns null after a recorded failure when the shape is not a PhysShapeBullet, for example
      // the PhysShapeDummy of a refused body. It uses EXPECT because the ASSERT macros need a
      // function that returns void, so the test runs on and a caller that can meet a dummy has to
      // check the pointer itself.
      btRigidBody* bodyOf(const StrongRefPtr<PhysShape>& shape)
      {
         PhysShapeBullet* bullet = dynamic_cast<PhysShapeBullet*>(shape.getPointer());
         EXPECT_NE(bullet, nullptr);
         return bullet ? bullet->getBody() : nullptr;
      }
   };

   // Compares 16 elements of actual with the 16 numbers of expected that start at first. One
   // expected vector holds several matrices end to end, so first goes up in steps of 16, and the
   // vector must reach first + 16 because the index is not checked.
   void expectMatrixNear(const MatrixF& actual, const std::vector<double>& expected, size_t first, F32 tolerance,
                         const char* what)
   {
      for (S32 i = 0; i < 16; ++i)
         EXPECT_NEAR(actual[i], expected[first + i], tolerance) << what << ", element " << i;
   }
}

TEST_F(PhysShapes, EachTypeMakesItsCollisionShapeAndMaterial)
{
   // Sizes are full extents in engine axes and the expected values are in Bullet's, where Y and Z
   // change places: a box of 1 x 2 x 3 has half extents 0.5, 1.5, 1.0. For round shapes size.x is
   // the diameter, so a sphere of 2 has radius 1. A capsule's height includes its caps: 3 less two
   // radii of 0.5 leaves 2 between the centres.
   const struct
   {
      S32 type;
      Point3F size;
      int bulletType;
      btVector3 extents;  // box and cylinder half extents; sphere (radius); capsule (radius, half height)
      F32 restitution, damping;
   } cases[] = {
      {PhysShapeDesc::Box, {1, 2, 3}, BOX_SHAPE_PROXYTYPE, {0.5f, 1.5f, 1.0f}, 0.0f, 0.0f},
      {PhysShapeDesc::Sphere, {2, 0, 0}, SPHERE_SHAPE_PROXYTYPE, {1.0f, 0, 0}, 0.2f, 0.3f},
      {PhysShapeDesc::Capsule, {1, 1, 3}, CAPSULE_SHAPE_PROXYTYPE, {0.5f, 1.0f, 0}, 0.2f, 0.3f},
      {PhysShapeDesc::Cylinder, {1, 2, 4}, CYLINDER_SHAPE_PROXYTYPE, {0.5f, 2.0f, 1.0f}, 0.2f, 0.3f},
   };
   PhysicsBullet* world = serverWorld();
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.type);
      StrongRefPtr<PhysShape> shape = world->createShape(shapeDesc(c.type, 1.0f, c.size));
      const btRigidBody* body = bodyOf(shape);
      ASSERT_NE(body, nullptr);
      const btCollisionShape* collision = body->getCollisionShape();
      // The type is asserted because the switch below casts statically; with another shape behind
      // the pointer those casts would read the wrong object.
      ASSERT_EQ(collision->getShapeType(), c.bulletType);
      switch (c.type)
      {
      case PhysShapeDesc::Box:
         EXPECT_EQ(static_cast<const btBoxShape*>(collision)->getHalfExtentsWithMargin(), c.extents);
         break;
      case PhysShapeDesc::Sphere:
         EXPECT_EQ(static_cast<const btSphereShape*>(collision)->getRadius(), c.extents.x());
         // Bullet treats a sphere as a point whose collision margin is its radius, so both getters
         // must give the same number.
         EXPECT_EQ(collision->getMargin(), c.extents.x());
         break;
      case PhysShapeDesc::Capsule: {
         const btCapsuleShape* capsule = static_cast<const btCapsuleShape*>(collision);
         EXPECT_EQ(capsule->getRadius(), c.extents.x());
         EXPECT_EQ(capsule->getHalfHeight() * 2.0f, 2.0f); // between the centres of the end spheres
         EXPECT_EQ(capsule->getUpAxis(), 1);              // Bullet's Y: the engine's Z
         break;
      }
      case PhysShapeDesc::Cylinder:
         EXPECT_EQ(static_cast<const btCylinderShape*>(collision)->getHalfExtentsWithMargin(), c.extents);
         EXPECT_EQ(static_cast<const btCylinderShape*>(collision)->getUpAxis(), 1);
         break;
      }
      // Friction is the same 0.2 for the four types, while restitution and damping come from the
      // table: the box has none of either.
      EXPECT_EQ(body->getFriction(), 0.2f);
      EXPECT_EQ(body->getRestitution(), c.restitution);
      EXPECT_EQ(body->getLinearDamping(), c.damping);
      EXPECT_EQ(body->getAngularDamping(), c.damping);
      // The user pointer leads from a Bullet body back to its PhysShape, which code that is handed
      // just the body needs.
      EXPECT_EQ(body->getUserPointer(), shape.getPointer());
   }
}

TEST_F(PhysShapes, BodiesHeavierThanTheFloatEpsilonAreDynamicAndReportContacts)
{
   // The limit is strict. 1.1920929e-7 is the float epsilon itself and still makes a static body,
   // 1.2e-7 lies just above it and makes a dynamic one, and a negative mass counts as static.
   const struct
   {
      F32 mass;
      bool dynamic;
   } cases[] = {{0.0f, false}, {1.1920929e-7f, false}, {-2.0f, false}, {1.2e-7f, true}, {1.0f, true}};
   PhysicsBullet* world = serverWorld();
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.mass);
      StrongRefPtr<PhysShape> shape = world->createShape(shapeDesc(PhysShapeDesc::Box, c.mass, Point3F(1, 1, 1)));
      const btRigidBody* body = bodyOf(shape);
      EXPECT_EQ(shape->getDesc().dynamic, c.dynamic ? 1 : 0);
      EXPECT_EQ(body->isStaticObject(), !c.dynamic);
      // Bullet calls its contact-added callback for a pair when at least one of the two bodies
      // carries this flag. With the flag on dynamic bodies, a dynamic body's contact with a static
      // one is still heard.
      EXPECT_EQ((body->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) != 0, c.dynamic);
      // Zero local inertia is how Bullet marks a body that no moment can turn, so it has to go
      // together with being static.
      EXPECT_EQ(body->getLocalInertia().isZero(), !c.dynamic);
   }
}

TEST_F(PhysShapes, AnUnknownTypeMakesNoBody)
{
   PhysicsBullet* world = serverWorld();
   for (S32 type : {-1, 4, 5, 7})
   {
      SCOPED_TRACE(type);
      // A new capture for each type keeps the compared list to the one message this type gives.
      ConsoleCapture capture;
      StrongRefPtr<PhysShape> shape = world->createShape(shapeDesc(type, 1.0f, Point3F(1, 1, 1)));
      EXPECT_EQ(capture.errors(),
                std::vector<std::string>{"PhysShapeBullet::PhysShapeBullet(): Wrong phys type " + std::to_string(type)});
      // The caller gets a dummy and not a null pointer, so the result can be used like another
      // shape although no body stands behind it.
      EXPECT_NE(dynamic_cast<PhysShapeDummy*>(shape.getPointer()), nullptr);
      EXPECT_EQ(world->getWorld()->getNumCollisionObjects(), 0);
      EXPECT_EQ(world->getBodyCount(), 0u);
      // The world must still step after the refusal, here with nothing in it.
      world->simulate();
   }
}

TEST_F(PhysShapes, AWorldHoldsAtMost1024BodiesAndStepsOn)
{
   PhysicsBullet* world = serverWorld();
   std::vector<StrongRefPtr<PhysShape>> shapes;
   const Ground g = ground(1, 1.0f);
   // The mesh takes the first of the 1,024 places, which is why the loop below starts at 1 and
   // adds 1,023 spheres. The ground has four vertices of 12 bytes and six indices, 12 bytes to a
   // triangle.
   shapes.push_back(world->createMeshShape(g.vertices.data(), 4, 12, g.indices.data(), 6, 12));
   for (U32 i = 1; i < PhysicsBullet::MaxBodies; ++i)
   {
      shapes.push_back(world->createShape(shapeDesc(PhysShapeDesc::Sphere, 1.0f, Point3F(0.5f, 0, 0))));
      // Lays the spheres out in rows of 32, two units apart, so that these balls of radius 0.25 do
      // not touch: number 33 goes to (2, 2, 3).
      shapes.back()->setTransform(placed(Point3F(F32(i % 32) * 2.0f, F32(i / 32) * 2.0f, 3.0f)));
   }
   EXPECT_EQ(world->getBodyCount(), PhysicsBullet::MaxBodies);

   // Capturing starts once the world is full, so the refused box alone accounts for the message.
   ConsoleCapture capture;
   StrongRefPtr<PhysShape> refused = world->createShape(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(1, 1, 1)));
   EXPECT_EQ(capture.errors(),
             std::vector<std::string>{"PhysicsBullet: the world already holds 1024 bodies, its most; this one is not "
                                      "simulated"});
   EXPECT_NE(dynamic_cast<PhysShapeDummy*>(refused.getPointer()), nullptr);
   // The dummy keeps the description it was refused with, so its type still reads as a box.
   EXPECT_EQ(refused->getDesc().type, PhysShapeDesc::Box);
   EXPECT_EQ(world->getWorld()->getNumCollisionObjects(), S32(PhysicsBullet::MaxBodies));
   world->simulate();
   world->simulate();

   // A mesh past the last place is refused alike; after a removal one more body is accepted.
   EXPECT_NE(dynamic_cast<PhysShapeDummy*>(
                world->createMeshShape(g.vertices.data(), 4, 12, g.indices.data(), 6, 12).getPointer()),
             nullptr);
   // The vector holds the last reference to this sphere, so dropping it destroys the shape and
   // gives its place in the world back.
   shapes.pop_back();
   StrongRefPtr<PhysShape> accepted = world->createShape(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(1, 1, 1)));
   EXPECT_NE(dynamic_cast<PhysShapeBullet*>(accepted.getPointer()), nullptr);
   // Away from the grid of spheres, which starts at x = 0 and y = 0, the box falls freely; a
   // height below 5 after one step shows that it is simulated and not a dummy.
   accepted->setTransform(placed(Point3F(-5, -5, 5)));
   world->simulate();
   EXPECT_LT(accepted->getPosition().z, 5.0f);
}

TEST_F(PhysShapes, TheOwnerOffsetCarriesTransformsBothWays)
{
   PhysicsBullet* world = serverWorld();
   // The layout of a case is fixed by the offsets used here. The input holds the owner's matrix at
   // 0, the description's transform at 16, a position at 32 and a rotation matrix at 35; the
   // output holds the body at 0, the owner read back at 16, the body after setPosition at 32 and
   // after setRotation at 48.
   for (const ReferenceCase& c : referenceCases("owner", Reference))
   {
      PhysShapeDesc desc = shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(1, 1, 1));
      desc.transform = matrixFrom(c.in, 16);
      StrongRefPtr<PhysShape> shape = world->createShape(desc);
      const MatrixF owner = matrixFrom(c.in);
      shape->setTransform(owner);
      // getTransformInternal gives the body's own placement and getTransform takes the offset out
      // again, so a wrong order of multiplication shows in one of the two.
      expectMatrixNear(shape->getTransformInternal(), c.out, 0, 1e-4f, "body");
      expectMatrixNear(shape->getTransform(), c.out, 16, 1e-4f, "owner read back");
      EXPECT_NEAR(shape->getPosition().x, owner(0, 3), 1e-4f);

      shape->setPosition(Point3F(F32(c.in[32]), F32(c.in[33]), F32(c.in[34])));
      expectMatrixNear(shape->getTransformInternal(), c.out, 32, 1e-4f, "after setPosition");

      // setPosition has moved the body, so the owner's matrix is written again: the reference for
      // setRotation starts from that first placement.
      shape->setTransform(owner);
      shape->setRotation(QuatF(matrixFrom(c.in, 35)));
      expectMatrixNear(shape->getTransformInternal(), c.out, 48, 1e-4f, "after setRotation");
   }
}

TEST_F(PhysShapes, ForcesMomentsAndVelocities)
{
   PhysicsBullet* world = serverWorld();
   StrongRefPtr<PhysShape> shape = world->createShape(shapeDesc(PhysShapeDesc::Box, 2.0f, Point3F(1, 1, 1)));
   shape->setTransform(placed(Point3F(1.0f, 2.0f, 3.0f)));

   // No step runs in this test, since Bullet clears accumulated forces when it steps and the
   // values could not be read back.
   shape->applyMoment(Point3F(1.0f, 2.0f, 3.0f));
   shape->applyCentralForce(Point3F(4.0f, 0.0f, 0.0f));
   EXPECT_EQ(shape->getMoment(), Point3F(1.0f, 2.0f, 3.0f));
   EXPECT_EQ(shape->getForce(), Point3F(4.0f, 0.0f, 0.0f));
   // setForce replaces the force and also drops the moment gathered so far, as the two checks
   // after it show.
   shape->setForce(Point3F(0.0f, 5.0f, 0.0f));
   EXPECT_EQ(shape->getForce(), Point3F(0.0f, 5.0f, 0.0f));
   EXPECT_EQ(shape->getMoment(), Point3F(0.0f, 0.0f, 0.0f));

   // A force at a point also turns the body about its origin. Bullet's moment, (0, 0, 1) x (2, 0, 0) in
   // its own axes, comes back through the axis swap, a mirror: the engine reads -(r x F).
   shape->setForce(Point3F(0.0f, 0.0f, 0.0f));
   // The point is in world space: with the body at (1, 2, 3) the arm is (0, 0, 1). In Bullet's
   // axes that is (0, 1, 0) x (2, 0, 0) = (0, 0, -2), which reads (0, -2, 0) in the engine's.
   shape->applyForce(Point3F(2.0f, 0.0f, 0.0f), Point3F(1.0f, 2.0f, 4.0f));
   EXPECT_EQ(shape->getForce(), Point3F(2.0f, 0.0f, 0.0f));
   expectNear(shape->getMoment(), Point3F(0.0f, -2.0f, 0.0f), 1e-6f, "moment");
   shape->setForce(Point3F(0.0f, 0.0f, 0.0f));
   // The arm is now (4, 0, 0), parallel to the force, so no moment arises. A point taken as local
   // to the body would leave one.
   shape->applyForce(Point3F(2.0f, 0.0f, 0.0f), Point3F(5.0f, 2.0f, 3.0f));
   EXPECT_EQ(shape->getMoment(), Point3F(0.0f, 0.0f, 0.0f));

   shape->setLinVelocity(Point3F(1.0f, 2.0f, 3.0f));
   shape->setAngVelocity(Point3F(-1.0f, 0.5f, 0.25f));
   EXPECT_EQ(shape->getLinVelocity(), Point3F(1.0f, 2.0f, 3.0f));
   EXPECT_EQ(shape->getAngVelocity(), Point3F(-1.0f, 0.5f, 0.25f));
   // The getters undo the swap made by the setters, so a round trip alone would not notice if both
   // lacked it; the body itself must hold Y and Z exchanged.
   EXPECT_EQ(bodyOf(shape)->getLinearVelocity(), btVector3(1.0f, 3.0f, 2.0f));

   shape->resetMotion();
   for (const Point3F& v : {shape->getLinVelocity(), shape->getAngVelocity(), shape->getForce(), shape->getMoment()})
      EXPECT_EQ(v, Point3F(0.0f, 0.0f, 0.0f));
}

TEST_F(PhysShapes, EnabledAndAwakeAreKeptApart)
{
   PhysicsBullet* world = serverWorld();
   StrongRefPtr<PhysShape> shape = world->createShape(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(1, 1, 1)));
   btRigidBody* body = bodyOf(shape);
   EXPECT_TRUE(shape->isEnabled());
   EXPECT_TRUE(shape->isActive());

   // Sleep is written straight into Bullet's activation state, and isEnabled must not change with
   // it.
   shape->setActive(false);
   EXPECT_EQ(body->getActivationState(), ISLAND_SLEEPING);
   EXPECT_FALSE(shape->isActive());
   EXPECT_TRUE(shape->isEnabled());
   // Written velocities do not wake the body; pushes do.
   shape->setLinVelocity(Point3F(0.0f, 0.0f, 1.0f));
   shape->setAngVelocity(Point3F(0.0f, 1.0f, 0.0f));
   EXPECT_FALSE(shape->isActive());
   shape->applyCentralForce(Point3F(0.0f, 0.0f, 1.0f));
   EXPECT_TRUE(shape->isActive());

   // Disabling stops the body's simulation and its contact response, yet isActive stays true:
   // being awake is a separate state from being enabled.
   shape->setEnabled(false);
   EXPECT_EQ(body->getActivationState(), DISABLE_SIMULATION);
   EXPECT_TRUE(body->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
   EXPECT_FALSE(shape->isEnabled());
   EXPECT_TRUE(shape->isActive());
   // The comparison is exact, because a disabled body must not move at all in a step.
   const MatrixF before = shape->getTransform();
   world->simulate();
   EXPECT_EQ(shape->getTransform(), before);

   // The body was awake when it was disabled, so enabling it brings back the active state along
   // with the contact response.
   shape->setEnabled(true);
   EXPECT_EQ(body->getActivationState(), ACTIVE_TAG);
   EXPECT_FALSE(body->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
   shape->setActive(true);
   EXPECT_EQ(body->getActivationState(), ACTIVE_TAG);
}

TEST_F(PhysShapes, DummyShapesKeepWhatTheyAreGiven)
{
   PhysShapeDummy dummy(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(1, 1, 1)));
   EXPECT_TRUE(dummy.getTransform().isIdentity());
   const MatrixF at = placed(Point3F(1, 2, 3), Point3F(0.1f, 0.2f, 0.3f));
   dummy.setTransform(at);
   EXPECT_EQ(dummy.getTransform(), at);
   // A dummy takes velocities and pushes without complaint and reports zero for them; what it does
   // keep is its transform and whether it is enabled.
   dummy.setLinVelocity(Point3F(1, 1, 1));
   dummy.applyMoment(Point3F(1, 1, 1));
   dummy.setForce(Point3F(1, 1, 1));
   for (const Point3F& v : {dummy.getLinVelocity(), dummy.getAngVelocity(), dummy.getForce(), dummy.getMoment()})
      EXPECT_EQ(v, Point3F(0.0f, 0.0f, 0.0f));
   dummy.setEnabled(false);
   EXPECT_FALSE(dummy.isEnabled());
   EXPECT_FALSE(dummy.isActive());
   // A disabled dummy cannot be woken, unlike the Bullet shape above, which still reports itself
   // active while disabled.
   dummy.setActive(true);
   EXPECT_FALSE(dummy.isActive());

   // The variable selects the physics library, so it is set before the world is asked for.
   Con::setVariable("$QEL::Physics::Lib", "Dummy");
   Physics* world = Physics::getPhysicsWorld(true);
   const Ground g = ground(1, 1.0f);
   StrongRefPtr<PhysShape> mesh = world->createMeshShape(g.vertices.data(), 4, 12, g.indices.data(), 6, 12);
   // The dummy world's mesh describes itself as a box, so the type cannot be relied on to
   // recognise a mesh there.
   EXPECT_EQ(mesh->getDesc().type, PhysShapeDesc::Box);
   EXPECT_TRUE(mesh->getTransform().isIdentity());
   EXPECT_TRUE(mesh->isEnabled());
}

TEST_F(PhysShapes, AMeshCopiesTheCallersArraysThroughTheirStrides)
{
   // Vertices five floats apart (a point and two more), triangles four indices apart (three and a tag):
   // nine indices in three triangles.
   const F32 vertices[] = {0, 0, 0, 9, 9, 10, 0, 0, 9, 9, 0, 10, 0, 9, 9, 10, 10, 0, 9, 9};
   // The -7 tags must be stepped over: read as an index, one would point before the first vertex.
   const S32 indices[] = {0, 1, 2, -7, 0, 2, 3, -7, 0, 1, 4, -7};
   const std::vector<F32> verticesBefore(std::begin(vertices), std::end(vertices));
   PhysicsBullet* world = serverWorld();
   StrongRefPtr<PhysShape> mesh;
   {
      ConsoleCapture capture;
      // Strides are in bytes: 20 for five floats, 16 for four indices. The count of 9 covers the
      // three real indices of each triangle and leaves the tags out.
      mesh = world->createMeshShape(vertices, 4, 20, indices, 9, 16);
      EXPECT_TRUE(capture.errors().empty());
   }
   EXPECT_EQ(std::vector<F32>(std::begin(vertices), std::end(vertices)), verticesBefore);
   EXPECT_EQ(mesh->getDesc().type, PhysShapeDesc::Mesh);
   EXPECT_EQ(mesh->getDesc().dynamic, 0);
   EXPECT_EQ(mesh->getDesc().owner, nullptr);
   EXPECT_TRUE(bodyOf(mesh)->isStaticObject());

   // The third triangle names vertex 4 of 4 and is left out; the ground is the 10 x 10 square.
   RayInfo hit;
   // The ray runs from z = 5 to z = -5 and meets the ground at z = 0, halfway, so t is 0.5. The
   // next ray passes at x = 11, outside the square.
   EXPECT_TRUE(mesh->castRayWorld(Point3F(8, 8, 5), Point3F(8, 8, -5), &hit));
   EXPECT_FLOAT_EQ(hit.t, 0.5f);
   EXPECT_FALSE(mesh->castRayWorld(Point3F(11, 1, 5), Point3F(11, 1, -5), &hit));

   // A box dropped on it comes to rest on it.
   StrongRefPtr<PhysShape> box = world->createShape(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(1, 1, 1)));
   box->setTransform(placed(Point3F(5, 5, 2)));
   for (U32 tick = 0; tick < 100; ++tick)
      world->simulate();
   // The unit box rests with its centre half its height above the ground; the tolerance allows for
   // the small overlap or gap a solver leaves.
   EXPECT_NEAR(box->getPosition().z, 0.5f, 0.05f);
}

TEST_F(PhysShapes, AMeshWithoutTrianglesMakesNoBody)
{
   const F32 vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
   const S32 indices[] = {0, 1, 5};
   const struct
   {
      // Four ways to end with no triangle: no indices, too few for one triangle, no vertices for
      // the indices to name, and a triangle that names vertex 5 of 3.
      U32 vertexCount, indexCount;
   } cases[] = {{3, 0}, {3, 2}, {0, 3}, {3, 3}};
   PhysicsBullet* world = serverWorld();
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.vertexCount << " vertices, " << c.indexCount << " indices");
      ConsoleCapture capture;
      StrongRefPtr<PhysShape> mesh = world->createMeshShape(vertices, c.vertexCount, 12, indices, c.indexCount, 12);
      EXPECT_NE(dynamic_cast<PhysShapeDummy*>(mesh.getPointer()), nullptr);
      EXPECT_EQ(capture.errors(), std::vector<std::string>{"PhysShapeBullet: a triangle mesh without triangles makes "
                                                           "no body"});
      EXPECT_EQ(world->getBodyCount(), 0u);
   }
}
