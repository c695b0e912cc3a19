// Rays against single bodies: the world-space ray gives the fraction the plain Bullet program's ray test
// gives, the point along the segment and the normal back along it; a ray in the owner's object space goes
// through the owner's scale and transform first; dummy shapes are never hit.
#include "physicsTestSupport.h"

#include "physics/physShapeDummy.h"
#include "sceneGraph/rayInfo.h"

using namespace physicsTest;

namespace
{
   class PhysShapeRays : public PhysicsTest
   {
   };

   // The four values shapeDesc() and placed() need for one body, so the test can build it in both
   // programs from the same row.
   struct Target
   {
      S32 type;
      Point3F size;
      Point3F position;
      Point3F euler;
   };

   // One body per shape type. All are off the origin or turned, so an answer worked out in the
   // body's own space would not pass for a world-space one.
   const Target Targets[] = {
      {PhysShapeDesc::Box, {2.0f, 3.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {0.3f, 0.5f, 0.2f}},
      {PhysShapeDesc::Sphere, {2.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}},
      {PhysShapeDesc::Capsule, {1.0f, 1.0f, 4.0f}, {-2.0f, 1.0f, 0.5f}, {0.0f, 0.0f, 1.0f}},
      {PhysShapeDesc::Cylinder, {1.0f, 2.0f, 3.0f}, {2.0f, -1.0f, 0.0f}, {1.2f, 0.0f, 0.0f}},
   };

   // Start and end of each segment, in world space. The fifth stops 0.1 above the capsule's
   // centre, the seventh passes far from all four bodies, and the last is a 0.1 long segment that
   // starts inside the box.
   const Point3F Rays[][2] = {
      {{-10.0f, 0.1f, 0.2f}, {10.0f, 0.1f, 0.2f}}, {{0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -10.0f}},
      {{5.0f, 5.0f, 5.0f}, {-5.0f, -5.0f, -5.0f}}, {{1.0f, 9.0f, 3.2f}, {1.0f, -9.0f, 3.2f}},
      {{-2.0f, 1.0f, 10.0f}, {-2.0f, 1.0f, 0.6f}}, {{2.0f, -10.0f, 0.0f}, {2.0f, 10.0f, 0.1f}},
      {{20.0f, 20.0f, 20.0f}, {21.0f, 20.0f, 20.0f}}, {{0.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}},
   };
}

TEST_F(PhysShapeRays, WorldRaysMatchThePlainBulletRayTest)
{
   PhysicsBullet* world = serverWorld();
   RecordingOwner owner;
   std::vector<StrongRefPtr<PhysShape>> shapes;
   std::ostringstream scene;
   // Nine significant digits carry a 32-bit float through text unchanged, so both programs work on
   // the same numbers.
   scene.precision(9);
   for (const Target& t : Targets)
   {
      const PhysShapeDesc desc = shapeDesc(t.type, 1.0f, t.size, &owner);
      const MatrixF at = placed(t.position, t.euler);
      shapes.push_back(world->createShape(desc));
      shapes.back()->setTransform(at);
      scene << bodyLine(desc, at);
   }
   // Written shape by shape, then ray by ray. The loop below takes the answers by a running index,
   // so both loops must keep this order.
   for (size_t s = 0; s < shapes.size(); ++s)
      for (const auto& ray : Rays)
         scene << "ray " << s << ' ' << ray[0].x << ' ' << ray[0].y << ' ' << ray[0].z << ' ' << ray[1].x << ' '
               << ray[1].y << ' ' << ray[1].z << '\n';
   const auto answers = runReference(scene.str()).at("ray");
   // 4 shapes times 8 rays make 32 answers. Checked before the loop, since it indexes without a
   // bounds check.
   ASSERT_EQ(answers.size(), shapes.size() * std::size(Rays));

   size_t hits = 0, k = 0;
   for (size_t s = 0; s < shapes.size(); ++s)
      for (const auto& ray : Rays)
      {
         SCOPED_TRACE(testing::Message() << "shape " << s << ", ray " << (k % std::size(Rays)));
         // k is advanced here, after the trace above has used it for the ray's number and before a
         // miss can skip the rest.
         const std::vector<double>& answer = answers[k++];
         RayInfo info;
         // Any non-null pointer will do: the check for null below then proves that a hit
         // overwrites the field.
         info.material = &info;
         const bool hit = shapes[s]->castRayWorld(ray[0], ray[1], &info);
         ASSERT_EQ(hit, answer[1] == 1.0);
         if (!hit)
            continue;
         ++hits;
         // The answer is read as a double, so it is rounded to F32 before the exact comparison.
         EXPECT_EQ(info.t, F32(answer[2]));
         expectNear(info.point, ray[0] + (ray[1] - ray[0]) * F32(answer[2]), 1e-5f, "point");
         // The expected normal is the reversed ray direction, not the normal of the surface that
         // was hit.
         Point3F back = ray[0] - ray[1];
         back.normalize();
         expectNear(info.normal, back, 1e-6f, "normal");
         EXPECT_EQ(info.object, &owner);
         EXPECT_EQ(info.material, nullptr);
      }
   // Keeps the comparison from passing on hits alone or on misses alone: of the 32 casts, at least
   // 5 must hit and at least 1 must miss.
   EXPECT_GT(hits, 4u);
   EXPECT_LT(hits, shapes.size() * std::size(Rays));
}

TEST_F(PhysShapeRays, ObjectSpaceRaysGoThroughTheOwnersScaleAndTransform)
{
   PhysicsBullet* world = serverWorld();
   RecordingOwner owner;
   const MatrixF ownerAt = placed(Point3F(3.0f, -2.0f, 1.0f), Point3F(0.0f, 0.0f, 0.8f));
   owner.setTransform(ownerAt);
   owner.setScale(Point3F(2.0f, 1.0f, 0.5f));
   StrongRefPtr<PhysShape> box = world->createShape(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(2, 2, 2), &owner));
   // The body is placed apart from its owner. Both get the same matrix, so the object-space ray
   // meets the box where the world-space one does.
   box->setTransform(ownerAt);

   const Point3F start(-3.0f, 0.2f, 1.0f), end(3.0f, -0.2f, -1.0f);
   // Scale comes first, then the transform: start (-3, 0.2, 1) becomes (-6, 0.2, 0.5) before mulP
   // turns and moves it in place.
   Point3F worldStart(start.x * 2.0f, start.y, start.z * 0.5f), worldEnd(end.x * 2.0f, end.y, end.z * 0.5f);
   ownerAt.mulP(worldStart);
   ownerAt.mulP(worldEnd);
   RayInfo inWorld, inObject;
   ASSERT_TRUE(box->castRayWorld(worldStart, worldEnd, &inWorld));
   ASSERT_TRUE(box->castRay(start, end, &inObject));
   // Scaling and moving a segment keep the fraction along it, so t is the same in both spaces. The
   // point is reported in world space by both calls.
   EXPECT_EQ(inObject.t, inWorld.t);
   EXPECT_EQ(inObject.point, inWorld.point);
   // Taken from the unscaled segment. With a scale of (2, 1, 0.5) the world-space ray has another
   // direction, so this normal differs from the one castRayWorld() gives.
   Point3F back = start - end;
   back.normalize();
   expectNear(inObject.normal, back, 1e-6f, "normal back along the object-space ray");
   EXPECT_EQ(inObject.object, &owner);

   // Scaled, the segment runs from x = -6 to 6 along the box's axis and meets its face x = -1 at 5 / 12
   // (within the tolerance of Bullet's convex ray cast); unscaled it would meet it at 1 / 3.
   EXPECT_NEAR(inObject.t, 5.0f / 12.0f, 1e-3f);

   StrongRefPtr<PhysShape> ownerless = world->createShape(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(2, 2, 2)));
   ownerless->setTransform(ownerAt);
   // Without an owner there is no scale or transform to take the ray through, so the object-space
   // cast reports a miss even though the same line in world space hits.
   EXPECT_FALSE(ownerless->castRay(start, end, &inObject));
   EXPECT_TRUE(ownerless->castRayWorld(worldStart, worldEnd, &inObject));
   // inObject still held the first box's owner, so null here shows that the hit replaced it.
   EXPECT_EQ(inObject.object, nullptr);
}

TEST_F(PhysShapeRays, DummyShapesAreNeverHit)
{
   RecordingOwner owner;
   // The box is 100 wide about the origin and both rays cross the origin, so a miss can't come
   // from the geometry.
   PhysShapeDummy dummy(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(100, 100, 100), &owner));
   RayInfo info;
   EXPECT_FALSE(dummy.castRayWorld(Point3F(-10, 0, 0), Point3F(10, 0, 0), &info));
   EXPECT_FALSE(dummy.castRay(Point3F(-10, 0, 0), Point3F(10, 0, 0), &info));
}
