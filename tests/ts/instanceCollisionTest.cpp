// Collision through shape instances: the walk over a detail's objects, each query in its object's node
// space; the nearest-hit rules of the rays; the poly list's transform and scale; the boxes the tree
// queries carry into each node's space (against numpy); the trees built once; details that have nothing.
#include "collisionSupport.h"
#include "rigSupport.h"
#include "shapeTestSupport.h"

#include "V3D/tsStatic.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/rayInfo.h"
#include "ts/tsMaterialList.h"

#include <gtest/gtest.h>

#include <memory>

using namespace collisiontest;
using namespace rigtest;

namespace
{
   /// A cube whose sides all carry one material.
   TSMesh* cubeOf(const Point3F& lo, const Point3F& hi, U32 material)
   {
      std::vector<Prim> prims = cubePrims();
      for (Prim& p : prims)
         p.word = material;
      return makeMesh(cubeCorners(lo, hi), prims);
   }

   /// Counts the hull rays it is asked for.
   class CountingMesh : public TSMesh
   {
   public:
      bool castRayHull(S32 frame, const Point3F& start, const Point3F& end, RayInfo* info,
                       TSMaterialList* materials) override
      {
         ++rays;
         return TSMesh::castRayHull(frame, start, end, info, materials);
      }
      U32 rays = 0;
   };

   CountingMesh* countingCube(const Point3F& lo, const Point3F& hi)
   {
      std::unique_ptr<TSMesh> shape(cubeOf(lo, hi, 0));
      CountingMesh* mesh = new CountingMesh;
      mesh->positions = shape->positions;
      mesh->primitives = shape->primitives;
      mesh->indices = shape->indices;
      mesh->frameCount = 1;
      mesh->verticesPerFrame = 8;
      mesh->computeBounds();
      return mesh;
   }

   QuatF turnZ(F32 angle) { return QuatF(0, 0, std::sin(angle / 2), std::cos(angle / 2)); }

   std::string matrixJson(const MatrixF& m)
   {
      std::string out = "[";
      for (U32 i = 0; i < 16; ++i)
         out += (i ? "," : "") + number(m[i]);
      return out + "]";
   }

   std::string boxJson(const Box3F& b)
   {
      return "[" + number(b.minExtents.x) + "," + number(b.minExtents.y) + "," + number(b.minExtents.z) + "," +
             number(b.maxExtents.x) + "," + number(b.maxExtents.y) + "," + number(b.maxExtents.z) + "]";
   }

   /// The triangles numpy finds in the box carried into the mesh's space by the inverse of toBox.
   std::vector<U32> expectedTouched(const TSMesh& mesh, const MatrixF& toBox, const Box3F& box)
   {
      const std::string out = shapetest::python("meshCollisionReference.py", {"localbox"},
                                                referenceMesh(mesh, ",\"matrix\":" + matrixJson(toBox) + ",\"box\":" + boxJson(box)));
      std::vector<U32> touched;
      for (double v : shapetest::numbersIn(out))
         touched.push_back(U32(v));
      return touched;
   }

   /// A flat grid of n x n unit squares (two triangles each, one strip a row) at z = 0.
   TSMesh* gridMesh(U32 n)
   {
      std::vector<Point3F> points;
      std::vector<Prim> prims;
      for (U32 j = 0; j <= n; ++j)
         for (U32 i = 0; i <= n; ++i)
            points.push_back(Point3F(F32(i) - F32(n) / 2, F32(j) - F32(n) / 2, 0));
      for (U32 j = 0; j < n; ++j)
      {
         Prim row{TSMesh::Primitive::Strip, {}};
         for (U32 i = 0; i <= n; ++i)
         {
            row.entries.push_back(j * (n + 1) + i);
            row.entries.push_back((j + 1) * (n + 1) + i);
         }
         prims.push_back(row);
      }
      return makeMesh(points, prims);
   }
}

TEST(InstanceCollision, RaysKeepTheNearestHitAndTheLaterOfEqualOnes)
{
   // Two cubes, each on its own node, entered through their x = const faces. Object 0 on the root, object
   // 1 on a node turned half about z (a turn a shape stores exactly) and moved: its mesh is given in that
   // node's space.
   struct Case
   {
      const char* name;
      F32 entry0, entry1; ///< x of each cube's near face, the segment running from x = 0 to x = 10
      U32 material;        ///< whose hit wins
      F32 t;
   };
   const Case cases[] = {
      {"equal: the later object", 3, 3, 1, 0.3f},
      {"the second nearer", 3, 2, 1, 0.2f},
      {"the first nearer", 2, 3, 0, 0.2f},
   };
   for (const Case& c : cases)
   {
      Rig rig;
      rig.node(-1);
      rig.node(0, QuatF(0, 0, 1, 0), Point3F(0, 0, 5));
      rig.object(0, {cubeOf(Point3F(c.entry0, -1, -1), Point3F(c.entry0 + 1, 1, 1), 0)});
      // In node 1's space x' = -x, y' = -y, z' = z - 5.
      rig.object(1, {cubeOf(Point3F(-c.entry1 - 1, -1, -6), Point3F(-c.entry1, 1, -4), 1)});
      rig.detail(rig.subshape(), 0, 1.0f);
      std::unique_ptr<TSShape> shape = rig.build();
      TSShapeInstance instance(shape.get(), false);
      instance.animate();
      auto materials = materialsOf(2);
      instance.setMaterialList(materials.get());

      const Point3F start(0, 0, 0), end(10, 0, 0);
      for (bool rendered : {false, true})
      {
         RayInfo info;
         ASSERT_TRUE(rendered ? instance.castRayRendered(start, end, &info, 0) : instance.castRay(start, end, &info, 0))
            << c.name;
         EXPECT_NEAR(info.t, c.t, 1e-6) << c.name;
         EXPECT_EQ(info.material, materials->getMaterialInst(c.material)) << c.name;
         // The normal comes back into shape space.
         EXPECT_NEAR(info.normal.x, -1.0f, 1e-4) << c.name;
         EXPECT_NEAR(info.normal.y, 0.0f, 1e-4) << c.name;
         EXPECT_NEAR(info.point.x, 10.0f * c.t, 1e-4) << c.name;
         EXPECT_TRUE(rendered ? instance.castRayRendered(start, end, nullptr, 0) : instance.castRay(start, end, nullptr, 0));
      }
      RayInfo info;
      EXPECT_FALSE(instance.castRay(Point3F(0, 5, 0), Point3F(10, 5, 0), &info, 0));
   }
}

TEST(InstanceCollision, WithoutInfoTheFirstHitAnswers)
{
   Rig rig;
   rig.node(-1);
   CountingMesh* first = countingCube(Point3F(3, -1, -1), Point3F(4, 1, 1));
   CountingMesh* second = countingCube(Point3F(5, -1, -1), Point3F(6, 1, 1));
   rig.object(0, {first});
   rig.object(0, {second});
   rig.detail(rig.subshape(), 0, 1.0f);
   std::unique_ptr<TSShape> shape = rig.build();
   TSShapeInstance instance(shape.get(), false);
   instance.animate();
   EXPECT_TRUE(instance.castRay(Point3F(0, 0, 0), Point3F(10, 0, 0), nullptr, 0));
   EXPECT_EQ(first->rays, 1u);
   EXPECT_EQ(second->rays, 0u);
   RayInfo info;
   EXPECT_TRUE(instance.castRay(Point3F(0, 0, 0), Point3F(10, 0, 0), &info, 0));
   EXPECT_EQ(second->rays, 1u);
   EXPECT_FLOAT_EQ(info.t, 0.3f);
}

TEST(InstanceCollision, ObjectsWithoutANodeAndHiddenObjects)
{
   Rig rig;
   rig.node(-1, QuatF(0, 0, 0, 1), Point3F(0, 0, 100)); // far away: an object on it is not hit
   rig.object(0, {cubeOf(Point3F(2, -1, -1), Point3F(3, 1, 1), 0)});
   rig.object(-1, {cubeOf(Point3F(4, -1, -1), Point3F(5, 1, 1), 0)});
   rig.object(-1, {cubeOf(Point3F(1, -1, -1), Point3F(2, 1, 1), 0)}, 0.005f); // hidden
   rig.detail(rig.subshape(), 0, 1.0f);
   std::unique_ptr<TSShape> shape = rig.build();
   TSShapeInstance instance(shape.get(), false);
   instance.animate();
   ASSERT_LE(instance.meshObjects[2].visibility, 0.01f);

   RayInfo info;
   ASSERT_TRUE(instance.castRay(Point3F(0, 0, 0), Point3F(10, 0, 0), &info, 0));
   EXPECT_FLOAT_EQ(info.t, 0.4f); // object 1, in shape space; object 2 is hidden
   // One object alone, whatever its visibility.
   ASSERT_TRUE(instance.castRayObjectOpcode(Point3F(0, 0, 0), Point3F(10, 0, 0), &info, 0, 2));
   EXPECT_FLOAT_EQ(info.t, 0.1f);
   EXPECT_TRUE(instance.castRayObjectOpcode(Point3F(0, 0, 0), Point3F(10, 0, 0), nullptr, 0, 2));
   EXPECT_FALSE(instance.castRayObjectOpcode(Point3F(0, 0, 0), Point3F(10, 0, 0), &info, 0, 0));
   EXPECT_FALSE(instance.castRayObjectOpcode(Point3F(0, 0, 0), Point3F(10, 0, 0), &info, 0, -1));
   EXPECT_FALSE(instance.castRayObjectOpcode(Point3F(0, 0, 0), Point3F(10, 0, 0), &info, 0, 3));
   EXPECT_FALSE(instance.castRayObjectOpcode(Point3F(0, 0, 0), Point3F(10, 0, 0), &info, -1, 2));

   // The hidden object adds no polygons either.
   RecordingPolyList list;
   EXPECT_TRUE(instance.buildPolyList(&list, 0));
   EXPECT_EQ(list.polygons, 24u);
}

TEST(InstanceCollision, PolyListFoldsTheListScaleInAndPutsItBack)
{
   Rig rig;
   rig.node(-1);
   rig.node(0, QuatF(0, 0, 0, 1), Point3F(10, 0, 0));
   rig.object(0, {cubeOf(Point3F(0, 0, 0), Point3F(1, 1, 1), 0)});
   rig.object(1, {cubeOf(Point3F(0, 0, 0), Point3F(1, 1, 1), 0)});
   rig.object(1, {cubeOf(Point3F(0, 0, 0), Point3F(2, 2, 2), 0)});
   rig.detail(rig.subshape(), 0, 1.0f);
   std::unique_ptr<TSShape> shape = rig.build();
   TSShapeInstance instance(shape.get(), false);
   instance.animate();

   RecordingPolyList list;
   MatrixF place(true);
   place.setPosition(Point3F(0, 0, 7));
   list.setTransform(&place, Point3F(2, 2, 2));
   EXPECT_TRUE(instance.buildPolyList(&list, 0));
   ASSERT_EQ(list.points.size(), 24u);
   EXPECT_EQ(list.points[7], Point3F(2, 2, 9));    // object 0's far corner
   EXPECT_EQ(list.points[15], Point3F(22, 2, 9));  // object 1's: its node, then the scale
   EXPECT_EQ(list.points[23], Point3F(24, 4, 11));
   // One key per triangle across the objects.
   ASSERT_EQ(list.keys.size(), 36u);
   EXPECT_EQ(list.keys.back(), 35u);
   EXPECT_EQ(list.getScale(), Point3F(2, 2, 2));
   EXPECT_EQ(list.getObjectTransform(), place);
}

TEST(InstanceCollision, TreeBoxesAreCarriedIntoEachNodesSpace)
{
   // Two grids on two turned and scaled nodes, so that a wrong box is seen in which cells it catches.
   Rig rig;
   rig.node(-1, turnZ(0.4f), Point3F(1, -2, 0.5f));
   rig.node(0, turnZ(-1.1f), Point3F(-3, 4, 0));
   rig.object(0, {gridMesh(20)});
   rig.object(1, {gridMesh(20)});
   rig.detail(rig.subshape(), 0, 1.0f);
   std::unique_ptr<TSShape> shape = rig.build();
   TSShapeInstance instance(shape.get(), false);
   instance.animate();
   instance.prepCollision();

   MatrixF listTransform;
   listTransform.set(Point3F(0.2f, -0.3f, 0.7f));
   listTransform.setPosition(Point3F(2, 1, -1));
   const Point3F listScale(1.5f, 0.75f, 2.0f);
   const Box3F box(-3, -2.5f, -1.5f, 4, 3, 1);

   RecordingPolyList list;
   list.setTransform(&listTransform, listScale);
   EXPECT_TRUE(instance.buildPolyListOpcode(0, &list, box));
   EXPECT_EQ(list.getObjectTransform(), listTransform);
   EXPECT_EQ(list.getScale(), listScale);

   // What brute force finds of object o's mesh with the box in the space outer carries the shape into.
   auto touchedBy = [&](const MatrixF& outer, U32 o, MatrixF* x)
   {
      x->mul(outer, instance.nodeTransforms[o]);
      return expectedTouched(*shape->meshes[o], *x, box);
   };

   MatrixF scaled = listTransform;
   scaled.scale(listScale);
   size_t polygon = 0;
   for (U32 o = 0; o < 2; ++o)
   {
      const TSMesh& mesh = *shape->meshes[o];
      MatrixF x;
      const std::vector<U32> expected = touchedBy(scaled, o, &x);
      ASSERT_GT(expected.size(), 20u) << o;
      for (U32 j = 0; j < expected.size(); ++j, ++polygon)
      {
         ASSERT_LT(polygon, list.keys.size());
         EXPECT_EQ(list.keys[polygon], j);
         // The polygon's corners are the record's, carried into list space, in the mesh's order.
         const Opcode::IndexedTriangle& record = mesh.opcodeTriangles[expected[j]];
         const std::vector<Point3F> corners = list.polygonPoints()[polygon];
         for (U32 k = 0; k < 3; ++k)
         {
            Point3F p = mesh.opcodePoints[record.vertex[2 - k]];
            x.mulP(p);
            EXPECT_LT((corners[k] - p).len(), 1e-4f) << o << " " << j;
         }
      }
   }
   EXPECT_EQ(polygon, list.keys.size());

   // The convex pieces: the box in world space, the shape placed by objToWorld and a scale.
   MatrixF objToWorld;
   objToWorld.set(Point3F(-0.5f, 0.1f, 0.3f));
   objToWorld.setPosition(Point3F(-1, 2, 3));
   const Point3F scale(2, 2, 1);
   Convex working, pieces;
   EXPECT_TRUE(instance.buildConvexOpcode(objToWorld, scale, 0, box, &working, &pieces));
   std::vector<std::pair<const TSMesh*, S32>> made;
   for (Convex* c = pieces.getNext(); c != &pieces; c = c->getNext())
   {
      const TSStaticPolysoupConvex* piece = static_cast<const TSStaticPolysoupConvex*>(c);
      made.insert(made.begin(), {piece->mesh, piece->triangleIndex});
   }
   MatrixF world = objToWorld;
   world.scale(scale);
   size_t at = 0;
   for (U32 o = 0; o < 2; ++o)
   {
      MatrixF x;
      const std::vector<U32> expected = touchedBy(world, o, &x);
      ASSERT_GT(expected.size(), 5u);
      for (U32 t : expected)
      {
         ASSERT_LT(at, made.size());
         EXPECT_EQ(made[at].first, shape->meshes[o]);
         EXPECT_EQ(made[at].second, S32(t));
         ++at;
      }
   }
   EXPECT_EQ(at, made.size());
   // The pieces' points are in shape space: the node's transform only.
   const TSStaticPolysoupConvex* last = static_cast<const TSStaticPolysoupConvex*>(pieces.getNext());
   Point3F p = last->mesh->opcodePoints[last->mesh->opcodeTriangles[last->triangleIndex].vertex[0]];
   instance.nodeTransforms[1].mulP(p);
   EXPECT_LT((last->points[0] - p).len(), 1e-5f);
   pieces.nukeList();
}

TEST(InstanceCollision, TreeRayAndTreesBuiltOnce)
{
   Rig rig;
   rig.node(-1);
   rig.node(0, QuatF(1, 0, 0, 0), Point3F(0, 0, 0)); // a half turn about x: the grid's front faces face down
   TSMesh* up = gridMesh(4);
   rig.object(0, {up});
   rig.object(1, {gridMesh(4)});
   rig.detail(rig.subshape(), 0, 1.0f);
   std::unique_ptr<TSShape> shape = rig.build();
   TSShapeInstance instance(shape.get(), false);
   TSShapeInstance other(shape.get(), false);
   instance.animate();
   instance.prepCollision();
   const Opcode::Model* model = up->opcodeModel.get();
   ASSERT_TRUE(model);
   instance.prepCollision();
   other.prepCollision();
   EXPECT_EQ(up->opcodeModel.get(), model);

   RayInfo info;
   ASSERT_TRUE(instance.castRayOpcode(0, Point3F(0.3f, 0.2f, 4), Point3F(0.3f, 0.2f, -4), &info));
   EXPECT_FLOAT_EQ(info.t, 0.5f);
   EXPECT_EQ(info.point, Point3F(0.3f, 0.2f, 0));
   EXPECT_NEAR(info.normal.z, 1.0f, 1e-6);
   ASSERT_TRUE(instance.castRayOpcode(0, Point3F(0.3f, 0.2f, -4), Point3F(0.3f, 0.2f, 4), &info));
   EXPECT_NEAR(info.normal.z, -1.0f, 1e-6); // the turned grid's front, rotated back into shape space
   // A miss leaves t at 100.
   info.t = 0.5f;
   EXPECT_FALSE(instance.castRayOpcode(0, Point3F(9, 9, 4), Point3F(9, 9, -4), &info));
   EXPECT_EQ(info.t, 100.0f);
}

TEST(InstanceCollision, DetailsWithNothingAnswerFalse)
{
   Rig rig;
   rig.node(-1);
   rig.object(0, {cubeOf(Point3F(-1, -1, -1), Point3F(1, 1, 1), 0)});
   const S32 ss = rig.subshape();
   rig.detail(ss, 0, 8.0f);
   rig.detail(ss, 3, 4.0f); // past the object's mesh slots
   rig.detail(-1, 0, 2.0f); // a billboard
   std::unique_ptr<TSShape> shape = rig.build();
   TSShapeInstance instance(shape.get(), false);
   instance.animate();
   instance.prepCollision();
   const Point3F start(-5, 0, 0), end(5, 0, 0);
   const Box3F box(-2, -2, -2, 2, 2, 2);
   for (S32 dl : {-1, 1, 2, 3, 100})
   {
      RayInfo info;
      info.t = 0.5f;
      RecordingPolyList list;
      Convex working, pieces;
      EXPECT_FALSE(instance.buildPolyList(&list, dl)) << dl;
      EXPECT_FALSE(instance.castRay(start, end, &info, dl)) << dl;
      EXPECT_FALSE(instance.castRayRendered(start, end, &info, dl)) << dl;
      EXPECT_FALSE(instance.castRayObjectOpcode(start, end, &info, dl, 0)) << dl;
      EXPECT_FALSE(instance.buildPolyListOpcode(dl, &list, box)) << dl;
      EXPECT_FALSE(instance.castRayOpcode(dl, start, end, &info)) << dl;
      EXPECT_FALSE(instance.buildConvexOpcode(MatrixF(true), Point3F(1, 1, 1), dl, box, &working, &pieces)) << dl;
      EXPECT_TRUE(list.calls.empty()) << dl;
      EXPECT_EQ(pieces.getNext(), &pieces) << dl;
   }
   // Detail 0 answers them all.
   RayInfo info;
   EXPECT_TRUE(instance.castRay(start, end, &info, 0));
   EXPECT_TRUE(instance.castRayOpcode(0, start, end, &info));
}
