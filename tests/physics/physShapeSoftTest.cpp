// Soft shapes from a polygon list of a 4 x 4 cell cloth: the reversed fans and the nodes as numpy builds
// them (physicsReference.py), pinned nodes, forces, the centre, placing, rays, the cloth hanging from two
// corners beside the plain Bullet program, and lists a body cannot be made from.
#include "physicsTestSupport.h"

#include "console/consoleCapture.h"
#include "physics/bullet/physShapeSoftBullet.h"
#include "physics/physShapeSoftDummy.h"
#include "sceneGraph/rayInfo.h"
#include "support/numpyReference.h"

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

using namespace physicsTest;

namespace
{
   const char* const Reference = "physics/physicsReference.py";
   constexpr U32 Cells = 4;
   constexpr F32 Spacing = 0.5f;
   // 25 nodes in rows of 5, numbered along x first and then along y.
   constexpr U32 Nodes = (Cells + 1) * (Cells + 1);

   Point3F restVertex(U32 node)
   {
      // Node 7 is column 7 % 5 = 2 and row 7 / 5 = 1, which gives (1.0, 0.5, 0).
      return Point3F(F32(node % (Cells + 1)) * Spacing, F32(node / (Cells + 1)) * Spacing, 0.0f);
   }

   /// The cloth's quads collected through the list's transform, as an owner collects its polygons.
   std::unique_ptr<ConcretePolyList> clothList(const MatrixF& listTransform)
   {
      auto list = std::make_unique<ConcretePolyList>();
      // Set before the points are added, because they go through it as they are collected.
      list->setTransform(&listTransform, Point3F(1.0f, 1.0f, 1.0f));
      for (U32 n = 0; n < Nodes; ++n)
         list->addPoint(restVertex(n));
      for (U32 j = 0; j < Cells; ++j)
         for (U32 i = 0; i < Cells; ++i)
         {
            // The cell's corner with the lowest x and y. Cell i = 1, j = 2 gives a = 11 and the
            // corners 11, 12, 17, 16, counterclockwise seen from +z.
            const U32 a = j * (Cells + 1) + i;
            list->begin(nullptr, 0);
            for (U32 corner : {a, a + 1, a + Cells + 2, a + Cells + 1})
               list->vertex(corner);
            list->plane(a, a + 1, a + Cells + 2);
            list->end();
         }
      return list;
   }

   // Attached points are positions, not node numbers; the shape has to find the nodes they pin.
   // The description owns its polygon list, so it is moved into createSoftShape() rather than
   // copied.
   PhysShapeSoftDesc clothDesc(const MatrixF& listTransform, F32 mass, const std::vector<Point3F>& attached,
                               PhysShapeOwner* owner = nullptr, F32 poseMatch = 0.0f)
   {
      PhysShapeSoftDesc desc;
      desc.mass = mass;
      desc.owner = owner;
      desc.polyList = clothList(listTransform);
      for (const Point3F& p : attached)
         desc.attachedPoints.push_back(p);
      desc.poseMatchKoef = poseMatch;
      return desc;
   }

   class PhysShapeSofts : public PhysicsTest
   {
   protected:
      StrongRefPtr<PhysShapeSoftBullet> cloth(PhysShapeSoftDesc desc)
      {
         StrongRefPtr<PhysShapeSoft> shape = serverWorld()->createSoftShape(std::move(desc));
         // A world that falls back to a dummy shape makes this cast null. The expectation then
         // fails and the caller gets a null pointer.
         PhysShapeSoftBullet* soft = dynamic_cast<PhysShapeSoftBullet*>(shape.getPointer());
         EXPECT_NE(soft, nullptr);
         // The returned reference is taken before the local one is released, so the shape stays
         // alive.
         return soft;
      }
   };
}

TEST_F(PhysShapeSofts, TheBodyIsMadeAsNumpyBuildsItFromTheList)
{
   // Layout of a case's input: the list's matrix in values 2 to 17, the mass in 18, the number of
   // pinned nodes in 19, and their node numbers from 20 to the end.
   for (const ReferenceCase& c : referenceCases("cloth", Reference))
   {
      const MatrixF listTransform = matrixFrom(c.in, 2);
      const F32 mass = F32(c.in[18]);
      const size_t pinnedCount = size_t(c.in[19]);
      std::vector<Point3F> attached;
      for (size_t p = 0; p < pinnedCount; ++p)
         attached.push_back(restVertex(U32(c.in[20 + p])));
      SCOPED_TRACE(testing::Message() << pinnedCount << " pinned");
      StrongRefPtr<PhysShapeSoftBullet> soft = cloth(clothDesc(listTransform, mass, attached));
      ASSERT_TRUE(soft);

      // 16 quads, 2 triangles each, 3 indices each: 96 values. The output holds these first, then
      // 75 node coordinates, then the centre.
      const size_t triangleValues = Cells * Cells * 2 * 3;
      ASSERT_EQ(soft->getTriangles().size(), triangleValues);
      for (size_t i = 0; i < triangleValues; ++i)
         EXPECT_EQ(soft->getTriangles()[i], S32(c.out[i])) << "triangle index " << i;
      const btSoftBody* body = soft->getSoftBody();
      ASSERT_EQ(body->m_nodes.size(), S32(Nodes));
      ASSERT_EQ(soft->getNodeCount(), S32(Nodes));
      for (U32 n = 0; n < Nodes; ++n)
      {
         // Compared without fromBulletAxes(), so the reference gives the node positions in
         // Bullet's axes.
         for (S32 k = 0; k < 3; ++k)
            EXPECT_NEAR(body->m_nodes[n].m_x[k], c.out[triangleValues + 3 * n + k], 1e-5) << "node " << n;
         // Searches the rest of the input, which works only while the node numbers are its last
         // values.
         const bool pinned = std::count(c.in.begin() + 20, c.in.end(), double(n)) > 0;
         // An inverse mass of zero is how Bullet marks a node that no force can move.
         EXPECT_EQ(body->m_nodes[n].m_im == 0.0f, pinned) << "node " << n;
      }
      // The list's points are the rest vertices in the owner's space from now on.
      for (U32 n = 0; n < Nodes; ++n)
         expectNear(soft->getSoftDesc().polyList->mPoints[n], restVertex(n), 1e-5f, "rest vertex");
      // 96 + 75 = 171, the first of the centre's three values.
      const size_t centre = triangleValues + 3 * Nodes;
      expectNear(soft->getCentre(), Point3F(F32(c.out[centre]), F32(c.out[centre + 1]), F32(c.out[centre + 2])), 1e-5f,
                 "centre");
      // Made where it is: its transform reads as the identity until it moves.
      const MatrixF made = soft->getTransformInternal();
      for (S32 i = 0; i < 16; ++i)
         EXPECT_NEAR(made[i], MatrixF()[i], 1e-5f) << "element " << i;
   }
}

TEST_F(PhysShapeSofts, AnAttachedPointBetweenTwoNodesPinsTheFirst)
{
   // (0.75, 0.5, 0) is equally far from nodes 6 and 7, so the lower index must win, and just one
   // node may be pinned.
   const Point3F between = (restVertex(6) + restVertex(7)) * 0.5f;
   StrongRefPtr<PhysShapeSoftBullet> soft = cloth(clothDesc(MatrixF(), 1.0f, {between}));
   const btSoftBody* body = soft->getSoftBody();
   EXPECT_EQ(body->m_nodes[6].m_im, 0.0f);
   EXPECT_GT(body->m_nodes[7].m_im, 0.0f);
   for (U32 n = 0; n < Nodes; ++n)
      if (n != 6)
         EXPECT_GT(body->m_nodes[n].m_im, 0.0f) << n;
}

TEST_F(PhysShapeSofts, HalfAForceGoesToTheNearestFreeNode)
{
   StrongRefPtr<PhysShapeSoftBullet> soft = cloth(clothDesc(MatrixF(), 1.0f, {restVertex(0)}));
   const btSoftBody* body = soft->getSoftBody();
   // The point lies near node 12 at (1, 1, 0), well within half a cell of it, so that node takes 5
   // of the 10.
   soft->applyForce(Point3F(0.0f, 0.0f, 10.0f), restVertex(12) + Point3F(0.1f, 0.05f, 0.2f));
   // Node 0 is pinned. The loop below expects zero there and on its neighbours too, so a push at a
   // pinned node is dropped and not handed to the next free one.
   soft->applyForce(Point3F(0.0f, 0.0f, 10.0f), restVertex(0));
   for (U32 n = 0; n < Nodes; ++n)
   {
      const Point3F force = fromBulletAxes(body->m_nodes[n].m_f.x(), body->m_nodes[n].m_f.y(), body->m_nodes[n].m_f.z());
      EXPECT_EQ(force, n == 12 ? Point3F(0.0f, 0.0f, 5.0f) : Point3F(0.0f, 0.0f, 0.0f)) << "node " << n;
   }
   // Its other pushes, velocities and moments are nothing.
   soft->setLinVelocity(Point3F(1, 1, 1));
   EXPECT_EQ(soft->getLinVelocity(), Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(soft->getForce(), Point3F(0.0f, 0.0f, 0.0f));
}

TEST_F(PhysShapeSofts, PlacingPutsEveryNodeAtTheMatrixTimesItsRestVertex)
{
   // The cloth is made away from the origin, so placing it by its current nodes instead of its
   // rest vertices would give wrong positions.
   StrongRefPtr<PhysShapeSoftBullet> soft = cloth(clothDesc(placed(Point3F(5, 5, 5)), 1.0f, {}));
   for (const ReferenceCase& c : referenceCases("place", Reference))
   {
      const MatrixF m = matrixFrom(c.in, 2);
      // The same body is placed for case after case without a reset, so each matrix must replace
      // the one before and not add to it.
      soft->setTransformInternal(m);
      for (U32 n = 0; n < Nodes; ++n)
      {
         const Point3F expected(F32(c.out[3 * n]), F32(c.out[3 * n + 1]), F32(c.out[3 * n + 2]));
         expectNear(soft->getNodePosition(S32(n)), expected, 1e-4f, "node " + std::to_string(n));
         const btSoftBody::Node& node = soft->getSoftBody()->m_nodes[n];
         // m_q is the node's previous position. Were it left behind, the jump could be taken for
         // motion in the next step.
         EXPECT_EQ(node.m_x, node.m_q);
      }
   }
   // An index below zero or past the last node gives the origin instead of reading outside the
   // array.
   EXPECT_EQ(soft->getNodePosition(-1), Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(soft->getNodePosition(S32(Nodes)), Point3F(0.0f, 0.0f, 0.0f));
}

TEST_F(PhysShapeSofts, APoseMatchedBodyCentresOnItsPose)
{
   StrongRefPtr<PhysShapeSoftBullet> soft = cloth(clothDesc(MatrixF(), 2.0f, {}, nullptr, 0.4f));
   const btSoftBody* body = soft->getSoftBody();
   // The pose is recorded for its frame but not for its volume: shape matching needs the first,
   // and the second would add a volume force.
   EXPECT_TRUE(body->m_pose.m_bframe);
   EXPECT_FALSE(body->m_pose.m_bvolume);
   EXPECT_EQ(body->m_cfg.kMT, 0.4f);
   const btVector3 com = body->m_pose.m_com;
   EXPECT_EQ(soft->getCentre(), fromBulletAxes(com.x(), com.y(), com.z()));
   // 4 cells of 0.5 make a square of side 2, so its middle is (1, 1).
   expectNear(soft->getCentre(), Point3F(1.0f, 1.0f, 0.0f), 1e-5f, "the middle of the square");

   // Placed elsewhere, the pose is recorded again there.
   soft->setTransformInternal(placed(Point3F(0.0f, 0.0f, 10.0f)));
   expectNear(soft->getCentre(), Point3F(1.0f, 1.0f, 10.0f), 1e-5f, "pose after placing");
}

TEST_F(PhysShapeSofts, RaysEnabledAndAwake)
{
   RecordingOwner owner;
   StrongRefPtr<PhysShapeSoftBullet> soft = cloth(clothDesc(MatrixF(), 1.0f, {}, &owner));
   RayInfo info;
   // The ray passes through the inside of a triangle, clear of the grid lines and both diagonals
   // of the cell, and runs from z = 5 to -5, so it meets the flat cloth at one half.
   ASSERT_TRUE(soft->castRayWorld(Point3F(1.1f, 0.7f, 5.0f), Point3F(1.1f, 0.7f, -5.0f), &info));
   EXPECT_NEAR(info.t, 0.5f, 1e-6f);
   expectNear(info.point, Point3F(1.1f, 0.7f, 0.0f), 1e-5f, "point");
   EXPECT_EQ(info.normal, Point3F(0.0f, 0.0f, 1.0f));
   EXPECT_EQ(info.object, &owner);
   // x = 3 is outside the cloth, which ends at x = 2.
   EXPECT_FALSE(soft->castRayWorld(Point3F(3.0f, 0.7f, 5.0f), Point3F(3.0f, 0.7f, -5.0f), &info));

   btSoftBody* body = soft->getSoftBody();
   soft->setEnabled(false);
   EXPECT_EQ(body->getActivationState(), DISABLE_SIMULATION);
   EXPECT_TRUE(body->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
   EXPECT_FALSE(soft->isEnabled());
   // Enabled again before it is put to sleep, so the last two checks show that a sleeping body
   // still counts as enabled.
   soft->setEnabled(true);
   soft->setActive(false);
   EXPECT_FALSE(soft->isActive());
   EXPECT_TRUE(soft->isEnabled());
}

TEST_F(PhysShapeSofts, TheClothHangsFromTwoCornersAsThePlainProgramsDoes)
{
   const U32 Ticks = 100;
   for (F32 poseMatch : {0.0f, 0.3f})
   {
      SCOPED_TRACE(poseMatch);
      // Each pass starts from new worlds, so the first cloth has no part in the second run. The
      // shape and the world pointer are fetched after this.
      Physics::resetWorlds();
      // Nodes 0 and 4, the two ends of the row y = 0.
      const std::vector<Point3F> corners = {restVertex(0), restVertex(Cells)};
      StrongRefPtr<PhysShapeSoftBullet> soft = cloth(clothDesc(MatrixF(), 1.5f, corners, nullptr, poseMatch));
      PhysicsBullet* world = serverWorld();

      std::ostringstream scene;
      scene.precision(9);
      // Nodes, polygons, attached points and mass repeat what clothDesc() is given above. A change
      // to one side must be made to the other.
      for (U32 n = 0; n < Nodes; ++n)
         scene << "node " << restVertex(n).x << ' ' << restVertex(n).y << ' ' << restVertex(n).z << '\n';
      for (U32 j = 0; j < Cells; ++j)
         for (U32 i = 0; i < Cells; ++i)
         {
            const U32 a = j * (Cells + 1) + i;
            scene << "polygon 4 " << a << ' ' << a + 1 << ' ' << a + Cells + 2 << ' ' << a + Cells + 1 << '\n';
         }
      for (const Point3F& p : corners)
         scene << "attach " << p.x << ' ' << p.y << ' ' << p.z << '\n';
      scene << "cloth 1.5 " << poseMatch << "\nticks " << Ticks << '\n';
      const auto lines = runReference(scene.str()).at("node");
      ASSERT_EQ(lines.size(), Ticks * Nodes);

      size_t line = 0;
      // Stops after the first tick with a failure, as later ticks would only repeat the difference
      // for 25 nodes each.
      for (U32 tick = 1; tick <= Ticks && !HasFailure(); ++tick)
      {
         world->simulate();
         // The lines are ordered by tick and then by node, 2500 in all. Values 2 to 4 of each are
         // the position in Bullet's axes.
         for (U32 n = 0; n < Nodes; ++n, ++line)
            expectNear(soft->getNodePosition(S32(n)), fromBulletAxes(lines[line][2], lines[line][3], lines[line][4]),
                       1e-4f, "tick " + std::to_string(tick) + ", node " + std::to_string(n));
      }
      // The corners stayed; the far edge swung down below them.
      EXPECT_EQ(soft->getNodePosition(0), restVertex(0));
      EXPECT_EQ(soft->getNodePosition(S32(Cells)), restVertex(Cells));
      // Node 24 is the corner diagonally across from node 0, on the free edge y = 2.
      EXPECT_LT(soft->getNodePosition(S32(Nodes - 1)).z, -1.0f);
   }
}

TEST_F(PhysShapeSofts, AListWithoutTrianglesOrPointsMakesNoBody)
{
   PhysicsBullet* world = serverWorld();
   auto lineOnly = std::make_unique<ConcretePolyList>();
   for (U32 n = 0; n < 3; ++n)
      lineOnly->addPoint(restVertex(n));
   // A polygon of two vertices: a fan over n vertices has n - 2 triangles, so this list has points
   // but no triangle.
   lineOnly->begin(nullptr, 0);
   lineOnly->vertex(0);
   lineOnly->vertex(1);
   lineOnly->end();
   std::vector<std::unique_ptr<ConcretePolyList>> lists;
   // The three cases are no list at all, an empty list, and points without a triangle.
   lists.push_back(nullptr);
   lists.push_back(std::make_unique<ConcretePolyList>());
   lists.push_back(std::move(lineOnly));
   for (auto& list : lists)
   {
      PhysShapeSoftDesc desc;
      desc.mass = 1.0f;
      desc.polyList = std::move(list);
      // Made anew for each list, so the one expected message belongs to this attempt alone.
      ConsoleCapture capture;
      StrongRefPtr<PhysShapeSoft> shape = world->createSoftShape(std::move(desc));
      // The caller still gets a usable shape, a dummy without nodes, instead of null.
      EXPECT_NE(dynamic_cast<PhysShapeSoftDummy*>(shape.getPointer()), nullptr);
      EXPECT_EQ(capture.errors(),
                std::vector<std::string>{"PhysShapeSoftBullet: the polygon list has no triangles or no vertices; no soft "
                                         "body is made"});
      EXPECT_EQ(shape->getNodeCount(), 0);
      EXPECT_EQ(world->getBodyCount(), 0u);
   }
   // The world must still step after the refused bodies.
   world->simulate();
}

TEST_F(PhysShapeSofts, TheDummySoftShapeHasNoNodes)
{
   // Set before the world is asked for, since it selects which library makes it.
   Con::setVariable("$QEL::Physics::Lib", "Dummy");
   StrongRefPtr<PhysShapeSoft> shape =
      Physics::getPhysicsWorld(true)->createSoftShape(clothDesc(MatrixF(), 1.0f, {restVertex(0)}));
   EXPECT_EQ(shape->getNodeCount(), 0);
   EXPECT_EQ(shape->getNodePosition(0), Point3F(0.0f, 0.0f, 0.0f));
   shape->setTransform(placed(Point3F(4.0f, 5.0f, 6.0f)));
   // With no nodes to average, the centre is the position last set.
   EXPECT_EQ(shape->getCentre(), Point3F(4.0f, 5.0f, 6.0f));
   // The description is kept as given, with its pinned point and polygon list, although no body is
   // built from it.
   EXPECT_EQ(shape->getSoftDesc().attachedPoints.size(), 1u);
   EXPECT_NE(shape->getSoftDesc().polyList, nullptr);
}
