// The loader's node tree on a synthetic scene: unique names, ignored nodes handing their meshes to the
// parent, bounds branches dropped whole, and billboard nodes adding their imposter details.
#include "../../console/consoleCapture.h"
#include "ts/loader/tsShapeLoader.h"
#include "ts/tsShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
   class TreeMesh : public AppMesh
   {
   public:
      explicit TreeMesh(const char* meshName) : label(meshName) {}
      std::string label;
      F32 visibility = 1.0f;
      /// Points, normals and texture coordinates each sample adds (the first entry for the first sample).
      std::vector<std::array<S32, 3>> adds;
      const char* getName(bool) override { return label.c_str(); }
      MatrixF getTransform(F32) override { return MatrixF(true); }
      F32 getVisibility(F32) override { return visibility; }
      void sampleGeometry(F32, const MatrixF&) override
      {
         if (adds.empty())
            return;
         const std::array<S32, 3> add = adds.front();
         adds.erase(adds.begin());
         for (S32 i = 0; i < add[0]; ++i)
            points.push_back(Point3F(0.0f, 0.0f, 0.0f));
         for (S32 i = 0; i < add[1]; ++i)
            normals.push_back(Point3F(0.0f, 0.0f, 1.0f));
         for (S32 i = 0; i < add[2]; ++i)
            texCoords.push_back(Point2F(0.0f, 0.0f));
      }
      bool getFloat(const char*, F32&) override { return false; }
      bool getInt(const char*, S32&) override { return false; }
      bool getBool(const char*, bool&) override { return false; }
      void readSkinData() override {}
   };

   /// A node built from a table: its name, mesh names and children.
   class TreeNode : public AppNode
   {
   public:
      TreeNode(const char* nodeName, std::vector<const char*> meshNames, std::vector<TreeNode*> children)
         : mMeshNames(std::move(meshNames)), mChildren(std::move(children))
      {
         setString(name, nodeName);
      }
      void collectMeshes() override
      {
         for (const char* m : mMeshNames)
            meshes.push_back(new TreeMesh(m));
         mMeshNames.clear();
      }
      void collectChildren() override
      {
         for (TreeNode* c : mChildren)
            childNodes.push_back(c);
         mChildren.clear();
      }
      ~TreeNode() override
      {
         for (TreeNode* c : mChildren)
            delete c;
      }
      MatrixF world = MatrixF(true);
      MatrixF getTransform(F32) override { return world; }
      bool isSameNode(AppNode* other) override { return other == this; }
      bool isTransformAnimated(const AppSequence*) override { return false; }
      const char* getName() override { return name; }
      const char* getParentName() override { return ""; }
      bool getFloat(const char*, F32&) override { return false; }
      bool getInt(const char*, S32&) override { return false; }
      bool getBool(const char*, bool&) override { return false; }
      bool isTopLevel() override { return true; }

   private:
      std::vector<const char*> mMeshNames;
      std::vector<TreeNode*> mChildren;
   };

   class TreeLoader : public TSShapeLoader
   {
   public:
      TreeNode* root = nullptr;
      void enumerateScene() override { addSceneRoot(root); }
      bool ignoreName(const String& n) override { return n.equal("skipMe"); }
      const Subshape& subshape() const { return *subshapes[0]; }
      const Vector<AppNode*>& nodes() const { return nodeList; }
      const Vector<AppMesh*>& meshes() const { return meshList; }
      void sampleAgain(const TSShape::Object& o, F32 t) { sampleObjectGeometry(o, t, true, true); }
   };

   std::string nodeName(const TSShape& shape, S32 i) { return shape.names[shape.nodes[i].nameIndex].utf8(); }
}

TEST(ShapeLoaderNodes, TheTreeBecomesShapeNodes)
{
   TreeLoader loader;
   loader.root = new TreeNode(
      "Arm", {"armMesh"},
      {new TreeNode("Arm", {}, {}), new TreeNode("bounds", {"lostMesh"}, {new TreeNode("lost", {}, {})}),
       new TreeNode("skipMe", {"handedUp"}, {new TreeNode("grandchild", {}, {})}),
       new TreeNode("BB::tree128", {}, {}), new TreeNode("BB::tree", {}, {})});
   std::unique_ptr<TSShape> shape(loader.buildShape("tree.dae"));
   ASSERT_TRUE(shape);

   const std::vector<std::pair<std::string, S32>> expected = {
      {"Arm", -1}, {"ArmA", 0}, {"grandchild", 0}, {"BB::tree128", 0}, {"BB::tree", 0}};
   ASSERT_EQ(shape->nodes.size(), expected.size());
   for (S32 i = 0; i < S32(expected.size()); ++i)
   {
      EXPECT_EQ(nodeName(*shape, i), expected[i].first) << i;
      EXPECT_EQ(shape->nodes[i].parentIndex, expected[i].second) << i;
      EXPECT_EQ(loader.nodes()[i]->parentIndex, expected[i].second);
   }
   EXPECT_EQ(shape->subshapeNodeStart, Vector<S32>({0}));
   EXPECT_EQ(shape->subshapeNodeCount, Vector<S32>({5}));

   // The ignored node's mesh sits on its parent; the bounds branch gave nothing.
   ASSERT_EQ(loader.subshape().objectMeshes.size(), 2u);
   // (objects order their meshes by name, greatest first)
   EXPECT_EQ(loader.subshape().objectMeshes[0]->getName(false), std::string("handedUp"));
   EXPECT_EQ(loader.subshape().objectNodes, Vector<S32>({0, 0}));

   // Only the numbered billboard adds a detail, with the defaults (detail2 comes from the meshes).
   ASSERT_EQ(shape->details.size(), 2u);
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
   loader.root = new TreeNode("root", {"Box", "tree2", "Col3", "tree8", "Collision-1", "LOSCol-9", "Collision1"}, {});
   std::unique_ptr<TSShape> shape(loader.buildShape("objects.dae"));
   ASSERT_TRUE(shape);

   struct Expected
   {
      const char* object;
      std::vector<std::pair<std::string, S32>> meshes; // name and detail size
   };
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
      ASSERT_EQ(o.meshCount, S32(expected[i].meshes.size())) << expected[i].object;
      for (S32 m = 0; m < o.meshCount; ++m)
      {
         AppMesh* mesh = loader.meshes()[o.firstMesh + m];
         EXPECT_EQ(mesh->getName(false), expected[i].meshes[m].first);
         EXPECT_EQ(mesh->detailSize, expected[i].meshes[m].second) << expected[i].meshes[m].first;
      }
   }
   std::vector<std::string> details;
   for (const TSShape::Detail& d : shape->details)
      details.push_back(shape->names[d.nameIndex].utf8());
   std::sort(details.begin(), details.end());
   EXPECT_EQ(details, (std::vector<std::string>{"Collision-1", "Collision3", "LOS-9", "detail2", "detail8"}));
   EXPECT_TRUE(capture.contains(
      "Object mesh \"tree8\" has no matching detail (\"detail8\" has been added automatically)"));
   EXPECT_EQ(shape->subshapeObjectCount, Vector<S32>({5}));
}

TEST(ShapeLoaderStates, LocalTransformsDropTheScaleAtTimeZero)
{
   TreeLoader loader;
   TreeNode* child = new TreeNode("child", {}, {});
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
   loader.root->world.scale(Point3F(2.0f, 0.0f, 2.0f));
   std::unique_ptr<TSShape> shape(loader.buildShape("flat.dae"));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->defaultTranslations[0], Point3F(1.0f, 2.0f, 3.0f));
}

TEST(ShapeLoaderStates, VisibilityIsClampedAndBadSamplesAreDropped)
{
   const F32 cases[][2] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}, {0.25f, 0.25f}};
   for (const auto& c : cases)
   {
      ConsoleCapture capture;
      TreeLoader loader;
      loader.root = new TreeNode("root", {"box"}, {});
      TreeMesh* mesh = static_cast<TreeMesh*>(loader.root->getMesh(0));
      mesh->visibility = c[0];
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
