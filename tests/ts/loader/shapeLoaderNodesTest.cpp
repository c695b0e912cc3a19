// The loader's node tree on a synthetic scene: unique names, ignored nodes handing their meshes to the
// parent, bounds branches dropped whole, and billboard nodes adding their imposter details.
#include "../../console/consoleCapture.h"
#include "support/numpyReference.h"
#include "treeScene.h"
#include "ts/tsShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace loadertest;

namespace
{
   std::string nodeName(const TSShape& shape, S32 i) { return shape.names[shape.nodes[i].nameIndex].utf8(); }
}

TEST(ShapeLoaderNodes, TheTreeBecomesShapeNodes)
{
   TreeLoader loader;
   // The tree holds one case per child: a repeated name, a bounds branch with a mesh and a child
   // of its own, an ignored node with a mesh and a child, and a billboard with and without a size.
   loader.root = new TreeNode(
      "Arm", {"armMesh"},
      {new TreeNode("Arm", {}, {}), new TreeNode("bounds", {"lostMesh"}, {new TreeNode("lost", {}, {})}),
       new TreeNode("skipMe", {"handedUp"}, {new TreeNode("grandchild", {}, {})}),
       new TreeNode("BB::tree128", {}, {}), new TreeNode("BB::tree", {}, {})});
   std::unique_ptr<TSShape> shape(loader.buildShape("tree.dae"));
   ASSERT_TRUE(shape);

   // Pairs of name and parent index in node order. The second Arm gets a letter to stay unique,
   // and grandchild moves up to Arm because skipMe between them is gone.
   const std::vector<std::pair<std::string, S32>> expected = {
      {"Arm", -1}, {"ArmA", 0}, {"grandchild", 0}, {"BB::tree128", 0}, {"BB::tree", 0}};
   ASSERT_EQ(shape->nodes.size(), expected.size());
   for (S32 i = 0; i < S32(expected.size()); ++i)
   {
      EXPECT_EQ(nodeName(*shape, i), expected[i].first) << i;
      EXPECT_EQ(shape->nodes[i].parentIndex, expected[i].second) << i;
      // The loader's own node list must keep the same order and parents as the shape, since an
      // index is used for both.
      EXPECT_EQ(loader.nodes()[i]->parentIndex, expected[i].second);
   }
   EXPECT_EQ(shape->subshapeNodeStart, Vector<S32>({0}));
   EXPECT_EQ(shape->subshapeNodeCount, Vector<S32>({5}));

   // The ignored node's mesh sits on its parent; the bounds branch gave nothing.
   ASSERT_EQ(loader.subshape().objectMeshes.size(), 2u);
   // (objects order their meshes by name, greatest first)
   EXPECT_EQ(loader.subshape().objectMeshes[0]->getName(false), std::string("handedUp"));
   // Both objects sit on node 0: armMesh was there from the start, and handedUp came from the
   // ignored child.
   EXPECT_EQ(loader.subshape().objectNodes, Vector<S32>({0, 0}));

   // Only the numbered billboard adds a detail, with the defaults (detail2 comes from the meshes).
   ASSERT_EQ(shape->details.size(), 2u);
   // The imposter is told by its negative subshape, so the test does not depend on the order of
   // the two details. If neither were negative, the check of d.subshape below would fail.
   const S32 imposter = shape->details[0].subshape < 0 ? 0 : 1;
   const TSShape::Detail& d = shape->details[imposter];
   EXPECT_EQ(std::string(shape->names[d.nameIndex].utf8()), "BB::tree128");
   EXPECT_EQ(d.size, 128.0f);
   EXPECT_LT(d.subshape, 0);
   EXPECT_EQ(d.imposterEquatorSteps, 4);
   EXPECT_EQ(d.imposterPolarSteps, 0);
   EXPECT_EQ(d.imposterPolarAngle, 0.0f);
   EXPECT_EQ(d.imposterDetailLevel, 0);
   EXPECT_EQ(d.imposterDimension, 64);
   EXPECT_EQ(d.imposterIncludePoles, 1);
}

TEST(ShapeLoaderObjects, MeshNamesGiveObjectsSizesAndDetails)
{
   ConsoleCapture capture;
   TreeLoader loader;
   // The names cover the forms a size can take: none (Box is given 2), positive, negative, and
   // Collision1, whose 1 turns into -1 because of its name. Col3 keeps its positive 3.
   loader.root = new TreeNode("root", {"Box", "tree2", "Col3", "tree8", "Collision-1", "LOSCol-9", "Collision1"}, {});
   std::unique_ptr<TSShape> shape(loader.buildShape("objects.dae"));
   ASSERT_TRUE(shape);

   struct Expected
   {
      const char* object;
      std::vector<std::pair<std::string, S32>> meshes; // name and detail size
   };
   // Objects come by decreasing name, so Collision stands before its own prefix Col. Within an
   // object the meshes go by decreasing size, and Collision-1 and Collision1 share the size -1.
   const std::vector<Expected> expected = {
      {"tree", {{"tree8", 8}, {"tree2", 2}}},
      {"LOSCol", {{"LOSCol-9", -9}}},
      {"Collision", {{"Collision-1", -1}, {"Collision1", -1}}},
      {"Col", {{"Col3", 3}}},
      {"Box", {{"Box", 2}}},
   };
   ASSERT_EQ(shape->objects.size(), expected.size());
   for (S32 i = 0; i < S32(expected.size()); ++i)
   {
      const TSShape::Object& o = shape->objects[i];
      EXPECT_EQ(std::string(shape->names[o.nameIndex].utf8()), expected[i].object);
      // (the empty slots the detail alignment adds are left out here)
      std::vector<AppMesh*> filled;
      // firstMesh and meshCount mark the object's stretch of the loader's mesh list, in which
      // empty slots are null pointers and must be skipped before use.
      for (S32 m = 0; m < o.meshCount; ++m)
         if (AppMesh* mesh = loader.meshes()[o.firstMesh + m])
            filled.push_back(mesh);
      ASSERT_EQ(filled.size(), expected[i].meshes.size()) << expected[i].object;
      for (size_t m = 0; m < filled.size(); ++m)
      {
         EXPECT_EQ(filled[m]->getName(false), expected[i].meshes[m].first);
         EXPECT_EQ(filled[m]->detailSize, expected[i].meshes[m].second) << expected[i].meshes[m].first;
      }
   }
   std::vector<std::string> details;
   for (const TSShape::Detail& d : shape->details)
      details.push_back(shape->names[d.nameIndex].utf8());
   // Sorted so that this check is about the names alone. Collision-1 and Collision1 yield one
   // detail between them, while Col3 gets its own under the name Collision3.
   std::sort(details.begin(), details.end());
   EXPECT_EQ(details, (std::vector<std::string>{"Collision-1", "Collision3", "LOS-9", "detail2", "detail8"}));
   // The scene declares no details, so the loader adds them from the mesh sizes and has to say so.
   EXPECT_TRUE(capture.contains(
      "Object mesh \"tree8\" has no matching detail (\"detail8\" has been added automatically)"));
   EXPECT_EQ(shape->subshapeObjectCount, Vector<S32>({5}));
}

TEST(ShapeLoaderStates, LocalTransformsDropTheScaleAtTimeZero)
{
   TreeLoader loader;
   TreeNode* child = new TreeNode("child", {}, {});
   // World matrices are given, and the shape must hold local ones. The child is 5 - 3 = 2 above
   // the root; were the root's scale of 2 left in when inverting, the result would be 1.
   child->world.setPosition(Point3F(1.0f, 2.0f, 5.0f));
   child->world.scale(Point3F(2.0f, 2.0f, 2.0f));
   loader.root = new TreeNode("root", {}, {child});
   loader.root->world.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   loader.root->world.scale(Point3F(2.0f, 2.0f, 2.0f));
   std::unique_ptr<TSShape> shape(loader.buildShape("states.dae"));
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->defaultTranslations.size(), 2u);
   EXPECT_EQ(shape->defaultTranslations[0], Point3F(1.0f, 2.0f, 3.0f));
   EXPECT_EQ(shape->defaultTranslations[1], Point3F(0.0f, 0.0f, 2.0f));
   EXPECT_EQ(shape->defaultRotations[1], PackedQuat());
}

TEST(ShapeLoaderStates, AFlatRootAxisGivesNoInfinities)
{
   TreeLoader loader;
   loader.root = new TreeNode("root", {}, {});
   loader.root->world.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   // One axis is scaled to zero, so the root's matrix has no inverse. The translation must still
   // come through exactly.
   loader.root->world.scale(Point3F(2.0f, 0.0f, 2.0f));
   std::unique_ptr<TSShape> shape(loader.buildShape("flat.dae"));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->defaultTranslations[0], Point3F(1.0f, 2.0f, 3.0f));
}

TEST(ShapeLoaderStates, LocalTransformsMatchNumpy)
{
   // Roots and children with rotations, uneven scales and flattened axes (one, two or all three at
   // time 0), at time 0 and at a later time when both have moved and scaled.
   const std::vector<ReferenceCase>& cases = referenceCases("local", "ts/loader/loaderReference.py");
   // With an empty list the loop would check nothing and the test would pass.
   ASSERT_FALSE(cases.empty());
   for (size_t n = 0; n < cases.size(); ++n)
   {
      const ReferenceCase& c = cases[n];
      TreeLoader loader;
      TreeNode* child = new TreeNode("child", {}, {});
      loader.root = new TreeNode("root", {}, {child});
      // The input is four matrices of 16 numbers, the root at time 0 and later, then the child at
      // time 0 and later, followed by the offset at 64 to 66. The output holds the root's local
      // matrix, then the child's from 16 on.
      loader.root->world = matrixFrom(c.in, 0);
      loader.root->moved = matrixFrom(c.in, 16);
      child->world = matrixFrom(c.in, 32);
      child->moved = matrixFrom(c.in, 48);
      // Without this flag the second pair of matrices would not be used at any time.
      loader.root->hasMoved = child->hasMoved = true;
      loader.offset.set(F32(c.in[64]), F32(c.in[65]), F32(c.in[66]));
      std::unique_ptr<TSShape> shape(loader.buildShape("local.dae"));
      ASSERT_TRUE(shape);

      // Any time but 0 selects the moved matrices. The shape has to be built first, because the
      // loader's nodes come from that.
      const MatrixF root = loader.localAt(0, 0.5f);
      const MatrixF local = loader.localAt(1, 0.5f);
      for (S32 i = 0; i < 16; ++i)
      {
         EXPECT_NEAR(root[i], c.out[i], 2e-4) << "case " << n << " root element " << i;
         EXPECT_NEAR(local[i], c.out[16 + i], 2e-3) << "case " << n << " child element " << i;
      }
   }
}

TEST(ShapeLoaderStates, VisibilityIsClampedAndBadSamplesAreDropped)
{
   // Pairs of the visibility given and the one expected. NaN compares false with everything, so a
   // clamp made of plain comparisons could let it through; it has to end as 0.
   const F32 cases[][2] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}, {0.25f, 0.25f}};
   for (const auto& c : cases)
   {
      ConsoleCapture capture;
      TreeLoader loader;
      loader.root = new TreeNode("root", {"box"}, {});
      TreeMesh* mesh = static_cast<TreeMesh*>(loader.root->getMesh(0));
      mesh->visibility = c[0];
      // Each entry says how many points, normals and tverts one sample adds. The first is used up
      // by buildShape and fixes the expected count at 3, the other three by the sampleAgain calls
      // below.
      mesh->adds = {{3, 3, 3}, {2, 2, 3}, {3, 3, 1}, {3, 3, 3}};
      std::unique_ptr<TSShape> shape(loader.buildShape("states.dae"));
      ASSERT_TRUE(shape);
      ASSERT_EQ(shape->objectStates.size(), 1u);
      EXPECT_EQ(shape->objectStates[0].visibility, c[1]) << c[0];
      EXPECT_EQ(mesh->pointsPerFrame, 3);

      const TSShape::Object& object = shape->objects[0];
      loader.sampleAgain(object, 1.0f); // too few points and normals: geometry dropped, tverts kept
      loader.sampleAgain(object, 2.0f); // too few tverts: material frame dropped
      loader.sampleAgain(object, 3.0f);
      // Geometry and material frames are counted apart. Of four samples the second loses its
      // geometry and the third its tverts, so each count ends at 3 and each list at 3 * 3 = 9
      // entries, with no leftovers of the bad samples.
      EXPECT_EQ(mesh->frameCount, 3);
      EXPECT_EQ(mesh->materialFrameCount, 3);
      EXPECT_EQ(mesh->points.size(), 9u);
      EXPECT_EQ(mesh->normals.size(), 9u);
      EXPECT_EQ(mesh->texCoords.size(), 9u);
      EXPECT_TRUE(capture.contains("Wrong number of points (2) added at time=1.000000 (expected 3)"));
      EXPECT_TRUE(capture.contains("Wrong number of normals (2) added at time=1.000000 (expected 3)"));
      EXPECT_TRUE(capture.contains("Wrong number of tverts (1) added at time=2.000000 (expected 3)"));
   }
}
