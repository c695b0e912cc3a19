// The loader's last steps on a synthetic scene, read back from the written file: mesh slots aligned to the
// details as the python model places them, meshes without faces dropped, the fallback dummy object,
// bounds and radius, and the shape meshes made from the scene's meshes.
#include "../shapeTestSupport.h"
#include "treeScene.h"
#include "ts/tsShape.h"
#include "ts/tsSkinMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace loadertest;

namespace
{
   // Writes the shape to a file first and has the python script list the slots of that file, so
   // the strings compared below describe what was written, not the lists in memory.
   std::string slotsOf(TSShape& shape)
   {
      return shapetest::python("loader/loaderReference.py", {"slots"}, shapetest::write(shape));
   }
}

TEST(ShapeLoaderDetails, MeshSlotsLineUpWithTheDetailsAsThePythonModelPutsThem)
{
   TreeLoader loader;
   // Six meshes hang on one node, and the number that ends a mesh name gives its detail size. The
   // meshless child BB::tree128 stands for a detail of its own, which shifts the slots of the
   // others by one.
   loader.root = new TreeNode("root", {"tree8", "tree2", "rock2", "bush4", "Collision-1", "LOSCol-9"},
                              {new TreeNode("BB::tree128", {}, {})});
   std::unique_ptr<TSShape> shape(loader.buildShape("details.dae"));
   ASSERT_TRUE(shape);

   const std::string file = shapetest::write(*shape);
   // Slot i of an object belongs to detail i of the sorted list. With details 128, 8, 4, 2, -1,
   // -9, tree8 goes to slot 1 and tree2 to slot 3, with nulls at 0 and 2. A list stops at its last
   // mesh: bush ends after slot 2 and has no null for detail2.
   EXPECT_EQ(shapetest::python("loader/loaderReference.py", {"check-align"}, file), "same\n");
   EXPECT_EQ(shapetest::shapeFiles({"check-shape"}, file), "ok\n");
   // Objects by decreasing name; a null wherever a larger detail finds no mesh of its size.
   EXPECT_EQ(slotsOf(*shape),
             "{\"objects\": [[\"tree\", 0, [null, 8.0, null, 2.0]], [\"rock\", 0, [null, null, null, 2.0]], "
             "[\"bush\", 0, [null, null, 4.0]], [\"LOSCol\", 0, [null, null, null, null, null, -9.0]], "
             "[\"Collision\", 0, [null, null, null, null, -1.0]]], "
             "\"details\": [[\"BB::tree128\", 128.0, -1, 0], [\"detail8\", 8.0, 0, 1], [\"detail4\", 4.0, 0, 2], "
             "[\"detail2\", 2.0, 0, 3], [\"Collision-1\", -1.0, 0, 4], [\"LOS-9\", -9.0, 0, 5]]}\n");
   // Index 3 is detail2. The two details after it have negative sizes and do not count as visible,
   // so the last entry of the list is not the answer here.
   EXPECT_EQ(shape->smallestVisibleDetail, 3);
   EXPECT_EQ(shape->smallestVisibleSize, 2.0f);
}

TEST(ShapeLoaderDetails, MeshesWithoutFacesAreDroppedWithTheirObjects)
{
   TreeLoader loader;
   // emptyToo8 would bring a detail8 if it were kept. The expected text has detail2 alone, so a
   // dropped mesh must leave neither an object nor a detail behind.
   loader.root = new TreeNode("root", {"tree2", "empty2", "emptyToo8"}, {});
   std::unique_ptr<TSShape> shape(loader.buildShape("empty.dae"));
   ASSERT_TRUE(shape);
   EXPECT_EQ(slotsOf(*shape), "{\"objects\": [[\"tree\", 0, [2.0]]], \"details\": [[\"detail2\", 2.0, 0, 0]]}\n");
   // There is one state per object that is kept, so the two dropped objects must not leave states
   // behind either.
   ASSERT_EQ(shape->objectStates.size(), 1u);
   EXPECT_EQ(shape->subshapeObjectCount, Vector<S32>({1}));
}

TEST(ShapeLoaderDetails, NoDetailGivesTheDummyObject)
{
   struct Case
   {
      const char* name;
      TreeNode* root;
   };
   // Meshes without faces only; and a scene of one ignored node, which leaves the shape without a node
   // for the dummy to hang on.
   const Case cases[] = {{"faceless", new TreeNode("root", {"empty2"}, {})}, {"nodeless", new TreeNode("skipMe", {}, {})}};
   for (const Case& c : cases)
   {
      TreeLoader loader;
      loader.root = c.root;
      std::unique_ptr<TSShape> shape(loader.buildShape("dummy.dae"));
      ASSERT_TRUE(shape) << c.name;
      const std::string file = shapetest::write(*shape);
      EXPECT_EQ(shapetest::shapeFiles({"check-shape"}, file), "ok\n") << c.name;
      EXPECT_EQ(shapetest::python("loader/loaderReference.py", {"slots"}, file),
                "{\"objects\": [[\"dummy\", 0, [null]]], \"details\": [[\"detail2\", 2.0, 0, 0]]}\n")
         << c.name;
      ASSERT_EQ(shape->objectStates.size(), 1u);
      EXPECT_EQ(shape->objectStates[0].visibility, 1.0f);
      EXPECT_EQ(shape->objectStates[0].frameIndex, 0);
      ASSERT_GE(shape->nodes.size(), 1u);
      // The dummy has to be linked from a node. In the nodeless case the scene yields none, yet
      // one node must exist and be counted in the subshape.
      EXPECT_EQ(shape->nodes[0].firstObject, 0) << c.name;
      EXPECT_EQ(shape->subshapeNodeCount, Vector<S32>({1})) << c.name;

      // No points anywhere: the unit box about the origin.
      EXPECT_EQ(shape->bounds.minExtents, Point3F(-0.5f, -0.5f, -0.5f));
      EXPECT_EQ(shape->bounds.maxExtents, Point3F(0.5f, 0.5f, 0.5f));
      // The distance from the middle of the unit box to a corner: 3 times 0.5 squared is 0.75,
      // whose root is about 0.866.
      EXPECT_NEAR(shape->radius, std::sqrt(0.75f), 1e-6f);
      EXPECT_EQ(shape->secondaryRadius, shape->radius);
   }
}

TEST(ShapeLoaderDetails, BoundsAreTheMeshesMovedByTheShapeOffset)
{
   TreeLoader loader;
   loader.root = new TreeNode("root", {"box4"}, {});
   loader.offset.set(10.0f, 0.0f, 0.0f);
   // The mesh sits where its node is; its samples are in the node's space.
   loader.root->world.setPosition(Point3F(0.0f, 0.0f, 1.0f));
   // Node and mesh carry the same lift of one unit, and it must be counted once: the triangle's z
   // range 0 to 1 becomes 1 to 2, not 2 to 3.
   static_cast<TreeMesh*>(loader.root->getMesh(0))->transform.setPosition(Point3F(0.0f, 0.0f, 1.0f));
   std::unique_ptr<TSShape> shape(loader.buildShape("bounds.dae"));
   ASSERT_TRUE(shape);
   // The triangle (4, 0, 0), (0, 1, 0), (0, 0, 1) placed one unit up, then moved by the offset.
   EXPECT_EQ(shape->bounds.minExtents, Point3F(10.0f, 0.0f, 1.0f));
   EXPECT_EQ(shape->bounds.maxExtents, Point3F(14.0f, 1.0f, 2.0f));
   EXPECT_EQ(shape->center, Point3F(12.0f, 0.5f, 1.5f));
   // The center is 2, 0.5 and 0.5 away from the triangle's corners along the axes, so the radius
   // is the root of 4.5, about 2.12. Box corners and triangle corners give the same value here.
   EXPECT_NEAR(shape->radius, std::sqrt(4.0f + 0.25f + 0.25f), 1e-5f);
}

TEST(ShapeLoaderDetails, ShapeMeshesCarryTheSampledListsAndFlags)
{
   TreeMesh rigid("BBZ::leaf");
   rigid.flags = TSMesh::BillboardFlag | TSMesh::BillboardZAxisFlag;
   rigid.sampleGeometry(0.0f, MatrixF(true));
   // One colour for each of the three sampled points, since the lists run in parallel by vertex.
   rigid.colors = {ColorI(1, 2, 3, 4), ColorI(5, 6, 7, 8), ColorI(9, 10, 11, 12)};
   // No loader runs in this test, so the frame counts and the points per frame are set by hand
   // before the mesh is made.
   rigid.frameCount = 1;
   rigid.materialFrameCount = 1;
   rigid.pointsPerFrame = 3;
   std::unique_ptr<TSMesh> made(rigid.createTSMesh());
   EXPECT_EQ(made->getMeshType(), U32(TSMesh::RigidType));
   // Type and flags share one word. With the type bits masked off, the two billboard flags must
   // remain and nothing else.
   EXPECT_EQ(made->typeAndFlags & ~U32(TSMesh::TypeMask), rigid.flags);
   EXPECT_EQ(made->positions, rigid.points);
   EXPECT_EQ(made->colors.size(), 3u);
   EXPECT_EQ(made->indices, rigid.indices);
   EXPECT_EQ(made->verticesPerFrame, 3);
   // The test supplies no tangents itself, yet the finished mesh must have one for each vertex.
   EXPECT_EQ(made->tangents.size(), 3u);
   // The name has no size and no loader has set one, so the triangle's first corner lies at x 0,
   // where box4 gives 4.
   EXPECT_EQ(made->bounds.maxExtents, Point3F(0.0f, 1.0f, 1.0f));

   TreeMesh skin("body");
   skin.skin = true;
   skin.sampleGeometry(0.0f, MatrixF(true));
   skin.restPoints = skin.points;
   skin.restNormals = skin.normals;
   // The next three lists are parallel, one entry per influence. Vertex 0 follows bone 0 fully,
   // vertex 1 is shared half and half by bones 0 and 1, and vertex 2 has no influence.
   skin.weights = {1.0f, 0.5f, 0.5f};
   skin.influenceVertices = {0, 1, 1};
   skin.influenceBones = {0, 0, 1};
   // The influences index this list, not the shape's nodes: bone 0 is node 2 and bone 1 is node 3.
   // The bind transforms follow the same order.
   skin.boneNodes = {2, 3};
   skin.bindTransforms = {MatrixF(true), MatrixF(true)};
   std::unique_ptr<TSMesh> madeSkin(skin.createTSMesh());
   // This must stop the test on a mismatch, because the static_cast below is valid only for a
   // skinned mesh.
   ASSERT_EQ(madeSkin->getMeshType(), U32(TSMesh::SkinnedType));
   const TSSkinMesh& s = static_cast<const TSSkinMesh&>(*madeSkin);
   EXPECT_EQ(s.vertexIndices, skin.influenceVertices);
   EXPECT_EQ(s.boneIndices, skin.influenceBones);
   EXPECT_EQ(s.weights, skin.weights);
   EXPECT_EQ(s.batchData.boneNodes, skin.boneNodes);
   EXPECT_EQ(s.batchData.boneOffsets.size(), 2u);
   EXPECT_EQ(s.batchData.initialPositions, skin.restPoints);
   EXPECT_EQ(s.tangents.size(), 3u);
}

TEST(ShapeLoaderDetails, ABoundsNodeWithoutMeshesLeavesTheBoundsToTheMeshes)
{
   TreeLoader loader;
   loader.root = new TreeNode("root", {"box2"}, {});
   // The bounds node is present but has nothing to sample, so the box has to come from box2, whose
   // triangle reaches 2 along x and 1 along y and z.
   loader.bounds = new TreeNode("bounds", {}, {});
   std::unique_ptr<TSShape> shape(loader.buildShape("bounds.dae"));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->bounds.minExtents, Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(shape->bounds.maxExtents, Point3F(2.0f, 1.0f, 1.0f));
}
