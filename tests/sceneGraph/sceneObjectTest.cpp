// Scene objects: boxes against numpy, the slab test of collideBox, registration signals, scale and
// transform bookkeeping, mount queries, the persistent fields and the base hooks.
#include "console/objects/sim.h"
#include "core/stringTable.h"
#include "math/mAngAxis.h"
#include "platform/platformAssert.h"
#include "sceneTestObjects.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
   // Both table-driven tests below hand this path to referenceCases and pick their rows by case
   // name, "worldBox" or "collideBox".
   const char* const kReference = "sceneGraph/sceneReference.py";

   // Narrows three consecutive doubles to F32. There is no bounds check, so v must hold at least
   // first + 3 values.
   Point3F pointFrom(const std::vector<double>& v, size_t first)
   {
      return Point3F(F32(v[first]), F32(v[first + 1]), F32(v[first + 2]));
   }

   // Six values in a row, the minimum corner before the maximum; swapping the halves would give an
   // inverted box.
   Box3F boxFrom(const std::vector<double>& v, size_t first)
   {
      return Box3F(pointFrom(v, first), pointFrom(v, first + 3));
   }

   // The tolerance applies to each axis separately, not to the distance between the points. A
   // mismatch is reported with the label and the test carries on.
   void expectPointNear(const Point3F& actual, const Point3F& expected, F32 tolerance, const std::string& what)
   {
      EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
      EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
      EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
   }

   // The angle is in radians. With an angle of 0 the result is a pure translation, which lets
   // several tests compare boxes with exact equality instead of a tolerance.
   MatrixF rotationAbout(const Point3F& axis, F32 angle, const Point3F& position)
   {
      MatrixF m;
      AngAxisF(axis, angle).setMatrix(&m);
      m.setPosition(position);
      return m;
   }
}

TEST(SceneObject, WorldBoxIsTheBoxOfTheEightTransformedScaledCorners)
{
   // Input layout: object box at 0 to 5, scale at 6 to 8, then the matrix from 9. The output
   // begins with the expected world box, and the sphere is derived from that box rather than read
   // from the table.
   for (const ReferenceCase& c : referenceCases("worldBox", kReference))
   {
      TestSceneObject object(StaticObjectType, boxFrom(c.in, 0));
      object.setScale(pointFrom(c.in, 6));
      object.setTransform(matrixFrom(c.in, 9));
      const Box3F expected = boxFrom(c.out, 0);
      expectPointNear(object.getWorldBox().minExtents, expected.minExtents, 1e-3f, "world box min");
      expectPointNear(object.getWorldBox().maxExtents, expected.maxExtents, 1e-3f, "world box max");
      expectPointNear(object.getWorldSphere().center, expected.getCenter(), 1e-3f, "sphere centre");
      // The sphere encloses the world box, so its radius is half the diagonal: a box of 2 by 2 by
      // 2 has a diagonal of about 3.46 and a radius of about 1.73.
      EXPECT_NEAR(object.getWorldSphere().radius, (expected.maxExtents - expected.minExtents).len() * 0.5f, 1e-3f);
      // The render copy follows the same transform.
      EXPECT_EQ(object.getRenderWorldBox(), object.getWorldBox());
   }
}

TEST(SceneObject, CollideBoxIsTheSlabTestFromOutside)
{
   // Input layout: object box at 0 to 5, a 16-value matrix at 6 to 21, segment start at 22 and end
   // at 25. Output: hit flag, t, face index, then the three parts of the normal.
   for (const ReferenceCase& c : referenceCases("collideBox", kReference))
   {
      TestSceneObject object(StaticObjectType, boxFrom(c.in, 0));
      object.setTransform(matrixFrom(c.in, 6));
      const Point3F start = pointFrom(c.in, 22), end = pointFrom(c.in, 25);
      RayInfo info;
      const bool hit = object.collideBox(start, end, &info);
      const std::string what = "segment " + std::to_string(start.x) + " " + std::to_string(start.y) + " " +
                               std::to_string(start.z) + " -> " + std::to_string(end.x) + " " +
                               std::to_string(end.y) + " " + std::to_string(end.z);
      // Fatal rather than EXPECT, because the checks on info below mean something only when both
      // sides agree that there was a hit. The first disagreement ends the whole test, so the label
      // has to identify the segment.
      ASSERT_EQ(hit, c.out[0] != 0.0) << what;
      if (!hit)
         continue;
      EXPECT_NEAR(info.t, c.out[1], 1e-5) << what;
      EXPECT_EQ(info.face, S32(c.out[2])) << what;
      EXPECT_EQ(info.object, &object);
      EXPECT_EQ(info.material, nullptr);
      expectPointNear(info.normal, pointFrom(c.out, 3), 1e-5f, what + " normal");
   }
}

// resetObjectBox works backwards: it takes the world box into object space and divides each axis
// by the scale, so a scale of 0 needs a substitute divisor.
TEST(SceneObject, ResetObjectBoxTakesAZeroScaleAsTheSmallestScale)
{
   TestSceneObject object(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1));
   object.setTransform(rotationAbout(Point3F(0, 0, 1), 0.0f, Point3F(10, 0, 0)));
   object.setScale(Point3F(2.0f, 0.0f, 1.0f));
   // World box: x -2..2 around 10, y flattened to 0, z -1..1.
   object.resetObjectBox();
   // On x the world box 8..12 becomes -2..2 around the object, and dividing by the scale of 2
   // gives back -1..1. On y the flattened extent 0 divided by the small substitute stays 0.
   const Box3F& box = object.getObjBox();
   EXPECT_FLOAT_EQ(box.minExtents.x, -1.0f);
   EXPECT_FLOAT_EQ(box.maxExtents.x, 1.0f);
   EXPECT_FLOAT_EQ(box.minExtents.y, 0.0f);
   EXPECT_FLOAT_EQ(box.maxExtents.y, 0.0f);
   // Dividing 0 by a scale of 0 would give NaN; this states outright that the flat axis stays
   // finite.
   EXPECT_TRUE(std::isfinite(box.minExtents.y) && std::isfinite(box.maxExtents.y));
   EXPECT_FLOAT_EQ(box.maxExtents.z, 1.0f);
   EXPECT_FLOAT_EQ(object.getWorldSphere().center.x, 10.0f);

   // A subclass's own world box with a flat axis: that axis is divided by 0.0001, not by 0.
   object.setWorldBox(Box3F(8, -1, -1, 12, 1, 1));
   object.resetObjectBox();
   // The y scale is still 0 here, but the box now has thickness on that axis: 1 / 0.0001 = 10000
   // on either side.
   EXPECT_FLOAT_EQ(object.getObjBox().minExtents.y, -10000.0f);
   EXPECT_FLOAT_EQ(object.getObjBox().maxExtents.y, 10000.0f);

   // A world box set directly by a subclass comes back divided by the scale.
   object.setScale(Point3F(2.0f, 4.0f, 0.5f));
   // Set again after setScale, because changing the scale recomputes the world box and would
   // overwrite a value set earlier. The offsets from x = 10 are then divided per axis: 2 / 2 = 1,
   // 1 / 4 = 0.25 and 1 / 0.5 = 2.
   object.setWorldBox(Box3F(8, -1, -1, 12, 1, 1));
   object.resetObjectBox();
   EXPECT_EQ(object.getObjBox(), Box3F(-1, -0.25f, -2, 1, 0.25f, 2));
}

namespace
{
   // The handlers are plain static functions with no object of their own, so what they observe is
   // kept in statics for the test to read afterwards.
   struct Seen
   {
      static void added(SceneObject* object)
      {
         addedSeen = object;
         // By now the object's boxes and render transform are in place.
         addedBox = object->getRenderWorldBox();
      }
      static void removed(SceneObject* object)
      {
         removedSeen = object;
         // Has to be read inside the handler: once deleteObject returns, the object can no longer
         // be asked.
         stillAdded = object->isProperlyAdded();
      }
      static inline SceneObject* addedSeen = nullptr;
      static inline SceneObject* removedSeen = nullptr;
      static inline Box3F addedBox;
      static inline bool stillAdded = false;
   };
}

TEST(SceneObject, SignalsFireAtTheEndOfOnAddAndTheStartOfOnRemove)
{
   SceneObject::sceneObjectAddedSignal().notify(&Seen::added);
   SceneObject::sceneObjectRemovedSignal().notify(&Seen::removed);

   auto* object = new TestSceneObject(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1));
   // Placed before registration, so the handler can find the final box: 1 unit either side of (5,
   // 6, 7) is 4..6, 5..7 and 6..8.
   object->setTransform(rotationAbout(Point3F(0, 0, 1), 0.0f, Point3F(5, 6, 7)));
   ASSERT_TRUE(object->registerObject());
   EXPECT_EQ(Seen::addedSeen, object);
   EXPECT_EQ(Seen::addedBox, Box3F(4, 5, 6, 6, 7, 8));
   EXPECT_EQ(Seen::removedSeen, nullptr);
   object->deleteObject();
   // Compares the address only. The object has been deleted by now and must not be dereferenced.
   EXPECT_EQ(Seen::removedSeen, object);
   EXPECT_TRUE(Seen::stillAdded);

   // The signals are shared by all scene objects in the process, so handlers left connected would
   // keep writing to Seen as later tests add and remove objects.
   SceneObject::sceneObjectAddedSignal().remove(&Seen::added);
   SceneObject::sceneObjectRemovedSignal().remove(&Seen::removed);
}

TEST(SceneObject, SetScaleMarksTheScaleBitAndRedoesTheBoxes)
{
   TestSceneObject object(StaticObjectType, Box3F(-1, -2, -3, 1, 2, 3));
   // Empties the dirty state left by construction, so that the mask read after setScale holds that
   // call's bits alone. The assertion below confirms the clean start.
   NetObject::collapseDirtyList();
   ASSERT_EQ(object.getDirtyMask(), 0u);
   object.setScale(Point3F(2, 2, 2));
   EXPECT_EQ(object.getDirtyMask(), U32(SceneObject::ScaleMask));
   // Pins the numeric value of the bit as well; the comparison with ScaleMask would still pass if
   // the constant were changed.
   EXPECT_EQ(object.getDirtyMask(), 1u);
   EXPECT_EQ(object.getWorldBox(), Box3F(-2, -4, -6, 2, 4, 6));
   EXPECT_EQ(object.getObjBox(), Box3F(-1, -2, -3, 1, 2, 3)); // never stored scaled
   object.clearMaskBits(~0u);
}

TEST(SceneObject, TheRenderTransformKeepsItsOwnBoxUntilTheNextSetTransform)
{
   TestSceneObject object(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1));
   object.setTransform(rotationAbout(Point3F(0, 0, 1), 0.0f, Point3F(10, 0, 0)));
   // A quarter turn of a cube leaves its extents unchanged, so the expected render box is simply
   // 12 - 1 to 12 + 1 on x. The angle is a rounded half pi, hence the tolerance in the render box
   // checks.
   const MatrixF between = rotationAbout(Point3F(0, 0, 1), 1.5707964f, Point3F(12, 0, 0));
   object.setRenderTransform(between);
   EXPECT_EQ(object.getWorldBox(), Box3F(9, -1, -1, 11, 1, 1));
   expectPointNear(object.getRenderWorldBox().minExtents, Point3F(11, -1, -1), 1e-5f, "render box min");
   expectPointNear(object.getRenderWorldBox().maxExtents, Point3F(13, 1, 1), 1e-5f, "render box max");
   expectPointNear(object.getRenderWorldSphere().center, Point3F(12, 0, 0), 1e-5f, "render sphere");
   EXPECT_EQ(object.getRenderPosition(), Point3F(12, 0, 0));
   Point3F back;
   // getRenderWorldTransform maps from world to object space. The point lies at (0, 1, 0) from the
   // render position, and undoing the turn takes it to (-1, 0, 0).
   object.getRenderWorldTransform().mulP(Point3F(12, 1, 0), &back);
   expectPointNear(back, Point3F(-1, 0, 0), 1e-5f, "render inverse"); // a clockwise quarter turn about z
   // Moving the object also overwrites the render transform, so the in-between pose set above is
   // gone and both boxes agree again.
   object.setPosition(Point3F(20, 0, 0));
   EXPECT_EQ(object.getRenderWorldBox(), object.getWorldBox());
   EXPECT_EQ(object.getRenderTransform(), object.getTransform());
}

TEST(SceneObject, AnObjectInNoZoneKeepsItsBinsWhenMoved)
{
   // A private container, used directly instead of addToScene: the object gets bins but no zones,
   // and bin 0 can hold nothing else.
   Container container;
   TestSceneObject object(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1));
   object.setTransform(rotationAbout(Point3F(0, 0, 1), 0.0f, Point3F(10, 10, 0)));
   container.addObject(&object);
   U32 before[4];
   object.getBinRange(before);
   EXPECT_EQ(before[0], 0u);

   object.setTransform(rotationAbout(Point3F(0, 0, 1), 0.0f, Point3F(500, 500, 0)));
   U32 after[4];
   object.getBinRange(after);
   // The box is now around (500, 500), yet the range must equal the old one. Copying into vectors
   // compares all four values at once.
   EXPECT_EQ(std::vector<U32>(after, after + 4), std::vector<U32>(before, before + 4));
   EXPECT_EQ(object.getBinRefHead()->object, &object);
   ASSERT_EQ(container.getBinObjects(0).size(), 1u);
   EXPECT_EQ(container.getBinObjects(0)[0], &object);
   container.removeObject(&object);
}

TEST(SceneObject, GlobalBoundsRefileIntoTheOverflowBinAndLeaveTheWorldBoxStale)
{
   Container container;
   TestSceneObject object(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1));
   object.setTransform(rotationAbout(Point3F(0, 0, 1), 0.0f, Point3F(100, 100, 0)));
   container.addObject(&object);
   const Box3F before = object.getWorldBox();
   object.resetWorldBox(); // the world box must be huge before the object is refiled
   // Replaces the object box only. The world box still describes the old 2-unit cube, which is why
   // the steps below recompute it by hand.
   object.setGlobalBounds();
   EXPECT_TRUE(object.isGlobalBounds());
   EXPECT_EQ(object.getObjBox(), Box3F(-1e10f, -1e10f, -1e10f, 1e10f, 1e10f, 1e10f));
   EXPECT_EQ(object.getWorldBox(), before);
   // Still filed by the stale box; refiled once the world box is recomputed.
   container.removeFromBins(&object);
   // Has to come before insertIntoBins, which files by the world box: with the stale one the
   // object would go back to an ordinary bin instead of the overflow bin.
   object.resetWorldBox();
   container.insertIntoBins(&object);
   ASSERT_EQ(container.getBinObjects(Container::csmOverflowBin).size(), 1u);
   EXPECT_EQ(container.getBinObjects(Container::csmOverflowBin)[0], &object);
   // An object in the overflow bin has a single bin reference, however many ordinary bins its box
   // would cover.
   EXPECT_EQ(object.getBinRefHead()->nextInObj, nullptr);
   container.removeObject(&object);
}

TEST(SceneObject, AddToSceneFilesServerObjectsAndGhostsApart)
{
   TestSceneObject server(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1));
   TestSceneObject ghost(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1));
   // Must precede addToScene, which picks the server or client container from the ghost flag at
   // the time of the call.
   ghost.markAsGhost(3);
   ASSERT_TRUE(server.addToScene());
   ASSERT_TRUE(ghost.addToScene());
   EXPECT_EQ(server.getContainer(), &gServerContainer);
   EXPECT_EQ(ghost.getContainer(), &gClientContainer);
   // Adding again files nothing twice.
   server.addToScene();
   S32 listed = 0;
   for (const Container::Link* link = gServerContainer.getStart(); link != gServerContainer.getEnd();
        link = link->next)
      listed += link == static_cast<Container::Link*>(&server) ? 1 : 0;
   EXPECT_EQ(listed, 1);
   server.removeFromScene();
   ghost.removeFromScene();
   EXPECT_EQ(server.getContainer(), nullptr);
   EXPECT_EQ(ghost.getContainer(), nullptr);
   // Start equal to end is how an empty list looks, so this also requires that nothing else is
   // filed in the server container.
   EXPECT_EQ(gServerContainer.getStart(), gServerContainer.getEnd());
}

TEST(SceneObject, AnObjectDestroyedWhileFiledLeavesNoRecordBehind)
{
   Container container;
   {
      // The inner block ends the object's life while the container lives on, so the checks after
      // it see what the destructor left behind.
      TestSceneObject object(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1));
      container.addObject(&object);
   }
   EXPECT_TRUE(container.getBinObjects(0).empty());
   EXPECT_EQ(container.getStart(), container.getEnd());
   std::vector<SceneObject*> found;
   // The callback receives its context as an untyped pointer. The lambda captures nothing, so it
   // can convert to a plain function pointer, and the vector travels through key.
   auto collect = [](SceneObject* o, void* key) { static_cast<std::vector<SceneObject*>*>(key)->push_back(o); };
   // The mask accepts any type and the box surrounds the old position, so a leftover record could
   // not be missed because of the filter.
   container.findObjects(Box3F(-5, -5, -5, 5, 5, 5), ~0u, collect, &found);
   EXPECT_TRUE(found.empty());
}

TEST(SceneObject, MountQueriesWalkTheMountedList)
{
   TestSceneObject vehicle, rider, gun;
   EXPECT_EQ(vehicle.getMountedObjectCount(), 0);
   EXPECT_EQ(vehicle.getMountedObject(0), nullptr);
   // The second argument is the mount node, unrelated to the position in the list. The list keeps
   // attach order: the vehicle points to the rider, and the rider's link leads on to the gun.
   vehicle.attach(&rider, 2);
   vehicle.attach(&gun, 7);
   EXPECT_EQ(vehicle.getMountedObjectCount(), 2);
   EXPECT_TRUE(rider.isMounted());
   EXPECT_FALSE(vehicle.isMounted());
   EXPECT_EQ(rider.getObjectMount(), &vehicle);
   EXPECT_EQ(rider.getMountLink(), &gun);
   EXPECT_EQ(vehicle.getMountList(), &rider);

   struct Case
   {
      S32 index;
      SceneObject* object;
      S32 node;
   };
   // Indices just outside the list at both ends, -1 and 2, give a null object and node -1. Index 1
   // answers node 7, which shows that the index and the node are not mixed up.
   for (const Case& c : {Case{-1, nullptr, -1}, Case{0, &rider, 2}, Case{1, &gun, 7}, Case{2, nullptr, -1}})
   {
      EXPECT_EQ(vehicle.getMountedObject(c.index), c.object) << c.index;
      EXPECT_EQ(vehicle.getMountedObjectNode(c.index), c.node) << c.index;
   }
   EXPECT_EQ(vehicle.getMountNodeObject(7), &gun);
   EXPECT_EQ(vehicle.getMountNodeObject(3), nullptr);
}

TEST(SceneObject, TransformFieldsStoreAndTheInspectorReappliesThem)
{
   auto* object = new TestSceneObject(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1));
   ASSERT_TRUE(object->registerObject());
   object->setDataField(StringTable::insert("position"), nullptr, "10 20 30");
   object->setDataField(StringTable::insert("scale"), nullptr, "2 2 2");
   EXPECT_STREQ(object->getDataField(StringTable::insert("position"), nullptr), "10 20 30");
   EXPECT_STREQ(object->getDataField(StringTable::insert("scale"), nullptr), "2 2 2");
   // Stored only: the boxes wait for the editor's apply.
   EXPECT_EQ(object->getWorldBox(), Box3F(-1, -1, -1, 1, 1, 1));
   object->inspectPostApply();
   // Both stored values take effect together: half extents of 1 scaled by 2 around (10, 20, 30)
   // give 8..12, 18..22 and 28..32.
   EXPECT_EQ(object->getWorldBox(), Box3F(8, 18, 28, 12, 22, 32));
   // The world transform is the inverse of the object's transform and leaves the scale out: with
   // the scale of 2 included, the position would be halved to (-5, -10, -15).
   EXPECT_EQ(object->getWorldTransform().getPosition(), Point3F(-10, -20, -30));

   // A ghost is not re-applied.
   object->markAsGhost(1);
   object->setDataField(StringTable::insert("position"), nullptr, "0 0 0");
   object->inspectPostApply();
   // The new position was written to the field, but the boxes still show the old place because the
   // apply did nothing for a ghost.
   EXPECT_EQ(object->getWorldBox(), Box3F(8, 18, 28, 12, 22, 32));
   object->deleteObject();
}

TEST(SceneObject, BaseHooksAnswerTheirDefaults)
{
   TestSceneObject object(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1));
   object.setTransform(rotationAbout(Point3F(0, 0, 1), 0.0f, Point3F(3, 0, 0)));
   EXPECT_FALSE(object.isDisplacable());
   EXPECT_FLOAT_EQ(object.getMass(), 1.0f);
   EXPECT_FALSE(object.displaceObject(Point3F(1, 0, 0)));
   EXPECT_TRUE(object.getMomentum().isZero());
   EXPECT_TRUE(object.getVelocity().isZero());
   // The null arguments here and in prepRenderImage are acceptable because the base versions just
   // answer false; an override may well need real ones.
   EXPECT_FALSE(object.scopeObject(Point3F(0, 0, 0), 100.0f, nullptr));
   EXPECT_FALSE(object.prepRenderImage(nullptr, 0, 0, false));
   EXPECT_EQ(object.getPosition(), Point3F(3, 0, 0));
   EXPECT_FLOAT_EQ(object.distanceTo(Point3F(3, 0, 0)), 0.0f);
   // The distance is measured to the box, not to the centre. The point is 4 and 5 away on y and z,
   // less the half extent of 1, so 3 and 4 remain and the result is 5. From the centre it would be
   // about 6.4.
   EXPECT_FLOAT_EQ(object.distanceTo(Point3F(3, 4, 5)), 5.0f);
   EXPECT_EQ(object.getZoneRangeStart(), -1);
   // Disabling is counted, not a flag: two disables and one enable leave the count at 1, so
   // collision is still off at the first check.
   object.disableCollision();
   object.disableCollision();
   object.enableCollision();
   EXPECT_FALSE(object.isCollisionEnabled());
   object.enableCollision();
   object.enableCollision(); // never below zero
   EXPECT_TRUE(object.isCollisionEnabled());
   EXPECT_EQ(object.getCollisionDisableCount(), 0u);
}

TEST(SceneObjectDeathTest, ZoneAndPortalHooksOfTheBaseAreFatal)
{
   // In this style the child process runs the test binary afresh up to the death statement,
   // instead of continuing from a bare fork.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   auto overlapping = [] {
      // Set up inside the statement, so it runs in the child process that is expected to die and
      // not in the parent.
      PlatformAssert::create();
      TestSceneObject object;
      U32 zones[4];
      U32 count = 0;
      object.getOverlappingZones(&object, zones, &count);
   };
   // The expected text is a regular expression matched against the child's error output, so the
   // literal brackets and full stops are escaped.
   EXPECT_DEATH(overlapping(),
      "Pure virtual \\(essentially\\) function called\\.  Should never execute this");
   EXPECT_DEATH(
      {
         PlatformAssert::create();
         TestSceneObject object;
         object.getPointZone(Point3F(0, 0, 0));
      },
      "Error, \\(essentially\\) pure virtual function called\\.  Any object this is called on should override");
   EXPECT_DEATH(
      {
         PlatformAssert::create();
         TestSceneObject object;
         PlaneF plane;
         object.getPortalPlane(0, &plane);
      },
      "pure virtual function called");
}
